// Hit tests skip objects whose bounds miss the point before any path test:
// the answer must be the one a full test of every object gives, for every
// kind whose hits reach beyond its rectangle (line hit areas and caps,
// callout pointers, overflowing text, slide tags), rotated and scaled, in
// groups.
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"

#include <gtest/gtest.h>

namespace {

// The hit test without any bounds: every visible control's own test, children
// first, topmost first.
TControl* FullHitTest(TControl* c, const QPointF& p)
{
    if (!c->Visible())
        return nullptr;
    const bool inside = c->PointInObject(p);
    if (!c->ClipChildren() || inside) {
        const auto controls = c->Controls();
        for (auto it = controls.rbegin(); it != controls.rend(); ++it)
            if (TControl* hit = FullHitTest(*it, p))
                return hit;
    }
    return c->HitTest() && inside ? c : nullptr;
}

} // namespace

TEST(HitTestBounds, AnswersAsAFullTestOfEveryObject)
{
    TKRVCanvas canvas;
    canvas.SetSize(400, 300);
    auto* slide = new TKRVFrame(&canvas);
    slide->SetBounds(0, 0, 400, 300);
    slide->SetIsFrame(true);

    auto* ellipse = new TKRVShape(&canvas);
    ellipse->SetShape(new TEllipse);
    ellipse->SetFillType(TFillType::Color);
    ellipse->SetParent(slide);
    ellipse->SetBounds(20, 20, 120, 60);
    ellipse->SetRotationAngle(30);

    auto* line = new TKRVLine(&canvas);
    line->SetParent(slide);
    line->SetBounds(60, 150, 200, 2);
    line->SetMiddleOffset(-40);
    line->SetEndCap(TKRVLine::TLineCap::lcArrow);
    line->Stroke().SetThickness(6);
    line->UpdatePath();
    line->SetRotationAngle(-15);

    auto* callout = new TKRVCalloutShape(&canvas);
    callout->SetParent(slide);
    callout->SetBounds(250, 30, 100, 60);

    auto* text = new TKRVText(&canvas);
    text->SetParent(slide);
    text->SetBounds(200, 200, 80, 10);
    text->SetHTML(QStringLiteral("<p>a text that overflows its box by several lines</p>"));

    auto* group = new TKRVGroup(&canvas);
    group->SetParent(slide);
    auto* member = new TKRVShape(&canvas);
    member->SetFillType(TFillType::Color);
    member->SetParent(group);
    member->SetBounds(0, 0, 50, 40);
    group->SetBounds(300, 180, 50, 40);
    group->SetScale(QPointF(1.5, 0.8));
    group->SetRotationAngle(45);

    int hits = 0;
    for (int round = 0; round < 2; ++round) {
        // The second round moves objects: the bounds follow the changes.
        if (round == 1) {
            slide->SetPosition(QPointF(15, -10));
            ellipse->SetRotationAngle(-50);
            group->SetScale(QPointF(0.7, 1.3));
        }
        for (int y = -20; y < 320; y += 7)
            for (int x = -20; x < 420; x += 7) {
                const QPointF p(x, y);
                TControl* expected = FullHitTest(&canvas, p);
                ASSERT_EQ(canvas.ObjectAtPoint(p), expected) << x << ", " << y << " round " << round;
                hits += expected != nullptr && expected != &canvas && expected != slide;
            }
    }
    EXPECT_GT(hits, 100);
}
