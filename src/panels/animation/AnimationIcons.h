#pragma once
// The pictures of the animation panel and the add-animation wizard, drawn
// by code: the sixteen icons of TAniIcon (the gradient directions are the
// kit's direction pictures).
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// Draws icon index (TAniIcon) into r; nothing for an index out of range.
void PaintAnimationIcon(QPainter& p, const QRectF& r, int index);
// The icon as a pixmap of side size (device pixels follow the ratio).
QPixmap AnimationPixmap(int index, int size, qreal devicePixelRatio = 1);
QIcon AnimationIcon(int index);
