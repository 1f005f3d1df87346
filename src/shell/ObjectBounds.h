#pragma once
// Rectangles of document objects that the commands measure with: the area an
// object may cover on its slide (autosize) and its corners on the screen
// (alignment).
#include <QRectF>

class TControl;
class TKRVObject;

// The area the object covers in its parent's coordinates when turned by
// Rotation, widened for what its animations may do: a growing ScaleBy
// widens it by the largest factors, Rotate and RotateBy turn it further (from
// 90 degrees on, by the diagonal). Its document-object children are added
// offset by the area's top-left.
QRectF ObjectExtent(const TKRVObject& object, bool includeEffects, float rotation);

// The rectangle spanned by the object's local top-left and bottom-right
// corners mapped to absolute coordinates; with children, united with the
// same rectangle of every document-object child, recursively.
QRectF AbsoluteBounds(const TControl& object, bool includeChildren);
