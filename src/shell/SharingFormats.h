#pragma once
// The seven share formats and what each writes: pictures of the first slide,
// the program's SVG, RTF with the picture and the numbering table, an HTML
// page with the SVG inline, and the paste XML of the help-authoring tool that
// carries the whole document.
#include <QString>

class QIODevice;
class TKRVCanvas;

// The formats by index: the dialog's list order, ShareAs's argument.
enum TShareFormat { sfPNG, sfJPG, sfBMP, sfSVG, sfRTF, sfHTML, sfQD, kShareFormatCount };
// Where the content goes: the tags of the dialog's share buttons.
enum TShareTarget { stClipboard = 0, stFile = 1, stTemporaryFile = 2 };

struct TShareFormatInfo {
    const char* name;      // stored as ShareFormat
    const char* extension; // of the file targets, with its dot; empty: clipboard only
    bool scaleImage;       // the dialog offers "Scale image to page width"
    bool numberingTable;   // the dialog offers "Add table for numbering steps"
};
const TShareFormatInfo& ShareFormatInfo(int format);
// The index of a stored name (ASCII case ignored); -1 when it names none.
int ShareFormatIndex(const QString& name);

// The path with the extension of its file name replaced (added when it has
// none); Extension includes its dot.
QString WithFileExtension(const QString& path, const QString& extension);
// The name the paste XML gives the document: its file name with ".pictx",
// or a generated "Pict-….pictx" for the untitled document.
QString SharePasteFileName(const QString& viewFileName, const QString& untitledName);

struct TShareOptions {
    bool scaleImage = false;     // the HTML page and the paste XML fill the page width
    bool numberingTable = false; // RTF, HTML and the paste XML list the step callouts
    bool forFile = false;        // SVG for a file starts with a byte-order mark
    QString pasteFileName;       // the paste XML's "pictfilename"
};

// Writes the format's content of the canvas into Out; false when the
// content could not be made. Pictures and the RTF picture are rendered from
// the first slide; exceptions of the writers pass out.
bool WriteShareContent(TKRVCanvas& canvas, int format, const TShareOptions& options, QIODevice& out);

// The single formats (WriteShareContent picks one).
bool WriteShareRtf(TKRVCanvas& canvas, bool numberingTable, QIODevice& out);
bool WriteShareHtmlPage(TKRVCanvas& canvas, bool scaleImage, bool numberingTable, QIODevice& out);
bool WriteSharePasteXml(TKRVCanvas& canvas, const TShareOptions& options, QIODevice& out);
