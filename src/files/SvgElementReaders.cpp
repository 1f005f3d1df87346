// The element readers of the editable SVG: the style scanner, transforms,
// definitions, strokes, fills, shapes, texts, pictures, nested SVG pictures
// and drop shadows.
#include "files/SvgReading.h"

#include "files/DocumentXml.h"
#include "files/KRVReader.h"
#include "files/ObjectXmlClasses.h"
#include "files/TableCellBound.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVCustomShape.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTextShape.h"
#include "model/ShapeControls.h"
#include "model/ValueHelpers.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace {

// An opacity that is missing or not a number counts as 1, which gives 255. Values are held between
// 0 and 1 before scaling, so 1.7 gives 255 as well; 0.5 gives 127.5, rounded to 128.
uint8_t AlphaByte(const QString& text)
{
    const float v = ClampNumber(XMLToFloat(text, 1), 0, 1, 1);
    return uint8_t(std::nearbyint(v * 255));
}

// Whether the bytes are a picture the program can decode.
bool Decodes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // canRead merely recognises the format, so the picture is decoded in full as well. The result
    // is thrown away, which means that a caller who then loads the bytes decodes them a second
    // time.
    return reader.canRead() && !reader.read().isNull();
}

QString UndecodableReport(const QString& source)
{
    // The source may be a data URI holding a whole picture, so the report quotes its first 64
    // characters.
    return QStringLiteral("The picture \"%1\" cannot be decoded").arg(source.left(64));
}

// Raw format adds no indentation or line breaks, which would otherwise end up in the text of the
// markup. The printer may hand over its output in several pieces, so the bytes are collected and
// converted once at the end; a character split between two pieces stays whole.
QString NodeXml(pugi::xml_node node)
{
    struct TWriter : pugi::xml_writer {
        QByteArray Bytes;
        void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
    } writer;
    node.print(writer, "", pugi::format_raw);
    return QString::fromUtf8(writer.Bytes);
}

} // namespace

// Names are compared without regard to case. A null node has another type than an element and
// answers false, so callers can pass the result of a failed search without testing it.
bool SvgNameIs(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && qstricmp(node.name(), name) == 0;
}

// A missing attribute and an empty one both give an empty string; code that must tell them apart
// has to ask the node itself.
QString Attr(pugi::xml_node node, const char* name) { return QString::fromUtf8(node.attribute(name).value()); }

// Looks at direct children and answers a null node when none fits. A null parent has no children,
// so calls can be nested, as ReadSVGText does for a foreignObject inside a switch.
pugi::xml_node ChildNamed(pugi::xml_node node, const char* name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (SvgNameIs(c, name))
            return c;
    return {};
}

// The blank after the word belongs to the prefix: a class "ztoitem x" matches, while "ztoitem"
// alone and "ztoitems x" do not.
static bool IsObjectGroup(pugi::xml_node node)
{
    return SvgNameIs(node, "g") && qstrncmp(node.attribute("class").value(), "ztoitem ", 8) == 0;
}

// Answers the first element of that name below the node in document order; the node itself is not
// tested. Groups of other objects are neither entered nor answered, so a search within a group
// does not pick up elements that belong to an object nested in it.
pugi::xml_node FindBelow(pugi::xml_node node, const char* name)
{
    // Iterative, so that deep nesting cannot exhaust the stack.
    std::vector<pugi::xml_node> stack;
    // Children are pushed from last to first, so that the first one is popped first and the search
    // follows the order of the document.
    for (pugi::xml_node c = node.last_child(); c; c = c.previous_sibling())
        stack.push_back(c);
    while (!stack.empty()) {
        const pugi::xml_node n = stack.back();
        stack.pop_back();
        if (n.type() != pugi::node_element || IsObjectGroup(n))
            continue;
        if (SvgNameIs(n, name))
            return n;
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            stack.push_back(c);
    }
    return {};
}

