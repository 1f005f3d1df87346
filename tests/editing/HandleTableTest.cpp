// The handles' geometry as one table: every box handle and the rotation
// handle, dragged without a key, with Shift and with Ctrl, on a plain box,
// on a box turned by 30 degrees and on a box inside a group shown at one and
// a half times its size. Each case checks the point that must stay where it
// was on the canvas and the size the box ends with, both worked out from the
// drag in the box's own coordinates.
#include "KRVSelectionFixture.h"
#include "TestSupport.h"
#include "editing/KRVSelection.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

enum class TPlace { Plain, Turned, InScaledGroup };
const char* PlaceName(TPlace p)
{
    return p == TPlace::Plain ? "plain" : p == TPlace::Turned ? "turned 30" : "in a group at 1.5";
}

const char* HandleName(int h)
{
    static const char* const names[] = {"top left", "top",         "top right", "right",
                                        "bottom right", "bottom", "bottom left", "left", "rotate"};
    return names[h];
}

// Which sides a box handle moves: -1 the left or top, +1 the right or bottom, 0 neither.
QPoint Sides(int h)
{
    static const QPoint sides[] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    return sides[h];
}

class THandleFixture : public TKRVSlideViewFixture {
public:
    explicit THandleFixture(TPlace place)
    {
        QTransform none;
        if (place == TPlace::InScaledGroup) {
            auto* group = Add<TKRVGroup>(QRectF(150, 150, 400, 300));
            group->SetScale(QPointF(1.5, 1.5));
            box = Add<TTestBox>(group, QRectF(60, 80, 200, 100));
        } else {
            box = Add<TTestBox>(QRectF(300, 250, 200, 100));
            if (place == TPlace::Turned)
                box->SetRotationAngle(30);
        }
        Select({box});
    }
    // The box's own coordinates to the canvas's.
    QTransform ToCanvas(const TControl* c) const { return c->AbsoluteMatrix() * canvas()->AbsoluteMatrix().inverted(); }
    QPointF OnCanvas(QPointF local) const { return ToCanvas(box).map(local); }
    // A drag in the view's area as a displacement in the box's coordinates.
    QPointF LocalDrag(QPoint from, QPoint to) const
    {
        const QTransform toLocal = box->AbsoluteMatrix().inverted();
        return toLocal.map(QPointF(to)) - toLocal.map(QPointF(from));
    }

    TTestBox* box = nullptr;
};

struct TExpectation {
    QSizeF size;
    QPointF fixedLocal;   // in the old box's coordinates
    QPointF fixedLocalAfter; // the same point in the new box's coordinates
};

// What a box handle drag must give, from the rules: the moved sides follow
// the pointer, Ctrl grows both sides about the centre, Shift on a corner
// keeps the aspect ratio (the height follows the width).
TExpectation Expected(int h, Qt::KeyboardModifiers mods, QSizeF size, QPointF d)
{
    const QPoint s = Sides(h);
    const double w = size.width(), ht = size.height();
    TExpectation e;
    if (mods.testFlag(Qt::ControlModifier)) {
        e.size = QSizeF(w + 2 * s.x() * d.x(), ht + 2 * s.y() * d.y());
        e.fixedLocal = QPointF(w / 2, ht / 2);
        e.fixedLocalAfter = QPointF(e.size.width() / 2, e.size.height() / 2);
        return e;
    }
    e.size = QSizeF(w + s.x() * d.x(), ht + s.y() * d.y());
    if ((mods.testFlag(Qt::ShiftModifier)) && s.x() != 0 && s.y() != 0)
        e.size.setHeight(e.size.width() * ht / w);
    // The opposite side stays; an axis the handle does not move keeps its middle.
    e.fixedLocal = QPointF((1 - s.x()) / 2.0 * w, (1 - s.y()) / 2.0 * ht);
    e.fixedLocalAfter = QPointF((1 - s.x()) / 2.0 * e.size.width(), (1 - s.y()) / 2.0 * e.size.height());
    return e;
}

double Angle(QPointF v) { return std::atan2(v.y(), v.x()) * 180 / M_PI; }
double Wrapped(double a) { return std::remainder(a, 360.0); }

} // namespace

