// The view's gestures that change the document, each done through real
// input on a shown view and then undone and redone through the view's undo
// log: one gesture is one step, one Undo gives back the saved document to
// the byte, one Redo the changed one.
#include "CanvasBytes.h"
#include "KRVSelectionFixture.h"
#include "TestSupport.h"
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/KRVImageEditor.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"
#include "platform/Brush.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A slide with a plain shape, a turned shape, a group of two and a plain
// text; every shape has a fill, a stroke and no shadow unless asked.
class TGestureFixture : public TKRVSlideViewFixture {
public:
    // The slide is built in code, and the last line clears the selection, so a test starts with
    // nothing selected and picks its own objects. The shapes stand well apart, so a click or drag
    // aimed at one does not land on another.
    TGestureFixture()
    {
        plain = Shape(QRectF(100, 100, 160, 80), 0xFF3366CC);
        turned = Shape(QRectF(420, 120, 160, 80), 0xFF22AA44);
        turned->SetRotationAngle(30);
        TKRVShape* a = Shape(QRectF(120, 420, 80, 60), 0xFFCC3333);
        TKRVShape* b = Shape(QRectF(240, 460, 60, 90), 0xFFCCCC33);
        Select({a, b});
        sel->GroupSelection();
        // GroupSelection leaves the new group as the selection, so it is fetched from there. The
        // cast gives null if grouping failed, which ExpectOneExactStep checks before it uses the
        // group.
        group = dynamic_cast<TKRVGroup*>(sel->Objects().front());
        picture = Add<TKRVImage>(QRectF(650, 100, 200, 80));
        QImage image(100, 80, QImage::Format_ARGB32);
        image.fill(0xFF3366CC);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        EXPECT_TRUE(picture->LoadFromData(png.data(), QStringLiteral("shot.png")));
        // The bounds are set again after loading, so the frame is 200 by 80 although the image is
        // 100 by 80 pixels.
        picture->SetBoundsRect(QRectF(650, 100, 200, 80));
        text = Add<TKRVText>(QRectF(600, 450, 240, 60));
        text->SetIsHTML(false);
        text->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:20px;color:#000000\">words</p></body>"));
        sel->ClearSelection(true);
    }
    // The view goes before FreeReleased runs, so objects released while it is torn down are freed
    // here too and do not carry over into the next fixture.
    ~TGestureFixture()
    {
        view.reset();
        TFmxObject::FreeReleased();
    }
    TKRVShape* Shape(QRectF r, TAlphaColor fill)
    {
        auto* s = Add<TKRVShape>(r);
        s->AddShape(new TRectangle());
        s->Fill().SetKind(TBrushKind::Solid);
        s->SetFillType(TFillType::Color);
        s->SetFillColor(fill);
        s->Stroke().SetKind(TBrushKind::Solid);
        s->Stroke().SetThickness(2);
        s->Stroke().SetColor(0xFF000000);
        return s;
    }
    TKRVUndoStack* log() const { return view->UndoStack(); }
    QByteArray Bytes() const { return CanvasBytes(*canvas()); }
    // Maps the middle of the control's own rectangle through its full matrix, so the point is
    // right for turned and grouped controls at the view's current zoom and scroll. It is rounded
    // because QTest takes whole pixels.
    QPoint CentreOf(const TControl* c) const
    {
        const QPointF p = c->LocalToAbsolute(c->LocalRect().center());
        return QPoint(qRound(p.x()), qRound(p.y()));
    }
    void Click(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(area(), Qt::LeftButton, mods, at);
    }

    // Plain pointers into the fixture's document, which this class does not delete. They are valid
    // until the destructor drops the view.
    TKRVShape* plain = nullptr;
    TKRVShape* turned = nullptr;
    TKRVGroup* group = nullptr;
    TKRVImage* picture = nullptr;
    TKRVText* text = nullptr;
};

