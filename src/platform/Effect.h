#pragma once
// Effects are non-visual children of a control that draw around it. The
// shadow effect draws a blurred, tinted copy of the control's own picture
// (the control with its children) behind it.
#include "platform/FmxObject.h"
#include "platform/Types.h"

#include <QImage>

#include <memory>

class TCanvas;
class TControl;
namespace Filters {
struct TShadowLevels;
}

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
    // Called with the canvas as PaintBehind will get it, before the parent
    // and its siblings are painted: an effect may start work here that
    // PaintBehind then takes (TControl::PaintChildren).
    virtual void StartBehind(TCanvas& canvas, TControl& parent) {}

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
    // Draws the parent's content for the shadow now and hands its blur and
    // tint to a thread pool, when the kept shadow will not do; PaintBehind
    // takes the result when nothing it depends on changed meanwhile, and
    // makes the shadow itself otherwise.
    void StartBehind(TCanvas& canvas, TControl& parent) override;

    // Whether StartBehind hands shadows to the pool (on unless switched off,
    // for comparisons of the two ways).
    static bool InParallel();
    static void SetInParallel(bool on);
    // How many shadows PaintBehind took from the pool and how many it made
    // itself, since the program started (for tests and diagnostics).
    static quint64 ShadowsTaken();
    static quint64 ShadowsMade();

    // The last rendered shadow picture (for tests and diagnostics).
    const QImage& CachedShadow() const { return cache_; }

private:
    // What a made shadow picture depends on beyond the effect's own
    // properties (whose changes renew the parent's change counter).
    struct TKey {
        quint64 version = 0;
        double scale = 0;
        QRectF area;
        // Made as it lands on the device: the device matrix with its whole
        // pixels taken away (PaintBehind).
        bool onDevice = false;
        QTransform device;
        // A phase within a thousandth of a pixel of the kept one counts as it.
        bool Matches(const TKey& other) const;
    };
    struct TPlan;
    struct TJob;
    // Where and how the shadow lands under the painter matrix m; False when
    // nothing is drawn.
    bool MakePlan(const QTransform& m, const TControl& parent, TPlan& plan) const;
    // The parent's content drawn as the plan says, as the levels of its alpha.
    Filters::TShadowLevels ContentLevels(const TCanvas& canvas, TControl& parent, const TPlan& plan) const;

    float distance_ = 3;
    float direction_ = 45;
    float softness_ = 0.3f;
    float opacity_ = 0.6f;
    TAlphaColor shadowColor_ = TAlphaColors::Black;

    QImage cache_;
    TKey cacheKey_;
    // The shadow StartBehind handed to the pool (the job owns all it works
    // on, so it may outlive the effect).
    std::shared_ptr<TJob> job_;
};
