// Pictures: their data and its registration, loading, the settings and the
// steps that rebuild the displayed bitmap from the stored picture.
#include "model/KRVCustomImage.h"

#include "model/ImageEffects.h"
#include "model/KRVCanvas.h"
#include "model/PictureHelpers.h"
#include "platform/Canvas.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

// Keeps a picture in two forms, the encoded bytes in imageData_ and the bitmap derived from them
// for display. A load runs from file or stream to bytes, through DecodeData, and LoadDecoded then
// hands the result to AssignData, which swaps the registered data. The setters only record crop,
// clip outline and skew; the Update steps burn them into bitmap_ and overwrite its pixels, so a
// changed setting needs a rebuild from the stored bytes. RebuildBitmap runs these steps in their
// required order.
TKRVCustomImage::TKRVCustomImage(TComponent* owner, const QString& className) : TKRVGraphicObject(owner, className)
{
}

TKRVCustomImage::~TKRVCustomImage()
{
    ClearImageEffects();
    UnregisterData();
}

// --------------------------------------------------------------------- data

void TKRVCustomImage::RegisterData()
{
    if (TKRVCanvas* c = Base(); c && imageData_)
        c->RegisterImage(imageData_.get(), imageName_);
}

void TKRVCustomImage::UnregisterData()
{
    if (TKRVCanvas* c = Base(); c && imageData_)
        c->UnregisterImage(imageData_.get());
}

QByteArray ReadWholeStream(QIODevice& stream)
{
    // A sequential device cannot seek, so it is read from its current position.
    if (!stream.isSequential())
        stream.seek(0);
    return stream.readAll();
}

std::unique_ptr<QFile> OpenFileForReading(const QString& fileName, QString& error)
{
    auto file = std::make_unique<QFile>(fileName);
    if (file->open(QIODevice::ReadOnly))
        return file;
    error = QStringLiteral("Cannot open file %1: %2").arg(fileName, file->errorString());
    return nullptr;
}

bool TKRVCustomImage::LoadFromFile(const QString& fileName)
{
    const std::unique_ptr<QFile> file = OpenFileForReading(fileName, loadError_);
    // When opening failed, loadError_ already holds the reason and the stream is not touched.
    return file && LoadFromStream(*file, fileName);
}

bool TKRVCustomImage::LoadFromStream(QIODevice& stream, const QString& fileName)
{
    return LoadFromData(ReadWholeStream(stream), fileName);
}

bool TKRVCustomImage::LoadFromData(const QByteArray& data, const QString& fileName)
{
    return LoadDecoded(DecodeData(data, fileName));
}

