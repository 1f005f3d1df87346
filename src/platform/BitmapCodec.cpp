#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace {

// ---- GIF through giflib ---------------------------------------------------

int WriteToDevice(GifFileType* gif, const GifByteType* data, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return int(device->write(reinterpret_cast<const char*>(data), length));
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// A palette picture: one index per pixel, the colours, and the transparent
// index (-1 when every pixel is opaque).
struct TPalettePicture {
    std::vector<GifByteType> Indices;
    std::vector<GifColorType> Colors;
    int Transparent = -1;
};

// Pixels with alpha 0 take the transparent index; every other pixel is
// written opaque in its own (unpremultiplied) colour. Pictures with few
// colours keep them exactly; others are reduced by giflib's median cut.
TPalettePicture ToPalette(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const size_t count = size_t(w) * size_t(h);

    TPalettePicture result;
    result.Indices.resize(count);

    // First pass: transparency and the distinct colours in the order they
    // are met (so equal pictures give equal files), up to one too many.
    bool hasTransparent = false;
    QHash<QRgb, int> exact;
    std::vector<QRgb> order;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) == 0) {
                hasTransparent = true;
            } else if (order.size() <= 256) {
                const QRgb c = line[x] | 0xFF000000u;
                if (!exact.contains(c)) {
                    exact.insert(c, int(order.size()));
                    order.push_back(c);
                }
            }
        }
    }
    const int colorLimit = hasTransparent ? 255 : 256;

    if (int(order.size()) <= colorLimit) {
        for (QRgb c : order)
            result.Colors.push_back(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
        if (hasTransparent)
            result.Transparent = int(result.Colors.size());
        size_t i = 0;
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x, ++i)
                result.Indices[i] = qAlpha(line[x]) == 0 ? GifByteType(result.Transparent)
                                                         : GifByteType(exact.value(line[x] | 0xFF000000u));
        }
    } else {
        // Quantise the opaque pixels only, laid out as one long row.
        std::vector<GifByteType> r, g, b;
        r.reserve(count);
        g.reserve(count);
        b.reserve(count);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (qAlpha(line[x]) != 0) {
                    r.push_back(GifByteType(qRed(line[x])));
                    g.push_back(GifByteType(qGreen(line[x])));
                    b.push_back(GifByteType(qBlue(line[x])));
                }
            }
        }
        std::vector<GifByteType> quantised(r.size());
        std::vector<GifColorType> map(256);
        int mapSize = colorLimit;
        if (GifQuantizeBuffer(unsigned(r.size()), 1, &mapSize, r.data(), g.data(), b.data(), quantised.data(),
                              map.data())
            == GIF_ERROR)
            throw EBitmapSavingFailed();
        map.resize(size_t(colorLimit));
        result.Colors = std::move(map);
        if (hasTransparent)
            result.Transparent = colorLimit;
        size_t i = 0;
        size_t opaque = 0;
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x, ++i)
                result.Indices[i] =
                    qAlpha(line[x]) == 0 ? GifByteType(result.Transparent) : quantised[opaque++];
        }
    }
    return result;
}

void EncodeGif(const QImage& image, QIODevice& device)
{
    // The logical screen of a GIF has 16-bit dimensions.
    if (image.width() > 65535 || image.height() > 65535)
        throw EBitmapSavingFailed();
    const TPalettePicture picture = ToPalette(image);

    // The colour table holds a power of two entries, at least 2.
    const int used = int(picture.Colors.size()) + (picture.Transparent >= 0 ? 1 : 0);
    int bits = 1;
    while ((1 << bits) < used)
        ++bits;
    std::vector<GifColorType> colors(size_t(1) << bits, GifColorType{0, 0, 0});
    std::copy(picture.Colors.begin(), picture.Colors.end(), colors.begin());
    std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(1 << bits, colors.data()));
    if (!map)
        throw EBitmapSavingFailed();

    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&device, WriteToDevice, &error));
    if (!gif)
        throw EBitmapSavingFailed();
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), image.width(), image.height(), bits, 0, map.get()) == GIF_ERROR)
        throw EBitmapSavingFailed();
    if (picture.Transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = picture.Transparent;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            throw EBitmapSavingFailed();
    }
    if (EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false, nullptr) == GIF_ERROR)
        throw EBitmapSavingFailed();
    auto* row = const_cast<GifByteType*>(picture.Indices.data());
    for (int y = 0; y < image.height(); ++y, row += image.width()) {
        if (EGifPutLine(gif.get(), row, image.width()) == GIF_ERROR)
            throw EBitmapSavingFailed();
    }
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        throw EBitmapSavingFailed();
}

