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

    // The shadow is made as it lands on the device and set on whole device
    // pixels as it is, not resampled there. Moved only, it goes where the
    // painter puts a picture drawn at a fraction of a pixel (the nearest
    // whole pixel). Scaled or turned, its content is drawn with the device
    // matrix at the sub-pixel position where it lands, and blurred there.
    // Only a shadow too large for a picture of its own at the device scale is
    // made smaller in the object's own coordinates and drawn resampled.
    const QPointF o = ShadowOffset();
    const int deviceMargin = Filters::ShadowMargin(float(softness_ * s));
    const bool moved = m.type() <= QTransform::TxTranslate && s == 1;
    const QRectF landing = m.mapRect(area.translated(o));
    const bool onDevice =
        moved || (s == std::sqrt(std::fabs(m.determinant())) && std::max(landing.width(), landing.height()) <= MaxShadowSide);
    QPoint whole(0, 0);
    QTransform draw = QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(s, s);
    QSizeF extent = area.size() * s;
    // The device matrix without its whole pixels: what the picture depends on.
    QTransform device;
    if (moved) {
        whole = QPoint(qRound(area.left() - deviceMargin + o.x() + m.dx()),
                       qRound(area.top() - deviceMargin + o.y() + m.dy()));
    } else if (onDevice) {
        const QPointF origin(std::floor(landing.left()), std::floor(landing.top()));
        whole = origin.toPoint() - QPoint(deviceMargin, deviceMargin);
        draw = QTransform::fromTranslate(o.x(), o.y()) * m * QTransform::fromTranslate(-origin.x(), -origin.y());
        extent = QSizeF(landing.right() - origin.x(), landing.bottom() - origin.y());
        device = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx() - std::floor(m.dx()), m.dy() - std::floor(m.dy()));
    }
    // A phase within a thousandth of a pixel of the kept one counts as it.
    constexpr double SamePhase = 1.0 / 1024;
    const bool deviceMoved = onDevice
        && (device.m11() != cacheDevice_.m11() || device.m12() != cacheDevice_.m12() || device.m21() != cacheDevice_.m21()
            || device.m22() != cacheDevice_.m22() || std::fabs(device.dx() - cacheDevice_.dx()) > SamePhase
            || std::fabs(device.dy() - cacheDevice_.dy()) > SamePhase);
    if (cache_.isNull() || cacheVersion_ != parent.Version() || cacheScale_ != s || cacheRect_ != area
        || cacheOnDevice_ != onDevice || deviceMoved) {
        const QSize size(std::max(1, int(std::ceil(extent.width()))), std::max(1, int(std::ceil(extent.height()))));
        TShadowContent content(size);
        {
            QPainter painter(&content.Image());
            painter.setRenderHint(QPainter::Antialiasing);
            TPaintContext ctx = canvas.Context();
            TCanvas offscreen(&painter, ctx);
            offscreen.SetMatrix(draw);
            parent.PaintTo(offscreen);
        }
        cache_ = Filters::RenderShadow(content.Image(), shadowColor_, opacity_, float(softness_ * s));
        cacheVersion_ = parent.Version();
        cacheScale_ = s;
        cacheRect_ = area;
        cacheOnDevice_ = onDevice;
        cacheDevice_ = device;
    }
    if (cache_.isNull())
        return;
    if (onDevice) {
        TCanvasSaveState state(canvas);
        canvas.Painter()->setWorldTransform(QTransform());
        canvas.DrawBitmap(cache_, QRectF(QPointF(0, 0), cache_.size()), QRectF(QPointF(whole), QSizeF(cache_.size())),
                          parent.AbsoluteOpacity(), true);
        return;
    }
    const double margin = deviceMargin / s;
    const QRectF dst(area.left() - margin + o.x(), area.top() - margin + o.y(), cache_.width() / s,
                     cache_.height() / s);
    canvas.DrawBitmap(cache_, QRectF(QPointF(0, 0), cache_.size()), dst, parent.AbsoluteOpacity());
}
