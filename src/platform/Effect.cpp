#include "platform/Effect.h"

#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/filters/Shadow.h"

#include <QPainter>
#include <QThread>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
// The farthest a shadow may lie from its content, in local units: no canvas
// is that large, and beyond it device positions no longer fit whole pixels.
constexpr double MaxShadowOffset = 1e6;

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

// ------------------------------------------------------------ shadow making

struct TShadowEffect::TPlan {
    TKey key;
    QPointF offset;
    float softness = 0; // at the device scale
    // Where pixel (0, 0) of a picture made on the device goes.
    QPoint whole;
    // Maps the parent's local coordinates to the content picture.
    QTransform draw;
    QSizeF extent;
};

// A shadow made on the pool: the levels of its content in, the picture out.
// Whoever claims it first (a pool thread, or PaintBehind when no thread has
// begun it yet) makes it; PaintBehind waits for a thread that is making it.
struct TShadowEffect::TJob {
    TKey key;
    TAlphaColor color = 0;
    float opacity = 0;
    float softness = 0;
    Filters::TShadowLevels levels;
    std::atomic<bool> claimed{false};
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    QImage picture;

    void Run()
    {
        QImage made = Filters::FinishShadow(std::move(levels), color, opacity, softness);
        std::lock_guard<std::mutex> guard(lock);
        picture = std::move(made);
        done = true;
        finished.notify_all();
    }
    QImage Take()
    {
        if (!claimed.exchange(true)) {
            Run();
        } else {
            std::unique_lock<std::mutex> guard(lock);
            finished.wait(guard, [this] { return done; });
        }
        return std::move(picture);
    }
};

namespace {
std::atomic<bool> shadowsInParallel{true};
std::atomic<quint64> shadowsTaken{0};
std::atomic<quint64> shadowsMade{0};

// The threads that make shadows: pure work on data each job owns, in a
// queue of their own, so that shadows neither wait behind nor hold up other
// users of Qt's pools. Jobs are announced to sleeping threads in batches:
// waking a thread is a system call, and a woken thread takes every job
// queued up to then.
class TShadowQueue {
public:
    static TShadowQueue& Instance()
    {
        static TShadowQueue queue;
        return queue;
    }
    ~TShadowQueue()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void Post(std::function<void()> job)
    {
        std::lock_guard<std::mutex> guard(lock_);
        jobs_.push_back(std::move(job));
        if (++unannounced_ >= AnnounceEvery)
            AnnounceLocked();
    }
    // Wakes threads for the jobs posted since the last announcement.
    void Announce()
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (unannounced_ > 0)
            AnnounceLocked();
    }

private:
    static constexpr int AnnounceEvery = 8;
    // The thread that paints makes the shadows' content, the slower part:
    // a few threads keep up with it, and each thread keeps the blur's working
    // memory (BoxBlurLevels), whose pages fault in once per thread.
    static constexpr int MaxThreads = 4;

    void AnnounceLocked()
    {
        unannounced_ = 0;
        if (threads_.empty()) {
            const int count = std::clamp(QThread::idealThreadCount(), 1, MaxThreads);
            for (int i = 0; i < count; ++i)
                threads_.emplace_back([this] { Work(); });
        }
        if (idle_ > 0)
            wake_.notify_all();
    }
    void Work()
    {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            while (jobs_.empty() && !stop_) {
                ++idle_;
                wake_.wait(guard);
                --idle_;
            }
            if (stop_)
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            guard.unlock();
            job();
            job = nullptr;
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    int unannounced_ = 0;
    bool stop_ = false;
};
} // namespace

bool TShadowEffect::InParallel() { return shadowsInParallel; }
void TShadowEffect::SetInParallel(bool on) { shadowsInParallel = on; }
quint64 TShadowEffect::ShadowsTaken() { return shadowsTaken; }
quint64 TShadowEffect::ShadowsMade() { return shadowsMade; }

bool TShadowEffect::TKey::Matches(const TKey& other) const
{
    constexpr double SamePhase = 1.0 / 1024;
    if (version != other.version || scale != other.scale || area != other.area || onDevice != other.onDevice)
        return false;
    return !onDevice
        || (device.m11() == other.device.m11() && device.m12() == other.device.m12()
            && device.m21() == other.device.m21() && device.m22() == other.device.m22()
            && std::fabs(device.dx() - other.device.dx()) <= SamePhase
            && std::fabs(device.dy() - other.device.dy()) <= SamePhase);
}

