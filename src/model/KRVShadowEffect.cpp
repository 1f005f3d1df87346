/*
 * Lets a parent document object change the content rectangle before the inherited shadow
 * calculation and the offset after it; other parents leave both alone.
 */
#include "model/KRVShadowEffect.h"

#include "model/KRVObject.h"

QRectF TKRVShadowEffect::GetRect(const QRectF& R) const
{
    QRectF r = R;
    if (auto* o = dynamic_cast<const TKRVObject*>(Parent()))
        r = o->ShadowContentRect(r);
    return TShadowEffect::GetRect(r);
}

QPointF TKRVShadowEffect::GetOffset() const
{
    QPointF offset = TShadowEffect::GetOffset();
    if (auto* o = dynamic_cast<const TKRVObject*>(Parent()))
        offset = o->ShadowOffsetAdjust(offset);
    return offset;
}
