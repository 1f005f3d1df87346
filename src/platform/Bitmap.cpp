#include "platform/Bitmap.h"

#include "platform/BitmapCodec.h"
#include "platform/HugePages.h"

#include <QByteArray>
#include <QIODevice>

#include <mutex>
#include <utility>

namespace {
// Pictures from this size on (a slide rendered whole) get memory of their own
// in huge pages (HugePages.h).
constexpr size_t LargePictureBytes = size_t(4) << 20;
constexpr size_t MaxLargePictureBytes = size_t(1) << 30;

struct TMappedPixels {
    void* start;
    size_t length;
};

// The memory of the last large picture freed, kept for the next one of the
// same length (renders one after another): it is warm, where new memory
// faults in again. Up to KeptLargeBytes.
constexpr size_t KeptLargeBytes = size_t(64) << 20;
std::mutex keptLock;
TMappedPixels kept{nullptr, 0};

void UnmapPixels(void* info)
{
    auto* mapped = static_cast<TMappedPixels*>(info);
    TMappedPixels dropped = *mapped;
    delete mapped;
    if (dropped.length <= KeptLargeBytes) {
        std::lock_guard<std::mutex> guard(keptLock);
        std::swap(dropped, kept);
    }
    UnmapHugePages(dropped.start, dropped.length);
}

// A transparent premultiplied picture over memory in huge pages; null when
// the memory cannot be had (the caller then allocates as usual).
QImage LargePicture(int width, int height)
{
    const size_t bytesPerLine = size_t(width) * 4;
    const size_t length = (bytesPerLine * size_t(height) + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    void* start = nullptr;
    {
        std::lock_guard<std::mutex> guard(keptLock);
        if (kept.start && kept.length == length) {
            start = kept.start;
            kept = TMappedPixels{nullptr, 0};
        }
    }
    // Fresh memory is zeros already: transparent.
    const bool fresh = !start;
    if (fresh)
        start = MapHugePages(length);
    if (!start)
        return {};
    auto* info = new TMappedPixels{start, length};
    QImage image(static_cast<uchar*>(start), width, height, qsizetype(bytesPerLine),
                 QImage::Format_ARGB32_Premultiplied, UnmapPixels, info);
    if (image.isNull())
        UnmapPixels(info); // a picture Qt refused does not call back
    else if (!fresh)
        image.fill(Qt::transparent);
    return image;
}
} // namespace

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
        const size_t bytes = size_t(width) * size_t(height) * 4;
        QImage image;
        if (bytes >= LargePictureBytes && bytes <= MaxLargePictureBytes)
            image = LargePicture(width, height);
        if (image.isNull()) {
            image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
            if (!image.isNull())
                image.fill(Qt::transparent);
        }
        image_ = std::move(image);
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
