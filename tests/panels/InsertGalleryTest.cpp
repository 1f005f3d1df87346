// The insert gallery on a real main window (offscreen) with the document
// made at build time: previews, theme colours, sections, the popup and its
// keys, drags, insertion of every kind, and documents that cannot be read.
#include "EventWaits.h"
#include "GallerySupport.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "files/GalleryFiles.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/ObjectPreview.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"
#include "shell/Helpers.h"
#include "shell/MainToolbar.h"
#include "shell/ObjectInsertion.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <set>

namespace {

using L = TGalleryListId;

// A shown window with one empty document.
struct TGalleryWindow : TGalleryFixture {
    TfrmVIEW* view = nullptr;
    // Filled by NewEmptyDocument in the constructor; Drop counts this object's controls to find
    // what was added.
    TKRVObject* slide = nullptr;
    // The base constructor sets the data folder and installs the gallery before Start shows the
    // window. A test with a folder of its own must therefore pass it here, and one that changes
    // settings or services first uses TGalleryFixture instead.
    explicit TGalleryWindow(const QString& data = GalleryDataDir()) : TGalleryFixture(data)
    {
        Start();
        view = NewEmptyDocument(*w, slide);
        w->UpdateControls(1);
    }
    // Null if the toolbar shows no tool button for the action, so callers assert the result.
    QToolButton* Button(const char* action) const
    {
        return qobject_cast<QToolButton*>(w->Toolbar()->widgetForAction(w->Actions()[action]));
    }
    // Drops a template on the view as a drag from the gallery would.
    TKRVObject* Drop(TKRVObject* templ, QPointF at = QPointF(200, 150))
    {
        // The ASSERT macros need a function returning void, so a missing template is reported here
        // and then handled by an ordinary return.
        EXPECT_TRUE(templ);
        if (!templ)
            return nullptr;
        // The number of controls before the drop tells whether anything was added. Without this a
        // refused drop would return whatever object happened to be last on the slide.
        const size_t before = slide->Controls().size();
        // In a real drag the QDrag object would own the data. Here no such object exists, so the
        // unique_ptr frees it after the drop.
        std::unique_ptr<QMimeData> data(MakeGalleryDragData(templ, false, QPoint(0, 0)));
        w->Insertion().ViewDragDropObject(view, data.get(), at);
        const std::vector<TControl*> after = slide->Controls();
        return after.size() > before ? dynamic_cast<TKRVObject*>(after.back()) : nullptr;
    }
};

// Mean of the red, green and blue of the pixels that are mostly opaque;
// -1 without any.
double MeanLevel(const QImage& picture)
{
    // Converted to plain ARGB, so that a partly transparent pixel keeps its full colour and is not
    // darkened by its alpha.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Leaves out the faint edge pixels of a smoothed stroke, so that the mean tells the
            // colour of the stroke itself: 255 for white, 0 for black.
            if (qAlpha(p) < 200)
                continue;
            sum += (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
            ++n;
        }
    return n ? sum / n : -1;
}

// The average difference of two pictures' channels (0 to 255).
double Difference(const QImage& a, const QImage& b)
{
    // Premultiplied pixels hold no colour where they are fully transparent, so invisible colours
    // cannot count as a difference.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Pictures of different sizes count as entirely different, at the top of the range.
    if (x.size() != y.size())
        return 255;
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                + std::abs(qAlpha(p) - qAlpha(q));
        }
    // Divided by four channels for each pixel: if red alone differs by 10 all over, the result is
    // 2.5.
    return sum / (4.0 * x.width() * x.height());
}

// Where a point of a slide shows in its view's area.
QPoint AreaPointOf(const TKRVObject* slide, QPointF slidePoint)
{
    return slide->LocalToAbsolute(slidePoint).toPoint();
}

