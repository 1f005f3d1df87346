#pragma once
// Effects are non-visual children of a control that draw around it. The
// shadow effect draws a blurred, tinted copy of the control's own picture
// (the control with its children) behind it.
#include "platform/FmxObject.h"
#include "platform/Types.h"

#include <QImage>

class TCanvas;
class TControl;

class TEffect : public TFmxObject {
public:
    explicit TEffect(TComponent* owner = nullptr) : TFmxObject(owner) {}
    QString ClassName() const override { return QStringLiteral("TEffect"); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);

    // The area, in the parent's local coordinates, that the parent's picture
    // with this effect covers when the parent's content covers R.
    virtual QRectF GetRect(const QRectF& R) const { return R; }
    // Where the parent's local origin lies inside the effect picture.
    virtual QPointF GetOffset() const;

    // Drops what was rendered, so that the next paint renders anew.
    void UpdateParentEffects();
    // Draws the effect behind the parent; the canvas matrix maps the parent's
    // local coordinates to the device.
    virtual void PaintBehind(TCanvas& canvas, TControl& parent) {}

protected:
    TControl* ParentControl() const;
    void Changed();

private:
    bool enabled_ = true;
};

class TShadowEffect : public TEffect {
public:
    explicit TShadowEffect(TComponent* owner = nullptr) : TEffect(owner) {}
    QString ClassName() const override { return QStringLiteral("TShadowEffect"); }

    float Distance() const { return distance_; }
    void SetDistance(float v);
    // Degrees, clockwise on screen.
    float Direction() const { return direction_; }
    void SetDirection(float v);
    float Softness() const { return softness_; }
    void SetSoftness(float v);
    float Opacity() const { return opacity_; }
    void SetOpacity(float v);
    TAlphaColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TAlphaColor c);

    // The shadow's displacement in the parent's local coordinates.
    QPointF ShadowOffset() const;
    // How far the blur reaches beyond the content, in local units.
    int BlurMargin() const;

    QRectF GetRect(const QRectF& R) const override;
    void PaintBehind(TCanvas& canvas, TControl& parent) override;

    // The last rendered shadow picture (for tests and diagnostics).
    const QImage& CachedShadow() const { return cache_; }

private:
    float distance_ = 3;
    float direction_ = 45;
    float softness_ = 0.3f;
    float opacity_ = 0.6f;
    TAlphaColor shadowColor_ = TAlphaColors::Black;

    QImage cache_;
    QRectF cacheRect_;
    quint64 cacheVersion_ = 0;
    double cacheScale_ = 0;
    // Made as it lands on the device: the device matrix with its whole
    // pixels taken away (PaintBehind).
    bool cacheOnDevice_ = false;
    QTransform cacheDevice_;
};
