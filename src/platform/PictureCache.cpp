#include "platform/PictureCache.h"

#include "platform/Canvas.h"
#include "platform/Control.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <optional>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Device pixels around the claimed area; content reaching the outermost
// pixel of the picture is taken to reach beyond it.
constexpr int Ring = 3;
// Frames a picture survives without being drawn.
constexpr quint64 KeepFrames = 8;
// A queue of fewer pixels is drawn on the calling thread: handing it to
// other threads would cost more than it saves.
constexpr qint64 BandedPixels = 256 * 256;
// Bands per thread (threads take the next band as they finish one), and the
// fewest rows a band has.
constexpr int BandsPerThread = 4;
constexpr int MinBandRows = 16;
// Rows for which a band gathers the pictures that reach into them.
constexpr int ChunkRows = 8;
// The most rows a band has when a painter draws into it.
constexpr int PainterBandRows = 64;

bool Close(qreal a, qreal b, qreal tolerance)
{
    return std::fabs(a - b) <= tolerance * std::max<qreal>(1, std::max(std::fabs(a), std::fabs(b)));
}

// Whether a picture drawn with the painter stands in for drawing calls
// composed over what lies below at the device matrix m: other composition
// modes, a painter-wide opacity and projections are drawn directly.
// Kept pictures are placed at whole device pixels; a control whose offset
// lies beyond this (far off any screen) is drawn directly.
constexpr double MaxDeviceOffset = 1 << 28;

bool Blittable(const QPainter& painter, const QTransform& m)
{
    return m.isAffine() && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && painter.opacity() == 1 && std::abs(m.dx()) < MaxDeviceOffset && std::abs(m.dy()) < MaxDeviceOffset;
}

// The device pixels that hold `local` drawn through m, with the ring
// around; empty when they cannot be counted.
QRect DeviceRect(const QTransform& m, const QRectF& local)
{
    const QRectF device = m.mapRect(local).adjusted(-Ring, -Ring, Ring, Ring);
    if (!std::isfinite(device.left()) || !std::isfinite(device.right()) || !std::isfinite(device.top())
        || !std::isfinite(device.bottom()))
        return QRect();
    const double left = std::floor(device.left()), top = std::floor(device.top());
    const double w = std::ceil(device.right()) - left, h = std::ceil(device.bottom()) - top;
    if (w > 1e6 || h > 1e6)
        return QRect();
    return QRect(int(left), int(top), int(w), int(h));
}

