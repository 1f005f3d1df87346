/*
 * Turns XML text into a pugixml tree and back, and moves single values between attributes and the
 * program's types. ParseXml lets the library parse first, then checks what the library lets
 * through before it accepts the tree; SerializeXml goes the other way, always as UTF-8. Free text
 * is filtered for forbidden characters on its way in, while the number and bool readers share one
 * template that falls back to a default, with clamping layered over the float reader. Helpers for
 * name=value lines, typed child lists and archive pictures complete the set. No state is kept
 * between calls.
 */
#include "files/DocumentXml.h"

#include "files/XmlHelpers.h"
#include "files/ZipReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "model/ValueHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool AllowedInXml(char16_t u)
{
    // Works on single UTF-16 units, so both halves of a surrogate pair pass and a character above
    // U+FFFF survives the filter.
    return u >= 0x20 ? u != 0xFFFE && u != 0xFFFF : u == 0x09 || u == 0x0A || u == 0x0D;
}

// UTF-8 of the text without the characters XML 1.0 does not allow. Lone
// surrogates become U+FFFD in the conversion.
QByteArray XmlUtf8(const QString& text)
{
    // Looks for a forbidden character first and builds a filtered copy only when one turns up, so
    // ordinary text is converted directly. Dropping U+0000 also matters to the callers: they hand
    // the result on as a C string, which would end at the first zero byte.
    for (QChar c : text) {
        if (!AllowedInXml(c.unicode())) {
            QString clean;
            clean.reserve(text.size());
            for (QChar d : text)
                if (AllowedInXml(d.unicode()))
                    clean.append(d);
            return clean.toUtf8();
        }
    }
    return text.toUtf8();
}

// The offset of the first byte that is not part of well-formed UTF-8
// (overlong forms, surrogates and values above U+10FFFF included), or -1.
qsizetype FirstInvalidUtf8(const QByteArray& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The number of continuation bytes that the lead byte asks for.
        int more;
        // Narrowed for four lead bytes only. E0 80 80 fails because 80 is below A0 (an overlong
        // form), ED A0 80 because A0 is above 9F (the surrogate U+D800), and F4 90 80 80 because
        // 90 is above 8F (past U+10FFFF).
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else
            return i;
        // A sequence cut off by the end of the text is invalid at its lead byte; this test also
        // keeps the reads below inside the buffer. With n = 2 and i = 0, C3 A9 passes (0 + 1 < 2)
        // but E2 82 does not (0 + 2 >= 2).
        if (i + more >= n)
            return i;
        if (s[i + 1] < low || s[i + 1] > high)
            return i;
        for (int k = 2; k <= more; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
        i += 1 + more;
    }
    return -1;
}

// Why the parsed document is not well-formed XML although the parser took
// it (it allows more than one root element and any byte in UTF-8 text), or
// an empty text.
QString NotWellFormed(const pugi::xml_document& doc, const QByteArray& text, pugi::xml_encoding encoding)
{
    // The byte check applies only when the parser settled on UTF-8; bytes in another encoding
    // would fail it without being wrong.
    if (encoding == pugi::encoding_utf8) {
        if (const qsizetype bad = FirstInvalidUtf8(text); bad >= 0)
            return QStringLiteral("XML error at offset %1: Invalid UTF-8 byte").arg(qint64(bad));
    }
    bool root = false;
    // Comments, processing instructions and declarations beside the root match neither branch and
    // are accepted.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            if (root)
                return QStringLiteral("XML error at offset %1: More than one root element")
                    .arg(qint64(node.offset_debug()));
            root = true;
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            return QStringLiteral("XML error at offset %1: Text outside the root element")
                .arg(qint64(node.offset_debug()));
        }
    }
    return QString();
}

// Collects the output that pugixml hands over in pieces, appending each one. It holds only a
// reference, so the byte array must outlive the writer.
class TByteArrayWriter : public pugi::xml_writer {
public:
    explicit TByteArrayWriter(QByteArray& out) : out_(out) {}
    void write(const void* data, size_t size) override { out_.append(static_cast<const char*>(data), qsizetype(size)); }

private:
    QByteArray& out_;
};

} // namespace

TKRVCanvas* RequireCanvasOwner(TComponent* owner, const char* className)
{
    // The cast also gives null for a null owner, so that raises the same exception as an owner of
    // another type.
    auto* canvas = dynamic_cast<TKRVCanvas*>(owner);
    if (!canvas)
        throw EInvalidOperation(QStringLiteral("Instance of \"%1\" not created").arg(QLatin1String(className)));
    return canvas;
}

