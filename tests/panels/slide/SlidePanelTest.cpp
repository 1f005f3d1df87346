// The slide panel on a real view: sizes typed, locked, chosen by aspect and
// from the common sizes menu, the main picture fitted with the size, the
// autosize option, the background steps and the title and description.
#include "SlidePanelFixture.h"

#include "editing/ViewSelection.h"
#include "model/KRVImage.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "shell/MainActions.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A click on a check box's or radio button's indicator.
void ClickBox(QAbstractButton* box)
{
    // QTest clicks a widget's centre by default, and in a box stretched across the panel that
    // point can lie right of the indicator and caption, where a click toggles nothing. Eight
    // pixels from the left edge stays on the indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Types a number into a box as a user does: select all, type, Return.
void Type(TNumberBox* box, int value)
{
    // Selecting everything first makes the digits replace the old number instead of joining it.
    // Return ends the edit, and the tests read the canvas straight after it.
    box->Edit()->setFocus();
    box->Edit()->selectAll();
    QTest::keyClicks(box->Edit(), QString::number(value));
    QTest::keyClick(box->Edit(), Qt::Key_Return);
}

// A box without a value gives -1, which no test expects as a size, so an empty box fails the
// comparison.
int Shown(TNumberBox* box) { return qRound(box->Value().value_or(-1)); }

// The menu entry whose caption begins with text (sub-menus searched too).
QAction* Entry(QMenu* menu, const QString& text)
{
    // The search goes depth first and returns the first match. A sub-menu's own caption never
    // counts, only the entries in it. Matching the beginning is enough because a size entry
    // carries a tab and its size after the name.
    for (QAction* a : menu->actions()) {
        if (a->menu())
            if (QAction* found = Entry(a->menu(), text))
                return found;
        if (!a->menu() && a->text().startsWith(text))
            return a;
    }
    return nullptr;
}

// Encodes a plain image as PNG in memory, so a picture can be loaded from real file data without a
// file on disk.
QByteArray Png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pixel size is 400 x 200 whatever r is, so tests can tell a picture's own size from its size
// on the slide. The bounds are set last, so r holds whatever loading does to them. Without pixels
// the picture has neither bitmap nor file name from here.
TKRVImage* AddPicture(TSlidePanelFixture& f, const QRectF& r, bool withPixels = true)
{
    auto* p = new TKRVImage(f.canvas());
    p->SetParent(f.slide);
    if (withPixels)
        EXPECT_TRUE(p->LoadFromData(Png(400, 200), QStringLiteral("shot.png")));
    p->SetBoundsRect(r);
    return p;
}

// The menu is prepared before the search, as its entries are brought up to date there. ASSERT_NE
// needs a void function and leaves only this helper: if the entry is not found, the calling test
// runs on with the size unchanged.
void ChoosePortraitPost(TSlidePanelFixture& f)
{
    f.panel->PrepareCommonSizes();
    QAction* post = Entry(f.panel->CommonSizesMenu(), QStringLiteral("Post (portrait)"));
    ASSERT_NE(post, nullptr);
    f.panel->ChooseCommonSize(post);
}

} // namespace

TEST(SlidePanel, AspectButtonsFollowTheLoadedSize)
{
    // The tag is the aspect button's number, 169 for 16:9, 43 for 4:3 and 32 for 3:2, with 0 for
    // Custom.
    const struct {
        int w, h, tag;
    } cases[] = {{1920, 1080, 169}, {800, 600, 43}, {1500, 1000, 32}, {1000, 1000, 0}};
    for (const auto& c : cases) {
        TSlidePanelFixture f(c.w, c.h);
        EXPECT_EQ(f.panel->PressedAspect(), c.tag) << c.w << " x " << c.h;
        EXPECT_EQ(Shown(f.panel->WidthBox()), c.w);
        EXPECT_EQ(Shown(f.panel->HeightBox()), c.h);
    }
    // A canvas read with no height: Custom, no ratio to keep, nothing divides by zero.
    TSlidePanelFixture f;
    // The size changes behind the panel, so Init has to run again before the panel is asked about
    // it.
    f.view->SetSize(800, 0, true);
    f.panel->Init(f.view.get());
    EXPECT_EQ(f.panel->PressedAspect(), 0);
    EXPECT_EQ(f.panel->LockedRatio(), 0);
    Type(f.panel->WidthBox(), 900);
    EXPECT_EQ(Shown(f.panel->HeightBox()), 1) << "no ratio leaves the other box alone";
}

