// Pictures, cursors and web-frame posters in the SVG export: a use of a
// symbol that holds the picture once per file, placed and cropped by its
// transform and clipped to the picture's outline and border; and the play
// button of web frames.
#include "files/KRVExporter.h"

#include "files/XmlHelpers.h"
#include "model/KRVAudio.h"
#include "model/KRVCustomImage.h"
#include "model/KRVFrame.h"
#include "model/KRVWebFrame.h"
#include "model/PictureHelpers.h"
#include "model/ValueHelpers.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// F2 serves coordinates and sizes, F6 scale factors. An error of 0.005 in a factor would shift the
// far edge of a picture 2000 pixels wide by 10 pixels.
QString F2(double v) { return FloatToSvgStr(2, float(v)); }
QString F6(double v) { return FloatToSvgStr(6, float(v)); }

// The lower-case extension with its dot; empty without one.
QString DotExtension(const QString& fileName)
{
    // The suffix is what follows the last dot, so "a.b.PNG" gives ".png".
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// The new extension brings its own dot, so the old one is cut off with its suffix: "photo.tif" and
// ".jpg" give "photo.jpg". A name without a suffix just has the extension appended.
QString WithExtension(const QString& fileName, const QString& dotExtension)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return base + dotExtension;
}

// The name under which the picture of the bytes is handled: its own
// extension when that agrees with the bytes, otherwise the extension of the
// type the bytes hold (a PNG named ".jpg" is a PNG).
QString NameForBytes(const QString& fileName, const QByteArray* data)
{
    // Without bytes, or with bytes of an unrecognised type, there is nothing to check the
    // extension against, and the name stays as it is.
    if (!data)
        return fileName;
    const QString type = TKRVExporter::PictureFileType(*data);
    if (type.isEmpty())
        return fileName;
    const QString ext = DotExtension(fileName);
    // PictureFileType reports the short forms "jpg" and "tif", so the longer spellings have to be
    // accepted here or they would be rewritten for no reason.
    if (type == QLatin1String("jpg") && ext == QLatin1String(".jpeg"))
        return fileName;
    if (type == QLatin1String("tif") && ext == QLatin1String(".tiff"))
        return fileName;
    return ext == QLatin1Char('.') + type ? fileName : WithExtension(fileName, QLatin1Char('.') + type);
}

// How one picture object reaches the file (the source and crop rectangles
// X and Y are in pixels of the embedded picture).
struct TPicturePlan {
    // Stays false when PlanPicture returns early; callers must test it before they use the other
    // fields.
    bool Valid = false;
    QString FileName;
    // Bitmap and Stream are borrowed, not owned, so a plan must not outlive the picture they come
    // from. When Stream is set it takes precedence over Bitmap, see ResourceOf.
    const TBitmap* Bitmap = nullptr;
    const QByteArray* Stream = nullptr;
    // X is the whole source picture and Y the part of it that shows; they are equal when nothing
    // is cropped.
    QRectF X, Y;
    // The size at which the whole source, not just its crop, appears in the drawing. EmbedSVGImage
    // derives the resolution worth storing from it.
    QSize Shown;
    bool ForcePNG = false;
    bool Embed = false;
};

