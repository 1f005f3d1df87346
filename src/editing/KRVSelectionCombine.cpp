// Combining shapes: the outlines of the selected shapes, taken into the
// coordinates of the first object, are combined by ShapeCombiner; the first
// object takes the result as its outline (a picture as its crop and clip
// outline) and the other objects are deleted, all as one undo step.
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/ShapeCombiner.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"

#include <algorithm>
#include <functional>

namespace {

bool IsCombinableShape(const TKRVObject* o)
{
    return dynamic_cast<const TKRVShape*>(o) && !dynamic_cast<const TKRVCalloutShape*>(o);
}

// How far a shape's outline lies inside its rectangle: half a visible stroke.
double StrokeInset(const TKRVCustomShape& shape)
{
    const TKRVOutlineBrush& stroke = shape.Stroke();
    return stroke.Kind() != TBrushKind::None && !RectIsEmpty(shape.LocalRect()) ? stroke.Thickness() / 2.0 : 0.0;
}

// A shape's outline in its own coordinates; without an inner shape it is
// drawn as its whole rectangle.
TPathData ShapeOutline(const TKRVCustomShape& shape)
{
    if (shape.Shape())
        return *shape.PathDataFromShape(shape.Shape(), false);
    TPathData outline;
    const double inset = StrokeInset(shape);
    outline.AddRectangle(InflateRect(shape.LocalRect(), -inset, -inset), 0, 0);
    return outline;
}

// A picture's outline in its own coordinates: its clip outline fitted to it,
// or its rectangle.
TPathData PictureOutline(const TKRVImage& image)
{
    TPathData outline(image.ImageClipShape());
    if (outline.IsEmpty())
        outline.AddRectangle(image.LocalRect(), 0, 0);
    else
        outline.FitToRect(image.LocalRect());
    return outline;
}

// The map from a control's coordinates to the canvas's.
QTransform MatrixToCanvas(const TControl* control, const TKRVCanvas* canvas)
{
    QTransform m;
    for (const TControl* c = control; c && c != canvas; c = c->ParentControl())
        m = m * c->LocalMatrix();
    return m;
}

// The subject takes the new size while the point `origin` of its old
// coordinates (the new rectangle's top-left) keeps its place in the parent.
void Reshape(TKRVObject& subject, const QPointF& origin, const QSizeF& size, const std::function<void()>& apply)
{
    const QPointF anchor = subject.LocalMatrix().map(origin);
    subject.SetSize(float(size.width()), float(size.height()));
    apply();
    subject.SetPosition(subject.Position() + anchor - subject.LocalMatrix().map(QPointF(0, 0)));
}

} // namespace

bool TKRVSelection::CanCombineSelection() const
{
    if (objects_.size() < 2)
        return false;
    if (!IsCombinableShape(objects_.front()) && !dynamic_cast<const TKRVImage*>(objects_.front()))
        return false;
    return std::all_of(objects_.begin() + 1, objects_.end(), IsCombinableShape);
}

bool TKRVSelection::CombineSelection(TClipMode mode)
{
    if (!CanCombineSelection() || !Base())
        return false;
    TKRVCanvas* canvas = Base();
    TKRVObject* subject = objects_.front();
    auto* shape = dynamic_cast<TKRVShape*>(subject);
    auto* image = dynamic_cast<TKRVImage*>(subject);
    TPathData outline;
    if (shape) {
        outline = ShapeOutline(*shape);
    } else {
        // A picture can only be cut.
        if ((mode != TClipMode::Intersection && mode != TClipMode::Difference) || image->Bitmap().IsEmpty()
            || RectIsEmpty(image->LocalRect()))
            return false;
        outline = PictureOutline(*image);
    }
    if (outline.IsEmpty())
        return false;

    bool invertible = false;
    const QTransform toSubject = MatrixToCanvas(subject, canvas).inverted(&invertible);
    if (!invertible)
        return false;
    std::vector<TPathData> clips;
    for (size_t i = 1; i < objects_.size(); ++i) {
        auto* clip = dynamic_cast<TKRVCustomShape*>(objects_[i]);
        if (!clip)
            continue;
        TPathData clipOutline = ShapeOutline(*clip);
        if (clipOutline.IsEmpty())
            continue;
        clipOutline.ApplyMatrix(MatrixToCanvas(clip, canvas) * toSubject);
        clips.push_back(std::move(clipOutline));
    }
    TPathData result;
    if (!ShapeCombiner::Combine(outline, clips, mode, result))
        return false;

    const QRectF r = result.GetBounds();
    TUndoGroupGuard undoGroup(UndoStack(), 2);
    const std::vector<TKRVObject*> subjectOnly{subject};
    WriteUndo(uChanged, subjectOnly, true, false);
    if (shape) {
        // The outline lies half a stroke inside the rectangle, and stays where it was.
        const double inset = StrokeInset(*shape);
        const QPointF origin = r.topLeft() - QPointF(inset, inset);
        Reshape(*shape, origin, r.size() + QSizeF(2 * inset, 2 * inset), [&] {
            auto* path = new TPath();
            path->Data().Assign(result);
            path->Data().Translate(-origin.x(), -origin.y());
            shape->AddShape(path);
        });
    } else {
        // The new crop lies inside the old one (or the whole picture).
        QRectF crop = image->ImageCliprect();
        if (RectIsEmpty(crop))
            crop = RectFFromLTRB(image->OrgBitmapRect());
        const double kx = crop.width() / image->Width();
        const double ky = crop.height() / image->Height();
        const QRectF newCrop(crop.left() + r.left() * kx, crop.top() + r.top() * ky, r.width() * kx,
                             r.height() * ky);
        Reshape(*image, r.topLeft(), r.size(), [&] {
            image->SetImageCliprect(newCrop);
            TPathData clipShape(result);
            clipShape.Translate(-r.left(), -r.top());
            image->SetImageClipShape(&clipShape);
            image->RebuildBitmap();
        });
    }
    subject->Changed(subject);
    // A group that holds the subject fits it again.
    UpdateGroupOf(subjectOnly);
    WriteUndo(uChanged, subjectOnly, false, false);
    canvas->DoCalcSize();

    AddOrRemoveObject(subject, false);
    DeleteSelection();
    AddOrRemoveObject(subject, false);
    DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    return true;
}