TEST(SlidePanel, TheLockKeepsTheRatioOfTypedSizes)
{
    TSlidePanelFixture f;
    ASSERT_TRUE(f.panel->LockButton()->isChecked()) << "locked by default";
    // 800 x 600 locks the ratio at 4:3, so a width of 1000 asks for a height of 1000 * 600 / 800 =
    // 750. Typing the height of 300 below works the other way and gives a width of 400.
    Type(f.panel->WidthBox(), 1000);
    EXPECT_EQ(Shown(f.panel->HeightBox()), 750);
    EXPECT_EQ(f.CanvasSize(), QSize(1000, 750));
    EXPECT_EQ(f.slide->Size(), QSizeF(1000, 750));
    Type(f.panel->HeightBox(), 300);
    EXPECT_EQ(Shown(f.panel->WidthBox()), 400);
    EXPECT_EQ(f.CanvasSize(), QSize(400, 300));

    // Unlocked: the other side stays and the aspect bar follows.
    QTest::mouseClick(f.panel->LockButton(), Qt::LeftButton);
    EXPECT_FALSE(f.settings.CanvasLockAspectRatio()) << "the setting follows the button";
    Type(f.panel->HeightBox(), 400);
    EXPECT_EQ(f.CanvasSize(), QSize(400, 400));
    EXPECT_EQ(f.panel->PressedAspect(), 0);
    // A spin step is a change of its own.
    QTest::mouseClick(f.panel->WidthBox()->UpButton(), Qt::LeftButton);
    // One click on the up button adds 10 to the width. The lock is off by now, so the height stays
    // at 400.
    EXPECT_EQ(f.CanvasSize(), QSize(410, 400));
    // Sizes typed one after another are one step.
    f.view->Undo();
    // A single undo goes from 410 x 400 past 400 x 400, 400 x 300 and 1000 x 750 to the size at
    // loading, so the spin click joined the typed sizes in the log.
    EXPECT_EQ(f.CanvasSize(), QSize(800, 600));
    EXPECT_FALSE(f.view->CanUndo());
}

TEST(SlidePanel, AnAspectButtonSetsTheHeightAndKeepsTheWidth)
{
    TSlidePanelFixture f(1000, 700);
    // With the lock on, the new height could drive the width by the old ratio: 562 * 1000 / 700 is
    // about 803. The width box must still show 1000 after the click.
    ASSERT_TRUE(f.panel->LockButton()->isChecked());
    QTest::mouseClick(f.panel->AspectButton(169), Qt::LeftButton);
    EXPECT_EQ(Shown(f.panel->HeightBox()), 562) << "562.5 halves to even";
    EXPECT_EQ(Shown(f.panel->WidthBox()), 1000);
    EXPECT_EQ(f.CanvasSize(), QSize(1000, 562));
    EXPECT_EQ(f.panel->PressedAspect(), 169);
    QTest::mouseClick(f.panel->AspectButton(32), Qt::LeftButton);
    // 1000 * 2 / 3 = 666.67, rounded to 667.
    EXPECT_EQ(f.CanvasSize(), QSize(1000, 667));
}

