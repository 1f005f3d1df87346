#pragma once
// The arithmetic of the picture panel's crop page: the trim a crop
// rectangle shows, the crop a trim asks for, the rounded-corner outline of
// a crop, and the corner radius read back from such an outline.
//
// Crop rectangles are in picture pixels; the all-zero rectangle stands for
// the whole picture.
#include "platform/PathData.h"

#include <QRectF>
#include <QSizeF>

// The trim that the crop rectangle shows: its left edge when it is inset by
// the same amount on every side, otherwise 0.
int TrimOfClip(const QRectF& clip, const QSizeF& picture);
// The crop of a trim t on every side (t above 0).
QRectF ClipOfTrim(int trim, const QSizeF& picture);
// The corner radius that fits a crop: round(min(value, width / 2,
// height / 2)), never below 0. An empty crop stands for the whole picture.
int CornerRadiusFor(double value, const QRectF& clip, const QSizeF& picture);
// The outline of the crop with round corners of that radius (a plain
// rectangle for 0).
TPathData RoundedCropPath(const QRectF& clip, const QSizeF& picture, int radius);
// The radius of a clip outline that is a rounded rectangle as
// RoundedCropPath writes it (a move-to at (l, t + r) followed by a curve
// whose first control point is (l, t + r / 2)), scaled from the outline's
// own units to pixels by cropWidth over the outline's width; 0 for any
// other outline.
int RadiusOfClipShape(const TPathData& shape, double cropWidth);
