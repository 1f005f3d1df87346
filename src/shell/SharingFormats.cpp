/*
 * Turns a canvas into the bytes of one share format and writes them to the caller's device.
 * WriteShareContent picks the writer by format index: pictures and SVG go straight to the device,
 * while RTF and the paste XML are assembled in memory around a buffered rendering and written in
 * one go. The HTML page goes out in pieces, so a false answer can leave part of it on the device.
 * The three formats with a numbering table take it from CollectStepCallouts and leave out callouts
 * whose text is empty.
 */
#include "shell/SharingFormats.h"

#include "shell/Sharing.h"
#include "shell/SharingSteps.h"

#include "files/KRVExporter.h"
#include "files/KRVWriter.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVStepCallout.h"
#include "model/ValueHelpers.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The rows stand in the order of TShareFormat, whose values index this table: sfRTF is 4 and reads
// the fifth row. A format added to the enum without a row here would get a zeroed one with null
// strings.
const TShareFormatInfo kFormats[kShareFormatCount] = {
    {"PNG", ".png", false, false},  {"JPG", ".jpg", false, false}, {"BMP", ".bmp", false, false},
    {"SVG", ".svg", false, false},  {"RTF", ".rtf", false, true},  {"HTML", ".html", true, true},
    {"QD", "", true, true},
};

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// A short write counts as failure, as does the -1 that QIODevice::write answers on an error.
bool Put(QIODevice& out, const QByteArray& bytes) { return out.write(bytes) == bytes.size(); }

// RTF is 7-bit ASCII throughout: every other character was encoded before.
QByteArray Ascii(const QString& text) { return text.toLatin1(); }

// Holds the settings the SVG share and the HTML page have in common; the KRV attributes and the
// full width differ, so each caller sets those itself.
void ConfigureSvg(TKRVExporter& exporter)
{
    exporter.SetExportHtmlPlaintext(false);
    exporter.SetExportImagesBase64(true);
    exporter.SetExportShadows(true);
    exporter.SetSVGMaxImgSizeMultiplicator(2.0f);
}

bool WriteSharePicture(TKRVCanvas& canvas, int format, QIODevice& out)
{
    TKRVWriter writer(&canvas);
    // No file of this name is made: its extension, such as ".jpg" for sfJPG, is all that tells the
    // writer which picture format is wanted.
    return writer.SaveToBitmap(out, QStringLiteral("picture") + QLatin1String(kFormats[format].extension), 0);
}

bool WriteShareSvg(TKRVCanvas& canvas, bool forFile, QIODevice& out)
{
    TKRVExporter exporter(&canvas);
    ConfigureSvg(exporter);
    exporter.SetExportKRVAttributes(true);
    return exporter.SaveToSVG(out, 0, forFile);
}

// In an SVG file rich text sits in an XHTML "body" inside "foreignObject";
// inside an HTML page's body that is a parse error (browsers drop the tag
// and end the page's body at its end tag). A "div" keeps the same layout and
// leaves the page valid. Text is escaped, so these tags come from the exporter.
QByteArray AsHtmlInline(QByteArray svg)
{
    // Both replacements match the exporter's exact bytes. If its spelling of these tags changes,
    // they silently stop matching, and opening and closing tags must keep being changed together.
    svg.replace("<body xmlns=\"http://www.w3.org/1999/xhtml\">", "<div xmlns=\"http://www.w3.org/1999/xhtml\">");
    svg.replace("</body></foreignObject>", "</div></foreignObject>");
    return svg;
}

QString StepColor(const TStepEntry& step) { return ColorToHtml(step.callout->FillColor()); }

} // namespace

const TShareFormatInfo& ShareFormatInfo(int format)
{
    // An index out of range, such as the -1 of ShareFormatIndex for an unknown name, gets the SVG
    // row, so the reference is always valid.
    return kFormats[format >= 0 && format < kShareFormatCount ? format : sfSVG];
}

