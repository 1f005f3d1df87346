#pragma once
// The shadow of a document object. Its area also covers what the object draws
// outside its rectangle (callout pointers, arrow caps): the object says how
// far through TKRVObject::ShadowContentRect and ShadowOffsetAdjust.
#include "platform/Effect.h"

// A direction brought into [0, 360) by adding or subtracting 360 once.
inline float WrapDirection(float d)
{
    if (d < 0)
        d += 360;
    else if (d >= 360)
        d -= 360;
    return d;
}

class TKRVShadowEffect : public TShadowEffect {
public:
    explicit TKRVShadowEffect(TComponent* owner = nullptr) : TShadowEffect(owner) {}
    QString ClassName() const override { return QStringLiteral("TKRVShadowEffect"); }

    QRectF GetRect(const QRectF& R) const override;
    QPointF GetOffset() const override;
};
