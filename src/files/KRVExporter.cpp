// The SVG exporter: the component, its settings and the document frame
// around the body (declaration, root, title, desc, defs, style, script).
#include "files/KRVExporter.h"

#include "files/CoveredPictures.h"
#include "files/DocumentXml.h"
#include "files/SafeFileWriter.h"
#include "files/SvgStyleSheet.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVCustomShape.h"
#include "model/KRVObject.h"
#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"

#include <QBuffer>
#include <stdexcept>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The namespace of the editing data; readers look only for its presence.
const QLatin1String EditingNamespace("urn:x-pictova:zto");

// The banner after the declaration. XML forbids "--" inside a comment, so
// the letters are drawn without it.
const QLatin1String Banner("<!--\r\n"
                           "  ___ _      _\r\n"
                           " | _ \\_) __ | |_  ___ __ __ __ _\r\n"
                           " |  _/ |/ _||  _|/ _ \\\\ V // _` |\r\n"
                           " |_| |_|\\__| \\__|\\___/ \\_/ \\__,_|  made with Pictova, https://pictova.example/\r\n"
                           "-->");

// Lines inside a CDATA section: "]]>" would end the section early, so it is
// split across two sections.
QString CDataSafe(QString line)
{
    // The parser joins the two sections again, so the reader sees the same text. For example
    // "a]]>b" is written as "a]]]]><![CDATA[>b": the first section ends after "a]]" and the second
    // begins with ">b".
    return line.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
}

} // namespace

// --- TSvgToggleMap ------------------------------------------------------------

QString TSvgToggleMap::Value(const QString& key) const
{
    // A linear search rather than a hash: the list keeps the order of first use, and keys must
    // match in any letter case.
    for (const auto& [name, value] : entries_)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

void TSvgToggleMap::AddScript(const QString& key, const QString& script)
{
    for (auto& [name, value] : entries_)
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            // Scripts are joined with nothing between them, so each one has to bring its own
            // closing semicolon.
            if (!value.contains(script))
                value += script;
            return;
        }
    // The key keeps the spelling of its first use; later calls that differ only in letter case add
    // to this entry.
    entries_.append({key, script});
}

// --- TSvgDocumentParts --------------------------------------------------------

bool TSvgDocumentParts::ScriptsContain(const QString& text) const
{
    // Lines are searched one by one, as markers never span two of them.
    for (const QString& line : Scripts)
        if (line.contains(text))
            return true;
    return false;
}

QString TSvgDocumentParts::UniqueId(const QString& id)
{
    // The hash creates a count of 0 for an id it has not seen, so the first call raises it to 1
    // and gets the id unchanged. Three calls with "fill" answer "fill", "fill2" and "fill3".
    int& uses = idUses_[id];
    ++uses;
    return uses == 1 ? id : id + QString::number(uses);
}

// --- the component --------------------------------------------------------------

TKRVExporter::TKRVExporter(TComponent* owner)
    : TComponent(RequireCanvasOwner(owner, "TKRVExporter"))
    , canvas_(static_cast<TKRVCanvas*>(owner))
{
    // The base class initializer runs first, so RequireCanvasOwner has already checked the owner
    // when it is cast to a canvas and read here. These two settings are copied once: a later
    // change of the canvas configuration does not reach them, while the title, description and
    // AutosizeOnSave are read anew by each WriteFrame.
    maxImgSize_ = canvas_->Config().MaxImageSize;
    exportShadows_ = canvas_->Config().ExportShadows;
    // The same rows as the model's font stacks, so that a document's font
    // names become the same CSS in the SVG as in its theme.
    fontAlternatives_ = FontStackRows();
}

TKRVExporter::~TKRVExporter() { FreeNonSharedImages(); }

const QByteArray* TKRVExporter::KeepStream(QByteArray data)
{
    // The vector may move its entries when it grows, but the picture itself lives on the heap
    // behind the unique_ptr. The pointer answered here therefore stays valid until
    // FreeNonSharedImages runs. The caller must not delete it.
    nonSharedImages_.push_back({std::make_unique<QByteArray>(std::move(data)), nullptr});
    return nonSharedImages_.back().Data.get();
}

const TBitmap* TKRVExporter::KeepBitmap(std::unique_ptr<TBitmap> bitmap)
{
    nonSharedImages_.push_back({nullptr, std::move(bitmap)});
    return nonSharedImages_.back().Bitmap.get();
}