TEST(SlidePanel, ACommonSizeIsTakenAsChosen)
{
    TSlidePanelFixture f;
    // The option is written straight to the canvas, and the panel's check box takes it up in the
    // Init that follows.
    f.canvas()->Config().AutosizeOnSave = true;
    f.panel->Init(f.view.get());
    ASSERT_TRUE(f.panel->LockButton()->isChecked());
    ChoosePortraitPost(f);
    // The lock is on at 4:3, which would turn a width of 1080 into a height of 810. A common size
    // passes the lock by and then sets it anew: 1080 * 1000 / 1350 = 800.
    EXPECT_EQ(f.CanvasSize(), QSize(1080, 1350));
    EXPECT_EQ(f.panel->LockedRatio(), 800);
    EXPECT_FALSE(f.panel->AutosizeOnSaveBox()->isChecked());
    EXPECT_FALSE(f.canvas()->Config().AutosizeOnSave);
    EXPECT_TRUE(f.panel->AutosizeCallout()->isHidden()) << "a chosen size switches it off silently";
    EXPECT_TRUE(f.prompts->asked.isEmpty()) << "no picture, no question";
    // The same size again does nothing.
    f.view->Undo();
    EXPECT_EQ(f.CanvasSize(), QSize(800, 600));
    f.panel->Init(f.view.get());

    // The menu's top entries.
    f.settings.SetCanvasDefWidth(640);
    f.settings.SetCanvasDefHeight(480);
    f.panel->PrepareCommonSizes();
    // The list holds pointers to the menu's actions and is used again after the next
    // PrepareCommonSizes. Preparing must therefore update these two entries in place, not replace
    // them.
    QList<QAction*> top = f.panel->CommonSizesMenu()->actions();
    EXPECT_EQ(top[0]->text(), QStringLiteral("Default Size\t640 x 480"));
    EXPECT_FALSE(top[1]->isVisible()) << "no main picture";
    f.panel->ChooseCommonSize(top[0]);
    EXPECT_EQ(f.CanvasSize(), QSize(640, 480));
    AddPicture(f, QRectF(10, 10, 200, 100));
    f.panel->PrepareCommonSizes();
    EXPECT_TRUE(top[1]->isVisible());
    // The entry offers the picture's pixel size, 400 x 200, and not the 200 x 100 it takes up on
    // the slide.
    EXPECT_EQ(top[1]->text(), QStringLiteral("shot.png\t400 x 200"));
}

TEST(SlidePanel, ATypedSizeSwitchesAutosizeOnSaveOffWithTheCallout)
{
    TSlidePanelFixture f;
    f.canvas()->Config().AutosizeOnSave = true;
    f.panel->Init(f.view.get());
    EXPECT_TRUE(f.panel->AutosizeOnSaveBox()->isChecked());
    Type(f.panel->WidthBox(), 1200);
    EXPECT_FALSE(f.panel->AutosizeOnSaveBox()->isChecked());
    EXPECT_FALSE(f.canvas()->Config().AutosizeOnSave);
    // isHidden reads the widget's own flag, so the answer does not depend on its parents being
    // shown. A typed size brings the callout up, while a common size leaves it hidden.
    EXPECT_FALSE(f.panel->AutosizeCallout()->isHidden());
    // The user's own click on the box sets the option and hides the callout.
    ClickBox(f.panel->AutosizeOnSaveBox());
    EXPECT_TRUE(f.canvas()->Config().AutosizeOnSave);
    EXPECT_TRUE(f.panel->AutosizeCallout()->isHidden());
}

