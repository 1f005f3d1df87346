// The fast PNG writer of BitmapCodec: signature, IHDR, pHYs, IDAT and IEND.
//
// The rows are cut into bands of a size that depends on the picture alone
// (BandPixels), filtered and deflated on several threads at once, each band
// a raw deflate stream ended by a sync flush (the last one finished), so
// that the bands joined in order behind one zlib header, with their Adler-32
// sums combined, are one valid zlib stream, the same whatever the machine.
// Each row gets the filter whose output has the smallest sum of magnitudes,
// the usual heuristic, which keeps rendered pictures near the size the
// general writer gives.
#include "BitmapCodec.h"
#include "FastPng.h"
#include "platform/filters/Parallel.h"

#include <QByteArray>
#include <QIODevice>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>
#include <zlib.h>

namespace BitmapCodec {
namespace {

void AppendBigEndian(QByteArray& bytes, uint32_t v)
{
    bytes.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// A chunk's length and type; answers where its CRC starts (EndChunk).
qsizetype BeginChunk(QByteArray& out, const char (&type)[5], qsizetype length)
{
    AppendBigEndian(out, uint32_t(length));
    const qsizetype start = out.size();
    out.append(type, 4);
    return start;
}

// The CRC-32 of the chunk's type and data, which end the bytes so far.
void EndChunk(QByteArray& out, qsizetype start)
{
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + start);
    AppendBigEndian(out, uint32_t(crc32(0, typed, uInt(out.size() - start))));
}

// Length, type, data and the CRC-32 of type and data.
void AppendChunk(QByteArray& out, const char (&type)[5], const QByteArray& data)
{
    const qsizetype start = BeginChunk(out, type, data.size());
    out.append(data);
    EndChunk(out, start);
}

// One row of the picture as PNG samples (RGB or RGBA, straight alpha). The
// picture is ARGB32, RGB32 or ARGB32_Premultiplied: an opaque premultiplied
// pixel is its straight self, a translucent one is unpremultiplied as Qt's
// own conversion does.
void ReadRow(const QImage& image, int y, bool alpha, uint8_t* d)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    const bool premultiplied = alpha && image.format() == QImage::Format_ARGB32_Premultiplied;
    for (int x = 0; x < width; ++x) {
        const QRgb p = premultiplied ? qUnpremultiply(pixels[x]) : pixels[x];
        *d++ = uint8_t(qRed(p));
        *d++ = uint8_t(qGreen(p));
        *d++ = uint8_t(qBlue(p));
        if (alpha)
            *d++ = uint8_t(qAlpha(p));
    }
}

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// One filter type over a row: out[i] = cur[i] - predicted; answers the sum
// of the magnitudes of the output bytes taken as signed.
template <int Type>
uint64_t ApplyFilter(const uint8_t* cur, const uint8_t* prev, size_t n, int bpp, uint8_t* out)
{
    uint64_t cost = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool first = i < size_t(bpp);
        const int a = first ? 0 : cur[i - bpp];
        const int b = prev[i];
        int predicted = 0;
        if constexpr (Type == 1)
            predicted = a;
        else if constexpr (Type == 2)
            predicted = b;
        else if constexpr (Type == 3)
            predicted = (a + b) >> 1;
        else if constexpr (Type == 4)
            predicted = Paeth(a, b, first ? 0 : prev[i - bpp]);
        const uint8_t v = uint8_t(cur[i] - predicted);
        out[i] = v;
        cost += v < 128 ? v : 256 - v;
    }
    return cost;
}

// Filters `cur` (n samples, bpp per pixel) against the row above into out
// (1 + n bytes, the filter type first) with the filter whose output has the
// smallest sum of magnitudes.
void FilterRow(const uint8_t* cur, const uint8_t* prev, size_t n, int bpp, std::vector<uint8_t>& out,
               std::vector<uint8_t>& trial)
{
    using TFilter = uint64_t (*)(const uint8_t*, const uint8_t*, size_t, int, uint8_t*);
    static constexpr TFilter filters[5] = {ApplyFilter<0>, ApplyFilter<1>, ApplyFilter<2>, ApplyFilter<3>,
                                           ApplyFilter<4>};
    uint64_t best = UINT64_MAX;
    for (int type = 0; type <= 4; ++type) {
        trial[0] = uint8_t(type);
        const uint64_t cost = filters[type](cur, prev, n, bpp, trial.data() + 1);
        if (cost < best) {
            best = cost;
            out.swap(trial);
        }
    }
}

struct TBand {
    QByteArray deflated;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
};

// Deflate's window: the most a band's stream can refer back to.
constexpr size_t WindowBytes = 1 << 15;

