// SVG pictures: restyling the parsed document for colour animations and
// measuring its longest outline.
#include "model/KRVSvgImage.h"
#include "model/ValueHelpers.h"

#include <algorithm>

namespace {

// A whole number as Delphi's StrToIntDef reads it: decimal with a sign, or
// hexadecimal after "$" or "0x"; Default for anything else.
int32_t StrToIntDef(const QString& text, int32_t Default)
{
    QString t = text.trimmed();
    bool negative = false;
    // The sign is taken off before the prefix is looked for, so "-$10" reads as -16.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, base);
    // Decimal digits may reach 2147483647, or 2147483648 after a minus; hexadecimal ones may fill
    // all 32 bits. Anything larger gives Default.
    if (!ok || t.isEmpty() || (base == 10 && v > qulonglong(INT32_MAX) + (negative ? 1 : 0)) || v > 0xFFFFFFFFull)
        return Default;
    // Hexadecimal digits are taken as a bit pattern: "$FFFF0000" becomes -65536, and the cast to
    // TAlphaColor in AddGradient brings the same bits back. The 64-bit type lets the lowest value
    // be negated without overflow.
    const int64_t signedValue = base == 16 ? int64_t(int32_t(uint32_t(v))) : int64_t(v);
    return int32_t(negative ? -signedValue : signedValue);
}

// SVG wants opacity as a fraction from 0 to 1, so an alpha of 51 is written as 0.2.
QString AlphaText(TAlphaColor c) { return FloatToSvgStr(2, float(AlphaOf(c)) / 255.0f); }

bool IsStrokeShape(const TSvgNode& c)
{
    return c.Is("rect") || c.Is("line") || c.Is("polyline") || c.Is("ellipse") || c.Is("polygon") || c.Is("path");
}

bool IsFillShape(const TSvgNode& c)
{
    // A line is left out, since it encloses no area to fill.
    return c.Is("rect") || c.Is("ellipse") || c.Is("polygon") || c.Is("path") || c.Is("polyline");
}

bool IsText(const TSvgNode& c) { return c.Is("text") || c.Is("tspan") || c.Is("textPath"); }

// Value1 chooses the kind of stroke, Value2 is its width and Value3 its colour. Kinds 1 to 4 set
// colour, opacity and width; 2 and 3 add a dash pattern.
void RestyleStroke(TSvgNode& c, const TKRVAnimationItem& ani)
{
    const TAlphaColor colour = TAlphaColor(ani.Value3);
    const QString width = FloatToSvgStr(1, ani.Value2);
    // Halves go to the even number, so 2.5 still means kind 2.
    const int mode = RoundEven(ani.Value1);
    // Only the paint is switched off; width, opacity and dashes stay on the element.
    if (mode == 0) {
        c.SetAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
        return;
    }
    if (mode < 1 || mode > 4)
        return;
    c.SetAttribute(QStringLiteral("stroke"), ColorToHtml(colour));
    c.SetAttribute(QStringLiteral("stroke-opacity"), AlphaText(colour));
    c.SetAttribute(QStringLiteral("stroke-width"), width);
    if (mode == 2) {
        // The pattern grows with the stroke: at width 2 a dash of 2 is followed by a gap of 6.
        // Butt caps keep the dashes at that length, where round ones would lengthen each by the
        // stroke's width.
        c.SetAttribute(QStringLiteral("stroke-dasharray"), width + QLatin1Char(',') + FloatToSvgStr(1, ani.Value2 * 3));
        c.SetAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("butt"));
    } else if (mode == 3) {
        c.SetAttribute(QStringLiteral("stroke-dasharray"), QStringLiteral("1,") + width);
        c.SetAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
    }
}

