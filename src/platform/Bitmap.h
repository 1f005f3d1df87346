#pragma once
// A bitmap of the drawing layer: a QImage kept in premultiplied ARGB32, the
// one pixel format the rest of the program draws into and reads from.
#include "platform/Types.h"
#include <QImage>
#include <QString>
#include <functional>

class QByteArray;
class QIODevice;

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height); // transparent
    // Takes a copy of the image, converted to premultiplied ARGB32.
    explicit TBitmap(const QImage& image);
    // Copies carry the pixels, never the change notification.
    TBitmap(const TBitmap& other) : image_(other.image_) {}
    TBitmap& operator=(const TBitmap& other);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull() || image_.width() <= 0 || image_.height() <= 0; }

    // New transparent content of that size; a size of 0 (or below) in either
    // direction, or one too large to allocate, leaves the bitmap empty.
    void SetSize(int width, int height);
    void Clear(TAlphaColor color);
    void Assign(const TBitmap& source) { *this = source; }
    void Assign(const QImage& image);
    void FlipHorizontal();
    void FlipVertical();

    const QImage& Image() const { return image_; }
    // For painting into the bitmap (a QPainter or a TCanvas on it); call
    // Changed() when done so that the users of the bitmap hear of it.
    QImage& Image() { return image_; }
    void Changed();

    // Decodes a picture (any format the codecs know) from the device's current
    // position or from the bytes. Answers False and leaves the bitmap as it
    // was when the data is not a picture that can be decoded.
    bool LoadFromStream(QIODevice& stream);
    bool LoadFromStream(const QByteArray& data);
    // Encodes into the device at its current position with the encoder of the
    // extension (".png", "png" or a file name such as "dummy.jpg"); quality
    // 1..100 for the encoders that take one, -1 for the encoder's default.
    // Raises EBitmapSavingFailed (BitmapCodec.h) when no encoder takes the
    // extension or the encoder fails.
    void SaveToStream(QIODevice& stream, const QString& extension, int quality = -1) const;

    // Called after every change; not copied.
    std::function<void()> OnChanged;

private:
    bool TakeDecoded(bool decoded, QImage& image);

    QImage image_;
};
