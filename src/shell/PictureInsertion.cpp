// Pictures entering a document: from a file or bytes, as a new object or in
// place of the selected picture, the offer to shrink very large pictures,
// JPEG orientation and the physical resize command.
#include "shell/PictureInsertion.h"

#include "shell/CommandUndoStep.h"
#include "shell/MainCommands.h"
#include "shell/ObjectInsertion.h"
#include "shell/PictureInsertionDialogs.h"
#include "shell/UserPrompts.h"
#include "shell/Userdata.h"

#include "editing/SelectionAction.h"
#include "editing/View.h"
#include "files/PictureImport.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "model/KRVSvgImage.h"
#include "model/PictureHelpers.h"
#include "platform/BitmapCodec.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

// Only the part after the last dot counts, in any letter case: "photo.old.JPG" matches "jpg". A
// name without a suffix matches none of the suffixes asked for here.
bool HasSuffix(const QString& fileName, std::initializer_list<const char*> suffixes)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const char* s) {
        return suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    });
}

bool IsSvgName(const QString& fileName) { return HasSuffix(fileName, {"svg"}); }

// A picture object that never got a picture: its stored rectangle (left,
// top, right, bottom) has no area.
bool HasNoPicture(const QRect& orgBitmapRect)
{
    return WidthLTRB(orgBitmapRect) <= 0 || HeightLTRB(orgBitmapRect) <= 0;
}

// With several objects selected the first one stands for the selection; an empty selection gives
// null, which callers must check.
TKRVObject* FirstSelected(const TfrmVIEW& view)
{
    const auto& objects = view.Selector()->Objects();
    return objects.empty() ? nullptr : objects.front();
}

// A bitmap picture decoded once: the check that it can go in, and the
// pixels the object shows.
using TDecodedBitmap = TKRVCustomImage::TDecodedData;

// Both conditions are needed: a decode without an error text may still have produced no pixels.
bool Decoded(const TDecodedBitmap& decoded) { return decoded.error.isEmpty() && !decoded.bitmap.IsEmpty(); }

// Whether the bytes are an SVG document that can be drawn, read into an
// object that belongs to no document.
bool IsDrawableSvg(const QByteArray& data, const QString& fileName)
{
    // The probe dies on return, so a refused document leaves nothing behind. The caller loads
    // accepted bytes a second time into the real object.
    TKRVSvgImage probe;
    return probe.LoadFromData(data, fileName);
}

void SelectOnly(TfrmVIEW& view, TKRVObject* object)
{
    TViewSelection* selection = view.Selector();
    selection->BeginUpdate();
    selection->ClearSelection(true);
    selection->AddOrRemoveObject(object, false);
    selection->EndUpdate();
    selection->DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
}

// The bitmap scaled to a whole-pixel size and encoded under the name's
// format (PNG under the name with ".png" when no encoder takes it); nothing
// when encoding fails.
std::optional<QByteArray> ScaledEncoding(const TBitmap& bitmap, const QSizeF& size, QString& fileName)
{
    // A very flat or narrow picture can round to 0 on one side; 1 pixel is the least, so the
    // scaled picture is not empty.
    const int width = std::max(1, RoundEven(size.width()));
    const int height = std::max(1, RoundEven(size.height()));
    const TBitmap scaled(bitmap.Image().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The caller's name changes here, before encoding has succeeded, so callers pass a copy.
    // "scan.old.xyz" without an encoder becomes "scan.old.png", and its folder is dropped.
    if (!BitmapCodec::CanEncode(QFileInfo(fileName).fileName()))
        fileName = QFileInfo(fileName).completeBaseName() + QStringLiteral(".png");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        SaveBitmapToStream(scaled, buffer, fileName);
    } catch (const EBitmapSavingFailed&) {
        return std::nullopt;
    }
    return buffer.data();
}

