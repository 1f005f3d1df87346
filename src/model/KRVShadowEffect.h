#pragma once
// The shadow of a document object. Its area also covers what the object draws
// outside its rectangle (callout pointers, arrow caps): the object says how
// far through TKRVObject::ShadowContentRect and ShadowOffsetAdjust.
#include "platform/Effect.h"

#include <cmath>

// A direction brought into [0, 360) by adding or subtracting 360 once.
inline float WrapDirection(float d)
{
    if (d < 0)
        d += 360;
    else if (d >= 360)
        d -= 360;
    return d;
}

// Any angle brought into [0, 360) (whatever its size).
inline float NormalizeAngle(float d)
{
    if (!std::isfinite(d))
        return 0;
    d = std::fmod(d, 360.0f);
    if (d < 0)
        d += 360;
    // A tiny negative angle rounds up to 360 itself.
    return d >= 360 ? 0 : d;
}

class TKRVShadowEffect : public TShadowEffect {
public:
    explicit TKRVShadowEffect(TComponent* owner = nullptr) : TShadowEffect(owner) {}
    QString ClassName() const override { return QStringLiteral("TKRVShadowEffect"); }

    QRectF GetRect(const QRectF& R) const override;
    QPointF GetOffset() const override;
};
