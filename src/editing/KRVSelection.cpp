/*
 * Keeps the list of selected objects and shows it as a layer over the canvas, with a frame, drag
 * handles and two buttons. Changes to the list go through AddOrRemoveObject and ClearSelection,
 * which refresh the derived type and flags before DisplaySelection reads them. A handle drag runs
 * from HandleChangeTrack to TrackHandle, which passes it to the matching resize, rotate or point
 * method and then places the handles again; HandleMouseUp closes it with an undo step. The layer
 * lives in zoomed coordinates of its parent and the objects in those of their own parents, so
 * positions are converted through absolute coordinates.
 */
#include "editing/KRVSelection.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/ShapeControls.h"
#include "model/ValueHelpers.h"
#include "platform/Canvas.h"
#include "platform/ResourceStrings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace {
constexpr TAlphaColor FrameColor = 0xFF1072C5;

bool IsCorner(THandlePos p)
{
    return p == hpTopLeft || p == hpTopRight || p == hpBottomRight || p == hpBottomLeft;
}
bool IsBox(THandlePos p)
{
    // Relies on the eight box handles being numbered without a gap from hpTopLeft to hpLeft.
    // HandleCursor uses the same numbers as steps of 45 degrees.
    return p >= hpTopLeft && p <= hpLeft;
}
bool IsPointer(THandlePos p)
{
    // The pointer handles must stay consecutive too, since their distance from hpPointerPoint0
    // serves as the index of the callout's point.
    return p >= hpPointerPoint0 && p <= hpPointerPoint9;
}
bool MovesLeft(THandlePos p)
{
    return p == hpTopLeft || p == hpBottomLeft || p == hpLeft;
}
bool MovesRight(THandlePos p)
{
    return p == hpTopRight || p == hpBottomRight || p == hpRight;
}
// The local matrix Control would have at Position with Size: scale, turn
// about the rotation centre, move (as TControl::LocalMatrix composes it).
QTransform PlacedMatrix(const TControl& control, const QPointF& position, const QSizeF& size)
{
    const QPointF scale = control.Scale();
    QTransform m = QTransform::fromScale(scale.x(), scale.y());
    if (control.RotationAngle() != 0) {
        // The rotation centre is a fraction of the size: 0.5 on a width of 100 at scale 2 lies at
        // 100.
        const double cx = control.RotationCenter().x() * size.width() * scale.x();
        const double cy = control.RotationCenter().y() * size.height() * scale.y();
        QTransform r;
        r.rotate(control.RotationAngle());
        // QTransform applies the left factor first, so the point is scaled, moved to the centre,
        // turned and moved back. Another order would turn it about the origin.
        m = m * QTransform::fromTranslate(-cx, -cy) * r * QTransform::fromTranslate(cx, cy);
    }
    return m * QTransform::fromTranslate(position.x(), position.y());
}
bool MovesTop(THandlePos p)
{
    return p == hpTopLeft || p == hpTopRight || p == hpTop;
}
bool MovesBottom(THandlePos p)
{
    return p == hpBottomLeft || p == hpBottomRight || p == hpBottom;
}
// a / b, or 1 where b is 0 (a shape of width 0 from a file).
double Factor(double a, double b)
{
    return b != 0 ? a / b : 1.0;
}
TRectangle* RoundedRectangleOf(TKRVObject* o)
{
    // The two tests make the static_cast below valid. A null object, or a shape whose inner
    // control is not a rectangle, gives null.
    if (!dynamic_cast<TKRVShape*>(o) && !dynamic_cast<TKRVMarker*>(o))
        return nullptr;
    return dynamic_cast<TRectangle*>(static_cast<TKRVCustomShape*>(o)->Shape());
}
} // namespace

// ---------------------------------------------------------------- tree order

namespace {
// Index paths with the children's indexes looked up once per parent, so a
// sort of n siblings does not search the sibling list n times.
class TIndexPaths {
public:
    // Collects the indexes from the object upwards and then reverses them, so the path reads from
    // the top: the first child of the canvas's third child is {2, 0}. The canvas itself adds no
    // index, and a null object gives an empty path.
    std::vector<int> Of(const TKRVObject* obj)
    {
        std::vector<int> path;
        for (const TFmxObject* o = obj; o && o->Parent() && !dynamic_cast<const TKRVCanvas*>(o); o = o->Parent())
            path.push_back(IndexOf(o));
        std::reverse(path.begin(), path.end());
        return path;
    }

private:
    int IndexOf(const TFmxObject* o)
    {
        const TFmxObject* parent = o->Parent();
        // The insert succeeds the first time a parent is met, and that is when all its children
        // are indexed. The indexes go stale when the tree changes, so an instance must not outlive
        // one sort or lookup.
        if (known_.insert(parent).second) {
            const auto& children = parent->Children();
            for (size_t i = 0; i < children.size(); ++i)
                index_[children[i]] = int(i);
        }
        return index_[o];
    }
    std::unordered_set<const TFmxObject*> known_;
    std::unordered_map<const TFmxObject*, int> index_;
};
} // namespace

std::vector<int> ObjectIndexPath(const TKRVObject* obj)
{
    return TIndexPaths().Of(obj);
}

