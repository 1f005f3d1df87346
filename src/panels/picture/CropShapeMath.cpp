/*
 * Converts between the whole-number trim and radius the crop sliders show and the rectangle and
 * outline the picture keeps. TrimOfClip and RadiusOfClipShape read a stored crop back and answer 0
 * when it does not have the expected form; ClipOfTrim, CornerRadiusFor and RoundedCropPath go the
 * other way. The functions share no state.
 */
#include "panels/picture/CropShapeMath.h"

#include "platform/Types.h"

#include <algorithm>
#include <cmath>

namespace {
bool IsNoClip(const QRectF& clip)
{
    return clip.left() == 0 && clip.top() == 0 && clip.width() == 0 && clip.height() == 0;
}

QRectF ClipOrWhole(const QRectF& clip, const QSizeF& picture)
{
    return IsNoClip(clip) ? QRectF(QPointF(0, 0), picture) : clip;
}

// The tolerance is 1e-9 for values up to 1 and grows with larger ones, so 1000 allows 1e-6.
bool Same(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}
} // namespace

int TrimOfClip(const QRectF& clip, const QSizeF& picture)
{
    // Left and top must match exactly, the sizes only after rounding: 5, 5, 90 x 70 in a 100 x 80
    // picture gives 5.
    if (clip.left() == clip.top() && RoundEven(clip.width()) == RoundEven(picture.width() - 2 * clip.left())
        && RoundEven(clip.height()) == RoundEven(picture.height() - 2 * clip.top()))
        return std::max(0, RoundEven(clip.left()));
    return 0;
}

QRectF ClipOfTrim(int trim, const QSizeF& picture)
{
    return QRectF(trim, trim, picture.width() - 2.0 * trim, picture.height() - 2.0 * trim);
}

int CornerRadiusFor(double value, const QRectF& clip, const QSizeF& picture)
{
    const QRectF c = ClipOrWhole(clip, picture);
    return std::max(0, RoundEven(std::min({value, c.width() / 2, c.height() / 2})));
}

TPathData RoundedCropPath(const QRectF& clip, const QSizeF& picture, int radius)
{
    TPathData path;
    path.AddRectangle(ClipOrWhole(clip, picture), float(radius), float(radius), AllCorners, TCornerType::Round);
    return path;
}

int RadiusOfClipShape(const TPathData& shape, double cropWidth)
{
    if (shape.Count() < 4)
        return 0;
    const TPathPoint& start = shape.Point(0);
    const TPathPoint& control = shape.Point(1);
    if (start.Kind != TPathPointKind::MoveTo || control.Kind != TPathPointKind::CurveTo)
        return 0;
    const QRectF bounds = shape.GetBounds();
    const double r = start.Point.y() - bounds.top();
    const double c = control.Point.y() - bounds.top();
    if (!Same(start.Point.x(), bounds.left()) || !Same(control.Point.x(), bounds.left()) || !(r > 0)
        || !Same(r, 2 * c) || !(bounds.width() > 0) || !std::isfinite(cropWidth))
        return 0;
    // A radius of 10 in an outline 100 wide becomes 40 for a crop 400 pixels wide.
    return std::max(0, RoundEven(r / bounds.width() * cropWidth));
}
