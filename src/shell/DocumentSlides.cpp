/*
 * Builds a slide on a canvas, and a picture on a slide. Both objects are constructed with the
 * canvas and named through NameObject, which settles clashes with names already there. The order
 * of steps matters: a slide is moved to its place before it copies from its neighbour, and a
 * picture is named before its file name is derived.
 */
#include "shell/DocumentSlides.h"

#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "platform/ResourceStrings.h"

#include <QIODevice>

namespace {

// A name the canvas gives, or the object keeps the name of its class when
// the wanted one is no identifier.
void NameObject(TKRVObject& object, TKRVCanvas& canvas, const QString& name)
{
    // A new picture already carries the name "Image1": asking for another
    // unique one would give "Image2".
    if (object.Name().compare(name, Qt::CaseInsensitive) == 0)
        return;
    try {
        object.SetName(canvas.FindUniqueName(name));
    } catch (const EComponentError&) {
    }
}

} // namespace

TKRVFrame* AddSlide(TKRVCanvas& canvas, int afterIndex, float x, float y, float w, float h)
{
    // Counted before the new slide exists: with two slides present, the number is 3.
    const QString name = ResStr("crNewFrame") + QString::number(canvas.Frames().size() + 1);
    auto* slide = new TKRVFrame(&canvas);
    slide->SetParent(&canvas);
    slide->SetIsFrame(true);
    slide->SetFramePosition(TKRVObject::TKRVFramePosition::Fit);
    slide->SetSize(w, h);
    slide->SetPosition(QPointF(x, y));
    slide->SetScale(QPointF(1, 1));
    NameObject(*slide, canvas, name);
    const int count = int(canvas.Frames().size());
    // The count includes the new slide at the end. With four older slides it is 5: afterIndex 1
    // moves slide 4 to place 2, while 3 is already right and needs no move.
    if (afterIndex >= 0 && afterIndex < count - 2)
        canvas.MoveFrame(count - 1, afterIndex + 1);
    const int index = canvas.FrameIndexOf(slide);
    // Looked up after the move, so the values come from the final neighbour; a slide at the front
    // keeps Fit.
    if (index > 0) {
        const TKRVObject* previous = canvas.Frames()[size_t(index - 1)];
        slide->SetFramePosition(previous->FramePosition());
        slide->SetFrameAnimationMultiplier(previous->FrameAnimationMultiplier());
    }
    return slide;
}

TKRVImage* AddSlidePicture(TKRVObject& slide, const QString& name, const QString& fileName, QIODevice* stream,
                           const QString& objectType)
{
    TKRVCanvas* canvas = slide.Base();
    auto* picture = new TKRVImage(canvas);
    if (canvas)
        NameObject(*picture, *canvas, name);
    // Uses the name the picture really got, so one that ended up as "Image2" becomes "Image2.png".
    const QString file = fileName == QLatin1String("*") ? picture->Name() + QStringLiteral(".png") : fileName;
    picture->SetParent(&slide);
    if (stream && picture->LoadFromStream(*stream, file))
        picture->ReduceBitmap();
    picture->SetObjectType(objectType.isEmpty() ? QStringLiteral("clipart") : objectType);
    picture->SetPosition(QPointF(0, 0));
    picture->SetScale(QPointF(1, 1));
    // Without a usable stream the bitmap may be empty, so the bitmap and not the load result
    // decides the size. On a slide 1000 wide the empty picture starts at 100 and is 800 wide.
    if (!picture->Bitmap().IsEmpty()) {
        picture->SetSize(float(picture->Bitmap().Width()), float(picture->Bitmap().Height()));
    } else {
        picture->SetPosition(QPointF(slide.Width() / 10, 0));
        picture->SetSize(slide.Width() / 10 * 8, slide.Height());
    }
    picture->SetStrokeDefault(true);
    picture->SetStrokeColorDefault(true);
    picture->SetStrokeWidthDefault(true);
    if (canvas)
        picture->StyleChanged(canvas->ColorScheme());
    picture->Changed(picture);
    return picture;
}
