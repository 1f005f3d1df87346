#pragma once
// A mouse-cursor picture: a picture whose hotspot marks the pointer's tip.
#include "model/KRVCustomImage.h"

class TKRVCursor : public TKRVCustomImage {
public:
    explicit TKRVCursor(TComponent* owner = nullptr) : TKRVCustomImage(owner, QStringLiteral("TKRVCursor")) {}
    QString ClassName() const override { return QStringLiteral("TKRVCursor"); }

    // The pointer's tip in the object's own coordinates; (0, 0) at first.
    QPointF Hotspot() const { return hotspot_; }
    // Calls Changed when the point differs.
    void SetHotspot(const QPointF& value);

    bool GetCanResize() const override { return true; }

private:
    QPointF hotspot_{0, 0};
};
