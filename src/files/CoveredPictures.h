#pragma once
// Pictures as they leave the program. A blur or pixelate region (a shape
// with such an effect fill) hides what lies below it only where it is
// drawn: the picture below still holds the clear pixels. Every writer of
// an output that leaves the program (SVG, the shared HTML page and paste
// format, the web player export) takes its pictures from here, with the
// treated pixels of every region that covers them burnt in; the regions
// themselves are still written, so the output looks as the canvas does and
// reads back as objects. The document file keeps the pictures as they are.
//
// A region covers an object when it is drawn after it (above it, or inside
// it), is visible with its parents and overlaps it; its treated pixels are
// its own effect picture, brought up to date first.
#include "platform/Bitmap.h"

#include <QByteArray>
#include <QTransform>
#include <optional>

class QImage;
class TKRVCustomImage;
class TKRVCustomShape;
class TKRVObject;

// Burns into image the treated pixels of the regions that cover holder,
// each over the area its fill covers. PixelToLocal maps a pixel position
// of the image into holder's local coordinates. Answers whether a region
// reached the image (the image is then premultiplied ARGB32).
bool BurnCoveringRegions(const TKRVObject& holder, QImage& image, const QTransform& pixelToLocal);

// Whether any region covers the object (no pixel work).
bool IsCoveredByRegion(const TKRVObject& holder);

// The displayed bitmap of a picture with the covering regions burnt in;
// nothing when no region covers it.
std::optional<TBitmap> CoveredDisplayedBitmap(const TKRVCustomImage& picture);
// The stored picture of a picture encoded again (in its own format where
// it can be) with the covering regions burnt in, at the pixels of the
// stored picture that show below them through crop and skew, and with the
// picture's own blur and pixelate effects burnt in where they lie (the
// effects stay with the picture); nothing when neither hides any of it or
// the stored picture does not decode.
std::optional<QByteArray> CoveredPictureData(const TKRVCustomImage& picture);
// The same for the stored picture of a shape's picture fill.
std::optional<QByteArray> CoveredFillData(const TKRVCustomShape& shape);
// The effect picture of a region (a magnified view, or a region below
// another) with the regions above it burnt in; nothing when none covers it.
std::optional<TBitmap> CoveredEffectFill(const TKRVCustomShape& shape);
