// The in-place editor framework on real views: the order of the edit
// notifications, applying and cancelling through the buttons and Escape,
// editors turned and zoomed with their objects, the edit buttons, and which
// objects StartEdit opens.
#include "InplaceFixtures.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVWebFrame.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// An editor that changes nothing by itself and counts what EndEdit calls.
class TStandInEditor : public TKRVCustomInplaceEditor {
public:
    // The counters belong to the caller and are held by reference, because the editor is gone by
    // the time a test reads them.
    TStandInEditor(TKRVSelection* s, int& applies, int& cancels)
        : TKRVCustomInplaceEditor(s), applies_(applies), cancels_(cancels)
    {
    }
    bool CanExecute(TKRVEditorCommand, intptr_t) override { return true; }
    void Command(TKRVEditorCommand, intptr_t) override {}
    // Returning true reports the apply as successful. Together with CancelEdit it shows which of
    // the two ways out EndEdit took.
    bool ApplyChanges() override
    {
        ++applies_;
        return true;
    }
    void CancelEdit() override { ++cancels_; }

private:
    int& applies_;
    int& cancels_;
};

struct TStandIn {
    int applies = 0;
    int cancels = 0;
    // Comes after the counters so that it is destroyed first: the previous factory is back before
    // they go.
    TEditorFactoryGuard guard{[this](TKRVSelection& s) { return new TStandInEditor(&s, applies, cancels); }};
};

// The angle of the long axis of the black pixels of an image (not the blue
// frame), in degrees clockwise on the screen (0 along x).
double InkAxisAngle(const QImage& img)
{
    // One pass gathers the count, the sums, the squares and the products of the dark pixels, which
    // is all the centre and the spread need.
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const QRgb c = img.pixel(x, y); qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100) {
                // A dark pixel weighs 1 whatever its shade. Paler pixels at the edges of glyphs
                // fail the limit of 100 and are left out.
                n += 1;
                sx += x;
                sy += y;
                sxx += double(x) * x;
                syy += double(y) * y;
                sxy += double(x) * y;
            }
    // Without ink the divisions below would be by zero. NAN also makes the caller's EXPECT_NEAR
    // fail, as no comparison with it holds.
    if (n == 0)
        return NAN;
    // Variances and covariance: the mean of the products minus the product of the means. For
    // pixels (0,0), (1,1) and (2,2), n is 3, sx is 3 and sxx is 5, so cxx is 5/3 - 1 = 0.67; cyy
    // and cxy come out the same.
    const double cxx = sxx / n - (sx / n) * (sx / n);
    const double cyy = syy / n - (sy / n) * (sy / n);
    const double cxy = sxy / n - (sx / n) * (sy / n);
    // The direction of greatest spread is half the angle of (cxx - cyy, 2 * cxy). The three pixels
    // above give atan2(1.33, 0) = 90 degrees, halved to 45. Image y grows downwards, so positive
    // means clockwise. An axis has no direction, so text turned by 30 and by 210 degrees gives the
    // same result.
    return 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / M_PI;
}
} // namespace

TEST(InplaceEditor, ApplyButtonRaisesFourWhileTheEditorExistsAndFiveAfterItIsGone)
{
    TInplaceFixture f;
    // Open clears the recorded actions after selecting, so the codes compared below come from
    // StartEdit alone.
    TKRVPlainTextEditor* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(f.sel->Visible()) << "the layer hides while an editor covers the object";
    EXPECT_TRUE(f.text->Editing());
    // The first fitting counts as a text change (25) before the editor is reported open.
    EXPECT_EQ(f.Codes(), (std::vector<int>{2, 25, 3}));

    // The typed word replaces "hello" instead of joining it, as the text read back below shows.
    f.Type(QStringLiteral("world"));
    // Drops what opening and typing raised, so that Find and Count see only the click on Apply.
    f.actions.clear();
    f.Click(TInplaceFixture::CentreOf(editor->Button(0)));

    const TRecordedAction* four = f.Find(4);
    const TRecordedAction* five = f.Find(5);
    ASSERT_TRUE(four && five);
    // x tells whether the edit was accepted, y whether anything had changed. Other tests here get
    // (1, 0) for Apply without changes and (0, 1) for Cancel after typing.
    EXPECT_EQ(four->Data, QPoint(1, 1));
    EXPECT_TRUE(four->EditorExisted);
    EXPECT_FALSE(five->EditorExisted);
    // Code 21 reports the changed drawing. It comes once for an applied change and not at all for
    // a cancelled or unchanged edit.
    EXPECT_EQ(f.Count(21), 1);
    EXPECT_EQ(f.text->GetPlainText(0), QStringLiteral("world"));
    EXPECT_FALSE(f.text->Editing());
    EXPECT_FALSE(f.sel->IsEditing());
    EXPECT_TRUE(f.sel->Visible());
    EXPECT_TRUE(f.text->HtPanel()->Visible());
    // The released editor is freed after the event; nothing is left behind.
    QCoreApplication::processEvents();
    TFmxObject::FreeReleased();
}

