#include "EventWaits.h"
#include "CommandsSupport.h"

#include "shell/ElementIdCheck.h"
#include "shell/ObjectBounds.h"

#include "editing/KRVUndoStack.h"
#include "model/KRVGroup.h"
#include "model/KRVText.h"

#include "shell/ToolsPane.h"

#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QPointF Pos(const TKRVObject* o) { return o->Position(); }

} // namespace

// ------------------------------------------------------------ alignment

TEST(Commands, AlignmentFollowsTheFirstObjectAndSpacesSequencesEqually)
{
    struct Case {
        const char* action;
        QPointF b, c; // where the second and third object end up
    };
    // A (10,10 50x20), B (100,50 30x40), C (200,5 60x60), selected in tree order.
    const Case cases[] = {
        {"actAlignTop", {100, 10}, {200, 10}},
        {"actAlignLeft", {10, 50}, {10, 5}},
        // The first object's right edge, not the rightmost one.
        {"actAlignRight", {30, 50}, {0, 5}},
        {"actAlignBottom", {100, -10}, {200, -30}},
        {"actAlignCenterHorz", {20, 50}, {5, 5}},
        {"actAlignCenterVert", {100, 0}, {200, -10}},
        {"actAlignSeqHorz", {60, 10}, {90, 10}},
        {"actAlignSeqVert", {10, 30}, {10, 70}},
        // Gaps of (250 - 140) / 2 = 55 across, (85 - 120) / 2 = -17.5 down; the
        // last keeps its place along the sequence.
        {"actAlignSeqHorzSpace", {115, 10}, {200, 10}},
        {"actAlignSeqVertSpace", {10, 12.5}, {10, 5}},
    };
    TCommandsFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TKRVShape* a = f.Shape(10, 10, 50, 20);
        TKRVShape* b = f.Shape(100, 50, 30, 40);
        TKRVShape* s = f.Shape(200, 5, 60, 60);
        f.Select({a, b, s});
        f.Run(c.action);
        EXPECT_EQ(Pos(a), QPointF(10, 10));
        EXPECT_EQ(Pos(b), c.b);
        EXPECT_EQ(Pos(s), c.c);
        EXPECT_TRUE(f.view->AnyChanges());
        // One step takes all of it back.
        f.view->Undo();
        EXPECT_EQ(Pos(b), QPointF(100, 50));
        EXPECT_EQ(Pos(s), QPointF(200, 5));
        f.Selection().ClearSelection(true);
        delete a;
        delete b;
        delete s;
    }
}

TEST(Commands, AlignmentOfTwoSpacedAlignsOnlyTopsAndSkipsChildrenOfSelected)
{
    TCommandsFixture f;
    TKRVShape* a = f.Shape(10, 10, 50, 20);
    TKRVShape* b = f.Shape(300, 50, 30, 40);
    f.Select({a, b});
    // Two objects: the spaced sequences need three.
    EXPECT_FALSE(f.Action("actAlignSeqHorzSpace")->isEnabled());
    AlignSelection(*f.view, 10);
    EXPECT_EQ(Pos(b), QPointF(300, 10));

    // A group and one of its members: the member stays where it is in the group.
    auto* group = new TKRVGroup(f.view->CNV());
    group->SetParent(f.slide);
    group->SetPosition(QPointF(400, 300));
    group->SetSize(100, 100);
    TKRVShape* inner = f.Shape(5, 5, 10, 10, group);
    f.Select({a, group, inner});
    ASSERT_EQ(f.Selection().ObjectCount(), 3);
    AlignSelection(*f.view, 2);
    EXPECT_EQ(Pos(group), QPointF(10, 300));
    EXPECT_EQ(Pos(inner), QPointF(5, 5));
}

TEST(Commands, AlignmentInATurnedAndZoomedParentMatchesOnScreen)
{
    TCommandsFixture f;
    f.view->SetZoom(2, 0);
    auto* group = new TKRVGroup(f.view->CNV());
    group->SetParent(f.slide);
    group->SetPosition(QPointF(300, 200));
    group->SetSize(200, 200);
    group->SetRotationAngle(180);
    TKRVShape* a = f.Shape(20, 30, 50, 20); // on the slide
    TKRVShape* b = f.Shape(10, 10, 30, 40, group);
    f.Select({a, b});
    AlignSelection(*f.view, 3);
    // Turned by 180 degrees, the right edge on screen is b's local left.
    EXPECT_NEAR(AbsoluteBounds(*b, false).right(), AbsoluteBounds(*a, false).right(), 0.01);
    AlignSelection(*f.view, 1);
    EXPECT_NEAR(AbsoluteBounds(*b, false).top(), AbsoluteBounds(*a, false).top(), 0.01);
}

