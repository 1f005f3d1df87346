// Commands that place objects: alignment and sequences, centring on the
// parent, fitting into the slide, selecting all objects of a slide, and the
// canvas size (autosize and a typed rectangle).
#include "shell/MainCommands.h"

#include "shell/CommandUndoStep.h"
#include "shell/ObjectBounds.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <cmath>
#include <optional>

namespace {

// Only a full TKRVSelection has a frame to hide; with another kind of selector the cast gives null
// and nothing happens.
void HideFrame(TfrmVIEW& view)
{
    if (auto* full = dynamic_cast<TKRVSelection*>(view.Selector()))
        full->HideSelector();
}

// A point of absolute coordinates in the coordinates of the object's parent.
QPointF InParent(const TKRVObject& o, const QPointF& absolute)
{
    // Without a parent control the absolute point is returned unchanged, so callers can pass the
    // result straight to SetPosition.
    const TControl* parent = o.ParentControl();
    return parent ? parent->AbsoluteToLocal(absolute) : absolute;
}

// The size in the parent's units, the ones Position uses: a width of 200 at scale 0.5 takes up
// 100. Rotation is not counted.
float ScaledWidth(const TKRVObject& o) { return float(o.Width() * o.Scale().x()); }
float ScaledHeight(const TKRVObject& o) { return float(o.Height() * o.Scale().y()); }

void SetLeft(TKRVObject& o, double x) { o.SetPosition(QPointF(x, o.Position().y())); }
void SetTop(TKRVObject& o, double y) { o.SetPosition(QPointF(o.Position().x(), y)); }

// Does nothing unless the selector is editing. Callers run it before they measure objects or open
// their undo step, so no edit is still open while the canvas changes.
void EndEditApplied(TfrmVIEW& view)
{
    if (view.Selector()->IsEditing())
        view.Selector()->EndEdit(true);
}

} // namespace

// Tags 1 to 6 place each object against the first one's bounds; the sequences 7, 8, 10 and 11
// place it against the object before it. Objects are taken in the order Objects() gives them and
// are not sorted by position. Fewer than two objects, or a locked selection, leave everything as
// it is.
void AlignSelection(TfrmVIEW& view, int tag)
{
    TViewSelection& selection = *view.Selector();
    const std::vector<TKRVObject*> objects = selection.Objects();
    if (objects.size() < 2 || selection.SelectionLocked())
        return;
    HideFrame(view);
    // Built before the first move and alive until the function returns, so one step spans the
    // whole loop.
    TUndoStep step(view, uMove, objects, false, TKRVSelectionChangedScope::selMoved);

    // Taken in absolute coordinates, because the selected objects may have different parents;
    // InParent converts each target point back before it is set.
    const QRectF r = AbsoluteBounds(*objects.front(), true);
    std::vector<bool> included(objects.size());
    // An object inside another selected object is carried along by it; placing it as well would
    // move it twice.
    for (size_t i = 0; i < objects.size(); ++i)
        included[i] = !selection.IsChildOfSelected(objects[i]);
    // The first object is the reference and the head of every sequence, so it counts even when it
    // lies inside another selected object.
    included[0] = true;

    // The sequences spaced equally share the room left between the objects.
    QRectF u;
    double sumWidth = 0, sumHeight = 0;
    int n = 0;
    size_t last = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!included[i])
            continue;
        const QRectF b = AbsoluteBounds(*objects[i], false);
        u = n == 0 ? b : u.united(b);
        sumWidth += b.width();
        sumHeight += b.height();
        ++n;
        last = i;
    }
    // The free room is divided among the n - 1 gaps. Widths of 100, 80 and 120 within a union 400
    // wide leave 100, so each of the two gaps is 50. Overlapping objects can make the gap
    // negative; a single counted object gives 0 instead of a division by zero.
    const double gapX = n > 1 ? (u.width() - sumWidth) / (n - 1) : 0;
    const double gapY = n > 1 ? (u.height() - sumHeight) / (n - 1) : 0;

    size_t previous = 0;
    for (size_t i = 1; i < objects.size(); ++i) {
        if (!included[i])
            continue;
        TKRVObject& o = *objects[i];
        // Measured inside the loop, after the predecessor has been placed. Bounds taken before the
        // loop would chain the object to its neighbour's old position.
        const QRectF b = AbsoluteBounds(*objects[previous], true);
        previous = i;
        // In tags 10 and 11 the last counted object keeps its coordinate along the sequence and
        // only lines up across it, since the gaps were worked out from the existing outer extent.
        const bool inner = i < last;
        switch (tag) {
        case 1:
            SetTop(o, InParent(o, r.topLeft()).y());
            break;
        case 2:
            SetLeft(o, InParent(o, r.topLeft()).x());
            break;
        case 3:
            // Position is the left edge, so the scaled width comes off the right one: an edge at
            // 500 and a width of 200 at scale 0.5 give 400.
            SetLeft(o, InParent(o, r.topRight()).x() - ScaledWidth(o));
            break;
        case 4:
            SetTop(o, InParent(o, r.bottomLeft()).y() - ScaledHeight(o));
            break;
        case 5:
            SetLeft(o, InParent(o, r.center()).x() - ScaledWidth(o) / 2);
            break;
        case 6:
            SetTop(o, InParent(o, r.center()).y() - ScaledHeight(o) / 2);
            break;
        case 7:
            // Both coordinates are set: the object touches its predecessor without a gap and
            // shares its top edge.
            o.SetPosition(InParent(o, b.topRight()));
            break;
        case 8:
            o.SetPosition(InParent(o, b.bottomLeft()));
            break;
        case 10: {
            const QPointF p = InParent(o, QPointF(b.right() + gapX, b.top()));
            if (inner)
                SetLeft(o, p.x());
            SetTop(o, p.y());
            break;
        }
        case 11: {
            const QPointF p = InParent(o, QPointF(b.left(), b.bottom() + gapY));
            SetLeft(o, p.x());
            if (inner)
                SetTop(o, p.y());
            break;
        }
        default:
            break;
        }
    }
}

