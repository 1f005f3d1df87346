#pragma once
// The style element of a written SVG: the text objects' base rules, the
// document's own style sheet, the theme's rules and the rules the writers
// generate (animations, play buttons), in this order. In editable SVG the
// document's own lines and the theme's (which the file does not keep
// otherwise) sit between two marker comments, so that reading the file gives
// back the document's style sheet as its texts looked: the generated rules
// are not taken for the document's, and nothing is written twice or with
// more indentation on every open and save.
#include <QString>
#include <QStringList>

struct TSvgStyleSheet {
    QStringList TextBase;  // the text objects' base rules (only with rich text)
    QStringList Document;  // the document's own style sheet
    QStringList Theme;     // the theme's rules (only with rich text)
    QStringList Generated; // rules of the object writers

    // The lines of the style element; the document's and the theme's
    // between the markers when Editable.
    QStringList Lines(bool editable) const;
};

// CSS text as lines, without line ends.
QStringList CssLines(const QString& css);

// The document's style sheet in the text of a style element that Lines
// wrote for an editable file: the lines between the markers without the
// indentation the writer put before each line (that of the first marker).
// The whole text as lines when there are no markers (older or other files).
QStringList DocumentStyleSheet(const QString& styleText);
