// The three box passes of BoxBlurPlane over byte levels, in integer sums.
//
// Each pass adds up a window of the previous pass's sums instead of their
// means, so nothing is rounded until the end: a level is the sum of the six
// passes divided once by the product of the six box widths. That is the
// value BoxBlurPlane approximates in floating point, so the two agree except
// where its float rounding tips a level over a half. Sums are 32 bits wide
// while the largest possible one fits, 64 bits beyond; radii whose sums would
// not fit in 64 bits go through BoxBlurPlane.
//
// The edge rule is BoxBlurPlane's: the grid is extended by the reach of the
// three boxes with its edge samples repeated, and each pass repeats the
// extended line's end samples.
#include "platform/filters/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Filters {
namespace {

// The working memory of the blur on this thread, kept from one call to the
// next up to KeptBytes: shadow after shadow, fresh memory would fault its
// pages in again each time (the allocator hands freed blocks back).
class TScratch {
public:
    static constexpr size_t KeptBytes = size_t(16) << 20;
    static constexpr size_t MinBytes = size_t(256) << 10;

    uint8_t* Bytes(size_t n)
    {
        if (n > size_) {
            // Grown to the next power of two (at least MinBytes): each new
            // block is fresh memory whose pages fault in, so it grows seldom.
            size_t grown = MinBytes;
            while (grown < n)
                grown *= 2;
            data_.reset();
            data_ = std::make_unique_for_overwrite<uint64_t[]>(grown / 8);
            size_ = grown;
        }
        return reinterpret_cast<uint8_t*>(data_.get());
    }
    void Done()
    {
        if (size_ > KeptBytes) {
            data_.reset();
            size_ = 0;
        }
    }

private:
    std::unique_ptr<uint64_t[]> data_;
    size_t size_ = 0;
};

thread_local TScratch scratchMemory;

// Sums of a box of half-width r along n samples of `line`. The line must
// have room for r samples before line[0] and r + 1 after line[n - 1]: they
// are set to the end samples first, which repeats them as the edge rule asks.
// Unsigned sums may pass below zero between an addition and a subtraction;
// they wrap back, and every stored sum is exact.
template <class T> void BoxSums(T* line, int n, int r, T* out)
{
    std::fill(line - r, line, line[0]);
    std::fill(line + n, line + n + r + 1, line[n - 1]);
    T sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += line[i];
    for (int x = 0; x < n; ++x) {
        out[x] = sum;
        sum += line[x + r + 1] - line[x - r];
    }
}

// Sums of a box of half-width r down the columns of whole rows, for the
// output rows first..last-1; rowAt(i) answers input row i for any i (the
// caller clamps). out holds (last - first) rows of `width` sums.
template <class T, class TRowAt>
void ColumnSums(const TRowAt& rowAt, int first, int last, int r, size_t width, T* sum, T* out)
{
    std::fill(sum, sum + width, T(0));
    for (int i = first - r; i <= first + r; ++i) {
        const T* src = rowAt(i);
        for (size_t x = 0; x < width; ++x)
            sum[x] += src[x];
    }
    for (int y = first; y < last; ++y) {
        T* dst = out + size_t(y - first) * width;
        const T* add = rowAt(y + r + 1);
        const T* take = rowAt(y - r);
        for (size_t x = 0; x < width; ++x) {
            dst[x] = sum[x];
            sum[x] += add[x] - take[x];
        }
    }
}

template <class T> void BlurLevels(const uint8_t* in, uint8_t* out, int width, int height, const int radii[3])
{
    const int pad = radii[0] + radii[1] + radii[2];
    const int maxRadius = std::max({radii[0], radii[1], radii[2]});
    const size_t w = size_t(width);

    // Along the rows. A row equal to the one above has the same sums (the
    // clear margin rows of a shadow and the straight sides of most shapes).
    const int extended = width + 2 * pad;
    const size_t room = size_t(maxRadius) + 1;
    const size_t lineLen = size_t(extended) + 2 * room;
    const int tall = height + 2 * pad;
    const size_t rowsLen = w * size_t(height), tallLen = w * size_t(tall);
    T* memory = reinterpret_cast<T*>(scratchMemory.Bytes(sizeof(T) * (2 * lineLen + 2 * rowsLen + 2 * tallLen + w)));
    T* a = memory + room;
    T* b = memory + lineLen + room;
    T* rows = memory + 2 * lineLen;
    T* first = rows + rowsLen;
    T* second = first + tallLen;
    T* finalRows = second + tallLen;
    T* sum = finalRows + rowsLen;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = in + size_t(y) * w;
        T* dst = rows + size_t(y) * w;
        if (y > 0 && std::memcmp(src, src - w, w) == 0) {
            std::copy(dst - w, dst, dst);
            continue;
        }
        std::fill(a, a + pad, T(src[0]));
        std::copy(src, src + w, a + pad);
        std::fill(a + pad + width, a + extended, T(src[w - 1]));
        BoxSums(a, extended, radii[0], b);
        BoxSums(b, extended, radii[1], a);
        BoxSums(a, extended, radii[2], b);
        std::copy(b + pad, b + pad + width, dst);
    }

