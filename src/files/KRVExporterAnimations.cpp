// Animations in exported SVG: the animation list ("--zto-ani") that the
// reader turns back into items, and the CSS rules with transitions through
// which a browser plays mouse-over and click animations without a script.
#include "files/KRVExporter.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCurvedText.h"
#include "model/KRVGroup.h"
#include "model/KRVSpotlight.h"
#include "model/KRVSvgImage.h"
#include "model/ValueHelpers.h"

#include <QTransform>
#include <cmath>

namespace {

// Narrows to float and leaves the formatting to FloatToSvgStr, so the animation list and the CSS
// rules write their numbers alike. Decimals come first, then the value.
QString Num(int decimals, double value) { return FloatToSvgStr(decimals, float(value)); }

bool IsZero(double v) { return SameValue(float(v), 0.0f); }

// Selectors with their declarations, in the order of first use.
class TAnimationRules {
public:
    // The returned reference points into the list, and adding a new selector may move the
    // elements. Finish with one reference before asking for another selector, as setTransformRules
    // does with its played rule before it fetches the resting one.
    QString& operator[](const QString& selector)
    {
        for (auto& [s, declarations] : rules_)
            if (s == selector)
                return declarations;
        // Appending keeps the order of first use. That order counts in CSS: of two matching rules
        // with equal specificity, the later one wins.
        rules_.append({selector, QString()});
        return rules_.back().second;
    }
    // Runs after the last item, because declarations are edited in place until then. The
    // two-argument arg() fills both markers in one pass, so a percent sign in a selector is not
    // taken for a marker.
    void WriteTo(QStringList& styles) const
    {
        for (const auto& [selector, declarations] : rules_)
            styles.append(QStringLiteral("%1 { %2 }").arg(selector, declarations));
    }

private:
    QList<std::pair<QString, QString>> rules_;
};

// Removes Name's declaration (its first occurrence, also at the end of a
// longer property name) and appends "Name:Value;".
void SetDeclaration(QString& declarations, const QString& name, const QString& value)
{
    // The colon belongs to the search text, so "transform" does not hit "transform-origin:".
    const qsizetype at = declarations.indexOf(name + QLatin1Char(':'));
    if (at >= 0) {
        const qsizetype end = declarations.indexOf(QLatin1Char(';'), at);
        // The terminating semicolon goes too. With "opacity:0.5;visibility:hidden;" and the name
        // "opacity", at is 0 and end is 11, so 12 characters are removed. Without a semicolon the
        // rest of the text is removed.
        declarations.remove(at, end < 0 ? declarations.size() - at : end - at + 1);
    }
    declarations += name + QLatin1Char(':') + value + QLatin1Char(';');
}

// Builds the whole transform as one value, since a later transform declaration replaces an earlier
// one instead of adding to it. CSS applies the functions from right to left: scale, then rotate,
// then translate. The order must agree with the offset computed in RestGeometry.
void SetTransform(QString& declarations, const QString& translate, const QString& rotate, const QString& scale)
{
    QString value = translate;
    if (!rotate.isEmpty())
        value += QLatin1Char(' ') + rotate;
    if (!scale.isEmpty())
        value += QLatin1Char(' ') + scale;
    SetDeclaration(declarations, QStringLiteral("transform"), value);
}

// Adds only what the rule still lacks, so the first item with a nonzero value decides. After items
// of 1 s and 2 s on one selector, the rule keeps 1 s. A zero duration or delay writes nothing,
// which in CSS means 0.
void AddTransitionTiming(QString& declarations, const TKRVAnimationItem& item)
{
    if (!IsZero(item.Duration) && !declarations.contains(QLatin1String("transition-duration:")))
        declarations += QStringLiteral("transition-duration:%1s;").arg(Num(1, item.Duration));
    if (!IsZero(item.Delay) && !declarations.contains(QLatin1String("transition-delay:")))
        declarations += QStringLiteral("transition-delay:%1s;").arg(Num(1, item.Delay));
    // Interpolations other than Linear write nothing and so get the CSS default, ease.
    if (!declarations.contains(QLatin1String("transition-timing-function:"))
        && item.Interpolation == TInterpolationType::Linear)
        declarations += QLatin1String("transition-timing-function:linear;");
}

// The selector followed by a part such as " text,tspan": each item of the
// part's list gets the selector, so that the rule never reaches elements
// outside the object ("#a:hover text,#a:hover tspan").
QString Combine(const QString& selector, const QString& part)
{
    // A single part already starts with its own combinator, a blank or ">", and is joined as it
    // is. An empty part gives the selector itself, which is how opacity reaches an object that is
    // no group.
    if (!part.contains(QLatin1Char(',')))
        return selector + part;
    const QString combinator = part.startsWith(QLatin1Char('>')) ? QStringLiteral(">") : QStringLiteral(" ");
    QStringList items;
    // The first item still carries the leading blank of the part, so items are trimmed before the
    // combinator is put in front: "#a" with " p,li,span" gives "#a p,#a li,#a span".
    for (const QString& item : part.split(QLatin1Char(',')))
        items.append(selector + combinator + item.trimmed().remove(0, item.trimmed().startsWith(u'>') ? 1 : 0));
    return items.join(QLatin1Char(','));
}

// The 32-bit colour of a decimal text (signed or unsigned); Fallback when
// the text is no such number.
TAlphaColor ColorFromDecimal(const QString& text, TAlphaColor fallback)
{
    bool ok = false;
    // Parsed as 64 bits so that both spellings of a colour fit: "-1" and "4294967295" both end as
    // 0xFFFFFFFF. The range check has to precede the cast, which would silently drop the upper
    // bits.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < qlonglong(INT32_MIN) || v > qlonglong(UINT32_MAX))
        return fallback;
    return TAlphaColor(uint32_t(v));
}

// Maps the alpha byte 0..255 to the 0..1 that CSS opacities use; 128 gives about 0.5.
QString Alpha(TAlphaColor c) { return Num(2, AlphaOf(c) / 255.0); }

// Each flag brings its own leading blank, so it can follow the arguments directly. A repeated Show
// without arguments becomes "show( repeat)".
QString Flags(const TKRVAnimationItem& item)
{
    QString flags;
    if (item.RepeatAni)
        flags += QLatin1String(" repeat");
    if (item.ReverseAni)
        flags += QLatin1String(" reverse");
    return flags;
}

// The sixth field of an animation list entry.
QString KindToken(const TKRVAnimationItem& item)
{
    // The tokens hold the item's own values, relative to the object, while the CSS rules combine
    // them with the resting geometry. Arguments are separated by blanks because commas already
    // separate fields and entries.
    const QString flags = Flags(item);
    const TAlphaColor color3 = TAlphaColor(uint32_t(item.Value3));
    switch (item.Kind) {
    case TAnimationKind::Show:
        return QStringLiteral("show(%1)").arg(flags);
    case TAnimationKind::Hide:
        return QStringLiteral("hide(%1)").arg(flags);
    case TAnimationKind::ScaleBy:
        return QStringLiteral("scale(%1 %2%3)").arg(Num(2, item.Value1), Num(2, item.Value2), flags);
    case TAnimationKind::RotateBy:
        return QStringLiteral("rotate(%1deg%2)").arg(Num(1, item.Value1), flags);
    case TAnimationKind::MoveBy:
        return QStringLiteral("move(%1 %2%3)").arg(Num(1, item.Value1), Num(1, item.Value2), flags);
    case TAnimationKind::StrokeColor: {
        const int k = RoundEven(item.Value1);
        QString args = QString::number(k);
        // Width and colour are written for the kinds 1 to 4; kind 0, no stroke, is just
        // "stroke(0)".
        if (k >= 1 && k <= 4)
            args += QLatin1Char(' ') + Num(1, item.Value2) + QLatin1Char(' ') + ColorToHtmlAlpha(color3);
        return QStringLiteral("stroke(") + args + flags + QLatin1Char(')');
    }
    case TAnimationKind::FillColor: {
        const int k = RoundEven(item.Value1);
        QString args = QString::number(k);
        if (k == 1)
            args += QLatin1Char(' ') + ColorToHtmlAlpha(color3);
        // Gradients need two colours. The second is kept as decimal text in Value4; if it cannot
        // be read, the first colour is written twice, so the number of arguments stays the same.
        if (k == 2 || k == 3)
            args += QLatin1Char(' ') + ColorToHtmlAlpha(color3) + QLatin1Char(' ')
                + ColorToHtmlAlpha(ColorFromDecimal(item.Value4, color3));
        if (SameValue(item.Value1, 2.0f))
            args += QLatin1Char(' ') + QString::number(RoundEven(item.Value2));
        return QStringLiteral("fill(") + args + flags + QLatin1Char(')');
    }
    case TAnimationKind::TextColor:
        return QStringLiteral("text(") + ColorToHtml(color3) + flags + QLatin1Char(')');
    case TAnimationKind::Opacity:
        return QStringLiteral("opacity(%1%2)").arg(Num(1, item.Value1), flags);
    // An unknown kind leaves the sixth field empty, but the entry keeps its five commas, so the
    // fields of later entries do not shift.
    default:
        return QString();
    }
}

QChar ScopeLetter(TAnimationScope scope)
{
    switch (scope) {
    case TAnimationScope::FrameIn:
        return u'I';
    case TAnimationScope::FrameOut:
        return u'O';
    case TAnimationScope::Hover:
        return u'H';
    case TAnimationScope::Click:
        // Leaves the switch so that Click, and a value outside the enumeration, reach the final
        // return.
        break;
    }
    return u'C';
}

// The selector of the state in which an item plays.
QString TriggerSelector(const QString& name, const TKRVAnimationItem& item)
{
    // Without a trigger the object reacts to the pointer over itself, with "*" to the pointer
    // anywhere over the svg. Any other trigger is matched through a class on the animated object:
    // object "a" with trigger "b" gives "#a.b-hover".
    if (item.Scope == TAnimationScope::Hover) {
        if (item.Trigger.isEmpty())
            return QStringLiteral("#%1:hover").arg(name);
        if (item.Trigger == QLatin1String("*"))
            return QStringLiteral("svg:hover #%1").arg(name);
        return QStringLiteral("#%1.%2-hover").arg(name, item.Trigger);
    }
    // Meant for Click items; the caller skips the frame scopes before it gets here. An empty
    // trigger stands for the object itself, so "a" gives "#a.a-click".
    return QStringLiteral("#%1.%2-click").arg(name, item.Trigger.isEmpty() ? name : item.Trigger);
}

// The parts of an object's selectors: its drawn shape (E), its groups (G),
// its SVG text (X) and its HTML text (H).
struct TSelectorParts {
    // Each part starts with its combinator, ready for Combine. An empty G means the object's own
    // element, whereas an empty H means there is no HTML text and no rule for it.
    QString E, G, X, H;
};

TSelectorParts SelectorParts(const TKRVObject* obj)
{
    // The defaults hold for objects that no test below recognises, and for custom shapes without a
    // Shape().
    TSelectorParts p{QStringLiteral(" *"), QString(), QStringLiteral(" text,tspan"), QStringLiteral(" p,li,span")};
    // Callouts are tested first and so never reach the custom shape branch. A callout without a
    // Shape() is addressed as a rect, not through the general " *".
    if (const auto* callout = dynamic_cast<const TKRVCalloutShape*>(obj)) {
        p.E = callout->Shape() ? QStringLiteral(">path") : QStringLiteral(">rect");
    } else if (const auto* shape = dynamic_cast<const TKRVCustomShape*>(obj); shape && shape->Shape()) {
        if (dynamic_cast<const TRectangle*>(shape->Shape()))
            p.E = QStringLiteral(">rect");
        else if (dynamic_cast<const TEllipse*>(shape->Shape()))
            p.E = QStringLiteral(">ellipse");
        else
            p.E = QStringLiteral(">path");
    } else if (dynamic_cast<const TKRVSvgImage*>(obj)) {
        p.E = QStringLiteral(" svg *");
    }
    // Tested apart from the chain above, because G is independent of the drawn shape in E.
    if (dynamic_cast<const TKRVGroup*>(obj))
        p.G = QStringLiteral(" g");
    if (dynamic_cast<const TKRVCurvedText*>(obj)) {
        p.X = QStringLiteral(" textPath");
        p.H.clear();
    } else if (dynamic_cast<const TKRVSvgImage*>(obj)) {
        p.H = QStringLiteral(" p,div,li,span");
    }
    return p;
}

// The object's resting geometry as CSS transforms. A CSS transform replaces
// the group's transform attribute and turns about transform-origin O instead
// of the corner, so every translate carries the offset that keeps the
// resting object where the attribute puts it:
// (I - R0) S0 c + (R0 S0 - I) O, with c the centre of the object's box.
struct TRestGeometry {
    double X = 0, Y = 0;       // position
    double Dx = 0, Dy = 0;     // offset of every translate
    double Sx = 1, Sy = 1;     // resting scale (1, 1 when it is not written)
    double Angle = 0;          // resting angle in -180..180
    // T0, R0 and S0 stay empty when there is nothing to move, turn or scale, and SetTransform
    // leaves out an empty rotate or scale. O is filled in each case.
    QString T0, R0, S0, O;

