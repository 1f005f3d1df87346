#include "platform/filters/Pixelate.h"

#include "platform/filters/FilterImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Filters {

float PixelateBlockSize(int width, int blockCount)
{
    return float(std::max(width, 0)) / float(std::max(blockCount, 1));
}

void Pixelate(QImage& image, const QRect& region, float blockSize)
{
    if (!(blockSize >= 1) || !PrepareImage(image))
        return;
    const QRect full = region.normalized();
    const QRect r = ClipRegion(image, full);
    if (r.isEmpty())
        return;
    // Block index of a position, counted from the unclipped region's corner.
    auto block = [blockSize](int offset) { return int(std::floor(double(offset) / double(blockSize))); };
    const int firstCol = block(r.left() - full.left());
    const int cols = block(r.right() - full.left()) - firstCol + 1;

    std::vector<std::array<uint64_t, 4>> sums(static_cast<size_t>(cols));
    std::vector<uint32_t> counts(static_cast<size_t>(cols));
    std::vector<QRgb> colours(static_cast<size_t>(cols));
    int y = r.top();
    while (y <= r.bottom()) {
        // One band of rows that share their blocks.
        const int band = block(y - full.top());
        int yEnd = y;
        while (yEnd + 1 <= r.bottom() && block(yEnd + 1 - full.top()) == band)
            ++yEnd;
        std::fill(sums.begin(), sums.end(), std::array<uint64_t, 4>{});
        std::fill(counts.begin(), counts.end(), 0u);
        for (int row = y; row <= yEnd; ++row) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            for (int x = r.left(); x <= r.right(); ++x) {
                const size_t c = size_t(block(x - full.left()) - firstCol);
                sums[c][0] += qAlpha(line[x]);
                sums[c][1] += qRed(line[x]);
                sums[c][2] += qGreen(line[x]);
                sums[c][3] += qBlue(line[x]);
                ++counts[c];
            }
        }
        for (size_t c = 0; c < size_t(cols); ++c) {
            if (!counts[c])
                continue;
            auto avg = [&](int i) { return int(std::nearbyint(double(sums[c][size_t(i)]) / double(counts[c]))); };
            colours[c] = qRgba(avg(1), avg(2), avg(3), avg(0));
        }
        for (int row = y; row <= yEnd; ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int x = r.left(); x <= r.right(); ++x)
                line[x] = colours[size_t(block(x - full.left()) - firstCol)];
        }
        y = yEnd + 1;
    }
}

} // namespace Filters