// Moves the selection as a block: one offset, worked out in the first object's parent, is added to
// each object, so their distances to one another stay.
void CenterSelection(TfrmVIEW& view)
{
    TViewSelection& selection = *view.Selector();
    const std::vector<TKRVObject*> objects = selection.Objects();
    if (objects.empty() || selection.SelectionLocked())
        return;
    // The frame's place, taken before it is hidden.
    const QRectF local = selection.LocalRect();
    // All four corners are converted because a turned frame or parent does not map a rectangle to
    // an upright one. The bounding box of the converted corners still has the frame's centre.
    const QPolygonF corners = {selection.LocalToAbsolute(local.topLeft()), selection.LocalToAbsolute(local.topRight()),
                               selection.LocalToAbsolute(local.bottomRight()),
                               selection.LocalToAbsolute(local.bottomLeft())};
    HideFrame(view);
    TUndoStep step(view, uMove, objects, false, TKRVSelectionChangedScope::selMoved);
    const TControl* parent = objects.front()->ParentControl();
    if (!parent)
        return;
    QPolygonF inParent;
    for (const QPointF& p : corners)
        inParent << parent->AbsoluteToLocal(p);
    // A slide or group centres on its own rectangle; objects lying directly
    // on the canvas centre on the canvas.
    const QPointF offset = parent->LocalRect().center() - inParent.boundingRect().center();
    // With the parent's centre at (400, 300) and the frame's at (150, 100), each object moves by
    // (250, 200). Children of selected objects are left out, as they move with their parent.
    for (TKRVObject* o : objects)
        if (!selection.IsChildOfSelected(o))
            o->SetPosition(o->Position() + offset);
}

// Each object is fitted on its own, not the selection as a block. A tag without a case, 0 among
// them, passes None to FitObjectToFrame.
void FitSelection(TfrmVIEW& view, int tag)
{
    TViewSelection& selection = *view.Selector();
    const std::vector<TKRVObject*> objects = selection.Objects();
    if (objects.empty() || selection.SelectionLocked())
        return;
    TAlignLayout align = TAlignLayout::None;
    switch (tag) {
    case 9: align = TAlignLayout::Client; break;
    case 1: align = TAlignLayout::Top; break;
    case 2: align = TAlignLayout::Left; break;
    case 3: align = TAlignLayout::Right; break;
    case 4: align = TAlignLayout::Bottom; break;
    default: break;
    }
    TUndoStep step(view, uChanged, objects, false, TKRVSelectionChangedScope::selChanged);
    for (TKRVObject* o : objects)
        o->FitObjectToFrame(align);
}

