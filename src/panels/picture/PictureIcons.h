#pragma once
// The picture panel's pictures, drawn by us: the three mode buttons, the
// effect kinds and region shapes of its menus, the "Add Effect" sign and
// the previews of the skew presets.
#include "model/KRVImageEffect.h"

#include <QIcon>
#include <QPointF>
#include <QRectF>
#include <array>

class QPainter;

// 0 Crop, 1 Effect, 2 Skew.
QIcon ImageModeIcon(int mode);
QIcon EffectKindIcon(TKRVImageEffect::TEffectKind kind);
// 0 Rectangle, 1 Rounded Rect, 2 Oblong, 3 Ellipse, 4 Entire Image.
QIcon EffectShapeIcon(int tag);
QIcon AddEffectIcon();
// A small landscape picture warped by the corner insets (per cent, in the
// order top-left, top-right, bottom-right, bottom-left) into the rectangle.
void PaintSkewPreview(QPainter& painter, const QRectF& into, const std::array<QPointF, 4>& corners);
