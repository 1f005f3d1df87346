// Callouts: the outline built from the box and the valid pointers, and the
// angles and sides that place the pointers on it.
#include "model/KRVCalloutShape.h"

#include "model/ValueHelpers.h"

#include <QLineF>
#include <cmath>

namespace {
// A circle as a figure of its own.
void AddCircle(TPathData& path, const QPointF& centre, double radius)
{
    path.AddEllipse(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

// The first probe on the way from C towards P, from a third of the way on in
// twentieths of it, that lies outside the outline; nothing once the probe
// has passed P (in x, or in y for a vertical way).
std::optional<QPointF> ProbeOutline(const QPainterPath& outline, const QPointF& C, const QPointF& P)
{
    const QPointF d = P - C;
    if (d.isNull())
        return std::nullopt;
    const auto passed = [&](const QPointF& probe) {
        if (d.x() != 0)
            return d.x() > 0 ? probe.x() > P.x() : probe.x() < P.x();
        return d.y() > 0 ? probe.y() > P.y() : probe.y() < P.y();
    };
    for (int step = 0;; ++step) {
        const QPointF probe = C + d / 3 + d / 20 * step;
        if (passed(probe))
            return std::nullopt;
        if (!outline.contains(probe))
            return probe;
    }
}
} // namespace

float TKRVCalloutShape::PointerPointAngle(const QPointF& P) const
{
    const double w = Width(), h = Height();
    QPointF d = P - QPointF(w / 2, h / 2);
    if (w > h) {
        if (h > 0)
            d.setY(d.y() * w / h);
    } else if (w > 0) {
        d.setX(d.x() * h / w);
    }
    float angle = float(RadToDeg(std::atan2(d.y(), d.x())));
    if (angle < -45)
        angle += 360;
    return angle;
}

int32_t TKRVCalloutShape::PointerSide(double angle)
{
    int32_t side = RoundEven(angle / 90);
    if (side < 0)
        side += 4;
    return side;
}

std::optional<QPointF> TKRVCalloutShape::FindOutlinePoint(const QPointF& P) const
{
    return ProbeOutline(current_.ToPainterPath(), RectCenter(LocalRect()), P);
}

// ------------------------------------------------------------------- outline

void TKRVCalloutShape::Changed(TComponent* sender)
{
    TKRVShape::Changed(sender);
    if (!IsDestroying())
        BuildOutline();
}

void TKRVCalloutShape::BuildOutline()
{
    const bool rectangular = !Shape() || dynamic_cast<const TRectangle*>(Shape());
    HidePointers([&](const QPointF& p) { return rectangular ? PointInLocalRect(p) : PointInLocalEllipse(p); });

    std::vector<QPointF> list = GetValidPointerPoints();
    const bool ellipse = dynamic_cast<const TEllipse*>(Shape()) != nullptr;
    if (ellipse && !list.empty()) {
        // Pointers within a degree of the one kept before them (also across
        // the start of the angle range) share its wedge.
        std::vector<QPointF> kept{list.front()};
        for (size_t i = 1; i < list.size(); ++i)
            if (std::fabs(PointerPointAngle(list[i]) - PointerPointAngle(kept.back())) > 1)
                kept.push_back(list[i]);
        if (kept.size() > 1 && PointerPointAngle(kept.front()) + 360 - PointerPointAngle(kept.back()) <= 1)
            kept.pop_back();
        list = std::move(kept);
    }
    int32_t counts[4] = {0, 0, 0, 0};
    for (const QPointF& p : list)
        ++counts[PointerSide(PointerPointAngle(p))];
    SetUpdateRectFor(list);

    current_.Clear();
    if (!Shape())
        BuildLinesOutline(list);
    else if (dynamic_cast<const TRectangle*>(Shape()))
        BuildRectangleOutline(list, counts);
    else if (ellipse)
        BuildEllipseOutline(list);
    else
        BuildPathOutline(list);
}

void TKRVCalloutShape::BuildRectangleOutline(const std::vector<QPointF>& list, const int32_t counts[4])
{
    const auto* shape = static_cast<const TRectangle*>(Shape());
    const float m = OutlineInset();
    const QRectF v = InflateRect(LocalRect(), -m, -m);
    if (list.empty()) {
        current_.AddRectangle(v, shape->XRadius(), shape->YRadius(), AllCorners, TCornerType::Round);
        return;
    }
    const double rx = std::min<double>(shape->XRadius(), v.width() / 3);
    const double ry = std::min<double>(shape->YRadius(), v.height() / 3);
    const bool square = rx <= 0 || ry <= 0;
    const QPointF radii(rx, ry);
    for (int side = 0; side < 4; ++side) {
        // The corner that starts the side, clockwise from the top right.
        switch (side) {
        case 0:
            if (square)
                current_.MoveTo(v.topRight());
            else
                current_.AddArc(QPointF(v.right() - rx, v.top() + ry), radii, 270, 90);
            break;
        case 1:
            if (square) {
                current_.LineTo(v.bottomRight());
            } else {
                current_.LineTo(QPointF(v.right(), v.bottom() - ry));
                current_.AddArc(QPointF(v.right() - rx, v.bottom() - ry), radii, 0, 90);
            }
            break;
        case 2:
            if (square) {
                current_.LineTo(v.bottomLeft());
            } else {
                current_.LineTo(QPointF(v.left() + rx, v.bottom()));
                current_.AddArc(QPointF(v.left() + rx, v.bottom() - ry), radii, 90, 90);
            }
            break;
        default:
            if (square) {
                current_.LineTo(v.topLeft());
            } else {
                current_.LineTo(QPointF(v.left(), v.top() + ry));
                current_.AddArc(QPointF(v.left() + rx, v.top() + ry), radii, 180, 90);
            }
            break;
        }
        // The wedges of the side: its length less the corner allowances,
        // in equal pitches with a small gap between neighbouring bases.
        const int32_t n = counts[side];
        if (n == 0)
            continue;
        const double a = std::max((0.25 / n + 0.1) * v.width(), rx);
        const double b = std::max((0.25 / n + 0.1) * v.height(), ry);
        const double c = (side % 2 == 0 ? v.height() - 2 * b : v.width() - 2 * a) / n;
        const double g = 0.05 * c / n;
        int k = 0;
        for (const QPointF& p : list) {
            if (PointerSide(PointerPointAngle(p)) != side)
                continue;
            ++k;
            const double from = g + c * (k - 1), to = -g + c * k;
            QPointF start, end;
            switch (side) {
            case 0:
                start = QPointF(v.right(), b + from);
                end = QPointF(v.right(), b + to);
                break;
            case 1:
                start = QPointF(v.right() - (a + from), v.bottom());
                end = QPointF(v.right() - (a + to), v.bottom());
                break;
            case 2:
                start = QPointF(v.left(), v.bottom() - (b + from));
                end = QPointF(v.left(), v.bottom() - (b + to));
                break;
            default:
                start = QPointF(a + from, v.top());
                end = QPointF(a + to, v.top());
                break;
            }
            current_.LineTo(start);
            current_.LineTo(p);
            current_.LineTo(end);
        }
    }
    current_.ClosePath();
}

void TKRVCalloutShape::BuildEllipseOutline(const std::vector<QPointF>& list)
{
    const float m = OutlineInset();
    const QRectF v = InflateRect(LocalRect(), -m, -m);
    if (list.empty()) {
        current_.AddEllipse(v);
        return;
    }
    const QPointF centre = RectCenter(LocalRect());
    const QPointF radii(v.width() / 2, v.height() / 2);
    std::vector<double> angles;
    for (const QPointF& p : list)
        angles.push_back(PointerPointAngle(p));
    // The wedge narrows so that neighbouring wedges, also the last and the
    // first across the start of the range, leave a degree between them.
    double w = 24;
    const auto narrow = [&w](double gap) {
        if (gap < w)
            w = gap - 1;
    };
    for (size_t i = 1; i < angles.size(); ++i)
        narrow(std::fabs(angles[i] - angles[i - 1]));
    if (angles.size() > 1)
        narrow(angles.front() + 360 - angles.back());
    const double s0 = angles.front() - w / 2 - 0.5;
    double s = s0;
    for (size_t i = 0; i < list.size(); ++i) {
        current_.AddArc(centre, radii, float(s), float(angles[i] - w / 2 - s));
        current_.LineTo(list[i]);
        s = angles[i] + w / 2;
    }
    double rest = s0 - s;
    if (rest < 0)
        rest += 360;
    current_.AddArc(centre, radii, float(s), float(rest));
    current_.ClosePath();
}

void TKRVCalloutShape::BuildPathOutline(const std::vector<QPointF>& list)
{
    const float m = OutlineInset();
    // The path's data is normalised into the box in place.
    AddShapeOutline(current_, Shape(), InflateRect(LocalRect(), -m, -m));
    if (list.empty())
        return;
    // Bubbles from where the way to the pointer leaves the box, growing
    // smaller towards the pointer. A pointer whose way never leaves the box
    // lies inside it and gets none.
    const QPainterPath box = current_.ToPainterPath();
    const QPointF centre = RectCenter(LocalRect());
    const double f = std::min(Width(), Height()) / 200.0;
    bool bubbles = false;
    for (const QPointF& p : list) {
        const std::optional<QPointF> found = ProbeOutline(box, centre, p);
        if (!found)
            continue;
        const QPointF d = p - *found;
        const QPointF first = p - d / 3 * 2.3;
        double radius = 25 * f;
        const double room = QLineF(first, *found).length();
        if (radius > room)
            radius = room - 1;
        if (radius > 5)
            AddCircle(current_, first, radius);
        if (0.6 * radius > 5)
            AddCircle(current_, p - d / 3, 0.6 * radius);
        AddCircle(current_, p, 5);
        bubbles = true;
    }
    if (bubbles)
        current_.ClosePath();
}

void TKRVCalloutShape::BuildLinesOutline(const std::vector<QPointF>& list)
{
    const float m = OutlineInset();
    const double w = Width(), h = Height();
    // The corners give the outline the box's bounds; the box itself is
    // painted as a rectangle.
    current_.MoveTo(QPointF(0, 0));
    current_.MoveTo(QPointF(w, h));
    const QPointF centre(w / 2, h / 2);
    for (const QPointF& p : list) {
        const double angle = PointerPointAngle(p);
        const double a = DegToRad(angle);
        QPointF offset(std::cos(a) * w / 2, std::sin(a) * h / 2);
        switch (PointerSide(angle)) {
        case 0:
            offset.setX(w / 2 + m);
            break;
        case 1:
            offset.setY(h / 2 + m);
            break;
        case 2:
            offset.setX(-w / 2 - m);
            break;
        default:
            offset.setY(-h / 2 - m);
            break;
        }
        current_.MoveTo(centre + offset);
        current_.LineTo(p);
    }
}
