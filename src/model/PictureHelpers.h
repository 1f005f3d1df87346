#pragma once
// Picture helpers of the document model: encoding bitmaps by file name,
// flipping stored picture data together with the shown bitmap, and the
// model's built-in pictures, compiled in as raw-data resources.
#include "platform/Bitmap.h"
#include "platform/BitmapCodec.h"

#include <QString>
#include <memory>
#include <stdexcept>

class QBuffer;
class QByteArray;
class QIODevice;

// A raw-data resource that the program does not have.
class EResNotFound : public std::runtime_error {
public:
    explicit EResNotFound(const QString& name);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Writes the bitmap into the stream at its current position with the encoder
// of the file name's extension ("dummy.png", "fill.jpg": the name only
// chooses the format); quality 1..100 for JPEG and WebP, -1 for the
// encoder's default. Raises EBitmapSavingFailed ("Saving bitmap failed.")
// when no encoder takes the extension.
void SaveBitmapToStream(const TBitmap& bitmap, QIODevice& stream, const QString& fileName, int quality = -1);
// The same for renders of the document (previews of slides and objects): PNG
// goes through the fast PNG writer at its render level, every other format
// as SaveBitmapToStream writes it.
void SaveRenderToStream(const TBitmap& picture, QIODevice& stream, const QString& fileName);

// Flips encoded picture data and the bitmap shown from it the same way, so
// that they stay equal: the data is decoded, flipped and encoded again by the
// file name's extension, then the bitmap is flipped. The data is replaced
// only once the new encoding is complete: an unknown extension raises
// EBitmapSavingFailed and changes nothing. Data that cannot be decoded (or
// is empty) is left as it is while the bitmap is still flipped; the answer
// says whether the data was flipped. The QBuffer form replaces the buffer's
// bytes and leaves its position at the end, as after writing them.
bool FlipImageData(TBitmap& bitmap, QByteArray& data, const QString& fileName, bool horz, bool vert);
bool FlipImageData(TBitmap& bitmap, QBuffer& data, const QString& fileName, bool horz, bool vert);

// A read-only stream over the program's raw-data resource `name` (letters,
// digits and underscores, letter case ignored). Raises EResNotFound when
// there is no such resource.
std::unique_ptr<QIODevice> CreateResourceStream(const QString& name);

// A new bitmap decoded from the resource `name`. Raises EResNotFound when it
// is missing and EBitmapLoadingFailed when it is not a picture.
std::unique_ptr<TBitmap> LoadResourceBitmap(const QString& name);

// The model's two built-in pictures, loaded on first use and kept until the
// program ends: the mark drawn on hidden objects ("KRVDISPLAY_NONE") and the
// placeholder of a picture object without picture ("KRVIMAGE_PLACEHOLDER").
const TBitmap& HiddenObjectMarkBitmap();
const TBitmap& ImagePlaceholderBitmap();