// ---- Qt's writers ---------------------------------------------------------

QByteArray QtFormatOf(const QString& ext)
{
    if (ext == QLatin1String("png"))
        return "png";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "jpeg";
    if (ext == QLatin1String("bmp"))
        return "bmp";
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return "tiff";
    if (ext == QLatin1String("webp"))
        return "webp";
    return {};
}

bool QtCanWrite(const QByteArray& format)
{
    return !format.isEmpty() && QImageWriter::supportedImageFormats().contains(format);
}

// Readers for the picture on the device. Qt's detection from the content
// asks every image plugin in turn before its built-in readers, which loads
// all of them (and libtiff, libwebp, libmng with them) for the first PNG a
// run reads; a PNG, JPEG or GIF signature, which no other reader claims,
// names the reader the detection would end at. Anything else is left to
// the detection.
void ChooseReader(QImageReader& reader, QIODevice& device)
{
    const QByteArray head = device.peek(8);
    QByteArray format;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        format = "png";
    else if (head.startsWith("\xFF\xD8\xFF"))
        format = "jpeg";
    else if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        format = "gif";
    if (format.isEmpty()) {
        reader.setDecideFormatFromContent(true);
    } else {
        // Without this, a format no plugin names still has every plugin
        // asked whether it reads that format.
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(format);
    }
}

} // namespace

namespace BitmapCodec {

QSize DeclaredSize(QIODevice& device)
{
    const qint64 start = device.pos();
    QImageReader reader(&device);
    ChooseReader(reader, device);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!device.isSequential())
        device.seek(start);
    return size;
}

QSize DeclaredSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return DeclaredSize(buffer);
}

QString CheckDeclaredSize(const QSize& size)
{
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
        return QStringLiteral("The picture is too large (%1 x %2 pixels)").arg(size.width()).arg(size.height());
    return QString();
}

bool Decode(QIODevice& device, QImage& image, QString* error)
{
    // Set once: pictures are decoded on several threads at a time, and the
    // limit is one value for the whole process.
    static const bool limitSet = [] {
        QImageReader::setAllocationLimit(AllocationLimitMB);
        return true;
    }();
    (void)limitSet;
    QImageReader reader(&device);
    ChooseReader(reader, device);
    reader.setAutoTransform(false);
    // The header first: nothing is allocated for a picture declaring too much.
    if (const QString tooLarge = CheckDeclaredSize(reader.size()); !tooLarge.isEmpty()) {
        if (error)
            *error = tooLarge;
        return false;
    }
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("Out of memory");
        return false;
    }
    return true;
}

bool Decode(const QByteArray& data, QImage& image, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer, image, error);
}

QString ExtensionOf(const QString& fileNameOrExtension)
{
    const qsizetype dot = fileNameOrExtension.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileNameOrExtension : fileNameOrExtension.mid(dot + 1)).toLower();
}

bool CanEncode(const QString& fileNameOrExtension)
{
    const QString ext = ExtensionOf(fileNameOrExtension);
    return ext == QLatin1String("gif") || QtCanWrite(QtFormatOf(ext));
}

void Encode(const QImage& image, QIODevice& device, const QString& fileNameOrExtension, int quality)
{
    const QString ext = ExtensionOf(fileNameOrExtension);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || !device.isWritable())
        throw EBitmapSavingFailed();
    if (ext == QLatin1String("gif")) {
        EncodeGif(image, device);
        return;
    }
    const QByteArray format = QtFormatOf(ext);
    if (!QtCanWrite(format))
        throw EBitmapSavingFailed();
    QImageWriter writer(&device, format);
    if (quality >= 0)
        writer.setQuality(std::clamp(quality, 1, 100));
    if (!writer.write(image))
        throw EBitmapSavingFailed();
}

bool HasTransparentPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The alpha of a row's pixels ANDed together is 255 only when all are
    // opaque; a loop without an early exit per pixel runs vectorised.
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb all = 0xFFFFFFFFu;
        for (int x = 0; x < argb.width(); ++x)
            all &= row[x];
        if (qAlpha(all) != 255)
            return true;
    }
    return false;
}

} // namespace BitmapCodec