    // Empty for the resting place (0, 0) only when EmptyAtOrigin.
    QString Translate(double x, double y, bool emptyAtOrigin = false) const
    {
        // The offset is added before the test for zero, so the test looks at the translate that
        // would really be written, not at the position.
        x += Dx;
        y += Dy;
        // MoveBy does not ask for the empty form: an object at (50, 0) without offset, moved by
        // -50, needs an explicit translate of zero to override its resting transform.
        if (emptyAtOrigin && IsZero(x) && IsZero(y))
            return QString();
        return QStringLiteral("translate(%1px,%2px)").arg(Num(1, x), Num(1, y));
    }
};

TRestGeometry RestGeometry(const TKRVObject* obj)
{
    TRestGeometry g;
    g.X = obj->Position().x();
    g.Y = obj->Position().y();
    const QPointF scale = obj->Scale();
    if (!SameValue(float(scale.x()), 1.0f)) {
        g.Sx = scale.x();
        g.Sy = scale.y();
        g.S0 = QStringLiteral("scale(%1,%2)").arg(Num(2, g.Sx), Num(2, g.Sy));
    }
    double a = obj->RotationAngle();
    // Takes off at most one turn, so 270 becomes -90. RotateBy adds to this angle: with 30 the
    // object turns from -90 to -60.
    if (a > 180)
        a -= 360;
    if (a < -180)
        a += 360;
    if (!IsZero(a)) {
        g.Angle = a;
        g.R0 = QStringLiteral("rotate(%1deg)").arg(Num(1, a));
    }
    QPointF origin(obj->Width() / 2.0, obj->Height() / 2.0);
    if (const auto* spotlight = dynamic_cast<const TKRVSpotlight*>(obj)) {
        // A spotlight turns and scales about its own centre, which need not be the centre of its
        // box, so the rotation terms of the offset do not cancel below.
        origin = spotlight->SpotlightCenter();
        g.O = QStringLiteral("%1px %2px").arg(Num(2, origin.x()), Num(2, origin.y()));
    } else {
        g.O = QStringLiteral("%1px %2px").arg(Num(1, origin.x()), Num(1, origin.y()));
    }
    // Row-vector matrices as QTransform has them: p' = p x M.
    const QTransform s = QTransform::fromScale(g.Sx, g.Sy);
    QTransform r;
    r.rotate(g.Angle);
    const QPointF c(obj->Width() / 2.0, obj->Height() / 2.0);
    const QPointF sc = s.map(c);
    const QPointF rso = r.map(s.map(origin));
    // With the origin in the centre the rotation cancels and sc - c remains. A box of 100 x 50 at
    // scale 2 has c = (50,25) and sc = (100,50), so d = (50,25): scaling about the centre pushes
    // the corner out by just that much, and the offset brings it back.
    const QPointF d = (sc - r.map(sc)) + (rso - origin);
    g.Dx = d.x();
    g.Dy = d.y();
    // Must come last, since Translate reads Dx and Dy.
    g.T0 = g.Translate(g.X, g.Y, true);
    return g;
}

} // namespace

