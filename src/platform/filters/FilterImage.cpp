/*
 * Moves pictures between packed pixels and float buffers. PrepareImage has to come first, since
 * the readers and writers cast rows straight to QRgb and check neither the format nor the buffer's
 * size. ReadPlanes pairs with WritePlanes on premultiplied levels, ReadPixels with WritePixels on
 * straight colours. The plane pair shares its rows out between threads, while the pixel pair walks
 * them in order on the calling thread.
 */
#include "platform/filters/FilterImage.h"

namespace Filters {

bool PrepareImage(QImage& image)
{
    if (image.isNull())
        return false;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Tested again because a conversion that cannot allocate its result leaves a null image.
    return !image.isNull();
}

QRect ClipRegion(const QImage& image, const QRect& region)
{
    return region.normalized().intersected(image.rect());
}

const TAlphaTable& AlphaTable()
{
    // A function-local static is initialised once even when several worker threads arrive here
    // together.
    static const TAlphaTable table = [] {
        // Entry 0 stays 0 in both arrays; Unpremultiply returns before it would look it up.
        TAlphaTable t{};
        for (int a = 1; a < 256; ++a) {
            t.inverse[a] = 1.0f / float(a);
            t.level[a] = float(a) / 255.0f;
        }
        return t;
    }();
    return table;
}

std::vector<float> ReadPlanes(const QImage& image)
{
    std::vector<float> planes(size_t(image.width()) * size_t(image.height()) * 4);
    ReadPlanes(image, planes.data());
    return planes;
}

void ReadPlanes(const QImage& image, float* planes)
{
    const int w = image.width();
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    ParallelRanges(image.height(), RowsPerRange(w), [=](int firstRow, int endRow) {
        // Each range finds its own start, so no thread waits for another: at width 10, row 3
        // begins at float 120.
        float* p = planes + size_t(firstRow) * size_t(w) * 4;
        for (int y = firstRow; y < endRow; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(bits + y * stride);
            for (int x = 0; x < w; ++x, p += 4) {
                p[0] = float(qAlpha(line[x]));
                p[1] = float(qRed(line[x]));
                p[2] = float(qGreen(line[x]));
                p[3] = float(qBlue(line[x]));
            }
        }
    });
}

void WritePlanes(QImage& image, const std::vector<float>& planes)
{
    WritePlanes(image, planes.data());
}

void WritePlanes(QImage& image, const float* planes)
{
    auto byte = [](float v, int limit) {
        if (!(v > 0))
            return 0; // also NaN
        // The cap at 255 comes before rounding, as RoundLevel and the int conversion need a
        // bounded value.
        return std::min(int(RoundLevel(std::min(v, 255.0f))), limit);
    };
    const int w = image.width();
    uchar* bits = image.bits(); // detaches here, not on the worker threads
    const qsizetype stride = image.bytesPerLine();
    ParallelRanges(image.height(), RowsPerRange(w), [=](int firstRow, int endRow) {
        const float* p = planes + size_t(firstRow) * size_t(w) * 4;
        for (int y = firstRow; y < endRow; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < w; ++x, p += 4) {
                // Alpha is rounded first because it limits the colours: alpha 99.6 becomes 100,
                // and a red of 120 is then cut to 100.
                const int a = byte(p[0], 255);
                line[x] = qRgba(byte(p[1], a), byte(p[2], a), byte(p[3], a), a);
            }
        }
    });
}

std::vector<TPixelF> ReadPixels(const QImage& image)
{
    std::vector<TPixelF> pixels;
    pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(Unpremultiply(line[x]));
    }
    return pixels;
}

void WritePixels(QImage& image, const std::vector<TPixelF>& pixels)
{
    // One pointer runs through all rows, so the vector must hold width x height colours in row
    // order.
    const TPixelF* p = pixels.data();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = Premultiply(*p++);
    }
}

} // namespace Filters
