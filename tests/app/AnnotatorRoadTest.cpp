// The whole program as it ships, started as main starts it (its panels,
// gallery, dialogs and settings in a private home), driven only through its
// widgets as a technical writer annotates a screenshot: insert and format
// annotations, edit them with the mouse, undo, quick formats, save and
// reopen, export a picture and an SVG (played in headless chromium), copy
// between documents, and quit without saving.
#include "RoadSupport.h"

#include "../browser/BrowserHarness.h"

#include "app/Pictova.h"

#include "panels/ConfirmCloseDialog.h"
#include "panels/SaveDialog.h"
#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/FormatPanesHost.h"
#include "panels/kit/NumberBox.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/objectformat/TextFormatControls.h"
#include "panels/themes/ThemeDelegates.h"

#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/View.h"
#include "files/KRVReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"
#include "shell/ColorPicker.h"
#include "shell/MainToolbar.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The size of the screenshot and, as step 1 checks, of the slide. The coordinates in the steps
// below are slide units within these bounds.
constexpr int kShotWidth = 1400;
constexpr int kShotHeight = 900;
// Opaque red with alpha in the top byte. The colour picker is given "#FF0000" without alpha, and
// the steps expect the full FF for it.
constexpr TAlphaColor kRed = 0xFFFF0000u;

// The state that the steps share. The object pointers belong to the open document and are valid
// only until it closes; step 6 clears them and FindObjects fills them again. home is declared
// before pictova, so the private folder outlives the program that uses it.
struct TRoad {
    TPrivateHome home;
    std::optional<TStartedPictova> pictova;
    TfrmMAIN* w = nullptr;

    // What the steps found, for the later steps.
    TKRVLine* arrow = nullptr;
    // Both are TKRVShape objects. After reopening, their fill type is what tells them apart.
    TKRVShape* rectangle = nullptr;
    TKRVShape* blur = nullptr;
    TKRVText* text = nullptr;
    std::vector<TKRVStepCallout*> steps;
    QString saved;
    QString chosenTheme;

    TRoad()
    {
        // An empty clipboard at the start keeps content left by an earlier test out of the
        // program.
        QGuiApplication::clipboard()->clear();
        pictova.emplace(home, MakeScreenshot(kShotWidth, kShotHeight), "settings-dialog.png");
        w = pictova->w;
        if (!w)
            return;
        w->resize(1500, 1000);
        pictova->Show();
        // An expectation and not an assertion, because a fatal assertion of googletest contains a
        // return that a constructor does not allow. The test body asserts on w instead.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
    }
    ~TRoad()
    {
        // Removes what step 8 copied, then ends the program while its home folder still exists.
        QGuiApplication::clipboard()->clear();
        pictova.reset();
    }

    // Null without a window or an open document. Slide, Area and UndoSteps use the view unchecked,
    // so a step asserts on View before it calls them.
    TfrmVIEW* View() const { return w ? w->CurrentView() : nullptr; }
    // The annotations of a document read from a file.
    void FindObjects()
    {
        arrow = nullptr, rectangle = nullptr, blur = nullptr, text = nullptr;
        steps.clear();
        // The order of the casts decides for an object that passes more than one of them: a step
        // callout or a text is taken before the test for a plain shape. Of several lines or texts,
        // the last one stays in its pointer, while the callouts are all collected.
        for (TControl* c : Slide()->Controls()) {
            if (auto* line = dynamic_cast<TKRVLine*>(c))
                arrow = line;
            else if (auto* step = dynamic_cast<TKRVStepCallout*>(c))
                steps.push_back(step);
            else if (auto* t = dynamic_cast<TKRVText*>(c))
                text = t;
            else if (auto* shape = dynamic_cast<TKRVShape*>(c))
                (shape->FillType() == TFillType::EffectBlur ? blur : rectangle) = shape;
        }
    }
    TKRVSelection* Selection() const { return View() ? static_cast<TKRVSelection*>(View()->Selector()) : nullptr; }
    QWidget* Area() const { return View()->ViewArea(); }
    TKRVObject* Slide() const { return View()->CNV()->Frames().front(); }
    // Where a point of the slide shows in the view's area.
    QPoint At(QPointF slidePoint) const { return AreaPoint(Slide(), slidePoint); }
    QToolButton* ToolButton(const char* action) const
    {
        // The toolbar creates the button for an action itself, so it is looked up through the
        // action. The result is null when the action has no widget there or one of another class.
        return qobject_cast<QToolButton*>(w->Toolbar()->widgetForAction(w->Actions()[action]));
    }
    // Keys as the user presses them in the main window (shortcuts need it
    // active; a popup or dialog that closed may have taken that).
    void Keys(QKeySequence keys)
    {
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        // Keys go to the widget that has the focus, as with a real keyboard. A step that needs the
        // shortcut to act on the slide sets the focus to Area first.
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keySequence(target, keys);
        QCoreApplication::processEvents();
    }
    TfrmFormatObject* ObjectPanel() const
    {
        auto* host = dynamic_cast<TFormatPanesHost*>(w->Services().panes.get());
        return host ? dynamic_cast<TfrmFormatObject*>(host->Panel(TFormatPaneKind::Object)) : nullptr;
    }
    TKRVObject* Selected() const
    {
        // Null for an empty selection and also for several objects. A comparison with one object
        // therefore proves too that nothing else is selected.
        return Selection() && Selection()->ObjectCount() == 1 ? Selection()->Objects().front() : nullptr;
    }
    template <class T> T* SelectedAs() const { return dynamic_cast<T*>(Selected()); }
    int UndoSteps() const { return View()->UndoStack() ? View()->UndoStack()->StepsDone() : -1; }