// ----------------------------------------------------------------- XML text

bool ParseXml(pugi::xml_document& doc, const QByteArray& text, QString* error)
{
    // parse_doctype is not among the options: the parser skips a DOCTYPE
    // with its internal subset and never expands the entities it declares.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // The whitespace option keeps blank text only where it is the sole content of an element, so a
    // text of one space survives while the indentation between elements is dropped. With automatic
    // detection, result.encoding reports what was found, and the UTF-8 check below depends on it.
    const pugi::xml_parse_result result
        = doc.load_buffer(text.constData(), size_t(text.size()), options, pugi::encoding_auto);
    if (!result) {
        if (error)
            *error = QStringLiteral("XML error at offset %1: %2")
                         .arg(qint64(result.offset))
                         .arg(QString::fromUtf8(result.description()));
        return false;
    }
    if (!doc.document_element()) {
        if (error)
            *error = QStringLiteral("The XML has no root element");
        return false;
    }
    if (const QString why = NotWellFormed(doc, text, result.encoding); !why.isEmpty()) {
        // Empties the tree so that the caller is not left with a document that was refused. The
        // reason was already built as its own string, so it survives the reset.
        doc.reset();
        if (error)
            *error = why;
        return false;
    }
    return true;
}

// The declaration is written by hand to name the encoding, and format_no_declaration keeps pugixml
// from adding its own default one.
QByteArray SerializeXml(const pugi::xml_document& doc)
{
    QByteArray out;
    out.reserve(1 << 16);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    TByteArrayWriter writer(out);
    doc.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

// ------------------------------------------------------------ writing values

void WriteText(pugi::xml_node node, const char* name, const QString& value)
{
    // append_attribute does not look for an existing attribute of that name, so writing a name
    // twice to one node gives a duplicate. The temporary bytes live until the statement ends, and
    // pugixml copies them.
    node.append_attribute(name).set_value(XmlUtf8(value).constData());
}

void WriteNumber(pugi::xml_node node, const char* name, float value)
{
    node.append_attribute(name).set_value(FloatToXML(value).toLatin1().constData());
}

void WriteInteger(pugi::xml_node node, const char* name, int64_t value)
{
    node.append_attribute(name).set_value(QByteArray::number(qint64(value)).constData());
}

void WriteBool(pugi::xml_node node, const char* name, bool value)
{
    node.append_attribute(name).set_value(BoolToXML(value));
}

void WriteColor(pugi::xml_node node, const char* name, TAlphaColor value)
{
    node.append_attribute(name).set_value(ColorToHtmlAlpha(value).toLatin1().constData());
}

void WriteKeyword(pugi::xml_node node, const char* name, TKeywordTable table, int index)
{
    node.append_attribute(name).set_value(KeywordName(table, index));
}

void WriteElementText(pugi::xml_node node, const QString& text) { node.text().set(XmlUtf8(text).constData()); }

// ------------------------------------------------------------ reading values

bool HasAttribute(pugi::xml_node node, const char* name) { return bool(node.attribute(name)); }

QString ReadText(pugi::xml_node node, const char* name, const QString& defaultValue)
{
    const pugi::xml_attribute a = node.attribute(name);
    // An attribute that is present but empty gives an empty text, not the default.
    return a ? QString::fromUtf8(a.value()) : defaultValue;
}

namespace {
// The attribute's value read by Parse; Default when the attribute is missing.
template <class T, class F> T ReadValue(pugi::xml_node node, const char* name, T defaultValue, F parse)
{
    const pugi::xml_attribute a = node.attribute(name);
    // The default goes to the parse function as well, as its answer for text it cannot convert.
    return a ? parse(QString::fromUtf8(a.value()), defaultValue) : defaultValue;
}
} // namespace

float ReadNumber(pugi::xml_node node, const char* name, float defaultValue)
{
    return ReadValue(node, name, defaultValue, XMLToFloat);
}

float ClampNumber(float v, float low, float high, float fallback)
{
    // The finite test comes first because clamping would turn infinity into a limit and let NaN
    // through. With limits of +-1,000,000, a value of 5,000,000 becomes 1,000,000 but infinity
    // becomes the fallback.
    return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

float ReadClamped(pugi::xml_node node, const char* name, float defaultValue, float low, float high)
{
    // A default used for a missing attribute is clamped too: default 5 with range 10 to 20 gives
    // 10. When the number read is not finite, the default is returned as it is, so callers should
    // pass one inside the range.
    return ClampNumber(ReadNumber(node, name, defaultValue), low, high, defaultValue);
}

float ReadCoordinate(pugi::xml_node node, const char* name, float defaultValue)
{
    return ReadClamped(node, name, defaultValue, -MaxCoordinate, MaxCoordinate);
}

QPointF ClampPoint(const QPointF& p)
{
    return QPointF(ClampNumber(float(p.x()), -MaxCoordinate, MaxCoordinate, 0),
                   ClampNumber(float(p.y()), -MaxCoordinate, MaxCoordinate, 0));
}

QRectF ClampRect(const QRectF& r)
{
    // Each edge is limited on its own, so a rectangle wholly beyond the limit collapses: left
    // 1,500,000 and right 2,000,000 both become 1,000,000, leaving no width. The width itself can
    // reach 2,000,000.
    return RectFromLTRB(ClampNumber(float(r.left()), -MaxCoordinate, MaxCoordinate, 0),
                        ClampNumber(float(r.top()), -MaxCoordinate, MaxCoordinate, 0),
                        ClampNumber(float(r.right()), -MaxCoordinate, MaxCoordinate, 0),
                        ClampNumber(float(r.bottom()), -MaxCoordinate, MaxCoordinate, 0));
}

int32_t ReadInteger(pugi::xml_node node, const char* name, int32_t defaultValue)
{
    return ReadValue(node, name, defaultValue, XMLToInt);
}

int64_t ReadInteger64(pugi::xml_node node, const char* name, int64_t defaultValue)
{
    return ReadValue(node, name, defaultValue, XMLToInt64);
}

bool ReadBool(pugi::xml_node node, const char* name, bool defaultValue)
{
    return ReadValue(node, name, defaultValue, XMLToBool);
}

TAlphaColor ReadColor(pugi::xml_node node, const char* name) { return HtmlToColor(ReadText(node, name)); }

int ReadKeyword(pugi::xml_node node, const char* name, TKeywordTable table)
{
    return KeywordIndex(ReadText(node, name), table);
}

QString ElementText(pugi::xml_node node) { return QString::fromUtf8(node.text().get()); }

// A null node has an empty name in pugixml, so it matches no real element name and needs no check
// beforehand.
bool NameIs(pugi::xml_node node, const char* name) { return qstricmp(node.name(), name) == 0; }

QString NodeName(pugi::xml_node node) { return QString::fromUtf8(node.name()); }

// -------------------------------------------------------------- string lists

QStringList TextToLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair so that it does not count as a second break: "a\r\nb"
        // gives two lines, while "a\n\nb" gives three with an empty one in the middle.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last break is left to add, so "a\n" gives one line and an empty text
    // gives an empty list.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString LinesToText(const QStringList& lines)
{
    // TextToLines gives the same list back as long as no line contains a break itself; such a line
    // would return as several.
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

QString LineName(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    // Only the first "=" splits, so "a=b=c" has the name "a" and the value "b=c". A line without
    // "=" is all name, and LineValue gives nothing for it.
    return eq < 0 ? line : line.left(eq);
}

QString LineValue(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void SetLineValue(QStringList& lines, const QString& name, const QString& value)
{
    // The search stops at the first match, so later lines with the same name stay, and removing
    // the first makes the next one count. A replaced line takes the caller's spelling of the name.
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
        if (LineName(lines[i]).compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    if (value.isEmpty()) {
        if (at >= 0)
            lines.removeAt(at);
    } else if (at >= 0)
        lines[at] = name + u'=' + value;
    else
        lines.append(name + u'=' + value);
}

// -------------------------------------------------------------- object lists

std::vector<TKRVObject*> ObjectChildren(const TFmxObject& container)
{
    // Looks at direct children only. The list is a separate copy of the pointers, so the container
    // may change while a caller walks it, but it does not own the objects.
    std::vector<TKRVObject*> list;
    for (TFmxObject* c : container.Children())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            list.push_back(o);
    return list;
}

// ----------------------------------------------------------- picture entries

std::optional<QByteArray> ReadImageEntry(TZipReader& archive, const QString& name)
{
    TZipExtract x = archive.ExtractImage(name);
    // A refused name looks the same to the caller as a missing entry, while a size limit stops the
    // load by exception. The remaining statuses hand over whatever bytes were extracted, which may
    // be incomplete.
    switch (x.Status) {
    case TZipStatus::NotFound:
    case TZipStatus::Refused:
        return std::nullopt;
    case TZipStatus::TooLarge:
        throw EDocumentRejected(x.Error);
    default:
        return std::move(x.Data);
    }
}