TEST(Commands, CentringAndFittingOneStepEach)
{
    TCommandsFixture f;
    TKRVShape* a = f.Shape(10, 10, 40, 20);
    f.Select({a});
    f.Run("actCenterObjects");
    EXPECT_NEAR(Pos(a).x() + 20, f.slide->Width() / 2, 0.01);
    EXPECT_NEAR(Pos(a).y() + 10, f.slide->Height() / 2, 0.01);
    f.view->Undo();
    EXPECT_EQ(Pos(a), QPointF(10, 10));

    f.Select({a});
    f.Run("mnuEditArrangeFitFillClient");
    EXPECT_EQ(a->Width(), f.slide->Width());
    f.view->Undo();
    EXPECT_EQ(a->Width(), 40);
}

// ------------------------------------------------------------ canvas size

TEST(Commands, ResizeCanvasToRectIsOneUndoStep)
{
    TCommandsFixture f;
    const QSizeF before(f.slide->Width(), f.slide->Height());
    TKRVShape* a = f.Shape(100, 100, 40, 20);
    TKRVShape* follower = f.Shape(200, 50, 40, 20);
    follower->SetAlignParent(true);
    ResizeCanvasToRect(*f.view, QRectF(50, 20, 300, 200));
    EXPECT_EQ(QSizeF(f.slide->Width(), f.slide->Height()), QSizeF(300, 200));
    EXPECT_EQ(QSizeF(f.view->CNV()->Width(), f.view->CNV()->Height()), QSizeF(300, 200));
    EXPECT_EQ(Pos(a), QPointF(50, 80));
    // Parked while the slide changed size, then given back.
    EXPECT_EQ(Pos(follower), QPointF(150, 30));
    EXPECT_EQ(follower->Width(), 40);
    EXPECT_TRUE(follower->AlignParent());

    ASSERT_TRUE(f.view->CanUndo());
    f.view->Undo();
    EXPECT_EQ(QSizeF(f.slide->Width(), f.slide->Height()), before);
    EXPECT_EQ(Pos(a), QPointF(100, 100));
    EXPECT_FALSE(f.view->CanUndo());

    // Autosize fits the canvas to what the slide holds.
    const QRectF extent = ObjectExtent(*a, true, 0).united(ObjectExtent(*follower, true, 0));
    f.Run("actAutosize");
    EXPECT_NEAR(f.slide->Width(), extent.width(), 0.01);
    EXPECT_NEAR(f.slide->Height(), extent.height(), 0.01);
    EXPECT_EQ(Pos(a), QPointF(100, 100) - extent.topLeft());
}

// ------------------------------------------------------------ position, size and name

TEST(Commands, RotationIsBroughtIntoZeroTo360)
{
    const std::pair<float, float> cases[] = {{-30, 330}, {400, 40}, {720, 360}, {360, 360}, {0, 0}, {-360, 0}, {725, 5}};
    for (const auto& [typed, applied] : cases)
        EXPECT_FLOAT_EQ(NormalizedRotation(typed), applied) << typed;
}

TEST(Commands, ElementIdRules)
{
    TCommandsFixture f;
    TKRVShape* shape = f.Shape(0, 0, 10, 10);
    shape->SetName(QStringLiteral("Shape1"));
    f.Shape(0, 0, 10, 10)->SetName(QStringLiteral("Box"));
    struct Case {
        const char* entry;
        TElementIdVerdict verdict;
        const char* messageStart;
    };
    const Case cases[] = {
        {"ZTOlabel", TElementIdVerdict::Refuse, "Element IDs with the prefix \"zto...\" are reserved"},
        {"ztoX", TElementIdVerdict::Refuse, "Element IDs with the prefix"},
        {"1box", TElementIdVerdict::Refuse, "Element IDs must start with a letter A..Z."},
        {"a b", TElementIdVerdict::Refuse, "Element IDs may only contain"},
        {"caf\xc3\xa9", TElementIdVerdict::Refuse, "Element IDs may only contain"},
        {"box", TElementIdVerdict::Refuse, "The element ID \"box\" is already used for another element."},
        {"shape1", TElementIdVerdict::Accept, ""},
        {"  Title_2 ", TElementIdVerdict::Accept, ""},
        {"   ", TElementIdVerdict::Keep, ""},
        {"Shape1", TElementIdVerdict::Keep, ""},
    };
    for (const Case& c : cases) {
        const TElementIdCheck check = CheckElementId(*shape, QString::fromUtf8(c.entry));
        EXPECT_EQ(check.verdict, c.verdict) << c.entry;
        if (*c.messageStart)
            EXPECT_TRUE(check.message.startsWith(QString::fromUtf8(c.messageStart))) << qPrintable(check.message);
        else
            EXPECT_TRUE(check.message.isEmpty()) << qPrintable(check.message);
    }
    EXPECT_TRUE(CheckElementId(*shape, QStringLiteral(" Title_2 ")).name == QStringLiteral("Title_2"));
}

