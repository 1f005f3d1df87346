#pragma once
// The picture editor's geometry, without controls: where the box that shows
// the whole picture lies over the cropped object, how the crop frame pans,
// what size a new crop gives the object, and where the four skew corners may
// go. Box coordinates measure the whole picture as shown on screen; crop
// rectangles are in pixels of the stored picture.
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <array>

// Numbers of picture geometry count as equal when they differ by at most
// 0.0001 times the smaller magnitude, and at least by 0.0001.
bool SamePictureValue(double a, double b);
bool SamePictureRect(const QRectF& a, const QRectF& b);
// The all-zero rectangle stands for "no crop".
bool IsNoCrop(const QRectF& r);

// The crop as a rectangle of the picture: the stored crop, or the whole
// picture when there is none (or it has no area).
QRectF EffectiveCrop(const QRectF& crop, const QSize& bitmap);

// The box that shows the whole picture when pictureRect (the cropped
// picture as drawn, in the editor's parent coordinates) shows crop.
QRectF PictureBoxRect(const QRectF& pictureRect, const QSize& bitmap, const QRectF& crop);
// The crop in coordinates of a box of boxSize that shows the whole picture.
QRectF CropInBox(const QRectF& crop, const QSize& bitmap, const QSizeF& boxSize);
// A rectangle of the box in picture pixels (unrounded).
QRectF BoxToPicture(const QRectF& r, const QSize& bitmap, const QSizeF& boxSize);

// One pan step of the crop frame: the pointer went from downPos to pointer
// (frame coordinates); the picture slides under the frame, which never
// leaves the box. Answers the frame's move inside the box; the caller moves
// the box by the opposite amount, so the frame stays where it is on screen.
QPointF CropPanDelta(const QRectF& frame, const QSizeF& box, const QPointF& downPos, const QPointF& pointer);

// The object's new size after a crop (local units): the picture keeps the
// scale it is shown at, (size - border) / old crop, so a new crop keeps the
// scale and an unchanged crop keeps the size exactly. newCrop is the
// all-zero rectangle for no crop. The border is drawn inset by half its width
// unless it lies outside.
QSizeF AppliedPictureSize(const QSizeF& objectSize, float borderWidth, bool borderOutside, const QSize& bitmap,
                          const QRectF& oldCrop, const QRectF& newCrop);

// Skew corners: 0 top left, 1 top right, 2 bottom right, 3 bottom left. An
// offset is the corner's inward move from the matching corner of the crop
// frame r, in per cent of its width (X) and height (Y).
QPointF SkewHandlePosition(int corner, const QRectF& r, const QPointF& offset);
QPointF SkewHandleOffset(int corner, const QRectF& r, const QPointF& position);
// Where a skew handle dragged to p may go: inside r, not past its
// neighbours' present positions, and on the left and top edges one corner
// per edge stays on the edge while the other corner of that edge is moved in.
QPointF ConstrainSkewPoint(int corner, QPointF p, const QRectF& r, const std::array<QPointF, 4>& positions,
                           const std::array<QPointF, 4>& offsets);