// Rows first..last-1, filtered and deflated as a raw stream. The stream
// begins with the filtered rows before `first` (up to a window of them) as
// its dictionary, as a decoder of the whole stream holds them when the band
// begins, so that the band compresses as it would in one stream.
TBand DeflateBand(const QImage& image, bool alpha, int first, int last, bool final, int level)
{
    TBand band;
    const int bpp = alpha ? 4 : 3;
    const size_t n = size_t(image.width()) * size_t(bpp);
    std::vector<uint8_t> prev(n, 0), cur(n), out(n + 1), trial(n + 1);
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return band;
    const int primed = std::min(first, int((WindowBytes + n) / (n + 1)));
    if (first - primed > 0)
        ReadRow(image, first - primed - 1, alpha, prev.data());
    std::vector<uint8_t> dictionary;
    dictionary.reserve((n + 1) * size_t(primed));
    for (int y = first - primed; y < first; ++y) {
        ReadRow(image, y, alpha, cur.data());
        FilterRow(cur.data(), prev.data(), n, bpp, out, trial);
        dictionary.insert(dictionary.end(), out.begin(), out.end());
        prev.swap(cur);
    }
    bool ok = true;
    if (!dictionary.empty()) {
        const size_t take = std::min(dictionary.size(), WindowBytes);
        ok = deflateSetDictionary(&z, dictionary.data() + (dictionary.size() - take), uInt(take)) == Z_OK;
    }
    constexpr size_t Step = 1 << 16;
    band.deflated.reserve(qsizetype((n + 1) * size_t(last - first) / 3 + Step));
    for (int y = first; y < last && ok; ++y) {
        ReadRow(image, y, alpha, cur.data());
        FilterRow(cur.data(), prev.data(), n, bpp, out, trial);
        band.adler = adler32(band.adler, out.data(), uInt(n + 1));
        band.length += uLong(n + 1);
        z.next_in = out.data();
        z.avail_in = uInt(n + 1);
        const int flush = y == last - 1 ? (final ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH;
        do {
            const qsizetype used = band.deflated.size();
            band.deflated.resize(used + qsizetype(Step));
            z.next_out = reinterpret_cast<Bytef*>(band.deflated.data() + used);
            z.avail_out = uInt(Step);
            const int status = deflate(&z, flush);
            band.deflated.resize(used + qsizetype(Step - z.avail_out));
            if (status == Z_STREAM_ERROR)
                ok = false;
        } while (ok && z.avail_out == 0);
        prev.swap(cur);
    }
    deflateEnd(&z);
    band.ok = ok;
    return band;
}

// Pixels per band: bands of whole rows holding about this many pixels
// (the last one fewer). The cut depends on the picture alone, never on the
// machine, so a picture always gives the same bytes. A full-HD screenshot
// makes 8 bands, a 4K one 32, so that up to 8 threads share the work
// evenly; a picture of up to 2^18 pixels (512 x 512) is one band. Each band
// filters once more the window of rows before it, about a twentieth more
// filtering.
constexpr int BandPixels = 1 << 18;

} // namespace

void EncodePngFast(const QImage& source, QIODevice& device, int level)
{
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        throw EBitmapSavingFailed();
    const bool alpha = HasTransparentPixels(source);
    // 8-bit channels read straight from the usual formats (no copy of the
    // whole picture), others converted first.
    const QImage::Format format = source.format();
    const bool readable = format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
                          || format == QImage::Format_ARGB32_Premultiplied;
    const QImage image = readable ? source : source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    AppendBigEndian(header, uint32_t(width));
    AppendBigEndian(header, uint32_t(height));
    header.append(char(8));             // bits per channel
    header.append(char(alpha ? 6 : 2)); // RGBA or RGB
    header.append(3, char(0));          // deflate, adaptive filters, no interlace
    AppendChunk(out, "IHDR", header);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray phys;
        AppendBigEndian(phys, uint32_t(image.dotsPerMeterX()));
        AppendBigEndian(phys, uint32_t(image.dotsPerMeterY()));
        phys.append(char(1)); // per metre
        AppendChunk(out, "pHYs", phys);
    }

    // The bands, filtered and deflated side by side on as many threads as
    // the process may use, each result kept in its band's place.
    const int rows = std::max(1, (BandPixels + width - 1) / width);
    const int bands = (height + rows - 1) / rows;
    const int clamped = std::clamp(level, 1, 9);
    std::vector<TBand> done(static_cast<size_t>(bands));
    Filters::ParallelRanges(
        bands, 1,
        [&](int begin, int end) {
            for (int b = begin; b < end; ++b) {
                const int first = b * rows, last = std::min(height, first + rows);
                try {
                    done[size_t(b)] = DeflateBand(image, alpha, first, last, b == bands - 1, clamped);
                } catch (const std::bad_alloc&) {
                    done[size_t(b)].ok = false;
                }
            }
        },
        QThread::idealThreadCount());
    // The zlib stream: its header, the bands in order, the Adler-32 of all.
    uLong adler = 1;
    bool ok = true;
    for (const TBand& band : done) {
        ok = ok && band.ok;
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
    }
    if (!ok)
        throw EBitmapSavingFailed();
    QByteArray tail;
    AppendBigEndian(tail, uint32_t(adler));
    std::vector<QByteArrayView> stream{QByteArrayView("\x78\x5E", 2)}; // deflate, 32 KB window, no dictionary
    for (const TBand& band : done)
        stream.emplace_back(band.deflated);
    stream.emplace_back(tail);
    qsizetype total = 0;
    for (QByteArrayView piece : stream)
        total += piece.size();

    // IDAT chunks of at most 256 KB of the stream, cut across the pieces and
    // copied once into a file reserved at its size (joining the stream
    // first and cutting copies of it faulted in several buffers of its size).
    constexpr qsizetype ChunkBytes = 1 << 18;
    const qsizetype chunks = (total + ChunkBytes - 1) / ChunkBytes;
    out.reserve(out.size() + total + 12 * (chunks + 1));
    size_t piece = 0;
    qsizetype offset = 0;
    for (qsizetype at = 0; at < total; at += ChunkBytes) {
        const qsizetype length = std::min(ChunkBytes, total - at);
        const qsizetype start = BeginChunk(out, "IDAT", length);
        for (qsizetype left = length; left > 0;) {
            const qsizetype take = std::min(left, stream[piece].size() - offset);
            out.append(stream[piece].data() + offset, take);
            offset += take;
            left -= take;
            if (offset == stream[piece].size()) {
                ++piece;
                offset = 0;
            }
        }
        EndChunk(out, start);
    }
    AppendChunk(out, "IEND", QByteArray());
    if (device.write(out) != out.size())
        throw EBitmapSavingFailed();
}

void EncodePngFast(const QImage& image, QIODevice& device) { EncodePngFast(image, device, PreviewPngLevel); }

} // namespace BitmapCodec