TEST(Commands, PositionDialogRenamesAndAppliesOrDropsEverything)
{
    TCommandsFixture f;
    TKRVShape* shape = f.Shape(10, 20, 100, 50);
    shape->SetName(QStringLiteral("Shape1"));
    f.Shape(0, 0, 10, 10)->SetName(QStringLiteral("Other"));
    f.Select({shape});
    TPositionResult& r = f.dialogs->answer;
    r.accepted = true;
    r.left = {QStringLiteral("30"), QStringLiteral("10")};
    r.top = {QStringLiteral("20"), QStringLiteral("20")};
    r.width = {QStringLiteral("100"), QStringLiteral("100")};
    r.height = {QStringLiteral("50"), QStringLiteral("50")};
    r.rotation = {QStringLiteral("-30"), QStringLiteral("0")};
    r.hideOffline = {true, false};

    // A name another element has drops the whole result.
    r.name = QStringLiteral("OTHER");
    f.Run("actPositionSize");
    EXPECT_EQ(shape->Name(), QStringLiteral("Shape1"));
    EXPECT_EQ(Pos(shape), QPointF(10, 20));
    ASSERT_FALSE(f.prompts->messages.isEmpty());
    EXPECT_EQ(f.prompts->messages.last(),
              QStringLiteral("The element ID \"OTHER\" is already used for another element. Please choose a "
                             "different name!"));

    // A change of case only is a rename; the other fields apply too.
    r.name = QStringLiteral("shape1");
    f.Run("actPositionSize");
    EXPECT_EQ(shape->Name(), QStringLiteral("shape1"));
    EXPECT_EQ(Pos(shape).x(), 30);
    EXPECT_FLOAT_EQ(shape->RotationAngle(), 330);
    EXPECT_EQ(shape->HtmlClasses(), QStringLiteral("ztohideoffline"));
}

TEST(Commands, HideOfflineTokenAndRotatedSizeOffset)
{
    EXPECT_EQ(WithHideOffline(QStringLiteral(" a  b "), true), QStringLiteral("a  b ztohideoffline"));
    EXPECT_EQ(WithHideOffline(QStringLiteral("a ztohideoffline  b"), false), QStringLiteral("a b"));
    EXPECT_EQ(WithHideOffline(QStringLiteral("ztohideoffline"), true), QStringLiteral("ztohideoffline"));

    TCommandsFixture f;
    TKRVShape* s = f.Shape(0, 0, 100, 50);
    EXPECT_EQ(RotatedSizeOffset(*s, 200, 50), QPointF(0, 0));
    s->SetRotationAngle(90);
    // Turned a quarter, growing by 100 in width moves the box by (-50, 50) - (50, 0).
    const QPointF o = RotatedSizeOffset(*s, 200, 50);
    EXPECT_NEAR(o.x(), -50, 1e-3);
    EXPECT_NEAR(o.y(), 50, 1e-3);
}

// ------------------------------------------------------------ zoom

TEST(Commands, ZoomSliderAndMenu)
{
    EXPECT_DOUBLE_EQ(ZoomFromSlider(50), 5.5);
    EXPECT_DOUBLE_EQ(ZoomFromSlider(-50), 0.51);
    EXPECT_DOUBLE_EQ(ZoomFromSlider(0.4), 1);
    EXPECT_DOUBLE_EQ(ZoomFromSlider(100), 10);
    EXPECT_NEAR(ZoomFromSlider(-100), 0.02, 1e-12);

    TCommandsFixture f;
    QSlider* slider = f.w->ToolsPane()->ZoomSlider();
    slider->setValue(50);
    WaitFor([&] { return qFuzzyCompare(f.view->GetZoom(), 5.5f); });
    ASSERT_FLOAT_EQ(f.view->GetZoom(), 5.5f);
    f.Run("popZoom50");
    WaitFor([&] { return qFuzzyCompare(f.view->GetZoom(), 0.5f); });
    ASSERT_FLOAT_EQ(f.view->GetZoom(), 0.5f);
    EXPECT_EQ(f.w->Zoom(), 50);
    EXPECT_EQ(slider->value(), -51);
}

