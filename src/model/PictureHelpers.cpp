/*
 * Encodes bitmaps in the format a file name asks for, mirrors encoded pictures along with their
 * bitmaps, and reads pictures out of the compiled-in resources. The buffer form of FlipImageData
 * wraps the byte array form, which encodes through SaveBitmapToStream. LoadResourceBitmap decodes
 * what CreateResourceStream opens, and the two built-in pictures are held in function statics
 * filled through it.
 */
#include "model/PictureHelpers.h"

#include "platform/FastPng.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

// Outside any namespace: the resource initialiser is a global function.
static void InitModelResources()
{
    // The static's initialiser runs once, even when several threads arrive together. Resources
    // linked in from a static library are not registered without this call.
    static const bool done = [] {
        Q_INIT_RESOURCE(ModelResources);
        return true;
    }();
    (void)done;
}

EResNotFound::EResNotFound(const QString& name)
    : std::runtime_error(QStringLiteral("Resource %1 not found").arg(name).toStdString())
{
}

void SaveBitmapToStream(const TBitmap& bitmap, QIODevice& stream, const QString& fileName, int quality)
{
    bitmap.SaveToStream(stream, fileName, quality);
}

void SaveRenderToStream(const TBitmap& picture, QIODevice& stream, const QString& fileName)
{
    if (BitmapCodec::ExtensionOf(fileName) == QLatin1String("png") && !picture.IsEmpty())
        BitmapCodec::EncodePngFast(picture.Image(), stream, BitmapCodec::RenderPngLevel);
    else
        SaveBitmapToStream(picture, stream, fileName);
}

namespace {
void Flip(TBitmap& bitmap, bool horz, bool vert)
{
    if (horz)
        bitmap.FlipHorizontal();
    if (vert)
        bitmap.FlipVertical();
}
} // namespace

bool FlipImageData(TBitmap& bitmap, QByteArray& data, const QString& fileName, bool horz, bool vert)
{
    // Tested before anything is touched. The bitmap is flipped last, so an exception from the
    // encoder also leaves both it and the data as they were.
    if (!BitmapCodec::CanEncode(fileName))
        throw EBitmapSavingFailed();
    TBitmap stored;
    const bool decoded = stored.LoadFromStream(data);
    if (decoded) {
        Flip(stored, horz, vert);
        QBuffer encoded;
        encoded.open(QIODevice::WriteOnly);
        SaveBitmapToStream(stored, encoded, fileName);
        data = encoded.data();
    }
    Flip(bitmap, horz, vert);
    return decoded;
}

bool FlipImageData(TBitmap& bitmap, QBuffer& data, const QString& fileName, bool horz, bool vert)
{
    QByteArray bytes = data.data();
    const bool flipped = FlipImageData(bitmap, bytes, fileName, horz, vert);
    if (flipped) {
        // QBuffer refuses setData while it is open, and closing forgets the mode, so the mode is
        // saved first. A buffer that came in closed is left open for reading and writing.
        const QIODevice::OpenMode mode = data.openMode();
        data.close();
        data.setData(bytes);
        data.open(mode == QIODevice::NotOpen ? QIODevice::ReadWrite : mode);
        data.seek(data.size());
    }
    return flipped;
}

std::unique_ptr<QIODevice> CreateResourceStream(const QString& name)
{
    InitModelResources();
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Keeps separators and dots out of the resource path; a rejected name ends in the same
    // exception as a missing resource.
    if (plainName.match(name).hasMatch()) {
        auto file = std::make_unique<QFile>(QStringLiteral(":/pictova/rcdata/") + name.toUpper());
        if (file->open(QIODevice::ReadOnly))
            return file;
    }
    throw EResNotFound(name);
}

std::unique_ptr<TBitmap> LoadResourceBitmap(const QString& name)
{
    const std::unique_ptr<QIODevice> stream = CreateResourceStream(name);
    auto bitmap = std::make_unique<TBitmap>();
    if (!bitmap->LoadFromStream(*stream))
        throw EBitmapLoadingFailed();
    return bitmap;
}

const TBitmap& HiddenObjectMarkBitmap()
{
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const std::unique_ptr<TBitmap> bitmap = LoadResourceBitmap(QStringLiteral("KRVDISPLAY_NONE"));
    return *bitmap;
}

const TBitmap& ImagePlaceholderBitmap()
{
    static const std::unique_ptr<TBitmap> bitmap = LoadResourceBitmap(QStringLiteral("KRVIMAGE_PLACEHOLDER"));
    return *bitmap;
}
