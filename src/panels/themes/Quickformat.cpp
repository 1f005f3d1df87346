/*
 * Fills in a gallery tile for one theme colour and one of seven variants, chosen by row.
 * SetColorTile first gives the tile a solid fill and a darker solid outline, then the row's case
 * changes what differs and words the hint from the resulting colours. The text colour comes last,
 * because it depends on the fill the row has settled on.
 */
#include "panels/themes/Quickformat.h"

#include "model/ValueHelpers.h"

#include <QCoreApplication>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TKRVQuickformat", text);
}

} // namespace

void SetColorTile(TKRVQuickformat& tile, int row, TAlphaColor c)
{
    tile.Kind = TKRVQuickformat::TKind::Color;
    tile.FillKind = TBrushKind::Solid;
    tile.StrokeKind = TBrushKind::Solid;
    tile.FillColor1 = c;
    tile.FillColor2 = c;
    tile.StrokeColor = c == 0xFF000000 ? c : ShiftColor(c, -32);
    // Light colours run to a darker end, dark ones start lighter.
    auto gradient = [&] {
        // 0xFFFFA822 has a luminance of about 0.49, so it counts as dark and runs from 0xFFFFFF9F
        // to itself.
        tile.FillColor2 = c;
        if (ColorLuminance(c) >= 0.7)
            tile.FillColor2 = ShiftColor(c, -125);
        else
            tile.FillColor1 = ShiftColor(c, +125);
        tile.FillKind = TBrushKind::Gradient;
    };
    switch (row) {
    case 0:
        tile.FillKind = TBrushKind::None;
        // This white is not painted, but the text colour is measured on it below, so the letter
        // comes out black.
        tile.FillColor1 = 0xFFFFFFFF;
        tile.Hint = Tr("Colored outline: %1, no fill").arg(ColorToHtmlAlpha(tile.StrokeColor));
        break;
    case 1:
        tile.Hint = Tr("Colored fill: %1, darker outline").arg(ColorToHtmlAlpha(tile.FillColor1));
        break;
    case 2:
        tile.StrokeColor = 0xFFFFFFFF;
        tile.Hint = Tr("Colored fill: %1, white outline").arg(ColorToHtmlAlpha(tile.FillColor1));
        break;
    case 3:
        gradient();
        tile.StrokeColor = c;
        tile.Hint = Tr("Gradient fill: %1, dark outline").arg(ColorToHtmlAlpha(tile.FillColor1));
        break;
    case 4:
        gradient();
        tile.StrokeKind = TBrushKind::None;
        tile.Hint = Tr("Gradient fill: %1, no outline").arg(ColorToHtmlAlpha(tile.FillColor1));
        break;
    case 5:
        tile.StrokeColor = c;
        tile.StrokeKind = TBrushKind::None;
        tile.Hint = Tr("Colored fill: %1, no outline").arg(ColorToHtmlAlpha(tile.FillColor1));
        break;
    default:
        // Row 6 and any number outside 0 to 5 land here; 0xB2 is 178 of 255, about 70%.
        tile.FillColor1 = tile.FillColor2 = MakeAlphaColor(c, 0xB2);
        tile.StrokeColor = tile.FillColor1;
        tile.StrokeKind = TBrushKind::None;
        tile.Hint = Tr("Semitransparent fill: %1, 70% opaque").arg(ColorToHtmlAlpha(tile.FillColor1));
        break;
    }
    // A gradient is judged by its middle: for black, 0xFF7D7D7D and 0xFF000000 mix to 0xFF3E3E3E,
    // dark enough for white text.
    const TAlphaColor measured =
        tile.FillKind == TBrushKind::Gradient ? MixColors(tile.FillColor1, tile.FillColor2) : tile.FillColor1;
    tile.TextColor = ColorLuminance(measured) < 0.5 ? 0xFFFFFFFF : 0xFF000000;
}
