// The object writer of the SVG export: one group per visible object with its
// id, class, transform, style (cursor, clipping and the "--zto-" editing
// properties), shadow filter, opacity, visibility and link, then its title,
// its primitives and the groups of its children.
#include "files/KRVExporter.h"

#include "files/XmlHelpers.h"
#include "files/XmlKeywords.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVFrame.h"
#include "model/KRVLine.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTextShape.h"
#include "model/KRVWebFrame.h"
#include "model/ValueHelpers.h"

#include <QIODevice>
#include <cmath>

namespace {

// The value is narrowed to float before it is formatted. Lengths, positions and opacity go through
// F2, the scale factor through F6, because a rounding error in a factor is multiplied by the size
// of whatever it scales.
QString F2(double v) { return FloatToSvgStr(2, float(v)); }
QString F6(double v) { return FloatToSvgStr(6, float(v)); }
// The tolerance absorbs rounding noise: a position, angle or line offset this close to zero counts
// as the default and is left out of the output. IsOne plays the same part for scale and opacity.
bool IsZero(double v) { return std::fabs(v) <= 0.0001; }
bool IsOne(double v) { return std::fabs(v - 1) <= 0.0001; }

// The class name without its "TKRV" prefix, in lower case.
QString TypeWord(const TKRVObject& obj) { return obj.ClassName().mid(4).toLower(); }

// A link value inside a quoted script string inside an attribute.
QString ScriptArgument(const QString& text) { return XMLEscape(TKRVExporter::JavaScriptString(text)); }

// The cursor of the object's link as a style declaration.
QString CursorStyle(int32_t cursor, bool hasLinkAttributes)
{
    switch (cursor) {
    // Cursor 0 still yields a declaration when the object carries click or hover attributes.
    // Without them, and for a cursor not listed here, the result is empty and adds nothing to the
    // style.
    case 0: return hasLinkAttributes ? QStringLiteral("cursor:auto") : QString();
    case -21: return QStringLiteral("cursor:pointer");
    case -20: return QStringLiteral("cursor:help");
    case 3: return QStringLiteral("cursor:grab");
    case 4: return QStringLiteral("cursor:zoom-in");
    case 5: return QStringLiteral("cursor:zoom-out");
    default: return QString();
    }
}

// The object's place among its owner's components (its tab order).
int ComponentIndex(const TKRVObject& obj)
{
    // An object without an owner, or one missing from its owner's list, gets 0, the same index as
    // the first component.
    if (const TComponent* owner = obj.Owner()) {
        const auto& list = owner->Components();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == &obj)
                return int(i);
    }
    return 0;
}

// The closing semicolon belongs to each property, so runs can be joined without a separator. The
// value is written as given, so the caller has to pass finished text.
void AddProperty(QString& run, const char* name, const QString& value)
{
    run += QLatin1String(name);
    run += QLatin1Char(':');
    run += value;
    run += QLatin1Char(';');
}

QString PointText(const QPointF& p) { return F2(p.x()) + QLatin1Char(',') + F2(p.y()); }

// The text form of an inner shape's path ("path(...)" properties).
QString ShapePathText(const TShape* shape)
{
    // A dynamic_cast of null gives null, so a missing shape and a shape that is not a TPath both
    // end in empty text, which the callers wrap as "path()".
    if (auto* path = dynamic_cast<const TPath*>(shape))
        return PathDataToSvg(path->Data());
    return QString();
}