    // Clicks the toolbar's Shape gallery, then the item of a list by its
    // template's name: the view waits for the object to be drawn.
    void ChooseShape(TGalleryListId id, const char* name)
    {
        QToolButton* button = ToolButton("btnInsertShape");
        // A failed assertion leaves this method but not the calling step. The step notices through
        // its own check of the object that Place returns.
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        auto* gallery = dynamic_cast<TFrmPopup*>(w->Services().gallery.get());
        ASSERT_TRUE(gallery);
        ASSERT_TRUE(WaitFor([&] { return gallery->PopupVisible(); })) << "the shape gallery did not open";
        TGalleryList* list = gallery->List(id);
        // Entries without a template give null and are skipped; the search stops at the first item
        // with the wanted name.
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < list->count() && !item; ++i)
            if (TKRVObject* t = TGalleryList::TemplateOf(list->item(i)); t && t->Name() == QLatin1String(name))
                item = list->item(i);
        ASSERT_TRUE(item) << "no gallery item " << name;
        // visualItemRect is relative to the visible part of the list. Without scrolling, the
        // rectangle of an item further down lies outside the viewport and the click would miss it.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(WaitFor([&] { return !gallery->PopupVisible(); }));
        ASSERT_TRUE(Selection()->IsInserting()) << name << " does not wait to be placed";
    }
    // Draws the waiting object from one point of the slide to another.
    TKRVObject* Place(QPointF from, QPointF to)
    {
        // Counts on the new object being the only one selected after the drag. If it is not, the
        // result is null and the caller's cast fails.
        Drag(Area(), At(from), At(to));
        EXPECT_FALSE(Selection()->IsInserting());
        return Selected();
    }
    // A point of the area where a click hits the object, the nearest to a
    // share of its width and height (away from a line's middle handle and its ends).
    QPoint OnObject(const TKRVObject* o, QPointF share = QPointF(0.3, 0.3)) const
    {
        return PointOnObject(View(), Slide(), o, share);
    }
    // The slide begins at (0, 0), so (-30, -30) lies above and to the left of it.
    void ClickBesideTheSlide() { QTest::mouseClick(Area(), Qt::LeftButton, {}, At(QPointF(-30, -30))); }
    // Opens a section of a side panel as a user does, by its header.
    static void Open(const TPanelSection& section)
    {
        // A section that is already open is left alone, so steps can call this without knowing
        // what an earlier step opened.
        if (!section.header->Expanded())
            QTest::mouseClick(section.header, Qt::LeftButton, {}, QPoint(10, section.header->height() / 2));
        EXPECT_TRUE(section.header->Expanded());
    }
    // Clicks a panel's control once it shows (a section lays out after it opens).
    static void Press(QWidget* control)
    {
        // Clicking before the layout has given the control a size would send the click to a point
        // where it is not yet. The click goes 6 pixels in from the left edge, which does not
        // depend on how wide the layout makes the control.
        ASSERT_TRUE(WaitFor([&] { return control->isVisible() && control->width() > 0; }))
            << control->objectName().toStdString() << " does not show";
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    }
    // Selects the object alone by clicking on it.
    void Select(const TKRVObject* o)
    {
        QTest::mouseClick(Area(), Qt::LeftButton, {}, OnObject(o));
        EXPECT_EQ(Selected(), o) << "a click did not select " << o->Name().toStdString();
    }

    // Picks a colour in a colour button's picker by typing its hex value.
    void PickColor(TColorButton* button, const QString& hex)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        TFMXColorSelection* picker = nullptr;
        // The popup is looked up again in each round of the wait, because it may not exist yet
        // right after the click.
        ASSERT_TRUE(WaitFor([&] {
            picker = qobject_cast<TFMXColorSelection*>(QApplication::activePopupWidget());
            return picker && picker->isVisible();
        })) << "the colour picker did not open";
        // The old value is selected and deleted first, so the field holds nothing but the typed
        // text when OK is clicked.
        QLineEdit* edit = picker->HexEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, hex);
        QTest::mouseClick(picker->OKButton(), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return !picker->isVisible(); }));
    }
    // Types a number into a number box and leaves it.
    static void TypeNumber(QLineEdit* edit, const QString& value)
    {
        // Selecting everything makes the typed digits replace the old number. Without it, typing 3
        // into a box that shows 1 could give 13 or 31.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, value);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Save As through the save dialog: Kind chooses the radio button.
    bool SaveAs(const QString& file, const std::function<QRadioButton*(TFrmSaveAs*)>& kind,
                const QString& bitmapExtension = QString())
    {
        // The shortcut opens a modal dialog, so the answer is handed over as a second function and
        // not written after the call. The result is true when the dialog was answered and the file
        // exists. Each caller uses a file name of its own, so an older file cannot satisfy that
        // check.
        return AnswerModal<TFrmSaveAs>([&] {
                                           Keys(QKeySequence(QStringLiteral("Ctrl+Shift+S"))); },
                                       [&](TFrmSaveAs* d) {
                                           QTest::mouseClick(kind(d), Qt::LeftButton);
                                           if (!bitmapExtension.isEmpty())
                                               d->BitmapExt()->setCurrentIndex(d->BitmapExt()->findText(
                                                   bitmapExtension, Qt::MatchFixedString | Qt::MatchContains));
                                           // The dialog proposes the folder of the last save,
                                           // else the home's Pictures.
                                           EXPECT_EQ(d->Folder()->text(), QFileInfo(file).absolutePath());
                                           // Only the file name is typed; the folder is checked
                                           // above, not set. The target must therefore lie in the
                                           // folder that the dialog proposes.
                                           d->Filename()->selectAll();
                                           QTest::keyClicks(d->Filename(), QFileInfo(file).fileName());
                                           QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
                                       })
            && WaitFor([&] { return QFileInfo::exists(file); });
    }
};

