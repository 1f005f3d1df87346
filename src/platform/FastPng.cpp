// The fast PNG writer of BitmapCodec: signature, IHDR, one IDAT and IEND,
// with the rows unfiltered and deflated by zlib.
#include "BitmapCodec.h"

#include <QByteArray>
#include <QIODevice>
#include <vector>
#include <zlib.h>

namespace BitmapCodec {
namespace {

constexpr int DeflateLevel = 2;

void AppendBigEndian(QByteArray& bytes, uint32_t v)
{
    bytes.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// Length, type, data and the CRC-32 of type and data.
void AppendChunk(QByteArray& out, const char (&type)[5], const QByteArray& data)
{
    AppendBigEndian(out, uint32_t(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4).append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + start);
    AppendBigEndian(out, uint32_t(crc32(0, typed, uInt(out.size() - start))));
}

} // namespace

void EncodePngFast(const QImage& source, QIODevice& device)
{
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        throw EBitmapSavingFailed();
    const bool alpha = HasTransparentPixels(source);
    // Straight (not premultiplied) 8-bit channels, as PNG stores them.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const int channels = alpha ? 4 : 3;
    const size_t rowBytes = 1 + size_t(width) * size_t(channels);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    AppendBigEndian(header, uint32_t(width));
    AppendBigEndian(header, uint32_t(height));
    header.append(char(8));              // bits per channel
    header.append(char(alpha ? 6 : 2));  // RGBA or RGB
    header.append(3, char(0));           // deflate, per-row filters (none used), no interlace
    AppendChunk(out, "IHDR", header);

    // The deflated rows go out in IDAT chunks of at most ChunkBytes, so the
    // memory used does not grow with the picture.
    constexpr qsizetype ChunkBytes = 1 << 18;
    z_stream z{};
    if (deflateInit(&z, DeflateLevel) != Z_OK)
        throw EBitmapSavingFailed();
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    const auto flushChunk = [&] {
        const qsizetype used = ChunkBytes - qsizetype(z.avail_out);
        if (used > 0)
            AppendChunk(out, "IDAT", chunk.left(used));
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = uInt(ChunkBytes);
    };
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = uInt(ChunkBytes);
    std::vector<Bytef> row(rowBytes, 0); // row[0] = 0: no filter
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        Bytef* d = row.data() + 1;
        for (int x = 0; x < width; ++x) {
            *d++ = Bytef(qRed(pixels[x]));
            *d++ = Bytef(qGreen(pixels[x]));
            *d++ = Bytef(qBlue(pixels[x]));
            if (alpha)
                *d++ = Bytef(qAlpha(pixels[x]));
        }
        z.next_in = row.data();
        z.avail_in = uInt(rowBytes);
        const bool last = y == height - 1;
        for (;;) {
            const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                break;
            if (status == Z_BUF_ERROR && !last && z.avail_in == 0)
                break; // the row is taken in and nothing is pending
            if (status != Z_OK) {
                ok = false;
                break;
            }
            if (z.avail_out == 0)
                flushChunk();
            else if (z.avail_in == 0 && !last)
                break;
        }
    }
    if (ok)
        flushChunk();
    deflateEnd(&z);
    if (!ok)
        throw EBitmapSavingFailed();
    AppendChunk(out, "IEND", QByteArray());
    if (device.write(out) != out.size())
        throw EBitmapSavingFailed();
}

} // namespace BitmapCodec
