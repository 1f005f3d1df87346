// The skin reader: loading, variables, calculated variables and the
// expansion of the template.
#include "webexport/KRVSkinReader.h"

#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "platform/Types.h"
#include "webexport/KtEvaluator.h"
#include "webexport/WebPlayerNames.h"

#include <QFile>
#include <QIODevice>
#include <cmath>

namespace {

// pugixml answers an empty string for a missing node or attribute, so callers get an empty QString
// and need no check.
QString Str(const pugi::char_t* s) { return QString::fromUtf8(s); }

bool SameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The value of the name=value line of Name (ignoring case); empty without one.
QString ListValue(const QStringList& list, const QString& name)
{
    for (const QString& line : list) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first matching line wins and only its first "=" separates: "A=b=c" gives "b=c" for
        // A. A line that starts with "=" has no name and is passed over.
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

int HexByte(const QString& text, qsizetype from, int fallback)
{
    if (from + 2 > text.size())
        return fallback;
    bool ok = false;
    const int v = text.mid(from, 2).toInt(&ok, 16);
    // toInt accepts a sign, so "+F" would count as 15 without the two extra tests.
    return ok && !text.mid(from, 2).contains(QLatin1Char('-')) && !text.mid(from, 2).contains(QLatin1Char('+')) ? v
                                                                                                             : fallback;
}

// Block size for copying objectStream into the page, so the copy never needs a buffer as large as
// the stream.
constexpr qint64 CopyBlock = 1048576;

// The parts of the page that the page writer fills (escaped where they hold
// document text) and the reader computes: a document's variable of such a
// name never replaces them.
bool IsPagePart(const QString& name)
{
    // A page part added to Expand or GetVariable belongs in this list too. Otherwise Init would
    // take a document's line of that name as the variable's text, and Expand would write this text
    // instead of the page part.
    static const char* const parts[] = {
        "DOCTYPE",    "TITLE",     "DESCRIPTION",   "OPENGRAPH",  "FAVICON",       "THUMBSIMAGE",
        "PREVIEWIMAGE", "BODYCSS", "BODYSTYLE",     "ZENTROSCRIPTS", "ZENTROINIT",  "ZTOTHUMBS",
        "ZENTRO",     "AUDIOCONTROLS", "CANVASWIDTH", "CANVASHEIGHT", "SLIDECOUNT",
    };
    for (const char* part : parts)
        if (SameName(name, part))
            return true;
    return false;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ');
}

// The first blank or "%>" at or after From (the end of Text without one).
qsizetype NextTagStop(const QString& text, qsizetype from)
{
    const qsizetype n = text.size();
    for (qsizetype j = from; j < n; ++j) {
        const QChar d = text[j];
        // A "%" without ">" after it is part of the name, so "A%B%>" stops at the second "%".
        if (IsBlank(d) || (d == QLatin1Char('%') && j + 1 < n && text[j + 1] == QLatin1Char('>')))
            return j;
    }
    return n;
}

} // namespace

bool TKRVSkinReader::LoadFromFile(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The skin file \"%1\" cannot be read: %2").arg(fileName, file.errorString());
        return false;
    }
    if (file.size() > MaxSkinBytes) {
        if (error)
            *error = QStringLiteral("The skin file \"%1\" is larger than 8 MiB.").arg(fileName);
        return false;
    }
    // Asks for one byte more than allowed: a file that grew after the size test, or whose size is
    // not reported, then still exceeds the limit in LoadFromText.
    return LoadFromText(file.read(MaxSkinBytes + 1), error);
}

bool TKRVSkinReader::LoadFromText(const QByteArray& xml, QString* error)
{
    if (xml.size() > MaxSkinBytes) {
        if (error)
            *error = QStringLiteral("The skin is larger than 8 MiB.");
        return false;
    }
    // No DTD is read: nothing is expanded and nothing is fetched.
    const pugi::xml_parse_result result =
        doc_.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default, pugi::encoding_auto);
    if (!result || !doc_.document_element()) {
        if (error)
            *error = QStringLiteral("The skin is not well-formed XML: %1").arg(QString::fromUtf8(result.description()));
        doc_.reset();
        return false;
    }
    // Gives the variables their skin defaults, so they can be read before a document's lines are
    // merged.
    Init({});
    return true;
}

