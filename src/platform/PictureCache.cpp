#include "platform/PictureCache.h"

#include "platform/Canvas.h"
#include "platform/Control.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Device pixels around the claimed area; content reaching the outermost
// pixel of the picture is taken to reach beyond it.
constexpr int Ring = 3;
// Frames a picture survives without being drawn.
constexpr quint64 KeepFrames = 8;

bool Close(qreal a, qreal b, qreal tolerance)
{
    return std::fabs(a - b) <= tolerance * std::max<qreal>(1, std::max(std::fabs(a), std::fabs(b)));
}

// Whether a picture drawn with the painter stands in for drawing calls
// composed over what lies below at the device matrix m: other composition
// modes, a painter-wide opacity and projections are drawn directly.
bool Blittable(const QPainter& painter, const QTransform& m)
{
    return m.isAffine() && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && painter.opacity() == 1 && std::isfinite(m.dx()) && std::isfinite(m.dy());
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

void TPictureCache::SetBudget(qint64 bytes)
{
    budget_ = std::max<qint64>(0, bytes);
    for (auto it = sparse_.begin(); bytes_ > budget_ && it != sparse_.end(); ++it)
        DropTiles(it->second);
    while (bytes_ > budget_ && !lru_.empty())
        Drop(entries_.find(lru_.front()));
}

void TPictureCache::BeginFrame(const QRect& area)
{
    ++frame_;
    frameArea_ = area;
}

void TPictureCache::EndFrame()
{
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

void TPictureCache::Blit(QPainter& painter, const QPoint& at, const QImage& image) const
{
    const QRect target(at, image.size());
    if (!frameArea_.isEmpty() && !frameArea_.intersects(target))
        return;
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
            Blit(*painter, entry.origin + offset - entry.offset, entry.image);
        } else {
            // Drawn transformed until the view settles and pictures are
            // made again: picture pixels to the old device, back to local
            // coordinates, then through the current matrix.
            const QTransform saved = painter->worldTransform();
            painter->setWorldTransform(QTransform::fromTranslate(entry.origin.x(), entry.origin.y())
                                       * entry.matrix.inverted() * m);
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
    Blit(*painter, entry.origin, entry.image);
    return true;
}

bool TPictureCache::Make(TControl& control, const TCanvas& canvas, const QTransform& m, TEntry& entry)
{
    bytes_ -= entry.image.sizeInBytes();
    entry.image = QImage();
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
            Blit(*painter, tile.at + shift, tile.image);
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
        Blit(*painter, tile.at, tile.image);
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
            tiles.push_back({origin + cell.topLeft(), picture.copy(cell)});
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
