#pragma once
// Picture decoding and encoding.
//
// Decoding goes through Qt's image readers with the orientation stored in a
// file left alone (turning pictures is the program's own business) and an
// allocation limit that admits very large screenshots. Encoding chooses the
// encoder by file extension: Qt's writers for PNG, JPEG, BMP, TIFF and WebP,
// and giflib for GIF, which Qt cannot write.
#include <QImage>
#include <QString>
#include <stdexcept>

class QByteArray;
class QIODevice;

class EBitmapSavingFailed : public std::runtime_error {
public:
    EBitmapSavingFailed() : std::runtime_error("Saving bitmap failed.") {}
    QString Message() const { return QString::fromUtf8(what()); }
};

class EBitmapLoadingFailed : public std::runtime_error {
public:
    EBitmapLoadingFailed() : std::runtime_error("Loading bitmap failed.") {}
    QString Message() const { return QString::fromUtf8(what()); }
};

namespace BitmapCodec {

// Largest picture the decoders may allocate, in megabytes.
constexpr int AllocationLimitMB = 2048;

// Pictures whose header declares more pixels than this are never decoded
// (a long screenshot of 4000 x 25000 still is): a few bytes of a highly
// compressible picture must not ask for gigabytes.
constexpr qint64 MaxPicturePixels = 150'000'000;

// The size the picture's header declares, read without decoding; an invalid
// size when no reader can tell.
QSize DeclaredSize(QIODevice& device);
QSize DeclaredSize(const QByteArray& data);
// Why a picture of this declared size is not decoded ("The picture is too
// large (W x H pixels)"); empty when it may be (or the size is unknown).
QString CheckDeclaredSize(const QSize& size);

// Decodes a picture from the device's current position (or from the bytes)
// into premultiplied ARGB32. Answers False, leaves `image` untouched and puts
// the reader's reason into `error` (when given) for data that is not a
// picture, declares more than MaxPicturePixels or cannot be decoded.
// Multi-frame pictures give their first frame.
bool Decode(QIODevice& device, QImage& image, QString* error = nullptr);
bool Decode(const QByteArray& data, QImage& image, QString* error = nullptr);

// The lower-case extension without the dot: "dummy.JPG" and ".jpg" give
// "jpg"; a text without a dot is taken as the extension itself.
QString ExtensionOf(const QString& fileNameOrExtension);
// True when Encode has an encoder for the extension.
bool CanEncode(const QString& fileNameOrExtension);

// Writes the image into the device at its current position with the encoder
// of the extension; `quality` (1..100, -1 for the encoder's default) is used
// by JPEG and WebP. Raises EBitmapSavingFailed for an unknown extension, an
// empty image or a failing encoder. GIF pictures get a palette of at most 256
// colours; fully transparent pixels become the palette's transparent index.
void Encode(const QImage& image, QIODevice& device, const QString& fileNameOrExtension, int quality = -1);

// True when a pixel of the image is not fully opaque.
bool HasTransparentPixels(const QImage& image);

// A PNG written for speed, for pictures that are only looked at (document
// previews): the fast PNG writer (FastPng.h) at its preview level. An image
// without transparent pixels is written as RGB, any other as RGBA. Raises
// EBitmapSavingFailed for an empty image or a failing device.
void EncodePngFast(const QImage& image, QIODevice& device);

} // namespace BitmapCodec