// Failure is reported through the error field alone: name and bitmap may already be filled when
// the PNG encoding fails, so test error before using them.
TKRVCustomImage::TDecodedData TKRVCustomImage::DecodeData(const QByteArray& data, const QString& fileName)
{
    TDecodedData result;
    QImage image;
    QString why;
    if (!BitmapCodec::Decode(data, image, &why)) {
        result.error = QStringLiteral("The picture \"%1\" cannot be read: %2").arg(fileName, why);
        return result;
    }
    result.bitmap = TBitmap(image);
    result.name = QFileInfo(fileName).fileName();
    result.stored = data;
    // For example, "photo.webp" becomes "photo.png". The dot is required because the new name is
    // cut at the last one.
    if (BitmapCodec::ExtensionOf(result.name) == QLatin1String("webp") && result.name.contains(QLatin1Char('.'))) {
        // WebP is read but not kept: the picture is stored as PNG.
        result.name = result.name.left(result.name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        try {
            SaveBitmapToStream(result.bitmap, png, result.name);
        } catch (const EBitmapSavingFailed& e) {
            result.error = e.Message();
            return result;
        }
        result.stored = png.data();
    }
    return result;
}

bool TKRVCustomImage::LoadDecoded(const TDecodedData& decoded)
{
    // Tested before anything is changed, so a failed load leaves the present picture, its name and
    // its registration intact.
    if (!decoded.error.isEmpty()) {
        loadError_ = decoded.error;
        return false;
    }
    AssignData(decoded.stored, decoded.name, decoded.bitmap);
    return true;
}

// Effects, crop, clip outline and skew are neither reset nor applied here; the bitmap shows the
// plain decoded picture until a rebuild step runs.
void TKRVCustomImage::AssignData(const QByteArray& data, const QString& fileName, const TBitmap& decoded)
{
    loadError_.clear();
    // Must come before imageData_ is replaced: the registry knows the picture by the address of
    // the old array, which the next line frees.
    UnregisterData();
    imageData_ = std::make_unique<QByteArray>(data);
    bitmap_ = decoded;
    // Taken from the uncropped bitmap; the rebuild steps change bitmap_ but leave this rectangle
    // alone.
    orgBitmapRect_ = RectLTRB(0, 0, bitmap_.Width(), bitmap_.Height());
    imageName_ = QFileInfo(fileName).fileName();
    RegisterData();
    Changed(this);
}

// ----------------------------------------------------------------- settings

void TKRVCustomImage::SetImageCliprect(const QRectF& value)
{
    if (SameRect(value, imageCliprect_))
        return;
    imageCliprect_ = bitmap_.IsEmpty() ? QRectF() : value;
    Changed(this);
}

void TKRVCustomImage::SetImageClipShape(const TPathData* value)
{
    imageClipShape_.Clear();
    if (value)
        imageClipShape_.Assign(*value);
}

QPointF TKRVCustomImage::GetSkewPoint(int index) const
{
    return index >= 0 && index < 4 ? skewPoints_[size_t(index)] : QPointF();
}

void TKRVCustomImage::SetSkewPoint(int index, const QPointF& value)
{
    if (index < 0 || index >= 4)
        return;
    // The comparison is made in float precision, so a smaller difference counts as no change.
    QPointF& stored = skewPoints_[size_t(index)];
    if (SameValue(float(value.x()), float(stored.x())) && SameValue(float(value.y()), float(stored.y())))
        return;
    // One non-finite coordinate resets the whole point, not just that coordinate.
    const bool usable = !bitmap_.IsEmpty() && std::isfinite(value.x()) && std::isfinite(value.y());
    stored = usable ? value : QPointF();
}

bool TKRVCustomImage::SkewZero() const
{
    for (const QPointF& p : skewPoints_)
        if (!SameValue(float(p.x()), 0) || !SameValue(float(p.y()), 0))
            return false;
    return true;
}

// With a border of any width the answer is false, even when an outline or skew is set.
bool TKRVCustomImage::RequirePNG() const
{
    return (!imageClipShape_.IsEmpty() || !SkewZero()) && GetBorderWidth() == 0;
}

// Only the list is emptied; effects already burnt into the bitmap stay visible until it is
// reloaded.
void TKRVCustomImage::ClearImageEffects(bool) { imageEffects_.clear(); }

// ----------------------------------------------------------------- rebuilds

void TKRVCustomImage::ReloadBitmap()
{
    if (imageData_)
        bitmap_.LoadFromStream(*imageData_);
}

void TKRVCustomImage::UpdateImageEffects(bool reload)
{
    if (reload)
        ReloadBitmap();
    ApplyImageEffects(bitmap_, imageEffects_, false);
    Repaint();
}

void TKRVCustomImage::UpdateCliprect(bool reload)
{
    if (reload)
        ReloadBitmap();
    if (bitmap_.IsEmpty())
        return;
    if (!RectIsEmpty(imageCliprect_)) {
        // Edges rounded to whole pixels; a crop beyond the picture is cut to it.
        const double w = bitmap_.Width(), h = bitmap_.Height();
        auto edge = [](double v, double limit) { return RoundEven(std::clamp(v, 0.0, limit)); };
        // QRect takes its bottom right corner as the last pixel inside, hence the - 1. On a
        // picture 100 wide, edges 10.4 and 60.7 round to 10 and 61, giving columns 10 to 60, 51 in
        // all.
        const QRect crop(QPoint(edge(imageCliprect_.left(), w), edge(imageCliprect_.top(), h)),
                         QPoint(edge(imageCliprect_.right(), w) - 1, edge(imageCliprect_.bottom(), h) - 1));
        // A crop lying wholly outside the picture collapses to nothing here and is ignored,
        // leaving the full picture.
        if (!crop.isEmpty())
            bitmap_.Assign(bitmap_.Image().copy(crop));
    }
    if (!imageClipShape_.IsEmpty()) {
        // The outline before any skew: the skew step warps the clipped picture.
        const TPathData outline = ClipOutline(bitmap_.Width(), bitmap_.Height());
        TBitmap clipped(bitmap_.Width(), bitmap_.Height());
        QPainter painter;
        // If painting cannot begin, the bitmap stays as it is, without the clip.
        if (!clipped.IsEmpty() && painter.begin(&clipped.Image())) {
            {
                // The inner block destroys the canvas before the painter it draws with is ended.
                TCanvas c(&painter);
                c.Fill().SetKind(TBrushKind::Bitmap);
                c.Fill().SetWrapMode(TWrapMode::TileOriginal);
                c.Fill().SetBitmap(bitmap_);
                c.FillPath(outline, 1.0f);
            }
            painter.end();
            bitmap_ = clipped;
        }
    }
    Repaint();
}

void TKRVCustomImage::UpdateSkewPoints(bool reload)
{
    if (reload)
        ReloadBitmap();
    ApplySkew(bitmap_, skewPoints_[0], skewPoints_[1], skewPoints_[2], skewPoints_[3]);
    Repaint();
}

// Only the first step reloads; a reload in a later one would discard what the earlier ones drew.
// Effects come before the crop because their bounds count in pixels of the stored picture, and
// skew comes last so that it warps the finished result.
void TKRVCustomImage::RebuildBitmap()
{
    UpdateImageEffects(true);
    UpdateCliprect(false);
    UpdateSkewPoints(false);
}

// ---------------------------------------------------------------- encoding

QString TKRVCustomImage::EncodingName() const
{
    if (BitmapCodec::CanEncode(imageName_))
        return imageName_;
    // A name without a known extension: the stored picture's own format.
    if (imageData_) {
        QBuffer buffer;
        buffer.setData(*imageData_);
        buffer.open(QIODevice::ReadOnly);
        // The format is detected from the bytes themselves, as the name gave no usable extension.
        const QString format = QString::fromLatin1(QImageReader::imageFormat(&buffer));
        if (!format.isEmpty() && BitmapCodec::CanEncode(format))
            return QStringLiteral("picture.") + format;
    }
    return QStringLiteral("picture.png");
}

int TKRVCustomImage::EncodingQuality() const
{
    const TKRVCanvas* c = Base();
    const int q = c ? c->Config().JPEGQuality : 0;
    // Without a canvas, or with a setting outside 1 to 100, the result is -1, meaning no explicit
    // quality.
    return q >= 1 && q <= 100 ? q : -1;
}

bool TKRVCustomImage::StoreEncoded(const TBitmap& picture)
{
    if (!imageData_)
        return false;
    // Encoding goes to a separate buffer, so a failure halfway leaves the stored bytes whole. On
    // success the array's content is replaced in place, keeping the address the registry knows.
    // Callers update orgBitmapRect_ themselves when the size changes.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    try {
        SaveBitmapToStream(picture, encoded, EncodingName(), EncodingQuality());
    } catch (const EBitmapSavingFailed&) {
        return false;
    }
    *imageData_ = encoded.data();
    return true;
}