TEST(SlidePanel, BackgroundStepsAndTheTransparentColour)
{
    TSlidePanelFixture f;
    // Colours are 0xAARRGGBB. Transparent clears only the alpha byte, which is why Color fill can
    // bring the same colour back.
    f.canvas()->SetBackgroundColor(0xFF336699u);
    f.panel->Init(f.view.get());
    ASSERT_TRUE(f.panel->ColorFillButton()->isChecked());
    EXPECT_TRUE(f.panel->FillColorButton()->isEnabled());
    EXPECT_EQ(f.panel->FillColorButton()->Color(), 0xFF336699u);

    ClickBox(f.panel->TransparentButton());
    EXPECT_EQ(f.canvas()->BackgroundColor(), 0x00336699u) << "red, green and blue kept";
    EXPECT_FALSE(f.panel->FillColorButton()->isEnabled());
    EXPECT_TRUE(f.view->AnyChanges());
    ClickBox(f.panel->ColorFillButton());
    EXPECT_EQ(f.canvas()->BackgroundColor(), 0xFF336699u);
    // The two radio changes are one step.
    f.view->Undo();
    // The colour is the same before and after the two clicks, so this line alone proves little.
    // That nothing is left to undo shows they share one step.
    EXPECT_EQ(f.canvas()->BackgroundColor(), 0xFF336699u);
    EXPECT_FALSE(f.view->CanUndo());
    f.view->Redo();

    // Code that checks a radio button changes nothing.
    f.canvas()->SetBackgroundColor(0x00112233u);
    f.panel->Init(f.view.get());
    EXPECT_TRUE(f.panel->TransparentButton()->isChecked());
    // The button shows the colour as opaque while the canvas keeps alpha 0, so a switch to Color
    // fill has a visible colour to use.
    EXPECT_EQ(f.panel->FillColorButton()->Color(), 0xFF112233u);
    EXPECT_EQ(f.canvas()->BackgroundColor(), 0x00112233u);

    // Every picked colour is a step; picked colours are opaque.
    TSlidePanelFixture g;
    // A fresh fixture starts with an empty undo log, so the two undos below meet only the two
    // picks.
    g.canvas()->SetBackgroundColor(0xFFFFFFFFu);
    g.panel->Init(g.view.get());
    g.panel->FillColorButton()->Pick(0x80FF0000u);
    g.panel->FillColorButton()->Pick(0xFF00FF00u);
    EXPECT_EQ(g.canvas()->BackgroundColor(), 0xFF00FF00u);
    g.view->Undo();
    // The first pick had alpha 0x80; the step holds it as 0xFF.
    EXPECT_EQ(g.canvas()->BackgroundColor(), 0xFFFF0000u);
    g.view->Undo();
    EXPECT_EQ(g.canvas()->BackgroundColor(), 0xFFFFFFFFu);
}

TEST(SlidePanel, TitleAndDescriptionMarkTheDocumentWithoutAStep)
{
    TSlidePanelFixture f;
    // Clears the mark first, so that the check below sees only what the two edits did.
    f.view->SetAnyChanges(false);
    f.panel->TitleEdit()->setFocus();
    f.panel->TitleEdit()->selectAll();
    QTest::keyClicks(f.panel->TitleEdit(), QStringLiteral("Login"));
    // The title is read with no Return and no change of focus, so it has to reach the canvas while
    // it is being typed.
    EXPECT_EQ(f.canvas()->Config().MetaTitle, QStringLiteral("Login"));
    f.panel->DescriptionEdit()->setPlainText(QStringLiteral("The login page"));
    EXPECT_EQ(f.canvas()->Config().MetaDescription, QStringLiteral("The login page"));
    EXPECT_TRUE(f.view->AnyChanges());
    EXPECT_FALSE(f.view->CanUndo());
    // Loading writes nothing back.
    f.view->SetAnyChanges(false);
    f.panel->Init(f.view.get());
    EXPECT_FALSE(f.view->AnyChanges());
}

