#pragma once
// TKRVQuickformat: what one item of the quick-format gallery applies. The
// gallery holds, in this order: 42 colour tiles (7 rows of 6: row r is the
// variant, column 0 black and columns 1 to 5 the theme's colours), the
// "Apply Shadow" header, 6 shadow tiles (no shadow, presets 0 to 4), the
// "Change Shape" header and one shape tile per insert gallery item.
#include "panels/themes/ThemeColors.h"
#include "platform/Brush.h"

#include <QImage>
#include <QObject>
#include <QString>

class TKRVObject;

class TKRVQuickformat : public QObject {
public:
    enum class TKind { Header, Color, Shadow, Shape };

    explicit TKRVQuickformat(TKind kind) : Kind(kind) {}

    TKind Kind;
    TBrushKind FillKind = TBrushKind::Solid;
    TAlphaColor FillColor1 = 0;
    TAlphaColor FillColor2 = 0;
    TBrushKind StrokeKind = TBrushKind::Solid;
    TAlphaColor StrokeColor = 0;
    TAlphaColor TextColor = 0;
    // -1 no shadow, 0 to 4 the presets.
    int ShadowPreset = -1;
    // The sample of a shape tile (a template of the insert gallery) and its
    // picture.
    TKRVObject* ShapeTemplate = nullptr;
    QImage Picture;
    QString Hint;
};

inline constexpr int kColorTileRows = 7;
inline constexpr int kColorTileColumns = 6;
inline constexpr int kColorTiles = kColorTileRows * kColorTileColumns;
// The shadow tiles' first index and the shape tiles' first index.
inline constexpr int kFirstShadowTile = kColorTiles + 1;
inline constexpr int kFirstShapeTile = kFirstShadowTile + 6 + 1;

// Makes Tile the colour tile of a row (0 to 6) for the colour C: its fill,
// outline, text colour and hint.
void SetColorTile(TKRVQuickformat& tile, int row, TAlphaColor c);
// The colour of a column (0 black, 1 to 5 the theme's).
inline TAlphaColor ColumnColor(const TThemeColors& theme, int column)
{
    return column == 0 ? 0xFF000000 : theme[size_t(column - 1)];
}