// Scans from the place where the name is found: the value starts after a colon and ends at a
// semicolon outside quotes, and the quotes themselves are dropped. From font-family:"A;B",
// serif;color:red the name font-family gives A;B, serif. A missing name or a blank value gives the
// default.
QString GetCSSValue(const QString& style, const QString& name, const QString& defaultValue)
{
    const qsizetype at = style.toLower().indexOf(name.toLower());
    if (name.isEmpty() || at < 0)
        return defaultValue;
    QString value;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = at + name.size(); i < style.size(); ++i) {
        const QChar c = style[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u':') {
            started = true;
        } else if (c == u';' && !quoted) {
            break;
        } else if (started) {
            value += c;
        }
    }
    value = value.trimmed();
    return value.isEmpty() ? defaultValue : value;
}

// Reads the first use of one function from the transform attribute. A single number counts for
// both axes of a scale, so "scale(2)" gives (2, 2); for other functions y keeps the default, so
// "translate(10)" with the default (0, 0) gives (10, 0). Without a closing bracket the rest of the
// text is taken as the numbers.
QPointF ReadTransformFunction(pugi::xml_node node, const char* funcName, QPointF defaultValue)
{
    const QString t = Attr(node, "transform");
    const QString func = QLatin1String(funcName) + QLatin1Char('(');
    const qsizetype at = t.indexOf(func, 0, Qt::CaseInsensitive);
    if (at < 0)
        return defaultValue;
    const qsizetype start = at + func.size();
    const qsizetype end = t.indexOf(u')', start);
    const QList<float> numbers = ParseFloatList(t.mid(start, end < 0 ? -1 : end - start));
    if (numbers.isEmpty())
        return defaultValue;
    QPointF p(numbers[0], qstricmp(funcName, "scale") == 0 ? numbers[0] : defaultValue.y());
    if (numbers.size() > 1)
        p.setY(numbers[1]);
    return p;
}

TSvgReadSession::TSvgReadSession(TKRVReader& reader, pugi::xml_node root, const QString& fileName)
    : reader_(reader), canvas_(reader.Canvas()), root_(root), fileName_(fileName)
{
}

void TSvgReadSession::Report(const QString& id, const QString& reason) { reader_.ReportObjectError(id, reason); }

// Searches the direct children of the root's defs element. The name "*" accepts elements of
// whatever type, and ids must match exactly, including case. A document without defs gives a null
// node, as does an unknown id.
pugi::xml_node TSvgReadSession::FindDef(const char* elementName, const QString& id) const
{
    const pugi::xml_node defs = ChildNamed(root_, "defs");
    const QByteArray idBytes = id.toUtf8();
    for (pugi::xml_node c = defs.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (qstrcmp(elementName, "*") != 0 && !SvgNameIs(c, elementName))
            continue;
        if (idBytes == c.attribute("id").value())
            return c;
    }
    return {};
}

