// Slide layout, the bounding rectangle of the objects, grouping and moving
// objects between containers.
#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVObject.h"
#include "model/ValueHelpers.h"

#include <algorithm>
#include <cmath>

namespace {
// True when frames[i] does not occur earlier in the list; i must be a valid index.
bool FirstOccurrence(const std::vector<TKRVObject*>& frames, size_t i)
{
    return std::find(frames.begin(), frames.begin() + long(i), frames[i]) == frames.begin() + long(i);
}
} // namespace

bool TKRVCanvas::DoFrameAlign(TKRVFrameAlign value)
{
    // Remembered even when the call then returns false without placing a slide.
    frameAlign_ = value;
    if (value == TKRVFrameAlign::fmNone || frames_.empty())
        return false;

    // Measure the cell and stack the slides in list order.
    std::vector<TKRVObject*> slides;
    QRectF cell;
    // The loop walks a copy, so it stays valid even if restacking a slide were to touch frames_.
    const std::vector<TKRVObject*> frames = frames_;
    for (size_t i = 0; i < frames.size(); ++i) {
        TKRVObject* f = frames[i];
        // Repeated entries and slides that are not direct children of the canvas get no cell,
        // though they are still brought to the front below.
        if (FirstOccurrence(frames, i) && f->Parent() == this) {
            const float s = f->TotalScale();
            QRectF r(0, 0, f->Width() * s, f->Height() * s);
            const float angle = f->TotalRotationAngle();
            if (std::fabs(angle) > 0.0001f)
                r = RotatedBounds(r, angle);
            // The cell grows to hold the largest width and the largest height: unrotated slides of
            // 800 x 600 and 400 x 900 give 800 x 900. The first slide sets it, so the initial
            // empty rectangle plays no part.
            cell = slides.empty() ? r : UnionRect(cell, r);
            slides.push_back(f);
        }
        // Done in list order, so the last slide ends up on top.
        f->BringToFront();
    }
    if (slides.empty())
        return false;
    if (value == TKRVFrameAlign::fmSpiralOut || value == TKRVFrameAlign::fmSpiralIn)
        return false;

    const int n = int(slides.size());
    const float spacing12 = 1.2f;
    double spacing = 1.0;
    int cols = 1, rows = 1;
    switch (value) {
    case TKRVFrameAlign::fmGrid:
    case TKRVFrameAlign::fmZigZag:
        spacing = spacing12;
        // As near to a square as possible, with a further row for a remainder: 7 slides have a
        // root of about 2.65, giving 3 columns and 2 + 1 rows.
        cols = std::max(1, RoundEven(std::sqrt(double(n))));
        rows = n / cols + (n % cols ? 1 : 0);
        break;
    case TKRVFrameAlign::fmHorizontal:
        cols = n;
        break;
    case TKRVFrameAlign::fmHorizontalSpaced:
        spacing = spacing12;
        cols = n;
        break;
    case TKRVFrameAlign::fmVertical:
        rows = n;
        break;
    case TKRVFrameAlign::fmVerticalSpaced:
        spacing = spacing12;
        rows = n;
        break;
    default:
        return false;
    }

    const double W = cell.width(), H = cell.height();
    // Half the distance between the first and last cell centres, which centres the layout on the
    // origin. Three columns of width 100 at spacing 1.2 give 120, so the centres lie at -120, 0
    // and 120.
    const double ox = (cols - 1) * W * spacing / 2, oy = (rows - 1) * H * spacing / 2;
    int next = 0;
    for (int row = 0; row < rows && next < n; ++row) {
        for (int col = 0; col < cols && next < n; ++col) {
            TKRVObject* f = slides[size_t(next++)];
            double x = col * W * spacing;
            // Odd rows run from right to left, and a last odd row that is not full therefore
            // starts at the right edge.
            if (value == TKRVFrameAlign::fmZigZag && row % 2 == 1)
                x = (cols - col - 1) * W * spacing;
            const double y = row * H * spacing;
            const float s = f->TotalScale();
            // The position is the top left corner, so half the scaled size is taken off to put the
            // slide's centre on the cell's centre.
            f->SetPosition(QPointF(x - ox - f->Width() / 2.0 * s, y - oy - f->Height() / 2.0 * s));
        }
    }
    return true;
}

QRectF TKRVCanvas::DoAutosize(bool adjustSize)
{
    QRectF u;
    bool first = true;
    std::vector<TKRVObject*> objects;
    for (TControl* c : Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c)) {
            objects.push_back(o);
            const QRectF r = RotatedBounds(o->BoundsRectScaled(true), o->RotationAngle());
            // An empty rectangle is replaced, not united, so that an object without area does not
            // stretch the result to its place.
            if (first || RectIsEmpty(u))
                u = r;
            else
                u = UnionRect(u, r);
            first = false;
        }
    if (adjustSize) {
        SetSize(float(u.width()), float(u.height()));
        // Moves the objects so that the top left of their bounds becomes the origin: bounds from
        // (-50, 20) to (150, 120) give a size of 200 x 100, and an object at (-50, 20) goes to (0,
        // 0). The returned rectangle keeps the old coordinates.
        for (TKRVObject* o : objects)
            o->SetPosition(o->Position() - u.topLeft());
    }
    return u;
}

