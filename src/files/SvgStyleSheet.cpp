/*
 * Builds the lines of an SVG style element and gets the document's part back out of them. The two
 * marker strings, together with the indentation before the first marker, are what both directions
 * must agree on.
 */
#include "files/SvgStyleSheet.h"

#include "files/DocumentXml.h"

namespace {

const QString DocumentStart = QStringLiteral("/* zto-document-css */");
const QString DocumentEnd = QStringLiteral("/* /zto-document-css */");

} // namespace

QStringList CssLines(const QString& css)
{
    QStringList lines = TextToLines(css);
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList TSvgStyleSheet::Lines(bool editable) const
{
    QStringList lines = TextBase;
    // With neither part present there is nothing to enclose, so no empty marker pair is written.
    const bool marked = editable && !(Document.isEmpty() && Theme.isEmpty());
    if (marked)
        lines.append(DocumentStart);
    lines += Document;
    lines += Theme;
    if (marked)
        lines.append(DocumentEnd);
    lines += Generated;
    return lines;
}

QStringList DocumentStyleSheet(const QString& styleText)
{
    const QStringList lines = TextToLines(styleText);
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size() && start < 0; ++i)
        if (lines[i].trimmed() == DocumentStart)
            start = i;
    if (start < 0)
        return lines;
    const QString& marker = lines[start];
    // The search trimmed the line, so whatever precedes the marker here is the indentation to
    // strip; a line that does not begin with it is kept whole.
    const QString indent = marker.left(marker.indexOf(DocumentStart));
    QStringList document;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        if (lines[i].trimmed() == DocumentEnd)
            return document;
        document.append(lines[i].startsWith(indent) ? lines[i].mid(indent.size()) : lines[i]);
    }
    return TextToLines(styleText); // no end: not ours after all
}