// Delivers the event at once, without the event queue. The buttons are those held after the event,
// so a release passes Qt::NoButton, while the button that caused it is still given as the left
// one.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(InsertGallery, PreviewsAreOurRenderOfTheTemplatesFittedAtTwiceTheItemSize)
{
    TGalleryWindow f;
    EXPECT_EQ(f.List(L::ShapeBasic)->count(), 12);
    EXPECT_EQ(f.List(L::ShapeArrows)->count(), 70);
    // Painted on first need only.
    EXPECT_TRUE(TGalleryList::PreviewOf(f.List(L::ShapeBasic)->item(0)).isNull());
    // Fills in the previews that were still null above; the comparisons below need them.
    f.gallery->EnsurePreviews();
    for (L id : {L::ShapeBasic, L::Callouts, L::Flowchart}) {
        QListWidgetItem* item = f.List(id)->item(2);
        TKRVObject* templ = TGalleryList::TemplateOf(item);
        ASSERT_TRUE(templ);
        // The list's preview is the painter's picture for the shown side
        // (strokes at least a pixel there); at its own side it is our
        // document render of the template.
        ASSERT_EQ(TGalleryList::PreviewOf(item), RenderObjectPreview(*templ, 56, f.List(id)->ShownPictureSide()));
        const QImage preview = RenderObjectPreview(*templ, 56);
        ASSERT_EQ(preview.size(), QSize(56, 56));
        // Our document render of the template alone, fitted the same way.
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        ASSERT_TRUE(f.gallery->ResCanvas()->FetchSelectedObjects(0, 0, {templ}, png, false, QStringLiteral("png")));
        const QImage render = QImage::fromData(png.data());
        ASSERT_FALSE(render.isNull());
        QImage fitted(56, 56, QImage::Format_ARGB32_Premultiplied);
        fitted.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is compared.
            QPainter p(&fitted);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Keeps the proportions and centres the rest: a render of 200 x 100 becomes 56 x 28
            // and is drawn at y = (56 - 28) / 2 = 14.
            const QSize size = render.size().scaled(56, 56, Qt::KeepAspectRatio);
            p.drawImage(QRect(QPoint((56 - size.width()) / 2, (56 - size.height()) / 2), size), render);
        }
        // Two different ways of scaling do not give identical pixels, so a mean difference below 6
        // of 255 is accepted.
        EXPECT_LT(Difference(preview, fitted), 6.0) << templ->Name().toStdString();
    }
    // The n-th step item shows the n-th icon.
    const QImage icon(QDir(GalleryDataDir()).filePath(GalleryStepIconFolder() + QStringLiteral("/stepEyeA-.png")));
    // Item 4 is the fifth: 4 / 3 = 1 is the eye form and 4 % 3 = 1 the letter "A". The picture
    // must equal the file exactly, without being scaled.
    EXPECT_EQ(TGalleryList::PreviewOf(f.List(L::StepCallouts)->item(4)), icon);
}

TEST(InsertGallery, LinesAndSpotlightsFollowTheTheme)
{
    TGalleryWindow f;
    auto* line = dynamic_cast<TKRVLine*>(TGalleryList::TemplateOf(f.List(L::Lines)->item(0)));
    ASSERT_TRUE(line);
    // Goes there and back, so that a colour which sticks after the first change is noticed in
    // either direction.
    for (bool dark : {true, false, true}) {
        f.gallery->LoadResources(dark);
        f.gallery->EnsurePreviews();
        // Looked up again after each load, so that no template pointer from before LoadResources
        // is used.
        line = dynamic_cast<TKRVLine*>(TGalleryList::TemplateOf(f.List(L::Lines)->item(0)));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Stroke().Color(), dark ? 0xFFFFFFFFu : 0xFF000000u);
        // The stroke's colour alone would not show that the preview was painted again; its mean
        // brightness does. The limits of 200 and 55 leave room for smoothed pixels.
        const double level = MeanLevel(TGalleryList::PreviewOf(f.List(L::Lines)->item(0)));
        if (dark)
            EXPECT_GT(level, 200);
        else
            EXPECT_LT(level, 55);
        auto* spot = dynamic_cast<TKRVSpotlight*>(f.Template(L::Markers, QStringLiteral("xMarker_d01")));
        ASSERT_TRUE(spot);
        EXPECT_EQ(spot->FillColor(), dark ? 0xFFFFFFFFu : 0xFF000000u);
    }
}