// ------------------------------------------------------------ format painter

TEST(Commands, FormatPainterSingleDoubleClickAndEscape)
{
    TCommandsFixture f;
    TKRVShape* source = f.Shape(10, 10, 50, 50);
    f.Select({source});
    QAction* painter = f.Action("actFormatPainter");
    ASSERT_TRUE(painter->isEnabled());

    // One click: a painter for one target.
    painter->trigger();
    EXPECT_TRUE(f.w->Controls().FormatPainterHighlighted());
    EXPECT_EQ(painter->shortcut(), QKeySequence(Qt::Key_Escape));
    ASSERT_TRUE(WaitFor([&] { return f.Selection().IsFormatPainting(false); })) << "f.Selection().IsFormatPainting(false)";
    EXPECT_FALSE(f.Selection().IsFormatPainting(true));
    // A click while it paints ends it.
    painter->trigger();
    EXPECT_FALSE(f.Selection().IsFormatPainting(false));
    EXPECT_FALSE(f.w->Controls().FormatPainterHighlighted());
    EXPECT_TRUE(painter->shortcut().isEmpty());

    // Two clicks within 300 ms: it stays on for several targets.
    f.Select({source});
    painter->trigger();
    painter->trigger();
    ASSERT_TRUE(WaitFor([&] { return f.Selection().IsFormatPainting(true); })) << "f.Selection().IsFormatPainting(true)";
    EXPECT_TRUE(painter->isChecked());
    // Escape is its shortcut now, and ends it like a click.
    QTest::keyClick(f.view, Qt::Key_Escape);
    EXPECT_FALSE(f.Selection().IsFormatPainting(false));
    EXPECT_FALSE(painter->isChecked());

    // Ended from the view (one use done, its source gone): Escape is free
    // again and does not start a new painter.
    f.Select({source});
    painter->trigger();
    ASSERT_TRUE(WaitFor([&] { return f.Selection().IsFormatPainting(false); })) << "f.Selection().IsFormatPainting(false)";
    f.Selection().EndFormatPaint();
    f.w->UpdateControls(1);
    EXPECT_TRUE(painter->shortcut().isEmpty());
    QTest::keyClick(f.view, Qt::Key_Escape);
    QTest::qWait(400);
    EXPECT_FALSE(f.Selection().IsFormatPainting(false));
}

// "Select" leaves insert mode: with the format painter on, the painter's
// source is no object waiting to be placed, and stays in the document.
TEST(Commands, SelectKeepsTheFormatPaintersSource)
{
    TCommandsFixture f;
    TKRVShape* source = f.Shape(10, 10, 50, 50);
    f.Select({source});
    f.Action("actFormatPainter")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Selection().IsFormatPainting(false); }));
    f.Run("btnSelect");
    const std::vector<TControl*> left = f.slide->Controls();
    EXPECT_NE(std::find(left.begin(), left.end(), source), left.end());
}

// ------------------------------------------------------------ animation mode

TEST(Commands, AnimationCurtainProgressWithoutPlayTimeIsComplete)
{
    TCommandsFixture f;
    f.Run("actAnimate");
    EXPECT_TRUE(f.w->Controls().AnimationHighlighted());
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::Animation);

    f.w->Controls().ViewAction(f.view, saAnimationStarting, QPoint());
    QWidget* curtain = f.w->Commands().AnimationCurtain();
    ASSERT_TRUE(curtain);
    EXPECT_TRUE(f.view->Animating());
    EXPECT_EQ(curtain->geometry(), f.w->rect());
    // The preview has no play time: no division by it, the bar is full.
    f.w->Controls().ViewAction(f.view, saAnimationProgress, QPoint(500, 0));
    EXPECT_EQ(f.w->Commands().AnimationProgressBar()->value(), 100);
    f.w->Controls().ViewAction(f.view, saAnimationFinished, QPoint());
    EXPECT_FALSE(f.w->Commands().AnimationCurtain());
    EXPECT_FALSE(f.view->Animating());

    // A press on the curtain stops the preview too.
    f.w->Controls().ViewAction(f.view, saAnimationStarting, QPoint());
    ASSERT_TRUE(f.w->Commands().AnimationCurtain());
    QTest::mouseClick(f.w->Commands().AnimationCurtain(), Qt::LeftButton);
    EXPECT_FALSE(f.w->Commands().AnimationCurtain());

    // Each toolbar item keeps its own highlight.
    f.Select({f.Shape(10, 10, 50, 50)});
    f.Action("actFormatPainter")->trigger();
    EXPECT_TRUE(f.w->Controls().AnimationHighlighted());
    EXPECT_TRUE(f.w->Controls().FormatPainterHighlighted());
    f.Run("actAnimate");
    EXPECT_FALSE(f.w->Controls().AnimationHighlighted());
    EXPECT_TRUE(f.w->Controls().FormatPainterHighlighted());
}

