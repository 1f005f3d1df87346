/*
 * Copies a theme, finds the style set for a class of objects, turns the text settings into CSS and
 * restores the defaults. An empty font, a negative number or false means that a setting is absent,
 * and AddOnCSS writes no line for it. ResetColorScheme puts the text settings into exactly that
 * state, so a freshly reset theme adds no CSS.
 */
#include "model/KRVCanvasColorScheme.h"

#include "model/ValueHelpers.h"

void TKRVCanvasColorScheme::Assign(const TKRVCanvasColorScheme& s)
{
    // Fields are copied one by one, so a field added to the class is not carried over until it is
    // listed here.
    BackgroundColor = s.BackgroundColor;
    Stylesets = s.Stylesets;
    BodyFont = s.BodyFont;
    HeadingFont = s.HeadingFont;
    BodySize = s.BodySize;
    HeadingSize = s.HeadingSize;
    BodyColor = s.BodyColor;
    HeadingColor = s.HeadingColor;
    BodyWeight = s.BodyWeight;
    HeadingWeight = s.HeadingWeight;
    BodyUppercase = s.BodyUppercase;
    HeadingUppercase = s.HeadingUppercase;
}

// An unknown name falls back to ssDefault, so the result is a valid index into the six style sets.
int TKRVCanvasColorScheme::StylesetIndexFor(const QString& c)
{
    if (c == QLatin1String("TKRVLine"))
        return ssLine;
    if (c == QLatin1String("TKRVText"))
        return ssText;
    if (c == QLatin1String("TKRVImage") || c == QLatin1String("TKRVSvgImage"))
        return ssPicture;
    if (c == QLatin1String("TKRVCalloutShape"))
        return ssCallout;
    if (c == QLatin1String("TKRVSpotlight"))
        return ssSpotlight;
    return ssDefault;
}

// Refers into the theme itself: a change made through it affects every class that shares the set,
// as TKRVImage and TKRVSvgImage do.
TKRVCanvasStyleset& TKRVCanvasColorScheme::GetStyleset(const QString& className)
{
    return Stylesets[size_t(StylesetIndexFor(className))];
}

const TKRVCanvasStyleset& TKRVCanvasColorScheme::GetStyleset(const QString& className) const
{
    return Stylesets[size_t(StylesetIndexFor(className))];
}

namespace {
const QString CR = QStringLiteral("\r\n");

// Only 1 means bold. Callers leave out negative weights, which stand for not set.
QString WeightText(int32_t w) { return w == 1 ? QStringLiteral("bold") : QStringLiteral("normal"); }

// The font-family line; none when nothing of the list is left to write.
QString FontFamilyLine(const QString& fonts)
{
    // Filtering has to come before quoting, because the filter drops quote characters and would
    // remove those just added.
    const QString value = QuoteFontFamilyList(CssSafeFontList(fonts));
    return value.isEmpty() ? QString() : QStringLiteral("  font-family: %1;").arg(value) + CR;
}
} // namespace

QString TKRVCanvasColorScheme::AddOnCSS() const
{
    QString css;
    // The colours are 64 bits wide so that -1 differs from opaque white, which is 0xFFFFFFFF or
    // 4294967295.
    const bool body = !BodyFont.isEmpty() || BodySize >= 0 || BodyColor != -1 || BodyWeight >= 0 || BodyUppercase;
    if (body) {
        css += CR + QStringLiteral("body {") + CR;
        if (!BodyFont.isEmpty())
            css += FontFamilyLine(BodyFont);
        if (BodySize >= 0)
            css += QStringLiteral("  font-size: %1px;").arg(BodySize) + CR;
        if (BodyWeight >= 0)
            css += QStringLiteral("  font-weight: %1;").arg(WeightText(BodyWeight)) + CR;
        if (BodyColor != -1)
            css += QStringLiteral("  color: %1;").arg(ColorToHtml(TAlphaColor(BodyColor), false)) + CR;
        if (BodyUppercase)
            css += QStringLiteral("  text-transform: uppercase;") + CR;
        css += QStringLiteral("}");
    }
    const bool heading = !HeadingFont.isEmpty() || HeadingSize >= 0 || HeadingColor != -1 || HeadingWeight >= 0
                         || HeadingUppercase;
    // Body settings alone also bring in the heading rule, since headings would otherwise inherit
    // the body colour. With only BodyColor set, the rule holds color #000000; with only BodySize
    // set, it is written without any lines.
    if (heading || body) {
        css += CR + QStringLiteral("h1,h2,h3 {") + CR;
        if (!HeadingFont.isEmpty())
            css += FontFamilyLine(HeadingFont);
        if (HeadingSize >= 0)
            css += QStringLiteral("  font-size: %1px;").arg(HeadingSize) + CR;
        if (HeadingWeight >= 0)
            css += QStringLiteral("  font-weight: %1;").arg(WeightText(HeadingWeight)) + CR;
        // The heading's own colour wins; black is written only to stop a body colour from reaching
        // the headings.
        if (HeadingColor != -1)
            css += QStringLiteral("  color: %1;").arg(ColorToHtml(TAlphaColor(HeadingColor), false)) + CR;
        else if (BodyColor != -1)
            css += QStringLiteral("  color: #000000;") + CR;
        if (HeadingUppercase)
            css += QStringLiteral("  text-transform: uppercase;") + CR;
        css += QStringLiteral("}");
    }
    return css;
}

void ResetColorScheme(TKRVCanvasColorScheme& s)
{
    s.BackgroundColor = 0xFFFFFFFF;
    s.BodyFont.clear();
    // These values mean not set, which differs from zero: a size of 0 would be written as 0px.
    s.HeadingFont.clear();
    s.BodySize = s.HeadingSize = -1;
    s.BodyColor = s.HeadingColor = -1;
    s.BodyWeight = s.HeadingWeight = -1;
    s.BodyUppercase = s.HeadingUppercase = false;
    using C = TKRVCanvasColorScheme;
    auto set = [&](int i) -> TKRVCanvasStyleset& { return s.Stylesets[size_t(i)]; };
    for (int i : {int(C::ssDefault), int(C::ssCallout)}) {
        set(i).FillColor = 0xFFFFFFFF;
        set(i).Kind = TBrushKind::Solid;
        set(i).Color = 0xFF000000;
        set(i).Thickness = 1.0f;
    }
    set(C::ssSpotlight).FillColor = 0x80000000;
    set(C::ssSpotlight).Kind = TBrushKind::None;
    set(C::ssSpotlight).Color = 0xFFFF0000;
    set(C::ssSpotlight).Thickness = 1.0f;
    set(C::ssLine).Kind = TBrushKind::Solid;
    set(C::ssLine).Color = 0xFF1E83FF;
    set(C::ssLine).Thickness = 2.0f;
    set(C::ssText).Kind = TBrushKind::None;
    set(C::ssPicture).Kind = TBrushKind::None;
}