TEST(InplaceEditor, ApplyWithoutChangesIsACancelWithoutDrawingChange)
{
    TInplaceFixture f;
    TStandIn standIn;
    f.Select(f.text);
    f.actions.clear();
    f.sel->StartEdit(0, 0);
    ASSERT_NE(f.sel->Editor(), nullptr);
    f.Click(TInplaceFixture::CentreOf(f.sel->Editor()->Button(0)));
    ASSERT_NE(f.Find(4), nullptr);
    EXPECT_EQ(f.Find(4)->Data, QPoint(1, 0));
    // Accepting is not enough to reach ApplyChanges: with no change marked, the editor is told to
    // cancel even though Apply was clicked.
    EXPECT_EQ(standIn.applies, 0);
    EXPECT_EQ(standIn.cancels, 1);
    EXPECT_EQ(f.Count(5), 1);
    EXPECT_EQ(f.Count(21), 0);
}

TEST(InplaceEditor, CancelAfterChangesAndEscapeKeepTheObjectAsItWas)
{
    // Each way of cancelling gets a new fixture, so the second run starts from "hello" and an
    // empty focus again.
    for (const bool escape : {false, true}) {
        TInplaceFixture f;
        TKRVPlainTextEditor* editor = f.Open();
        ASSERT_NE(editor, nullptr);
        f.Type(QStringLiteral("changed"));
        f.actions.clear();
        if (escape)
            f.Key(Qt::Key_Escape);
        else
            f.Click(TInplaceFixture::CentreOf(editor->Button(1)));
        ASSERT_NE(f.Find(4), nullptr) << escape;
        EXPECT_EQ(f.Find(4)->Data, QPoint(0, 1));
        EXPECT_EQ(f.Count(5), 1);
        EXPECT_EQ(f.Count(21), 0);
        EXPECT_EQ(f.sel->Editor(), nullptr);
        EXPECT_EQ(f.text->GetPlainText(0), QStringLiteral("hello"));
        // Keys go the view's way again.
        EXPECT_EQ(f.view->Focus().Focused(), nullptr);
        QCoreApplication::processEvents();
    }
}

TEST(InplaceEditor, ButtonsUseOnlyTheLeftButtonAndShowTheirHints)
{
    TInplaceFixture f;
    TKRVPlainTextEditor* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Button(0)->Tag(), ebApply);
    EXPECT_EQ(editor->Button(0)->Hint(), QStringLiteral("Apply Changes"));
    EXPECT_EQ(editor->Button(1)->Hint(), QStringLiteral("Cancel Editing"));
    EXPECT_FALSE(editor->Button(0)->Picture().isNull());
    EXPECT_FALSE(editor->Button(1)->Picture().isNull());
    // Aimed at Cancel because a click that took effect would close the editor, which the pointer
    // comparison below would show.
    f.Click(TInplaceFixture::CentreOf(editor->Button(1)), Qt::RightButton);
    f.Click(TInplaceFixture::CentreOf(editor->Button(1)), Qt::MiddleButton);
    EXPECT_EQ(f.sel->Editor(), editor);
    // The Cancel button lies right below the Apply button.
    EXPECT_TRUE(Near(editor->Button(1)->Position(), editor->Button(0)->Position() + QPointF(0, 24)));
}

