#pragma once
// A group: holds the grouped objects as children, always sized to enclose them
// exactly, scales them with itself and draws nothing of its own.
#include "model/KRVObject.h"

class TKRVGroup : public TKRVGraphicObject {
public:
    explicit TKRVGroup(TComponent* owner = nullptr) : TKRVGraphicObject(owner, QStringLiteral("TKRVGroup")) {}
    QString ClassName() const override { return QStringLiteral("TKRVGroup"); }

    // Fits the group around its children, keeping them where they are on screen.
    void UpdateSize();
    // Scales every child from the group's current size to the new one.
    void ResizeTo(float newWidth, float newHeight);

    bool DoSetSize(float newWidth, float newHeight) override;
    bool PointInObjectLocal(float, float) const override { return false; }
    void DrawObject(TCanvas&) override {}
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    void SetRotationAngleWithShadow(float value) override;

protected:
    QRectF AnimationBadgeRect(float z) const override;

private:
    bool updatingSize_ = false;
};