// Chooses between two sources: the displayed bitmap, or the stored bytes with their crop.
// CollectPictureSizes and WriteSVGPicture both plan through here, so a picture gets the same name,
// source and rectangles in both passes.
TPicturePlan PlanPicture(const TKRVCustomImage& obj, bool base64, const TSvgPictureSources& sources)
{
    TPicturePlan plan;
    const bool skewed = !obj.SkewZero();
    const bool processed = skewed || !obj.ImageEffects().empty();
    plan.Embed = base64 || processed;
    plan.Bitmap = &obj.Bitmap();
    plan.FileName = NameForBytes(obj.ImageName(), obj.ImageData());
    const QSize shown(RoundEven(obj.Width()), RoundEven(obj.Height()));
    if (processed || !obj.ImageData()) {
        // Effects and skew are burnt into the displayed bitmap only.
        if (obj.Bitmap().IsEmpty())
            return plan;
        // A covered bitmap replaces the pixels, while the rectangles below still come from the
        // object's own bitmap; both are taken to have the same size.
        if (const TBitmap* covered = sources.Displayed())
            plan.Bitmap = covered;
        plan.X = plan.Y = QRectF(0, 0, obj.Bitmap().Width(), obj.Bitmap().Height());
        plan.Shown = shown;
        // PNG can hold transparent pixels and JPEG cannot, so a skewed picture is kept from
        // becoming a JPEG.
        plan.ForcePNG = skewed;
        // This matters for a picture without stored bytes: even when base64 output is off, it
        // exists just as a bitmap and has to be embedded.
        plan.Embed = true;
    } else {
        plan.Stream = obj.ImageData();
        // Covered bytes may be of another type than the original ones, so the name is worked out
        // again from them.
        if (const QByteArray* covered = sources.Stored()) {
            plan.Stream = covered;
            plan.FileName = NameForBytes(obj.ImageName(), covered);
        }
        plan.X = RectFFromLTRB(obj.OrgBitmapRect());
        // An empty crop rectangle means that the whole picture is shown.
        plan.Y = RectIsEmpty(obj.ImageCliprect()) ? plan.X : obj.ImageCliprect();
        // Neither rectangle may be empty, as the sizes of Y are divisors below and in
        // WriteSVGPicture. For an object 200 wide that shows 500 of 1000 pixels, the whole picture
        // counts as 200 * 1000 / 500 = 400 wide.
        if (RectIsEmpty(plan.X) || RectIsEmpty(plan.Y))
            return plan;
        // The whole picture is shown at the scale of its crop, so a small
        // crop of a large picture keeps the pixels it shows.
        plan.Shown = plan.Embed ? QSize(RoundEven(shown.width() * plan.X.width() / plan.Y.width()),
                                        RoundEven(shown.height() * plan.X.height() / plan.Y.height()))
                                : QSize(RoundEven(plan.X.width()), RoundEven(plan.X.height()));
    }
    plan.Valid = true;
    return plan;
}

// The name a picture has in the file: what a browser shows everywhere
// (PNG, JPEG, GIF) keeps its type, a TIFF becomes a JPEG, anything else a
// PNG; a forced PNG stays a PNG.
QString EmbeddedName(const QString& fileName, bool forcePNG, bool convertPNGtoJPEG)
{
    const QString e = DotExtension(fileName);
    QString name = fileName;
    // The dot added at the end makes the search match whole extensions: ".jpg." is found, ".jp."
    // is not. An empty extension needs its own test, since a lone dot would be found in the list.
    if (e.isEmpty() || !QStringLiteral(".png.jpg.jpeg.gif.").contains(e + QLatin1Char('.')))
        name = WithExtension(fileName, e == QLatin1String(".tif") || e == QLatin1String(".tiff")
                                           ? QStringLiteral(".jpg")
                                           : QStringLiteral(".png"));
    else if (convertPNGtoJPEG && e == QLatin1String(".png") && !forcePNG)
        name = WithExtension(fileName, QStringLiteral(".jpg"));
    // Comes last so that it overrides the choices above, such as a TIFF that was just given
    // ".jpg".
    if (forcePNG)
        name = WithExtension(name, QStringLiteral(".png"));
    return name;
}

// An example is "photo.png;800;600". Different pictures can share a key, so users of the key
// compare the contents as well.
QString PictureKey(const QString& embeddedName, const QRect& sourceRect)
{
    return QStringLiteral("%1;%2;%3").arg(embeddedName.toLower(), QString::number(sourceRect.width()),
                                          QString::number(sourceRect.height()));
}

// PlanPicture sets the bitmap even when it also sets the bytes; the bytes win here. The result
// points to its source and does not copy it.
TSvgResource ResourceOf(const TBitmap* bitmap, const QByteArray* stream)
{
    TSvgResource r;
    if (stream)
        r.Data = stream;
    else
        r.Bitmap = bitmap;
    return r;
}

