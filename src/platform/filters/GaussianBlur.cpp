#include "platform/filters/GaussianBlur.h"

#include "platform/filters/FilterImage.h"

#include <vector>

namespace Filters {
namespace {

// A normalised kernel of 2R + 1 weights and the running sums that give, for
// a sample position near an edge, the weight of all taps beyond that edge.
struct TKernel {
    int R = 0;
    std::vector<float> w;
    std::vector<double> before; // before[k]: sum of w[0 .. k-1]

    explicit TKernel(float radius)
    {
        R = int(std::ceil(radius));
        const double sigma = double(radius) / 3.0;
        std::vector<double> d(size_t(2 * R + 1));
        double sum = 0;
        for (int t = -R; t <= R; ++t) {
            d[size_t(t + R)] = std::exp(-double(t) * double(t) / (2.0 * sigma * sigma));
            sum += d[size_t(t + R)];
        }
        w.resize(d.size());
        before.assign(d.size() + 1, 0.0);
        for (size_t k = 0; k < d.size(); ++k) {
            w[k] = float(d[k] / sum);
            before[k + 1] = before[k] + w[k];
        }
    }

    // The taps of output position x on a line of n samples: the samples
    // first..last inside the line, weight w[j - x + R] each, plus the weights
    // that fall on the repeated first and last sample.
    struct TTaps {
        int first, last;
        float headExtra, tailExtra;
    };
    TTaps Taps(int x, int n) const
    {
        const int span = 2 * R + 1;
        const int head = std::clamp(R - x, 0, span);
        const int tail = std::clamp(n - x + R, 0, span);
        return {std::max(0, x - R), std::min(n - 1, x + R), float(before[size_t(head)]),
                float(before[size_t(span)] - before[size_t(tail)])};
    }
};

// out += weight x in, over n floats that do not overlap.
void AddScaled(float* __restrict out, const float* __restrict in, float weight, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] += weight * in[i];
}

// One line of `width` cells of `channels` floats, from `in` into `out`.
// CH is the channel count when known at compile time (0: use `channels`),
// which lets the compiler unroll the inner loop.
template <int CH>
void BlurRow(const TKernel& k, const float* __restrict in, float* __restrict out, int width, int channels)
{
    const size_t ch = CH ? size_t(CH) : size_t(channels);
    const float* first = in;
    const float* last = in + size_t(width - 1) * ch;
    for (int x = 0; x < width; ++x, out += ch) {
        const auto taps = k.Taps(x, width);
        for (size_t c = 0; c < ch; ++c)
            out[c] = taps.headExtra * first[c] + taps.tailExtra * last[c];
        const float* src = in + size_t(taps.first) * ch;
        const float* w = k.w.data() + (taps.first - x + k.R);
        for (int j = taps.first; j <= taps.last; ++j, src += ch, ++w)
            for (size_t c = 0; c < ch; ++c)
                out[c] += *w * src[c];
    }
}

} // namespace

void GaussianBlurPlanes(float* data, int width, int height, int channels, float radius)
{
    if (!data || width <= 0 || height <= 0 || channels <= 0 || !(radius > 0))
        return;
    const TKernel k(std::min(radius, MaxBlurRadius));
    const size_t rowLen = size_t(width) * size_t(channels);

    // Horizontal pass, one row at a time through a copy of the row.
    std::vector<float> row(rowLen);
    for (int y = 0; y < height; ++y) {
        float* line = data + size_t(y) * rowLen;
        std::copy(line, line + rowLen, row.begin());
        switch (channels) {
        case 1: BlurRow<1>(k, row.data(), line, width, 1); break;
        case 4: BlurRow<4>(k, row.data(), line, width, 4); break;
        default: BlurRow<0>(k, row.data(), line, width, channels); break;
        }
    }

    // Vertical pass: whole rows are weighted and added, which keeps the
    // memory access sequential.
    std::vector<float> src(data, data + rowLen * size_t(height));
    auto addRow = [&](float* out, int srcRow, float weight) {
        if (weight != 0)
            AddScaled(out, src.data() + size_t(srcRow) * rowLen, weight, rowLen);
    };
    for (int y = 0; y < height; ++y) {
        float* out = data + size_t(y) * rowLen;
        std::fill(out, out + rowLen, 0.0f);
        const auto taps = k.Taps(y, height);
        addRow(out, 0, taps.headExtra);
        for (int j = taps.first; j <= taps.last; ++j)
            addRow(out, j, k.w[size_t(j - y + k.R)]);
        addRow(out, height - 1, taps.tailExtra);
    }
}

void GaussianBlur(QImage& image, float radius)
{
    if (!(radius > 0) || !PrepareImage(image))
        return;
    std::vector<float> planes = ReadPlanes(image);
    GaussianBlurPlanes(planes.data(), image.width(), image.height(), 4, radius);
    WritePlanes(image, planes);
}

} // namespace Filters