void TKRVExporter::FreeNonSharedImages()
{
    // The entries of covered_ point into nonSharedImages_ without owning anything, so they have to
    // go together with the pictures, or a later lookup would answer a dangling pointer.
    covered_.clear();
    nonSharedImages_.clear();
}

namespace {
// The kinds of covered pictures, as keys of the exporter's store.
enum class TCoveredKind { Displayed, Stored, Fill, EffectFill };
} // namespace

TSvgResource TKRVExporter::Covered(const TKRVObject& obj, int kind, const std::function<TSvgResource()>& make)
{
    // The object's address is the key, so an entry is good only while that object lives and stays
    // unchanged. The kind keeps apart several pictures of one object, such as the displayed and
    // the stored one.
    const auto key = std::make_pair(&obj, kind);
    if (auto it = covered_.find(key); it != covered_.end())
        return it->second;
    // A result with two null pointers is stored as well, so an object that no region covers is
    // examined only once per kind. The right side is evaluated first: if make raises, no entry is
    // left behind and the next call tries again.
    return covered_[key] = make();
}

const TBitmap* TKRVExporter::CoveredBitmapOf(const TKRVCustomImage& picture)
{
    return Covered(picture, int(TCoveredKind::Displayed), [&] {
        // An empty optional becomes a null pointer, which callers take as "not covered"; otherwise
        // the bitmap is copied to the heap and kept by the exporter.
        const std::optional<TBitmap> made = CoveredDisplayedBitmap(picture);
        return TSvgResource{nullptr, made ? KeepBitmap(std::make_unique<TBitmap>(*made)) : nullptr};
    }).Bitmap;
}

const QByteArray* TKRVExporter::CoveredDataOf(const TKRVCustomImage& picture)
{
    return Covered(picture, int(TCoveredKind::Stored), [&] {
        const std::optional<QByteArray> made = CoveredPictureData(picture);
        return TSvgResource{made ? KeepStream(*made) : nullptr, nullptr};
    }).Data;
}

const QByteArray* TKRVExporter::CoveredFillDataOf(const TKRVCustomShape& shape)
{
    return Covered(shape, int(TCoveredKind::Fill), [&] {
        const std::optional<QByteArray> made = CoveredFillData(shape);
        return TSvgResource{made ? KeepStream(*made) : nullptr, nullptr};
    }).Data;
}

const TBitmap* TKRVExporter::CoveredEffectFillOf(const TKRVCustomShape& shape)
{
    return Covered(shape, int(TCoveredKind::EffectFill), [&] {
        const std::optional<TBitmap> made = CoveredEffectFill(shape);
        return TSvgResource{nullptr, made ? KeepBitmap(std::make_unique<TBitmap>(*made)) : nullptr};
    }).Bitmap;
}

// --- writing helpers -------------------------------------------------------------

void TKRVExporter::IndentMore()
{
    if (!compactXML_)
        xmlIndent_ += QLatin1Char('\t');
}

void TKRVExporter::IndentLess()
{
    // The test for an empty indentation lets an unmatched call pass without effect.
    if (!compactXML_ && !xmlIndent_.isEmpty())
        xmlIndent_.chop(1);
}

namespace {

bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text without the characters XML 1.0 does not allow; the text itself
// (no copy) when it has none.
QString XmlCharactersOnly(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Answers the code point at k and sets length to the UTF-16 units it takes. U+1F600, stored as
    // D83D DE00, has to be read as one character of length 2, since each half alone lies in the
    // surrogate range and would be dropped.
    auto codeAt = [&](qsizetype k, int& length) -> char32_t {
        const QChar c = text[k];
        length = 1;
        if (c.isHighSurrogate() && k + 1 < n && text[k + 1].isLowSurrogate()) {
            length = 2;
            return QChar::surrogateToUcs4(c, text[k + 1]);
        }
        return c.unicode(); // an unpaired surrogate stays a surrogate: not allowed
    };
    int length = 1;
    // The call to codeAt sets length before the loop body adds it, so i moves by whole characters
    // and never stops inside a pair.
    while (i < n && AllowedInXml(codeAt(i, length)))
        i += length;
    if (i == n)
        return text;
    // Copying starts only at the first forbidden character. For "A", U+0001, "B" the scan stops at
    // 1, out begins as "A", the control character is skipped and "B" is appended.
    QString out = text.left(i);
    while (i < n) {
        const char32_t c = codeAt(i, length);
        if (AllowedInXml(c))
            out += text.mid(i, length);
        i += length;
    }
    return out;
}

} // namespace