// Runs the gesture on a fresh fixture, after Prepare (which must not write
// a step), and checks one step, exact undo and exact redo, twice round.
void ExpectOneExactStep(const std::string& what, const std::function<void(TGestureFixture&)>& prepare,
                        const std::function<void(TGestureFixture&)>& gesture)
{
    // A failed ASSERT leaves just this function, so the caller goes on to its next gesture; the
    // trace tells which one failed.
    SCOPED_TRACE(what);
    TGestureFixture f;
    ASSERT_NE(f.log(), nullptr);
    ASSERT_NE(f.group, nullptr);
    prepare(f);
    // Building the slide and preparing may have written steps of their own, so the count is taken
    // here and compared as a difference.
    const int steps = f.log()->StepCount();
    const QByteArray before = f.Bytes();
    gesture(f);
    // An open editor hides the object it edits, so the bytes taken next would not show the
    // finished document.
    ASSERT_EQ(f.sel->Editor(), nullptr) << "the gesture left an editor open";
    const QByteArray after = f.Bytes();
    // Without a change the undo and redo comparisons below would pass for a gesture that did
    // nothing.
    ASSERT_FALSE(SameBytes(after, before)) << "the gesture changed nothing";
    EXPECT_EQ(f.log()->StepCount(), steps + 1);
    // The second round starts from a state that Redo produced, so it shows that undoing and
    // redoing leave the step itself intact.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(f.view->CanUndo());
        f.view->Undo();
        EXPECT_TRUE(SameBytes(f.Bytes(), before)) << "undo " << round;
        ASSERT_TRUE(f.view->CanRedo());
        f.view->Redo();
        EXPECT_TRUE(SameBytes(f.Bytes(), after)) << "redo " << round;
    }
}

// The names must stay in the order of THandlePos, from hpTopLeft to hpRotate, because the value is
// used directly as the index.
const char* HandleName(THandlePos h)
{
    static const char* const names[] = {"top left", "top",         "top right", "right",
                                        "bottom right", "bottom", "bottom left", "left", "rotate"};
    return names[int(h)];
}

} // namespace

TEST(GestureUndo, FormatPainterPaintsFillStrokeAndShadowAsOneStep)
{
    TGestureFixture f;
    // The source gets values that differ from those of the turned shape, such as a stroke of 5
    // against 2, so each painted property can be told from one left alone. This happens before the
    // step count is read.
    f.plain->SetShadow(true);
    f.plain->ShadowEffect()->SetDistance(9);
    f.plain->ShadowEffect()->SetDirection(45);
    f.plain->Stroke().SetThickness(5);
    f.plain->Stroke().SetColor(0xFFFF00FF);
    f.plain->SetOpacity(0.75f);
    const int steps = f.log()->StepCount();
    const QByteArray before = f.Bytes();

    f.sel->StartFormatPaint(f.plain, false);
    ASSERT_TRUE(f.sel->IsFormatPainting(false));
    f.Click(f.CentreOf(f.turned));
    EXPECT_FALSE(f.sel->IsFormatPainting(false)) << "one use ends the painter";
    // Kept as a lambda because the same state must hold after the click and again after Redo. The
    // shadow is asserted before its effect is read. The angle stays at 30 though the source is not
    // turned.
    const auto painted = [&] {
        EXPECT_EQ(f.turned->FillColor(), 0xFF3366CCu);
        EXPECT_EQ(f.turned->Stroke().Color(), 0xFFFF00FFu);
        EXPECT_FLOAT_EQ(f.turned->Stroke().Thickness(), 5);
        EXPECT_NEAR(f.turned->Opacity(), 0.75, 1e-6);
        ASSERT_TRUE(f.turned->Shadow());
        EXPECT_FLOAT_EQ(f.turned->ShadowEffect()->Distance(), 9);
        EXPECT_NEAR(f.turned->RotationAngle(), 30, 1e-4) << "the place is not painted";
    };
    painted();
    const QByteArray after = f.Bytes();
    EXPECT_EQ(f.log()->StepCount(), steps + 1);

    // The checks read through the same pointer as before, so Undo has to restore the shape in
    // place and not put a new object in its stead.
    f.view->Undo();
    EXPECT_EQ(f.turned->FillColor(), 0xFF22AA44u);
    EXPECT_EQ(f.turned->Stroke().Color(), 0xFF000000u);
    EXPECT_FLOAT_EQ(f.turned->Stroke().Thickness(), 2);
    EXPECT_FALSE(f.turned->Shadow());
    EXPECT_TRUE(SameBytes(f.Bytes(), before));
    f.view->Redo();
    painted();
    EXPECT_TRUE(SameBytes(f.Bytes(), after));
}

