#include "platform/Effect.h"

#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/filters/Shadow.h"

#include <QPainter>
#include <cmath>
#include <memory>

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

// A clear picture for the content a shadow is made from, drawn in memory
// this thread keeps from one shadow to the next (up to KeptBytes): shadow
// after shadow, fresh memory would fault its pages in again each time. A
// shadow inside the content of another (a child's, drawn while the parent's
// content is drawn) gets a picture of its own.
class TShadowContent {
public:
    explicit TShadowContent(const QSize& size)
    {
        const size_t bytesPerLine = size_t(size.width()) * 4;
        const size_t bytes = bytesPerLine * size_t(size.height());
        if (inUse_ || bytes > KeptBytes) {
            image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        } else {
            if (bytes > kept_) {
                memory_ = std::make_unique_for_overwrite<uchar[]>(bytes);
                kept_ = bytes;
            }
            image_ = QImage(memory_.get(), size.width(), size.height(), qsizetype(bytesPerLine),
                            QImage::Format_ARGB32_Premultiplied);
            inUse_ = owner_ = true;
        }
        image_.fill(Qt::transparent);
    }
    ~TShadowContent()
    {
        if (owner_)
            inUse_ = false;
    }
    TShadowContent(const TShadowContent&) = delete;
    TShadowContent& operator=(const TShadowContent&) = delete;

    QImage& Image() { return image_; }

private:
    static constexpr size_t KeptBytes = size_t(16) << 20;
    static thread_local std::unique_ptr<uchar[]> memory_;
    static thread_local size_t kept_;
    static thread_local bool inUse_;
    QImage image_;
    bool owner_ = false;
};
thread_local std::unique_ptr<uchar[]> TShadowContent::memory_;
thread_local size_t TShadowContent::kept_ = 0;
thread_local bool TShadowContent::inUse_ = false;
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

    // Moved and scaled alike on both axes only (the usual case): the shadow
    // is set on whole device pixels as it is, not resampled. Moved only, it
    // goes where the painter puts a picture drawn at a fraction of a pixel
    // (the nearest whole pixel). Scaled too, it is made at the sub-pixel
    // position where it lands, which the resampling used to approximate.
    const QPointF o = ShadowOffset();
    const int deviceMargin = Filters::ShadowMargin(float(softness_ * s));
    const bool moved = m.type() <= QTransform::TxTranslate && s == 1;
    const bool aligned = moved || (m.type() == QTransform::TxScale && m.m11() > 0 && m.m11() == m.m22() && s == m.m11());
    QPoint whole(0, 0);
    QPointF phase(0, 0);
    if (moved) {
        whole = QPoint(qRound(area.left() - deviceMargin + o.x() + m.dx()),
                       qRound(area.top() - deviceMargin + o.y() + m.dy()));
    } else if (aligned) {
        const QPointF at = m.map(area.topLeft() + o) - QPointF(deviceMargin, deviceMargin);
        whole = QPoint(int(std::floor(at.x())), int(std::floor(at.y())));
        phase = at - QPointF(whole);
    }
    // A phase within a thousandth of a pixel of the kept one counts as it.
    constexpr double SamePhase = 1.0 / 1024;
    const bool phaseMoved = aligned
        && (std::fabs(phase.x() - cachePhase_.x()) > SamePhase || std::fabs(phase.y() - cachePhase_.y()) > SamePhase);
    if (cache_.isNull() || cacheVersion_ != parent.Version() || cacheScale_ != s || cacheRect_ != area
        || cacheAligned_ != aligned || phaseMoved) {
        const QSize size(std::max(1, int(std::ceil(area.width() * s + phase.x()))),
                         std::max(1, int(std::ceil(area.height() * s + phase.y()))));
        TShadowContent content(size);
        {
            QPainter painter(&content.Image());
            painter.setRenderHint(QPainter::Antialiasing);
            TPaintContext ctx = canvas.Context();
            TCanvas offscreen(&painter, ctx);
            offscreen.SetMatrix(QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(s, s)
                                * QTransform::fromTranslate(phase.x(), phase.y()));
            parent.PaintTo(offscreen);
        }
        cache_ = Filters::RenderShadow(content.Image(), shadowColor_, opacity_, float(softness_ * s));
        cacheVersion_ = parent.Version();
        cacheScale_ = s;
        cacheRect_ = area;
        cacheAligned_ = aligned;
        cachePhase_ = phase;
    }
    if (cache_.isNull())
        return;
    if (aligned) {
        TCanvasSaveState state(canvas);
        canvas.Painter()->setWorldTransform(QTransform());
        canvas.DrawBitmap(cache_, QRectF(QPointF(0, 0), cache_.size()), QRectF(QPointF(whole), QSizeF(cache_.size())),
                          parent.AbsoluteOpacity(), true);
        return;
    }
    if (cache_.isNull())
        return;
    const double margin = deviceMargin / s;
    const QRectF dst(area.left() - margin + o.x(), area.top() - margin + o.y(), cache_.width() / s,
                     cache_.height() / s);
    canvas.DrawBitmap(cache_, QRectF(QPointF(0, 0), cache_.size()), dst, parent.AbsoluteOpacity());
}