// Rebuilds the variables from doc_ each time, so nothing of an earlier document's lines remains.
// It also clears the page parts, which therefore have to be set after this call and before
// SaveSkinToStream.
void TKRVSkinReader::Init(const QStringList& variables)
{
    canvas = nullptr;
    metaTitle.clear();
    metaDescription.clear();
    openGraphMetadata.clear();
    favIconRel.clear();
    thumbsRel.clear();
    previewImageRel.clear();
    css.clear();
    bodyStyle.clear();
    scriptTag.clear();
    zentroIni.clear();
    objectStream = nullptr;
    audioControls = false;
    variables_.clear();
    byName_.clear();
    calcCache_.clear();
    capped_ = false;
    const pugi::xml_node list = doc_.document_element().child("variables");
    for (pugi::xml_node v = list.first_child(); v; v = v.next_sibling()) {
        if (v.type() != pugi::node_element)
            continue;
        TVariable var;
        var.Name = Str(v.attribute("name").value());
        var.Type = Str(v.attribute("type").value());
        var.Text = Str(v.text().get());
        // The document sets the skin's settings; page parts and calculated
        // variables keep the values this program gives them.
        QString value;
        if (!IsPagePart(var.Name) && !SameName(var.Type, "calc"))
            value = ListValue(variables, var.Name);
        // The document's line comes first, then the default attribute, then the element's own
        // text. With default "3" and text "5", a line "speed=7" gives SPEED the value 7; no line,
        // or an empty "speed=", gives 3.
        if (value.isEmpty())
            value = Str(v.attribute("default").value());
        if (!value.isEmpty())
            var.Text = value;
        // The size before push_back is the index the new entry will get. An earlier entry of the
        // same name stays in the vector but is no longer found.
        byName_.insert(var.Name.toCaseFolded(), variables_.size()); // the last of a name counts
        variables_.push_back(var);
    }
}

QString TKRVSkinReader::GetSkinName() const { return Str(doc_.document_element().attribute("name").value()); }

QString TKRVSkinReader::GetSkinDescription() const
{
    return Str(doc_.document_element().attribute("description").value());
}

QString TKRVSkinReader::GetPlayerHTML() const
{
    const pugi::xml_node code = doc_.document_element().child("htmlcode");
    // Only the first child is read, so the template has to be one text or CDATA node. pugixml
    // drops whitespace-only text by default, so a line break before the CDATA section does no
    // harm.
    const pugi::xml_node first = code.first_child();
    return first ? Str(first.value()) : QString();
}

// A name must be declared in the skin even when its value comes from the canvas. True with an
// empty value is a normal answer: Expand then looks for a page part of that name.
bool TKRVSkinReader::GetVariable(const QString& name, QString& value)
{
    value.clear();
    const auto it = byName_.constFind(name.toCaseFolded());
    if (it == byName_.cend())
        return false;
    // The reference stays valid through the nested calls below, because only Init changes
    // variables_.
    const TVariable& var = variables_[size_t(*it)];
    if (canvas && SameName(name, "CANVASWIDTH"))
        value = QString::number(RoundEven(canvas->Width()));
    else if (canvas && SameName(name, "CANVASHEIGHT"))
        value = QString::number(RoundEven(canvas->Height()));
    else if (canvas && SameName(name, "SLIDECOUNT"))
        value = QString::number(canvas->Frames().size());
    else if (canvas && SameName(name, "AUDIOCONTROLS"))
        value = audioControls ? QStringLiteral("1") : QStringLiteral("0");
    else if (SameName(var.Type, "color"))
        value = SkinColorToCSS(var.Text);
    else if (SameName(var.Type, "calc")) {
        const QString key = var.Name.toLower();
        // With A as "<%B%>+1" and B as "<%A%>+1", asking for A computes B, which meets A again
        // here; A's tag stays in B's formula. Each nested computation adds another name to
        // computing_, so the depth cannot exceed the number of calculated variables.
        if (computing_.contains(key)) {
            // A reference to a variable being computed stays as its tag.
            value.clear();
        } else if (auto cached = calcCache_.constFind(key); cached != calcCache_.cend()) {
            value = *cached;
        } else {
            computing_.insert(key);
            value = CalculateVariable(var.Text);
            computing_.remove(key);
            calcCache_.insert(key, value);
        }
    } else
        value = var.Text;
    return true;
}

