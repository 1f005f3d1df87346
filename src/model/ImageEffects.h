#pragma once
// Burning picture effects into a bitmap, and the perspective warp of a
// picture's skew insets. Both work on a bitmap alone and know nothing of the
// picture object; they keep no state between calls.
#include "model/KRVImageEffect.h"
#include "platform/Bitmap.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>

class TPathData;

// Applies the effects to the bitmap in list order, each to the result of the
// ones before it; the highlight tint comes after all others, in the colour
// and opacity of the last highlight in the list, and leaves every highlight
// region as it was. With showOutlines, regions of kinds other than Highlight
// that have no outline of their own get a dotted grey one (the picture
// editor's view). Regions with no area or wholly outside the picture are
// skipped; a region far larger than the picture is cut to the picture grown
// by its own size on every side.
void ApplyImageEffects(TBitmap& bitmap, const TKRVImageEffectList& effects, bool showOutlines);

// The pixels of a picture of this size that ApplyImageEffects may change
// with these effects: each region with room for its outline, or the whole
// picture where an effect reaches beyond its region (whole-picture kinds,
// highlights, a magnifier's source mark). Everything else stays as it was.
QRegion ImageEffectsReach(const TKRVImageEffectList& effects, const QSize& picture, bool showOutlines);

// Warps the bitmap in place onto the quadrilateral whose corners are the
// bitmap's corners moved inward by their insets, in per cent of the width
// (X) and height (Y). Nothing happens while all four insets are zero.
void ApplySkew(TBitmap& bitmap, const QPointF& topLeft, const QPointF& topRight, const QPointF& bottomRight,
               const QPointF& bottomLeft);

// Adds a region's outline to path: a rectangle, a rectangle with corner
// radii of a tenth of its smaller side, a pill (radii of half the smaller
// side) or the ellipse in the rectangle.
void BuildEffectRegionPath(TPathData& path, TKRVImageEffect::TShapeType shapeType, const QRectF& bounds);

// The straight (not premultiplied) colour of one pixel; a point outside the
// picture reads the nearest edge pixel, and an empty bitmap answers opaque
// black.
TAlphaColor SampleBitmapPixel(const TBitmap& bitmap, const QPoint& point);

// Sets pixels to black with the given alpha: every pixel, or only the fully
// transparent ones.
void SetBitmapAlpha(TBitmap& bitmap, uint8_t alpha, bool allPixels);