// A transparent picture of the device pixels `device`, painted by `paint`
// through m with the canvas's hints and context (without the view's
// pictures); null when it cannot be had.
QImage PaintedPicture(const QRect& device, const QTransform& m, const TCanvas& canvas,
                      const std::function<void(TCanvas& canvas)>& paint)
{
    QImage picture(device.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(canvas.Painter()->renderHints());
    painter.setWorldTransform(m * QTransform::fromTranslate(-device.left(), -device.top()));
    TPaintContext context = canvas.Context();
    context.PictureCache = nullptr;
    TCanvas offscreen(&painter, context);
    paint(offscreen);
    return picture;
}

// Whether any pixel of the picture's outermost rows and columns is drawn.
bool TouchesEdge(const QImage& image)
{
    const int w = image.width(), h = image.height();
    auto row = [&](int y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        return std::any_of(line, line + w, [](QRgb p) { return qAlpha(p) != 0; });
    };
    if (row(0) || row(h - 1))
        return true;
    for (int y = 1; y < h - 1; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (qAlpha(line[0]) != 0 || qAlpha(line[w - 1]) != 0)
            return true;
    }
    return false;
}

// The smallest rectangle holding every drawn pixel; empty when none is.
QRect DrawnRect(const QImage& image)
{
    const int w = image.width(), h = image.height();
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x0 = 0;
        while (x0 < w && qAlpha(line[x0]) == 0)
            ++x0;
        if (x0 == w)
            continue;
        int x1 = w - 1;
        while (qAlpha(line[x1]) == 0)
            --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

bool TPictureCache::TKey::SameContent(const TKey& o) const
{
    return version == o.version && stamp == o.stamp && opacity == o.opacity && preview == o.preview
           && paintingToOther == o.paintingToOther && markScale == o.markScale;
}

bool TPictureCache::TKey::SameGeometry(const TKey& o) const
{
    // The linear part is a product of the same factors when only offsets
    // changed, so it compares all but exactly; a phase within a millionth of
    // a pixel rasterises alike.
    constexpr qreal linear = 1e-9, phase = 1e-6;
    return Close(m11, o.m11, linear) && Close(m12, o.m12, linear) && Close(m21, o.m21, linear)
           && Close(m22, o.m22, linear) && std::fabs(phaseX - o.phaseX) <= phase
           && std::fabs(phaseY - o.phaseY) <= phase;
}

TPictureCache::TPictureCache(qint64 budgetBytes) : budget_(std::max<qint64>(0, budgetBytes)) {}

TPictureCache::~TPictureCache() = default;

void TPictureCache::SetBudget(qint64 bytes)
{
    budget_ = std::max<qint64>(0, bytes);
    for (auto it = sparse_.begin(); bytes_ > budget_ && it != sparse_.end(); ++it)
        DropTiles(it->second);
    while (bytes_ > budget_ && !lru_.empty())
        Drop(entries_.find(lru_.front()));
}

void TPictureCache::BeginFrame(const QRect& area, QPainter* painter)
{
    ++frame_;
    frameArea_ = area;
    // A queue left by a paint that ended early is dropped with its painter.
    DropQueue();
    framePainter_ = nullptr;
    frameImage_ = nullptr;
    // Bands paint the target's rows through painters of their own: only a
    // raster picture of device pixels, painted without clip, is drawn alike.
    if (!painter || bands_ == 1 || !painter->isActive() || painter->hasClipping() || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster || !painter->device()
        || painter->device()->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(painter->device());
    if (image->devicePixelRatio() != 1 || image->format() != QImage::Format_ARGB32_Premultiplied)
        return;
    framePainter_ = painter;
    frameImage_ = image;
}

void TPictureCache::DropQueue()
{
    queued_.clear();
    queuedPixels_ = 0;
    queuedTransformed_ = false;
}

void TPictureCache::FlushBlits()
{
    if (queued_.empty())
        return;
    const QRect device = frameImage_->rect();
    int top = device.bottom() + 1, bottom = device.top() - 1;
    for (const TQueued& q : queued_) {
        const QRect r = QRect(q.at, QSize(q.width, q.height)) & device;
        if (r.isEmpty())
            continue;
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    if (top <= bottom) {
        const int rows = bottom - top + 1;
        int bands = bands_;
        if (bands == 0) {
            const int threads = std::max(1, QThread::idealThreadCount());
            bands = queuedPixels_ < BandedPixels || threads == 1
                        ? 1
                        : std::max(1, std::min(threads * BandsPerThread, rows / MinBandRows));
        }
        // Qt hands a fill of more than about a hundred rows to threads of
        // its own and waits for them; a painter's band stays below that.
        if (queuedTransformed_)
            bands = std::max(bands, (rows + PainterBandRows - 1) / PainterBandRows);
        DrawBands(top, rows, std::min(bands, rows));
    }
    DropQueue();
}

namespace {
// x * a / 255 per channel, rounded as Qt's raster engine rounds it.
inline uint ByteMul(uint x, uint a)
{
    uint t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// Premultiplied source over the destination, as Qt blends it: an opaque
// pixel replaces, a transparent one leaves the destination as it is, the
// rest add the destination times one minus the source's alpha.
void BlendRow(uint* dst, const uint* src, int count)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, as Qt's own SSE2 blend.
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000));
    const __m128i colorMask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i one = _mm_set1_epi16(0xff);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff)
            continue;
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_sub_epi16(one, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, colorMask), a);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_andnot_si128(colorMask, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_add_epi8(s, _mm_or_si128(ag, rb)));
    }
#endif
    for (; i < count; ++i) {
        const uint s = src[i];
        if (s >= 0xff000000u)
            dst[i] = s;
        else if (s != 0)
            dst[i] = s + ByteMul(dst[i], 255 - (s >> 24));
    }
}

