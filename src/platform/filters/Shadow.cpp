/*
 * Turns a picture's alpha into a blurred, tinted shadow picture. ShadowLevels copies the alpha,
 * one byte per pixel, into a block from a shared pool, with a zeroed margin around it.
 * FinishShadow blurs that block in place, maps each byte through a table of 256 tinted pixels and
 * gives the block back. The pool is the only state shared between calls, and a mutex guards it
 * because the two steps may run on different threads.
 */
#include "platform/filters/Shadow.h"

#include "platform/filters/BoxBlur.h"
#include "platform/filters/GaussianBlur.h"
#include "platform/HugePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace Filters {

namespace {
// Memory for shadow levels. FinishShadow hands it back for the next shadow
// (up to KeptBytes); new memory is cut from slabs of 2 MB in huge pages,
// each alive while a piece of it is. Fresh memory faults its pages in, and
// the levels of a render's shadows are read one after the other on the
// painting thread while other threads blur the ones before.
class TLevelsPool {
public:
    static TLevelsPool& Instance()
    {
        static TLevelsPool pool;
        return pool;
    }
    // The block's contents are undefined: it may hold an earlier shadow or fresh memory. The
    // caller must write every byte it later reads, and must pass the returned capacity back to
    // Give.
    std::shared_ptr<uint8_t[]> Take(size_t bytes, size_t& capacity)
    {
        // Rounding up to 64 bytes (100 becomes 128) keeps each piece at a multiple of 64 from its
        // slab's start.
        bytes = (bytes + 63) / 64 * 64;
        std::lock_guard<std::mutex> guard(lock_);
        // The smallest kept block that holds them.
        size_t best = free_.size();
        for (size_t i = 0; i < free_.size(); ++i)
            if (free_[i].capacity >= bytes && (best == free_.size() || free_[i].capacity < free_[best].capacity))
                best = i;
        if (best < free_.size()) {
            TBlock block = std::move(free_[best]);
            // Order within free_ does not matter, so the last block fills the gap and nothing has
            // to be shifted.
            free_[best] = std::move(free_.back());
            free_.pop_back();
            kept_ -= block.capacity;
            capacity = block.capacity;
            return std::move(block.data);
        }
        capacity = bytes;
        // A request above a quarter of a slab gets its own allocation, as it could leave much of a
        // slab unused.
        if (bytes > SlabBytes / 4)
            return std::shared_ptr<uint8_t[]>(std::make_unique_for_overwrite<uint8_t[]>(bytes));
        // Replacing slab_ drops only the pool's own reference; pieces already cut keep the old
        // slab mapped.
        if (!slab_ || slabUsed_ + bytes > SlabBytes) {
            slab_ = NewSlab();
            slabUsed_ = 0;
            if (!slab_)
                return std::shared_ptr<uint8_t[]>(std::make_unique_for_overwrite<uint8_t[]>(bytes));
        }
        // The piece points into the slab but shares the slab's reference count, so the slab is
        // unmapped only after its last piece and slab_ have let go.
        std::shared_ptr<uint8_t[]> piece(slab_, slab_.get() + slabUsed_);
        slabUsed_ += bytes;
        return piece;
    }
    void Give(std::shared_ptr<uint8_t[]> data, size_t capacity)
    {
        if (!data)
            return;
        std::lock_guard<std::mutex> guard(lock_);
        if (kept_ + capacity > KeptBytes || free_.size() >= MaxBlocks)
            return; // freed here
        kept_ += capacity;
        free_.push_back(TBlock{std::move(data), capacity});
    }

private:
    static constexpr size_t KeptBytes = size_t(8) << 20;
    static constexpr size_t MaxBlocks = 64;
    static constexpr size_t SlabBytes = HugePageBytes;
    struct TBlock {
        std::shared_ptr<uint8_t[]> data;
        size_t capacity;
    };

    // A slab in huge pages; null when none can be mapped.
    static std::shared_ptr<uint8_t[]> NewSlab()
    {
        auto* start = static_cast<uint8_t*>(MapHugePages(SlabBytes));
        if (!start)
            return {};
        return std::shared_ptr<uint8_t[]>(start, [](uint8_t* p) { UnmapHugePages(p, SlabBytes); });
    }

