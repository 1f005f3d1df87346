#include "platform/filters/BoxBlur.h"

#include "platform/filters/FilterImage.h"
#include "platform/filters/GaussianBlur.h"
#include "platform/filters/Parallel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Filters {

void BoxWidthsForRadius(float radius, int widths[3])
{
    // Three boxes of widths wl and wu = wl + 2 whose summed variances
    // (w^2 - 1) / 12 come closest to sigma^2.
    const double sigma = double(std::min(radius, MaxBlurRadius)) / 3.0;
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0)
        --wl;
    wl = std::max(1, wl);
    const int wu = wl + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0);
    const int lower = std::clamp(int(std::lround(m)), 0, 3);
    for (int i = 0; i < 3; ++i)
        widths[i] = i < lower ? wl : wu;
}

namespace {

// The width (in floats) of a strip of columns in the vertical pass.
constexpr size_t StripColumns = 256;

// One box of half-width r along a line of n samples, from in to out; the
// edge samples repeat beyond the ends.
void BoxLine(const float* in, float* out, int n, int r)
{
    const auto at = [&](int i) { return in[std::clamp(i, 0, n - 1)]; };
    const double scale = 1.0 / double(2 * r + 1);
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += at(i);
    // Where both ends of the box lie inside the line the samples are read
    // directly; the sums are the same as through at().
    const int inFrom = std::min(r, n), inTo = std::max(inFrom, n - r - 1);
    int x = 0;
    for (; x < inFrom; ++x) {
        out[x] = float(sum * scale);
        sum += double(at(x + r + 1)) - double(at(x - r));
    }
    for (; x < inTo; ++x) {
        out[x] = float(sum * scale);
        sum += double(in[x + r + 1]) - double(in[x - r]);
    }
    for (; x < n; ++x) {
        out[x] = float(sum * scale);
        sum += double(at(x + r + 1)) - double(at(x - r));
    }
}

// The same box down every column at once: whole rows are added and taken
// away, which keeps the memory access sequential.
void BoxColumns(const float* in, float* out, int width, int height, int r)
{
    const size_t w = size_t(width);
    const auto row = [&](int y) { return in + size_t(std::clamp(y, 0, height - 1)) * w; };
    const float scale = 1.0f / float(2 * r + 1);
    std::vector<double> sum(w, 0.0);
    for (int i = -r; i <= r; ++i) {
        const float* src = row(i);
        for (size_t x = 0; x < w; ++x)
            sum[x] += src[x];
    }
    for (int y = 0; y < height; ++y) {
        float* dst = out + size_t(y) * w;
        const float* add = row(y + r + 1);
        const float* take = row(y - r);
        for (size_t x = 0; x < w; ++x) {
            dst[x] = float(sum[x]) * scale;
            sum[x] += double(add[x]) - double(take[x]);
        }
    }
}

} // namespace

void BoxBlurPlane(float* data, int width, int height, float radius)
{
    BoxBlurPlanes(data, width, height, 1, radius);
}

void BoxBlurPlanes(float* data, int width, int height, int channels, float radius)
{
    if (!data || width <= 0 || height <= 0 || channels <= 0 || !(radius > 0))
        return;
    int widths[3];
    BoxWidthsForRadius(radius, widths);
    int radii[3];
    for (int i = 0; i < 3; ++i)
        radii[i] = (widths[i] - 1) / 2;
    // The grid is extended by the reach of all three boxes, repeating its
    // edge samples, and the passes run over the extended lines: the edge is
    // repeated once, as the Gaussian repeats it, and not again after every
    // pass (which would weigh the edge more with every pass).
    const int pad = radii[0] + radii[1] + radii[2];
    const size_t ch = size_t(channels);
    const size_t rowLen = size_t(width) * ch;

    // Along the rows, one channel of one row at a time; rows are
    // independent, so they are shared out between threads.
    const size_t lineLen = size_t(width) + 2 * size_t(pad);
    ParallelRanges(height, RowsPerRange(width), [&](int firstRow, int endRow) {
        std::vector<float> lineA(lineLen), lineB(lineLen);
        for (int y = firstRow; y < endRow; ++y) {
            float* row = data + size_t(y) * rowLen;
            for (size_t c = 0; c < ch; ++c) {
                std::fill(lineA.begin(), lineA.begin() + pad, row[c]);
                for (int x = 0; x < width; ++x)
                    lineA[size_t(pad + x)] = row[size_t(x) * ch + c];
                std::fill(lineA.begin() + pad + width, lineA.end(), row[size_t(width - 1) * ch + c]);
                BoxLine(lineA.data(), lineB.data(), int(lineLen), radii[0]);
                BoxLine(lineB.data(), lineA.data(), int(lineLen), radii[1]);
                BoxLine(lineA.data(), lineB.data(), int(lineLen), radii[2]);
                for (int x = 0; x < width; ++x)
                    row[size_t(x) * ch + c] = lineB[size_t(pad + x)];
            }
        }
    });

    // Down the columns, whole rows at a time (every channel of a row is one
    // more column), in strips of columns that stay in the cache and are
    // shared out between threads. Each strip is copied into a buffer of the
    // extended height and the passes run there.
    const int extended = height + 2 * pad;
    const size_t strips = (rowLen + StripColumns - 1) / StripColumns;
    ParallelRanges(int(strips), 1, [&](int firstStrip, int endStrip) {
        // Every sample of both buffers is written before it is read.
        const size_t bufferLen = StripColumns * size_t(extended);
        const std::unique_ptr<float[]> a(new float[bufferLen]), b(new float[bufferLen]);
        for (int s = firstStrip; s < endStrip; ++s) {
            const size_t x0 = size_t(s) * StripColumns;
            const size_t n = std::min(StripColumns, rowLen - x0);
            for (int y = 0; y < extended; ++y) {
                const float* src = data + size_t(std::clamp(y - pad, 0, height - 1)) * rowLen + x0;
                std::copy(src, src + n, a.get() + size_t(y) * n);
            }
            BoxColumns(a.get(), b.get(), int(n), extended, radii[0]);
            BoxColumns(b.get(), a.get(), int(n), extended, radii[1]);
            BoxColumns(a.get(), b.get(), int(n), extended, radii[2]);
            for (int y = 0; y < height; ++y) {
                const float* src = b.get() + size_t(pad + y) * n;
                std::copy(src, src + n, data + size_t(y) * rowLen + x0);
            }
        }
    });
}

void Blur(QImage& image, float radius)
{
    if (!(radius >= MinBoxBlurRadius)) {
        GaussianBlur(image, radius);
        return;
    }
    if (!PrepareImage(image))
        return;
    // Every float is read from the picture before it is used.
    const std::unique_ptr<float[]> planes(new float[size_t(image.width()) * size_t(image.height()) * 4]);
    ReadPlanes(image, planes.get());
    BoxBlurPlanes(planes.get(), image.width(), image.height(), 4, radius);
    WritePlanes(image, planes.get());
}

} // namespace Filters