TEST(InsertGallery, FoldedSectionsAreStoredAndRestored)
{
    // Outlives the first window, so that the second one can start from the same setting.
    QString stored;
    {
        TGalleryWindow f;
        f.Trigger("btnInsertShape");
        ASSERT_TRUE(f.gallery->PopupVisible());
        // A user's clicks on the two headings.
        for (L id : {L::Flowchart, L::ShapePaper}) {
            QLabel* label = f.gallery->SectionLabel(id);
            QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        }
        EXPECT_TRUE(f.List(L::ShapePaper)->isHidden());
        EXPECT_TRUE(f.gallery->SectionLabel(L::Flowchart)->text().startsWith(QStringLiteral("\u25B6")));
        stored = f.settings.ShapeGalleriesHidden();
        // The flowchart heading was clicked first, yet the paper list is stored first: the text
        // does not follow the order of the clicks. Each name ends with a comma, the last one too.
        EXPECT_EQ(stored, QStringLiteral("lbShapePaper,lbFlowchart,"));
        // The popup is as high as its visible parts.
        const int folded = f.gallery->PnlShapes()->height();
        f.gallery->ShapeLabelClick(L::ShapePaper);
        // Unfolding adds exactly the height of the list, since its heading was visible all along.
        // The next click folds it again.
        EXPECT_EQ(f.gallery->PnlShapes()->height(), folded + f.List(L::ShapePaper)->height());
        f.gallery->ShapeLabelClick(L::ShapePaper);
        f.gallery->HidePopup();
    }
    // The plain fixture, because the stored setting has to be in place before Start builds the
    // window.
    TGalleryFixture again;
    again.settings.SetShapeGalleriesHidden(stored);
    again.Start();
    for (L id : {L::ShapePaper, L::Flowchart}) {
        EXPECT_TRUE(again.List(id)->isHidden());
        EXPECT_TRUE(again.gallery->SectionLabel(id)->text().startsWith(QStringLiteral("\u25B6")));
        // The heading's tag is 0 while its section is folded.
        EXPECT_EQ(ControlTag(again.gallery->SectionLabel(id)), 0);
    }
    EXPECT_TRUE(again.gallery->SectionLabel(L::Lines)->text().startsWith(QStringLiteral("\u25BC")));
}

TEST(InsertGallery, PopupKeysEscapeAndTheButton)
{
    TGalleryWindow f;
    QToolButton* button = f.Button("btnInsertShape");
    ASSERT_TRUE(button);
    f.Trigger("btnInsertShape");
    QWidget* popup = f.gallery->PopupControl();
    ASSERT_TRUE(popup->isVisible());
    // The button stays pressed for as long as the popup is open, and the callback checked next is
    // set for the same time. Both are checked again after Escape.
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(f.gallery->OnInsertObjectClick);
    // The popup may be up to 6 pixels higher than the panel inside it, but not lower, or the last
    // section would be cut off.
    EXPECT_GE(popup->height(), f.gallery->PnlShapes()->height());
    EXPECT_LE(popup->height(), f.gallery->PnlShapes()->height() + 6);

    const size_t before = f.slide->Controls().size();
    QTest::keyClick(popup, Qt::Key_Return); // consumed, nothing happens
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(f.view->Selector()->IsInserting());
    // With nothing selected, the first arrow key selects the first item and does not step past it.
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(f.List(L::ShapeBasic)->currentRow(), 0);
    QTest::keyClick(popup, Qt::Key_End);
    // End has selected the last of the 12 basic shapes, so Right crosses into the next list.
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(f.List(L::Callouts)->currentRow(), 0);
    // One selection is shared by all the lists: entering the callouts has to clear it in the list
    // that was left.
    EXPECT_TRUE(f.List(L::ShapeBasic)->selectedItems().isEmpty());
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(f.gallery->OnInsertObjectClick);
    EXPECT_EQ(f.slide->Controls().size(), before);
    // The panel went back to the gallery.
    EXPECT_EQ(f.gallery->PnlShapes()->parentWidget(), f.gallery);
}

TEST(InsertGallery, ADragStartsBeyondTwoPixels)
{
    TGalleryWindow f;
    f.Trigger("btnInsertShape");
    TGalleryList* list = f.List(L::ShapeBasic);
    int drags = 0;
    TKRVObject* dragged = nullptr;
    // Stands in for the start of a real drag, whose own event loop would hold up the test, and
    // records what would have been dragged.
    list->StartDrag = [&](TKRVObject* templ, bool favorite, QPoint, const QPixmap& picture) {
        ++drags;
        dragged = templ;
        EXPECT_FALSE(favorite);
        EXPECT_FALSE(picture.isNull());
    };
    const QPoint start = list->visualItemRect(list->item(3)).center();
    // Each direction is judged by itself and must exceed 2 pixels. The move (2, 2) is about 2.8
    // pixels long and still starts nothing, while (3, 0) and (0, -3) do.
    for (QPoint move : {QPoint(2, 2), QPoint(-2, 0), QPoint(3, 0), QPoint(0, -3)}) {
        drags = 0;
        // The events go to the viewport, because that is the widget on which an item view receives
        // its mouse events.
        SendMouse(list->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
        SendMouse(list->viewport(), QEvent::MouseMove, start + move, Qt::LeftButton);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, start + move, Qt::NoButton);
        EXPECT_EQ(drags, std::abs(move.x()) > 2 || std::abs(move.y()) > 2 ? 1 : 0) << move.x() << "," << move.y();
    }
    EXPECT_EQ(dragged, TGalleryList::TemplateOf(list->item(3)));
    f.gallery->HidePopup();
}