// Offers to shrink a very large picture just loaded into the object; on
// "Resize Image" the data is encoded again at the chosen size and loaded.
void OfferPictureResize(TfrmVIEW& view, const TPictureServices& services, TKRVCustomImage& image,
                        bool mainPicture, bool replace, QByteArray& data, QString& fileName)
{
    const TBitmap& bitmap = image.Bitmap();
    if (!services.resizeDialog || bitmap.IsEmpty())
        return;
    // The width the picture is measured against: the default canvas width when it fills a so far
    // empty picture object, the object's own width when it replaces a picture, and the canvas
    // width when it is new.
    const double target = mainPicture ? double(services.settings.CanvasDefWidth())
                          : replace   ? double(image.Width())
                                      : double(view.CNV()->Width());
    const QSize size(bitmap.Width(), bitmap.Height());
    const QSizeF suggested = SuggestedPictureSize(size, target);
    if (!NeedsResizeOffer(size, suggested))
        return;
    const std::optional<QSizeF> chosen = services.resizeDialog->Run(services.parent, bitmap, suggested, true);
    if (services.parent)
        services.parent->activateWindow();
    // A cancelled dialog, or a size smaller in neither direction, keeps the picture as loaded;
    // this step does not enlarge.
    if (!chosen || !(chosen->width() < size.width() || chosen->height() < size.height()))
        return;
    // The name is worked on as a copy, and data and name are handed back together only after the
    // smaller picture has loaded. The caller's bytes and format name therefore stay a matching
    // pair when encoding or loading fails.
    QString name = fileName;
    const std::optional<QByteArray> encoded = ScaledEncoding(bitmap, *chosen, name);
    if (encoded && image.LoadFromData(*encoded, name)) {
        data = *encoded;
        fileName = name;
    }
}

// Loads the picture into the selected object in place of its own.
bool ReplacePicture(TfrmVIEW& view, const TPictureServices& services, TKRVObject* target, QByteArray& data,
                    QString& fileName, bool resizePrompt)
{
    // At most one of the two casts is expected to matter: a bitmap object takes only bitmap data
    // and an SVG object only an SVG document. Any other object leaves both null and is refused
    // below.
    auto* image = dynamic_cast<TKRVImage*>(target);
    auto* svg = dynamic_cast<TKRVSvgImage*>(target);
    TDecodedBitmap decoded;
    if (image)
        decoded = TKRVCustomImage::DecodeData(data, fileName);
    // Everything that can refuse the data is checked before the undo step opens, so a failed
    // replacement neither changes the object nor records a step.
    if (!(image && Decoded(decoded)) && !(svg && IsDrawableSvg(data, fileName)))
        return false;

    // Must be read before the new picture is loaded, since it describes the object as it was. It
    // also decides, after the step, whether the canvas is resized.
    const bool mainPicture = image && HasNoPicture(image->OrgBitmapRect());
    {
        // The step lives until the end of this block, so it spans the loading and all size and
        // crop changes, while the canvas resize and the selection come after it.
        TUndoStep step(view, uChanged, {target}, false, std::nullopt);
        if (image) {
            const QRect remembered = image->OrgBitmapRect();
            image->LoadDecoded(decoded);
            if (resizePrompt)
                OfferPictureResize(view, services, *image, mainPicture, true, data, fileName);
            const TBitmap& bitmap = image->Bitmap();
            if (!bitmap.IsEmpty()) {
                const float bw = float(bitmap.Width()), bh = float(bitmap.Height());
                // An object that had no picture takes the bitmap's pixel size; otherwise the
                // object keeps its size and the new picture is cropped to it below.
                if (HasNoPicture(remembered))
                    image->SetSize(bw, bh);
                // Effects are kept and updated only when the new bitmap has exactly the pixel size
                // of the old stored picture, at origin (0, 0); with any other size they are
                // cleared.
                if (remembered == RectLTRB(0, 0, bitmap.Width(), bitmap.Height()))
                    image->UpdateImageEffects(false);
                else
                    image->ClearImageEffects(false);
                // Uses the object's size after the possible SetSize above: with equal sizes the
                // proportions agree and the crop is empty, meaning the whole picture.
                image->SetImageCliprect(ReplacementCliprect(QSizeF(bw, bh), QSizeF(image->Width(), image->Height())));
                image->UpdateCliprect(false);
                image->UpdateSkewPoints(false);
            }
        } else {
            svg->LoadFromData(data, fileName);
            // The width stays; the height follows the document's proportions.
            const QRectF bounds = svg->SVGDocBounds();
            // An object 300 wide with a 600 x 200 document becomes 300 x 100. Bounds without a
            // width would divide by zero, so the size then stays.
            if (bounds.width() > 0)
                svg->SetSize(svg->Width(), float(svg->Width() / bounds.width() * bounds.height()));
        }
    }
    if (mainPicture)
        AutosizeCanvas(view);
    SelectOnly(view, target);
    return true;
}