void TKRVExporter::WriteUTF8(QIODevice& stream, const QString& text)
{
    const QByteArray bytes = XmlCharactersOnly(text).toUtf8();
    // QIODevice::write answers -1 on an error and may also take fewer bytes than offered; the
    // comparison catches both.
    if (stream.write(bytes) != bytes.size())
        throw std::runtime_error("Writing the SVG output failed: " + stream.errorString().toStdString());
}

void TKRVExporter::WriteLine(QIODevice& stream, const QString& text) const
{
    WriteUTF8(stream, compactXML_ ? text : text + CRLF);
}

QString TKRVExporter::FormatAttribute(const QString& name, const QString& value)
{
    // The trimmed text is both tested and written. Name and value are filled in by one arg call,
    // so a "%1" or "%2" inside either of them is not taken for a place marker.
    const QString trimmed = TrimControls(value);
    return trimmed.isEmpty() ? QString() : QStringLiteral(" %1=\"%2\"").arg(name, trimmed);
}

// --- saving ----------------------------------------------------------------------

bool TKRVExporter::SaveToSVG(const QString& fileName, int frameIndex)
{
    // Cleared first, so that a reason left by an earlier failure does not survive a successful
    // save.
    error_.clear();
    try {
        return WriteFileSafely(
            fileName, [&](QIODevice& file) { return SaveToSVG(file, frameIndex, true); }, &error_);
    } catch (const std::exception& e) {
        // WriteFileSafely has removed its temporary file; the old file stays.
        error_ = QString::fromUtf8(e.what());
    } catch (...) {
        error_ = QStringLiteral("Unknown error while writing the SVG file");
    }
    return false;
}

bool TKRVExporter::SaveToSVG(QIODevice& stream, int frameIndex, bool writeBOMHeader)
{
    const auto& frames = canvas_->Frames();
    if (frameIndex < 0 || frameIndex >= int(frames.size()))
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(frameIndex).toStdString());
    // Needed before each export because the keys are object addresses and the objects may have
    // changed or been replaced since. Only the lookup is emptied; the pictures already made stay
    // in nonSharedImages_.
    ForgetCoveredPictures();
    WriteFrame(stream, *frames[size_t(frameIndex)], writeBOMHeader);
    return true;
}

