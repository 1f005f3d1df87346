#include "platform/filters/BoxBlur.h"

#include "platform/filters/GaussianBlur.h"

#include <algorithm>
#include <cmath>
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

// One box of half-width r along a line of n samples, `stride` apart, from in
// to out; the edge samples repeat beyond the ends.
void BoxLine(const float* in, float* out, int n, size_t stride, int r)
{
    const auto at = [&](int i) { return in[size_t(std::clamp(i, 0, n - 1)) * stride]; };
    const double scale = 1.0 / double(2 * r + 1);
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += at(i);
    for (int x = 0; x < n; ++x) {
        out[size_t(x) * stride] = float(sum * scale);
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
    if (!data || width <= 0 || height <= 0 || !(radius > 0))
        return;
    int widths[3];
    BoxWidthsForRadius(radius, widths);
    const size_t count = size_t(width) * size_t(height);
    std::vector<float> scratch(count);
    // Each pass goes from one buffer into the other; three passes leave the
    // horizontal result in scratch, three more bring it back into data.
    float* a = data;
    float* b = scratch.data();
    for (int w : widths) {
        const int r = (w - 1) / 2;
        for (int y = 0; y < height; ++y)
            BoxLine(a + size_t(y) * size_t(width), b + size_t(y) * size_t(width), width, 1, r);
        std::swap(a, b);
    }
    for (int w : widths) {
        BoxColumns(a, b, width, height, (w - 1) / 2);
        std::swap(a, b);
    }
    if (a != data)
        std::copy(a, a + count, data);
}

} // namespace Filters
