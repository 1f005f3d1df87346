/*
 * Measures the area a document object may cover and the rectangle its corners span in absolute
 * coordinates. ObjectExtent starts from the painted rectangle, grows it for turning and then for
 * scaling animations, and adds the children last. AbsoluteBounds maps two corners and recurses
 * into the children.
 */
#include "shell/ObjectBounds.h"

#include "model/KRVObject.h"
#include "model/ValueHelpers.h"
#include "platform/Types.h"

#include <algorithm>
#include <cmath>

QRectF ObjectExtent(const TKRVObject& object, bool includeEffects, float rotation)
{
    QRectF r = object.PaintRect(rotation, includeEffects);
    if (!object.AnimationStack().empty()) {
        // Starts again from the unturned box, because angle already includes rotation and would
        // otherwise count it twice.
        r = object.PaintRect(0, includeEffects);
        float sx = 1;
        float sy = 1;
        float angle = rotation;
        for (const TKRVAnimationItem* item : object.AnimationStack()) {
            if (item->Kind == TAnimationKind::ScaleBy && item->Value1 > 0 && item->Value2 > 0) {
                sx = std::max(sx, item->Value1);
                sy = std::max(sy, item->Value2);
            } else if (item->Kind == TAnimationKind::Rotate || item->Kind == TAnimationKind::RotateBy) {
                angle = std::min(angle + item->Value1, 90.0f);
            }
        }
        if (angle >= 90) {
            // Somewhere on its way the box stands on a corner: its diagonal
            // bounds it in both directions.
            const double d = std::hypot(r.width(), r.height());
            // A 30 by 40 box has the diagonal 50, so it grows by 10 and 5 on each side to 50 by
            // 50.
            r = InflateRect(r, (d - r.width()) / 2, (d - r.height()) / 2);
        } else if (angle > 0) {
            r = RotatedBoundsAboutPoint(r, RectCenter(r), angle);
        }
        if (sx > 1 || sy > 1)
            r = InflateRect(r, (sx - 1) * r.width() / 2, (sy - 1) * r.height() / 2);
    }
    // Taken before the loop, as uniting the children can move the top-left.
    const QPointF offset = r.topLeft();
    for (TControl* c : object.Controls())
        if (auto* child = dynamic_cast<TKRVObject*>(c))
            r = UnionRect(r, child->PaintRect(child->RotationAngle(), includeEffects).translated(offset));
    return r;
}

QRectF AbsoluteBounds(const TControl& object, bool includeChildren)
{
    const QRectF local = object.LocalRect();
    // normalized() restores a positive width and height when the mapping swaps the corners.
    QRectF r = QRectF(object.LocalToAbsolute(local.topLeft()), object.LocalToAbsolute(local.bottomRight())).normalized();
    if (includeChildren)
        for (TControl* c : object.Controls())
            if (auto* child = dynamic_cast<TKRVObject*>(c))
                r = UnionRect(r, AbsoluteBounds(*child, true));
    return r;
}
