/*
 * Applies sharpening and drawn looks to a picture in place. Sharpen works on four interleaved
 * channels, while the drawn looks turn each pixel into a new colour from its luma and either
 * neighbouring or blurred luma. Two helpers carry those looks: they prepare the picture, read its
 * pixels, take the luma before any colour changes, run the given function and write the result
 * back. If PrepareImage fails, the filters return without writing pixels.
 */
#include "platform/filters/SketchFilters.h"

#include "platform/filters/FilterImage.h"
#include "platform/filters/GaussianBlur.h"

namespace Filters {
namespace {

// One float per pixel, read with the edge repeated.
struct TPlane {
    int w = 0, h = 0;
    std::vector<float> v;

    float At(int x, int y) const
    {
        return v[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))];
    }
};

// A picture's straight colours with their luma beside them.
struct TLumaPicture {
    // Must stay declared before luma: members are initialised in this order, and the constructor
    // body fills luma from pixels.
    std::vector<TPixelF> pixels;
    TPlane luma;

    explicit TLumaPicture(const QImage& image) : pixels(ReadPixels(image)), luma{image.width(), image.height(), {}}
    {
        luma.v.reserve(pixels.size());
        for (const TPixelF& c : pixels)
            luma.v.push_back(Luma(c));
    }
};

// NaN counts as 0, which the lower limit lifts to 0.5, so the radius is at least 1.5. A brush of 2
// gives 6.
float SketchRadius(float brushSize) { return 3.0f * std::max(std::isnan(brushSize) ? 0.0f : brushSize, 0.5f); }

// Runs fn(x, y, luma plane, colour) -> colour over the whole picture.
template <class Fn>
void MapWithLuma(QImage& image, Fn&& fn)
{
    if (!PrepareImage(image))
        return;
    TLumaPicture p(image);
    for (int y = 0; y < p.luma.h; ++y)
        for (int x = 0; x < p.luma.w; ++x) {
            // The colour can be overwritten in place because fn sees its neighbours only through
            // the luma plane, which stays as first read.
            TPixelF& c = p.pixels[size_t(y) * size_t(p.luma.w) + size_t(x)];
            c = fn(x, y, p.luma, c);
        }
    WritePixels(image, p.pixels);
}

// Runs fn(luma, blurred, colour) -> colour over the whole picture, blurred
// being the luma (or 1 - luma when inverted) blurred by the sketch radius.
template <class Fn>
void MapWithBlurredLuma(QImage& image, float brushSize, bool inverted, Fn&& fn)
{
    if (!PrepareImage(image))
        return;
    TLumaPicture p(image);
    // A copy, since fn needs the sharp luma next to the blurred one.
    TPlane blurred = p.luma;
    if (inverted)
        for (float& v : blurred.v)
            v = 1 - v;
    GaussianBlurPlanes(blurred.v.data(), blurred.w, blurred.h, 1, SketchRadius(brushSize));
    for (size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = fn(p.luma.v[i], blurred.v[i], p.pixels[i]);
    WritePixels(image, p.pixels);
}

} // namespace

void Sharpen(QImage& image, float amount)
{
    if (!(amount > 0) || !PrepareImage(image))
        return;
    const int w = image.width(), h = image.height();
    // Results go to a separate buffer, because the pixels to the right and below still need the
    // old values of this one.
    const std::vector<float> src = ReadPlanes(image);
    std::vector<float> out(src.size());
    auto at = [&](int x, int y, int c) {
        return src[(size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))) * 4 + size_t(c)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const float centre = at(x, y, c);
                const float around = at(x - 1, y, c) + at(x + 1, y, c) + at(x, y - 1, c) + at(x, y + 1, c);
                // A centre of 100 among neighbours of 90 with amount 0.5 gives 100 + 0.5 x (400 -
                // 360) = 120. In a flat area the bracket is 0 and the value stays.
                out[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = centre + amount * (4 * centre - around);
            }
    WritePlanes(image, out);
}

void Toon(QImage& image, float levels)
{
    const float L = std::max(std::isnan(levels) ? 1.0f : levels, 1.0f);
    // With L = 4, a channel of 0.6 becomes round(2.4) / 4 = 0.5.
    auto step = [L](float c) { return std::nearbyint(std::clamp(c, 0.0f, 1.0f) * L) / L; };
    MapWithLuma(image, [&](int x, int y, const TPlane& l, const TPixelF& c) {
        const float gx = l.At(x + 1, y - 1) + 2 * l.At(x + 1, y) + l.At(x + 1, y + 1) - l.At(x - 1, y - 1)
            - 2 * l.At(x - 1, y) - l.At(x - 1, y + 1);
        const float gy = l.At(x - 1, y + 1) + 2 * l.At(x, y + 1) + l.At(x + 1, y + 1) - l.At(x - 1, y - 1)
            - 2 * l.At(x, y - 1) - l.At(x + 1, y - 1);
        // A luma rise of 0.2 from the left column to the right one gives gx = 0.8, so k = 1 - 0.3
        // / 0.5 = 0.4.
        const float k = 1 - std::clamp((std::sqrt(gx * gx + gy * gy) - 0.5f) / 0.5f, 0.0f, 1.0f);
        return TPixelF{step(c.r) * k, step(c.g) * k, step(c.b) * k, c.a};
    });
}

void PencilSketch(QImage& image, float brushSize)
{
    MapWithBlurredLuma(image, brushSize, true, [](float l, float b, const TPixelF& c) {
        // The first case avoids dividing by zero. In flat areas b equals 1 - l, so the quotient is
        // 1 and the paper stays white; a pixel darker than its surroundings, such as l = 0.3 with
        // b = 0.4, gives 0.5.
        const float v = b >= 1 ? 1.0f : std::min(1.0f, l / (1 - b));
        return TPixelF{v, v, v, c.a};
    });
}

void PaperSketch(QImage& image, float brushSize)
{
    MapWithBlurredLuma(image, brushSize, false, [](float l, float m, const TPixelF& c) {
        // A difference of 0.25 already gives the full charcoal; l = 0.5 against m = 0.4 gives e =
        // 0.4 and a red of 0.656.
        const float e = std::clamp(4 * std::fabs(l - m), 0.0f, 1.0f);
        return TPixelF{0.96f * (1 - e) + 0.2f * e, 0.94f * (1 - e) + 0.2f * e, 0.89f * (1 - e) + 0.22f * e, c.a};
    });
}

} // namespace Filters