TEST(HandleTable, EveryHandleEveryModifierEveryPlace)
{
    const Qt::KeyboardModifiers modifiers[] = {{}, Qt::ShiftModifier, Qt::ControlModifier};
    const QPoint drag(27, 18);
    for (TPlace place : {TPlace::Plain, TPlace::Turned, TPlace::InScaledGroup})
        for (int h = hpTopLeft; h <= hpRotate; ++h)
            for (Qt::KeyboardModifiers mods : modifiers) {
                SCOPED_TRACE(std::string(PlaceName(place)) + ", " + HandleName(h)
                             + (mods.testFlag(Qt::ShiftModifier) ? ", Shift" : mods.testFlag(Qt::ControlModifier) ? ", Ctrl" : ""));
                THandleFixture f(place);
                const QSizeF size(f.box->Width(), f.box->Height());
                const double angle = f.box->RotationAngle();
                const QPoint from = f.HandleAt(THandlePos(h));
                const QPointF centre = f.OnCanvas(QPointF(size.width() / 2, size.height() / 2));
                // The box's coordinates are measured in units of the group's scale.
                const double unit = place == TPlace::InScaledGroup ? 1.5 : 1;
                const double slack = 1.6;
                const double tolerance = slack / unit;

                if (h == hpRotate) {
                    const QPointF pivot = f.box->LocalToAbsolute(QPointF(size.width() / 2, size.height() / 2));
                    const QPoint to = from + drag;
                    f.Drag(from, to, mods, 1);
                    EXPECT_NEAR(f.box->Width(), size.width(), 1e-3);
                    EXPECT_NEAR(f.box->Height(), size.height(), 1e-3);
                    const QPointF nowCentre = f.OnCanvas(QPointF(size.width() / 2, size.height() / 2));
                    EXPECT_TRUE(Near(nowCentre, centre, 0.5)) << "centre " << nowCentre.x() << "," << nowCentre.y();
                    const double turn = Angle(QPointF(to) - pivot) - Angle(QPointF(from) - pivot);
                    if (mods.testFlag(Qt::ShiftModifier)) {
                        const double screen = f.box->RotationAngle();
                        EXPECT_NEAR(Wrapped(screen - 15 * std::nearbyint(screen / 15)), 0, 1e-3) << screen;
                        EXPECT_NEAR(Wrapped(screen - angle - turn), 0, 7.6) << screen;
                    } else if (!(mods.testFlag(Qt::ControlModifier))) {
                        EXPECT_NEAR(Wrapped(f.box->RotationAngle() - angle - turn), 0, 1.0) << f.box->RotationAngle();
                    }
                    continue;
                }

                const QPointF d = f.LocalDrag(from, from + drag);
                const TExpectation e = Expected(h, mods, size, d);
                const QPointF fixedBefore = f.OnCanvas(e.fixedLocal);
                f.Drag(from, from + drag, mods, 1);
                EXPECT_NEAR(f.box->Width(), e.size.width(), tolerance);
                EXPECT_NEAR(f.box->Height(), e.size.height(), tolerance);
                EXPECT_NEAR(f.box->RotationAngle(), angle, 1e-3);
                const QPointF fixedAfter = f.OnCanvas(e.fixedLocalAfter);
                EXPECT_TRUE(Near(fixedAfter, fixedBefore, slack))
                    << "fixed point " << fixedBefore.x() << "," << fixedBefore.y() << " -> " << fixedAfter.x() << ","
                    << fixedAfter.y();
            }
}

TEST(HandleTable, ProportionalCornersKeepTheRatioAndTheOppositeCorner)
{
    struct TCase {
        const char* name;
        int objects; // 1 box with Shift, 2 boxes, or 0 for a picture
    };
    const TCase cases[] = {{"Shift", 1}, {"several objects", 2}, {"a proportional object", 0}};
    // Outward from each corner, and by unequal amounts on the two axes.
    const std::pair<int, QPoint> corners[] = {
        {hpTopLeft, QPoint(-44, -17)}, {hpTopRight, QPoint(44, -17)}, {hpBottomRight, QPoint(44, 17)}, {hpBottomLeft, QPoint(-44, 17)}};
    for (const TCase& c : cases)
        for (const auto& [h, drag] : corners) {
            SCOPED_TRACE(std::string(c.name) + ", " + HandleName(h));
            TKRVSlideViewFixture f;
            std::vector<TKRVObject*> objects;
            if (c.objects == 0) {
                objects.push_back(f.Add<TKRVImage>(QRectF(300, 250, 200, 100)));
                ASSERT_TRUE(objects.back()->SizeProportional());
            } else {
                objects.push_back(f.Add<TTestBox>(QRectF(300, 250, 200, 100)));
                if (c.objects == 2)
                    objects.push_back(f.Add<TTestBox>(QRectF(380, 280, 120, 120)));
            }
            f.sel->ClearSelection(true);
            for (TKRVObject* o : objects)
                f.sel->AddOrRemoveObject(o, false);
            const auto frame = [&] {
                QRectF r;
                for (TKRVObject* o : objects)
                    r = r.isNull() ? o->BoundsRect() : r.united(o->BoundsRect());
                return r;
            };
            const QRectF before = frame();
            const QPoint s = Sides(h);
            const auto opposite = [&](const QRectF& r) {
                return QPointF(s.x() < 0 ? r.right() : r.left(), s.y() < 0 ? r.bottom() : r.top());
            };
            // One step: a drag in steps rounds each step's frame to whole units, which lets the ratio drift.
            const QPoint from = f.HandleAt(THandlePos(h));
            f.Drag(from, from + drag, c.objects == 1 ? Qt::ShiftModifier : Qt::NoModifier, 1);
            const QRectF after = frame();
            EXPECT_NEAR(after.width(), before.width() + 44, 1.6);
            EXPECT_NEAR(after.width() / after.height(), before.width() / before.height(), 0.02)
                << after.width() << "x" << after.height();
            EXPECT_TRUE(Near(opposite(after), opposite(before), 1.6))
                << opposite(before).x() << "," << opposite(before).y() << " -> " << opposite(after).x() << ","
                << opposite(after).y();
        }
}
