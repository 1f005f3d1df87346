// Pans of the view: what the area shows is scrolled and only the strip that
// comes into view is painted, when nothing but the canvas's place changed.
#include "editing/View.h"

#include "editing/ViewArea.h"
#include "editing/ViewBackground.h"
#include "model/KRVCanvas.h"

#include <cmath>
#include <exception>

namespace {
bool Whole(double v)
{
    return std::fabs(v - std::round(v)) <= 1e-6;
}
} // namespace

void TfrmVIEW::RepaintRequested()
{
    if (scrollDepth_ > 0) {
        repaintHeld_ = true;
        return;
    }
    if (area_)
        area_->RequestRepaint();
}

quint64 TfrmVIEW::ContentVersion() const
{
    // A pan changes the canvas's place, and the host and canvas counters
    // with it, and moves the selection's marks; the document's objects, the
    // background layer and other controls of the host stay as they are.
    quint64 sum = 0;
    for (TControl* c : cnv_->Controls())
        sum += c->Version();
    for (TControl* c : canvasHost_->Controls())
        if (c != cnv_ && c != selector_)
            sum += c->Version();
    return sum;
}

QRectF TfrmVIEW::SelectionArea() const
{
    if (!selector_->Visible())
        return QRectF();
    // Grips and marks may reach a little beyond the areas they claim.
    return selector_->AbsoluteMatrix().mapRect(selector_->PaintArea()).adjusted(-4, -4, 4, 4);
}

TfrmVIEW::TScrollHold::TScrollHold(TfrmVIEW& view, bool onlyMoves) : view_(view), exceptions_(std::uncaught_exceptions())
{
    ++view_.scrollDepth_;
    // Moves inside a pan, and pans while something is edited in place or a
    // background picture moves at its own pace, repaint everything.
    candidate_ = onlyMoves && view_.scrollDepth_ == 1 && !view_.selector_->IsEditing()
                 && !(view_.cnvBackground_->Width() > 0) && view_.area_;
    // The backdrop must look the same everywhere: a plain colour.
    if (view_.checkered_ != 0 && AlphaOf(view_.cnv_->BackgroundColor()) == 0)
        candidate_ = false;
    // Whatever else the view shows stays where it is on screen, so it must
    // not be there at all.
    for (TControl* c : view_.canvasHost_->Controls())
        if (c != view_.cnv_ && c != view_.selector_ && c != view_.cnvBackground_ && c->Visible())
            candidate_ = false;
    for (TControl* c : view_.view_->Controls())
        if (c != view_.canvasHost_ && c->Visible())
            candidate_ = false;
    if (candidate_) {
        canvasMatrix_ = view_.cnv_->AbsoluteMatrix();
        selection_ = view_.SelectionArea();
        content_ = view_.ContentVersion();
    }
}

TfrmVIEW::TScrollHold::~TScrollHold()
{
    --view_.scrollDepth_;
    if (view_.scrollDepth_ > 0 || !view_.repaintHeld_)
        return;
    view_.repaintHeld_ = false;
    TViewArea* area = view_.area_;
    if (!area)
        return;
    bool scrolled = false;
    if (candidate_ && std::uncaught_exceptions() == exceptions_ && view_.ContentVersion() == content_) {
        const QTransform now = view_.cnv_->AbsoluteMatrix();
        const double dx = now.dx() - canvasMatrix_.dx(), dy = now.dy() - canvasMatrix_.dy();
        const bool sameLinear = now.m11() == canvasMatrix_.m11() && now.m12() == canvasMatrix_.m12()
                                && now.m21() == canvasMatrix_.m21() && now.m22() == canvasMatrix_.m22();
        if (sameLinear && Whole(dx) && Whole(dy)) {
            scrolled = area->ScrollBy(int(std::round(dx)), int(std::round(dy)));
            if (scrolled) {
                // The selection's marks were moved by the layer itself.
                for (const QRectF& r : {selection_, view_.SelectionArea()})
                    if (!r.isEmpty())
                        area->update(r.toAlignedRect());
            }
        }
    }
    if (!scrolled)
        area->RequestRepaint();
}