// The slide as our renderer draws it.
QImage RenderSlide(TfrmVIEW* view)
{
    // Draws frame 0 with one pixel per slide unit, so the result can be compared pixel by pixel
    // with the exported PNG and the browser's screenshot.
    TKRVCanvas* canvas = view->CNV();
    const QSizeF size = canvas->Frames().front()->Size();
    return canvas->RenderFrameBitmap(0, qRound(size.width()), qRound(size.height())).Image();
}

// Where an object of the slide lies on the slide's picture.
QRect AreaOf(const TKRVObject* o) { return o->BoundsRect().toAlignedRect(); }

} // namespace

// One long session in nine steps that build on each other through r. An assertion inside a step
// ends that step's lambda and not the test, so the next step still runs. That is why the steps
// begin by checking the view and the objects they need.
TEST(AnnotatorRoad, AScreenshotIsAnnotatedSavedExportedCopiedAndLeft)
{
    TRoad r;
    ASSERT_TRUE(r.w) << "the program did not start its window";
    TStepRunner steps([&r] { return static_cast<QWidget*>(r.w); }, QStringLiteral("annotator-road"));

    steps.Run(1, "open-screenshot", [&] {
        ASSERT_TRUE(WaitFor([&] { return r.View() != nullptr; })) << "the screenshot of the command line did not open";
        TKRVObject* slide = r.Slide();
        EXPECT_EQ(slide->Size(), QSizeF(kShotWidth, kShotHeight));
        bool picture = false;
        // One image among the controls is enough; the test does not depend on its place in the
        // list.
        for (TControl* c : slide->Controls())
            picture = picture || dynamic_cast<TKRVImage*>(c);
        EXPECT_TRUE(picture) << "the slide holds no picture";
        EXPECT_EQ(r.w->Tabs()->count(), 1);
    });

    steps.Run(2, "insert-from-the-shape-gallery", [&] {
        ASSERT_TRUE(r.View());
        r.ChooseShape(TGalleryListId::Lines, "Line02");
        // The drag spans 260 by 130 units.
        r.arrow = dynamic_cast<TKRVLine*>(r.Place(QPointF(300, 200), QPointF(560, 330)));
        ASSERT_TRUE(r.arrow) << "no arrow was drawn";
        const QRect arrowArea = AreaOf(r.arrow);
        // Allows 20 units around the dragged rectangle for line width and arrow head. The width
        // test that follows rejects a tiny arrow, which would also fit inside.
        EXPECT_TRUE(QRect(QPoint(280, 180), QPoint(580, 350)).contains(arrowArea)) << "the arrow lies elsewhere";
        EXPECT_GT(arrowArea.width(), 150);

        r.ChooseShape(TGalleryListId::ShapeBasic, "basicShape01Rectangle");
        r.rectangle = dynamic_cast<TKRVShape*>(r.Place(QPointF(250, 400), QPointF(420, 480)));
        ASSERT_TRUE(r.rectangle);
        // 420 - 250 = 170. The tolerance covers the rounding of the drag to whole pixels of the
        // view.
        EXPECT_NEAR(r.rectangle->Width(), 170, 2);

        // Two callouts from the same template, one below the other. They must number themselves 1
        // and 2 in the order they are placed.
        for (QPointF at : {QPointF(620, 120), QPointF(620, 420)}) {
            r.ChooseShape(TGalleryListId::StepCallouts, "Step01");
            auto* step = dynamic_cast<TKRVStepCallout*>(r.Place(at, at + QPointF(40, 40)));
            ASSERT_TRUE(step);
            r.steps.push_back(step);
        }
        EXPECT_EQ(r.steps[0]->Value(), 1);
        EXPECT_EQ(r.steps[1]->Value(), 2);

        r.ChooseShape(TGalleryListId::Markers, "xMarker_c01");
        // Covers 360 by 220 units in the lower right of the slide. Step 7 measures in chromium how
        // much this area is smoothed.
        r.blur = dynamic_cast<TKRVShape*>(r.Place(QPointF(940, 600), QPointF(1300, 820)));
        ASSERT_TRUE(r.blur);
        EXPECT_EQ(r.blur->FillType(), TFillType::EffectBlur);
    });

    steps.Run(3, "text-and-outline-from-the-panel", [&] {
        ASSERT_TRUE(r.View());
        // Text, Simple Text, then drawn on the slide: the editor opens.
        QTest::mouseClick(r.ToolButton("btnInsertText"), Qt::LeftButton);
        QMenu* menu = nullptr;
        // The wait's condition also stores the menu, so the pointer is set as soon as the wait
        // succeeds.
        ASSERT_TRUE(WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QAction* simple = menu->findChild<QAction*>(QStringLiteral("MenuItem28"));
        ASSERT_TRUE(simple);
        // Clicks where the menu draws the entry. Triggering the action directly would pass even if
        // the user could not reach it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(simple).center());
        ASSERT_TRUE(WaitFor([&] { return r.Selection()->IsInserting(); }));
        r.text = dynamic_cast<TKRVText*>(r.Place(QPointF(700, 200), QPointF(1000, 260)));
        ASSERT_TRUE(r.text);
        ASSERT_TRUE(WaitFor([&] { return r.Selection()->Editor() != nullptr; })) << "the text's editor did not open";
        // The keys are sent to the view and not to an editor widget, so this also checks that
        // typing reaches the open text editor.
        QTest::keyClicks(r.View(), QStringLiteral("Click here"));
        // A click beside the slide ends the edit (Escape would cancel it).
        r.ClickBesideTheSlide();
        ASSERT_TRUE(WaitFor([&] { return r.text->GetPlainText(0) == QStringLiteral("Click here"); }))
            << r.text->GetPlainText(0).toStdString();

        // Bold, 24 pt and red on the whole selected text box.
        if (r.Selected() != r.text)
            r.Select(r.text);
        // The box itself must be selected, with no editor open, so that the format applies to the
        // whole text.
        ASSERT_EQ(r.Selected(), r.text);
        TfrmFormatObject* panel = r.ObjectPanel();
        ASSERT_TRUE(panel && panel->Widget()->isVisible()) << "the object format panel is not shown";
        TRoad::Open(panel->TextSection());
        TTextFormatControls* t = panel->Text();
        TRoad::Press(t->btnBold);
        QLineEdit* size = t->cbFormatFontsize->lineEdit();
        ASSERT_TRUE(size);
        // At 96 pixels per inch, 24 pt are 24 * 96 / 72 = 32 pixels, the value read back below.
        TRoad::TypeNumber(size, QStringLiteral("24"));
        r.PickColor(t->btnFormatTextColor, QStringLiteral("#FF0000"));
        TKRVTextFormat format;
        r.text->GetTextFormat(format);
        EXPECT_EQ(format.bold, 1);
        EXPECT_EQ(format.FontSize, 32) << "24 pt are 32 pixels";
        // The mask keeps the low 32 bits: alpha, red, green and blue.
        EXPECT_EQ(format.Color & 0xFFFFFFFF, kRed);

        // The rectangle: a red outline of 3 px and no fill.
        r.Select(r.rectangle);
        ASSERT_EQ(r.Selected(), r.rectangle);
        // Both sections are opened before their controls are used, since Press waits for a control
        // to show and a closed section would let that wait run out.
        TRoad::Open(panel->FillSection());
        TRoad::Open(panel->OutlineSection());
        TRoad::Press(panel->rbNoFill);
        TRoad::Press(panel->rbOutlineSolid);
        // The width of 3 is checked again after the file has been reopened in step 6.
        TRoad::TypeNumber(panel->edOutlineWidth->Edit(), QStringLiteral("3"));
        r.PickColor(panel->btnOutlineColor, QStringLiteral("#FF0000"));
        EXPECT_EQ(r.rectangle->FillType(), TFillType::None);
        EXPECT_EQ(r.rectangle->Stroke().Kind(), TBrushKind::Solid);
        EXPECT_FLOAT_EQ(r.rectangle->Stroke().Thickness(), 3);
        EXPECT_EQ(r.rectangle->Stroke().Color(), kRed);
    });

    steps.Run(4, "move-resize-undo-redo", [&] {
        ASSERT_TRUE(r.arrow && r.rectangle);
        // Kept for the undo check: the position before the move has to come back.
        const QPointF arrowAt = r.arrow->Position();
        r.Select(r.arrow);
        ASSERT_EQ(r.Selected(), r.arrow);
        const QPoint grip = r.OnObject(r.arrow);
        const double zoom = r.View()->GetZoom();
        // The mouse moves in pixels of the view, the arrow in slide units. At a zoom of 0.5 the
        // drag is 20 by 15 pixels, and the arrow still moves by 40 by 30. The tolerance of 3
        // allows for the rounding to whole pixels.
        Drag(r.Area(), grip, grip + QPoint(qRound(40 * zoom), qRound(30 * zoom)));
        const QPointF moved = r.arrow->Position();
        EXPECT_NEAR(moved.x() - arrowAt.x(), 40, 3);
        EXPECT_NEAR(moved.y() - arrowAt.y(), 30, 3);

        // The rectangle has had no fill since step 3. The click depends on OnObject finding a
        // point that still hits it.
        r.Select(r.rectangle);
        ASSERT_EQ(r.Selected(), r.rectangle);
        const QSizeF size = r.rectangle->Size();
        TKRVSelectionPoint* corner = r.Selection()->FindHandle(hpBottomRight);
        ASSERT_TRUE(corner);
        // The middle of the handle, converted from the handle's own coordinates to those in which
        // the drag is made.
        const QPointF c = corner->LocalToAbsolute(QPointF(corner->Width() / 2, corner->Height() / 2));
        Drag(r.Area(), c.toPoint(), c.toPoint() + QPoint(60, 40));
        const QSizeF resized = r.rectangle->Size();
        // This drag is not scaled by the zoom, so the checks are lower bounds. 60 by 40 pixels
        // exceed 30 by 20 slide units as long as the zoom is below 2.
        EXPECT_GT(resized.width(), size.width() + 30);
        EXPECT_GT(resized.height(), size.height() + 20);

        // The resize was the last change, so it is undone first and the move second. Redo then
        // runs in the opposite order. The sizes and positions are compared with the recorded ones,
        // without the margins used for the drags.
        QTest::mouseClick(r.ToolButton("actUndo"), Qt::LeftButton);
        EXPECT_EQ(r.rectangle->Size(), size);
        QTest::mouseClick(r.ToolButton("actUndo"), Qt::LeftButton);
        EXPECT_EQ(r.arrow->Position(), arrowAt);
        QTest::mouseClick(r.ToolButton("actRedo"), Qt::LeftButton);
        EXPECT_EQ(r.arrow->Position(), moved);
        QTest::mouseClick(r.ToolButton("actRedo"), Qt::LeftButton);
        EXPECT_EQ(r.rectangle->Size(), resized);
    });

    steps.Run(5, "quick-formats", [&] {
        ASSERT_TRUE(r.rectangle);
        r.Select(r.rectangle);
        ASSERT_EQ(r.Selected(), r.rectangle);
        TfrmFormatObject* panel = r.ObjectPanel();
        ASSERT_TRUE(panel);
        // The tiles and the theme button are found by their object names. Renaming these widgets
        // in the panel makes this step fail.
        auto* tiles = panel->Widget()->findChild<QListWidget*>(QStringLiteral("quickFormatList"));
        ASSERT_TRUE(tiles) << "the object format panel has no quick format tiles (widget \"quickFormatList\")";
        auto* themeButton = panel->Widget()->findChild<QToolButton*>(QStringLiteral("themeButton"));
        ASSERT_TRUE(themeButton) << "the object format panel has no theme button (widget \"themeButton\")";
        // 42 colour tiles, one header and at least 6 shadow presets, 49 entries in one list. The
        // click positions below count on this order.
        ASSERT_GE(tiles->count(), 42 + 1 + 6);
        // Another colour theme from the list the theme button opens.
        const QString themeBefore = r.w->Services().panes->ColorTheme();
        QTest::mouseClick(themeButton, Qt::LeftButton);
        QListWidget* themes = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            themes = QApplication::activePopupWidget()
                ? QApplication::activePopupWidget()->findChild<QListWidget*>(QStringLiteral("lbPalette"))
                : nullptr;
            return themes && themes->isVisible();
        })) << "the theme list did not open";
        QListWidgetItem* other = nullptr;
        // Takes the first entry that is neither a heading nor the current theme. Picking the
        // current one would make the comparison below fail although the list works.
        for (int i = 0; i < themes->count() && !other; ++i)
            if (!themes->item(i)->data(kThemeHeaderRole).toBool() && !themes->item(i)->isSelected())
                other = themes->item(i);
        ASSERT_TRUE(other) << "the theme list offers no other theme";
        themes->scrollToItem(other);
        QTest::mouseClick(themes->viewport(), Qt::LeftButton, {}, themes->visualItemRect(other).center());
        ASSERT_TRUE(WaitFor([&] { return !themes->isVisible(); }));
        // Kept for step 9, which expects this theme in the stored settings.
        r.chosenTheme = r.w->Services().panes->ColorTheme();
        EXPECT_NE(r.chosenTheme, themeBefore) << "the theme did not change";
        // Read after the theme change, so the counts that follow cover the two tile clicks alone.
        // Each click must add exactly one undo step.
        const int before = r.UndoSteps();
        const TAlphaColor stroke = r.rectangle->Stroke().Color();
        // Row 2, column 3 of the colour tiles.
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualItemRect(tiles->item(2 * 6 + 3)).center());
        EXPECT_EQ(r.UndoSteps(), before + 1);
        EXPECT_NE(r.rectangle->Stroke().Color(), stroke) << "the colour tile changed nothing";
        // The second shadow preset (the first, after the colours and the
        // header, is "no shadow").
        EXPECT_FALSE(r.rectangle->Shadow());
        // Index 42 is the header, 43 the first preset and 44 the second.
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualItemRect(tiles->item(44)).center());
        EXPECT_TRUE(r.rectangle->Shadow()) << "the shadow preset gave no shadow";
        EXPECT_EQ(r.UndoSteps(), before + 2);
    });

    steps.Run(6, "save-close-reopen", [&] {
        ASSERT_TRUE(r.View());
        r.saved = r.home.Path("Pictures/annotated.pictx");
        ASSERT_TRUE(r.SaveAs(r.saved, [](TFrmSaveAs* d) { return d->Pictx(); })) << "nothing was saved";
        // Drawn before the document closes, as the picture that the reopened one is compared with.
        const QImage before = RenderSlide(r.View());
        const int objects = int(r.Slide()->Controls().size());
        const QString html = r.text ? r.text->GetHTML() : QString();
        // Puts the focus on the slide, so that the shortcut is not sent to a field of the save
        // dialog or the panel.
        r.Area()->setFocus();
        r.Keys(QKeySequence(QStringLiteral("Ctrl+W")));
        // The document has just been saved, so it should close without a question. A dialog that
        // asks would keep the tab open, and the wait would fail.
        ASSERT_TRUE(WaitFor([&] { return r.w->Tabs()->count() == 0; })) << "the saved document did not close";
        // The objects go with the closed document. Cleared pointers let a later step stop at its
        // first assertion if the reopening fails, instead of reading freed memory.
        r.arrow = nullptr, r.rectangle = nullptr, r.blur = nullptr, r.text = nullptr;
        r.steps.clear();

        // File, Open Recent, the document: through the menu bar.
        QMenu* file = r.w->Actions().Menu(QStringLiteral("mnuFile"));
        QMenu* recent = r.w->Actions().Menu(QStringLiteral("mnuFileOpenRecent"));
        ASSERT_TRUE(file && recent);
        QMenuBar* bar = r.w->menuBar();
        // The way through the menus is clicked entry by entry, since each menu has to be open
        // before its entries have a place to click on.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        ASSERT_TRUE(WaitFor([&] { return file->isVisible(); })) << "the File menu did not open";
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(recent->menuAction()).center());
        ASSERT_TRUE(WaitFor([&] { return recent->isVisible(); })) << "Open Recent did not open";
        // An entry matches by its visible text or by the full path in its data, so the test does
        // not depend on how the menu shortens paths.
        QAction* entry = nullptr;
        for (QAction* a : recent->actions())
            if (a->text().contains(QStringLiteral("annotated")) || a->data().toString() == r.saved)
                entry = a;
        ASSERT_TRUE(entry) << "Open Recent does not list the saved document";
        QTest::mouseClick(recent, Qt::LeftButton, {}, recent->actionGeometry(entry).center());
        ASSERT_TRUE(WaitFor([&] { return r.View() != nullptr; })) << "Open Recent opened nothing";
        EXPECT_EQ(int(r.Slide()->Controls().size()), objects);
        const QImage after = RenderSlide(r.View());
        // Of the 1400 * 900 = 1260000 pixels, a share of 0.002 lets 2520 differ.
        EXPECT_LE(DifferingShare(before, after), 0.002);
        r.FindObjects();
        ASSERT_TRUE(r.arrow && r.rectangle && r.blur && r.text) << "the reopened document lost objects";
        ASSERT_EQ(r.steps.size(), 2u);
        // The sum 1 + 2 holds in either order, so the test does not demand that the callouts are
        // read back in the order in which they were placed.
        EXPECT_EQ(r.steps[0]->Value() + r.steps[1]->Value(), 3);
        EXPECT_EQ(r.text->GetHTML(), html);
        EXPECT_FLOAT_EQ(r.rectangle->Stroke().Thickness(), 3);
    });

    // After a failed reopening the saved document is opened directly, so
    // that the later steps can still be checked.
    if (!r.View() && !r.saved.isEmpty() && QFileInfo::exists(r.saved) && r.w->OpenFile(r.saved))
        r.FindObjects();

    steps.Run(7, "export-png-and-svg", [&] {
        ASSERT_TRUE(r.View() && r.text && r.blur && r.steps.size() == 2);
        const QImage ours = RenderSlide(r.View());
        const QString png = r.home.Path("Pictures/annotated.png");
        ASSERT_TRUE(r.SaveAs(png, [](TFrmSaveAs* d) { return d->Bitmap(); }, QStringLiteral("png")));
        const QImage written(png);
        // The sizes must agree before the pixels are compared, hence an assertion and not an
        // expectation.
        ASSERT_EQ(written.size(), ours.size());
        EXPECT_LE(DifferingShare(written, ours), 0.002) << "the PNG is not our render of the slide";

        const QString svg = r.home.Path("Pictures/annotated.svg");
        ASSERT_TRUE(r.SaveAs(svg, [](TFrmSaveAs* d) { return d->Svg(); }));
        const QString screenshot = r.home.Path("annotated-in-chromium.png");
        QJsonObject output;
        QString error;
        // The driver gets the SVG, the size of our render and the path for its screenshot. Equal
        // sizes let the browser's picture be compared with ours directly.
        ASSERT_TRUE(BrowserHarness::RunNodeDriver(
            QStringLiteral("svg-road.js"),
            {svg, QString::number(ours.width()), QString::number(ours.height()), screenshot}, output, error))
            << error.toStdString();
        // The text is taken from the driver's results, so "Click here" must be present in the SVG
        // as text and not just as drawn shapes.
        const QJsonObject seen = output.value(QStringLiteral("results")).toObject();
        const QString texts = seen.value(QStringLiteral("text")).toString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Click here"))) << texts.toStdString();
        const QImage theirs(screenshot);
        ASSERT_EQ(theirs.size(), ours.size());
        // Leaves out 8 pixels on each side, where the blur meets the unblurred surroundings. Of
        // 360 by 220 pixels, about 344 by 204 are measured.
        const QRect shotArea = AreaOf(r.blur).adjusted(8, 8, -8, -8);
        // Measured against a fresh copy of the screenshot in the same area: the blurred region
        // must have less than a quarter of its roughness.
        EXPECT_LT(Roughness(theirs, shotArea), Roughness(MakeScreenshot(kShotWidth, kShotHeight), shotArea) / 4)
            << "the blur region does not blur the screenshot in chromium";
        // The annotations look as our render draws them (the fidelity test's
        // measure: a text's glyph edges may differ more).
        for (TKRVObject* o : {static_cast<TKRVObject*>(r.steps[0]), static_cast<TKRVObject*>(r.steps[1]),
                              static_cast<TKRVObject*>(r.text), static_cast<TKRVObject*>(r.rectangle),
                              static_cast<TKRVObject*>(r.arrow)})
            EXPECT_LE(DifferingShare(ours, theirs, AreaOf(o)), dynamic_cast<TKRVTextShape*>(o) ? 0.08 : 0.02)
                << o->Name().toStdString() << " differs in chromium (" << screenshot.toStdString() << ")";
    });

    steps.Run(8, "copy-paste-and-copy-as-picture", [&] {
        ASSERT_TRUE(r.View() && r.arrow);
        // Kept to recognise the new document: the tab count alone would not show that the view has
        // changed to it.
        TfrmVIEW* first = r.View();
        const QRect arrowArea = AreaOf(r.arrow);
        r.Select(r.arrow);
        ASSERT_EQ(r.Selected(), r.arrow);
        r.Area()->setFocus();
        r.Keys(QKeySequence::Copy);
        // Copy as Picture: a PNG of the arrow.
        QGuiApplication::clipboard()->clear();
        // The clipboard was cleared after the first copy, so a PNG found now must come from this
        // shortcut.
        r.Keys(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(mime && mime->hasFormat(QStringLiteral("image/png"))) << "Copy as Picture put no PNG";
        const QImage picture = QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG");
        // The arrow alone: far smaller than the slide, and black where it is drawn.
        EXPECT_GT(picture.width(), arrowArea.width() / 2);
        EXPECT_LT(picture.width(), kShotWidth / 2);
        EXPECT_LT(picture.height(), kShotHeight / 2);
        // Counts pixels that are nearly opaque and nearly black. The alpha test matters because a
        // transparent pixel can also have the grey value 0. More such pixels than the arrow is
        // wide means more than a hairline across it.
        int dark = 0;
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                dark += qAlpha(argb.pixel(x, y)) > 200 && qGray(argb.pixel(x, y)) < 60 ? 1 : 0;
        EXPECT_GT(dark, arrowArea.width()) << "the picture does not show the arrow";
        // Copies the arrow as an object once more, because Copy as Picture has replaced the
        // clipboard's content.
        r.Keys(QKeySequence::Copy);

        r.Keys(QKeySequence::New);
        ASSERT_TRUE(WaitFor([&] { return r.w->Tabs()->count() == 2 && r.View() != first; }));
        // Counted first, since a new slide may already hold controls. The paste must add exactly
        // one, and it is expected at the end of the list.
        const size_t before = r.Slide()->Controls().size();
        r.Area()->setFocus();
        r.Keys(QKeySequence::Paste);
        ASSERT_EQ(r.Slide()->Controls().size(), before + 1);
        EXPECT_TRUE(dynamic_cast<TKRVLine*>(r.Slide()->Controls().back())) << "the pasted object is no arrow";
    });

    steps.Run(9, "quit-without-saving", [&] {
        ASSERT_TRUE(r.View());
        // An unsaved change: everything nudged one step to the right.
        r.Area()->setFocus();
        r.Keys(QKeySequence::SelectAll);
        r.Keys(QKeySequence(Qt::Key_Right));
        EXPECT_TRUE(r.View()->AnyChanges());
        // Read while the program still runs; after quitting it is compared with the stored value.
        const QString theme = r.w->Services().panes->ColorTheme();
        // Every document with changes asks; each is answered Don't Save.
        int asked = 0;
        // The save question is modal and holds up the call that sent Ctrl+Q. A timer still fires
        // in the dialog's event loop and can answer it there.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TFrmConfirmClose*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || d->property("answered").toBool())
                return;
            // Marks the dialog as answered, so that another tick while it closes neither clicks
            // nor counts a second time.
            d->setProperty("answered", true);
            ++asked;
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnNo")), Qt::LeftButton);
        });
        answer.start(20);
        r.Keys(QKeySequence(QStringLiteral("Ctrl+Q")));
        // The timer must keep running during this wait, as a second document may ask after the
        // first. The result is not used here, because the assertion after the timer stops checks
        // the same condition.
        WaitFor([&] { return !r.w->isVisible(); });
        answer.stop();
        EXPECT_GE(asked, 1) << "no save question";
        ASSERT_TRUE(WaitFor([&] { return !r.w->isVisible(); })) << "Don't Save did not quit";
        // A new object reads the settings file from disk, so the checks see what the program
        // really wrote and not what it held in memory.
        TUserdata stored;
        stored.SetConfigFile(r.home.SettingsFile());
        ASSERT_TRUE(stored.Load()) << r.home.SettingsFile().toStdString();
        QRect bounds;
        bool maximized = false;
        // The placement is stored under the window's object name and must be a valid rectangle,
        // not merely an existing entry.
        EXPECT_TRUE(stored.GetWindowPlacement(r.w->objectName(), bounds, maximized) && bounds.isValid())
            << "no window placement was stored";
        EXPECT_EQ(stored.ColorTheme(), theme);
        // Empty when step 5 ended before it chose a theme. The stored theme is then compared just
        // with the one the program was using.
        if (!r.chosenTheme.isEmpty()) {
            EXPECT_EQ(stored.ColorTheme(), r.chosenTheme);
        }
    });
}