bool TShadowEffect::MakePlan(const QTransform& m, const TControl& parent, TPlan& plan) const
{
    if (opacity_ <= 0 || AlphaOf(shadowColor_) == 0)
        return false;
    // An offset that is not a number or lies farther than any canvas draws
    // no shadow.
    const QPointF o = ShadowOffset();
    if (!(std::fabs(o.x()) <= MaxShadowOffset && std::fabs(o.y()) <= MaxShadowOffset))
        return false;
    const QRectF area = GetRect(parent.LocalRect());
    if (RectIsEmpty(area))
        return false;
    double s = std::sqrt(std::fabs(m.determinant()));
    if (!(s > 0))
        return false;
    s = std::min(s, MaxShadowSide / std::max(area.width(), area.height()));

    // The shadow is made as it lands on the device and set on whole device
    // pixels as it is, not resampled there. Moved only, it goes where the
    // painter puts a picture drawn at a fraction of a pixel (the nearest
    // whole pixel). Scaled or turned, its content is drawn with the device
    // matrix at the sub-pixel position where it lands, and blurred there.
    // Only a shadow too large for a picture of its own at the device scale is
    // made smaller in the object's own coordinates and drawn resampled.
    const int deviceMargin = Filters::ShadowMargin(float(softness_ * s));
    const bool moved = m.type() <= QTransform::TxTranslate && s == 1;
    const QRectF landing = m.mapRect(area.translated(o));
    const bool onDevice =
        moved || (s == std::sqrt(std::fabs(m.determinant())) && std::max(landing.width(), landing.height()) <= MaxShadowSide);
    plan.whole = QPoint(0, 0);
    plan.draw = QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(s, s);
    plan.extent = area.size() * s;
    // The device matrix without its whole pixels: what the picture depends on.
    QTransform device;
    if (moved) {
        plan.whole = QPoint(qRound(area.left() - deviceMargin + o.x() + m.dx()),
                            qRound(area.top() - deviceMargin + o.y() + m.dy()));
    } else if (onDevice) {
        const QPointF origin(std::floor(landing.left()), std::floor(landing.top()));
        plan.whole = origin.toPoint() - QPoint(deviceMargin, deviceMargin);
        plan.draw = QTransform::fromTranslate(o.x(), o.y()) * m * QTransform::fromTranslate(-origin.x(), -origin.y());
        plan.extent = QSizeF(landing.right() - origin.x(), landing.bottom() - origin.y());
        device = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx() - std::floor(m.dx()), m.dy() - std::floor(m.dy()));
    }
    plan.key = TKey{parent.Version(), s, area, onDevice, device};
    plan.offset = o;
    plan.softness = float(softness_ * s);
    return true;
}

Filters::TShadowLevels TShadowEffect::ContentLevels(const TCanvas& canvas, TControl& parent, const TPlan& plan) const
{
    const QSize size(std::max(1, int(std::ceil(plan.extent.width()))), std::max(1, int(std::ceil(plan.extent.height()))));
    TShadowContent content(size);
    {
        QPainter painter(&content.Image());
        painter.setRenderHint(QPainter::Antialiasing);
        TCanvas offscreen(&painter, canvas.Context());
        offscreen.SetMatrix(plan.draw);
        parent.PaintTo(offscreen);
    }
    return Filters::ShadowLevels(content.Image(), plan.softness);
}

void TShadowEffect::StartBehind(TCanvas& canvas, TControl& parent)
{
    if (!shadowsInParallel)
        return;
    TPlan plan;
    if (!MakePlan(canvas.Painter()->worldTransform(), parent, plan)) {
        job_.reset();
        return;
    }
    if ((!cache_.isNull() && cacheKey_.Matches(plan.key)) || (job_ && job_->key.Matches(plan.key)))
        return;
    auto job = std::make_shared<TJob>();
    job->levels = ContentLevels(canvas, parent, plan);
    // Drawing the content may have renewed the change counter (something
    // laid out on first paint); the shadow is then made when it is painted.
    if (parent.Version() != plan.key.version) {
        job_.reset();
        return;
    }
    job->key = plan.key;
    job->color = shadowColor_;
    job->opacity = opacity_;
    job->softness = plan.softness;
    job_ = job;
    TShadowQueue::Instance().Post([job = std::move(job)] {
        if (!job->claimed.exchange(true))
            job->Run();
    });
}

void TShadowEffect::PaintBehind(TCanvas& canvas, TControl& parent)
{
    TPlan plan;
    if (!MakePlan(canvas.Painter()->worldTransform(), parent, plan)) {
        job_.reset();
        return;
    }
    if (cache_.isNull() || !cacheKey_.Matches(plan.key)) {
        const std::shared_ptr<TJob> job = std::move(job_);
        if (job && job->key.Matches(plan.key) && job->color == shadowColor_ && job->opacity == opacity_
            && job->softness == plan.softness) {
            // The jobs behind this one go to the threads while it is taken.
            TShadowQueue::Instance().Announce();
            cache_ = job->Take();
            cacheKey_ = job->key;
            ++shadowsTaken;
        } else {
            cache_ = Filters::FinishShadow(ContentLevels(canvas, parent, plan), shadowColor_, opacity_, plan.softness);
            cacheKey_ = plan.key;
            ++shadowsMade;
        }
    }
    job_.reset();
    if (cache_.isNull())
        return;
    if (plan.key.onDevice) {
        TCanvasSaveState state(canvas);
        canvas.Painter()->setWorldTransform(QTransform());
        canvas.DrawBitmap(cache_, QRectF(QPointF(0, 0), cache_.size()),
                          QRectF(QPointF(plan.whole), QSizeF(cache_.size())), parent.AbsoluteOpacity(), true);
        return;
    }
    const double s = plan.key.scale;
    const double margin = Filters::ShadowMargin(plan.softness) / s;
    const QRectF dst(plan.key.area.left() - margin + plan.offset.x(), plan.key.area.top() - margin + plan.offset.y(),
                     cache_.width() / s, cache_.height() / s);
    canvas.DrawBitmap(cache_, QRectF(QPointF(0, 0), cache_.size()), dst, parent.AbsoluteOpacity());
}