TEST(InplaceEditor, ARotatedObjectGetsATurnedEditorAndItsTextRendersTurned)
{
    TInplaceFixture f;
    auto* group = new TKRVGroup(f.view->CNV());
    group->SetParent(f.slide);
    group->SetBounds(100, 100, 600, 400);
    // The turns add up through the parents: 10 degrees of the group and 20 of the text make the 30
    // expected of the editor.
    group->SetRotationAngle(10);
    f.text->SetParent(group);
    f.text->SetBounds(100, 150, 400, 100);
    f.text->SetRotationAngle(20);
    TKRVPlainTextEditor* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Near(editor->RotationAngle(), 30, 1e-3));

    f.Key(Qt::Key_Delete);
    // A long row of equal letters spreads far more along the line than across it. With a short
    // word the long axis could follow the shape of the glyphs instead of the line.
    f.Type(QStringLiteral("MMMMMMMMMMMMMMMM"));
    // Only the typed text: the caret and the buttons go.
    editor->Button(0)->SetVisible(false);
    editor->Button(1)->SetVisible(false);
    f.view->Focus().SetFocused(nullptr);
    // The image is painted at ratio 1, so the editor's rectangle in the area can be used directly
    // as pixel coordinates; toAlignedRect rounds it outwards.
    const QImage img = f.Render().copy(editor->AbsoluteRect().toAlignedRect());
    const double angle = InkAxisAngle(img);
    EXPECT_NEAR(angle, 30, 3) << "the line of text runs along the object's turn";
}

TEST(InplaceEditor, AtTwiceTheZoomTheMemoIsScaledAndFollowsLaterZooms)
{
    TInplaceFixture f(2);
    TKRVPlainTextEditor* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Near(f.Memo()->Scale().x(), 2, 1e-4));
    // Reads both rectangles afresh on each call, since the zoom below moves them.
    auto covers = [&] {
        const QRectF object = f.text->AbsoluteRect();
        const QRectF shown = editor->AbsoluteRect();
        return Near(object, shown, 0.01);
    };
    EXPECT_TRUE(covers());
    // The zoom belongs in the memo's scale alone. A font that grew as well would be enlarged
    // twice.
    const float fontBefore = f.Memo()->Font().pixelSize();

    f.view->SetZoom(1.5f, 0);
    EXPECT_TRUE(Near(f.Memo()->Scale().x(), 1.5, 1e-4));
    EXPECT_TRUE(covers()) << "after a zoom the editor still covers the object";
    EXPECT_FALSE(f.sel->Visible());
    EXPECT_EQ(f.Memo()->Font().pixelSize(), fontBefore) << "the memo lays out in object units";
    // The frame keeps its place on the object.
    const QRectF frame = editor->Sizer()->BoundsRect();
    EXPECT_GE(frame.left(), -0.01);
    EXPECT_LE(frame.right(), editor->Width() + 0.01);
}

TEST(InplaceEditor, EndEditWithoutAnEditorStillReportsTheEnd)
{
    TInplaceFixture f;
    f.Select(f.text);
    f.actions.clear();
    f.sel->EndEdit(true);
    // Comparing the whole list also shows that 4 is missing: that code is raised while an editor
    // exists, and here there is none.
    EXPECT_EQ(f.Codes(), (std::vector<int>{5}));
    EXPECT_FALSE(f.sel->IsEditing());
    EXPECT_TRUE(f.sel->Button(1)->Visible()) << "the Edit button is back";
}

TEST(InplaceEditor, WritingFalseToAnyChangesMarksTheEditChanged)
{
    TInplaceFixture f;
    TStandIn standIn;
    f.Select(f.text);
    f.sel->StartEdit(0, 0);
    ASSERT_NE(f.sel->Editor(), nullptr);
    // Created after StartEdit, so signals from opening the editor are not counted.
    QSignalSpy drawing(f.view.get(), &TfrmVIEW::drawingChanged);
    EXPECT_FALSE(f.sel->Editor()->AnyChanges());
    // The argument makes no difference: the call itself marks the edit as changed and emits
    // drawingChanged, so it cannot be used to reset the flag.
    f.sel->Editor()->SetAnyChanges(false);
    EXPECT_TRUE(f.sel->Editor()->AnyChanges());
    EXPECT_EQ(drawing.count(), 1);
    f.actions.clear();
    f.sel->EndEdit(true);
    EXPECT_EQ(standIn.applies, 1);
    EXPECT_EQ(f.Count(21), 1);
}