void TSvgReadSession::ReadStroke(TKRVObject* obj, pugi::xml_node node)
{
    const QString color = Attr(node, "stroke");
    // Without a stroke colour the object's stroke is left as it was; it is not cleared here.
    if (color.isEmpty() || color.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return;
    TKRVOutlineBrush& stroke = obj->Stroke();
    stroke.SetKind(TBrushKind::Solid);
    stroke.SetThickness(ClampNumber(XMLToFloat(Attr(node, "stroke-width"), 0), 0, MaxStrokeWidth, 0));
    stroke.SetColor(MakeAlphaColor(HtmlToColor(color), AlphaByte(Attr(node, "stroke-opacity"))));
    stroke.SetDash(TStrokeDash::Solid);
    stroke.SetCap(TStrokeCap::Flat);
    // Two or more dash lengths choose between two styles by their ratio. "6,2" is three to one and
    // becomes Dash; "2,4" is not and becomes Dot, which also takes round caps. A single length
    // leaves the line solid.
    const QList<float> dashes = ParseFloatList(Attr(node, "stroke-dasharray"));
    if (dashes.size() >= 2) {
        if (std::nearbyint(dashes[0]) == 3 * std::nearbyint(dashes[1])) {
            stroke.SetDash(TStrokeDash::Dash);
        } else {
            stroke.SetDash(TStrokeDash::Dot);
            stroke.SetCap(TStrokeCap::Round);
        }
    }
    // The brush was changed in place through a reference, so the object is told once, after the
    // last change.
    obj->StrokeBrushChanged();
}

void TSvgReadSession::ReadFill(TKRVObject* obj, pugi::xml_node node)
{
    auto* shape = dynamic_cast<TKRVCustomShape*>(obj);
    if (!shape)
        return;
    // The fill is cleared first, so the returns below for a missing colour, an unknown definition
    // or an unusable picture leave the shape without a fill.
    shape->SetFillType(TFillType::None);
    shape->Fill().SetKind(TBrushKind::None);
    const QString fill = Attr(node, "fill");
    if (fill.isEmpty() || fill.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return;
    if (!fill.startsWith(QLatin1String("url(#"))) {
        shape->SetFillColor(MakeAlphaColor(HtmlToColor(fill), AlphaByte(Attr(node, "fill-opacity"))));
        shape->SetFillType(TFillType::Color);
        return;
    }
    // The id starts after the five characters of "url(#": from "url(#a:fill)" the text between
    // positions 5 and 11 gives "a:fill".
    const qsizetype close = fill.indexOf(u')', 5);
    const QString id = fill.mid(5, close < 0 ? -1 : close - 5);
    const pugi::xml_node def = FindDef("*", id);
    if (!def)
        return;
    if (SvgNameIs(def, "pattern")) {
        const pugi::xml_node image = def.first_child();
        if (!SvgNameIs(image, "image"))
            return;
        QString source = Attr(image, "href");
        if (source.isEmpty())
            source = Attr(image, "xlink:href");
        // The name is a start value for PictureBytes, which adds the extension of a data URI to it
        // or replaces it with the name of the picture file.
        QString name = QStringLiteral("pattern");
        const QByteArray bytes = PictureBytes(source, name, obj->Name());
        if (bytes.isEmpty())
            return;
        // The type becomes Bitmap before loading, so a failure has to set it back to None as well
        // as report the reason.
        try {
            shape->SetFillType(TFillType::Bitmap);
            shape->LoadFillBitmapFromData(bytes, QFileInfo(name).fileName());
        } catch (const std::exception& e) {
            shape->SetFillType(TFillType::None);
            Report(obj->Name(), QString::fromUtf8(e.what()));
        }
        return;
    }
    if (SvgNameIs(def, "linearGradient")) {
        shape->SetFillType(TFillType::GradientLinear);
        // Turns a percentage into a corner coordinate: "100%" gives 1, "40%" rounds to 0 and a
        // missing value is 0. Clamping comes before the conversion to int, which could not hold a
        // very large number.
        auto unit = [&](const char* name) {
            QString v = Attr(def, name);
            v.remove(u'%');
            return int(std::nearbyint(ClampNumber(XMLToFloat(v, 0), -1e6f, 1e6f, 0) / 100));
        };
        const int x1 = unit("x1"), y1 = unit("y1"), x2 = unit("x2"), y2 = unit("y2");
        struct TDirection { int X1, Y1, X2, Y2, Angle; };
        // Start and end corners against the angle in degrees: from (0, 0) to (1, 1) is 45. A pair
        // that is not in the table leaves the direction unchanged, while the start and stop
        // positions below are set in either case.
        static constexpr TDirection directions[] = {{0, 0, 1, 0, 0},   {0, 0, 1, 1, 45},  {0, 0, 0, 1, 90},
                                                    {1, 0, 0, 1, 135}, {1, 0, 0, 0, 180}, {1, 1, 0, 0, 225},
                                                    {0, 1, 0, 0, 270}, {0, 1, 1, 0, 315}};
        for (const TDirection& d : directions)
            if (d.X1 == x1 && d.Y1 == y1 && d.X2 == x2 && d.Y2 == y2)
                shape->SetFillGradientDirection(d.Angle);
        shape->Fill().Gradient().SetStartPosition(QPointF(x1, y1));
        shape->Fill().Gradient().SetStopPosition(QPointF(x2, y2));
    } else {
        // A definition that is neither a pattern nor a linear gradient is treated as a radial one.
        shape->SetFillType(TFillType::GradientRadial);
    }
    // A stop without a colour counts as white, and one without an opacity as opaque.
    auto stopColor = [](pugi::xml_node stop) {
        const QString style = Attr(stop, "style");
        return MakeAlphaColor(HtmlToColor(GetCSSValue(style, QStringLiteral("stop-color"), QStringLiteral("#FFFFFF"))),
                              AlphaByte(GetCSSValue(style, QStringLiteral("stop-opacity"), QStringLiteral("1"))));
    };
    pugi::xml_node first = def.first_child();
    while (first && first.type() != pugi::node_element)
        first = first.next_sibling();
    if (SvgNameIs(first, "stop")) {
        pugi::xml_node second = first.next_sibling();
        while (second && second.type() != pugi::node_element)
            second = second.next_sibling();
        // With a single stop the first colour alone is set, for a radial gradient too, and the
        // second stays as it was.
        const bool two = SvgNameIs(second, "stop");
        if (two && shape->FillType() == TFillType::GradientRadial) {
            // The first stop is the centre, which the shape paints with its
            // second colour.
            shape->SetFillColor(stopColor(second));
            shape->SetFillColor2(stopColor(first));
        } else {
            shape->SetFillColor(stopColor(first));
            if (two)
                shape->SetFillColor2(stopColor(second));
        }
    }
    shape->Fill().SetKind(TBrushKind::Gradient);
}

void TSvgReadSession::ReadShape(TKRVObject* obj, pugi::xml_node node)
{
    auto* shape = dynamic_cast<TKRVCustomShape*>(obj);
    if (!shape)
        return;
    if (SvgNameIs(node, "rect")) {
        auto* r = new TRectangle();
        r->SetXRadius(ClampNumber(XMLToFloat(Attr(node, "rx"), 0), 0, MaxCoordinate, 0));
        r->SetYRadius(ClampNumber(XMLToFloat(Attr(node, "ry"), 0), 0, MaxCoordinate, 0));
        shape->SetShape(r);
    } else if (SvgNameIs(node, "ellipse")) {
        shape->SetShape(new TEllipse());
    } else if (SvgNameIs(node, "path")) {
        QString d = ZeroNans(Attr(node, "d"));
        // Drops two leading moves from the data: "M0,0 M90,60 M10,10 L20,10" first loses "M0,0 ",
        // then everything up to the next blank, and "M10,10 L20,10" remains. If no blank follows,
        // nothing is left of the data.
        if (d.startsWith(QLatin1String("M0,0 M"))) {
            d.remove(0, 5);
            const qsizetype blank = d.indexOf(u' ');
            d.remove(0, blank < 0 ? d.size() : blank + 1);
        }
        auto* p = new TPath();
        // Data that SetData refuses is replaced by a square with sides of 50, so the shape still
        // gets a path.
        if (!p->Data().SetData(d))
            p->Data().SetData(QStringLiteral("M0,0 L50,0 L50,50 L0,50 Z"));
        shape->SetShape(p);
    }
}

// Accepts two forms of text. A foreignObject, directly in the group or inside a switch, holds HTML
// that is taken over as markup; otherwise SVG text is rebuilt as HTML paragraphs from its style
// and child elements. In both cases StyleChanged runs at the end, after margins and text are set.
void TSvgReadSession::ReadSVGText(TKRVTextShape* obj, pugi::xml_node group)
{
    pugi::xml_node foreign = ChildNamed(group, "foreignObject");
    if (!foreign)
        foreign = ChildNamed(ChildNamed(group, "switch"), "foreignObject");
    const double bw = obj->BorderWidth();
    if (foreign) {
        // The horizontal margins follow from the frame's place in the object. With a border of 2,
        // an object 100 wide and a frame at x = 12 with width 70, left is 12 - 2 = 10 and right is
        // 100 - 10 - 70 - 4 = 16. The vertical margins are set to 0.
        const double left = std::max(0.0, XMLToFloat(Attr(foreign, "x"), 0) - bw);
        const double right = obj->Width() - left - XMLToFloat(Attr(foreign, "width"), 0) - 2 * bw;
        obj->SetMargins(QMarginsF(left, 0, right, 0));
        pugi::xml_node body = foreign.first_child();
        while (body && body.type() != pugi::node_element)
            body = body.next_sibling();
        if (SvgNameIs(body, "body")) {
            QString html;
            // The children are printed into a new body element, so attributes of the original body
            // are not taken over.
            for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling())
                html += NodeXml(c);
            bool cut = false;
            obj->SetHTML(BoundTableCells(QStringLiteral("<body>%1</body>").arg(html), MaxReadTableCells, cut));
            if (cut)
                reader_.AddReadDrop(TKRVReader::TableCells);
        }
    } else {
        pugi::xml_node text = ChildNamed(group, "g");
        if (!text)
            text = ChildNamed(group, "text");
        if (text) {
            const QString t = Attr(text, "style");
            // The four numbers stand for left, top, right and bottom. With another count of parts,
            // which includes a style without this property, the margins are cleared.
            const QStringList margins = GetCSSValue(t, QStringLiteral("--zto-margins")).split(u',');
            if (margins.size() == 4)
                obj->SetMargins(QMarginsF(StrToFloatLenient(margins[0], 0), StrToFloatLenient(margins[1], 0),
                                          StrToFloatLenient(margins[2], 0), StrToFloatLenient(margins[3], 0)));
            else
                obj->SetMargins(QMarginsF());
            // Of a list of font families the first is kept.
            QString family = GetCSSValue(t, QStringLiteral("font-family"));
            if (const qsizetype comma = family.indexOf(u','); comma >= 0)
                family.truncate(comma);
            QString inline_ = QStringLiteral("font-family:%1;font-size:%2;")
                                  .arg(family, GetCSSValue(t, QStringLiteral("font-size")));
            // These properties are copied when the style names them, so that a paragraph is not
            // given an empty value. Further down, the SVG names are translated to their HTML
            // counterparts: fill becomes color and text-anchor becomes text-align.
            for (const char* name : {"font-weight", "font-style", "text-decoration"}) {
                const QString v = GetCSSValue(t, QLatin1String(name));
                if (!v.isEmpty())
                    inline_ += QStringLiteral("%1:%2;").arg(QLatin1String(name), v);
            }
            if (const QString fill = GetCSSValue(t, QStringLiteral("fill")); !fill.isEmpty())
                inline_ += QStringLiteral("color:%1;").arg(fill);
            const QString anchor = GetCSSValue(t, QStringLiteral("text-anchor"));
            if (anchor.compare(QLatin1String("start"), Qt::CaseInsensitive) == 0)
                inline_ += QStringLiteral("text-align:left;");
            else if (anchor.compare(QLatin1String("middle"), Qt::CaseInsensitive) == 0)
                inline_ += QStringLiteral("text-align:center;");
            else if (anchor.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                inline_ += QStringLiteral("text-align:right;");
            QString paragraphs;
            // One paragraph per child element, holding the text that lies directly in that
            // element. Style and text are escaped because they go into markup, and one arg call
            // inserts both, so a "%2" within the style is not taken for a placeholder.
            for (pugi::xml_node c = text.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element)
                    paragraphs += QStringLiteral("<p style=\"%1\">%2</p>")
                                      .arg(XMLEscape(inline_), XMLEscape(QString::fromUtf8(c.child_value())));
            obj->SetHTML(QStringLiteral("<body>%1</body>").arg(paragraphs));
        }
    }
    obj->StyleChanged(canvas_->ColorScheme());
}

// Gives the bytes of an embedded picture or of a picture file, already proved to decode. An empty
// result means failure, with the reason reported under the object's id in each case, so callers
// just return and need not report again.
QByteArray TSvgReadSession::PictureBytes(const QString& source, QString& name, const QString& objectId)
{
    QString reason;
    QByteArray bytes;
    if (source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        QString extension;
        if (!DecodePictureDataUri(source, bytes, extension, reason)) {
            Report(objectId, reason);
            return {};
        }
        name += extension;
    } else {
        // SafePicturePath settles from the document's file name and the source which file may be
        // read; an empty path means that it refused and put the cause in reason.
        const QString path = SafePicturePath(fileName_, source, reason);
        if (path.isEmpty()) {
            Report(objectId, reason);
            return {};
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            Report(objectId, QStringLiteral("The picture \"%1\" cannot be read").arg(source));
            return {};
        }
        bytes = file.readAll();
        name = QFileInfo(path).fileName();
    }
    if (!Decodes(bytes)) {
        Report(objectId, UndecodableReport(source));
        return {};
    }
    return bytes;
}

namespace {

// The picture element of a symbol of the definitions, or null.
pugi::xml_node SymbolImage(pugi::xml_node symbol)
{
    pugi::xml_node image = symbol.first_child();
    while (image && image.type() != pugi::node_element)
        image = image.next_sibling();
    // A null symbol ends up here as well and gives a null node, so the result of FindDef can be
    // passed in untested.
    return SvgNameIs(image, "image") ? image : pugi::xml_node();
}

const char* ImageSource(pugi::xml_node image)
{
    // The text is not copied: the pointer leads into the XML document and holds as long as the
    // document does. For a null node or a missing attribute it points to an empty string and is
    // not null, so it can be compared at once.
    const char* source = image.attribute("href").value();
    return *source ? source : image.attribute("xlink:href").value();
}

// The picture's name: the symbol's id without its first colon.
QString SymbolPictureName(const QString& id)
{
    QString name = id;
    // Only the first colon goes: "a:b:c" gives "ab:c".
    if (const qsizetype colon = name.indexOf(u':'); colon >= 0)
        name.remove(colon, 1);
    return name;
}

} // namespace

// Queues a decoding job for each symbol whose picture is a data URI; LoadImageFromHref collects
// the results. To be of use it has to run before the pictures are read. Symbols that point to
// files get no job and are read when their object needs them.
void TSvgReadSession::DecodePicturesAhead()
{
    const pugi::xml_node defs = ChildNamed(root_, "defs");
    for (pugi::xml_node symbol = defs.first_child(); symbol; symbol = symbol.next_sibling()) {
        if (symbol.type() != pugi::node_element || !SvgNameIs(symbol, "symbol"))
            continue;
        const pugi::xml_node image = SymbolImage(symbol);
        // The document stays unchanged while the session reads it, so the
        // jobs may read the attribute's text where it lies.
        const char* source = ImageSource(image);
        if (!image || qstrnicmp(source, "data:", 5) != 0)
            continue;
        const QString name = SymbolPictureName(QString::fromUtf8(symbol.attribute("id").value()));
        // The key is the address of the image node, which LoadImageFromHref reaches again through
        // the symbol's id. The job holds a pointer into the document and a copy of the name, and
        // uses nothing of the session, so the document must live until the queue has finished its
        // jobs.
        picturesAhead_.Add(image.internal_object(), [source, name] {
            TDecodedPicture result;
            const QString text = QString::fromUtf8(source);
            if (!DecodePictureDataUri(text, result.bytes, result.extension, result.sourceError))
                return result;
            result.decoded = TKRVCustomImage::DecodeData(result.bytes, name + result.extension);
            // Bytes that do not decode at all are refused before the picture
            // is loaded, as PictureBytes does.
            if (!result.decoded.error.isEmpty() && !Decodes(result.bytes))
                result.sourceError = UndecodableReport(text);
            result.decodedAhead = true;
            return result;
        });
    }
}

// Follows references of the form "#id" to a symbol in the definitions; other references are
// ignored without a report. A picture decoded ahead is used when there is one, otherwise the bytes
// are fetched and decoded on the spot.
void TSvgReadSession::LoadImageFromHref(TKRVCustomImage* obj, const QString& href)
{
    if (!href.startsWith(u'#'))
        return;
    const QString id = href.mid(1);
    const pugi::xml_node image = SymbolImage(FindDef("symbol", id));
    if (!image)
        return;
    // Take waits for a job that is still running. It can be asked again for the same key, so
    // several objects may show the same symbol and each reports a failure under its own name.
    if (const std::optional<TDecodedPicture> ahead = picturesAhead_.Take(image.internal_object())) {
        if (!ahead->sourceError.isEmpty())
            Report(obj->Name(), ahead->sourceError);
        else if (!obj->LoadDecoded(ahead->decoded))
            Report(obj->Name(), obj->LoadError());
        return;
    }
    QString name = SymbolPictureName(id);
    const QByteArray bytes = PictureBytes(QString::fromUtf8(ImageSource(image)), name, obj->Name());
    if (bytes.isEmpty())
        return;
    if (!obj->LoadFromData(bytes, name))
        Report(obj->Name(), obj->LoadError());
}

void TSvgReadSession::ReadPicture(TKRVCustomImage* obj, pugi::xml_node group, const QString& style)
{
    obj->SetImageBorderRadius(std::clamp(XMLToInt(GetCSSValue(style, QStringLiteral("--zto-border-radius")), 0), 0, 100000));
    const pugi::xml_node use = FindBelow(group, "use");
    if (!use)
        return;
    // The picture's place is the sum of x, y and the translation; below, it is the offset from
    // which the crop is worked out.
    const QPointF p = QPointF(XMLToFloat(Attr(use, "x"), 0), XMLToFloat(Attr(use, "y"), 0))
        + ReadTransformFunction(use, "translate", QPointF(0, 0));
    // Where XMLToInt gives 0, the text is read again as a float and rounded, so that a value such
    // as 99.6 counts as 100.
    const int w = XMLToInt(Attr(use, "width"), 0) != 0 ? XMLToInt(Attr(use, "width"), 0)
                                                       : int(std::nearbyint(XMLToFloat(Attr(use, "width"), 0)));
    const int h = XMLToInt(Attr(use, "height"), 0) != 0 ? XMLToInt(Attr(use, "height"), 0)
                                                        : int(std::nearbyint(XMLToFloat(Attr(use, "height"), 0)));
    const QPointF k = ReadTransformFunction(use, "scale", QPointF(1, 1));
    QString href = Attr(use, "href");
    if (href.isEmpty())
        href = Attr(use, "xlink:href");
    // The picture must be loaded before the clip is read, because the crop is measured against the
    // size of its bitmap.
    LoadImageFromHref(obj, href);

    if (use.attribute("clip-path")) {
        // The clip shape is found by an id made from the object's name, among the direct children
        // of the group. The value of clip-path is not followed; it matters only that the attribute
        // exists.
        const QByteArray clipId = (obj->Name() + QLatin1String(":clipshape")).toUtf8();
        pugi::xml_node clip;
        for (pugi::xml_node c = group.first_child(); c && !clip; c = c.next_sibling())
            if (c.type() == pugi::node_element && clipId == c.attribute("id").value())
                clip = c;
        if (clip) {
            // The clip shape also carries the outline, so the picture's stroke is read from it.
            ReadStroke(obj, clip);
            const double bw = obj->Bitmap().Width();
            const double bh = obj->Bitmap().Height();
            // No crop without the picture's size in the file or a picture.
            const bool measurable = w > 0 && h > 0 && bw > 0 && bh > 0 && k.x() != 0 && k.y() != 0;
            QRectF shapeSize;
            TPathData path;
            if (SvgNameIs(clip, "rect")) {
                shapeSize = QRectF(0, 0, XMLToFloat(Attr(clip, "width"), 0), XMLToFloat(Attr(clip, "height"), 0));
            } else if (SvgNameIs(clip, "path")) {
                path.SetData(ZeroNans(Attr(clip, "d")));
                shapeSize = path.GetBounds();
            }
            if (measurable && (SvgNameIs(clip, "rect") || SvgNameIs(clip, "path"))) {
                // Converts the clip from drawing units to bitmap pixels. For a bitmap of 400 by
                // 200 shown at 200 by 100, moved by (-50, 0) with scale 1 and clipped to 100 by
                // 100, left is 50 * 400 / 200 = 100, right is 100 + 200 = 300, top is 0 and bottom
                // is 200.
                const double left = -p.x() * bw / w;
                const double top = -p.y() * bh / h;
                const double right = left + (shapeSize.width() / k.x()) * bw / w;
                const double bottom = top + (shapeSize.height() / k.y()) * bh / h;
                QRectF crop(QPointF(left, top), QPointF(right, bottom));
                // A clip that covers the whole bitmap is no crop and is passed on as an empty
                // rectangle. Right and bottom are compared after rounding, so small errors from
                // the division do not turn it into one.
                if (std::fabs(left) < 0.0001 && std::fabs(top) < 0.0001 && std::nearbyint(right) == bw
                    && std::nearbyint(bottom) == bh)
                    crop = QRectF();
                obj->SetImageCliprect(ClampRect(crop));
                if (SvgNameIs(clip, "path"))
                    obj->SetImageClipShape(&path);
            }
        }
    }
    obj->UpdateCliprect(false);
}

void TSvgReadSession::ReadSvgPicture(TKRVSvgImage* obj, pugi::xml_node svgNode)
{
    if (!svgNode)
        return;
    // The byte order mark marks the bytes as UTF-8, the encoding in which the node is printed.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + NodeXml(svgNode).toUtf8();
    if (!obj->LoadFromData(bytes, obj->Name() + QLatin1String(".svg")))
        Report(obj->Name(), obj->LoadError());
}

// Reads a shadow from a filter of the definitions whose reference contains "dropshadow"; other
// filters leave the object unchanged. Blur, offset and colour are looked up separately, so a
// filter that lacks the blur or the offset leaves that property of the effect as it was.
void TSvgReadSession::ReadShadow(TKRVObject* obj, pugi::xml_node group)
{
    const QString filter = Attr(group, "filter");
    if (!filter.contains(QLatin1String("dropshadow")) || !filter.startsWith(QLatin1String("url(#")))
        return;
    const qsizetype close = filter.indexOf(u')', 5);
    const pugi::xml_node def = FindDef("filter", filter.mid(5, close < 0 ? -1 : close - 5));
    if (!def)
        return;
    // The shadow is turned on before the effect is asked for; if there is still no effect, the
    // object keeps the shadow with the settings it has.
    obj->SetShadow(true);
    TKRVShadowEffect* shadow = obj->ShadowEffect();
    if (!shadow)
        return;
    // The softness is a twelfth of the deviation, so 6 gives 0.5, held between 0 and
    // MaxShadowSoftness.
    if (const pugi::xml_node blur = FindBelow(def, "feGaussianBlur"))
        shadow->SetSoftness(ClampNumber(XMLToFloat(Attr(blur, "stdDeviation"), 0) / 12, 0, MaxShadowSoftness, 0));
    if (const pugi::xml_node offset = FindBelow(def, "feOffset")) {
        const double dx = ClampNumber(XMLToFloat(Attr(offset, "dx"), 0), -MaxCoordinate, MaxCoordinate, 0);
        const double dy = ClampNumber(XMLToFloat(Attr(offset, "dy"), 0), -MaxCoordinate, MaxCoordinate, 0);
        // The y axis points down, so angles run clockwise from the right. An offset of (3, 4)
        // gives about 53 degrees and the distance 5; (0, -5) gives -90, which is brought to 270.
        double angle = std::atan2(dy, dx) * 180 / M_PI;
        if (angle < 0)
            angle += 360;
        shadow->SetDirection(float(angle));
        shadow->SetDistance(float(std::nearbyint(std::hypot(dx, dy))));
    }
    TAlphaColor color = TAlphaColors::Black;
    if (const pugi::xml_node transfer = FindBelow(def, "feComponentTransfer")) {
        for (pugi::xml_node c = transfer.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || qstrnicmp(c.name(), "feFunc", 6) != 0)
                continue;
            const QList<float> values = ParseFloatList(Attr(c, "tableValues"));
            if (values.isEmpty())
                continue;
            // The first table value is the channel's level: 0.2 gives 51, so in feFuncR it turns
            // black into 0xFF330000. Channels without a value stay at 0, and feFuncA has no branch
            // below.
            const uint32_t v = uint32_t(std::nearbyint(ClampNumber(values[0], 0, 1, 0) * 255));
            const char channel = char(QChar::toUpper(uint(c.name()[6])));
            if (channel == 'R')
                color = (color & 0xFF00FFFFu) | (v << 16);
            else if (channel == 'G')
                color = (color & 0xFFFF00FFu) | (v << 8);
            else if (channel == 'B')
                color = (color & 0xFFFFFF00u) | v;
        }
    }
    // The colour is made opaque here, whatever the filter says about alpha.
    shadow->SetShadowColor(color | 0xFF000000u);
}
