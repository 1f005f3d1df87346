// Opening SVG files: the program's own editable SVG is read back into a
// slide of objects, any other SVG becomes one SVG picture on a new slide.
#include "files/DocumentXml.h"
#include "files/KRVReader.h"
#include "files/ObjectXmlClasses.h"
#include "files/SvgStyleSheet.h"
#include "files/SvgReading.h"
#include "files/XmlHelpers.h"
#include "files/XmlKeywords.h"
#include "model/AnimationItem.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/KRVTextShape.h"
#include "model/ShapeControls.h"
#include "model/ValueHelpers.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>

namespace {

// An SVG file larger than this is not read.
constexpr qint64 MaxSvgFileBytes = qint64(2) * 1024 * 1024 * 1024;

// The mark is a non-empty xmlns:zto attribute on the root element. pugixml answers an empty string
// for an attribute that is not there, and an empty node for a document without a root, so the test
// needs no null checks and is simply false for both.
bool IsEditableSvg(const pugi::xml_document& doc)
{
    return *doc.document_element().attribute("xmlns:zto").value() != 0;
}

// NaN and both infinities fail isfinite and are replaced, so a size that passed through here can
// be halved and used as a position without spreading a non-number.
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The text of an element: all of its text and CDATA children joined.
QString AllText(pugi::xml_node node)
{
    QString text;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += QString::fromUtf8(c.value());
    return text;
}

// The index found in the table becomes the enumerator by a plain cast. Each name table must
// therefore list its names in the order of the enumerators' values; moving an entry in only one of
// the two changes what existing files are read as.
template <class E, size_t N> E Keyword(const QString& text, const std::array<const char*, N>& table)
{
    return E(KeywordIndex(text, table));
}

// A new path of the data in a "path(...)" property; null when it is empty.
TPath* PathFromProperty(const QString& value)
{
    // Cuts "path(" off the front (5 characters) and the closing bracket off the end, 6 in all.
    // "path(M0 0L9 9)" has 14 characters, so 8 are taken from position 5: "M0 0L9 9". Callers test
    // for the "path(" start before they call.
    const QString data = value.mid(5, value.size() - 6).trimmed();
    if (data.isEmpty())
        return nullptr;
    auto* p = new TPath();
    p->Data().SetData(ZeroNans(data));
    return p;
}

QString NewSlideName() { return HasResStr("crNewFrame") ? ResStr("crNewFrame") : QStringLiteral("Slide1"); }

} // namespace

// ------------------------------------------------------------ entry points

bool TKRVReader::LoadFromSVG(const QString& fileName)
{
    error_.clear();
    // The overloads for a stream and for a parsed document let exceptions out. This one is the
    // boundary that turns them into error_ and a plain false.
    try {
        QString error;
        const std::unique_ptr<QFile> file = OpenFileForReading(fileName, error);
        if (!file) {
            error_ = error;
            return false;
        }
        if (file->size() > MaxSvgFileBytes) {
            error_ = QStringLiteral("The SVG file is too large to be read");
            return false;
        }
        return LoadFromSVG(*file, fileName);
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    } catch (...) {
        error_ = QStringLiteral("Unknown error while reading the SVG file");
    }
    return false;
}

// Reads from the stream's current position to its end and parses the bytes once to decide the way:
// the program's own SVG goes on as the parsed document, any other is handed over as raw bytes.
bool TKRVReader::LoadFromSVG(QIODevice& stream, const QString& fileName)
{
    error_.clear();
    // Only a random-access device knows how much is left, so this refuses early where it can. A
    // sequential one, such as a pipe or socket, is caught by the running total in the loop.
    if (!stream.isSequential() && stream.size() - stream.pos() > MaxSvgFileBytes) {
        error_ = QStringLiteral("The SVG file is too large to be read");
        return false;
    }
    QByteArray bytes;
    // A sequential device can report its end while bytes still wait in the buffer, hence both
    // tests. An empty chunk also ends the loop, so a device that promises data but delivers none
    // cannot keep it turning.
    while (!stream.atEnd() || stream.bytesAvailable() > 0) {
        const QByteArray chunk = stream.read(1 << 20);
        if (chunk.isEmpty())
            break;
        // Tested before the chunk is appended, so the byte array never grows past the limit.
        if (bytes.size() + chunk.size() > MaxSvgFileBytes) {
            error_ = QStringLiteral("The SVG file is too large to be read");
            return false;
        }
        bytes += chunk;
    }
    pugi::xml_document doc;
    if (!ParseXml(doc, bytes, &error_))
        return false;
    if (IsEditableSvg(doc))
        return LoadFromSVG(doc, fileName);
    // The stream has been read to its end by now and may not be able to go back, so the picture
    // loads from the collected bytes. QBuffer keeps its own reference to them.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImportSVG(buffer, fileName);
}

