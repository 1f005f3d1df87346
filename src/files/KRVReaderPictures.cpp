// Opening a picture file as a document of one slide.
#include "files/KRVReader.h"
#include "files/PictureImport.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/PictureHelpers.h"
#include "platform/BitmapCodec.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <memory>

namespace {

// Picture files larger than this are refused before they are read: even an
// uncompressed picture of BitmapCodec::MaxPicturePixels fits.
constexpr qint64 MaxPictureFileSize = qint64(1024) * 1024 * 1024;

QString NewSlideName()
{
    // The name is only a proposal; LoadFromBitmap passes it through FindUniqueName before using
    // it.
    return HasResStr("crNewFrame") ? ResStr("crNewFrame") : QStringLiteral("Slide1");
}

bool IsJpegName(const QString& fileName)
{
    // Only the last suffix counts, in any letter case: "photo.JPG" is a JPEG name, "photo.jpg.png"
    // is not.
    const QString ext = QFileInfo(fileName).suffix();
    return ext.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
           || ext.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
}

// Why the data cannot be opened as a picture; empty when it can be tried.
QString CheckPicture(const QByteArray& data)
{
    if (data.isEmpty())
        return QStringLiteral("The file is empty");
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return QStringLiteral("The file is no picture that can be read");
    // The size is asked of the reader without decoding the picture here, so an oversized one is
    // refused before its pixels take memory.
    return BitmapCodec::CheckDeclaredSize(reader.size());
}

} // namespace

// The picture is loaded completely before a slide is created. Until then the unique_ptr owns it,
// so each early return destroys it and leaves the canvas without a new slide.
bool TKRVReader::LoadFromBitmap(const QString& fileName, const QString& bitmapName)
{
    error_.clear();
    QString error;
    const std::unique_ptr<QFile> file = OpenFileForReading(fileName, error);
    if (!file) {
        error_ = error;
        return false;
    }
    // Checked before readAll, which would take the whole file into memory. A file of exactly 1 GiB
    // passes; one byte more is refused and reported as 1024 MB, since the division drops the rest.
    if (file->size() > MaxPictureFileSize) {
        error_ = QStringLiteral("The file is too large to be a picture (%1 MB)").arg(file->size() / (1024 * 1024));
        return false;
    }
    QByteArray data = file->readAll();
    error = CheckPicture(data);
    if (!error.isEmpty()) {
        error_ = error;
        return false;
    }

    auto image = std::make_unique<TKRVImage>(canvas_);
    try {
        if (!bitmapName.isEmpty())
            image->SetName(canvas_->FindUniqueName(bitmapName, image.get()));
        image->SetPosition(QPointF(0, 0));
        bool loaded = false;
        if (IsJpegName(fileName)) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            const uint8_t orientation = ReadJpegOrientation(buffer);
            // Orientation 1, which is already upright in EXIF, takes this path too; 0 and values
            // above 127 leave the file's bytes as they are.
            if (orientation >= 1 && orientation <= 127) {
                // Stored upright and without the tag, so that nothing later
                // depends on it; shown from the upright decode itself, so
                // the screen never sees a second JPEG generation.
                TBitmap upright;
                if (LoadBitmapUpright(upright, buffer) && !upright.IsEmpty()) {
                    QBuffer encoded;
                    encoded.open(QIODevice::WriteOnly);
                    SaveBitmapToStream(upright, encoded, QStringLiteral("dummy.jpg"));
                    image->AssignData(encoded.data(), fileName, upright);
                    loaded = true;
                }
            }
        }
        // Reached with the original bytes when the file has no JPEG name, has no usable
        // orientation or could not be decoded upright. An empty bitmap counts as a failure even if
        // loading answered true.
        if (!loaded && (!image->LoadFromData(data, fileName) || image->Bitmap().IsEmpty())) {
            error_ = image->LoadError().isEmpty() ? QStringLiteral("The picture cannot be decoded") : image->LoadError();
            return false;
        }
        // The size comes from the decoded bitmap, not the file header: a 4000 x 3000 photo that
        // was turned by a quarter is 3000 x 4000 here.
        image->SetSize(image->Bitmap().Width(), image->Bitmap().Height());
        image->SetMagnetic(true);
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        return false;
    }

    // Read while the unique_ptr still holds the picture; it is empty after release, and the canvas
    // size is set later than that.
    const float width = image->Width();
    const float height = image->Height();
    auto* frame = new TKRVFrame(canvas_);
    frame->SetName(canvas_->FindUniqueName(NewSlideName()));
    frame->SetSize(width, height);
    // Places the slide half its size back from the origin: 800 x 600 gives (-400, -300). The
    // picture keeps (0, 0), which is relative to the slide.
    frame->SetPosition(QPointF(-width / 2, -height / 2));
    frame->SetIsFrame(true);
    // The unique_ptr gives up the picture only here, once the slide that becomes its parent is set
    // up.
    image.release()->SetParent(frame);
    canvas_->SetSize(width, height);
    canvas_->SetFrameAlign(TKRVFrameAlign::fmGrid);
    return true;
}