    // Down the columns: the extended grid repeats the first and last rows,
    // and each pass repeats the ends of the extended one.
    const auto fromRows = [&](int i) { return rows + size_t(std::clamp(i - pad, 0, height - 1)) * w; };
    const auto rowOf = [tall, w](const T* grid) {
        return [grid, tall, w](int i) { return grid + size_t(std::clamp(i, 0, tall - 1)) * w; };
    };
    ColumnSums(fromRows, 0, tall, radii[0], w, sum, first);
    ColumnSums(rowOf(first), 0, tall, radii[1], w, sum, second);
    ColumnSums(rowOf(second), pad, pad + height, radii[2], w, sum, finalRows);

    // The nearest level to each sum / divisor, halves to even: the quotient
    // by a multiplication, and an exact half told apart in whole numbers
    // (while sums stay below 2^53 a quotient near a half but not on it lies
    // far further from it than the multiplication's error).
    uint64_t divisor = 1;
    for (int i = 0; i < 3; ++i)
        divisor *= uint64_t(2 * radii[i] + 1) * uint64_t(2 * radii[i] + 1);
    const double reciprocal = 1.0 / double(divisor);
    const size_t count = w * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t twice = 2 * uint64_t(finalRows[i]);
        uint64_t level = uint64_t(double(finalRows[i]) * reciprocal + 0.5);
        if (twice == (2 * level + 1) * divisor)
            level += level & 1;
        else if (level > 0 && twice == (2 * level - 1) * divisor)
            level -= level & 1;
        out[i] = uint8_t(std::min<uint64_t>(level, 255));
    }
    scratchMemory.Done();
}

} // namespace

void BoxBlurLevels(uint8_t* data, int width, int height, float radius)
{
    if (!data || width <= 0 || height <= 0 || !(radius > 0))
        return;
    int widths[3];
    BoxWidthsForRadius(radius, widths);
    int radii[3];
    double product = 1;
    for (int i = 0; i < 3; ++i) {
        radii[i] = (widths[i] - 1) / 2;
        product *= double(widths[i]);
    }
    // The largest sum: every level 255 through all six boxes.
    const double largest = 255.0 * product * product;
    if (largest < 4294967296.0) {
        BlurLevels<uint32_t>(data, data, width, height, radii);
    } else if (largest < 9.2e18) {
        BlurLevels<uint64_t>(data, data, width, height, radii);
    } else {
        const size_t count = size_t(width) * size_t(height);
        std::vector<float> plane(data, data + count);
        BoxBlurPlane(plane.data(), width, height, radius);
        for (size_t i = 0; i < count; ++i)
            data[i] = uint8_t(std::clamp(std::nearbyint(plane[i]), 0.0f, 255.0f));
    }
}

} // namespace Filters
