#pragma once
// The pictures of the animation panel and the add-animation wizard, drawn
// by code: the sixteen icons of TAniIcon and the nine gradient directions.
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// Draws icon index (TAniIcon) into r; nothing for an index out of range.
void PaintAnimationIcon(QPainter& p, const QRectF& r, int index);
// The icon as a pixmap of side size (device pixels follow the ratio).
QPixmap AnimationPixmap(int index, int size, qreal devicePixelRatio = 1);
QIcon AnimationIcon(int index);

// Direction 0..7: an arrow pointing at direction x 45 degrees (0 right,
// 2 down); 8: the radial mark.
void PaintDirectionIcon(QPainter& p, const QRectF& r, int direction);
QIcon DirectionIcon(int direction);