TEST(InsertGallery, AClickedItemWaitsToBePlacedAndEveryKindLandsWithItsClass)
{
    TGalleryWindow f;
    f.Trigger("btnInsertShape");
    TGalleryList* basic = f.List(L::ShapeBasic);
    // A click without a move chooses the item: the popup closes and the view's selector holds a
    // new object until it is placed.
    QTest::mouseClick(basic->viewport(), Qt::LeftButton, {}, basic->visualItemRect(basic->item(0)).center());
    EXPECT_FALSE(f.gallery->PopupVisible());
    auto* selection = static_cast<TKRVSelection*>(f.view->Selector());
    ASSERT_TRUE(selection->IsInserting());
    EXPECT_EQ(selection->ObjectToInsert()->ClassName(), QStringLiteral("TKRVShape"));
    // Gives up the waiting object, so that the drops below start from a view that is not
    // inserting.
    selection->EndInsert(false);

    struct TKind {
        L list;
        const char* name;
        const char* cls;
    };
    // Template compares names exactly, so the case of each name here must be that of the document,
    // as in "Line02".
    const TKind kinds[] = {
        {L::Lines, "Line02", "TKRVLine"},           {L::ShapeArrows, "arrow_a1", "TKRVShape"},
        {L::ShapeBasic, "basicShape10Star", "TKRVShape"}, {L::Callouts, "Callout01", "TKRVCalloutShape"},
        {L::Markers, "xMarker_a01", "TKRVMarker"},  {L::Markers, "xMarker_b01", "TKRVMarkerLine"},
        {L::Flowchart, "fc03Decision", "TKRVShape"}, {L::ShapePaper, "paper_a01", "TKRVShape"},
    };
    for (const TKind& k : kinds) {
        TKRVObject* o = f.Drop(f.Template(k.list, QString::fromLatin1(k.name)));
        ASSERT_TRUE(o) << k.name;
        EXPECT_EQ(o->ClassName(), QString::fromLatin1(k.cls)) << k.name;
    }
    // Two steps number on.
    TKRVObject* step = f.Template(L::StepCallouts, QStringLiteral("Step01"));
    // Both drops use the same template, so the second number comes from the steps already on the
    // slide and not from the template.
    auto* first = dynamic_cast<TKRVStepCallout*>(f.Drop(step));
    auto* second = dynamic_cast<TKRVStepCallout*>(f.Drop(step, QPointF(300, 150)));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Value(), 1);
    EXPECT_EQ(second->Value(), 2);
    // A spotlight covers the slide.
    TKRVObject* spot = f.Drop(f.Template(L::Markers, QStringLiteral("xMarker_d03")));
    // The drop point of (200, 150) has no effect on a spotlight: it starts at the slide's corner
    // and takes its whole size.
    ASSERT_TRUE(dynamic_cast<TKRVSpotlight*>(spot));
    EXPECT_EQ(spot->Position(), QPointF(0, 0));
    EXPECT_EQ(spot->Size(), f.slide->Size());
    // The three effect regions stay what they are.
    for (const char* name : {"xMarker_c01", "xMarker_c02", "xMarker_c03"}) {
        auto* region = dynamic_cast<TKRVShape*>(f.Drop(f.Template(L::Markers, QString::fromLatin1(name))));
        ASSERT_TRUE(region) << name;
        EXPECT_TRUE(region->HasFillEffect()) << name;
    }
}