TEST(SlidePanel, TheAutosizeButtonRunsTheCommand)
{
    QMainWindow window;
    QMenuBar bar;
    TMainActions actions(window, bar);
    int runs = 0;
    QObject::connect(actions["actAutosize"], &QAction::triggered, [&runs] { ++runs; });
    // A disabled QAction does not emit triggered, so the command is enabled before the click.
    actions["actAutosize"]->setEnabled(true);
    TSlidePanelFixture f;
    // The fixture's own panel has no actions, so a second panel is built from a copy of its
    // context. It is declared after the actions and its host, and so is destroyed before them.
    TPanelContext context = f.panel->Context();
    context.actions = &actions;
    QWidget host;
    TfrmFormatFrame panel(context, &host);
    ShowPanel(host, panel.Widget());
    panel.Init(f.view.get());
    QTest::mouseClick(panel.AutosizeButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

// ------------------------------------------------------------- main picture

TEST(SlidePanel, AnEmptyPictureIsFittedWithoutAQuestion)
{
    TSlidePanelFixture f;
    TKRVImage* empty = AddPicture(f, QRectF(10, 10, 100, 50), false);
    ASSERT_TRUE(empty->Bitmap().IsEmpty());
    ChoosePortraitPost(f);
    EXPECT_TRUE(f.prompts->asked.isEmpty());
    // The fit covers the whole slide and does not keep the picture's proportions.
    EXPECT_EQ(empty->BoundsRect(), QRectF(0, 0, 1080, 1350));
}

TEST(SlidePanel, YesFitsThePictureAndOneUndoTakesBackSizeAndPicture)
{
    TSlidePanelFixture f;
    TKRVImage* picture = AddPicture(f, QRectF(50, 50, 400, 200));
    Type(f.panel->WidthBox(), 1000); // a typed size first: its own step
    ASSERT_EQ(f.CanvasSize(), QSize(1000, 750));
    f.prompts->answer = true;
    ChoosePortraitPost(f);
    ASSERT_EQ(f.prompts->asked.size(), 1);
    EXPECT_TRUE(f.prompts->asked[0].contains(QStringLiteral("\"shot.png\"")));
    EXPECT_EQ(f.CanvasSize(), QSize(1080, 1350));
    EXPECT_EQ(picture->BoundsRect(), QRectF(0, 0, 1080, 1350));
    // The typed width and the common size are separate steps, though typed sizes merge among
    // themselves. The first undo must restore both the slide's size and the picture's bounds, and
    // stop at 1000 x 750.
    f.view->Undo();
    EXPECT_EQ(f.CanvasSize(), QSize(1000, 750));
    EXPECT_EQ(picture->BoundsRect(), QRectF(50, 50, 400, 200));
    f.view->Undo();
    EXPECT_EQ(f.CanvasSize(), QSize(800, 600));
    EXPECT_FALSE(f.view->CanUndo());
}

TEST(SlidePanel, NoLeavesThePictureAndOneUndoTakesBackTheSize)
{
    TSlidePanelFixture f;
    TKRVImage* picture = AddPicture(f, QRectF(50, 50, 400, 200));
    f.prompts->answer = false;
    // The answer No concerns only the picture; the chosen size is still applied.
    ChoosePortraitPost(f);
    EXPECT_EQ(f.CanvasSize(), QSize(1080, 1350));
    EXPECT_EQ(picture->BoundsRect(), QRectF(50, 50, 400, 200));
    f.view->Undo();
    EXPECT_EQ(f.CanvasSize(), QSize(800, 600));
    EXPECT_FALSE(f.view->CanUndo());
}

TEST(SlidePanel, APresetOfTheSlidesOwnSizeWritesOnlyThePictureStep)
{
    TSlidePanelFixture f(1080, 1000);
    TKRVImage* picture = AddPicture(f, QRectF(50, 50, 400, 200));
    // The boxes show another size than the slide's (the canvas alone changed).
    f.slide->SetSize(1080, 1350);
    // The panel still holds 1080 x 1000 from its Init, so the preset is a change to the panel but
    // not to the slide. Only the picture has something to undo.
    f.prompts->answer = true;
    ChoosePortraitPost(f);
    EXPECT_EQ(picture->BoundsRect(), QRectF(0, 0, 1080, 1350));
    // A move after it stays a step of its own.
    TViewSelection* selection = f.view->Selector();
    // A move is logged by a pair of calls around it, with true before the change and false after
    // it.
    selection->WriteUndo(uMove, {picture}, true, false);
    picture->SetPosition(QPointF(5, 5));
    selection->WriteUndo(uMove, {picture}, false, false);
    f.view->Undo();
    // The first undo takes back the move alone, to the fitted corner at 0, 0. Had the move merged
    // with the fit, the picture would be back at 50, 50.
    EXPECT_EQ(picture->Position(), QPointF(0, 0));
    f.view->Undo();
    EXPECT_EQ(picture->BoundsRect(), QRectF(50, 50, 400, 200));
    EXPECT_FALSE(f.view->CanUndo());
}