// References are replaced as text before the evaluator sees the formula: "<%CANVASWIDTH%>+20" on a
// canvas 800 wide is evaluated as "800+20". An error, an empty result or an unchanged one leaves
// the replaced text as the value.
QString TKRVSkinReader::CalculateVariable(const QString& formula)
{
    QString replaced;
    Expand(formula, replaced, nullptr, false);
    QString result = replaced;
    try {
        TktEvaluator evaluator;
        if (evaluator.Evaluate(replaced)) {
            const QString value = evaluator.AsString();
            if (!value.isEmpty() && value != replaced)
                result = value;
        }
    } catch (const std::exception&) {
        // The formula text is the value.
    }
    // Expand limits only the values it inserts, so a long formula text can still exceed the cap
    // and is cut here.
    if (result.size() > MaxCalcText) {
        capped_ = true;
        result.truncate(MaxCalcText);
    }
    return result;
}

void TKRVSkinReader::Flush(QString& buffer, QIODevice& stream)
{
    if (buffer.isEmpty())
        return;
    const QByteArray bytes = buffer.toUtf8();
    // A short write counts as a failure too. The exception passes through Expand and
    // SaveSkinToStream to the caller.
    if (stream.write(bytes) != bytes.size())
        throw std::runtime_error("the page could not be written");
    buffer.clear();
}

