/*
 * Works out where a dragged selection or handle lands when it is drawn to points of other objects,
 * to a grid or to the slide's edges. The helper points are gathered in canvas units by walking the
 * control tree, and the two snap functions take such points as input. An axis matched by a helper
 * point is left alone by the grid and edge steps that follow. The snap functions only return a
 * result and change no object.
 */
#include "editing/Snapping.h"

#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVObject.h"

#include <algorithm>
#include <cmath>

namespace {
bool IsZeroAngle(double a) { return std::fabs(a) < 0.0001; }

void Collect(TControl* c, const std::vector<TKRVObject*>& selected, const QTransform& toCanvas,
             std::vector<QPointF>& out)
{
    auto* obj = dynamic_cast<TKRVObject*>(c);
    // The walk stops at a selected object, so nothing inside it offers points either; the
    // selection would otherwise snap to itself.
    if (obj && std::find(selected.begin(), selected.end(), obj) != selected.end())
        return;
    const QTransform m = c->AbsoluteMatrix() * toCanvas;
    if (obj) {
        const double w = obj->Width();
        const double h = obj->Height();
        if (dynamic_cast<TKRVLine*>(obj)) {
            // A line offers its two ends, which lie at half the height of its box.
            out.push_back(m.map(QPointF(0, h / 2)));
            out.push_back(m.map(QPointF(w, h / 2)));
        } else if (IsZeroAngle(obj->TotalRotationAngle())) {
            // Two opposite corners are enough for an upright object, as they hold both x and both
            // y values of its box; a turned one needs all four.
            out.push_back(m.map(QPointF(0, 0)));
            out.push_back(m.map(QPointF(w, h)));
        } else {
            for (const QPointF& p : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)})
                out.push_back(m.map(p));
        }
    }
    for (TControl* child : c->Controls())
        if (dynamic_cast<TKRVObject*>(child))
            Collect(child, selected, toCanvas, out);
}

QPointF RotateAbout(const QPointF& p, const QPointF& centre, double degrees)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.translate(-centre.x(), -centre.y());
    return t.map(p);
}
} // namespace

std::vector<QPointF> CollectHelperPoints(TControl* root, const std::vector<TKRVObject*>& selected,
                                         const TKRVCanvas& canvas)
{
    std::vector<QPointF> out;
    if (root)
        Collect(root, selected, canvas.AbsoluteMatrix().inverted(), out);
    return out;
}

std::vector<QPointF> BuildHelperPoints(const std::vector<TKRVObject*>& selected, const TKRVCanvas& canvas)
{
    if (selected.empty() || !(canvas.SnapOptions() & snapObjects))
        return {};
    // The first selected object decides the search area: its parent frame, or the whole canvas
    // when it has none.
    TControl* root = selected.front()->GetParentFrame();
    if (!root)
        root = const_cast<TKRVCanvas*>(&canvas);
    return CollectHelperPoints(root, selected, canvas);
}

TMoveSnapResult SnapMovingSelection(const TMoveSnapInput& in)
{
    TMoveSnapResult r;
    QRectF f0 = in.Frame;
    const QPointF d = in.Point - in.MovePosStart;
    const bool rotated = !IsZeroAngle(in.Angle);
    const QPointF centre = f0.center();
    // Clockwise from the top left, so that 0 and 2 are opposite corners. They are taken from the
    // unturned frame, before f0 is replaced by its bounding box below.
    const QPointF corners[4] = {
        RotateAbout(f0.topLeft(), centre, in.Angle) + d, RotateAbout(f0.topRight(), centre, in.Angle) + d,
        RotateAbout(f0.bottomRight(), centre, in.Angle) + d, RotateAbout(f0.bottomLeft(), centre, in.Angle) + d};
    // From here on a turned frame is represented by its upright bounding box, which is what the
    // grid and the slide's edges act on.
    if (rotated) {
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.rotate(in.Angle);
        t.translate(-centre.x(), -centre.y());
        f0 = t.mapRect(f0);
    }
    QRectF b = f0.translated(d);

    const double zoom = in.Zoom > 0 ? in.Zoom : 1;
    // Dividing by the zoom keeps the reach the same on screen: 3 units at zoom 1, 1.5 at zoom 2.
    const double tol = 3 / zoom;
    int options = in.Options;
    int g = in.GridSize;
    // An equality and not a bit test: whole units apply only when no other option is set, and then
    // act as a grid of 1 whatever GridSize says.
    if (options == snapWholeUnits) {
        g = 1;
        options = snapGrid;
    }

    if ((options & snapObjects) && in.HelperPoints) {
        double bestX = 999, bestY = 999, shiftX = 0, shiftY = 0;
        for (const QPointF& hp : *in.HelperPoints) {
            // Corners 0 and 2 cover all four edges of an upright frame; a turned one has all its
            // corners tried.
            for (int k = 0; k < 4; k += rotated ? 1 : 2) {
                const double dx = std::fabs(corners[k].x() - hp.x());
                // The nearest point wins, separately for x and y, so the two axes may follow
                // different points. With a corner at x = 100 and points at 102 and 99, the second
                // replaces the first and shiftX becomes -1.
                if (dx < tol && dx < bestX) {
                    bestX = dx;
                    r.VerticalCorner = k;
                    shiftX = hp.x() - corners[k].x();
                }
                const double dy = std::fabs(corners[k].y() - hp.y());
                if (dy < tol && dy < bestY) {
                    bestY = dy;
                    r.HorizontalCorner = k;
                    shiftY = hp.y() - corners[k].y();
                }
            }
        }
        b.translate(shiftX, shiftY);
    }
    const bool vMatch = r.VerticalCorner >= 0;
    const bool hMatch = r.HorizontalCorner >= 0;

    if ((options & snapGrid) && g > 0) {
        const QTransform toGrid = in.OnSlide ? in.CanvasToSlide : QTransform();
        const QPointF p = toGrid.map(b.topLeft());
        // A matched axis keeps its value and the other goes to the nearest grid line: with a grid
        // of 10, 47 becomes 50. On a slide the lines are counted in slide coordinates, hence the
        // mapping there and back.
        const QPointF target(vMatch ? p.x() : std::nearbyint(p.x() / g) * g,
                             hMatch ? p.y() : std::nearbyint(p.y() / g) * g);
        b.moveTopLeft(toGrid.inverted().map(target));
    }

    if ((options & snapSlideEdges) && in.OnSlide) {
        // Measured after the grid step, so a slide edge within reach overrides the grid. Left and
        // top are tried before right and bottom, and only one edge per axis is used.
        const QPointF o1 = b.topLeft() - in.SlideRect.topLeft();
        const QPointF o2 = b.bottomRight() - in.SlideRect.bottomRight();
        if (!vMatch) {
            if (std::fabs(o1.x()) < 20 / zoom)
                b.translate(-o1.x(), 0);
            else if (std::fabs(o2.x()) < 20 / zoom)
                b.translate(-o2.x(), 0);
        }
        if (!hMatch) {
            if (std::fabs(o1.y()) < 20)
                b.translate(0, -o1.y());
            else if (std::fabs(o2.y()) < 20)
                b.translate(0, -o2.y());
        }
    }

    // The pointer is moved by what snapping added to the plain drag: if d brings the left side to
    // 47 and it snaps to 50, the x of the point grows by 3.
    r.Point = in.Point + (b.topLeft() - f0.topLeft() - d);
    return r;
}