// Drops the position and rounds the size. The collecting and the writing pass both use it, so that
// their keys agree.
QRect WholeRect(const QRectF& r) { return QRect(0, 0, RoundEven(r.width()), RoundEven(r.height())); }

} // namespace

// The covered versions are wrapped in functions so that PlanPicture asks for the one its branch
// needs. The functions refer to the exporter and to obj, so both must outlive the returned value.
TSvgPictureSources TKRVExporter::PictureSources(const TKRVCustomImage& obj)
{
    return TSvgPictureSources{[this, &obj] { return CoveredBitmapOf(obj); }, [this, &obj] { return CoveredDataOf(obj); }};
}

// Goes by the leading bytes, not by a file name. The result is a short lower-case extension
// without a dot, or empty for an unknown type; NameForBytes compares it with the extension in the
// name.
QString TKRVExporter::PictureFileType(const QByteArray& data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QStringLiteral("gif");
    // The length is given because these signatures contain a zero byte, at which a plain string
    // literal would be cut off: the second one would shrink to "MM".
    if (data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("tif");
    if (data.startsWith("BM"))
        return QStringLiteral("bmp");
    // RIFF is a container shared with other formats, so the form name at offset 8 has to match
    // too. The four bytes between hold a length and are skipped.
    if (data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    return QString();
}

// A pass over the slide before anything is written. For each distinct embedded picture it records
// the largest size at which it is shown, so that the single shared copy is sharp enough for all
// its uses. Results of an earlier slide are cleared first.
void TKRVExporter::CollectPictureSizes(const TKRVObject& slide)
{
    pictureNeeds_.clear();
    // A std::function is used because the lambda calls itself for the children of each object.
    std::function<void(const TKRVObject&)> walk = [&](const TKRVObject& parent) {
        for (TControl* c : parent.Controls()) {
            auto* obj = dynamic_cast<const TKRVObject*>(c);
            if (!obj || !obj->Visible() || dynamic_cast<const TKRVAudio*>(obj))
                continue;
            if (auto* picture = dynamic_cast<const TKRVCustomImage*>(obj)) {
                const TPicturePlan plan = PlanPicture(*picture, exportImagesBase64_, PictureSources(*picture));
                if (plan.Valid && plan.Embed) {
                    // The key has to be built from the same parts as in EmbedSVGImage, or the
                    // recorded size is not found there.
                    const QString key
                        = PictureKey(EmbeddedName(plan.FileName, plan.ForcePNG, convertPNGtoJPEG_), WholeRect(plan.X));
                    const TSvgResource source = ResourceOf(plan.Bitmap, plan.Stream);
                    auto it = std::find_if(pictureNeeds_.begin(), pictureNeeds_.end(), [&](const TSvgPictureNeed& n) {
                        return n.Key == key && ResourcesEqual(n.Source, source);
                    });
                    // Width and height grow separately: needs of 400 x 100 and 200 x 300 give 400
                    // x 300.
                    if (it == pictureNeeds_.end())
                        pictureNeeds_.push_back({key, source, plan.Shown});
                    else
                        it->Shown = it->Shown.expandedTo(plan.Shown);
                }
            }
            walk(*obj);
        }
    };
    walk(slide);
}

// Returns the id of the symbol that holds the picture, adding the symbol to the definitions when
// no equal picture is found. Callers refer to the id in a use element, so repeated pictures share
// one copy of the data.
QString TKRVExporter::EmbedSVGImage(const QString& fileName, const TBitmap* bitmap, const QByteArray* stream,
                                    const QRect& sourceRect, QSize shownSize, bool forcePNG, bool embed,
                                    TSvgDocumentParts& parts)
{
    const QString e = DotExtension(fileName);
    QString name = EmbeddedName(fileName, forcePNG, convertPNGtoJPEG_);
    const QString key = PictureKey(name, sourceRect);
    const TSvgResource source = ResourceOf(bitmap, stream);
    // The id is the position in this list plus one, so entries must not be removed or reordered
    // once an id has been handed out.
    for (size_t i = 0; i < parts.SharedPictures.size(); ++i)
        if (parts.SharedPictures[i].Key == key) {
            if (ResourcesEqual(source, parts.SharedPictures[i].Source))
                return QStringLiteral("image:%1").arg(i + 1);
            break;
        }
    parts.SharedPictures.push_back({key, source});
    const QString id = QStringLiteral("image:%1").arg(parts.SharedPictures.size());

    const int sw = sourceRect.width();
    const int sh = sourceRect.height();
    QString href;
    if (embed) {
        // The object being written may be the smallest of several that share the picture, so the
        // size is raised to the largest one collected. The list has one entry per key and content,
        // so the first match is enough.
        for (const TSvgPictureNeed& need : pictureNeeds_)
            if (need.Key == key && ResourcesEqual(need.Source, source)) {
                shownSize = shownSize.expandedTo(need.Shown);
                break;
            }
        // The stored picture, decoded only when it has to be drawn again.
        auto decoded = [&]() {
            QImage image;
            // Bytes that cannot be decoded end the export of this picture with an exception, but
            // just when it has to be redrawn; unchanged bytes are passed on without decoding.
            if (stream) {
                if (!BitmapCodec::Decode(*stream, image))
                    throw EBitmapLoadingFailed();
            } else if (bitmap) {
                image = bitmap->Image();
            }
            return image;
        };
        QImage scaled;
        if (e != QLatin1String(".gif") && sw > 0 && sh > 0) {
            // A GIF keeps its frames: it is never scaled down.
            const double m = svgMaxImgSizeMultiplicator_;
            // Fits the picture into the shown size times the multiplicator, keeping its
            // proportions and never enlarging it. Take 3000 x 4000 pixels shown at 400 x 400 with
            // a factor of 2: the width limit gives 800 x 1067, then the height limit gives 600 x
            // 800. Both steps use the original ratio, so rounding does not add up.
            int w = sw;
            int h = sh;
            if (w > shownSize.width() * m) {
                w = RoundEven(shownSize.width() * m);
                h = RoundEven(double(sh) / sw * w);
            }
            if (h > shownSize.height() * m) {
                h = RoundEven(shownSize.height() * m);
                w = RoundEven(double(sw) / sh * h);
            }
            // If rounding takes a side to zero, the picture is kept at full size.
            if ((w != sw || h != sh) && w > 0 && h > 0) {
                AddNotification(QStringLiteral("Embedded file \"%1\" resized from %2 x %3 to %4 x %5")
                                    .arg(name, QString::number(sw), QString::number(sh), QString::number(w),
                                         QString::number(h)));
                scaled = decoded().scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
        }
        // Encoding is needed when there are no stored bytes, when the picture was scaled, or when
        // EmbeddedName changed its extension, as from ".tif" to ".jpg". Otherwise the stored bytes
        // go in unchanged, without a loss of quality.
        if (!stream || !scaled.isNull() || e != DotExtension(name)) {
            QBuffer encoded;
            encoded.open(QIODevice::WriteOnly);
            SaveBitmapToStream(TBitmap(scaled.isNull() ? decoded() : scaled), encoded, name);
            href = StreamToDataURI(encoded.data(), GetMimeType(name));
        } else {
            href = StreamToDataURI(*stream, GetMimeType(name));
        }
    } else {
        // Without embedding, the symbol merely names the picture file; nothing is written to that
        // file here.
        href = XMLEscape(name);
    }
    // Width and height are those of the source even when fewer pixels were stored, and the image
    // is stretched to them. Crops and transforms of the uses can therefore count in source pixels.
    // The href is added after the arg call, so its text is not searched for markers.
    parts.Defs.append(QStringLiteral("<symbol id=\"%1\"><image width=\"%2\" height=\"%3\" preserveAspectRatio=\"none\" "
                                     "xlink:href=\"")
                          .arg(id, QString::number(sw), QString::number(sh))
                      + href + QStringLiteral("\" /></symbol>"));
    return id;
}

void TKRVExporter::WriteSVGPicture(QIODevice& body, const TKRVCustomImage& obj, TSvgDocumentParts& parts)
{
    const TPicturePlan plan = PlanPicture(obj, exportImagesBase64_, PictureSources(obj));
    if (!plan.Valid)
        return;
    const QString name = obj.Name();
    const double w = obj.Width();
    const double h = obj.Height();
    const QRectF& x = plan.X;
    const QRectF& y = plan.Y;
    const QString id = EmbedSVGImage(plan.FileName, plan.Bitmap, plan.Stream, WholeRect(x), plan.Shown, plan.ForcePNG,
                                     plan.Embed, parts);

    const QRectF r(x.left() - y.left(), x.top() - y.top(), x.width(), x.height());
    const double bw = obj.BorderWidth();
    // Maps the crop onto the area left inside the border. An object 204 wide with a border of 4
    // and a crop 500 wide gets (204 - 4) / 500 = 0.4. A valid plan has no empty crop, so the
    // divisor is not zero.
    const double sx = (w - bw) / y.width();
    const double sy = (h - bw) / y.height();
    const bool moved = !SameRect(r, y);
    const bool scaled = !SamePoint(QPointF(sx, sy), QPointF(1, 1));
    const TStrokeBrush& stroke = obj.Stroke();
    // The crop's corner lands inside the border: half the border, in
    // pixels of the picture before its scale.
    const double insetX = sx != 0 ? bw / 2 / sx : 0;
    const double insetY = sy != 0 ? bw / 2 / sy : 0;

    QString clipAttribute;
    QString clipShape;
    // A visible stroke, an own clip shape or a crop each call for the clip; without them the
    // picture is drawn unclipped.
    if ((stroke.Kind() != TBrushKind::None && stroke.Thickness() > 0) || !obj.ImageClipShape().IsEmpty()
        || !RectIsEmpty(obj.ImageCliprect())) {
        std::unique_ptr<TPathData> outline = obj.ImageClipShape().IsEmpty() ? nullptr : obj.GetImagePath();
        if (outline) {
            // The outline is fitted to the box less the border and moved in by half of it, since a
            // stroke is centred on its path. At a width of 100 and a border of 4 it is 96 wide. An
            // outline without extent in one direction keeps factor 1 there, which avoids a
            // division by zero.
            const QRectF b = outline->GetBounds();
            outline->Scale(b.width() > 0 ? (w - bw) / b.width() : 1, b.height() > 0 ? (h - bw) / b.height() : 1);
            outline->Translate(bw / 2, bw / 2);
            clipShape = QStringLiteral("<path id=\"%1:clipshape\" fill=\"none\" %2 d=\"%3\"></path>")
                            .arg(name, StrokeText(obj), PathDataToSvgText(*outline));
        } else {
            clipShape = QStringLiteral("<rect id=\"%1:clipshape\" fill=\"none\" %2 x=\"%3\" y=\"%3\" width=\"%4\" "
                                       "height=\"%5\"></rect>")
                            .arg(name, StrokeText(obj), F2(bw / 2), F2(w - bw), F2(h - bw));
        }
        // The ids are formed from the object's name, so they are distinct as long as the names
        // are.
        clipAttribute = QStringLiteral(" clip-path=\"url(#%1:clippath)\"").arg(name);
        // The clip shape lies in the object's frame: the inverse of the
        // picture's transform brings it there.
        QString clipTransform;
        // Continuing the example with a crop from x = 100, the inset is 4 / 2 / 0.4 = 5. The clip
        // gets translate 95 and scale 2.5, which takes x = 2 in the object to 2 * 2.5 + 95 = 100,
        // the first pixel shown.
        if (moved)
            clipTransform = QStringLiteral("translate(%1,%2)").arg(F2(y.left() - insetX), F2(y.top() - insetY));
        if (scaled)
            clipTransform = (clipTransform + QStringLiteral(" scale(%1,%2)").arg(F6(1 / sx), F6(1 / sy))).trimmed();
        parts.Defs.append(QStringLiteral("<clipPath id=\"%1:clippath\"").arg(name)
                          + FormatAttribute(QStringLiteral("transform"), clipTransform)
                          + QStringLiteral("><use xlink:href=\"#%1:clipshape\" /></clipPath>").arg(name));
    }

    // The scale stands before the translation, so the translation is applied first and counts in
    // picture pixels. In the same example pixel 100 lands at (100 - 95) * 0.4 = 2, just inside the
    // border's centre line.
    QString transform;
    if (scaled)
        transform = QStringLiteral("scale(%1,%2)").arg(F6(sx), F6(sy));
    if (moved)
        transform = (transform + QStringLiteral(" translate(%1,%2)").arg(F2(-y.left() + insetX), F2(-y.top() + insetY)))
                        .trimmed();
    const QString transformAttribute = transform.isEmpty() ? QString() : QStringLiteral(" transform=\"%1\"").arg(transform);
    // The clip shape follows the picture in the same line. It does double duty: the clip path
    // refers to it, and its stroke is painted over the picture's edge as the border.
    WriteLine(body, xmlIndent_
                        + QStringLiteral("<use width=\"%1\" height=\"%2\"%3 xlink:href=\"#%4\"%5 />")
                              .arg(F2(x.width()), F2(x.height()), transformAttribute, id, clipAttribute)
                        + clipShape);
}

void TKRVExporter::WritePlayButton(QIODevice& body, const TKRVWebFrame& obj, TSvgDocumentParts& parts)
{
    const QRectF p = obj.GetPlaybuttonRect();
    if (p.isEmpty())
        return;
    // The button's paths are laid out on a width of 1024, so a button 128 wide gives a factor of
    // 0.125, used for both axes.
    const double k = p.width() / 1024;
    // Qt applies the left factor of such a product first: the path is scaled, then moved to the
    // middle of the object. Just the size of the button rectangle is used, not its position.
    const QTransform place
        = QTransform::fromScale(k, k) * QTransform::fromTranslate((obj.Width() - p.width()) / 2, (obj.Height() - p.height()) / 2);
    TPathData path;
    path.SetData(QString::fromLatin1(TKRVWebFrame::PlayButtonBodyPath));
    path.ApplyMatrix(place);
    // The group opened here is closed by the second write below, so the two belong together. Its
    // transform origin is the middle of the object, so that the enlargement on hover grows from
    // the centre.
    WriteLine(body, xmlIndent_
                        + QStringLiteral("<g fill-opacity=\"0.8\" style=\"transform-origin:%1px %2px\"><path fill=\"%3\" "
                                         "fill-rule=\"evenodd\" stroke-width=\"2\" stroke=\"#FFFFFF\" d=\"%4\"></path>")
                              .arg(QString::number(RoundEven(obj.Width() / 2)), QString::number(RoundEven(obj.Height() / 2)),
                                   ColorToHtml(TKRVWebFrame::PlayButtonRed), PathDataToSvg(path)));
    // SetData starts again from the unscaled triangle, so the same matrix is applied to it afresh.
    path.SetData(QString::fromLatin1(TKRVWebFrame::PlayButtonTrianglePath));
    path.ApplyMatrix(place);
    WriteLine(body, xmlIndent_
                        + QStringLiteral("<path fill=\"#FFFFFF\" fill-rule=\"evenodd\" stroke=\"none\" d=\"%1\"></path></g>")
                              .arg(PathDataToSvg(path)));
    // Adds the two rules once per document, however many web frames it has. The search text has to
    // match the start of the first rule; if the selector changes, both must change.
    if (!parts.Styles.join(QLatin1Char('\n')).contains(QLatin1String(".webframe.playbutton:hover"))) {
        parts.Styles.append(QStringLiteral(".webframe.playbutton:hover g { transform:scale(1.1); fill-opacity:1 }"));
        parts.Styles.append(QStringLiteral(".webframe.playbutton>g { transition:0.3s }"));
    }
}