// The "--zto-" properties that only some kinds carry, after the animation
// list, in the order the reader expects them.
void AddKindProperties(QString& run, const TKRVObject& obj)
{
    // The outer tests are independent rather than an else chain: an object that matches several of
    // these kinds gets the properties of each, in the order of the tests.
    if (auto* text = dynamic_cast<const TKRVTextShape*>(&obj))
        AddProperty(run, "--zto-valign", QLatin1String(KeywordName(VerticalAlignNames, int(text->VAlign()))));
    if (auto* callout = dynamic_cast<const TKRVCalloutShape*>(&obj)) {
        QStringList points;
        // Invalid pointer points are skipped, and if none is left the property is absent
        // altogether. The points are written as "x,y" pairs with a space between them.
        for (int32_t i = 0; i < callout->PointerPointsCount(); ++i)
            if (callout->ValidPointerPoint(i))
                points.append(PointText(callout->GetPointerPoint(i)));
        if (!points.isEmpty())
            AddProperty(run, "--zto-pointers", points.join(QLatin1Char(' ')));
        // A step callout states its step type in place of a callout type, so its shape is not
        // examined. For the others the shape decides, and the corner radii accompany a rectangle
        // alone.
        if (auto* step = dynamic_cast<const TKRVStepCallout*>(&obj)) {
            AddProperty(run, "--zto-steptype", QLatin1String(KeywordName(StepTypeNames, int(step->StepType()))));
        } else if (auto* r = dynamic_cast<const TRectangle*>(callout->Shape())) {
            AddProperty(run, "--zto-callouttype", QStringLiteral("rectangle"));
            AddProperty(run, "--zto-rx", F2(r->XRadius()));
            AddProperty(run, "--zto-ry", F2(r->YRadius()));
        } else if (dynamic_cast<const TEllipse*>(callout->Shape())) {
            AddProperty(run, "--zto-callouttype", QStringLiteral("ellipse"));
        } else {
            AddProperty(run, "--zto-callouttype", QStringLiteral("path(%1)").arg(ShapePathText(callout->Shape())));
        }
    }
    if (auto* line = dynamic_cast<const TKRVLine*>(&obj)) {
        AddProperty(run, "--zto-linetype", QLatin1String(KeywordName(LineStyleNames, int(line->LineStyle()))));
        if (!IsZero(line->MiddleOffset()))
            AddProperty(run, "--zto-offset", F2(line->MiddleOffset()));
        // The cap size is written together with its cap; a line end without a cap gets neither
        // property.
        if (line->StartCap() != TKRVLine::TLineCap::lcNone) {
            AddProperty(run, "--zto-startcap", QLatin1String(KeywordName(LineCapNames, int(line->StartCap()))));
            AddProperty(run, "--zto-startcapsize", QLatin1String(KeywordName(CapSizeNames, int(line->StartCapSize()))));
        }
        if (line->EndCap() != TKRVLine::TLineCap::lcNone) {
            AddProperty(run, "--zto-endcap", QLatin1String(KeywordName(LineCapNames, int(line->EndCap()))));
            AddProperty(run, "--zto-endcapsize", QLatin1String(KeywordName(CapSizeNames, int(line->EndCapSize()))));
        }
    }
    if (auto* spot = dynamic_cast<const TKRVSpotlight*>(&obj)) {
        QString type;
        // The shape's class decides the type. For a rectangle the x radius is compared with
        // exactly 0, so even a tiny radius makes it a "roundrect"; the radius itself is not
        // written.
        if (dynamic_cast<const TEllipse*>(spot->Shape()))
            type = QStringLiteral("ellipse");
        else if (auto* r = dynamic_cast<const TRectangle*>(spot->Shape()))
            type = r->XRadius() == 0 ? QStringLiteral("rectangle") : QStringLiteral("roundrect");
        else
            type = QStringLiteral("path(%1)").arg(ShapePathText(spot->Shape()));
        AddProperty(run, "--zto-spotlighttype", type);
        AddProperty(run, "--zto-center", PointText(spot->SpotlightCenter()));
        AddProperty(run, "--zto-size", PointText(spot->SpotlightSize()));
    }
    if (auto* picture = dynamic_cast<const TKRVCustomImage*>(&obj))
        if (picture->ImageBorderRadius() > 0)
            AddProperty(run, "--zto-border-radius", QString::number(picture->ImageBorderRadius()));
}

// The transform list: the move to the position, the turn about the centre
// of the scaled box (where the model turns it) and the scale.
QString TransformList(const TKRVObject& obj)
{
    const double w = obj.Width();
    const double h = obj.Height();
    // The x factor alone is read and serves both axes, here and in the centre computed below.
    const double s = obj.Scale().x();
    double a = obj.RotationAngle();
    // Brings the angle into the range -180 to 180 by at most one full turn: 270 becomes -90, and
    // 360 becomes 0, which drops the rotation.
    if (a > 180)
        a -= 360;
    if (a < -180)
        a += 360;
    // The order of the items matters, because SVG applies such a list from right to left: the
    // object is scaled, then turned, then moved. The turning centre is therefore given in scaled
    // units. With a width of 200 and a scale of 0.5 its x is 200 * 0.5 / 2 = 50.
    QStringList items;
    const QPointF p = obj.Position();
    if (!IsZero(p.x()) || !IsZero(p.y()))
        items.append(QStringLiteral("translate(%1 %2)").arg(F2(p.x()), F2(p.y())));
    if (!IsZero(a))
        items.append(QStringLiteral("rotate(%1 %2 %3)").arg(F2(a), F2(w * s / 2), F2(h * s / 2)));
    if (!IsOne(s))
        items.append(QStringLiteral("scale(%1)").arg(F6(s)));
    return items.join(QLatin1Char(' '));
}

} // namespace