TEST(GestureUndo, EveryGestureIsOneStepUndoneAndRedoneToTheByte)
{
    const auto none = [](TGestureFixture&) {};
    // Both steps take the fixture as an argument, since ExpectOneExactStep builds a new one for
    // each gesture and nothing carries over between them.
    ExpectOneExactStep("move a shape", [](TGestureFixture& f) { f.Select({f.plain}); }, [](TGestureFixture& f) {
        const QPoint at = f.CentreOf(f.plain);
        f.Drag(at, at + QPoint(37, 23));
    });
    ExpectOneExactStep("move a group", [](TGestureFixture& f) { f.Select({f.group}); }, [](TGestureFixture& f) {
        // The drag starts on a child because the middle of the group is empty: the children cover
        // x 120 to 200 and 240 to 300, and the group's middle is at x 210.
        const QPoint at = f.CentreOf(f.group->Controls().front());
        f.Drag(at, at + QPoint(-31, 17));
    });
    ExpectOneExactStep("arrow key", [](TGestureFixture& f) { f.Select({f.turned}); },
                       [](TGestureFixture& f) { QTest::keyClick(f.view.get(), Qt::Key_Down); });
    ExpectOneExactStep("Shift arrow key", [](TGestureFixture& f) { f.Select({f.group}); },
                       [](TGestureFixture& f) { QTest::keyClick(f.view.get(), Qt::Key_Left, Qt::ShiftModifier); });
    // The painter is started while preparing, so the measured gesture is the single click that
    // applies it.
    ExpectOneExactStep("format painter", [](TGestureFixture& f) { f.sel->StartFormatPaint(f.plain, false); },
                       [](TGestureFixture& f) { f.Click(f.CentreOf(f.turned)); });
    ExpectOneExactStep("format painter onto a group", [](TGestureFixture& f) { f.sel->StartFormatPaint(f.turned, false); },
                       [](TGestureFixture& f) { f.Click(f.CentreOf(f.group->Controls().front())); });
    // The editors hide what they edit while open: the step runs from opening to closing.
    ExpectOneExactStep("typing in the plain-text editor", [](TGestureFixture& f) { f.Select({f.text}); },
                       [](TGestureFixture& f) {
                           // Ctrl+End puts the caret behind the existing words, so the typing is
                           // appended. EndEdit must come last, as the helper requires that no
                           // editor is left open. A failed ASSERT here leaves just the lambda, and
                           // the helper's own checks still run.
                           f.sel->StartEdit(0, 0);
                           ASSERT_NE(f.sel->Editor(), nullptr);
                           QTest::keyClick(f.view.get(), Qt::Key_End, Qt::ControlModifier);
                           QTest::keyClicks(f.view.get(), QStringLiteral(" more"));
                           f.sel->EndEdit(true);
                       });
    ExpectOneExactStep("the picture editor's crop applied", [](TGestureFixture& f) { f.Select({f.picture}); },
                       [](TGestureFixture& f) {
                           f.sel->StartEdit(0, 0);
                           auto* editor = dynamic_cast<TKRVImageEditor*>(f.sel->Editor());
                           ASSERT_NE(editor, nullptr);
                           // The crop is set by code and not with the mouse, so the change flag is
                           // raised by hand before the editor is closed.
                           editor->SetClipRect(QRectF(10, 5, 50, 40));
                           editor->SetAnyChanges(true);
                           f.sel->EndEdit(true);
                       });

    // A pointer to member names the shape before any fixture exists; it is resolved on the new
    // fixture inside the lambda. Two shapes, nine handles and two modifier states make 36 cases.
    for (TKRVShape* TGestureFixture::*target : {&TGestureFixture::plain, &TGestureFixture::turned})
        for (int h = hpTopLeft; h <= hpRotate; ++h)
            for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
                const std::string what = std::string(target == &TGestureFixture::plain ? "plain" : "turned") + ", "
                    + HandleName(THandlePos(h)) + (mods.testFlag(Qt::ShiftModifier) ? ", Shift" : "");
                // Both parts of the drag are non-zero, so the side handles have something to
                // follow on either axis: on the plain shape the left handle uses the 33 and the
                // top one the 21.
                ExpectOneExactStep(what, [target](TGestureFixture& f) { f.Select({f.*target}); },
                                   [h, mods](TGestureFixture& f) { f.DragHandle(THandlePos(h), QPoint(33, 21), mods); });
            }
}