// Serves two callers. SaveSkinToStream expands the template with final set and a stream;
// CalculateVariable expands a formula with neither, and there a reference without a value keeps
// its tag. Inserted values are not scanned again, so a tag inside a value is written as plain
// text.
void TKRVSkinReader::Expand(const QString& text, QString& out, QIODevice* stream, bool final)
{
    // One pass: every character is looked at a bounded number of times. The
    // end of the name after a "<%" is looked for once and kept for the
    // openings before it, and a name longer than MaxTagName is no tag.
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype stop = -1;
    while (i < n) {
        const qsizetype open = text.indexOf(QLatin1String("<%"), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        i = open;
        const qsizetype nameStart = i + 2;
        // A stop at or beyond nameStart is still the nearest one. In "<%<%X%>" the first opening
        // finds the stop at 5 and the name "<%X"; once that proves unknown, the second opening
        // reuses the 5 and finds X.
        if (stop < nameStart)
            stop = NextTagStop(text, nameStart);
        const bool closed = stop + 1 < n && text[stop] == QLatin1Char('%') && text[stop + 1] == QLatin1Char('>');
        if (!closed) {
            // No tag starts before the stop: the text up to it stays.
            out += QStringView(text).mid(i, stop - i);
            i = stop;
            continue;
        }
        // Only the "<" is written and the scan goes on one character later, so a tag that begins
        // inside this text is still found.
        if (stop == nameStart || stop - nameStart > MaxTagName) {
            out += QLatin1Char('<');
            ++i;
            continue;
        }
        const QString name = text.mid(nameStart, stop - nameStart);
        const qsizetype after = stop + 2;
        // The closing tag of a kept block is dropped here; the one of a removed block is skipped
        // together with its content.
        if (name.startsWith(QLatin1String("/IF:"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("/IFNOT:"), Qt::CaseInsensitive)) {
            i = after;
            continue;
        }
        const bool isIf = name.startsWith(QLatin1String("IF:"), Qt::CaseInsensitive);
        const bool isIfNot = name.startsWith(QLatin1String("IFNOT:"), Qt::CaseInsensitive);
        if (isIf || isIfNot) {
            QString value;
            GetVariable(name.mid(isIf ? 3 : 6), value);
            // An undeclared or empty variable equals neither "1" nor "0", so its IF block and its
            // IFNOT block are both left out.
            const bool keep = value == (isIf ? QLatin1String("1") : QLatin1String("0"));
            if (keep) {
                i = after;
            } else {
                const QString closing = QStringLiteral("<%/") + name + QStringLiteral("%>");
                // The first closing tag of the same name ends the block, so blocks of one name
                // cannot be nested in each other. Without a closing tag the rest of the text is
                // dropped.
                const qsizetype end = text.indexOf(closing, after - 1, Qt::CaseInsensitive);
                i = end < 0 ? n : end + closing.size();
            }
            continue;
        }
        QString value;
        // This holds for page parts as well: a skin that does not declare TITLE keeps "<%TITLE%>"
        // as text.
        if (!GetVariable(name, value)) {
            out += QLatin1Char('<');
            ++i;
            continue;
        }
        if (!value.isEmpty()) {
            // The cap: past it the reference stays as it is.
            const bool fits = final ? valueText_ + value.size() <= MaxPageText : out.size() + value.size() <= MaxCalcText;
            if (fits) {
                out += value;
                if (final)
                    valueText_ += value.size();
            } else {
                capped_ = true;
                out += QStringView(text).mid(i, after - i);
            }
        } else if (!final) {
            out += QStringView(text).mid(i, after - i);
        } else if (SameName(name, "DOCTYPE")) {
            out += PageHeader();
        } else if (SameName(name, "TITLE")) {
            out += metaTitle;
        } else if (SameName(name, "DESCRIPTION")) {
            out += metaDescription;
        } else if (SameName(name, "OPENGRAPH")) {
            out += openGraphMetadata;
        } else if (SameName(name, "FAVICON")) {
            out += favIconRel;
        } else if (SameName(name, "THUMBSIMAGE")) {
            out += thumbsRel;
        } else if (SameName(name, "PREVIEWIMAGE")) {
            out += previewImageRel;
        } else if (SameName(name, "BODYCSS")) {
            out += css;
        } else if (SameName(name, "BODYSTYLE")) {
            out += bodyStyle;
        } else if (SameName(name, "ZENTROSCRIPTS")) {
            out += scriptTag;
        } else if (SameName(name, "ZENTROINIT")) {
            out += zentroIni;
        } else if (SameName(name, "ZTOTHUMBS")) {
            out += ThumbnailStripHTML();
        } else if (SameName(name, "ZENTRO") && stream) {
            // The text before the tag has to be in the stream before the object's bytes, which go
            // there directly and not through the buffer.
            Flush(out, *stream);
            if (objectStream) {
                // Rewinds, so that a second ZENTRO tag copies the whole object again.
                objectStream->seek(0);
                while (!objectStream->atEnd()) {
                    const QByteArray block = objectStream->read(CopyBlock);
                    // A failed read gives an empty block while atEnd may still be false; without
                    // this the loop would not end.
                    if (block.isEmpty())
                        break;
                    if (stream->write(block) != block.size())
                        throw std::runtime_error("the page could not be written");
                }
            }
        }
        i = after;
    }
}

void TKRVSkinReader::SaveSkinToStream(QIODevice& stream)
{
    // Values cached since Init may have been computed before the canvas was set, so calculated
    // variables start afresh for each page. capped_ is left alone, as it covers the time since
    // Init.
    calcCache_.clear();
    computing_.clear();
    valueText_ = 0;
    QString buffer;
    Expand(GetPlayerHTML(), buffer, &stream, true);
    // Writes what follows the last ZENTRO tag, or the whole page when there is none.
    Flush(buffer, stream);
}

// Reads the defaults in the skin file, not the values merged by Init. An overlay default of 1
// gives 0 wherever it stands in the list; otherwise the last height entry counts, and one that is
// no integer gives 0.
int32_t TKRVSkinReader::GetPlayerControlsExtraHeight() const
{
    int32_t result = 0;
    const pugi::xml_node list = doc_.document_element().child("variables");
    for (pugi::xml_node v = list.first_child(); v; v = v.next_sibling()) {
        const QString name = Str(v.attribute("name").value());
        bool ok = false;
        const int value = Str(v.attribute("default").value()).trimmed().toInt(&ok);
        if (SameName(name, "PLAYER_CONTROLS_OVERLAY") && ok && value == 1)
            return 0;
        if (SameName(name, "PLAYER_CONTROLS_HEIGHT"))
            result = ok ? value : 0;
    }
    return result;
}

// "#FF336699" is opaque and becomes "#336699"; "#80FF0000" has alpha 128 and becomes
// "rgba(255,0,0,0.50)". Only an empty text and "#00000000" give "none"; other colours with alpha 0
// become rgba with 0.00.
QString TKRVSkinReader::SkinColorToCSS(const QString& color)
{
    if (color.isEmpty() || color == QLatin1String("#00000000"))
        return QStringLiteral("none");
    if (color.size() >= 3 && color.left(3).compare(QLatin1String("#FF"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("#") + color.mid(3, 6);
    const int r = HexByte(color, 3, 0);
    const int g = HexByte(color, 5, 0);
    const int b = HexByte(color, 7, 0);
    // An unreadable alpha counts as opaque, while unreadable colour parts count as 0.
    const int a = HexByte(color, 1, 255);
    // QString::number ignores the system locale, so the alpha has the decimal point CSS needs.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(r).arg(g).arg(b).arg(QString::number(a / 255.0, 'f', 2));
}

QString TKRVSkinReader::PageHeader()
{
    static const QString address = QStringLiteral("about:internet");
    return QStringLiteral("<!doctype html>\r\n<!-- saved from url=(%1)%2 -->\r\n")
               .arg(address.size(), 4, 10, QLatin1Char('0'))
               .arg(address)
        + QStringLiteral("<!--\n"
                         "  Hello, reader of the page source. This slide show was made with Pictova.\n"
                         "   ___ _      _\n"
                         "  | _ (_)__ _| |_ _____ ____ _\n"
                         "  |  _/ / _|  _/ _ \\ V / _` |\n"
                         "  |_| |_\\__|\\__\\___/\\_/\\__,_|\n"
                         "  ")
        + address + QStringLiteral("\n-->");
}

// Without a canvas the strip is an empty container. Slide numbers start at 0, and the same number
// goes into the id and the goto call: slide 2 gets the position "-200% 0" and goto(2,true).
QString TKRVSkinReader::ThumbnailStripHTML() const
{
    QString out = QStringLiteral("<div id=\"%1\">\r\n").arg(QLatin1String(WebPlayerNames::IdThumbs));
    if (canvas) {
        const auto& frames = canvas->Frames();
        for (size_t i = 0; i < frames.size(); ++i)
            out += QStringLiteral("<div id=\"%1%2\" title=\"%3\" style=\"background-position:%4% 0\" "
                                  "onclick=\"%5.stop();%5.goto(%2,true)\">&nbsp;</div>\r\n")
                       .arg(QLatin1String(WebPlayerNames::IdThumbPrefix))
                       .arg(i)
                       .arg(XMLEscape(frames[i]->FrameTitle()))
                       .arg(-100 * qint64(i))
                       .arg(QLatin1String(WebPlayerNames::PlayerObject));
    }
    out += QStringLiteral("</div>\r\n");
    return out;
}