// Disjoint, sorted column ranges [first, second) of a row.
using TRanges = std::vector<std::pair<int, int>>;

void AddRange(TRanges& ranges, int x0, int x1)
{
    if (x0 >= x1)
        return;
    auto it = std::lower_bound(ranges.begin(), ranges.end(), x0,
                               [](const std::pair<int, int>& r, int x) { return r.second < x; });
    auto end = it;
    while (end != ranges.end() && end->first <= x1) {
        x0 = std::min(x0, end->first);
        x1 = std::max(x1, end->second);
        ++end;
    }
    it = ranges.erase(it, end);
    ranges.insert(it, {x0, x1});
}

// Calls f(a, b) for each part of [x0, x1) outside the ranges.
template <class F> void ForUncovered(const TRanges& ranges, int x0, int x1, F&& f)
{
    auto it = std::lower_bound(ranges.begin(), ranges.end(), x0,
                               [](const std::pair<int, int>& r, int x) { return r.second <= x; });
    for (; it != ranges.end() && x0 < x1 && it->first < x1; ++it) {
        if (it->first > x0)
            f(x0, it->first);
        x0 = std::max(x0, it->second);
    }
    if (x0 < x1)
        f(x0, x1);
}

// A part of a row that one queued picture draws.
struct TSegment {
    int blit;
    int x0, x1;
};
} // namespace

std::shared_ptr<const TPictureCache::TRows> TPictureCache::RowsOf(const QImage& image)
{
    auto rows = std::make_shared<TRows>(size_t(std::max(0, image.height())));
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        TRowSpan& span = (*rows)[size_t(y)];
        int x0 = 0;
        while (x0 < w && qAlpha(line[x0]) == 0)
            ++x0;
        if (x0 == w)
            continue;
        int x1 = w;
        while (qAlpha(line[x1 - 1]) == 0)
            --x1;
        span.drawn0 = x0;
        span.drawn1 = x1;
        for (int x = x0; x < x1;) {
            if (qAlpha(line[x]) != 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < x1 && qAlpha(line[x]) == 255)
                ++x;
            if (x - start > span.opaque1 - span.opaque0) {
                span.opaque0 = start;
                span.opaque1 = x;
            }
        }
    }
    return rows;
}

