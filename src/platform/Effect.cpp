#include "platform/Effect.h"

#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/filters/Shadow.h"

#include <QPainter>
#include <cmath>

void TEffect::SetEnabled(bool e)
{
    if (e == enabled_)
        return;
    enabled_ = e;
    Changed();
}

TControl* TEffect::ParentControl() const { return dynamic_cast<TControl*>(Parent()); }

QPointF TEffect::GetOffset() const
{
    TControl* p = ParentControl();
    if (!p)
        return QPointF(0, 0);
    const QRectF r = GetRect(p->LocalRect());
    return QPointF(-r.left(), -r.top());
}

void TEffect::UpdateParentEffects() { Changed(); }

void TEffect::Changed()
{
    if (TControl* p = ParentControl())
        p->Repaint();
}

// ------------------------------------------------------------------ shadow

void TShadowEffect::SetDistance(float v)
{
    distance_ = v;
    Changed();
}

void TShadowEffect::SetDirection(float v)
{
    direction_ = v;
    Changed();
}

void TShadowEffect::SetSoftness(float v)
{
    softness_ = std::max(0.0f, v);
    Changed();
}

void TShadowEffect::SetOpacity(float v)
{
    opacity_ = std::clamp(v, 0.0f, 1.0f);
    Changed();
}

void TShadowEffect::SetShadowColor(TAlphaColor c)
{
    shadowColor_ = c;
    Changed();
}

QPointF TShadowEffect::ShadowOffset() const
{
    const double d = DegToRad(direction_);
    return QPointF(distance_ * std::cos(d), distance_ * std::sin(d));
}

int TShadowEffect::BlurMargin() const { return Filters::ShadowMargin(softness_); }

QRectF TShadowEffect::GetRect(const QRectF& R) const
{
    const int m = BlurMargin();
    return UnionRect(R, InflateRect(R, m, m).translated(ShadowOffset()));
}

namespace {
// The largest side of an offscreen shadow picture; beyond it the shadow is
// rendered at a lower resolution and scaled up.
constexpr double MaxShadowSide = 4096;
} // namespace

void TShadowEffect::PaintBehind(TCanvas& canvas, TControl& parent)
{
    if (opacity_ <= 0 || AlphaOf(shadowColor_) == 0)
        return;
    const QRectF area = GetRect(parent.LocalRect());
    if (RectIsEmpty(area))
        return;
    const QTransform m = canvas.Painter()->worldTransform();
    double s = std::sqrt(std::fabs(m.determinant()));
    if (!(s > 0))
        return;
    s = std::min(s, MaxShadowSide / std::max(area.width(), area.height()));

    if (cache_.isNull() || cacheVersion_ != parent.Version() || cacheScale_ != s || cacheRect_ != area) {
        const QSize size(std::max(1, int(std::ceil(area.width() * s))), std::max(1, int(std::ceil(area.height() * s))));
        QImage content(size, QImage::Format_ARGB32_Premultiplied);
        content.fill(Qt::transparent);
        {
            QPainter painter(&content);
            painter.setRenderHint(QPainter::Antialiasing);
            TPaintContext ctx = canvas.Context();
            TCanvas offscreen(&painter, ctx);
            offscreen.SetMatrix(QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(s, s));
            parent.PaintTo(offscreen);
        }
        cache_ = Filters::RenderShadow(content, shadowColor_, opacity_, float(softness_ * s));
        cacheVersion_ = parent.Version();
        cacheScale_ = s;
        cacheRect_ = area;
    }
    if (cache_.isNull())
        return;
    const double margin = Filters::ShadowMargin(float(softness_ * s)) / s;
    const QPointF o = ShadowOffset();
    const QRectF dst(area.left() - margin + o.x(), area.top() - margin + o.y(), cache_.width() / s,
                     cache_.height() / s);
    canvas.DrawBitmap(cache_, QRectF(QPointF(0, 0), cache_.size()), dst, parent.AbsoluteOpacity());
}