int ShareFormatIndex(const QString& name)
{
    for (int i = 0; i < kShareFormatCount; ++i)
        if (name.compare(QLatin1String(kFormats[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString WithFileExtension(const QString& path, const QString& extension)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "/a.b/pic" has its dot at 2 and slash at 4,
    // so the extension is appended. With neither present both are -1, which also appends. Only the
    // last extension goes: "x.tar.gz" keeps "x.tar".
    return (dot > slash ? path.left(dot) : path) + extension;
}

QString SharePasteFileName(const QString& viewFileName, const QString& untitledName)
{
    // Both names get the same extension before they are compared, so the untitled document is
    // recognised whatever extension either name carries.
    const QString name = WithFileExtension(viewFileName, QStringLiteral(".pictx"));
    if (name.compare(WithFileExtension(untitledName, QStringLiteral(".pictx")), Qt::CaseInsensitive) == 0)
        return MakeShareFileName(QStringLiteral(".pictx"));
    return name;
}

bool WriteShareContent(TKRVCanvas& canvas, int format, const TShareOptions& options, QIODevice& out)
{
    switch (format) {
    case sfPNG:
    case sfJPG:
    case sfBMP:
        return WriteSharePicture(canvas, format, out);
    case sfSVG:
        return WriteShareSvg(canvas, options.forFile, out);
    case sfRTF:
        return WriteShareRtf(canvas, options.numberingTable, out);
    case sfHTML:
        return WriteShareHtmlPage(canvas, options.scaleImage, options.numberingTable, out);
    case sfQD:
        return WriteSharePasteXml(canvas, options, out);
    // Unlike ShareFormatInfo, an unknown index does not fall back to SVG here; nothing is written.
    default:
        return false;
    }
}

bool WriteShareRtf(TKRVCanvas& canvas, bool numberingTable, QIODevice& out)
{
    // The picture is rendered before anything reaches the device, so a failed rendering leaves the
    // output untouched.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    {
        TKRVWriter writer(&canvas);
        if (!writer.SaveToBitmap(png, QStringLiteral("picture.png"), 0))
            return false;
    }
    QByteArray body = Ascii(QStringLiteral("\\pard\\sl256\\slmult1\\widctlpar\\fi0\\li0\\ql\\ri0\\sb0\\sa160\\itap0 "
                                           "{\\pict\\pngblip\\picw%1\\pich%2 ")
                                .arg(qint64(std::nearbyint(canvas.Width())))
                                .arg(qint64(std::nearbyint(canvas.Height()))));
    body += kCrLf;
    // RTF carries the picture as hexadecimal digits, two for each byte.
    body += png.data().toHex().toUpper();
    body += "} \\par \\pard\\fi0\\li0\\ql\\ri0\\sb150\\sa0\\itap0 ";
    body += kCrLf;

    // Black is the first listed colour. The colour table opens with an empty entry that is number
    // 0, so position i in this vector is \cf(i+1): black is \cf1, the first other colour \cf2, and
    // \cf0 returns to the default colour.
    std::vector<TAlphaColor> colors{0xFF000000u};
    if (numberingTable) {
        for (const TStepEntry& step : CollectStepCallouts(canvas)) {
            if (step.text.isEmpty())
                continue;
            const TAlphaColor color = step.callout->FillColor();
            auto at = std::find(colors.begin(), colors.end(), color);
            // Insertion can move the vector's storage, so the iterator is taken anew from insert
            // before the index is computed from it.
            if (at == colors.end())
                at = colors.insert(colors.end(), color);
            body += Ascii(QStringLiteral("\\pard \\cf%1 ").arg(int(at - colors.begin()) + 1));
            body += Ascii(StepNumberGlyph(step.text, TGlyphMode::Rtf));
            body += "\\tab\\cf0 ";
            body += Ascii(RtfEncodeText(GetStepDescription(*step.callout)));
            body += "\\par";
            body += kCrLf;
        }
    }

    // The header is built after the body because its colour table needs the colours gathered while
    // the steps were written.
    QByteArray rtf = "{\\rtf1\\fbidis\\ansi\\ansicpg1252\\uc1\\deff0\\deflang0\\deflangfe0{\\fonttbl{\\f0\\fnil "
                     "Arial;}{\\f1\\fnil\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset0 Calibri;}}";
    rtf += kCrLf;
    rtf += "{\\colortbl;";
    // The top byte, alpha, is dropped: 0xFFFF8000 becomes \red255\green128\blue0. Colours that
    // differ only in alpha keep separate entries, so the numbers used in the body still fit.
    for (TAlphaColor c : colors)
        rtf += Ascii(QStringLiteral("\\red%1\\green%2\\blue%3;").arg((c >> 16) & 0xFF).arg((c >> 8) & 0xFF).arg(c & 0xFF));
    rtf += "}";
    rtf += kCrLf;
    rtf += body;
    rtf += "\\pard\\sl256\\slmult1\\widctlpar\\fi0\\li0\\ql\\ri0\\sb0\\sa160\\itap0 \\plain \\f1\\fs22 \\par}";
    rtf += kCrLf;
    return Put(out, rtf);
}

bool WriteShareHtmlPage(TKRVCanvas& canvas, bool scaleImage, bool numberingTable, QIODevice& out)
{
    for (const char* line : {"<!DOCTYPE html>", "<html>", "<head>",
                             "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />",
                             "  <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />", "</head>", "<body>"})
        if (!Put(out, QByteArray(line) + kCrLf))
            return false;
    {
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        TKRVExporter exporter(&canvas);
        ConfigureSvg(exporter);
        exporter.SetExportSVGFullWidth(scaleImage);
        exporter.SetExportKRVAttributes(false);
        // The last argument is false because the SVG lands in the middle of the page, where a
        // byte-order mark does not belong.
        if (!exporter.SaveToSVG(svg, 0, false))
            return false;
        if (!Put(out, AsHtmlInline(svg.data())))
            return false;
    }
    QString tail;
    const std::vector<TStepEntry> steps = numberingTable ? CollectStepCallouts(canvas) : std::vector<TStepEntry>();
    if (!steps.empty()) {
        tail += QStringLiteral("<p>&nbsp;</p>\r\n<table width=\"100%\" border=\"1\" cellspacing=\"0\">");
        // The three values go into one arg call, which fills the places in a single pass; with
        // chained calls, a "%2" typed in a description could be taken for a placeholder.
        for (const TStepEntry& step : steps)
            if (!step.text.isEmpty())
                tail += QStringLiteral("<tr><td width=\"30\"><span style=\"color:%1;font-size:150%\">%2</span></td>"
                                       "<td>%3</td></tr>\r\n")
                            .arg(StepColor(step), StepNumberGlyph(step.text, TGlyphMode::Html),
                                 XMLEscape(GetStepDescription(*step.callout)));
        tail += QStringLiteral("</table>");
    }
    tail += QStringLiteral("</body>\r\n</html>\r\n");
    // UTF-8 has to match the charset declared in the page's head.
    return Put(out, tail.toUtf8());
}

bool WriteSharePasteXml(TKRVCanvas& canvas, const TShareOptions& options, QIODevice& out)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pictova-share-to-docsmith>");
    // Names and descriptions are free text, so they are escaped before they enter the XML.
    xml += QStringLiteral("<pictfilename value=\"%1\"/>").arg(XMLEscape(options.pasteFileName));
    if (options.scaleImage)
        xml += QStringLiteral("<pictscalepagewidth value=\"100\"/>");
    const std::vector<TStepEntry> steps =
        options.numberingTable ? CollectStepCallouts(canvas) : std::vector<TStepEntry>();
    if (!steps.empty()) {
        xml += QStringLiteral("<pictnumberingtable>");
        for (const TStepEntry& step : steps)
            if (!step.text.isEmpty())
                xml += QStringLiteral("<pictnumber value=\"%1\" color=\"%2\">%3</pictnumber>")
                           .arg(XMLEscape(step.text), StepColor(step), XMLEscape(GetStepDescription(*step.callout)));
        xml += QStringLiteral("</pictnumberingtable>");
    }
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        TKRVWriter writer(&canvas);
        // The document leaves the program: what a blur or pixelate region
        // hides is not handed on beneath it.
        writer.SetCoverPicturesUnderRegions(true);
        // The document is saved to memory first; on failure no part of the XML has been written.
        if (!writer.SaveToStream(document))
            return false;
    }
    QByteArray bytes = xml.toUtf8();
    bytes += "<pictxdata><![CDATA[";
    // Base64 contains no "]", so the data cannot end the CDATA section early.
    bytes += document.data().toBase64();
    bytes += "]]></pictxdata>\r\n</pictova-share-to-docsmith>";
    return Put(out, bytes);
}