TEST(InplaceEditor, StartEditOpensOnlyWhatCanBeEdited)
{
    TInplaceFixture f;
    // A picture without pixels: 2 and 27, nothing opens.
    auto* picture = new TKRVImage(f.view->CNV());
    picture->SetParent(f.slide);
    picture->SetBounds(50, 50, 100, 100);
    f.Select(picture);
    // CanEdit goes by the selection and accepts the empty picture; it is StartEdit that finds
    // nothing to open.
    ASSERT_TRUE(f.sel->CanEdit());
    f.actions.clear();
    f.sel->StartEdit(0, 0);
    EXPECT_EQ(f.Codes(), (std::vector<int>{2, 27}));
    EXPECT_FALSE(f.sel->IsEditing());

    // A web frame: the main window's dialog edits it.
    auto* frame = new TKRVWebFrame(f.view->CNV());
    frame->SetParent(f.slide);
    frame->SetBounds(600, 50, 200, 100);
    f.Select(frame);
    f.actions.clear();
    f.sel->StartEdit(0, 0);
    EXPECT_EQ(f.Count(32), 1);
    EXPECT_EQ(f.Count(3), 0);
    EXPECT_FALSE(f.sel->IsEditing());

    // Two objects, or a plain box: not editable.
    f.sel->AddOrRemoveObject(f.text, false);
    EXPECT_FALSE(f.sel->CanEdit());
    TTestBox* box = new TTestBox(f.view->CNV());
    box->SetParent(f.slide);
    f.Select(box);
    EXPECT_FALSE(f.sel->CanEdit());
    f.actions.clear();
    // Unlike the empty picture, an object that can't be edited does not even raise 2.
    f.sel->StartEdit(0, 0);
    EXPECT_TRUE(f.actions.empty());
}

TEST(InplaceEditor, EndEditFalseNeverAppliesChanges)
{
    TInplaceFixture f;
    f.Open();
    f.Type(QStringLiteral("x"));
    f.actions.clear();
    f.sel->EndEdit(false);
    ASSERT_NE(f.Find(4), nullptr);
    EXPECT_EQ(f.Find(4)->Data.x(), 0);
    EXPECT_EQ(f.text->GetPlainText(0), QStringLiteral("hello"));
}

TEST(InplaceEditor, DoubleClickAndTheEditButtonStartEditing)
{
    TInplaceFixture f;
    f.Select(f.text);
    // Button(1) of the selection layer is Edit, while Button(1) of an open editor is Cancel.
    ASSERT_TRUE(f.sel->Button(1)->Visible());
    f.Click(TInplaceFixture::CentreOf(f.sel->Button(1)));
    EXPECT_NE(dynamic_cast<TKRVPlainTextEditor*>(f.sel->Editor()), nullptr);
    f.sel->EndEdit(false);

    const QPoint inside = TInplaceFixture::CentreOf(f.text);
    f.Click(inside);
    QTest::mouseDClick(f.area(), Qt::LeftButton, {}, inside);
    EXPECT_NE(f.sel->Editor(), nullptr);
    // A click on the canvas away from the editor ends the edit, accepting it.
    f.actions.clear();
    // The text starts at (250, 200) on the slide and the view is at zoom 1, so this point is well
    // clear of the editor.
    f.Click(QPoint(20, 20));
    EXPECT_EQ(f.sel->Editor(), nullptr);
    ASSERT_NE(f.Find(4), nullptr);
    EXPECT_EQ(f.Find(4)->Data.x(), 1);
}

TEST(InplaceEditor, ClearingTheSelectionOrClosingTheViewWhileEditingIsClean)
{
    TInplaceFixture f;
    f.Open();
    f.Type(QStringLiteral("abc"));
    // Losing the selection accepts the edit instead of dropping it, so "abc" stays.
    f.sel->ClearSelection(true);
    EXPECT_EQ(f.text->GetPlainText(0), QStringLiteral("abc"));
    f.Open();
    f.Type(QStringLiteral("def"));
    // Destroys the view with an edit still open. The fixture's sel and text pointers are dead from
    // here on; its destructor resets the empty view again, which does nothing.
    f.view.reset();

    // A rich text lends its panel to the editor while it is edited.
    TInplaceFixture rich;
    rich.text->SetIsHTML(true);
    rich.Select(rich.text);
    rich.sel->StartEdit(0, 0);
    ASSERT_TRUE(rich.sel->IsEditing());
    rich.Type(QStringLiteral("x"));
    // No check follows: the test passes if taking down the view with the panel still lent out does
    // not crash.
    rich.view.reset();
}

TEST(InplaceEditor, StartEditSwitchesTheFormatPainterOff)
{
    TInplaceFixture f;
    TKRVText* source = f.AddText(QRectF(50, 50, 100, 50), QStringLiteral("source"));
    f.sel->StartFormatPaint(source, true);
    ASSERT_TRUE(f.sel->IsFormatPainting(false));
    f.Select(f.text);
    f.sel->StartEdit(0, 0);
    EXPECT_TRUE(f.sel->IsEditing());
    EXPECT_FALSE(f.sel->IsFormatPainting(false));
    // Only the painting stops; the source object stays remembered.
    EXPECT_EQ(f.sel->ObjectToInsert(), source);
}
