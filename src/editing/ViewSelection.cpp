/*
 * Holds the part of the selection layer that does not depend on how the selection is stored: the
 * queries walk Objects(), which the derived class supplies along with the undo records. The snap
 * points are a copy taken by BuildHelperPoints, so they are as old as its last call. The two guide
 * lines live as long as the layer is in use and are only resized, turned and shown or hidden.
 */
#include "editing/ViewSelection.h"

#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <algorithm>
#include <cmath>

TViewSelection::TViewSelection(TKRVCanvas* base) : base_(base)
{
    // As children of the layer the lines take positions in its local coordinates, which
    // ShowMoveGuideLines relies on.
    helperLineV_ = new TGuideLine(TGuideLine::TKind::Vertical);
    helperLineV_->SetParent(this);
    helperLineH_ = new TGuideLine(TGuideLine::TKind::Horizontal);
    helperLineH_->SetParent(this);
}

TViewSelection::~TViewSelection() = default;

bool TViewSelection::Contains(const TKRVObject* obj) const
{
    const auto& list = Objects();
    return obj && std::find(list.begin(), list.end(), obj) != list.end();
}

bool TViewSelection::IsChildOfSelected(const TKRVObject* obj) const
{
    // The walk starts at the parent, so a selected object does not count as its own child; null
    // gives false.
    for (TControl* p = obj ? obj->ParentControl() : nullptr; p && p != base_; p = p->ParentControl())
        if (auto* o = dynamic_cast<TKRVObject*>(p); o && Contains(o))
            return true;
    return false;
}

bool TViewSelection::SelectionIncludesFrame() const
{
    for (TKRVObject* o : Objects())
        if (o->IsFrame())
            return true;
    return false;
}

bool TViewSelection::Magnetic() const
{
    // One qualifying object is enough for the whole selection.
    for (TKRVObject* o : Objects())
        if (o->Magnetic() && dynamic_cast<TKRVObject*>(o->ParentControl()) && std::fabs(o->RotationAngle()) < 0.0001)
            return true;
    return false;
}

void TViewSelection::SetDrawingDashRect(bool v)
{
    if (v == drawingDashRect_)
        return;
    drawingDashRect_ = v;
    Repaint();
}

void TViewSelection::SetSelectionModStarted(bool v)
{
    // Only the change from false to true writes a record, so repeated calls during a drag add
    // none. Call it before the objects change, or the record holds the wrong state.
    if (v && !selectionModStarted_)
        WriteUndo(uMove, Objects(), true, false);
    selectionModStarted_ = v;
}

void TViewSelection::BuildHelperPoints()
{
    // The leading colons reach the free function, which the member of the same name would
    // otherwise hide.
    helperPoints_ = base_ ? ::BuildHelperPoints(Objects(), *base_) : std::vector<QPointF>{};
}

void TViewSelection::HideGuideLines()
{
    helperLineV_->SetVisible(false);
    helperLineH_->SetVisible(false);
}

void TViewSelection::ShowMoveGuideLines(const TMoveSnapResult& r, float screenWidth, float screenHeight)
{
    const QPointF corners[4] = {QPointF(0, 0), QPointF(Width(), 0), QPointF(Width(), Height()),
                                QPointF(0, Height())};
    const float half = TGuideLine::StrokeThickness / 2;
    // Corners count clockwise from the top left, and a negative index means no match in that
    // direction.
    if (r.VerticalCorner >= 0) {
        const QPointF c = corners[r.VerticalCorner];
        helperLineV_->SetSize(TGuideLine::StrokeThickness, screenHeight);
        // Centres the line on the corner: for a corner at y 0 and a screen 1000 high it starts at
        // -500. Turning about its middle by the opposite of the layer's angle then keeps it
        // upright and still through the corner.
        helperLineV_->SetPosition(QPointF(c.x() - half, c.y() - screenHeight / 2));
        helperLineV_->SetRotationCenter(QPointF(0.5, 0.5));
        helperLineV_->SetRotationAngle(-RotationAngle());
        helperLineV_->SetVisible(true);
    } else {
        helperLineV_->SetVisible(false);
    }
    if (r.HorizontalCorner >= 0) {
        const QPointF c = corners[r.HorizontalCorner];
        helperLineH_->SetSize(screenWidth, TGuideLine::StrokeThickness);
        helperLineH_->SetPosition(QPointF(c.x() - screenWidth / 2, c.y() - half));
        helperLineH_->SetRotationCenter(QPointF(0.5, 0.5));
        helperLineH_->SetRotationAngle(-RotationAngle());
        helperLineH_->SetVisible(true);
    } else {
        helperLineH_->SetVisible(false);
    }
}

void TViewSelection::DoSelectionAction(uint16_t action, QPoint data)
{
    if (OnSelectionAction)
        OnSelectionAction(this, action, data);
}

void TViewSelection::DoSelectionChanged(TKRVSelectionChangedScope scope)
{
    if (OnSelectionChanged)
        OnSelectionChanged(this, scope);
}
