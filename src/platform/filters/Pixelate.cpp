/*
 * Averages the pixels of each block and paints the block with the result. Pixelate first settles
 * the geometry: a table from pixel column to block column and a list of row bands. Both are
 * complete before ParallelRanges starts, and the workers only read them. Each band is summed in
 * full before it is overwritten, so the picture changes in place without a copy.
 */
#include "platform/filters/Pixelate.h"

#include "platform/filters/FilterImage.h"

#include <array>
#include <cstdint>
#include <utility>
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
    // The unclipped rectangle is kept because blocks are counted from its corner, which may lie
    // outside the picture.
    const QRect full = region.normalized();
    const QRect r = ClipRegion(image, full);
    if (r.isEmpty())
        return;
    // Block index of a position, counted from the unclipped region's corner.
    auto block = [blockSize](int offset) { return int(std::floor(double(offset) / double(blockSize))); };
    // With the region starting at -5 and blocks of 4, pixel 0 has offset 5 and lies in block 1, so
    // the first visible block is only 3 pixels wide. Subtracting firstCol makes the table's
    // indices start at 0.
    const int firstCol = block(r.left() - full.left());
    const int cols = block(r.right() - full.left()) - firstCol + 1;

    // The block column of every pixel column, worked out once.
    std::vector<int> colOf(size_t(r.width()));
    for (int x = r.left(); x <= r.right(); ++x)
        colOf[size_t(x - r.left())] = block(x - full.left()) - firstCol;
    // Bands of rows that share their blocks, as first and one past the last
    // row; each band is averaged and filled on its own, so the bands are
    // shared out between threads.
    std::vector<std::pair<int, int>> bands;
    for (int y = r.top(); y <= r.bottom();) {
        const int band = block(y - full.top());
        int yEnd = y;
        // Asks block() for each row instead of adding the size, so fractional sizes work: 2.5
        // gives bands of 3, 2, 3 and 2 rows.
        while (yEnd + 1 <= r.bottom() && block(yEnd + 1 - full.top()) == band)
            ++yEnd;
        bands.emplace_back(y, yEnd + 1);
        y = yEnd + 1;
    }
    uchar* bits = image.bits(); // detaches here, not on the worker threads
    const qsizetype stride = image.bytesPerLine();
    const int left = r.left(), right = r.right();
    // The grain below counts bands, not rows, so the rows per range are divided by the average
    // band height: 16 rows with bands of 8 make 2 bands.
    const int bandRows = std::max(1, int(r.height() / std::max<size_t>(bands.size(), 1)));
    ParallelRanges(int(bands.size()), std::max(1, RowsPerRange(r.width()) / bandRows), [&](int first, int end) {
        // These buffers belong to one range, so threads share no sums; they are reused from band
        // to band and therefore cleared for each.
        std::vector<std::array<uint64_t, 4>> sums(static_cast<size_t>(cols));
        std::vector<uint32_t> counts(static_cast<size_t>(cols));
        std::vector<QRgb> colours(static_cast<size_t>(cols));
        for (int i = first; i < end; ++i) {
            const auto [y, yEnd] = bands[size_t(i)];
            std::fill(sums.begin(), sums.end(), std::array<uint64_t, 4>{});
            std::fill(counts.begin(), counts.end(), 0u);
            for (int row = y; row < yEnd; ++row) {
                const QRgb* line = reinterpret_cast<const QRgb*>(bits + row * stride);
                for (int x = left; x <= right; ++x) {
                    const size_t c = size_t(colOf[size_t(x - left)]);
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
                // All four channels share one divisor and rounding keeps their order, so no
                // averaged colour exceeds the averaged alpha.
                auto avg = [&](int k) { return int(std::nearbyint(double(sums[c][size_t(k)]) / double(counts[c]))); };
                colours[c] = qRgba(avg(1), avg(2), avg(3), avg(0));
            }
            for (int row = y; row < yEnd; ++row) {
                QRgb* line = reinterpret_cast<QRgb*>(bits + row * stride);
                for (int x = left; x <= right; ++x)
                    line[x] = colours[size_t(colOf[size_t(x - left)])];
            }
        }
    });
}

} // namespace Filters