// ------------------------------------------------------------ selection commands

TEST(Commands, SelectAllTakesTheCurrentSlidesObjects)
{
    TCommandsFixture f;
    TKRVShape* a = f.Shape(10, 10, 50, 50);
    TKRVShape* b = f.Shape(100, 10, 50, 50);
    auto* group = new TKRVGroup(f.view->CNV());
    group->SetParent(f.slide);
    f.Shape(0, 0, 5, 5, group);
    f.w->UpdateControls(1);
    f.Run("actSelectAll");
    EXPECT_EQ(f.Selection().Objects(), (std::vector<TKRVObject*>{a, b, group}));
}

TEST(Commands, UndoRedoAndKeysReachTheSelection)
{
    TCommandsFixture f;
    TKRVShape* a = f.Shape(10, 10, 50, 50);
    // Turned, so that flipping changes it (a step changes something).
    a->SetRotationAngle(30);
    f.Select({a});
    f.w->UpdateControls(1);
    f.Run("actFlipHorz");
    ASSERT_TRUE(f.Action("actUndo")->isEnabled());
    f.Run("actUndo");
    EXPECT_TRUE(f.Action("actRedo")->isEnabled());
    f.Run("actRedo");
    EXPECT_TRUE(f.Action("actUndo")->isEnabled());

    // The keys: Ctrl+Z undoes, Ctrl+Y redoes as Ctrl+Shift+Z does.
    for (const Qt::KeyboardModifiers redo :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        f.view->setFocus();
        QTest::keyClick(f.view, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(f.view->CanRedo());
        if (redo & Qt::ShiftModifier)
            QTest::keyClick(f.view, Qt::Key_Z, redo);
        else
            QTest::keyClick(f.view, Qt::Key_Y, redo);
        EXPECT_FALSE(f.view->CanRedo()) << (redo & Qt::ShiftModifier ? "Ctrl+Shift+Z" : "Ctrl+Y");
        EXPECT_TRUE(f.view->CanUndo());
    }

    // Delete through the key: the object goes as one step.
    f.Select({a});
    f.w->UpdateControls(1);
    QTest::keyClick(f.view, Qt::Key_Delete);
    EXPECT_TRUE(f.Selection().IsEmpty());
    EXPECT_TRUE(f.slide->Controls().empty());
}

TEST(Commands, DeleteAndUndoDuringATextEditGoToTheEditor)
{
    TCommandsFixture f;
    auto* text = new TKRVText(f.view->CNV());
    text->SetParent(f.slide);
    text->SetBounds(10, 10, 200, 60);
    text->SetIsHTML(false);
    text->SetPlainText(QStringLiteral("Hello"));
    f.Select({text});
    f.Selection().StartEdit(0, 0);
    ASSERT_TRUE(f.Selection().IsEditing());
    f.w->UpdateControls(1);
    // The editor opened with its text selected: Delete empties it, not the slide.
    f.Run("actSelectDelete");
    EXPECT_TRUE(f.Selection().IsEditing());
    EXPECT_EQ(text->ParentControl(), f.slide);
    // Undo is the editor's own: the undo log has nothing and the edit stays open.
    EXPECT_FALSE(f.view->CanUndo());
    f.w->Commands().UndoRedo(-1);
    EXPECT_TRUE(f.Selection().IsEditing());
    f.w->Commands().UndoRedo(1);
    f.Selection().EndEdit(true);
    EXPECT_TRUE(text->PlainText().isEmpty());
}

TEST(Commands, EditorMenusAndContextMenu)
{
    TCommandsFixture f;
    TKRVShape* a = f.Shape(10, 10, 50, 50);
    f.Select({a});
    // The picture editor's menu: four restacking items, off without an editor.
    f.w->Controls().ViewAction(f.view, saPictureEditorMenu, QPoint(20, 20));
    auto* menu = f.w->findChild<QMenu*>(QStringLiteral("popViewImage"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_FALSE(menu->actions().front()->isEnabled());
    menu->close();
    // The view's context menu is the Edit menu.
    f.w->Controls().ViewAction(f.view, saContextMenu, QPoint(20, 20));
    EXPECT_TRUE(f.w->Actions().ViewContextMenu()->isVisible());
    f.w->Actions().ViewContextMenu()->close();
}