// Chosen from the gallery and left unplaced, an item changes nothing of the
// document: no mark on its tab or in the title, nothing to undo, no
// question when it closes, and nothing left behind when another item is
// chosen. Placed, it is a change: marked, and undone as one step.
TEST(InsertGallery, OnlyAPlacedItemMarksTheDocumentModified)
{
    // Answers the question about closing in place of a real dialog and counts how often it is
    // asked. Declining to save lets the document close without writing a file.
    struct TCloseQuestions : ShellDialogs {
        int asked = 0;
        bool Offers(TShellDialog d) const override { return d == TShellDialog::ConfirmClose; }
        bool RunPreferences(QWidget*, TUserdata&) override { return false; }
        void RunAbout(QWidget*, int) override {}
        TConfirmCloseResult RunConfirmClose(QWidget*, const TConfirmCloseRequest&) override
        {
            ++asked;
            return {TConfirmCloseAnswer::DontSave, false};
        }
    };
    // The plain fixture, so that the dialogs can be replaced before Start.
    TGalleryFixture f;
    auto questions = std::make_unique<TCloseQuestions>();
    // Taken before the move below. The services own the object from then on, and the reference
    // stays good while they keep it.
    TCloseQuestions& closing = *questions;
    f.services.dialogs = std::move(questions);
    TfrmMAIN& w = f.Start();
    const QString picture = f.dir.filePath(QStringLiteral("screen.png"));
    QImage screen(640, 400, QImage::Format_RGB32);
    screen.fill(QColor(0xE1, 0xE5, 0xEB));
    ASSERT_TRUE(screen.save(picture));
    auto* button = qobject_cast<QToolButton*>(w.Toolbar()->widgetForAction(w.Actions()["btnInsertShape"]));
    ASSERT_TRUE(button);
    TGalleryList* steps = f.List(L::StepCallouts);
    // Looked up at each call, because the test closes its view and opens another. A stored pointer
    // would outlast the first view.
    auto view = [&] { return w.CurrentView(); };
    auto selection = [&] { return static_cast<TKRVSelection*>(view()->Selector()); };
    auto tab = [&] { return w.Tabs()->tabText(w.Tabs()->currentIndex()); };
    // An ASSERT inside a lambda leaves the lambda and not the test, so the checks after a call
    // still run.
    auto chooseTheFirstStep = [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits, because the popup need not be visible as soon as the click returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.gallery->PopupVisible(); }));
        QTest::mouseClick(steps->viewport(), Qt::LeftButton, {}, steps->visualItemRect(steps->item(0)).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.gallery->PopupVisible(); }));
        ASSERT_TRUE(selection()->IsInserting());
    };
    auto stepsOnTheSlide = [&] {
        std::vector<TKRVStepCallout*> found;
        view()->CNV()->Frames().front()->GetChildObjectsByClass(found);
        return found;
    };
    // Takes the four signs of a changed document together: the view's flag, the star on the tab,
    // the star in the title and the undo action.
    auto expectUntouched = [&](const char* when) {
        EXPECT_FALSE(view()->AnyChanges()) << when;
        EXPECT_EQ(tab(), QStringLiteral("screen.png")) << when;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("screen.png - Pictova")) << when;
        EXPECT_FALSE(w.Actions()["actUndo"]->isEnabled()) << when;
    };

    // Opened, the view zooms to the picture; the user chooses after that.
    auto open = [&] {
        ASSERT_TRUE(w.OpenFile(picture));
        // The points of the later drag are worked out from the slide's place in the view, which is
        // still moving until the zoom ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->Animating(); }));
    };
    open();
    expectUntouched("opened");
    chooseTheFirstStep();
    // Sent to whichever widget has the focus, as a key press by the user would be, so it also
    // checks that the focus is where Escape can work.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    expectUntouched("chosen, then Escape");
    chooseTheFirstStep();
    expectUntouched("chosen again");
    // Closes while an item is still waiting. No question may come up, since nothing has been
    // placed.
    w.Actions()["actClose"]->trigger();
    EXPECT_TRUE(w.Views().empty());
    EXPECT_EQ(closing.asked, 0);

    open();
    chooseTheFirstStep();
    // Choosing a second time replaces the first waiting step. The count and the number 1 checked
    // below would both be wrong if the first had stayed.
    chooseTheFirstStep();
    TKRVObject* slide = view()->CNV()->Frames().front();
    const QPoint from = AreaPointOf(slide, QPointF(100, 100));
    const QPoint to = AreaPointOf(slide, QPointF(150, 150));
    QWidget* area = view()->ViewArea();
    // Drawing from one corner to the other places the step, which ends the insertion.
    DragWithLeftButton(area, from, to);
    ASSERT_FALSE(selection()->IsInserting());
    // The one placed step, numbered 1: the unplaced one is gone.
    ASSERT_EQ(stepsOnTheSlide().size(), 1u);
    EXPECT_EQ(stepsOnTheSlide().front()->Value(), 1);
    EXPECT_TRUE(stepsOnTheSlide().front()->Visible());
    EXPECT_TRUE(view()->AnyChanges());
    EXPECT_EQ(tab(), QStringLiteral("screen.png*"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("screen.png* - Pictova"));
    ASSERT_TRUE(w.Actions()["actUndo"]->isEnabled());
    w.Actions()["actUndo"]->trigger();
    EXPECT_TRUE(stepsOnTheSlide().empty());
    w.Actions()["actClose"]->trigger();
    EXPECT_TRUE(w.Views().empty());
    // Closing after the undo still asks once. Together with the 0 above, this shows that the
    // question comes from the placed item.
    EXPECT_EQ(closing.asked, 1);
}