// Adds the gradient that RestyleFill points the shapes to: linear for mode 2, radial for mode 3.
// Other modes return before any element is made.
void AddGradient(TSvgNode& defs, const TKRVAnimationItem& ani)
{
    const int mode = RoundEven(ani.Value1);
    TSvgNode* g = nullptr;
    if (mode == 2) {
        g = defs.AppendElement(QStringLiteral("linearGradient"));
        QPointF start, stop;
        GradientDirectionPoints(RoundEven(ani.Value2), start, stop);
        // The direction points are fractions of the shape's box, so 0.5 is written as "50%".
        auto percent = [](double v) { return QString::number(RoundEven(v * 100)) + QLatin1Char('%'); };
        g->SetAttribute(QStringLiteral("x1"), percent(start.x()));
        g->SetAttribute(QStringLiteral("y1"), percent(start.y()));
        g->SetAttribute(QStringLiteral("x2"), percent(stop.x()));
        g->SetAttribute(QStringLiteral("y2"), percent(stop.y()));
    } else if (mode == 3) {
        g = defs.AppendElement(QStringLiteral("radialGradient"));
        // Centre, radius and focus at half the box let the colours run evenly from the middle to
        // the edges.
        for (const char* a : {"cx", "cy", "r", "fx", "fy"})
            g->SetAttribute(QString::fromLatin1(a), QStringLiteral("50%"));
    } else {
        return;
    }
    // Must be the number RestyleFill writes into url(#...), or the shapes would refer to nothing.
    g->SetAttribute(QStringLiteral("id"), QString::number(AnimationItemIdentity(ani)));
    auto stop = [g](const char* offset, TAlphaColor c) {
        TSvgNode* s = g->AppendElement(QStringLiteral("stop"));
        s->SetAttribute(QStringLiteral("offset"), QString::fromLatin1(offset));
        s->SetAttribute(QStringLiteral("style"),
                        QStringLiteral("stop-color:%1;stop-opacity:%2").arg(ColorToHtml(c), AlphaText(c)));
    };
    stop("0%", TAlphaColor(ani.Value3));
    // The second colour arrives as text. If it cannot be read it becomes 0, whose alpha is 0, so
    // the gradient fades to full transparency.
    stop("100%", TAlphaColor(StrToIntDef(ani.Value4, 0)));
}

void RestyleFill(TSvgNode& c, const TKRVAnimationItem& ani)
{
    // This test sees the unrounded value: 1.2 gets through, but AddGradient rounds it to 1 and
    // adds nothing, in step with the switch below. A defs element is no fill shape, so it leaves
    // at the next test.
    if (ani.Value1 > 1 && c.Is("defs"))
        AddGradient(c, ani);
    if (!IsFillShape(c))
        return;
    const TAlphaColor colour = TAlphaColor(ani.Value3);
    switch (RoundEven(ani.Value1)) {
    case 0:
        c.SetAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        break;
    case 1:
        c.SetAttribute(QStringLiteral("fill"), ColorToHtml(colour));
        c.SetAttribute(QStringLiteral("fill-opacity"), AlphaText(colour));
        break;
    case 2:
    case 3:
        // The reference is resolved by id, so shapes that stand before the defs element find the
        // gradient as well.
        c.SetAttribute(QStringLiteral("fill"), QStringLiteral("url(#%1)").arg(AnimationItemIdentity(ani)));
        break;
    default:
        break;
    }
}

void RestyleText(TSvgNode& c, const TKRVAnimationItem& ani)
{
    const QString colour = ColorToHtml(TAlphaColor(ani.Value3));
    // Put in front of the element's own style. Without !important a fill declared later in that
    // style would win; the other declarations there keep their effect.
    c.SetAttribute(QStringLiteral("style"),
                   QStringLiteral("fill:%1 !important;").arg(colour) + c.Attribute(QStringLiteral("style")));
    // This is the colour that currentColor stands for, so parts painted with that keyword change
    // too.
    c.SetAttribute(QStringLiteral("color"), colour);
    c.SetAttribute(QStringLiteral("fill"), colour);
}

// Walks the tree depth first and restyles in place. The element passed in is not restyled itself,
// only those below it.
void ApplyAnimationToSvg(const TKRVAnimationItem& ani, TSvgNode& e)
{
    if (e.Is("svg")) {
        // A gradient needs a defs element to live in. It is added before the loop, because
        // appending to the list while it is being walked would invalidate the iteration; as a
        // child it is then visited like the others.
        const bool hasDefs = std::any_of(e.Children.begin(), e.Children.end(),
                                         [](const std::unique_ptr<TSvgNode>& c) { return c->Is("defs"); });
        if (!hasDefs)
            e.AppendElement(QStringLiteral("defs"));
    }
    for (const auto& child : e.Children) {
        TSvgNode& c = *child;
        // Text between the tags is a node too, but has no attributes to set.
        if (!c.IsElement())
            continue;
        switch (ani.Kind) {
        case TAnimationKind::StrokeColor:
            if (IsStrokeShape(c))
                RestyleStroke(c, ani);
            break;
        case TAnimationKind::FillColor:
            RestyleFill(c, ani);
            break;
        case TAnimationKind::TextColor:
            if (IsText(c))
                RestyleText(c, ani);
            break;
        default:
            break;
        }
        // Goes on below elements that were restyled as well as those that were not, so shapes in
        // groups and tspans inside a text are reached. A gradient just added is visited too, but
        // matches none of the shape or text tests.
        ApplyAnimationToSvg(ani, c);
    }
}