// Unlike the stream overload, this has no fallback to a picture: text that parses but lacks the
// program's mark is refused, and the canvas is left as it was because it is cleared only in the
// overload for a parsed document.
bool TKRVReader::LoadFromSVGText(const QString& svgData, const QString& fileName)
{
    error_.clear();
    pugi::xml_document doc;
    if (!ParseXml(doc, svgData.toUtf8(), &error_))
        return false;
    if (!IsEditableSvg(doc)) {
        error_ = QStringLiteral("The SVG was not written by this program");
        return false;
    }
    return LoadFromSVG(doc, fileName);
}

// Rebuilds the canvas from the root element: size, background and texts first, then one slide that
// receives the objects. The canvas is cleared at the start, so a failure later on does not bring
// the former content back. Exceptions pass to the caller after the slide's update has been closed.
bool TKRVReader::LoadFromSVG(const pugi::xml_document& xml, const QString& fileName)
{
    const pugi::xml_node root = xml.document_element();
    canvas_->Clear();

    // A missing width or height becomes 800 or 600. Numbers are held between 1 and MaxCoordinate,
    // so the slide cannot get an empty or negative size.
    const float width = FiniteOr(ClampNumber(XMLToFloat(Attr(root, "width"), 800), 1, MaxCoordinate, 800), 800);
    const float height = FiniteOr(ClampNumber(XMLToFloat(Attr(root, "height"), 600), 1, MaxCoordinate, 600), 600);
    canvas_->SetSize(width, height);
    // A root without a style attribute gets a fully transparent white background and no autosize.
    // With one, autosize is on only for the word "true" in any letter case; a missing property
    // counts as off.
    if (root.attribute("style")) {
        const QString style = Attr(root, "style");
        canvas_->SetBackgroundColor(
            HtmlToColor(GetCSSValue(style, QStringLiteral("background-color"), QStringLiteral("#00FFFFFF"))));
        canvas_->Config().AutosizeOnSave
            = GetCSSValue(style, QStringLiteral("--zto-autosize")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } else {
        canvas_->SetBackgroundColor(MakeAlphaColor(TAlphaColors::White, 0));
        canvas_->Config().AutosizeOnSave = false;
    }
    if (const pugi::xml_node style = ChildNamed(root, "style"))
        canvas_->CSS() = DocumentStyleSheet(AllText(style));
    // A missing title or desc gives an empty node and so an empty text, which means both fields
    // are set on every load and keep nothing from an earlier document.
    canvas_->Config().MetaTitle = AllText(ChildNamed(root, "title"));
    canvas_->Config().MetaDescription = AllText(ChildNamed(root, "desc"));

    auto* frame = new TKRVFrame(canvas_);
    frame->SetParent(canvas_);
    frame->SetFramePosition(TKRVObject::TKRVFramePosition::Fit);
    frame->SetSize(width, height);
    // Slides lie centred on the origin; the objects are read in the slide's
    // own coordinates.
    frame->SetPosition(QPointF(-width / 2, -height / 2));
    frame->SetScale(QPointF(1, 1));
    frame->SetIsFrame(true);
    frame->SetName(QStringLiteral("slide1"));

    // BeginUpdate must be matched by EndUpdate on both ways out, which is why the catch block
    // repeats the closing steps before it throws again. DoCalcSize comes after EndUpdate in both.
    frame->BeginUpdate();
    try {
        TSvgReadSession session(*this, root, fileName);
        session.DecodePicturesAhead();
        session.ReadSVGElement(root, frame);
    } catch (...) {
        frame->EndUpdate();
        canvas_->DoCalcSize();
        throw;
    }
    frame->EndUpdate();
    canvas_->DoCalcSize();
    return true;
}

// Builds the picture completely before a slide is created. While the unique_ptr holds it, each
// early return deletes it, and no slide has been made for a file that cannot be shown. The canvas
// is not cleared here, unlike in the editable case.
bool TKRVReader::ImportSVG(QIODevice& stream, const QString& fileName)
{
    AddReadDrop(ForeignSVG);
    auto picture = std::make_unique<TKRVSvgImage>(canvas_);
    try {
        if (!fileName.isEmpty())
            picture->SetName(canvas_->FindUniqueName(
                MakeObjectName(QFileInfo(fileName).completeBaseName(), picture->Name()), picture.get()));
        picture->SetPosition(QPointF(0, 0));
        // A provisional size for loading; it is replaced below once the bounds of the SVG document
        // are known.
        picture->SetSize(800, 800);
        picture->SetMagnetic(true);
        if (!picture->LoadFromStream(stream, fileName)) {
            error_ = picture->LoadError();
            return false;
        }
        const QRectF bounds = picture->SVGDocBounds();
        float w = FiniteOr(ClampNumber(float(bounds.width()), 0, MaxCoordinate, 0), 0);
        float h = FiniteOr(ClampNumber(float(bounds.height()), 0, MaxCoordinate, 0), 0);
        // Bounds too small to use give a square of 800 instead. A document of 5 by 300 becomes 800
        // by 800, while one of 10 by 40 keeps its size. Both sides are replaced together, since
        // one usable side says nothing about the proportions.
        if (w < 10 || h <= 0) {
            w = 800;
            h = 800;
        }
        picture->SetSize(w, h);
        picture->SetStrokeDefault(false);
        picture->SetStrokeWidthDefault(false);
        picture->SetStrokeColorDefault(false);
        picture->StyleChanged(canvas_->ColorScheme());
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        return false;
    }
    // The size is read back from the picture after StyleChanged rather than taken from w and h, so
    // slide and canvas follow what the picture really has. For 800 by 600 the slide's corner lies
    // at (-400, -300).
    const float width = picture->Width();
    const float height = picture->Height();
    auto* frame = new TKRVFrame(canvas_);
    frame->SetName(canvas_->FindUniqueName(NewSlideName()));
    frame->SetSize(width, height);
    frame->SetPosition(QPointF(-width / 2, -height / 2));
    frame->SetIsFrame(true);
    // Ends the unique_ptr's hold: from here on the picture belongs under the slide and must not be
    // deleted by this method.
    picture.release()->SetParent(frame);
    canvas_->SetSize(width, height);
    canvas_->SetFrameAlign(TKRVFrameAlign::fmGrid);
    return true;
}

// ------------------------------------------------------------ object walk

void TSvgReadSession::ReadSVGElement(pugi::xml_node node, TFmxObject* parent, int depth)
{
    // Takes direct children only; deeper objects are reached when ReadObject calls back with their
    // parent and depth + 1. Other elements, such as the shapes that draw an object, are passed
    // over here and read by ReadKindData. The class test needs the blank after "ztoitem", because
    // ReadObject cuts off exactly those 8 characters.
    for (pugi::xml_node g = node.first_child(); g; g = g.next_sibling()) {
        if (!SvgNameIs(g, "g") || qstrncmp(g.attribute("class").value(), "ztoitem ", 8) != 0)
            continue;
        // The limit keeps a deeply nested file from exhausting the call stack. The group at the
        // limit is reported and dropped with everything inside it; its siblings are treated the
        // same way and the levels above still load.
        if (depth >= MaxObjectNesting) {
            Report(Attr(g, "id"), QStringLiteral("The objects are nested more than %1 deep").arg(MaxObjectNesting));
            continue;
        }
        // One object that fails costs a line in the report, not the document. EDocumentRejected is
        // the exception that must stop the whole load, so its handler has to stay ahead of the
        // general one.
        try {
            ReadObject(g, parent, depth);
        } catch (const EDocumentRejected&) {
            throw;
        } catch (const std::exception& e) {
            Report(Attr(g, "id"), QString::fromUtf8(e.what()));
        }
    }
}

// Creates one object from its group and fills it in a fixed order: class, parent, name, link,
// size, kind data, children, then placement. A type that is not made of letters and digits, or
// that no class answers to, is left out without a report, and its children with it.
void TSvgReadSession::ReadObject(pugi::xml_node g, TFmxObject* parent, int depth)
{
    // "ztoitem text big red" leaves "text big red": the first word is the type and the rest, "big
    // red", are the HTML classes. Only the type takes part in choosing the object class.
    const QString classes = Attr(g, "class").mid(8);
    const qsizetype blank = classes.indexOf(u' ');
    const QString type = blank < 0 ? classes : classes.left(blank);
    for (QChar c : type)
        if (!c.isLetterOrNumber())
            return;
    // The loader creates the one slide itself, so a group that claims to be a frame is not turned
    // into another slide inside it.
    if (type.isEmpty() || type.compare(QLatin1String("frame"), Qt::CaseInsensitive) == 0)
        return;
    TKRVObject* obj = TKRVObject::CreateObjectFromClassname(QStringLiteral("TKRV") + type, canvas_);
    if (!obj)
        return;
    obj->SetHtmlClasses(blank < 0 ? QString() : classes.mid(blank + 1).trimmed());
    const QString style = Attr(g, "style");
    obj->SetParent(parent);

    const QString id = Attr(g, "id");
    try {
        obj->SetName(id.isEmpty() ? canvas_->FindUniqueName(type) : id);
    } catch (const std::exception&) {
        // The framework refuses the name: the created one stays.
    }

    QString href, target;
    ParseOnClick(Attr(g, "onclick"), href, target);
    obj->SetHref(href);
    obj->SetHrefTarget(target);
    if (const pugi::xml_node title = ChildNamed(g, "title"))
        obj->SetHrefTitle(QString::fromUtf8(title.child_value()));
    const QString cursor = GetCSSValue(style, QStringLiteral("cursor"));
    static const std::pair<const char*, int32_t> cursors[]
        = {{"auto", 0}, {"pointer", -21}, {"help", -20}, {"grab", 3}, {"zoom-in", 4}, {"zoom-out", 5}};
    bool known = false;
    for (const auto& [name, value] : cursors)
        if (cursor.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            obj->SetHrefCursor(value);
            known = true;
        }
    // A linked object whose cursor is missing or not in the table gets the value of "pointer". An
    // explicit "auto" counts as known, so it stays 0 even on a link.
    if (!known && !obj->Href().isEmpty())
        obj->SetHrefCursor(-21);

    // The stroke starts as none; ReadKindData then reads it from the element that draws the
    // object, if there is one.
    obj->SetStrokeDefault(false);
    obj->SetStrokeWidthDefault(false);
    obj->SetStrokeColorDefault(false);
    obj->Stroke().SetKind(TBrushKind::None);

    // The size the object was created with stands in for a missing property. The size is set
    // before the kind data and the children are read.
    const float w = ClampNumber(StrToFloatLenient(GetCSSValue(style, QStringLiteral("--zto-w")), obj->Width()), 0,
                                MaxCoordinate, obj->Width());
    const float h = ClampNumber(StrToFloatLenient(GetCSSValue(style, QStringLiteral("--zto-h")), obj->Height()), 0,
                                MaxCoordinate, obj->Height());
    obj->SetSize(w, h);

    ReadKindData(obj, g, style);

    // The children must exist before a group can measure itself with UpdateSize. Position, scale
    // and rotation follow after that, so the values from the file are the ones that stand in the
    // end.
    ReadSVGElement(g, obj, depth + 1);
    if (auto* group = dynamic_cast<TKRVGroup*>(obj))
        group->UpdateSize();

    obj->SetPosition(ClampPoint(ReadTransformFunction(g, "translate", QPointF(0, 0))));
    // Without a scale function the factor is 1. Negative factors are let through down to -1000, as
    // they mirror the object.
    const QPointF scale = ReadTransformFunction(g, "scale", QPointF(1, 1));
    obj->SetScale(QPointF(ClampNumber(scale.x(), -1000, 1000, 1), ClampNumber(scale.y(), -1000, 1000, 1)));
    obj->SetRotationAngle(ClampNumber(ReadTransformFunction(g, "rotate", QPointF(0, 0)).x(), -MaxCoordinate,
                                      MaxCoordinate, 0));
    obj->SetOpacity(ClampNumber(XMLToFloat(Attr(g, "opacity"), 1), 0, 1, 1));
    obj->SetMagnetic(GetCSSValue(style, QStringLiteral("--zto-magnetic")).compare(QLatin1String("true"),
                                                                                  Qt::CaseInsensitive) == 0);
    obj->SetDisplay(Attr(g, "visibility").compare(QLatin1String("hidden"), Qt::CaseInsensitive) != 0);
    if (reader_.ReadProps() & TKRVReader::Animations)
        ReadSVGAnimations(obj, GetCSSValue(style, QStringLiteral("--zto-ani")));
    ReadShadow(obj, g);
}

// The tests are separate rather than one else-if chain, because one object can match several of
// them: a callout, for example, may also be a step callout and a text shape. Later blocks can
// therefore overwrite what earlier ones set, and their order matters.
void TSvgReadSession::ReadKindData(TKRVObject* obj, pugi::xml_node g, const QString& style)
{
    const auto css = [&](const char* name, const char* defaultValue = "") {
        return GetCSSValue(style, QLatin1String(name), QLatin1String(defaultValue));
    };
    const auto number = [&](const char* name) {
        return ClampNumber(StrToFloatLenient(css(name), 0), -MaxCoordinate, MaxCoordinate, 0);
    };
    if (auto* line = dynamic_cast<TKRVLine*>(obj)) {
        line->SetLineStyle(Keyword<TKRVLine::TLineStyle>(css("--zto-linetype"), LineStyleNames));
        line->SetMiddleOffset(number("--zto-offset"));
        line->SetStartCap(Keyword<TKRVLine::TLineCap>(css("--zto-startcap"), LineCapNames));
        line->SetEndCap(Keyword<TKRVLine::TLineCap>(css("--zto-endcap"), LineCapNames));
        line->SetStartCapSize(Keyword<TKRVLine::TLineCapSize>(css("--zto-startcapsize"), CapSizeNames));
        line->SetEndCapSize(Keyword<TKRVLine::TLineCapSize>(css("--zto-endcapsize"), CapSizeNames));
        if (const pugi::xml_node path = ChildNamed(g, "path"))
            ReadStroke(obj, path);
    }
    if (dynamic_cast<TKRVMarker*>(obj)) {
        pugi::xml_node primitive = ChildNamed(g, "path");
        if (!primitive)
            primitive = ChildNamed(g, "rect");
        if (!primitive)
            primitive = ChildNamed(g, "ellipse");
        if (primitive) {
            ReadStroke(obj, primitive);
            ReadShape(obj, primitive);
        }
    }
    if (auto* step = dynamic_cast<TKRVStepCallout*>(obj))
        step->SetStepType(Keyword<TStepType>(css("--zto-steptype"), StepTypeNames));
    auto* callout = dynamic_cast<TKRVCalloutShape*>(obj);
    if (callout) {
        if (const pugi::xml_node path = FindBelow(g, "path")) {
            ReadStroke(obj, path);
            ReadFill(obj, path);
        }
        const QString type = css("--zto-callouttype");
        if (type.compare(QLatin1String("rectangle"), Qt::CaseInsensitive) == 0) {
            auto* r = new TRectangle();
            r->SetXRadius(std::max(0.0f, number("--zto-rx")));
            r->SetYRadius(std::max(0.0f, number("--zto-ry")));
            callout->SetShape(r);
        } else if (type.compare(QLatin1String("ellipse"), Qt::CaseInsensitive) == 0) {
            callout->SetShape(new TEllipse());
        } else if (type.startsWith(QLatin1String("path("), Qt::CaseInsensitive)) {
            if (TPath* p = PathFromProperty(type)) {
                callout->SetShape(p);
            } else {
                // An empty "path()" means a callout without an outline shape. Its fill is then
                // taken from the rect, replacing what was read from the path above. A type that
                // matches none of the names leaves the shape the callout was created with.
                callout->SetShape(nullptr);
                ReadFill(obj, FindBelow(g, "rect"));
            }
        }
        // Points are separated by blanks and keep their order as pointer indexes. Surplus points
        // are ignored, and missing ones leave the callout's own points in place.
        const QStringList pointers = css("--zto-pointers").split(u' ', Qt::SkipEmptyParts);
        for (int i = 0; i < pointers.size() && i < callout->PointerPointsMax(); ++i)
            callout->SetPointerPoint(i, ClampPoint(ParsePoint(pointers[i])));
    }
    if (auto* spot = dynamic_cast<TKRVSpotlight*>(obj)) {
        const QString type = css("--zto-spotlighttype");
        if (type.compare(QLatin1String("ellipse"), Qt::CaseInsensitive) == 0) {
            spot->SetShape(new TEllipse());
        } else if (type.compare(QLatin1String("roundrect"), Qt::CaseInsensitive) == 0) {
            auto* r = new TRectangle();
            // The x radius of 1 is all that sets a roundrect apart from a plain rectangle here.
            r->SetXRadius(1);
            spot->SetShape(r);
        } else if (type.compare(QLatin1String("rectangle"), Qt::CaseInsensitive) == 0) {
            spot->SetShape(new TRectangle());
        } else if (type.startsWith(QLatin1String("path("), Qt::CaseInsensitive)) {
            if (TPath* p = PathFromProperty(type))
                spot->SetShape(p);
        }
        spot->SetSpotlightCenter(ClampPoint(ParsePoint(css("--zto-center"))));
        spot->SetSpotlightSize(ClampPoint(ParsePoint(css("--zto-size"))));
        ReadFill(obj, FindBelow(g, "path"));
    }
    if (auto* text = dynamic_cast<TKRVTextShape*>(obj)) {
        // A callout had its stroke, fill and shape read above, and reading them again from the
        // first rect found would replace them.
        if (!callout) {
            pugi::xml_node primitive = FindBelow(g, "rect");
            if (!primitive)
                primitive = FindBelow(g, "ellipse");
            if (!primitive)
                primitive = FindBelow(g, "path");
            if (primitive) {
                ReadStroke(obj, primitive);
                ReadFill(obj, primitive);
                ReadShape(obj, primitive);
            }
        }
        // Text boxes sit at the top; a table (a kind of text box) keeps its
        // group's alignment.
        const bool plainTextBox = dynamic_cast<TKRVText*>(obj) && !dynamic_cast<TKRVTable*>(obj);
        if (plainTextBox) {
            text->SetVAlign(TKRVTextShape::TVerticalAlign::vaTop);
            text->SetAutoSize(true);
        }
        ReadSVGText(text, g);
        // After the text: a table keeps its alignment in its cells, which
        // reading the text replaces.
        if (!plainTextBox)
            text->SetVAlign(Keyword<TKRVTextShape::TVerticalAlign>(css("--zto-valign"), VerticalAlignNames));
        // Applied last, so it overrides whatever the text reading decided.
        if (reader_.ReadProps() & TKRVReader::AllObjectsPlainText)
            text->SetIsHTML(false);
    }
    // The SVG picture is tested first because its content is an embedded svg element; the general
    // picture branch must not also run for it.
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(obj)) {
        if (const pugi::xml_node rect = ChildNamed(g, "rect"))
            ReadStroke(obj, rect);
        ReadSvgPicture(svg, FindBelow(g, "svg"));
    } else if (auto* picture = dynamic_cast<TKRVCustomImage*>(obj)) {
        ReadPicture(picture, g, style);
    }
}