// A new picture object at the view's placement point.
TKRVObject* AddPicture(TfrmVIEW& view, const TPictureServices& services, QByteArray& data, QString& fileName,
                       bool resizePrompt)
{
    TKRVCanvas& canvas = *view.CNV();
    const bool isSvg = IsSvgName(fileName);
    TDecodedBitmap decoded;
    // The bitmap is decoded inside the condition and reused for the object below. The check comes
    // before PlaceNewObject because that call may clear the selection, and a refused picture
    // should leave the view as it was.
    if (isSvg ? !IsDrawableSvg(data, fileName) : !Decoded(decoded = TKRVCustomImage::DecodeData(data, fileName)))
        return nullptr;

    TKRVBase* parent = nullptr;
    const QPoint place = PlaceNewObject(view, parent);
    // Without a slide to hold it the picture goes straight onto the canvas; the fitting below
    // needs a parent to measure in either case.
    if (!parent)
        parent = &canvas;
    const QString name = canvas.FindUniqueName(ResStr("crNewImage"));
    TKRVObject* object = nullptr;
    if (!isSvg) {
        auto* image = new TKRVImage(&canvas);
        object = image;
        image->SetName(name);
        image->SetParent(parent);
        image->LoadDecoded(decoded);
        // Has to come before the size is read, so that the object takes the dimensions of the
        // shrunk bitmap if the user accepts.
        if (resizePrompt)
            OfferPictureResize(view, services, *image, false, false, data, fileName);
        // These are the bitmap's pixels, not the object's size; both fitting steps below take the
        // proportions from them.
        const float bw = float(image->Bitmap().Width()), bh = float(image->Bitmap().Height());
        image->SetPosition(QPointF(place));
        image->SetSize(bw, bh);
        // A picture larger than its parent fits into it from the top-left corner.
        if (bw > 0 && parent->Width() < bw) {
            image->SetSize(parent->Width(), parent->Width() / bw * bh);
            image->SetPosition(QPointF(0, 0));
        }
        // Tests the height left by the width step. A 1000 x 500 picture in an 800 x 300 parent
        // first becomes 800 x 400, which is still too high, and then 600 x 300. This step only
        // narrows it further, so the width still fits.
        if (bh > 0 && parent->Height() < image->Height()) {
            image->SetSize(parent->Height() / bh * bw, parent->Height());
            image->SetPosition(QPointF(0, 0));
        }
    } else {
        auto* svg = new TKRVSvgImage(&canvas);
        object = svg;
        svg->SetName(name);
        svg->SetParent(parent);
        svg->SetPosition(QPointF(place));
        svg->SetSize(200, 200);
        svg->LoadFromData(data, fileName);
        const QRectF bounds = svg->SVGDocBounds();
        svg->SetSize(float(bounds.width()), float(bounds.height()));
        // A drawing with tiny or no bounds would be hard to see or grab, so it starts as a 100 x
        // 100 square regardless of its proportions.
        if (svg->Width() < 10)
            svg->SetSize(100, 100);
        // Measured against the canvas, not the parent: on a canvas 800 wide a 1600 x 400 drawing
        // becomes 800 x 200 at the top-left corner. The test of the bounds guards the division.
        if (svg->Width() > canvas.Width() && bounds.width() > 0) {
            svg->SetPosition(QPointF(0, 0));
            svg->SetSize(canvas.Width(), float(canvas.Width() / bounds.width() * bounds.height()));
        }
        // The inner drawing fills the object at its new size.
        svg->SVGImage()->SetAlign(TAlignLayout::None);
        svg->SVGImage()->SetAlign(TAlignLayout::Client);
    }
    object->SetStrokeDefault(false);
    object->SetStrokeColorDefault(false);
    object->SetStrokeWidthDefault(false);
    object->StyleChanged(canvas.ColorScheme());
    // Recorded once the object has its name, parent, size and style, so the whole insertion is one
    // uAdd step.
    view.Selector()->WriteUndo(uAdd, {object}, true, false);
    view.SetAnyChanges(true);
    SelectOnly(view, object);
    return object;
}

} // namespace