void TKRVCanvas::DoCalcSize()
{
    // Without controls the canvas's own size stands in, and the autosize handler is not called.
    if (Controls().empty()) {
        autoSizeRect_ = QRectF(0, 0, Width(), Height());
        return;
    }
    const QRectF old = autoSizeRect_;
    // Passing false only measures. The result is stored before the handler runs, so AutoSizeRect()
    // is already up to date there.
    autoSizeRect_ = DoAutosize(false);
    if (OnCanvasAutosize && !SameRect(old, autoSizeRect_))
        OnCanvasAutosize(this, old, autoSizeRect_);
}

// ---------------------------------------------------------------- grouping

TKRVObject* TKRVCanvas::FindObjectGroup(const TFmxObject* obj) const
{
    if (!obj)
        return nullptr;
    // Starts at the parent, so a group passed in is not its own answer, and the innermost group
    // wins. The search ends at the first ancestor that is not a TKRVObject, such as the canvas.
    for (TFmxObject* p = obj->Parent(); p; p = p->Parent()) {
        if (auto* g = dynamic_cast<TKRVGroup*>(p))
            return g;
        if (!dynamic_cast<TKRVObject*>(p))
            return nullptr;
    }
    return nullptr;
}

void TKRVCanvas::GroupObjects(std::vector<TKRVObject*>& list)
{
    if (list.empty())
        return;
    TKRVObject* first = list.front();
    auto* oldParent = dynamic_cast<TKRVBase*>(first->Parent());
    auto* group = new TKRVGroup(this);
    group->SetParent(first->Parent());
    group->SetPosition(first->Position());
    group->SetRotationAngle(first->RotationAngle());
    group->SetScale(first->Scale());
    // Read before the move, because afterwards the first object's index would be its place inside
    // the group.
    const int index = first->Index();
    try {
        ChangeParent(list, oldParent, group);
    } catch (...) {
    }
    // The size depends on the members, so this has to follow ChangeParent.
    group->UpdateSize();
    group->SetIndex(index);
    list.clear();
    list.push_back(group);
    Repaint();
    DoDrawingChanged(this);
}

void TKRVCanvas::UngroupObjects(std::vector<TKRVObject*>& list, bool)
{
    std::vector<TKRVObject*> released;
    try {
        const std::vector<TKRVObject*> entries = list;
        for (TKRVObject* entry : entries) {
            auto* group = dynamic_cast<TKRVGroup*>(entry);
            if (!group)
                continue;
            // A group whose parent is also listed is left whole: it comes out as a child of that
            // parent and remains a group.
            if (std::find(entries.begin(), entries.end(), group->Parent()) != entries.end())
                continue;
            // Gathered first, because ChangeParent takes the objects out of the controls being
            // walked.
            std::vector<TKRVObject*> children;
            for (TControl* c : group->Controls())
                if (auto* o = dynamic_cast<TKRVObject*>(c))
                    children.push_back(o);
            ChangeParent(children, group, dynamic_cast<TKRVBase*>(group->Parent()));
            // Only after the children have moved out, as they would otherwise still belong to the
            // group being released.
            group->Release();
            released.insert(released.end(), children.begin(), children.end());
        }
    } catch (...) {
    }
    // The caller gets the released children in place of the groups; entries that were not groups
    // are not in the new list.
    list = released;
    if (!list.empty())
        if (TKRVObject* frame = list.front()->GetParentFrame())
            frame->ReorderFrameAnimations();
    DoDrawingChanged(this);
}

void TKRVCanvas::ChangeParent(const std::vector<TKRVObject*>& list, TKRVBase* oldParent, TKRVBase* newParent)
{
    // Objects leaving a group take over its place: for a group at index 2, three children go to 2,
    // 3 and 4.
    int oldIndex = -1;
    if (oldParent)
        oldIndex = oldParent->Index();
    TKRVBase* from = oldParent ? oldParent : this;
    TKRVBase* to = newParent ? newParent : this;

    // The scale factor and angle that make up for the change of parent. Leaving a group of total
    // scale 2 and rotation 30 for the canvas gives 2 and 30, so a child of scale 0.5 gets scale 1.
    // A container that is not a TKRVObject counts as scale 1 and angle 0.
    float f = 1, a = 0;
    if (auto* o = dynamic_cast<TKRVObject*>(from)) {
        f = o->TotalScale();
        a = o->TotalRotationAngle();
    }
    if (auto* o = dynamic_cast<TKRVObject*>(to)) {
        f /= o->TotalScale();
        a -= o->TotalRotationAngle();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        TKRVObject* obj = list[i];
        if (obj->Parent() != from)
            continue;
        // The centre is the fixed point of the move and must be taken while the old parent still
        // defines the object's place.
        const QPointF center = obj->LocalToAbsolute(RectCenter(obj->LocalRect()));
        obj->SetParent(to);
        if (oldIndex >= 0)
            obj->SetIndex(oldIndex + int(i));
        obj->SetScale(obj->Scale() * f);
        const QPointF target = to->AbsoluteToLocal(center);
        // Needs the new scale, so SetScale comes first. With the target at (100, 50), an object of
        // 40 x 20 and scale 2, the offset is (40, 20) and the position (60, 30). The x scale
        // serves both axes.
        const QPointF localCenter = RectCenter(obj->LocalRect()) * obj->Scale().x();
        obj->SetPosition(target - localCenter);
        obj->SetRotationAngle(obj->RotationAngle() + a);
    }
    UpdateEffects(this);
}