    std::mutex lock_;
    std::vector<TBlock> free_;
    // Sum of the capacities in free_; Take and Give must change the two together or the KeptBytes
    // limit drifts.
    size_t kept_ = 0;
    std::shared_ptr<uint8_t[]> slab_;
    size_t slabUsed_ = 0;
};
} // namespace

int ShadowMargin(float softness)
{
    // Written as a negation so that NaN also gives 0.
    if (!(softness > 0))
        return 0;
    // The limit is applied before the conversion to int, so a huge softness cannot overflow it.
    // Softness 0.37 gives 7.4, hence 7.
    return int(std::min(std::trunc(softness * 20.0f), MaxBlurRadius));
}

QImage RenderShadow(const QImage& content, TAlphaColor color, float opacity, float softness)
{
    return FinishShadow(ShadowLevels(content, softness), color, opacity, softness);
}

TShadowLevels ShadowLevels(const QImage& content, float softness)
{
    if (content.isNull())
        return {};
    const QImage src = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int m = ShadowMargin(softness);
    TShadowLevels out;
    // Content of 10 x 4 with softness 0.5 has m = 10 and so a grid of 30 x 24.
    out.width = src.width() + 2 * m;
    out.height = src.height() + 2 * m;
    out.devicePixelRatio = content.devicePixelRatio();
    const size_t w = size_t(out.width);
    out.data = TLevelsPool::Instance().Take(w * size_t(out.height), out.capacity);
    uint8_t* levels = out.data.get();
    // This fill, the three writes per row and the fill after the loop together cover each byte
    // once, which the undefined pool memory requires.
    std::fill_n(levels, w * size_t(m), uint8_t(0));
    // Qt's accessors are calls the compiler cannot take out of the loops.
    const int width = src.width(), height = src.height();
    const uchar* bits = src.constBits();
    const size_t stride = size_t(src.bytesPerLine());
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(bits + size_t(y) * stride);
        uint8_t* row = levels + size_t(y + m) * w;
        std::fill_n(row, size_t(m), uint8_t(0));
        for (int x = 0; x < width; ++x)
            row[size_t(m) + size_t(x)] = uint8_t(qAlpha(line[x]));
        std::fill_n(row + size_t(m) + size_t(width), size_t(m), uint8_t(0));
    }
    std::fill_n(levels + size_t(height + m) * w, w * size_t(m), uint8_t(0));
    return out;
}

// The blur writes into the block that levels points to, and the block then returns to the pool.
// Another copy of the same TShadowLevels shares that block and must not be used afterwards.
QImage FinishShadow(TShadowLevels levels, TAlphaColor color, float opacity, float softness)
{
    if (levels.IsNull())
        return {};
    const int w = levels.width, h = levels.height;
    // Unlike the margin, the radius is neither truncated nor limited here. At 0 or NaN both
    // branches are skipped and the levels stay sharp.
    const float radius = softness * 20.0f;
    if (radius >= MinBoxShadowRadius) {
        BoxBlurLevels(levels.data.get(), w, h, radius);
    } else if (radius > 0) {
        const size_t n = size_t(w) * size_t(h);
        std::vector<float> alpha(levels.data.get(), levels.data.get() + n);
        GaussianBlurPlanes(alpha.data(), w, h, 1, radius);
        for (size_t i = 0; i < n; ++i)
            levels.data[i] = uint8_t(std::clamp(int(std::nearbyint(alpha[i])), 0, 255));
    }

    // Every blurred level has one tinted pixel.
    const float k = float(AlphaOf(color)) / 255.0f * std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
    std::array<QRgb, 256> tinted;
    for (int level = 0; level < 256; ++level) {
        // With colour alpha 128 and opacity 0.5, k is about 0.251, so level 255 gets a = 64 and a
        // red of 200 becomes 200 x 64 / 255 = 50.
        const int a = int(std::nearbyint(float(level) * k));
        auto tint = [a](int c) { return int(std::nearbyint(float(c * a) / 255.0f)); };
        tinted[size_t(level)] = qRgba(tint(RedOf(color)), tint(GreenOf(color)), tint(BlueOf(color)), a);
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(levels.devicePixelRatio);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        const uint8_t* in = levels.data.get() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            line[x] = tinted[in[x]];
    }
    // Must follow the last read of the levels, since another thread may take the block at once.
    TLevelsPool::Instance().Give(std::move(levels.data), levels.capacity);
    return shadow;
}

} // namespace Filters