void TPictureCache::DrawBands(int firstRow, int rows, int bands)
{
    const int bandRows = (rows + bands - 1) / bands;
    bands = (rows + bandRows - 1) / bandRows;
    // The painter of the frame writes to these very bytes; a non-const
    // bits() could detach the picture from it.
    auto* bits = const_cast<uchar*>(frameImage_->constBits());
    const qsizetype bpl = frameImage_->bytesPerLine();
    const int width = frameImage_->width();
    std::atomic<int> next{0};
    // The part [x0, x1) of row y of a plain picture: its opaque run copied,
    // the rest blended.
    auto blend = [&](const TQueued& q, int y, int x0, int x1) {
        const int r = y - q.at.y();
        const TRowSpan& span = q.spans[r];
        auto* line = reinterpret_cast<uint*>(bits + qsizetype(y) * bpl);
        const auto* src = reinterpret_cast<const uint*>(q.bits + qsizetype(r) * q.bpl) - q.at.x();
        const int o0 = std::clamp(q.at.x() + span.opaque0, x0, x1);
        const int o1 = std::clamp(q.at.x() + span.opaque1, o0, x1);
        BlendRow(line + x0, src + x0, o0 - x0);
        std::memcpy(line + o0, src + o0, size_t(o1 - o0) * 4);
        BlendRow(line + o1, src + o1, x1 - o1);
    };
    auto work = [&] {
        std::vector<int> candidates, chunk;
        TRanges covered;
        std::vector<TSegment> segments;
        for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1)) {
            const int y0 = firstRow + b * bandRows;
            const int y1 = std::min(y0 + bandRows, firstRow + rows);
            candidates.clear();
            for (int i = 0; i < int(queued_.size()); ++i) {
                const TQueued& q = queued_[size_t(i)];
                if (q.at.y() < y1 && q.at.y() + q.height > y0 && q.at.x() < width && q.at.x() + q.width > 0)
                    candidates.push_back(i);
            }
            if (queuedTransformed_) {
                // Pictures drawn scaled or turned (a moving zoom) go through a
                // painter of the band's rows, in order with the plain ones.
                QImage band(bits + qsizetype(y0) * bpl, width, y1 - y0, bpl, frameImage_->format());
                std::optional<QPainter> painter;
                for (int i : candidates) {
                    const TQueued& q = queued_[size_t(i)];
                    if (q.transformed) {
                        if (!painter)
                            painter.emplace(&band);
                        painter->setRenderHints(q.hints);
                        painter->setWorldTransform(q.transform * QTransform::fromTranslate(0, -y0));
                        painter->drawImage(QPointF(0, 0), q.image);
                        continue;
                    }
                    for (int y = std::max(y0, q.at.y()); y < std::min(y1, q.at.y() + q.height); ++y) {
                        const TRowSpan& span = q.spans[y - q.at.y()];
                        const int x0 = std::max(0, q.at.x() + span.drawn0);
                        const int x1 = std::min(width, q.at.x() + span.drawn1);
                        if (x0 < x1)
                            blend(q, y, x0, x1);
                    }
                }
                continue;
            }
            for (int y = y0; y < y1; ++y) {
                if ((y - y0) % ChunkRows == 0) {
                    // The pictures that reach into the next rows.
                    const int end = std::min(y + ChunkRows, y1);
                    chunk.clear();
                    for (int i : candidates) {
                        const TQueued& q = queued_[size_t(i)];
                        if (q.at.y() < end && q.at.y() + q.height > y)
                            chunk.push_back(i);
                    }
                }
                // From the topmost picture down: each draws what no opaque
                // run above it covers.
                covered.clear();
                segments.clear();
                for (auto c = chunk.rbegin(); c != chunk.rend(); ++c) {
                    const TQueued& q = queued_[size_t(*c)];
                    const int r = y - q.at.y();
                    if (r < 0 || r >= q.height)
                        continue;
                    const TRowSpan& span = q.spans[r];
                    const int x0 = std::max(0, q.at.x() + span.drawn0);
                    const int x1 = std::min(width, q.at.x() + span.drawn1);
                    if (x0 >= x1)
                        continue;
                    ForUncovered(covered, x0, x1, [&](int a, int e) { segments.push_back({*c, a, e}); });
                    AddRange(covered, std::max(0, q.at.x() + span.opaque0), std::min(width, q.at.x() + span.opaque1));
                    if (covered.size() == 1 && covered.front().first == 0 && covered.front().second == width)
                        break;
                }
                for (auto s = segments.rbegin(); s != segments.rend(); ++s)
                    blend(queued_[size_t(s->blit)], y, s->x0, s->x1);
            }
        }
    };
    if (bands > 1)
        ++bandedFlushes_;
    int helpers = 0;
    if (bands > 1) {
        if (!pool_) {
            pool_ = std::make_unique<QThreadPool>();
            pool_->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        }
        helpers = std::min(bands - 1, pool_->maxThreadCount());
    }
    QSemaphore finished;
    for (int i = 0; i < helpers; ++i)
        pool_->start([&work, &finished] {
            work();
            finished.release();
        });
    work();
    finished.acquire(helpers);
}

void TPictureCache::EndFrame()
{
    FlushBlits();
    framePainter_ = nullptr;
    frameImage_ = nullptr;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (it->second.lastFrame + KeepFrames < frame_)
            Drop(it);
        it = next;
    }
    for (auto it = sparse_.begin(); it != sparse_.end();) {
        if (it->second.lastFrame + KeepFrames < frame_) {
            DropTiles(it->second);
            it = sparse_.erase(it);
        } else {
            ++it;
        }
    }
}

void TPictureCache::Clear()
{
    DropQueue();
    entries_.clear();
    lru_.clear();
    sparse_.clear();
    bytes_ = 0;
}