int CompareIndexPaths(const std::vector<int>& a, const std::vector<int>& b)
{
    // The first differing index decides. If one path is the beginning of the other, the shorter
    // comes first, so a parent sorts before its children: {2}, {2, 0}, {3}.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void SortInTreeOrder(std::vector<TKRVObject*>& objects)
{
    // The paths are worked out once per object before sorting, so the comparison does not climb
    // the tree again.
    std::vector<std::pair<std::vector<int>, TKRVObject*>> keyed;
    keyed.reserve(objects.size());
    TIndexPaths paths;
    for (TKRVObject* o : objects)
        keyed.emplace_back(paths.Of(o), o);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return CompareIndexPaths(a.first, b.first) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
}

// ---------------------------------------------------------------- handles

TKRVSelectionPoint::TKRVSelectionPoint(THandlePos pos) : pos_(pos)
{
    // Handles reach beyond the layer: the corner grips lie half outside it and the rotate handle
    // hangs below it.
    SetParentBounds(false);
    SetClipParent(false);
    SetAutoCapture(true);
}

TAlphaColor TKRVSelectionPoint::FillColor() const
{
    // Hovering comes first and overrides the colour of the handle's kind.
    if (IsMouseOver())
        return 0xFFFF0000;
    if (pos_ == hpRotate)
        return 0xFF00FF00;
    if (pos_ == hpAddPointer)
        return 0xFF87CEFA;
    if (pos_ == hpXRadius || pos_ == hpYRadius || pos_ == hpMiddlePoint || IsPointer(pos_)
        || pos_ == hpSpotlightCenter || pos_ == hpSpotlightSize)
        return 0xFFFFFF00;
    return 0xFFFFFFFF;
}

QRectF TKRVSelectionPoint::GripRect() const
{
    // The grip size is half the side of the grip. A size of 5 gives a square of 10, and the add
    // handle, widened by 2.5 on each side, one of 15.
    const float g = GripSize();
    const QPointF c(Width() / 2, Height() / 2);
    QRectF r(c.x() - g, c.y() - g, 2 * g, 2 * g);
    return pos_ == hpAddPointer ? r.adjusted(-g / 2, -g / 2, g / 2, g / 2) : r;
}

void TKRVSelectionPoint::Paint(TCanvas& canvas)
{
    const QRectF r = GripRect();
    const float opacity = AbsoluteOpacity();
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetColor(FrameColor);
    canvas.Stroke().SetThickness(1);
    canvas.Stroke().SetDash(TStrokeDash::Solid);
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(FillColor());
    canvas.FillEllipse(r, opacity);
    canvas.DrawEllipse(r, opacity);
    if (pos_ == hpAddPointer) {
        canvas.Font().Family = QStringLiteral("Liberation Sans");
        canvas.Font().Size = 16;
        canvas.Font().Bold = false;
        canvas.Font().Italic = false;
        canvas.Fill().SetColor(0xFF000000);
        canvas.FillText(r, QStringLiteral("+"), false, opacity);
    }
}

// ---------------------------------------------------------------- the layer

TKRVSelection::TKRVSelection(TKRVCanvas* base) : TViewSelection(base)
{
    SetVisible(false);
    SetHitTest(false);
    const float size = base ? base->DpiF(24) : 24;
    const float x = (Width() - size) / 2;
    const float y = (Height() - size) / 2;
    // UpdateButtons addresses the buttons by index, so the order matters: 0 is the lock mark,
    // which has no action, and 1 starts the edit.
    buttons_[0] = CreateEditButton(this, this, ebLocked, ResStr("crBtnEditLocked"), nullptr, nullptr, x, y);
    buttons_[1] = CreateEditButton(this, this, ebEdit, ResStr("crBtnEditCaption"), [this] { StartEdit(0, 0); }, nullptr,
                                   x, y);
    for (TSelectionButton* b : buttons_)
        b->SetVisible(false);
}

TKRVSelection::~TKRVSelection()
{
    // No notification leaves a layer that is going away.
    OnSelectionChanged = nullptr;
    OnSelectionAction = nullptr;
    OnDrawingChanged = nullptr;
    // Freed after the callbacks above are cleared and before the previews are restored.
    FreeHandles();
    // Previews are freed together once the last one has finished: stop every
    // one still running, then put every object back and free them all.
    for (auto& p : previews_)
        if (p->Enabled())
            p->Stop();
    // Each preview saved the state the earlier ones left: the last goes first.
    for (auto it = previews_.rbegin(); it != previews_.rend(); ++it)
        (*it)->Restore();
    previews_.clear();
}

float TKRVSelection::Zoom() const
{
    // Takes the horizontal scale for both directions, and 1 without a canvas.
    return Base() ? float(Base()->Scale().x()) : 1.f;
}

float TKRVSelection::AbsoluteRotationAngle() const
{
    const TControl* parent = ParentControl();
    // Adds the direct parent's own angle, not the angles of controls further up.
    return RotationAngle() + (parent ? parent->RotationAngle() : 0.f);
}

void TKRVSelection::RaiseSelectionChanged(TKRVSelectionChangedScope scope)
{
    // Nothing is sent during an update. UpdateEnded makes up for it with one full refresh,
    // whatever changed in between.
    if (!IsUpdating())
        DoSelectionChanged(scope);
}

void TKRVSelection::DoDrawingChanged()
{
    if (OnDrawingChanged)
        OnDrawingChanged(this);
}

void TKRVSelection::UpdateEnded()
{
    DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
}

int TKRVSelection::AddOrRemoveObject(TKRVObject* obj, bool /*singleObjectOnly*/)
{
    // Returns the object's index in tree order, or -1 for null and for an object that was taken
    // out.
    if (!obj)
        return -1;
    SetMovingSelection(false);
    bool removed = false;
    // objectSet_ mirrors objects_ for fast lookup, so both have to change together.
    if (!objectSet_.count(obj)) {
        objects_.push_back(obj);
        objectSet_.insert(obj);
    } else if (objects_.size() > 1) {
        // A selected object is taken out only while others remain. Calling this for the sole
        // selected object keeps it and returns 0.
        std::erase(selectedObjects_, obj);
        std::erase(objects_, obj);
        objectSet_.erase(obj);
        removed = true;
    }
    // The sort comes first because the type and state below read the front object and expect
    // parents ahead of their children.
    SortInTreeOrder(objects_);
    UpdateSelectionType();
    UpdateSelectionState();
    if (!IsUpdating())
        DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    if (removed)
        return -1;
    return int(std::find(objects_.begin(), objects_.end(), obj) - objects_.begin());
}

void TKRVSelection::ClearSelection(bool deselectObjects)
{
    // An open edit is ended while its object is still in the list.
    if (IsEditing())
        EndEdit(true);
    // Remembered before the list is emptied, so that clearing an empty selection raises no change.
    const bool hadObjects = !objects_.empty();
    if (deselectObjects)
        for (TKRVObject* o : objects_)
            if (auto* parent = dynamic_cast<TKRVBase*>(o->Parent()); parent && parent->SelectedParent()) {
                parent->SetSelectedParent(false);
                parent->Repaint();
            }
    objects_.clear();
    objectSet_.clear();
    selectedObjects_.clear();
    FreeHandles();
    selectionType_ = TSelectionType::None;
    selectionLocked_ = false;
    selectionClipped_ = false;
    selectionStrictlyNested_ = false;
    magnetic_ = false;
    SetBounds(Position().x() - 50, Position().y() - 50, Width() + 100, Height() + 100);
    if (!IsUpdating()) {
        // Tells DisplaySelection to leave the parent's mark alone when the caller asked to keep
        // it. It holds for this one call and is reset right after.
        keepParentMark_ = !deselectObjects;
        DisplaySelection(TKRVSelectionChangedScope::selChanged, hadObjects);
        keepParentMark_ = false;
    }
}

bool TKRVSelection::IsChildOfSelected(const TKRVObject* obj) const
{
    // Needs two objects at least, since a parent and its child must both be selected. The test
    // looks at the direct parent, while GetSelectedObjectsNoChildren climbs through all ancestors.
    if (!obj || objects_.size() < 2)
        return false;
    auto* parent = dynamic_cast<TKRVObject*>(obj->Parent());
    return parent && objectSet_.count(parent);
}

std::vector<TKRVObject*> TKRVSelection::GetSelectedObjectsNoChildren() const
{
    std::vector<TKRVObject*> list;
    for (TKRVObject* o : objects_) {
        bool inside = false;
        for (TFmxObject* p = o->Parent(); p && !inside; p = p->Parent())
            inside = objectSet_.count(p) > 0;
        if (!inside)
            list.push_back(o);
    }
    return list;
}

std::vector<TKRVObject*> TKRVSelection::TopLevelObjects() const
{
    // A child moves along with its selected parent, so listing both would apply a move, resize or
    // turn to the child twice. Objects without a parent control are left out because the callers
    // use that control unchecked.
    std::vector<TKRVObject*> list;
    for (TKRVObject* o : objects_)
        if (!IsChildOfSelected(o) && o->ParentControl())
            list.push_back(o);
    return list;
}

void TKRVSelection::SelectParent(TKRVBase* obj)
{
    // Walks the tree from the canvas, marks obj and clears the mark everywhere else it reaches, so
    // at most one node stays marked. Null clears them all, and nodes whose mark does not change
    // are not repainted.
    std::function<void(TKRVBase*)> walk = [&](TKRVBase* node) {
        const bool mark = node == obj;
        if (node->SelectedParent() != mark) {
            node->SetSelectedParent(mark);
            node->Repaint();
        }
        for (TFmxObject* c : node->Children())
            if (auto* b = dynamic_cast<TKRVBase*>(c))
                walk(b);
    };
    if (Base())
        walk(Base());
}

void TKRVSelection::HideSelector()
{
    // Takes the layer off the screen but keeps the list, so a later DisplaySelection can show it
    // again.
    FreeHandles();
    SetVisible(false);
}

void TKRVSelection::UpdateSelectionType()
{
    if (objects_.empty())
        selectionType_ = TSelectionType::None;
    else if (objects_.size() == 1)
        selectionType_ = dynamic_cast<TKRVLine*>(objects_.front()) ? TSelectionType::SingleArrow
                                                                    : TSelectionType::SingleRect;
    else {
        // The loop starts at 1 because tree order puts the common parent first. A group with two
        // of its children stays MultipleSameAnchestor; two siblings without their parent become
        // Multiple.
        selectionType_ = TSelectionType::MultipleSameAnchestor;
        for (size_t i = 1; i < objects_.size(); ++i)
            if (!IsChildOfSelected(objects_[i]))
                selectionType_ = TSelectionType::Multiple;
    }
}

void TKRVSelection::UpdateSelectionState()
{
    // Flags that one object can raise start false, and flags that one object can break start true.
    // With nothing selected the second kind therefore stays true.
    selectionClipped_ = selectionLocked_ = selectionIncludesFrame_ = false;
    selectionStrictlyNested_ = selectionAllSameClass_ = selectionAllGraphicObjects_ = true;
    selectedObjects_.clear();
    // Shapes, callouts and step callouts count as one class.
    auto compare = [this](const TKRVObject* o, const TKRVObject* with) {
        // Once two classes differ the flag stays false, and later objects are not compared.
        if (!selectionAllSameClass_ || !with)
            return;
        if (dynamic_cast<const TKRVShape*>(with))
            selectionAllSameClass_ = dynamic_cast<const TKRVShape*>(o) != nullptr;
        else
            selectionAllSameClass_ = o->ClassName() == with->ClassName();
    };
    // Replaces a group by its members at any depth, so selectedObjects_ holds the members and not
    // the groups. The push comes before the compare, so front() exists even for the first member.
    std::function<void(TKRVGroup*)> expand = [&](TKRVGroup* g) {
        for (TFmxObject* c : g->Children()) {
            if (auto* child = dynamic_cast<TKRVGroup*>(c))
                expand(child);
            else if (auto* o = dynamic_cast<TKRVObject*>(c)) {
                selectedObjects_.push_back(o);
                compare(o, selectedObjects_.front());
            }
        }
    };
    for (size_t i = 0; i < objects_.size(); ++i) {
        TKRVObject* o = objects_[i];
        if (o->IsContainer() && o->ClipChildren())
            selectionClipped_ = true;
        if (o->Locked())
            selectionLocked_ = true;
        if (o->IsFrame())
            selectionIncludesFrame_ = true;
        // The first object has no selected parent to be checked against, so nesting is tested from
        // the second on.
        if (i > 0 && !IsChildOfSelected(o))
            selectionStrictlyNested_ = false;
        if (!dynamic_cast<TKRVGraphicObject*>(o))
            selectionAllGraphicObjects_ = false;
        if (auto* g = dynamic_cast<TKRVGroup*>(o))
            expand(g);
        else {
            selectedObjects_.push_back(o);
            compare(o, objects_.front());
        }
    }
}

void TKRVSelection::FreeHandles()
{
    for (TKRVSelectionPoint* h : handles_)
        delete h;
    handles_.clear();
}

TKRVSelectionPoint* TKRVSelection::FindHandle(THandlePos pos) const
{
    for (TKRVSelectionPoint* h : handles_)
        if (h->HandlePos() == pos)
            return h;
    return nullptr;
}

QRectF TKRVSelection::FrameRect(const TKRVObject* o, bool rotated)
{
    // The box is built about the object's total centre in canvas units, before zoom. With rotated
    // set it becomes the upright box around the turned one: 100 by 100 at 45 degrees gives about
    // 141 by 141.
    const QPointF c = o->TotalCenterpoint();
    const float s = o->TotalScale();
    const double w = double(o->Width()) * s;
    const double h = double(o->Height()) * s;
    const QRectF r(c.x() - w / 2, c.y() - h / 2, w, h);
    return rotated ? RotatedBounds(r, o->TotalRotationAngle()) : r;
}

bool TKRVSelection::HandleExists(THandlePos pos, bool allCanResize) const
{
    const TKRVObject* first = objects_.empty() ? nullptr : objects_.front();
    const bool single = selectionType_ == TSelectionType::SingleRect;
    switch (pos) {
    case hpTopLeft:
    case hpTopRight:
    case hpBottomRight:
    case hpBottomLeft:
        return selectionType_ != TSelectionType::SingleArrow;
    case hpTop:
    case hpRight:
    case hpBottom:
    case hpLeft:
        // Edge handles stretch one direction, which ResizeSelection cannot do for objects that it
        // scales as a whole. One such object in the selection removes them.
        return selectionType_ != TSelectionType::SingleArrow && selectionType_ != TSelectionType::None
            && allCanResize;
    case hpRotate:
        return selectionType_ != TSelectionType::SingleArrow;
    case hpXRadius:
    case hpYRadius: {
        TRectangle* r = single ? RoundedRectangleOf(const_cast<TKRVObject*>(first)) : nullptr;
        // Both radii must be above 0, so a rectangle with square corners shows no radius handles.
        return r && r->XRadius() > 0 && r->YRadius() > 0;
    }
    case hpStartPoint:
    case hpMiddlePoint:
    case hpEndPoint:
        return selectionType_ == TSelectionType::SingleArrow;
    case hpAddPointer: {
        auto* c = single ? dynamic_cast<const TKRVCalloutShape*>(first) : nullptr;
        // Shown as long as the callout offers an index for a new pointer.
        return c && c->NewPointerPointIndex() >= 0;
    }
    case hpSpotlightCenter:
    case hpSpotlightSize:
        return single && dynamic_cast<const TKRVSpotlight*>(first);
    default: {
        auto* c = single ? dynamic_cast<const TKRVCalloutShape*>(first) : nullptr;
        return c && IsPointer(pos) && c->ValidPointerPoint(pos - hpPointerPoint0);
    }
    }
}

void TKRVSelection::DisplaySelection(TKRVSelectionChangedScope scope, bool selectionChanged)
{
    magnetic_ = false;
    // One object that cannot be resized is enough to drop the edge handles for the whole
    // selection.
    bool allCanResize = true;
    for (TKRVObject* o : objects_)
        if (!o->CanResize()) {
            allCanResize = false;
            break;
        }
    const bool multiple = selectionType_ == TSelectionType::Multiple
        || selectionType_ == TSelectionType::MultipleSameAnchestor;
    QRectF u;
    bool any = false;
    for (TKRVObject* o : objects_) {
        // A single object keeps its unturned box and the layer is turned instead; for several
        // objects the upright boxes are united.
        const QRectF r = FrameRect(o, multiple);
        if (dynamic_cast<TKRVObject*>(o->Parent()) && std::fabs(o->RotationAngle()) <= 0.0001f && o->Magnetic())
            magnetic_ = true;
        u = any ? u.united(r) : r;
        any = true;
    }
    if (!any) {
        // The handles go even when a rubber band keeps the layer visible.
        FreeHandles();
        // A rubber band drawn with the layer keeps it on screen.
        if (!DrawingDashRect())
            SetVisible(false);
        if (selectionChanged) {
            if (!keepParentMark_)
                SelectParent(nullptr);
            RaiseSelectionChanged(scope);
        }
        return;
    }
    const float zoom = Zoom();
    // Canvas units become the layer's by zoom first and canvas position second: x 40 at zoom 2 on
    // a canvas placed at 10 gives 90.
    u = QRectF(u.x() * zoom, u.y() * zoom, u.width() * zoom, u.height() * zoom);
    // A frame is at least 1 unit high and wide, about its middle.
    if (u.height() < 1)
        u = QRectF(u.x(), u.center().y() - 0.5, u.width(), 1);
    if (u.width() < 1)
        u = QRectF(u.center().x() - 0.5, u.y(), 1, u.height());
    if (Base())
        u.translate(Base()->Position());
    SetRotationCenter(QPointF(0.5, 0.5));
    SetBoundsRect(u);
    TKRVObject* first = objects_.front();
    if (multiple) {
        // The united box of several objects has no angle of its own, so it takes that of the first
        // object's parent frame, or 0.
        TKRVObject* frame = first->GetParentFrame();
        SetRotationAngle(frame ? frame->TotalRotationAngle() : 0.f);
    } else {
        SetRotationAngle(first->TotalRotationAngle());
    }
    if (selectionChanged) {
        // Handles are rebuilt just for a changed selection. The drag methods pass false here, as
        // otherwise the handle being dragged would be deleted in the middle of its own event.
        FreeHandles();
        if (!selectionLocked_)
            for (int i = 0; i < HandlePosCount; ++i) {
                const auto pos = THandlePos(i);
                if (!HandleExists(pos, allCanResize))
                    continue;
                auto* h = new TKRVSelectionPoint(pos);
                h->SetParent(this);
                h->SetGripSize(Base() ? Base()->DpiF(5) : 5);
                h->OnMouseMove = [this](TSelectionPoint& sender, const TPointerEvent& e) {
                    // OnChangeTrack carries no key state, so the keys of the last mouse move are
                    // kept here for the resize, rotate and point steps.
                    handleShiftState_ = ShiftStateFromQt(e.Modifiers, e.Buttons);
                    auto& hp = static_cast<TKRVSelectionPoint&>(sender);
                    if (IsCorner(hp.HandlePos()))
                        PlaceHandle(&hp, hp.HandlePos());
                };
                h->OnChangeTrack = [this](TSelectionPoint& sender, float& x, float& y) {
                    HandleChangeTrack(static_cast<TKRVSelectionPoint*>(&sender), x, y);
                };
                h->OnMouseUp = [this](TSelectionPoint& sender, const TPointerEvent& e) {
                    HandleMouseUp(static_cast<TKRVSelectionPoint*>(&sender), e);
                };
                PlaceHandle(h, pos);
                handles_.push_back(h);
            }
    }
    UpdateButtons();
    // Moves during a drag come with selMoved and leave the parent's mark as it is.
    if (selectionChanged && scope == TKRVSelectionChangedScope::selChanged && !keepParentMark_)
        if (auto* parent = dynamic_cast<TKRVBase*>(first->Parent()))
            SelectParent(parent);
    SetVisible(true);
    BringToFront();
    if (selectionChanged)
        RaiseSelectionChanged(scope);
}

void TKRVSelection::UpdateButtons()
{
    const float size = Base() ? Base()->DpiF(24) : 24;
    for (TSelectionButton* b : buttons_)
        b->SetSize(size, size);
    // The lock mark sits in the middle of the frame and the edit button at its top right corner,
    // so both must be placed again after each change of size.
    buttons_[0]->SetVisible(selectionLocked_);
    buttons_[1]->SetVisible(!DrawingDashRect() && !IsEditing() && CanEdit());
    buttons_[0]->SetPosition(QPointF((Width() - size) / 2, (Height() - size) / 2));
    buttons_[1]->SetPosition(QPointF(Width(), 0));
}

QPointF TKRVSelection::ToControl(const TControl* c, const QPointF& p) const
{
    // Going through absolute coordinates takes in the turn, scale and position of the layer and of
    // the control, whichever parents they have.
    return c->AbsoluteToLocal(LocalToAbsolute(p));
}

QPointF TKRVSelection::FromControl(const TControl* c, const QPointF& p) const
{
    return AbsoluteToLocal(c->LocalToAbsolute(p));
}

TCursor TKRVSelection::HandleCursor(THandlePos pos) const
{
    if (pos == hpRotate)
        return 1001;
    if (pos == hpStartPoint || pos == hpEndPoint || pos == hpAddPointer || IsPointer(pos)
        || pos == hpSpotlightCenter || pos == hpSpotlightSize)
        return crSizeAll;
    double a = 0;
    // The handle's number times 45 is its direction in the frame, and the frame's turn is added.
    // Handle 1 on a frame turned by 45 degrees gives 90, so index 2 and crSizeNESW.
    if (IsBox(pos))
        a = pos * 45.0 + AbsoluteRotationAngle();
    else if (pos == hpMiddlePoint)
        a = RotationAngle() + 45.0;
    else if (pos == hpXRadius)
        a = AbsoluteRotationAngle() + 135.0;
    else if (pos == hpYRadius)
        a = AbsoluteRotationAngle() + 45.0;
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360.0;
    // Rounds to the nearest of eight directions. An angle of 350 gives 8, a full turn, which is
    // why the table repeats its first cursor at the end.
    int k = int(std::nearbyint(a / 45.0));
    if (k >= 9)
        k -= 8;
    static constexpr TCursor cursors[9] = {crSizeNWSE, crSizeNS,   crSizeNESW, crSizeWE,  crSizeNWSE,
                                           crSizeNS,   crSizeNESW, crSizeWE,   crSizeNWSE};
    return cursors[std::clamp(k, 0, 8)];
}

void TKRVSelection::PlaceHandle(TKRVSelectionPoint* handle, THandlePos pos)
{
    handle->SetHandlePos(pos);
    const float w = Width();
    const float h = Height();
    TKRVObject* first = objects_.empty() ? nullptr : objects_.front();
    const bool single = selectionType_ == TSelectionType::SingleRect;
    // Stays empty when the object does not suit the handle, and the handle then keeps its place.
    std::optional<QPointF> centre;
    switch (pos) {
    case hpTopLeft: centre = QPointF(0, 0); break;
    case hpTop: centre = QPointF(w / 2, 0); break;
    case hpTopRight: centre = QPointF(w, 0); break;
    case hpRight: centre = QPointF(w, h / 2); break;
    case hpBottomRight: centre = QPointF(w, h); break;
    case hpBottom: centre = QPointF(w / 2, h); break;
    case hpBottomLeft: centre = QPointF(0, h); break;
    case hpLeft: centre = QPointF(0, h / 2); break;
    case hpRotate:
        // The rotate handle hangs 40 units below the frame at 96 dpi, or 60 at 144 dpi. Paint
        // computes its stem the same way, so the two must change together.
        centre = QPointF(w / 2, h + (Base() ? Base()->ScreenDPI() : 96) * 40.0 / 96);
        break;
    case hpXRadius:
    case hpYRadius:
        // The radius handles lie on the object's top and left edges, at the radius from its top
        // left corner, and FromControl carries them into the layer's coordinates.
        if (TRectangle* r = single ? RoundedRectangleOf(first) : nullptr)
            centre = FromControl(first, pos == hpXRadius ? QPointF(r->XRadius(), 0) : QPointF(0, r->YRadius()));
        break;
    case hpStartPoint:
    case hpMiddlePoint:
    case hpEndPoint:
        if (auto* l = selectionType_ == TSelectionType::SingleArrow ? dynamic_cast<TKRVLine*>(first) : nullptr) {
            const float lw = l->Width();
            const float lh = l->Height();
            // A line runs through the middle of its box's height, from 0 to the width. The middle
            // handle is moved off it by the bend.
            const QPointF p = pos == hpStartPoint ? QPointF(0, lh / 2)
                : pos == hpEndPoint               ? QPointF(lw, lh / 2)
                                                  : QPointF(lw / 2, lh / 2 + l->MiddleOffset());
            centre = FromControl(l, p);
        }
        break;
    case hpAddPointer:
        if (auto* c = single ? dynamic_cast<TKRVCalloutShape*>(first) : nullptr)
            centre = FromControl(c, c->NewPointerPointPos());
        break;
    case hpSpotlightCenter:
    case hpSpotlightSize:
        if (auto* s = single ? dynamic_cast<TKRVSpotlight*>(first) : nullptr)
            centre = FromControl(s, pos == hpSpotlightCenter ? s->SpotlightCenter()
                                                             : s->SpotlightCenter() + s->SpotlightSizePoint());
        break;
    default:
        // The remaining positions are callout pointers, numbered from hpPointerPoint0.
        if (auto* c = single ? dynamic_cast<TKRVCalloutShape*>(first) : nullptr)
            centre = FromControl(c, c->GetPointerPoint(pos - hpPointerPoint0));
        break;
    }
    if (centre)
        handle->SetCentre(*centre);
    // Set on each placement, since a turn of the frame changes the direction the cursor has to
    // show.
    handle->SetCursor(HandleCursor(pos));
}

void TKRVSelection::HandleChangeTrack(TKRVSelectionPoint* handle, float& x, float& y)
{
    if (selectionLocked_) {
        // Answering with the handle's present centre cancels the drag step.
        const QPointF c = handle->Centre();
        x = float(c.x());
        y = float(c.y());
        return;
    }
    // Runs on the first step of a drag. HandleMouseUp writes undo only if this flag is set, so a
    // click without a drag leaves no undo step.
    if (!SelectionModStarted()) {
        BuildHelperPoints();
        SetSelectionModStarted(true);
    }
    TrackHandle(handle, x, y);
}

void TKRVSelection::TrackHandle(TKRVSelectionPoint* handle, float& x, float& y)
{
    // Snapping changes x and y in place, so it comes before the step methods that use them.
    SnapHandleStep(handle->HandlePos(), x, y);
    const THandlePos pos = handle->HandlePos();
    if (pos == hpStartPoint || pos == hpMiddlePoint || pos == hpEndPoint) {
        MoveLinePoint(pos, x, y);
    } else if (pos == hpAddPointer) {
        if (auto* c = dynamic_cast<TKRVCalloutShape*>(objects_.front())) {
            // The first drag step turns the add handle into a real pointer: the new point is
            // stored in the offered slot and the handle takes on that pointer's position. Later
            // steps of the same drag then go straight to MoveExtraPoint.
            const int i = c->NewPointerPointIndex();
            if (i >= 0) {
                c->SetPointerPoint(i, c->NewPointerPointPos());
                handle->SetHandlePos(THandlePos(hpPointerPoint0 + i));
                MoveExtraPoint(handle->HandlePos(), x, y);
            }
        }
    } else if (pos == hpRotate) {
        RotateStep(x, y);
    } else if (IsBox(pos)) {
        ResizeStep(pos, x, y);
    } else {
        MoveExtraPoint(pos, x, y);
    }
    // One step can change the whole frame, so every handle is placed again and not just the
    // dragged one.
    for (TKRVSelectionPoint* h : handles_)
        PlaceHandle(h, h->HandlePos());
    if (Base())
        Base()->DoDrawingChanged(Base());
    // Returns where the handle really ended up, which differs from the pointer after snapping,
    // limits or a proportional resize.
    const QPointF c = handle->Centre();
    x = float(c.x());
    y = float(c.y());
    if (handleShiftState_ & ssShift)
        Repaint();
}

void TKRVSelection::RotateStep(float x, float y)
{
    const QPointF c(Width() * RotationCenter().x(), Height() * RotationCenter().y());
    // The point is in the layer's own turned coordinates, where the resting handle lies straight
    // below the centre at 90 degrees. What exceeds 90 is the extra turn: a frame at 30 with the
    // handle dragged to 100 goes to 40.
    const double a = RadToDeg(std::atan2(y - c.y(), x - c.x()));
    const TControl* parent = ParentControl();
    const double parentAngle = parent ? parent->RotationAngle() : 0;
    double n = RotationAngle() + parentAngle + a - 90;
    if (n > 360)
        n -= 360;
    if (n < -360)
        n += 360;
    // Steps of 15 degrees of the angle on the screen.
    if (handleShiftState_ & ssShift)
        n = std::nearbyint(n / 15) * 15;
    // The parent's angle was added so that Shift rounds the angle seen on the screen. With a
    // parent at 10, a value of 47 rounds to 45 and leaves 35 for the layer.
    n -= parentAngle;
    // The objects turn before the layer, because RotateSelection takes the difference from the
    // layer's old angle when several are selected.
    RotateSelection(float(n));
    SetRotationAngle(float(n));
}

QPointF TKRVSelection::RotatedResizeOffset(float oldWidth, float newWidth, float oldHeight, float newHeight) const
{
    if (std::fabs(RotationAngle()) <= 0.0001f)
        return QPointF(0, 0);
    // The box turns about its centre, and a resize moves that centre by half the growth. The
    // offset is this half growth turned, minus itself: 20 more width at 90 degrees gives (10, 0)
    // turned to (0, 10), so (-10, 10).
    const double gx = (newWidth - oldWidth) / 2.0 * Scale().x();
    const double gy = (newHeight - oldHeight) / 2.0 * Scale().y();
    const double t = DegToRad(RotationAngle());
    return QPointF(gx * std::cos(t) - gy * std::sin(t) - gx, gx * std::sin(t) + gy * std::cos(t) - gy);
}

void TKRVSelection::ResizeStep(THandlePos pos, float px, float py)
{
    const double w = Width();
    const double h = Height();
    const QRectF s(0, 0, w, h);
    double x = px;
    double y = py;
    QRectF t = s;
    // Corners keep the proportions with Shift, for several objects, or when the single object asks
    // for it. Edge handles are not affected.
    const bool proportional = IsCorner(pos)
        && ((handleShiftState_ & ssShift) || objects_.size() > 1
            || (!objects_.empty() && objects_.front()->SizeProportional()));
    if (proportional) {
        // x leads and y is derived from it. On a frame of 200 by 100, k is 0.5: the top left
        // corner dragged to x 20 gets y 10, and the bottom right one dragged to x 240 gets y 120.
        const double k = Factor(h, w);
        switch (pos) {
        case hpTopLeft: y = x * k; break;
        case hpTopRight: y = (w - x) * k; break;
        case hpBottomRight: y = h - (w - x) * k; break;
        case hpBottomLeft: y = h - x * k; break;
        default: break;
        }
    }
    // Moves one edge of t and keeps the opposite edge where it is on the screen.
    auto edge = [&](auto set, bool leftOrTop) {
        // The size is taken before set() changes t, as the offset depends on the growth. Left and
        // top edges use the negative offset because growth on that side moves the centre the other
        // way.
        const QSizeF before = t.size();
        set();
        const QPointF d = RotatedResizeOffset(float(before.width()), float(t.width()), float(before.height()),
                                              float(t.height()));
        t.translate(leftOrTop ? -d : d);
    };
    if (!(handleShiftState_ & ssCtrl)) {
        switch (pos) {
        case hpTopLeft: edge([&] { t = QRectF(QPointF(x, y), QPointF(w, h)); }, true); break;
        case hpTop: edge([&] { t.setTop(y); }, true); break;
        case hpRight: edge([&] { t.setRight(x); }, false); break;
        case hpBottomRight: edge([&] { t = QRectF(QPointF(0, 0), QPointF(x, y)); }, false); break;
        case hpBottom: edge([&] { t.setBottom(y); }, false); break;
        case hpLeft: edge([&] { t.setLeft(x); }, true); break;
        // The other two corners move one edge after the other. The first
        // step has shifted t to keep its opposite edge on the screen, so the
        // second moves its edge by the drag from where t is now.
        case hpTopRight:
            edge([&] { t.setTop(y); }, true);
            edge([&] { t.setRight(t.left() + x); }, false);
            break;
        case hpBottomLeft:
            edge([&] { t.setBottom(y); }, false);
            edge([&] { t.setLeft(t.left() + x); }, true);
            break;
        default: break;
        }
    } else {
        // Symmetric about the centre, while the handle stays on its own side.
        bool ok = true;
        // gx and gy are the growth on each side. The right handle of a frame 100 wide, dragged to
        // 110, gives 10 and a width of 120. A handle dragged past the centre leaves the frame at
        // its present size for this step.
        double gx = 0;
        double gy = 0;
        if (MovesLeft(pos)) {
            ok = ok && x < w / 2;
            gx = -x;
        }
        if (MovesRight(pos)) {
            ok = ok && x > w / 2;
            gx = x - w;
        }
        if (MovesTop(pos)) {
            ok = ok && y < h / 2;
            gy = -y;
        }
        if (MovesBottom(pos)) {
            ok = ok && y > h / 2;
            gy = y - h;
        }
        if (ok)
            t = s.adjusted(-gx, -gy, gx, gy);
    }
    // Up to here t was in the layer's own coordinates; ResizeSelection compares it with
    // BoundsRect, which is in the parent's.
    t.translate(Position());
    // Also catches a handle dragged across the opposite edge, where the width or height would turn
    // negative and mirror the objects.
    if (t.width() < 1)
        t.setWidth(1);
    if (t.height() < 1)
        t.setHeight(1);
    // The layer takes the box the objects really got, since minimum sizes, rounding or text height
    // can differ from what was asked.
    const QRectF r = ResizeSelection(t, pos, (handleShiftState_ & ssCtrl) != 0);
    SetPosition(r.topLeft() + (Base() ? Base()->Position() : QPointF()));
    SetSize(float(r.width()), float(r.height()));
    UpdateButtons();
}

// ---------------------------------------------------------------- geometry

void TKRVSelection::UpdateGroupOf(const std::vector<TKRVObject*>& changed)
{
    if (!Base())
        return;
    // Stops after the first group it finds, so one call updates one group at most.
    for (TKRVObject* o : changed)
        if (auto* g = dynamic_cast<TKRVGroup*>(Base()->FindObjectGroup(o))) {
            g->UpdateSize();
            return;
        }
}

void TKRVSelection::MoveSelection(float newX, float newY)
{
    if (selectionLocked_ || !Base())
        return;
    // The offset is added to each object's present position, so repeated calls add up unless
    // MovePosStart has moved on between them.
    const QPointF d = QPointF(newX, newY) - MovePosStart();
    const std::vector<TKRVObject*> top = TopLevelObjects();
    for (TKRVObject* o : top) {
        const TControl* parent = o->ParentControl();
        // The shift is made in canvas coordinates and converted back, so an object inside a turned
        // or scaled parent still follows the pointer.
        const QPointF p = Base()->AbsoluteToLocal(parent->LocalToAbsolute(o->Position())) + d;
        o->SetPosition(parent->AbsoluteToLocal(Base()->LocalToAbsolute(p)));
        // A frame moved by hand gives up its automatic alignment.
        if (o->IsFrame())
            Base()->SetFrameAlign(TKRVFrameAlign::fmNone);
    }
    UpdateGroupOf(top);
}

QRectF TKRVSelection::ResizeSelection(const QRectF& newRect, THandlePos handlePos, bool aboutCentre)
{
    const QRectF old = BoundsRect();
    if (selectionLocked_ || !Base())
        return old;
    const TControl* host = ParentControl();
    const float zoom = Zoom();
    // The frame's growth gives one factor per direction for all objects. Factor returns 1 for an
    // old size of 0, which avoids a division by zero.
    const double fx = Factor(newRect.width(), old.width());
    const double fy = Factor(newRect.height(), old.height());
    const std::vector<TKRVObject*> top = TopLevelObjects();
    for (TKRVObject* o : top) {
        const TControl* parent = o->ParentControl();
        const double ow = o->Width();
        const double oh = o->Height();
        const double w = std::max(double(o->MinWidth()), ow * fx);
        const double h = std::max(double(o->MinHeight()), oh * fy);
        if (o->CanResize()) {
            // Read before the size is changed, because the new position is worked out from the old
            // centre.
            const QPointF absCentre = o->LocalToAbsolute(o->LocalRect().center());
            const QPointF c = host ? host->AbsoluteToLocal(absCentre) : absCentre;
            // The centre keeps its share of the frame: 30 from the left edge of a frame that grows
            // from 100 to 200 becomes 60. The factors come from the limited size w and h, so an
            // object held at its minimum is not moved as if it had shrunk further.
            const QPointF moved = newRect.topLeft()
                + QPointF((c.x() - old.left()) * Factor(w, ow), (c.y() - old.top()) * Factor(h, oh));
            const QPointF cp = parent->AbsoluteToLocal(host ? host->LocalToAbsolute(moved) : moved);
            // The matching EndUpdate is also called when a setter throws, or the object would stay
            // in its update state.
            o->BeginUpdate();
            try {
                if (Base()->PixelPerfect()) {
                    o->SetSize(float(std::nearbyint(w)), float(std::nearbyint(h)));
                    // The size is set first, so LocalRect already gives the new half size that
                    // leads from the centre to the top left position.
                    const QPointF m = o->LocalRect().center() * o->Scale().x();
                    o->SetPosition(QPointF(std::nearbyint(cp.x() - m.x()), std::nearbyint(cp.y() - m.y())));
                } else {
                    o->SetSize(float(w), float(h));
                    o->SetPosition(cp - o->LocalRect().center() * o->Scale().x());
                }
            } catch (...) {
                o->EndUpdate();
                throw;
            }
            o->EndUpdate();
            // A box that takes another size than asked (a text whose height
            // follows its lines) keeps the point away from the dragged
            // handle where the asked box had it: the opposite corner or edge
            // (the centre for a resize about the centre).
            const bool pixelPerfect = Base()->PixelPerfect();
            // Rounded in the same way as the size set above, or each pixel-perfect resize would
            // look like a refused size.
            const QSizeF asked = pixelPerfect ? QSizeF(std::nearbyint(w), std::nearbyint(h)) : QSizeF(w, h);
            const QSizeF got(o->Width(), o->Height());
            if (got != asked) {
                // The kept point as a fraction of the box. Dragging the top left corner gives (1,
                // 1), the bottom right; dragging the right edge gives (0, 0).
                const QPointF f = aboutCentre ? QPointF(0.5, 0.5)
                                              : QPointF(MovesLeft(handlePos) ? 1 : 0, MovesTop(handlePos) ? 1 : 0);
                const QPointF askedPosition = cp - QPointF(asked.width(), asked.height()) / 2 * o->Scale().x();
                // Compares where the kept point would lie in the asked box with where it lies now,
                // both in the parent's coordinates and with the turn included. The difference is
                // the shift to apply.
                const QPointF wanted = PlacedMatrix(*o, askedPosition, asked)
                                           .map(QPointF(f.x() * asked.width(), f.y() * asked.height()));
                const QPointF actual = o->LocalMatrix().map(QPointF(f.x() * got.width(), f.y() * got.height()));
                QPointF p = o->Position() + wanted - actual;
                if (pixelPerfect)
                    p = QPointF(std::nearbyint(p.x()), std::nearbyint(p.y()));
                o->SetPosition(p);
            }
        } else {
            // Lines and slides are scaled instead.
            o->SetScale(o->Scale() * Factor(w, ow));
            // The frame's edges are in zoomed units, so their shift is divided by the zoom and the
            // total scale. A product of 0 leaves the position alone.
            const double divisor = double(o->TotalScale()) * zoom;
            if (divisor != 0) {
                QPointF p = o->Position();
                p.rx() += o->Scale().x() * (newRect.left() - old.left()) / divisor;
                p.ry() += o->Scale().y() * (newRect.top() - old.top()) / divisor;
                o->SetPosition(p);
            }
        }
    }
    QRectF u;
    for (TKRVObject* o : objects_) {
        QRectF r = FrameRect(o, false);
        // Several objects may have different angles, so their upright bounds are united; a single
        // one keeps its unturned box, as in DisplaySelection.
        if (objects_.size() > 1)
            r = RotatedBounds(r, o->RotationAngle());
        u = u.isNull() ? r : u.united(r);
    }
    UpdateGroupOf(top);
    // Zoomed but without the canvas position, which ResizeStep adds.
    return QRectF(u.x() * zoom, u.y() * zoom, u.width() * zoom, u.height() * zoom);
}

void TKRVSelection::RotateSelection(float newAngle)
{
    if (selectionLocked_ || objects_.empty() || !Base())
        return;
    if (objects_.size() == 1) {
        TKRVObject* o = objects_.front();
        // newAngle is the total angle, so the part that comes from the parents is taken off. With
        // an own angle of 20, a total of 50 and a new angle of 60, the object gets 30.
        o->SetRotationAngleWithShadow(o->RotationAngle() - o->TotalRotationAngle() + newAngle);
        UpdateGroupOf(objects_);
        return;
    }
    const double delta = newAngle - RotationAngle();
    const double t = DegToRad(delta);
    // The centre of the layer in canvas coordinates. Each object's centre circles this point while
    // the object turns by the same angle, which keeps the arrangement rigid.
    const QPointF pivot = Base()->AbsoluteToLocal(LocalToAbsolute(LocalRect().center()));
    const std::vector<TKRVObject*> top = TopLevelObjects();
    for (TKRVObject* o : top) {
        const QPointF q = Base()->AbsoluteToLocal(o->LocalToAbsolute(o->LocalRect().center())) - pivot;
        const QPointF turned = pivot + QPointF(q.x() * std::cos(t) - q.y() * std::sin(t),
                                               q.x() * std::sin(t) + q.y() * std::cos(t));
        const QPointF p = o->ParentControl()->AbsoluteToLocal(Base()->LocalToAbsolute(turned));
        const double sx = o->Scale().x();
        // Goes from the turned centre back to the top left position by half the scaled size.
        o->SetPosition(QPointF(p.x() - sx * o->Width() / 2, p.y() - sx * o->Height() / 2));
        o->SetRotationAngleWithShadow(float(o->RotationAngle() + delta));
    }
    UpdateGroupOf(top);
}

void TKRVSelection::MoveLinePoint(THandlePos handlePos, float newX, float newY)
{
    auto* l = objects_.size() == 1 ? dynamic_cast<TKRVLine*>(objects_.front()) : nullptr;
    if (selectionLocked_ || !l || !l->ParentControl())
        return;
    const TControl* parent = l->ParentControl();
    // In the line's own coordinates the line is level, whatever its turn, which makes the
    // distances and angles below simple.
    const QPointF q = ToControl(l, QPointF(newX, newY));
    const double w = l->Width();
    const double h = l->Height();
    const QPointF s(0, h / 2);
    const QPointF e(w, h / 2);
    if (handlePos == hpMiddlePoint) {
        const QPointF c = l->LocalRect().center();
        // The bend is the distance from the centre of the line, negative above it and positive
        // below.
        double offset = std::hypot(q.x() - c.x(), q.y() - c.y());
        if (q.y() < c.y())
            offset = -offset;
        // Near the straight line the line snaps straight.
        const double threshold = std::max(5.0, std::hypot(e.x() - s.x(), e.y() - s.y()) / 30);
        if (std::fabs(offset) < threshold)
            offset = 0;
        l->SetMiddleOffset(float(offset));
        l->UpdatePath();
        l->Repaint();
    } else {
        const bool start = handlePos == hpStartPoint;
        // The end that stays, in local and in absolute coordinates.
        const QPointF fixed = start ? e : s;
        // Taken before anything changes, as the fixed end is brought back to this spot at the end.
        const QPointF fixedAbs = l->LocalToAbsolute(fixed);
        // Points from the start to the end of the line whichever end is dragged, so its angle is
        // the turn the line needs from its present direction.
        const QPointF v = start ? fixed - q : q - fixed;
        const double length = std::hypot(v.x(), v.y());
        const double turn = RadToDeg(std::atan2(v.y(), v.x()));
        // The centre turned about the fixed end, in the parent's coordinates.
        const QPointF pivot = l->LocalMatrix().map(fixed);
        // The position places the unturned box, so the centre is turned about the fixed end and
        // the position is derived from it.
        const QPointF centre = l->LocalMatrix().map(l->LocalRect().center()) - pivot;
        const double t = DegToRad(turn);
        const QPointF turned = pivot + QPointF(centre.x() * std::cos(t) - centre.y() * std::sin(t),
                                               centre.x() * std::sin(t) + centre.y() * std::cos(t));
        l->SetPosition(turned - QPointF(w / 2 * l->Scale().x(), h / 2 * l->Scale().y()));
        l->SetRotationAngleWithShadow(float(l->RotationAngle() + turn));
        l->SetSize(std::max(l->MinWidth(), float(length)), l->Height());
        l->UpdatePath();
        // The new length and its minimum move the fixed end away, as the box turns about its
        // centre. Its place is measured again and the line shifted back by the difference.
        const QPointF nowAbs = l->LocalToAbsolute(start ? QPointF(l->Width(), h / 2) : QPointF(0, h / 2));
        l->SetPosition(l->Position() + parent->AbsoluteToLocal(fixedAbs) - parent->AbsoluteToLocal(nowAbs));
    }
    UpdateGroupOf(objects_);
    // Passing false keeps the handles alive, since one of them is being dragged.
    DisplaySelection(TKRVSelectionChangedScope::selMoved, false);
}

void TKRVSelection::MoveExtraPoint(THandlePos handlePos, float newX, float newY)
{
    TKRVObject* o = objects_.size() == 1 ? objects_.front() : nullptr;
    if (selectionLocked_ || !o)
        return;
    QPointF q = ToControl(o, QPointF(newX, newY));
    const bool command = handleShiftState_ & ssCtrl;
    if (IsPointer(handlePos)) {
        auto* c = dynamic_cast<TKRVCalloutShape*>(o);
        if (!c)
            return;
        if (command)
            q = c->CalcPointerPoint(q, 15);
        // Rounded after the Ctrl constraint, so the stored point is a whole one in either case.
        if (Base() && Base()->PixelPerfect())
            q = QPointF(std::nearbyint(q.x()), std::nearbyint(q.y()));
        c->SetPointerPoint(handlePos - hpPointerPoint0, q);
    } else if (handlePos == hpSpotlightCenter || handlePos == hpSpotlightSize) {
        auto* s = dynamic_cast<TKRVSpotlight*>(o);
        if (!s)
            return;
        if (handlePos == hpSpotlightCenter) {
            // The centre cannot leave the object's box, even when the pointer does.
            s->SetSpotlightCenter(QPointF(std::clamp(q.x(), 0.0, double(s->Width())),
                                          std::clamp(q.y(), 0.0, double(s->Height()))));
        } else {
            const QPointF c = s->SpotlightCenter();
            // The size is measured from the centre and is at least 10 each way, so the size handle
            // cannot cross the centre.
            QPointF size(std::max(10.0, q.x() - c.x()), std::max(10.0, q.y() - c.y()));
            // Round unless Command makes it an ellipse.
            if (!command)
                size.setY(size.x());
            s->SetSpotlightSizePoint(size);
        }
    } else if (handlePos == hpXRadius || handlePos == hpYRadius) {
        TRectangle* r = RoundedRectangleOf(o);
        if (!r)
            return;
        const float halfW = r->Width() / 2;
        const float halfH = r->Height() / 2;
        if (handlePos == hpXRadius) {
            // The radius stays between 1 and half the width. The lower limit keeps the radius
            // handles available, as HandleExists wants radii above 0.
            r->SetXRadius(std::min(halfW, std::max(1.f, float(q.x()))));
            if (!command) {
                // Without Ctrl both radii end up equal, held to the shorter side by copying there
                // and back. On a box of 100 by 40, a drag to 35 sets x to 35, y to 20 and then x
                // to 20.
                r->SetYRadius(std::min(halfH, r->XRadius()));
                r->SetXRadius(r->YRadius());
            }
        } else {
            r->SetYRadius(std::min(halfH, std::max(1.f, float(q.y()))));
            if (!command) {
                r->SetXRadius(std::min(halfW, r->YRadius()));
                r->SetYRadius(r->XRadius());
            }
        }
        // The radii belong to the inner rectangle, so the object is told of the change explicitly.
        o->Changed(o);
    }
    UpdateGroupOf(objects_);
    DisplaySelection(TKRVSelectionChangedScope::selMoved, false);
    o->Repaint();
}

void TKRVSelection::HandleMouseUp(TKRVSelectionPoint* handle, const TPointerEvent& e)
{
    // The closing undo entry is written just after a real drag, and clearing the flag lets the
    // next drag start afresh.
    if (SelectionModStarted()) {
        WriteUndo(uMove, objects_, false, false);
        SetSelectionModStarted(false);
        DoSelectionAction(saDrawingChanged, selectionIncludesFrame_ ? QPoint(0, 0) : QPoint(1, 0));
    }
    HideGuideLines();
    // The canvas's own handler gets the release as well, after the undo entry is written and the
    // guide lines are gone.
    if (Base() && Base()->PointerHandlers().OnPointerUp)
        Base()->PointerHandlers().OnPointerUp(*handle, e);
}

void TKRVSelection::Paint(TCanvas& canvas)
{
    // Half a unit inwards keeps the line, 1 unit thick, inside the layer's bounds.
    QRectF r = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetThickness(1);
    canvas.Stroke().SetDash(TStrokeDash::Dash);
    // A rubber band is drawn alone, without the selection frame and the stem.
    if (DrawingDashRect()) {
        canvas.Stroke().SetColor(0xFF040404);
        canvas.DrawRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners, 1);
        return;
    }
    // A single line shows just its point handles.
    if (selectionType_ == TSelectionType::SingleArrow)
        return;
    canvas.Stroke().SetColor(FrameColor);
    canvas.DrawRect(r, 0, 0, AllCorners, 1);
    if (!selectionLocked_) {
        // Same length as in PlaceHandle, so the stem ends at the centre of the rotate handle. A
        // locked selection has no handles and gets no stem.
        const float stem = (Base() ? Base()->ScreenDPI() : 96) * 40.f / 96;
        canvas.DrawLine(QPointF(Width() / 2, Height()), QPointF(Width() / 2, Height() + stem), 1);
    }
}