// Escapes text for a script string in either kind of quotes. Where the string sits inside an
// attribute, ScriptArgument applies XMLEscape to this result; that order is needed because a
// browser decodes the attribute first and parses the script afterwards.
QString TKRVExporter::JavaScriptString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        // These two are the Unicode line and paragraph separators, which older script engines
        // treat as line ends and so reject inside a string.
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        // A slash is escaped when the input character before it is "<", so "</script>" becomes
        // "<\/script>" and cannot end a script element early. Other slashes, as in a path, stay
        // readable.
        case '/':
            out += i > 0 && text[i - 1] == QLatin1Char('<') ? QLatin1String("\\/") : QLatin1String("/");
            break;
        default: out += c;
        }
    }
    return out;
}

// Builds the attributes in two steps: first the object's own link, then the toggle scripts kept in
// parts under the object's name. Each attribute starts with a space, so the result can be appended
// directly to an open tag; with neither link nor toggles it is empty.
QString TKRVExporter::LinkAttributes(const TKRVObject& obj, TSvgDocumentParts& parts) const
{
    QString link;
    const QString href = obj.Href();
    if (!href.isEmpty()) {
        // The prefix "javascript:" is 11 characters long, which is also the offset at which the
        // script body is cut out below. For such a link the target is ignored, even "_lightbox".
        if (href.left(11).compare(QLatin1String("javascript:"), Qt::CaseInsensitive) != 0) {
            const QString target = obj.HrefTarget();
            if (target.compare(QLatin1String("_lightbox"), Qt::CaseInsensitive) != 0) {
                // Both values go into one arg call on purpose: Qt then replaces the markers in a
                // single pass, so a "%2" that is part of the address is not taken for a marker.
                if (!target.isEmpty())
                    link = QStringLiteral(" onclick=\"window.open('%1','%2');\"")
                               .arg(ScriptArgument(href), ScriptArgument(target));
                else
                    link = QStringLiteral(" onclick=\"window.location.href='%1';\"").arg(ScriptArgument(href));
            } else {
                // A web frame opens the lightbox at its own size, every other object at the size
                // of the canvas.
                const bool own = dynamic_cast<const TKRVWebFrame*>(&obj) != nullptr;
                const int w = RoundEven(own ? obj.Width() : canvas_->Width());
                const int h = RoundEven(own ? obj.Height() : canvas_->Height());
                link = QStringLiteral(" onclick=\"ztoShowLightbox('%1',%2,%3,'%4');\"")
                           .arg(ScriptArgument(href), QString::number(w), QString::number(h),
                                ScriptArgument(obj.HrefTitle()));
                AddScript(parts, TSvgScript::Lightbox);
            }
        } else {
            // The body runs as it stands; only its ending is completed, so
            // that reading and writing it again adds nothing.
            QString body = href.mid(11);
            // The trimmed copy serves the test alone; the body keeps its own ends. The semicolon
            // is also what separates this script from a toggle script appended further down.
            if (!TrimControls(body).endsWith(QLatin1Char(';')))
                body += QLatin1Char(';');
            link = QStringLiteral(" onclick=\"%1\"").arg(XMLEscape(body));
        }
        // Role and tab index are added before the toggles are looked up, so an object that has
        // toggles but no link does not get them.
        link.prepend(QStringLiteral(" role=\"link\" tabindex=\"%1\"").arg(ComponentIndex(obj)));
    }
    const QString click = XMLEscape(parts.ToggleMap.Value(obj.Name() + QLatin1String(".onclick")));
    if (!click.isEmpty()) {
        if (!link.isEmpty()) {
            // One element may carry one onclick attribute, so the toggle script is joined to the
            // link's. This relies on every link form above ending in a semicolon and a closing
            // quote: the quote is cut off, the script appended and the quote put back.
            link.chop(1);
            link += click + QLatin1Char('"');
        } else {
            link = QStringLiteral(" onclick=\"%1\"").arg(click);
        }
    }
    const QString hover = XMLEscape(parts.ToggleMap.Value(obj.Name() + QLatin1String(".onhover")));
    // Both markers are "%1", so the same script runs when the pointer enters and when it leaves.
    if (!hover.isEmpty())
        link += QStringLiteral(" onmouseenter=\"%1\" onmouseleave=\"%1\"").arg(hover);
    return link;
}