void TPictureCache::Drop(std::unordered_map<uint64_t, TEntry>::iterator it)
{
    if (it == entries_.end())
        return;
    bytes_ -= it->second.image.sizeInBytes();
    lru_.erase(it->second.lru);
    entries_.erase(it);
}

void TPictureCache::Touch(TEntry& entry)
{
    entry.lastFrame = frame_;
    lru_.splice(lru_.end(), lru_, entry.lru);
}

bool TPictureCache::MakeRoom(qint64 bytes, uint64_t keep)
{
    if (bytes > budget_)
        return false;
    auto it = lru_.begin();
    while (bytes_ + bytes > budget_ && it != lru_.end()) {
        const uint64_t serial = *it++;
        auto found = entries_.find(serial);
        if (serial == keep || found->second.image.isNull())
            continue;
        if (found->second.lastFrame == frame_)
            return false;
        Drop(found);
    }
    return bytes_ + bytes <= budget_;
}

TPictureCache::TKey TPictureCache::KeyOf(TControl& control, const TCanvas& canvas, const QTransform& m) const
{
    TKey k;
    k.version = control.Version();
    k.stamp = control.PictureStamp();
    k.opacity = control.AbsoluteOpacity();
    k.preview = canvas.Context().Preview;
    k.paintingToOther = canvas.Context().PaintingToOther;
    k.markScale = canvas.Context().MarkScaleFactor;
    k.m11 = m.m11();
    k.m12 = m.m12();
    k.m21 = m.m21();
    k.m22 = m.m22();
    k.phaseX = m.dx() - std::floor(m.dx());
    k.phaseY = m.dy() - std::floor(m.dy());
    return k;
}

