/*
 * Converts between three spaces: pixels of the stored picture, the box showing the whole picture,
 * and the editor's parent. EffectiveCrop comes first in the crop conversions, so a missing crop is
 * treated as the full picture. Scales are box units per pixel, taken separately for X and Y. The
 * skew functions turn corner positions into percentages and back, and limit where a dragged corner
 * may go.
 */
#include "editing/ImageEditorGeometry.h"

#include <algorithm>
#include <cmath>

bool SamePictureValue(double a, double b)
{
    // Comparing 2000 with 2000.15 allows a difference of 0.2, so they match. Near zero the fixed
    // 0.0001 takes over.
    const double tolerance = std::max(0.0001 * std::min(std::abs(a), std::abs(b)), 0.0001);
    return std::abs(a - b) <= tolerance;
}

bool SamePictureRect(const QRectF& a, const QRectF& b)
{
    return SamePictureValue(a.left(), b.left()) && SamePictureValue(a.top(), b.top())
        && SamePictureValue(a.right(), b.right()) && SamePictureValue(a.bottom(), b.bottom());
}

bool IsNoCrop(const QRectF& r)
{
    return r.left() == 0 && r.top() == 0 && r.width() == 0 && r.height() == 0;
}

QRectF EffectiveCrop(const QRectF& crop, const QSize& bitmap)
{
    if (crop.width() <= 0 || crop.height() <= 0)
        return QRectF(0, 0, bitmap.width(), bitmap.height());
    return crop;
}

QRectF PictureBoxRect(const QRectF& pictureRect, const QSize& bitmap, const QRectF& crop)
{
    const QRectF c = EffectiveCrop(crop, bitmap);
    // This happens when there is no crop and the bitmap is empty; it avoids a division by zero.
    if (c.width() <= 0 || c.height() <= 0)
        return pictureRect;
    // Crop (50, 0) sized 100 x 100 of a 200 x 100 bitmap, drawn at x 300 with size 200 x 200,
    // gives a scale of 2. The box then starts at 300 - 50 * 2 = 200 and is 400 wide.
    const double fx = pictureRect.width() / c.width();
    const double fy = pictureRect.height() / c.height();
    return QRectF(pictureRect.left() - c.left() * fx, pictureRect.top() - c.top() * fy, bitmap.width() * fx,
                  bitmap.height() * fy);
}

QRectF CropInBox(const QRectF& crop, const QSize& bitmap, const QSizeF& boxSize)
{
    const QRectF c = EffectiveCrop(crop, bitmap);
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return QRectF(QPointF(0, 0), boxSize);
    const double sx = boxSize.width() / bitmap.width();
    const double sy = boxSize.height() / bitmap.height();
    return QRectF(c.left() * sx, c.top() * sy, c.width() * sx, c.height() * sy);
}

QRectF BoxToPicture(const QRectF& r, const QSize& bitmap, const QSizeF& boxSize)
{
    if (boxSize.width() <= 0 || boxSize.height() <= 0)
        return QRectF();
    const double sx = boxSize.width() / bitmap.width();
    const double sy = boxSize.height() / bitmap.height();
    return QRectF(QPointF(r.left() / sx, r.top() / sy), QPointF(r.right() / sx, r.bottom() / sy));
}

QPointF CropPanDelta(const QRectF& frame, const QSizeF& box, const QPointF& downPos, const QPointF& pointer)
{
    // The frame moves against the pointer because the picture is what is dragged. With the frame
    // at 10 and the pointer 15 to the right, the new left of -5 is raised to 0 and the answer is
    // -10.
    QPointF n = frame.topLeft() - (pointer - downPos);
    n.setX(std::max(n.x(), 0.0));
    n.setY(std::max(n.y(), 0.0));
    if (n.x() + frame.width() > box.width())
        n.setX(box.width() - frame.width());
    if (n.y() + frame.height() > box.height())
        n.setY(box.height() - frame.height());
    return n - frame.topLeft();
}