void TKRVExporter::WriteSVGObject(QIODevice& body, TKRVObject* obj, TSvgDocumentParts& parts)
{
    // A frame writes no group of its own. The picture sizes have to be collected before the first
    // child is written, because EmbedSVGImage reads them when it chooses the stored resolution.
    if (dynamic_cast<TKRVFrame*>(obj)) {
        CollectPictureSizes(*obj);
        for (TControl* c : obj->Controls())
            if (auto* child = dynamic_cast<TKRVObject*>(c))
                WriteSVGObject(body, child, parts);
        return;
    }
    // The return also skips the object's children. CollectPictureSizes makes the same test, and
    // the two should stay alike, or sizes are collected for pictures that are not written.
    if (!obj->Visible() || dynamic_cast<TKRVAudio*>(obj))
        return;

    const QString name = obj->Name();
    const QString htmlClasses = obj->HtmlClasses();
    QString classes = QStringLiteral("ztoitem ") + TypeWord(*obj);
    if (!htmlClasses.isEmpty())
        classes += QLatin1Char(' ') + XMLEscape(TrimControls(htmlClasses));
    if (htmlClasses.contains(QLatin1String("ztohideoffline")))
        AddScript(parts, TSvgScript::InitSvg);

    // This call may also register the lightbox script in parts. Its result is needed before the
    // style, since CursorStyle depends on whether there are link attributes.
    const QString link = LinkAttributes(*obj, parts);
    const QString title = obj->HrefTitle().isEmpty()
        ? QString()
        : QStringLiteral("<title>%1</title>").arg(XMLEscape(obj->HrefTitle()));

    QString style = CursorStyle(obj->HrefCursor(), !link.isEmpty());
    if (obj->IsContainer() && obj->ClipChildren()) {
        if (!style.isEmpty())
            style += QLatin1Char(';');
        style += QLatin1String("overflow:hidden");
    }
    const QString filter = exportShadows_ ? WriteDropShadowFilter(*obj, parts) : QString();
    const QString opacity = IsOne(obj->Opacity()) ? QString()
                                                  : QStringLiteral(" opacity=\"%1\"").arg(F2(obj->Opacity()));
    // Visible and Display differ: an object that is not Visible was left out above, while one with
    // Display off is written in full but hidden, so that a script can still show it.
    const QString visibility = obj->Display() ? QString() : QStringLiteral(" visibility=\"hidden\"");

    // The animation rules are written also when the editing data is not.
    QString run;
    AddProperty(run, "--zto-w", F2(obj->Width()));
    AddProperty(run, "--zto-h", F2(obj->Height()));
    if (obj->Magnetic())
        AddProperty(run, "--zto-magnetic", QStringLiteral("true"));
    run += WriteSVGAnimationStyles(obj, parts);
    AddKindProperties(run, *obj);
    // Without this flag the run is discarded and the style holds just the cursor and the clipping.
    // With it, the separator is added first: "cursor:pointer" becomes "cursor:pointer;--zto-w:"
    // and so on.
    if (exportKRVAttributes_) {
        if (!style.isEmpty() && !style.endsWith(QLatin1Char(';')))
            style += QLatin1Char(';');
        style += run;
    }

    WriteLine(body, xmlIndent_ + QStringLiteral("<g id=\"%1\"").arg(name) + FormatAttribute(QStringLiteral("class"), classes)
                        + FormatAttribute(QStringLiteral("transform"), TransformList(*obj))
                        + FormatAttribute(QStringLiteral("style"), style) + filter + opacity + visibility + link
                        + QLatin1Char('>'));
    IndentMore();
    // The title comes first inside the group, where SVG viewers look for an element's tooltip
    // text.
    if (!title.isEmpty())
        WriteLine(body, xmlIndent_ + title);
    WritePrimitives(body, *obj, parts);
    // Text, after the primitives, for every kind of text shape.
    if (auto* text = dynamic_cast<TKRVTextShape*>(obj))
        WriteSVGTextShape(body, *text, StrokeText(*obj), parts);
    // SVG paints in document order, so children written last lie above the primitives and the text
    // of their parent. Being inside the group, they also inherit its transform and opacity.
    for (TControl* c : obj->Controls())
        if (auto* child = dynamic_cast<TKRVObject*>(c))
            WriteSVGObject(body, child, parts);
    IndentLess();
    WriteLine(body, xmlIndent_ + QStringLiteral("</g>"));
}