void TPictureCache::Blit(QPainter& painter, const QPoint& at, const QImage& image,
                         const std::shared_ptr<const TRows>& rows)
{
    const QRect target(at, image.size());
    if (!frameArea_.isEmpty() && !frameArea_.intersects(target))
        return;
    // Onto the frame's picture without a clip set below the frame: queued
    // for the bands. Anything else draws at once, after what is queued.
    if (&painter == framePainter_ && rows && !painter.hasClipping()
        && image.format() == QImage::Format_ARGB32_Premultiplied) {
        queued_.push_back({at, image.width(), image.height(), image.constBits(), image.bytesPerLine(), rows->data(),
                           image, rows, QTransform(), {}, false});
        queuedPixels_ += qint64(image.width()) * image.height();
        return;
    }
    FlushBlits();
    // Without smoothing Qt blends the picture's rows straight onto the
    // device; with it, even an untransformed picture goes through its
    // texture filler span by span. Both compose the same pixels.
    const QTransform saved = painter.worldTransform();
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setWorldTransform(QTransform());
    painter.drawImage(at, image);
    painter.setWorldTransform(saved);
    if (smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

bool TPictureCache::Draw(TControl& control, TCanvas& canvas, const QTransform& m)
{
    QPainter* painter = canvas.Painter();
    if (!Blittable(*painter, m))
        return false;
    const uint64_t serial = control.Serial();
    const TKey key = KeyOf(control, canvas, m);
    auto it = entries_.find(serial);
    if (it == entries_.end()) {
        lru_.push_back(serial);
        it = entries_.emplace(serial, TEntry{}).first;
        it->second.lru = std::prev(lru_.end());
        it->second.key.version = key.version + 1; // never matches
    }
    TEntry& entry = it->second;
    Touch(entry);
    const bool sameContent = entry.key.SameContent(key);
    const bool sameGeometry = entry.key.SameGeometry(key);
    const QPoint offset(int(std::floor(m.dx())), int(std::floor(m.dy())));
    if (sameContent && entry.direct && sameGeometry && entry.offset == offset)
        return false;
    if (sameContent && !entry.image.isNull() && (sameGeometry || interim_)) {
        if (sameGeometry) {
            Blit(*painter, entry.origin + offset - entry.offset, entry.image, entry.rows);
        } else {
            // Drawn transformed until the view settles and pictures are
            // made again: picture pixels to the old device, back to local
            // coordinates, then through the current matrix.
            const QTransform transform =
                QTransform::fromTranslate(entry.origin.x(), entry.origin.y()) * entry.matrix.inverted() * m;
            if (painter == framePainter_ && !painter->hasClipping()) {
                // Queued for the bands: the area it may touch, with a pixel
                // around for the edges.
                const QRect touched = transform.mapRect(QRectF(entry.image.rect())).toAlignedRect().adjusted(-1, -1, 1, 1);
                if (!frameArea_.isEmpty() && !frameArea_.intersects(touched))
                    return true;
                queued_.push_back({touched.topLeft(), touched.width(), touched.height(), nullptr, 0, nullptr,
                                   entry.image, nullptr, transform, painter->renderHints(), true});
                queuedPixels_ += qint64(touched.width()) * touched.height();
                queuedTransformed_ = true;
                return true;
            }
            FlushBlits();
            const QTransform saved = painter->worldTransform();
            painter->setWorldTransform(transform);
            painter->drawImage(QPointF(0, 0), entry.image);
            painter->setWorldTransform(saved);
        }
        return true;
    }
    const bool changed = !sameContent || !sameGeometry;
    if (changed && entry.changedFrame != 0 && entry.changedFrame + 1 >= frame_) {
        // Changed again in the next frame (a drag, an animation): drawn
        // directly until it rests, instead of making a picture every frame.
        bytes_ -= entry.image.sizeInBytes();
        entry.image = QImage();
        entry.rows.reset();
        entry.direct = false;
        entry.key = key;
        entry.changedFrame = frame_;
        return false;
    }
    if (changed)
        entry.changedFrame = frame_;
    const bool made = Make(control, canvas, m, entry);
    entry.key = key;
    if (!made)
        return false;
    Blit(*painter, entry.origin, entry.image, entry.rows);
    return true;
}

bool TPictureCache::Make(TControl& control, const TCanvas& canvas, const QTransform& m, TEntry& entry)
{
    bytes_ -= entry.image.sizeInBytes();
    entry.image = QImage();
    entry.rows.reset();
    // Too large, or beyond its claimed area: drawn directly until something
    // of the key changes. A picture that does not fit the budget now is
    // tried again in the next frame.
    entry.direct = true;
    entry.offset = QPoint(int(std::floor(m.dx())), int(std::floor(m.dy())));
    const QRectF claimed = control.PaintArea();
    QRectF local = claimed;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QRect device = DeviceRect(m, local);
        if (device.isEmpty())
            return false;
        // A control outside the device is kept as well: its picture is not
        // drawn (BeginFrame's area) until a pan brings it into view, where
        // drawing it directly would lay it out and fill it every frame only
        // for Qt to clip it all away.
        if (!maxSize_.isEmpty() && (device.width() > maxSize_.width() || device.height() > maxSize_.height()))
            return false;
        if (!MakeRoom(qint64(device.width()) * device.height() * 4, control.Serial())) {
            entry.direct = false;
            return false;
        }
        QImage picture = PaintedPicture(device, m, canvas, [&control](TCanvas& c) { control.PaintPicture(c); });
        if (picture.isNull()) {
            entry.direct = false;
            return false;
        }
        const QPoint origin = device.topLeft();
        ++made_;
        if (OnPictureMade)
            OnPictureMade(control);
        if (TouchesEdge(picture)) {
            // The content reaches beyond the claimed area (a text running
            // out of its box): one try with room all around.
            const double grow = std::max(local.width(), local.height());
            local = local.adjusted(-grow, -grow, grow, grow);
            continue;
        }
        const QRect drawn = DrawnRect(picture);
        if (drawn.isEmpty()) {
            picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
        } else if (drawn.size() != picture.size()) {
            picture = picture.copy(drawn);
        }
        entry.image = std::move(picture);
        entry.rows = RowsOf(entry.image);
        entry.origin = origin + (drawn.isEmpty() ? QPoint() : drawn.topLeft());
        entry.matrix = m;
        entry.direct = false;
        bytes_ += entry.image.sizeInBytes();
        peakBytes_ = std::max(peakBytes_, bytes_);
        return true;
    }
    return false;
}

// ------------------------------------------------------------ sparse drawings

namespace {
// Device pixels on each side of a tile of a sparse drawing.
constexpr int TileSize = 64;
} // namespace

void TPictureCache::DropTiles(TSparseEntry& entry)
{
    bytes_ -= entry.bytes;
    entry.bytes = 0;
    entry.tiles.clear();
    entry.made = false;
}

bool TPictureCache::DrawSparse(TControl& control, TCanvas& canvas, const QRectF& area, quint64 state,
                               const std::function<void(TCanvas& canvas)>& paint)
{
    QPainter* painter = canvas.Painter();
    const QTransform m = painter->worldTransform();
    if (!Blittable(*painter, m))
        return false;
    TKey key = KeyOf(control, canvas, m);
    key.stamp ^= state + 0x9E3779B97F4A7C15ull + (key.stamp << 6) + (key.stamp >> 2);
    auto [it, added] = sparse_.try_emplace(control.Serial());
    TSparseEntry& entry = it->second;
    if (added)
        entry.key.version = key.version + 1; // never matches
    entry.lastFrame = frame_;
    const bool same = entry.key.SameContent(key) && entry.key.SameGeometry(key);
    if (same && entry.direct)
        return false;
    if (same && entry.made) {
        const QPoint shift = QPoint(int(std::floor(m.dx())), int(std::floor(m.dy()))) - entry.offset;
        for (const TTile& tile : entry.tiles)
            Blit(*painter, tile.at + shift, tile.image, tile.rows);
        // The caller goes on drawing directly.
        FlushBlits();
        return true;
    }
    DropTiles(entry);
    entry.direct = false;
    const bool again = entry.changedFrame != 0 && entry.changedFrame + 1 >= frame_;
    entry.key = key;
    entry.changedFrame = frame_;
    // Changed again in the next frame: drawn directly until it rests.
    if (again)
        return false;
    entry.direct = !MakeSparse(control, canvas, m, area, paint, entry);
    if (entry.direct)
        return false;
    for (const TTile& tile : entry.tiles)
        Blit(*painter, tile.at, tile.image, tile.rows);
    FlushBlits();
    return true;
}

bool TPictureCache::MakeSparse(TControl& control, const TCanvas& canvas, const QTransform& m, const QRectF& area,
                               const std::function<void(TCanvas& canvas)>& paint, TSparseEntry& entry)
{
    const QRect device = DeviceRect(m, area);
    // At most the view with the ring around it: a slide shown whole.
    if (device.isEmpty() || maxSize_.isEmpty() || device.width() > maxSize_.width() + 2 * Ring + 2
        || device.height() > maxSize_.height() + 2 * Ring + 2)
        return false;
    const QImage picture = PaintedPicture(device, m, canvas, paint);
    if (picture.isNull())
        return false;
    ++made_;
    if (OnPictureMade)
        OnPictureMade(control);
    if (TouchesEdge(picture))
        return false;
    const QPoint origin = device.topLeft();
    std::vector<TTile> tiles;
    qint64 bytes = 0;
    for (int y = 0; y < picture.height(); y += TileSize) {
        for (int x = 0; x < picture.width(); x += TileSize) {
            const QRect cell = QRect(x, y, TileSize, TileSize) & picture.rect();
            bool drawn = false;
            for (int row = cell.top(); row <= cell.bottom() && !drawn; ++row) {
                const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(row)) + cell.left();
                drawn = std::any_of(line, line + cell.width(), [](QRgb p) { return qAlpha(p) != 0; });
            }
            if (!drawn)
                continue;
            QImage tile = picture.copy(cell);
            auto rows = RowsOf(tile);
            tiles.push_back({origin + cell.topLeft(), std::move(tile), std::move(rows)});
            bytes += tiles.back().image.sizeInBytes();
        }
    }
    if (!MakeRoom(bytes, 0))
        return false;
    entry.tiles = std::move(tiles);
    entry.bytes = bytes;
    entry.offset = QPoint(int(std::floor(m.dx())), int(std::floor(m.dy())));
    entry.made = true;
    bytes_ += bytes;
    peakBytes_ = std::max(peakBytes_, bytes_);
    return true;
}