void TKRVExporter::WriteFrame(QIODevice& stream, const TKRVObject& frame, bool writeBOMHeader)
{
    if (writeBOMHeader) {
        if (stream.write("\xEF\xBB\xBF", 3) != 3)
            throw std::runtime_error("Writing the SVG output failed: " + stream.errorString().toStdString());
        WriteLine(stream, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>") + CRLF + Banner);
    }
    const int w = RoundEven(frame.Width());
    const int h = RoundEven(frame.Height());
    // Set anew for every frame, so an earlier export that ended in an exception leaves no extra
    // tabs behind. One tab is the level of the root's children.
    xmlIndent_ = compactXML_ ? QString() : QStringLiteral("\t");

    QBuffer body;
    body.open(QIODevice::ReadWrite);
    TSvgDocumentParts parts;
    // This has to come before WriteSVGObject, which reads the map. Adding the toggle function here
    // also makes it the first line of the script element.
    CollectToggleScripts(&frame, parts.ToggleMap);
    if (!parts.ToggleMap.IsEmpty())
        AddScript(parts, TSvgScript::ToggleClass);
    WriteSVGObject(body, const_cast<TKRVObject*>(&frame), parts);
    // From here on the gathered parts are read, so this must follow WriteSVGObject: RichText and
    // Styles have their final values only once the whole body is written.
    TSvgStyleSheet sheet;
    if (parts.RichText) {
        sheet.TextBase = CssLines(DefaultBodyCSS());
        sheet.Theme = CssLines(canvas_->ColorScheme().AddOnCSS());
    }
    sheet.Document = canvas_->CSS();
    sheet.Generated = parts.Styles;

    QString style;
    const TAlphaColor background = canvas_->BackgroundColor();
    // A fully transparent background is left out, so the page behind the SVG shows through.
    if (AlphaOf(background) != 0)
        style = QStringLiteral("background-color:") + ColorToHtml(background);
    if (exportKRVAttributes_ && canvas_->Config().AutosizeOnSave) {
        if (!style.isEmpty())
            style += QLatin1Char(';');
        style += QLatin1String("--zto-autosize:true");
    }
    const QString styleAttribute = style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style);
    // The handler is written only when its function is in the file; otherwise the browser would
    // report an undefined initsvg on loading.
    const QString onload = parts.ScriptsContain(QStringLiteral("function initsvg()"))
        ? QStringLiteral(" onload=\"initsvg()\"")
        : QString();

    // The numbers are filled in first, each arg call replacing every use of the lowest marker
    // left. With w = 800 and h = 600 the second form gives width="800" height="600" viewBox="0 0
    // 800 600". The "%" of "100%" is followed by a quote and so is no marker.
    QString root = exportSVGFullWidth_
        ? QStringLiteral("<svg width=\"100%\" viewBox=\"0 0 %1 %2\"%3 role=\"img\"%4").arg(w).arg(h).arg(styleAttribute, onload)
        : QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\"%3 role=\"img\"%4")
              .arg(w)
              .arg(h)
              .arg(styleAttribute, onload);
    root += QLatin1String(" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
    // Without this declaration any attribute with the zto prefix would make the file ill-formed
    // for an XML parser that knows namespaces.
    if (exportKRVAttributes_)
        root += QStringLiteral(" xmlns:zto=\"%1\"").arg(EditingNamespace);
    root += QLatin1String(" version=\"1.1\">");
    if (!compactXML_)
        root += CRLF;
    WriteUTF8(stream, root);

    const TKRVCanvasConfig& config = canvas_->Config();
    // Trimming only decides whether there is a title; the text is written untrimmed, but escaped.
    if (!TrimControls(config.MetaTitle).isEmpty())
        WriteLine(stream, xmlIndent_ + QStringLiteral("<title>%1</title>").arg(XMLEscape(config.MetaTitle)));
    if (!TrimControls(config.MetaDescription).isEmpty())
        WriteLine(stream, xmlIndent_ + QStringLiteral("<desc>%1</desc>").arg(XMLEscape(config.MetaDescription)));

    // An empty list leaves no element at all. With cdata set, start opens the section and end
    // closes it, so the lines between must go through CDataSafe. Defs are finished markup and are
    // written as they stand.
    auto writeBlock = [&](const QStringList& lines, const QString& start, const QString& end, bool cdata) {
        if (lines.isEmpty())
            return;
        WriteLine(stream, xmlIndent_ + start);
        IndentMore();
        for (const QString& line : lines)
            WriteLine(stream, xmlIndent_ + (cdata ? CDataSafe(line) : line));
        IndentLess();
        WriteLine(stream, xmlIndent_ + end);
    };
    writeBlock(parts.Defs, QStringLiteral("<defs>"), QStringLiteral("</defs>"), false);
    // Style sheets come from documents: inside CDATA a "<" or "&" in them
    // cannot break the file.
    writeBlock(sheet.Lines(exportKRVAttributes_), QStringLiteral("<style><![CDATA["), QStringLiteral("]]></style>"),
               true);

    constexpr qint64 BlockSize = 1024 * 1024;
    // The buffer stands at its end after writing; without the seek, atEnd would be true at once
    // and the body would be missing.
    body.seek(0);
    while (!body.atEnd()) {
        // The bytes are already UTF-8 and go straight to the stream. A block may end in the middle
        // of a character, so it must not be turned back into text on the way.
        const QByteArray block = body.read(BlockSize);
        if (stream.write(block) != block.size())
            throw std::runtime_error("Writing the SVG output failed: " + stream.errorString().toStdString());
    }

    if (!parts.Scripts.isEmpty()) {
        WriteLine(stream, xmlIndent_ + QStringLiteral("<script><![CDATA["));
        // Ordinary script code can hold the end mark too: "a[b[0]]>1" contains "]]>" and is split
        // by CDataSafe.
        for (const QString& line : parts.Scripts)
            WriteLine(stream, xmlIndent_ + CDataSafe(line));
        WriteLine(stream, xmlIndent_ + QStringLiteral("]]></script>"));
    }
    WriteUTF8(stream, QStringLiteral("</svg>"));
}