TEST(InsertGallery, ABlurRegionAfterAWhiteRectangleStaysABlur)
{
    TGalleryWindow f;
    // Inserted first, so that the gallery has just delivered a shape with a plain colour fill.
    // That fill must not carry over to the blur region that follows.
    auto* rectangle = dynamic_cast<TKRVShape*>(f.Drop(f.Template(L::ShapeBasic, QStringLiteral("basicShape01Rectangle"))));
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->FillType(), TFillType::Color);
    auto* blur = dynamic_cast<TKRVShape*>(f.Drop(f.Template(L::Markers, QStringLiteral("xMarker_c01"))));
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->FillType(), TFillType::EffectBlur);
    EXPECT_EQ(blur->Stroke().Kind(), TBrushKind::None);
    // Both were dropped at the same point. The region must cover the rectangle exactly, or the
    // pixels read below would not show its blurred outline.
    EXPECT_EQ(blur->BoundsRect(), rectangle->BoundsRect());

    // A picture of the slide, as an export makes it, shows the rectangle
    // blurred: light inside (white, with some of the outline's black spread
    // in by a blur as strong as the region is large), its black outline
    // smeared to grey.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(TKRVWriter(f.view->CNV()).SaveToBitmap(png, QStringLiteral("slide.png"), 0));
    const QImage render = QImage::fromData(png.data());
    ASSERT_FALSE(render.isNull());
    const QRectF r = blur->BoundsRect().translated(-f.slide->Position());
    const QRgb inside = render.pixel(r.center().toPoint());
    EXPECT_GE(qGray(inside), 200) << "inside: " << std::hex << inside;
    // One pixel inside the left edge at half height, where the rectangle's outline runs.
    const QRgb edge = render.pixel(QPoint(int(r.left()) + 1, int(r.center().y())));
    // A sharp black outline would give about 0 and fail here; an outline blurred away to plain
    // white would give 255 and fail the next check. Between the two limits it is smeared but
    // visible.
    EXPECT_GT(qGray(edge), 40) << "the outline is blurred: " << std::hex << edge;
    EXPECT_LT(qGray(edge), 235) << "the outline still shows: " << std::hex << edge;
}

TEST(InsertGallery, DocumentsThatCannotBeReadLeaveEmptyListsAndOneMessage)
{
    QFile built(QDir(GalleryDataDir()).filePath(GalleryDocumentName()));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray bytes = built.readAll();
    for (const char* kind : {"missing", "truncated", "no slide"}) {
        // Made before the window and so removed after it: the gallery's folder exists for as long
        // as the window does.
        QTemporaryDir data;
        const QString file = data.filePath(GalleryDocumentName());
        if (qstrcmp(kind, "truncated") == 0) {
            // The file is closed at the end of this branch, so all its bytes are written before
            // the gallery reads it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // A zip keeps its directory at the end, so the first third alone cannot be opened as
            // an archive.
            out.write(bytes.left(bytes.size() / 3));
        } else if (qstrcmp(kind, "no slide") == 0) {
            // A document that can be read, but whose one shape lies at the top and not on a slide,
            // so the gallery finds no frame to take templates from.
            ASSERT_TRUE(WriteDocument(file, false, [](TKRVCanvas& c, TKRVObject*) { new TKRVShape(&c); }));
        }
        TGalleryWindow f(data.path());
        // The message may come after the window is shown, so the test waits for it before
        // counting.
        WaitFor([&] { return f.prompts->messages.size() == 1; });
        ASSERT_EQ(f.prompts->messages.size(), 1);
        EXPECT_TRUE(f.prompts->messages.front().contains(QDir::toNativeSeparators(file))) << kind;
        for (int i = 0; i < kGalleryListCount; ++i)
            EXPECT_EQ(f.List(TGalleryListId(i))->count(), 0) << kind;
        // An empty list keeps the height of one row, the same 32 that GalleryListHeight gives for
        // no items.
        EXPECT_EQ(f.List(L::Lines)->height(), 32) << kind;
        // The gallery still opens, empty.
        f.Trigger("btnInsertShape");
        EXPECT_TRUE(f.gallery->PopupVisible()) << kind;
        f.gallery->HidePopup();
        // Leaves time for a second message, which opening the popup might bring up, before
        // counting again.
        QTest::qWait(20);
        EXPECT_EQ(f.prompts->messages.size(), 1) << kind;
    }
}

