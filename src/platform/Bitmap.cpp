#include "platform/Bitmap.h"

#include "platform/BitmapCodec.h"

#include <QByteArray>
#include <QIODevice>

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

TBitmap::TBitmap(const QImage& image)
    : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
{
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        image_ = other.image_;
        Changed();
    }
    return *this;
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
    } else {
        image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (!image_.isNull())
            image_.fill(Qt::transparent);
    }
    Changed();
}

void TBitmap::Clear(TAlphaColor color)
{
    if (IsEmpty())
        return;
    image_.fill(QColor::fromRgba(color));
    Changed();
}

void TBitmap::Assign(const QImage& image)
{
    image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Changed();
}

void TBitmap::FlipHorizontal()
{
    if (IsEmpty())
        return;
    image_.mirror(true, false);
    Changed();
}

void TBitmap::FlipVertical()
{
    if (IsEmpty())
        return;
    image_.mirror(false, true);
    Changed();
}

void TBitmap::Changed()
{
    if (OnChanged)
        OnChanged();
}

bool TBitmap::TakeDecoded(bool decoded, QImage& image)
{
    if (!decoded)
        return false;
    image_ = std::move(image);
    Changed();
    return true;
}

bool TBitmap::LoadFromStream(QIODevice& stream)
{
    QImage decoded;
    return TakeDecoded(BitmapCodec::Decode(stream, decoded), decoded);
}

bool TBitmap::LoadFromStream(const QByteArray& data)
{
    QImage decoded;
    return TakeDecoded(BitmapCodec::Decode(data, decoded), decoded);
}

void TBitmap::SaveToStream(QIODevice& stream, const QString& extension, int quality) const
{
    BitmapCodec::Encode(image_, stream, extension, quality);
}