// Goes through the sorted stack once. Each exported item adds an entry to the list, and hover and
// click items also edit the CSS rules. Rules go to parts.Styles, gradients to parts.Defs, and the
// list is returned as a declaration, empty if no item was exported. The object's animation stack
// is sorted in place.
QString TKRVExporter::WriteSVGAnimationStyles(TKRVObject* obj, TSvgDocumentParts& parts)
{
    const TSelectorParts sel = SelectorParts(obj);
    const TRestGeometry rest = RestGeometry(obj);
    // The running transform. Each transform item changes one of the three and writes all of them,
    // so a rotation that follows a move on the same trigger repeats the move instead of undoing
    // it.
    QString t = rest.T0, r = rest.R0, s = rest.S0;
    // The shortest duration of the hover and click items so far; 99 means none yet.
    double m = 99;
    const QString name = obj->Name();
    const QString n = QLatin1Char('#') + name;
    TAnimationRules rules;
    QString list;

    obj->SortAnimationStack();
    // Sets the duration for the way back: when the trigger ends, the browser takes the transition
    // from the resting rule. At m = 0 nothing is written, and the rule is not created either,
    // because the lookup happens inside the condition.
    auto setBaseDuration = [&](const QString& key) {
        if (m > 0 && m < 99)
            SetDeclaration(rules[key], QStringLiteral("transition-duration"), Num(1, m) + QLatin1Char('s'));
    };
    // Reads t, r and s by reference, so the caller must update them first. The resting rule gets
    // the unchanged geometry and the same transform-origin, so that both ends of the transition
    // turn about one point.
    auto setTransformRules = [&](const QString& q, const TKRVAnimationItem& item) {
        QString& played = rules[q];
        AddTransitionTiming(played, item);
        SetTransform(played, t, r, s);
        SetDeclaration(played, QStringLiteral("transform-origin"), rest.O);
        QString& resting = rules[n];
        // Supplies delay and timing function; the duration it may add is then replaced by the
        // shortest one. Items of 2 s and 0.5 s leave 0.5 s in the resting rule.
        AddTransitionTiming(resting, item);
        SetTransform(resting, rest.T0, rest.R0, rest.S0);
        SetDeclaration(resting, QStringLiteral("transform-origin"), rest.O);
        setBaseDuration(n);
    };

    for (const TKRVAnimationItem* itemPtr : obj->AnimationStack()) {
        const TKRVAnimationItem& item = *itemPtr;
        const bool played = item.Scope == TAnimationScope::Hover || item.Scope == TAnimationScope::Click;
        // The trigger becomes part of a selector and of the list, so the check comes before either
        // is touched, and a rejected item leaves no trace in them.
        if (played && !IsExportableTrigger(item.Trigger)) {
            AddNotification(QStringLiteral("An animation of \"%1\" was left out: its trigger \"%2\" is no object name")
                                .arg(name, item.Trigger));
            continue;
        }
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += ScopeLetter(item.Scope);
        // The trigger follows the scope letter without a separator, as in "Hb" for hovering over
        // "b"; an empty trigger leaves the letter alone.
        if (played)
            list += item.Trigger;
        list += QStringLiteral(",%1,%2,%3,%4,")
                    .arg(Num(1, item.Duration), Num(1, item.Delay))
                    .arg(int(item.Interpolation))
                    .arg(item.StartWithPrev ? 1 : 0);
        list += KindToken(item);
        // Frame items end here: they are kept in the list for the reader but get no CSS rule.
        if (!played)
            continue;

        const QString q = TriggerSelector(name, item);
        m = std::min(m, double(item.Duration));
        const TAlphaColor color3 = TAlphaColor(uint32_t(item.Value3));
        switch (item.Kind) {
        case TAnimationKind::Show:
        case TAnimationKind::Hide: {
            QString& d = rules[q];
            SetDeclaration(d, QStringLiteral("visibility"),
                           item.Kind == TAnimationKind::Show ? QStringLiteral("visible") : QStringLiteral("hidden"));
            // An immediate change needs no timing, so not even a timing function is written for
            // it.
            if (!IsZero(item.Duration) || !IsZero(item.Delay))
                AddTransitionTiming(d, item);
            break;
        }
        case TAnimationKind::ScaleBy:
            // The factors multiply the object's own scale.
            s = QStringLiteral("scale(%1,%2)").arg(Num(2, item.Value1 * rest.Sx), Num(2, item.Value2 * rest.Sy));
            setTransformRules(q, item);
            break;
        case TAnimationKind::RotateBy:
            // Starts from the resting angle, not from an earlier item's, so a second RotateBy
            // replaces the first.
            r = QStringLiteral("rotate(%1deg)").arg(Num(1, rest.Angle + item.Value1));
            setTransformRules(q, item);
            break;
        case TAnimationKind::MoveBy:
            t = rest.Translate(rest.X + item.Value1, rest.Y + item.Value2);
            setTransformRules(q, item);
            break;
        case TAnimationKind::StrokeColor: {
            const int k = RoundEven(item.Value1);
            const QString c = ColorToHtml(color3), a = Alpha(color3), w = Num(1, item.Value2);
            const QString common = QStringLiteral("stroke:%1;stroke-opacity:%2;stroke-width:%3px;").arg(c, a, w);
            QString d;
            int length = 0;
            // Dashes follow the stroke width: width 2 gives "6 2" for kind 2 and "2" for kind 3,
            // where the single value serves as dash and gap. Other kinds leave d empty.
            if (k == 0)
                d = QStringLiteral("stroke:none;");
            else if (k == 1)
                d = common;
            else if (k == 2)
                d = common + QStringLiteral("stroke-dasharray:%1 %2;").arg(Num(1, 3.0 * item.Value2), w);
            else if (k == 3)
                d = common + QStringLiteral("stroke-dasharray:%1;").arg(w);
            else if (k == 4) {
                // For a path of length 200 the dash pattern goes from "0 200" at rest to "200 200"
                // when played, so the dash grows over the whole path. Butt caps keep the dash of
                // length zero from showing as a dot. A length that rounds below 1 writes no
                // pattern at all.
                length = RoundEven(obj->CalculatePathLength());
                if (length >= 1)
                    d = common + QStringLiteral("stroke-dasharray:%1 %1;").arg(length);
            }
            QString& played = rules[Combine(q, sel.E)];
            AddTransitionTiming(played, item);
            played += d;
            setBaseDuration(Combine(n, sel.E));
            // At rest the stroke is all gap; the trigger draws it along the path.
            if (k == 4 && length >= 1)
                rules[Combine(n, sel.E)] += QStringLiteral("stroke-dasharray:0 %1;stroke-linecap:butt;").arg(length);
            break;
        }
        case TAnimationKind::FillColor: {
            const int k = RoundEven(item.Value1);
            QString d;
            if (k == 0) {
                d = QStringLiteral("fill:none;");
            } else if (k == 1) {
                d = QStringLiteral("fill:%1;fill-opacity:%2;").arg(ColorToHtml(color3), Alpha(color3));
            } else if (k == 2 || k == 3) {
                const QString id = parts.UniqueId(item.Scope == TAnimationScope::Hover
                                                      ? name + QLatin1String(":hover:gradient")
                                                      : q + QLatin1String(":click:gradient"));
                const TAlphaColor color4 = ColorFromDecimal(item.Value4, 0);
                // The shape paints a radial gradient's second colour at the
                // centre, where the SVG's first stop lies.
                const TAlphaColor from = k == 3 ? color4 : color3, to = k == 3 ? color3 : color4;
                const QString stops =
                    QStringLiteral("<stop offset=\"0%\" style=\"stop-color:%1;stop-opacity:%2\"></stop>"
                                   "<stop offset=\"100%\" style=\"stop-color:%3;stop-opacity:%4\"></stop>")
                        .arg(ColorToHtml(from), Alpha(from), ColorToHtml(to), Alpha(to));
                if (k == 2) {
                    // The points come back as fractions of the shape's box and are written as
                    // whole percentages, 0.5 as 50%.
                    QPointF start, stop;
                    GradientDirectionPoints(RoundEven(item.Value2), start, stop);
                    parts.Defs.append(
                        QStringLiteral("<linearGradient id=\"%1\" x1=\"%2%\" y1=\"%3%\" x2=\"%4%\" y2=\"%5%\">")
                            .arg(id)
                            .arg(RoundEven(start.x() * 100))
                            .arg(RoundEven(start.y() * 100))
                            .arg(RoundEven(stop.x() * 100))
                            .arg(RoundEven(stop.y() * 100))
                        + stops + QStringLiteral("</linearGradient>"));
                } else {
                    parts.Defs.append(
                        QStringLiteral("<radialGradient id=\"%1\" cx=\"50%\" cy=\"50%\" r=\"50%\" fx=\"50%\" fy=\"50%\">")
                            .arg(id)
                        + stops + QStringLiteral("</radialGradient>"));
                }
                // Ties the rule to the gradient just added to parts.Defs; both must use the same
                // id.
                d = QStringLiteral("fill:url(#%1);").arg(id);
            }
            QString& played = rules[Combine(q, sel.E)];
            AddTransitionTiming(played, item);
            played += d;
            setBaseDuration(Combine(n, sel.E));
            break;
        }
        case TAnimationKind::TextColor: {
            const QString c = ColorToHtml(color3);
            QString& text = rules[Combine(q, sel.X)];
            AddTransitionTiming(text, item);
            text += QStringLiteral("fill:%1;").arg(c);
            setBaseDuration(Combine(n, sel.X));
            // SVG text is coloured through fill, HTML text through color, so each needs a rule of
            // its own. Curved text has an empty H and skips this one.
            if (!sel.H.isEmpty()) {
                QString& html = rules[Combine(q, sel.H)];
                AddTransitionTiming(html, item);
                // The !important lets the rule win over colours set inline on the HTML elements.
                html += QStringLiteral("color:%1 !important;").arg(c);
                setBaseDuration(Combine(n, sel.H));
            }
            break;
        }
        case TAnimationKind::Opacity: {
            // A group fades through the g elements inside it, other objects through their own
            // element.
            QString& d = rules[Combine(q, sel.G)];
            AddTransitionTiming(d, item);
            SetDeclaration(d, QStringLiteral("opacity"), Num(1, item.Value1));
            setBaseDuration(Combine(n, sel.G));
            break;
        }
        // An unknown kind gets no rule, though its entry is already in the list.
        default:
            break;
        }
    }
    rules.WriteTo(parts.Styles);
    // Frame items alone give a list without any rules.
    return list.isEmpty() ? QString() : QStringLiteral("--zto-ani:%1;").arg(list);
}