namespace {

// An item as the list paints it at scale 1 on the popup's window colour:
// its picture stretched into the item less the inset, at 80 per cent.
QImage ShownItem(TGalleryList* list, QListWidgetItem* item)
{
    // Painted on the popup's own background, so that the contrast measured later is the one the
    // user sees.
    const QColor ground = list->window()->palette().color(QPalette::Window);
    QImage shown(list->ItemSize(), list->ItemSize(), QImage::Format_ARGB32);
    shown.fill(ground);
    QPainter p(&shown);
    ListBoxItemPaint(p, shown.rect(), TGalleryList::PreviewOf(item));
    return shown;
}

// The pixels that stand out from the ground (a channel 24 or more apart,
// as the translucent highlighters do).
std::vector<QPoint> Ink(const QImage& shown)
{
    // The corner lies in the inset around the picture, so it shows the bare background.
    const QColor ground = shown.pixelColor(0, 0);
    std::vector<QPoint> ink;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The largest difference of the three channels decides. On a ground of 240, 240, 240 a
            // pixel of 240, 240, 216 differs by 24 in blue and counts.
            if (std::max({std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                          std::abs(c.blue() - ground.blue())})
                >= 24)
                ink.push_back(QPoint(x, y));
        }
    return ink;
}

} // namespace

// At scale 1 a preview is shown at 16 pixels: every item still shows, a
// line along its whole length (not only its heads), and the blur, pixelate
// and magnify regions each their own picture.
TEST(InsertGallery, EveryPreviewShowsItsItemAtScaleOne)
{
    TGalleryWindow f;
    // The light theme is set explicitly, so that the colours do not depend on the system.
    f.gallery->LoadResources(false);
    f.gallery->EnsurePreviews();
    for (L id : {L::ShapeBasic, L::Callouts, L::Markers, L::Lines, L::ShapePaper, L::ShapeArrows, L::Flowchart}) {
        TGalleryList* list = f.List(id);
        for (int i = 0; i < list->count(); ++i) {
            const QString name = TGalleryList::TemplateOf(list->item(i))->Name();
            const std::vector<QPoint> ink = Ink(ShownItem(list, list->item(i)));
            EXPECT_GE(ink.size(), 8u) << name.toStdString();
            const auto* line = dynamic_cast<const TKRVLine*>(TGalleryList::TemplateOf(list->item(i)));
            // Dashed lines have gaps, and with them empty columns, so they are left out of the
            // check. An empty result must be left out too, because ink.front() below needs at
            // least one pixel.
            if (!line || line->Stroke().Dash() != TStrokeDash::Solid || ink.empty())
                continue;
            // A solid stroke joins the ends: every column between them has ink.
            std::set<int> columns;
            int left = ink.front().x(), right = left;
            for (const QPoint& p : ink) {
                columns.insert(p.x());
                left = std::min(left, p.x());
                right = std::max(right, p.x());
            }
            // Ink from column 2 to column 13 must fill 13 - 2 + 1 = 12 different columns; a gap
            // makes the set smaller.
            EXPECT_EQ(int(columns.size()), right - left + 1) << name.toStdString();
            // The line must also span three quarters of the picture, 12 of 16 pixels, or a short
            // unbroken stub would pass.
            EXPECT_GE(right - left + 1, list->ShownPictureSide() * 3 / 4) << name.toStdString();
        }
    }
    // The three effect regions, shown, differ from each other and from the
    // ground over much of their area.
    std::vector<QImage> effects;
    for (const char* name : {"xMarker_c01", "xMarker_c02", "xMarker_c03"}) {
        TGalleryList* list = f.List(L::Markers);
        for (int i = 0; i < list->count(); ++i)
            if (TGalleryList::TemplateOf(list->item(i))->Name() == QLatin1String(name))
                effects.push_back(ShownItem(list, list->item(i)));
    }
    // Fatal, because a renamed template would otherwise leave fewer pictures to compare and the
    // loops below would check less.
    ASSERT_EQ(effects.size(), 3u);
    const int inset = TGalleryList::ItemInset;
    // The picture without its inset. The border is the same in each item and would lower the
    // measured difference.
    const QRect inner(inset, inset, f.List(L::Markers)->ShownPictureSide(), f.List(L::Markers)->ShownPictureSide());
    for (size_t i = 0; i < effects.size(); ++i) {
        EXPECT_GE(Ink(effects[i]).size(), 40u) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Difference(effects[i].copy(inner), effects[j].copy(inner)), 10.0) << i << " and " << j;
    }
}