void SelectAllOfSlide(TfrmVIEW& view)
{
    TViewSelection& selection = *view.Selector();
    TKRVCanvas* canvas = view.CNV();
    const auto& frames = canvas->Frames();
    TKRVObject* slide = view.CurrentFrame();
    // A canvas without frames leaves slide null; the old selection is then cleared and nothing is
    // added.
    if (!slide && !frames.empty())
        slide = frames.front();
    // BeginUpdate needs its EndUpdate on both ways out, hence the catch that closes the update and
    // rethrows. The selection is displayed once, after the update has ended.
    selection.BeginUpdate();
    try {
        selection.ClearSelection(false);
        if (slide)
            for (TControl* c : slide->Controls())
                if (auto* o = dynamic_cast<TKRVObject*>(c))
                    selection.AddOrRemoveObject(o, false);
    } catch (...) {
        selection.EndUpdate();
        throw;
    }
    selection.EndUpdate();
    selection.DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
}

void AutosizeCanvas(TfrmVIEW& view)
{
    TKRVCanvas* canvas = view.CNV();
    if (view.FrameIndex() == -1 || canvas->Frames().empty())
        return;
    // The edit ends before the objects are measured, so that the extents are those of the finished
    // objects.
    EndEditApplied(view);
    QRectF area;
    for (TControl* c : canvas->Frames().front()->Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c)) {
            // The rotation angle goes into the extent, so a turned object counts with the room it
            // really takes.
            const QRectF extent = ObjectExtent(*o, true, o->RotationAngle());
            area = area.isNull() ? extent : area.united(extent);
        }
    // A slide without objects gives an empty area and keeps its size. Extents from 20 to 120 and
    // from 100 to 300 across give a slide 280 wide, with its objects moved left by 20.
    if (!area.isEmpty())
        ResizeCanvasToRect(view, area);
}

void ResizeCanvasToRect(TfrmVIEW& view, const QRectF& r)
{
    TKRVCanvas* canvas = view.CNV();
    if (view.FrameIndex() == -1 || canvas->Frames().empty())
        return;
    TKRVObject* slide = canvas->Frames().front();
    const bool moved = r.topLeft() != QPointF(0, 0);
    // Sizes are compared as whole numbers, so a change from 800 to 800.3 with the corner at the
    // origin writes no undo step.
    if (!moved && std::nearbyint(r.width()) == std::nearbyint(slide->Width())
        && std::nearbyint(r.height()) == std::nearbyint(slide->Height()))
        return;
    EndEditApplied(view);
    if (r.isEmpty())
        return;
    std::vector<TKRVObject*> children;
    for (TControl* c : slide->Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            children.push_back(o);
    // The children join the undo step only when the corner moves, because only then are their
    // positions set here.
    std::vector<TKRVObject*> list{slide};
    if (moved)
        list.insert(list.end(), children.begin(), children.end());

    // The handles follow the objects the slide's new corner moved.
    TUndoStep step(view, uCanvasSized, list, true, TKRVSelectionChangedScope::selMoved);
    // Objects that follow their slide's size keep theirs while it changes.
    std::vector<TKRVObject*> parked;
    if (moved)
        for (TKRVObject* o : children) {
            // A rectangle starting at (20, 10) takes an object from (50, 40) to (30, 30), so it
            // keeps its place relative to the new corner.
            o->SetPosition(o->Position() - r.topLeft());
            if (o->AlignParent()) {
                parked.push_back(o);
                o->SetAlignParent(false);
            }
        }
    try {
        view.SetSize(float(r.width()), float(r.height()), false);
        slide->SetSize(float(r.width()), float(r.height()));
        slide->SetPosition(QPointF(0, 0));
    } catch (...) {
        // The objects get their AlignParent back on failure too; otherwise they would stay
        // detached from the slide's size.
        for (TKRVObject* o : parked)
            o->SetAlignParent(true);
        throw;
    }
    for (TKRVObject* o : parked)
        o->SetAlignParent(true);
}