double Number(const TSvgNode& n, const char* name) { return SvgNumber(n.Attribute(QString::fromLatin1(name))); }

// The outline of one element, when it has one of its own.
void ElementOutline(const TSvgNode& c, TPathData& path)
{
    if (c.Is("rect")) {
        const QString rx = QStringLiteral("rx"), ry = QStringLiteral("ry");
        path.AddRectangle(QRectF(Number(c, "x"), Number(c, "y"), Number(c, "width"), Number(c, "height")),
                          c.HasAttribute(rx) ? float(Number(c, "rx")) : 0,
                          c.HasAttribute(ry) ? float(Number(c, "ry")) : 0, AllCorners, TCornerType::Round);
    } else if (c.Is("ellipse")) {
        const double rx = Number(c, "rx"), ry = Number(c, "ry");
        // Centred on the origin without reading cx and cy, since the outline is only measured and
        // its length does not depend on its place.
        path.AddEllipse(RectFromLTRB(-rx, -ry, rx, ry));
    } else if (c.Is("path")) {
        path.SetData(c.Attribute(QStringLiteral("d")));
    } else if (c.Is("line")) {
        path.MoveTo(QPointF(Number(c, "x1"), Number(c, "y1")));
        path.LineTo(QPointF(Number(c, "x2"), Number(c, "y2")));
    } else if (c.Is("polygon") || c.Is("polyline")) {
        for (const QString& item : c.Attribute(QStringLiteral("points")).split(QLatin1Char(' '))) {
            const QStringList xy = item.split(QLatin1Char(','));
            // Passes over items that are no x,y pair, such as the empty one left by two spaces in
            // a row.
            if (xy.size() != 2)
                continue;
            const QPointF p(StrToFloatLenient(xy[0], 0), StrToFloatLenient(xy[1], 0));
            // The first pair accepted starts the outline, even when items before it were skipped.
            if (path.IsEmpty())
                path.MoveTo(p);
            else
                path.LineTo(p);
        }
        // The closing side counts for a polygon only: the points "0,0 3,0 3,4" measure 3 + 4 + 5 =
        // 12 as a polygon and 7 as a polyline.
        if (c.Is("polygon") && !path.IsEmpty())
            path.ClosePath();
    }
}

// Takes the greatest length, not the sum: outlines of 40 and 70 in one group give 70. Lengths are
// in each element's own coordinates, as transform attributes are not read.
double LongestSvgPathLength(const TSvgNode& e)
{
    double longest = 0;
    TPathData path;
    for (const auto& child : e.Children) {
        if (!child->IsElement())
            continue;
        // One path object serves all children, so it must be emptied or the outlines would add up.
        path.Clear();
        ElementOutline(*child, path);
        if (!path.IsEmpty())
            longest = std::max(longest, PathLength(path));
        longest = std::max(longest, LongestSvgPathLength(*child));
    }
    return longest;
}

} // namespace

// The number is the item's address. It holds while the item stays where it is, and a copy has
// another one, so the item must be handed on by reference.
quint64 AnimationItemIdentity(const TKRVAnimationItem& ani) { return quint64(reinterpret_cast<quintptr>(&ani)); }

void TKRVSvgImage::ChangeSvgAnimation(const TKRVAnimationItem& ani)
{
    TSvgNode* root = svgImage_ ? svgImage_->Document() : nullptr;
    if (!root || !root->Is("svg"))
        return;
    // The changes stay in the tree, and a later call starts from them. The tree has to be changed
    // first, since ApplyDocument() draws what it holds at that moment.
    ApplyAnimationToSvg(ani, *root);
    svgImage_->ApplyDocument();
    Repaint();
}

double TKRVSvgImage::CalculatePathLength()
{
    const TSvgNode* root = svgImage_ ? svgImage_->Document() : nullptr;
    // A document that is drawn without an element tree also measures 0.
    return root && root->Is("svg") ? LongestSvgPathLength(*root) : 0;
}