// A callout inserted from the gallery (on a screenshot of 1400 x 900) shows
// its sample text inside its outline: every laid-out line of every callout
// template lies within the outline, none crosses it.
TEST(InsertGallery, EveryCalloutShowsItsTextInsideItsOutline)
{
    TGalleryWindow f;
    f.view->SetSize(1400, 900, true);
    // The slide is enlarged along with the view, so that callouts dropped in the third column
    // still lie on it.
    f.slide->SetBoundsRect(QRectF(0, 0, 1400, 900));
    TGalleryList* list = f.List(L::Callouts);
    ASSERT_EQ(list->count(), 6);
    for (int i = 0; i < list->count(); ++i) {
        TKRVObject* templ = TGalleryList::TemplateOf(list->item(i));
        // Three to a row, 400 apart across and 300 down, so that they do not pile up: i = 4 goes
        // to (500, 400).
        const QPointF at(100 + 400 * (i % 3), 100 + 300 * (i / 3));
        auto* callout = dynamic_cast<TKRVCalloutShape*>(f.Drop(templ, at));
        ASSERT_TRUE(callout) << templ->Name().toStdString();
        // Fatal, since the panel is used below without another check.
        ASSERT_TRUE(callout->HtPanel());
        EXPECT_EQ(callout->PlainText(), QStringLiteral("Double click to edit ...")) << templ->Name().toStdString();
        // The outline (the box where there is no inner shape), less its stroke.
        QPainterPath outline;
        if (callout->Shape())
            outline = callout->Current().ToPainterPath();
        else
            outline.addRect(callout->LocalRect());
        // The blocks are placed relative to the text panel. Adding its position brings them into
        // the callout's coordinates, in which the outline is given.
        const QPointF panel = callout->HtPanel()->Position();
        int lines = 0;
        for (THtNode* n = callout->HtPanel()->Doc()->Body(); n; n = n->NextElement()) {
            // Elements without text of their own have no lines to check; the walk goes on through
            // them until NextElement returns null.
            if (!n->IsText())
                continue;
            const THtLineBlocks& blocks = n->LineBlocks();
            for (int k = 0; k < blocks.Count(); ++k) {
                const THtLineBlock& b = blocks.GetBlock(k);
                // A blank line shows nothing, so it may lie anywhere and does not count as a line
                // of text.
                if (b.Text.trimmed().isEmpty())
                    continue;
                ++lines;
                // Shrunk by half a pixel on each side, so that a line that just touches the
                // outline does not fail through rounding.
                const QRectF box =
                    QRectF(b.Left, b.Top, b.Width, b.Height).translated(panel).adjusted(0.5, 0.5, -0.5, -0.5);
                for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                    EXPECT_TRUE(outline.contains(corner))
                        << templ->Name().toStdString() << " line \"" << b.Text.toStdString() << "\" at " << corner.x()
                        << "," << corner.y() << " in " << callout->Width() << " x " << callout->Height();
            }
        }
        // Without this a callout with no laid-out text would pass, since the loops above would
        // have checked nothing.
        EXPECT_GE(lines, 1) << templ->Name().toStdString();
    }
}