// Reads a comma-separated list of animations, each a head, optional timing and a function. In
// "I,0.5,0,0,1,rotate(90)" the head gives FrameIn with no trigger, then come duration 0.5, delay
// 0, interpolation 0, start with previous, and a rotation with Value1 = 90. The list ends at the
// first empty head.
void TSvgReadSession::ReadSVGAnimations(TKRVObject* obj, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(u',');
    qsizetype p = 0;
    const auto wholeNumber = [](const QString& s, int& value) {
        bool ok = false;
        value = s.trimmed().toInt(&ok);
        return ok && value >= 0;
    };
    while (p < parts.size() && !parts[p].isEmpty()) {
        auto item = std::make_unique<TKRVAnimationItem>();
        const QString head = parts[p];
        switch (head[0].toUpper().unicode()) {
        case 'C': item->Scope = TAnimationScope::Click; break;
        case 'H': item->Scope = TAnimationScope::Hover; break;
        case 'O': item->Scope = TAnimationScope::FrameOut; break;
        default: item->Scope = TAnimationScope::FrameIn; break;
        }
        item->Trigger = head.mid(1);
        ++p;
        // Timing is read only if at least four parts remain: duration, delay, interpolation and
        // something after them. A shorter rest is taken as the function directly.
        if (parts.size() - p > 3) {
            item->Duration = ClampNumber(StrToFloatLenient(parts[p++], 0), 0, MaxCoordinate, 0);
            item->Delay = ClampNumber(StrToFloatLenient(parts[p++], 0), 0, MaxCoordinate, 0);
            int interpolation = 0;
            wholeNumber(parts[p++], interpolation);
            item->Interpolation = TInterpolationType(std::clamp(interpolation, 0, int(InterpolationNames.size()) - 1));
            int startWithPrev = 0;
            // This flag is optional. If the part is not a whole number of 0 or more, p stays put
            // and the same part is read as the function.
            if (p < parts.size() && wholeNumber(parts[p], startWithPrev)) {
                item->StartWithPrev = startWithPrev != 0;
                ++p;
            }
        }
        const QString token = p < parts.size() ? parts[p] : QString();
        const qsizetype open = token.indexOf(u'(');
        if (open >= 0) {
            // The name keeps its opening bracket, which the comparisons below include. The list
            // was already split at commas, so the arguments cannot contain any. For "rotate(90)"
            // open is 6 and the length 10 - 6 - 2 = 2, giving "90".
            const QString name = token.left(open + 1).trimmed().toLower();
            QStringList args = SplitValueList(token.mid(open + 1, token.size() - open - 2).trimmed());
            // The flags stand behind the values and are taken off from the end, so that the
            // arguments below can be addressed by position.
            while (!args.isEmpty() && !args.last().isEmpty()
                   && QStringLiteral("repeat,reverse").contains(args.last(), Qt::CaseInsensitive)) {
                if (args.last().compare(QLatin1String("repeat"), Qt::CaseInsensitive) == 0)
                    item->RepeatAni = true;
                else if (args.last().compare(QLatin1String("reverse"), Qt::CaseInsensitive) == 0)
                    item->ReverseAni = true;
                args.removeLast();
            }
            // Both helpers leave the target untouched when the argument is missing, so a short
            // list keeps the item's defaults. Their answer lets a later value depend on an earlier
            // one being there.
            const auto arg = [&](int i, float& out) {
                if (i >= args.size())
                    return false;
                out = ClampNumber(StrToFloatLenient(args[i], 0), -MaxCoordinate, MaxCoordinate, 0);
                return true;
            };
            const auto color = [&](int i, int32_t& out) {
                if (i >= args.size())
                    return false;
                out = int32_t(HtmlToColor(args[i]));
                return true;
            };
            if (name == QLatin1String("move(") || name == QLatin1String("scale(")) {
                item->Kind = name == QLatin1String("move(") ? TAnimationKind::MoveBy : TAnimationKind::ScaleBy;
                if (arg(0, item->Value1))
                    arg(1, item->Value2);
            } else if (name == QLatin1String("rotate(")) {
                item->Kind = TAnimationKind::RotateBy;
                arg(0, item->Value1);
            } else if (name == QLatin1String("opacity(")) {
                item->Kind = TAnimationKind::Opacity;
                arg(0, item->Value1);
            } else if (name == QLatin1String("fill(")) {
                item->Kind = TAnimationKind::FillColor;
                if (arg(0, item->Value1)) {
                    // Value1 selects the layout of the rest: 1 has one colour, 2 and 3 have two,
                    // and only 2 may carry a further whole number, kept in Value2.
                    const int style = int(item->Value1);
                    if (style == 1) {
                        color(1, item->Value3);
                    } else if ((style == 2 || style == 3) && color(1, item->Value3)) {
                        // Both gradient colours are written as colours.
                        int32_t c4 = 0;
                        if (color(2, c4)) {
                            // Value4 is a text, so the second colour is stored as an unsigned
                            // decimal: the bits of -1 become "4294967295" and not a number with a
                            // minus sign.
                            item->Value4 = QString::number(uint32_t(c4));
                            if (style == 2 && args.size() > 3)
                                item->Value2 = float(args[3].trimmed().toInt());
                        }
                    }
                }
            } else if (name == QLatin1String("stroke(")) {
                item->Kind = TAnimationKind::StrokeColor;
                if (arg(0, item->Value1) && arg(1, item->Value2))
                    color(2, item->Value3);
            } else if (name == QLatin1String("text(")) {
                item->Kind = TAnimationKind::TextColor;
                color(0, item->Value3);
            } else if (name == QLatin1String("hide(")) {
                item->Kind = TAnimationKind::Hide;
            } else {
                item->Kind = TAnimationKind::Show;
            }
        }
        // The object takes the item over, even when no function was recognised; it then has the
        // kind it was created with.
        obj->AddAnimationItem(item.release());
        ++p;
    }
}