QSizeF AppliedPictureSize(const QSizeF& objectSize, float borderWidth, bool borderOutside, const QSize& bitmap,
                          const QRectF& oldCrop, const QRectF& newCrop)
{
    // An inset border takes half its width on both sides, one full width in total.
    const double b = borderOutside ? 0 : borderWidth;
    const QSizeF shown(objectSize.width() - b, objectSize.height() - b);
    const QRectF oldC = EffectiveCrop(oldCrop, bitmap);
    const QRectF newC = EffectiveCrop(newCrop, bitmap);
    // Returning the size as given avoids rounding drift when the crop did not change.
    if (SamePictureRect(oldC, newC) || oldC.width() <= 0 || oldC.height() <= 0)
        return objectSize;
    // An object 204 wide with an inside border of 4 shows 200 units for an old crop of 100 pixels.
    // A new crop of 50 pixels gives 50 * 200 / 100 + 4 = 104.
    return QSizeF(newC.width() * shown.width() / oldC.width() + b, newC.height() * shown.height() / oldC.height() + b);
}

QPointF SkewHandlePosition(int corner, const QRectF& r, const QPointF& offset)
{
    // Positive offsets point inwards, so they are added at the left and top and subtracted at the
    // right and bottom. In a frame 200 wide, 10 per cent at corner 1 lies 20 left of the right
    // edge.
    const double dx = r.width() * offset.x() / 100;
    const double dy = r.height() * offset.y() / 100;
    const bool left = corner == 0 || corner == 3;
    const bool top = corner == 0 || corner == 1;
    return QPointF(left ? r.left() + dx : r.right() - dx, top ? r.top() + dy : r.bottom() - dy);
}

QPointF SkewHandleOffset(int corner, const QRectF& r, const QPointF& position)
{
    const bool left = corner == 0 || corner == 3;
    const bool top = corner == 0 || corner == 1;
    const double dx = left ? position.x() - r.left() : r.right() - position.x();
    const double dy = top ? position.y() - r.top() : r.bottom() - position.y();
    // The inverse of SkewHandlePosition; a frame without extent answers 0 on that axis.
    return QPointF(r.width() > 0 ? dx / r.width() * 100 : 0, r.height() > 0 ? dy / r.height() * 100 : 0);
}

QPointF ConstrainSkewPoint(int corner, QPointF p, const QRectF& r, const std::array<QPointF, 4>& positions,
                           const std::array<QPointF, 4>& offsets)
{
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow.
    p.setX(std::clamp(p.x(), r.left(), std::max(r.left(), r.right())));
    p.setY(std::clamp(p.y(), r.top(), std::max(r.top(), r.bottom())));
    // The neighbour limits come first and the pinning to an edge last, so pinning wins. Corners 0
    // and 3 share the left edge, corners 0 and 1 the top edge; corner 2 touches neither and is
    // held by its neighbours and r alone.
    switch (corner) {
    case 0:
        p.setX(std::min(p.x(), positions[1].x()));
        p.setY(std::min(p.y(), positions[3].y()));
        if (offsets[3].x() > 0)
            p.setX(r.left());
        if (offsets[1].y() > 0)
            p.setY(r.top());
        break;
    case 1:
        p.setX(std::max(p.x(), positions[0].x()));
        p.setY(std::min(p.y(), positions[2].y()));
        if (offsets[0].y() > 0)
            p.setY(r.top());
        break;
    case 2:
        p.setX(std::max(p.x(), positions[3].x()));
        p.setY(std::max(p.y(), positions[1].y()));
        break;
    case 3:
        p.setX(std::min(p.x(), positions[2].x()));
        p.setY(std::max(p.y(), positions[0].y()));
        if (offsets[0].x() > 0)
            p.setX(r.left());
        break;
    default:
        break;
    }
    return p;
}
