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

// Pictures declaring more pixels than this are refused before they are
// decoded (a long screenshot of 4000 x 25000 still opens).
constexpr qint64 MaxImportPixels = 150'000'000;

QString NewSlideName()
{
    return HasResStr("crNewFrame") ? ResStr("crNewFrame") : QStringLiteral("Slide1");
}

bool IsJpegName(const QString& fileName)
{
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
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxImportPixels)
        return QStringLiteral("The picture is too large (%1 x %2 pixels)").arg(size.width()).arg(size.height());
    return QString();
}

} // namespace

bool TKRVReader::LoadFromBitmap(const QString& fileName, const QString& bitmapName)
{
    error_.clear();
    QString error;
    const std::unique_ptr<QFile> file = OpenFileForReading(fileName, error);
    if (!file) {
        error_ = error;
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
            image->SetName(canvas_->FindUniqueName(bitmapName));
        image->SetPosition(QPointF(0, 0));
        if (IsJpegName(fileName)) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            const uint8_t orientation = ReadJpegOrientation(buffer);
            if (orientation >= 1 && orientation <= 127) {
                // Stored upright and without the tag, so that nothing
                // later depends on it.
                TBitmap upright;
                if (LoadBitmapUpright(upright, buffer)) {
                    QBuffer encoded;
                    encoded.open(QIODevice::WriteOnly);
                    SaveBitmapToStream(upright, encoded, QStringLiteral("dummy.jpg"));
                    data = encoded.data();
                }
            }
        }
        if (!image->LoadFromData(data, fileName) || image->Bitmap().IsEmpty()) {
            error_ = image->LoadError().isEmpty() ? QStringLiteral("The picture cannot be decoded") : image->LoadError();
            return false;
        }
        image->SetSize(image->Bitmap().Width(), image->Bitmap().Height());
        image->SetMagnetic(true);
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        return false;
    }

    const float width = image->Width();
    const float height = image->Height();
    auto* frame = new TKRVFrame(canvas_);
    frame->SetName(canvas_->FindUniqueName(NewSlideName()));
    frame->SetSize(width, height);
    frame->SetPosition(QPointF(-width / 2, -height / 2));
    frame->SetIsFrame(true);
    image.release()->SetParent(frame);
    canvas_->SetSize(width, height);
    canvas_->SetFrameAlign(TKRVFrameAlign::fmGrid);
    return true;
}