// Turns the pixels of a JPEG upright and encodes them again. True means data was replaced; every
// false return leaves the bytes as they came, so callers may go on with them.
bool ApplyJpegOrientation(QByteArray& data, const QString& fileName)
{
    if (!HasSuffix(fileName, {"jpg", "jpeg"}))
        return false;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const uint8_t orientation = ReadJpegOrientation(buffer);
    // In the EXIF numbering 1 is already upright and 2 to 8 are the mirrored and turned forms; for
    // anything else the bytes are kept, which avoids a needless lossy encoding.
    if (orientation < 2 || orientation > 8)
        return false;
    TBitmap upright;
    if (!LoadBitmapUpright(upright, buffer) || upright.IsEmpty())
        return false;
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    try {
        // The name only selects the JPEG format; no file of that name is written. The result goes
        // to a separate buffer so that a failure cannot damage data.
        SaveBitmapToStream(upright, encoded, QStringLiteral("dummy.jpg"));
    } catch (const EBitmapSavingFailed&) {
        return false;
    }
    // The buffer works directly on data, so it is closed before data is assigned anew.
    buffer.close();
    data = encoded.data();
    return true;
}

QSizeF SuggestedPictureSize(const QSize& bitmap, double targetWidth)
{
    // Written as a negated comparison so that a target that is not a number is refused too. The
    // result (0, 0) means no suggestion, and NeedsResizeOffer answers false for it.
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || !(targetWidth > 0))
        return QSizeF(0, 0);
    return QSizeF(targetWidth, bitmap.height() * targetWidth / bitmap.width());
}

bool NeedsResizeOffer(const QSize& bitmap, const QSizeF& suggested)
{
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || !(suggested.width() > 0) || !(suggested.height() > 0))
        return false;
    // Exactly twice the suggested size is still accepted: against a width of 800, a 1600 x 1200
    // picture passes without a question, while 4000 x 3000 (suggested 800 x 600) brings the offer.
    return bitmap.width() > 2 * suggested.width() || bitmap.height() > 2 * suggested.height();
}

// The part of the bitmap, in its pixels, that fills the object without distortion. An empty
// rectangle means no crop, either because the proportions agree or because one of the sizes is
// empty.
QRectF ReplacementCliprect(const QSizeF& bitmap, const QSizeF& object)
{
    if (bitmap.isEmpty() || object.isEmpty())
        return QRectF();
    const double kx = bitmap.width() / object.width();
    const double ky = bitmap.height() / object.height();
    if (SameValue(float(kx), float(ky)))
        return QRectF();
    // A 400 x 200 bitmap in a 100 x 100 object has kx 4 and ky 2: the full height is kept and the
    // width cut to 200. A 200 x 400 bitmap keeps its full width and a height of 200.
    QRectF clip = kx > ky ? QRectF(0, 0, object.width() * bitmap.height() / object.height(), bitmap.height())
                          : QRectF(0, 0, bitmap.width(), object.height() * bitmap.width() / object.width());
    // Centres a crop narrower than the bitmap: 200 of 400 pixels starts at x = 100. At full width
    // the shift is 0, and the crop starts at the top edge.
    clip.translate((bitmap.width() - clip.width()) / 2, 0);
    return clip;
}

QString PictureFileFilter(const TfrmVIEW& view, bool replace)
{
    if (!replace)
        return ResStr("crFilterStandardImages");
    // Offers the kind of file that ReplacePicture accepts for the selected object, by the same
    // test on its class.
    return dynamic_cast<const TKRVImage*>(FirstSelected(view)) ? ResStr("crFilterStandardBitmaps")
                                                                : ResStr("crFilterSVGImages");
}

// data is taken by value because turning and shrinking rewrite it; the caller's bytes stay
// untouched. A replacement with nothing selected fails without a message, whereas a picture that
// cannot be used is reported here.
bool InsertImage(TfrmVIEW& view, const TPictureServices& services, QByteArray data, const QString& fileName,
                 bool replace, bool resizePrompt)
{
    TKRVObject* target = replace ? FirstSelected(view) : nullptr;
    if (replace && !target)
        return false;
    ApplyJpegOrientation(data, fileName);
    QString name = fileName;
    const bool inserted = replace ? ReplacePicture(view, services, target, data, name, resizePrompt)
                                  : AddPicture(view, services, data, name, resizePrompt) != nullptr;
    // The message uses the name passed in, not the working copy, which may have got another
    // suffix.
    if (!inserted)
        services.prompts.Error(services.parent, ResStr("crOpenFailed").arg(fileName));
    return inserted;
}