THandleSnapResult SnapHandle(const THandleSnapInput& in)
{
    using H = TSnapHandle;
    THandleSnapResult r;
    QPointF p = in.Point;
    r.Point = p;
    if (in.Handle == H::Other)
        return r;
    const double zoom = in.Zoom > 0 ? in.Zoom : 1;
    const double tol = 3 / zoom;
    const H h = in.Handle;
    auto isOneOf = [h](std::initializer_list<H> list) { return std::find(list.begin(), list.end(), h) != list.end(); };

    if (!in.SelectionRotated && in.HelperPoints) {
        for (const QPointF& hp : *in.HelperPoints) {
            // Only the four side handles follow helper points, each along the one axis it moves.
            // The first point within reach ends the search, even if a later one is nearer.
            if ((h == H::Top || h == H::Bottom) && hp.y() - tol < p.y() && p.y() < hp.y() + tol) {
                r.HorizontalMatch = true;
                r.HelperY = float(hp.y());
                p.setY(hp.y());
                break;
            }
            if ((h == H::Left || h == H::Right) && hp.x() - tol < p.x() && p.x() < hp.x() + tol) {
                r.VerticalMatch = true;
                r.HelperX = float(hp.x());
                p.setX(hp.x());
                break;
            }
        }
    }
    // The steps below read p and write to out, so where both act on the same axis the grid's value
    // replaces the slide edge's.
    QPointF out = p;

    if ((in.Options & snapSlideEdges) && in.OnSlide) {
        const QRectF s = in.SlideRect;
        if (!r.VerticalMatch) {
            // A handle is drawn only to the edges on its own side, while the start and end points
            // of a line may take any edge.
            if (std::fabs(p.x() - s.left()) < 20 && isOneOf({H::TopLeft, H::BottomLeft, H::Left, H::StartPoint, H::EndPoint}))
                out.setX(s.left());
            else if (std::fabs(p.x() - s.right()) < 20
                     && isOneOf({H::TopRight, H::Right, H::BottomRight, H::StartPoint, H::EndPoint}))
                out.setX(s.right());
        }
        if (!r.HorizontalMatch) {
            if (std::fabs(p.y() - s.top()) < 20 && isOneOf({H::TopLeft, H::Top, H::TopRight, H::StartPoint, H::EndPoint}))
                out.setY(s.top());
            else if (std::fabs(p.y() - s.bottom()) < 20
                     && isOneOf({H::BottomRight, H::Bottom, H::BottomLeft, H::StartPoint, H::EndPoint}))
                out.setY(s.bottom());
        }
    }

    const int g = in.GridSize;
    if ((in.Options & snapGrid) && g > 0) {
        // Side handles are put on the grid along one axis; corners and line ends along both.
        const bool both = !isOneOf({H::Top, H::Bottom, H::Left, H::Right});
        const bool gridX = both || h == H::Left || h == H::Right;
        const bool gridY = both || h == H::Top || h == H::Bottom;
        // Truncation goes towards zero, unlike the rounding for a moved selection: with a grid of
        // 10, 47 becomes 40 and -47 becomes -40.
        if (gridX && !r.VerticalMatch)
            out.setX(std::trunc(p.x() / g) * g);
        if (gridY && !r.HorizontalMatch)
            out.setY(std::trunc(p.y() / g) * g);
    }
    r.Point = out;
    return r;
}