bool InsertPictureFromFile(TfrmVIEW& view, const TPictureServices& services, bool replace, bool resizePrompt)
{
    // Checked before the dialog, so the user is not asked for a file that has no object to go
    // into.
    if (replace && !FirstSelected(view))
        return false;
    TUserdata& settings = services.settings;
    QString folder;
    if (!settings.LastPictureFolder().isEmpty() && QDir(settings.LastPictureFolder()).exists())
        folder = settings.LastPictureFolder();
    else if (!settings.LastOpenFolder().isEmpty() && QDir(settings.LastOpenFolder()).exists())
        folder = settings.LastOpenFolder();
    const QString fileName = services.prompts.AskOpenFile(services.parent, ResStr("crOpenImageCaption"), folder,
                                                          PictureFileFilter(view, replace));
    bool inserted = false;
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        // The folder is remembered as soon as a file is chosen, even if that file then fails to
        // load.
        settings.SetLastPictureFolder(info.absolutePath());
        // Only a regular file is read: a pipe or a device would block.
        QFile file(fileName);
        // The size limit is tested before readAll, which would bring the whole file into memory.
        // InsertImage reports its own failures, so the message below is only for files that were
        // not read.
        if (info.isFile() && info.size() <= MaxPictureFileSize && file.open(QIODevice::ReadOnly))
            inserted = InsertImage(view, services, file.readAll(), fileName, replace, resizePrompt);
        else
            services.prompts.Error(services.parent, ResStr("crOpenFailed").arg(fileName));
    }
    view.setFocus();
    if (inserted && view.Selector()->ObjectCount() == 1)
        view.Selector()->DoSelectionAction(saShowSelection, QPoint(0, 0));
    return inserted;
}

bool ResizeSelectedPicture(TfrmVIEW& view, const TPictureServices& services)
{
    const auto& objects = view.Selector()->Objects();
    auto* image = objects.size() == 1 ? dynamic_cast<TKRVImage*>(objects.front()) : nullptr;
    if (!image || !services.resizeDialog || image->Bitmap().IsEmpty())
        return false;
    const TBitmap& bitmap = image->Bitmap();
    const QSize size(bitmap.Width(), bitmap.Height());
    // The suggestion is the bitmap at the object's present width, which gives one pixel per unit
    // of width.
    const QSizeF suggested = SuggestedPictureSize(size, image->Width());
    if (suggested.isEmpty())
        return false;
    const std::optional<QSizeF> chosen = services.resizeDialog->Run(services.parent, bitmap, suggested, false);
    if (!chosen || !(chosen->width() < size.width() || chosen->height() < size.height()))
        return false;
    // The stored picture is scaled by the chosen factor, so that a crop and
    // the effect regions (in its pixels) keep their place on it.
    const QRect stored = image->OrgBitmapRect();
    // With a stored picture of 4000 x 3000, a shown bitmap of 2000 x 1500 and a chosen size of
    // 1000 x 750, the factor is one half and the stored picture becomes 2000 x 1500.
    const int width = std::max(1, RoundEven(double(WidthLTRB(stored)) * chosen->width() / size.width()));
    const int height = std::max(1, RoundEven(double(HeightLTRB(stored)) * chosen->height() / size.height()));
    {
        TUndoStep step(view, uChanged, {image}, false, std::nullopt);
        if (!image->ScaleStoredPicture(width, height))
            return false;
        // The object shrinks only when the bitmap is now narrower than it: an 800 x 600 object
        // with a 400 x 300 bitmap becomes 400 x 300 at the same position. The minimum on each side
        // keeps it from growing.
        const TBitmap& now = image->Bitmap();
        if (now.Width() < image->Width())
            image->SetBounds(image->Position().x(), image->Position().y(), std::min(image->Width(), float(now.Width())),
                             std::min(image->Height(), float(now.Height())));
    }
    view.Selector()->DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
    return true;
}
