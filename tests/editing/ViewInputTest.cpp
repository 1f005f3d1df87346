// Pointer, wheel, key and drop gestures of the view, driven by Qt events.
#include "EventWaits.h"
#include "editing/ViewArea.h"

#include "EditingFixtures.h"
#include "TestSupport.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
// QTest moves carry no keys: the drag's moves are sent with them.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}, int steps = 4)
{
    // The press, every move and the release carry the same modifiers, so a gesture sees one
    // consistent set of keys whichever stage it looks at. With steps at zero the pointer would
    // jump straight from press to release.
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    for (int i = 1; i <= steps; ++i) {
        // The product is taken before the division and QPoint rounds the quotient, so each point
        // is a whole pixel and the last one equals the release point. From (0, 0) to (60, 20) in 6
        // steps the first points are (10, 3) and (20, 7).
        const QPointF p = from + (to - from) * i / steps;
        // A move has no button of its own, hence NoButton as the event's button. The held left
        // button goes into the button state after it, which is what tells a drag from a hover.
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

// Sends one vertical wheel turn synchronously, so its effect can be checked on the next line. The
// delta is in eighths of a degree as Qt defines it: 120 is one notch, positive turns away from the
// user, and 60 is half a notch.
void Wheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers mods = {})
{
    // The pixel delta stays null, so a receiver has only the angle delta to work from, as with an
    // ordinary mouse wheel.
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Saves a plain blue picture of the given pixel size. QImage takes the format from the suffix of
// the name, and the file lives only as long as the temporary directory passed in.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString path = dir.filePath(name);
    img.save(path);
    return path;
}
} // namespace

// The same gesture is made twice on one box. The first drag starts on an unselected box and only
// selects it; the second starts on the now selected box and moves it.
TEST(ViewInput, APressSelectsWithoutMovingAndADragIsOneMove)
{
    TViewFixture f;
    f.EnterSlide();
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 50, 50));
    Drag(f.area(), f.At(QPointF(120, 120)), f.At(QPointF(160, 150)));
    EXPECT_TRUE(f.view->Selector()->Contains(box));
    EXPECT_TRUE(Near(box->Position(), QPointF(100, 100))) << "the press that selects does not move";
    EXPECT_TRUE(f.undo.empty());

    // At zoom 2 a drag of (60, 20) pixels is (30, 10) in canvas units, which takes the box from
    // (100, 100) to (130, 110). The start point goes through At again because the zoom has changed
    // where it lies in the view.
    f.view->SetCanvas(2, 0, QPointF(200, 200), 0);
    Drag(f.area(), f.At(QPointF(120, 120)), f.At(QPointF(120, 120)) + QPoint(60, 20), Qt::NoModifier, 6);
    EXPECT_TRUE(Near(box->Position(), QPointF(130, 110))) << "screen pixels / zoom";
    // One move leaves a pair of records, the state before it and the state after it, however many
    // mouse moves it took: six here. The size is asserted first because the next lines index the
    // list.
    ASSERT_EQ(f.undo.size(), 2u);
    EXPECT_EQ(f.undo[0].Kind, uMove);
    EXPECT_TRUE(f.undo[0].Before);
    EXPECT_FALSE(f.undo[1].Before);
    EXPECT_EQ(f.Actions(21), 0) << "deferred by the slide-preview timer";
    // The action arrives from a timer, so events have to run until it shows up. The assertion
    // after the wait turns a timeout into a failure.
    WaitFor([&] { return f.Actions(21) == 1; });
    ASSERT_EQ(f.Actions(21), 1);
    EXPECT_TRUE(f.view->AnyChanges());
}

// Members sit at 0, 100 and 200 inside a group placed at (100, 100), so canvas points with x at
// 110, 210 and 310 each fall 10 units inside one of them.
TEST(ViewInput, ShiftClickOnTheLastMemberSelectsTheGroup)
{
    TViewFixture f;
    f.EnterSlide();
    auto* group = new TKRVGroup(f.view->CNV());
    group->SetParent(f.slide);
    group->SetBounds(100, 100, 300, 100);
    TTestBox* members[3];
    for (int i = 0; i < 3; ++i)
        members[i] = f.AddBox(group, QRectF(i * 100, 0, 50, 50));
    // A plain click on a member picks the whole group.
    QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(110, 110)));
    EXPECT_EQ(f.view->Selector()->Objects(), std::vector<TKRVObject*>{group});
    // The group must be dropped from the selection here, so that the Shift-clicks build theirs
    // from nothing.
    f.view->Selector()->ClearSelection(true);
    // Shift-clicks pick members one by one; the last one selects the group.
    QTest::mouseClick(f.area(), Qt::LeftButton, Qt::ShiftModifier, f.At(QPointF(110, 110)));
    QTest::mouseClick(f.area(), Qt::LeftButton, Qt::ShiftModifier, f.At(QPointF(210, 110)));
    // The vectors are compared element by element, so the order of the clicks counts too. The
    // extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(f.view->Selector()->Objects(), (std::vector<TKRVObject*>{members[0], members[1]}));
    QTest::mouseClick(f.area(), Qt::LeftButton, Qt::ShiftModifier, f.At(QPointF(310, 110)));
    // The third member completes the set, and the group takes the place of its members instead of
    // joining them.
    EXPECT_EQ(f.view->Selector()->Objects(), std::vector<TKRVObject*>{group});
}

// Ctrl turns a left drag into a pan even over a selected box, which would otherwise move. The box
// is selected beforehand so that both its position and its place in the selection can be seen to
// survive.
TEST(ViewInput, CtrlAndLeftButtonOnAnObjectPans)
{
    TViewFixture f;
    f.EnterSlide();
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 50, 50));
    f.view->Selector()->AddOrRemoveObject(box, false);
    const QPointF centre = f.view->GetCenter();
    QTest::mousePress(f.area(), Qt::LeftButton, Qt::ControlModifier, f.At(QPointF(120, 120)));
    EXPECT_EQ(f.view->ShownCursor(), 1002);
    // These moves carry no keys, so the pan has to go on from what was decided at the press.
    QTest::mouseMove(f.area(), QPoint(140, 150));
    QTest::mouseMove(f.area(), QPoint(160, 170));
    QTest::mouseRelease(f.area(), Qt::LeftButton, Qt::ControlModifier, QPoint(160, 170));
    // The content follows the pointer, so the centre goes the other way. The press is at (120,
    // 120) in the view and the release at (160, 170), which gives 40 and 50.
    EXPECT_TRUE(Near(f.view->GetCenter(), centre - QPointF(40, 50)));
    EXPECT_TRUE(Near(box->Position(), QPointF(100, 100)));
    // Qt reports the Command key as ControlModifier on macOS, hence the key named in the message.
    EXPECT_TRUE(f.view->Selector()->Contains(box)) << "Command keeps the selection";
    EXPECT_EQ(f.Actions(1), 0) << "a Ctrl-click is no context menu";
    EXPECT_EQ(f.view->ShownCursor(), crDefault);
}

// The band runs from (100, 100) to (200, 200). One box ends at 142 and lies wholly inside; the
// other spans 180 to 240 and is only crossed, which is not enough to be selected.
TEST(ViewInput, TheBandSelectsWhatLiesInsideIt)
{
    TViewFixture f;
    f.EnterSlide();
    // The box starts at 102, not 100, so that the press at (100, 100) lands beside it and does not
    // pick it.
    TTestBox* inside = f.AddBox(f.slide, QRectF(102, 102, 40, 40));
    TTestBox* across = f.AddBox(f.slide, QRectF(180, 100, 60, 40));
    // Scroll bars hidden: a plain drag pans, Shift draws the band.
    Drag(f.area(), f.At(QPointF(100, 100)), f.At(QPointF(200, 200)), Qt::ShiftModifier);
    EXPECT_EQ(f.view->Selector()->Objects(), std::vector<TKRVObject*>{inside});
    EXPECT_FALSE(f.view->Selector()->Contains(across));
    // The band is gone once the button is released.
    EXPECT_FALSE(f.view->Selector()->DrawingDashRect());
}

// What a click picks depends on the mode: with the whole canvas shown the slide is picked even
// when the pointer is over a box on it, and inside the slide the same canvas point picks the box.
TEST(ViewInput, WholeCanvasClicksPickSlidesAndADoubleClickEntersOne)
{
    TViewFixture f;
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 50, 50));
    QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(120, 120)));
    EXPECT_EQ(f.view->Selector()->Objects(), std::vector<TKRVObject*>{f.slide});
    QTest::mouseDClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(120, 120)));
    // The index changes at once, while the view may still be travelling towards the slide.
    EXPECT_EQ(f.view->FrameIndex(), 0);
    // At depends on the current zoom and centre, so the next point may be worked out only after
    // the view has come to rest.
    ASSERT_TRUE(WaitFor([&] { return !f.view->Animating(); })) << "!f.view->Animating()";
    QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(120, 120)));
    EXPECT_EQ(f.view->Selector()->Objects(), std::vector<TKRVObject*>{box});
    // A double click on the background leaves slide mode, unless it is fixed.
    f.view->SetFrameIndexFixed(true);
    // The point lies left of the slide, whose left edge is at 0, so it hits no object.
    QTest::mouseDClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(-50, 400)));
    EXPECT_EQ(f.view->FrameIndex(), 0);
    ASSERT_TRUE(WaitFor([&] { return !f.view->Animating(); })) << "!f.view->Animating()";
    f.view->SetFrameIndexFixed(false);
    QTest::mouseDClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(-50, 400)));
    EXPECT_EQ(f.view->FrameIndex(), -1);
}

// The mouse is well off the middle of the 800 by 600 view, so zooming about the centre would
// visibly shift the canvas point. That point is taken once at the start, so drift over the six
// turns would add up and show.
TEST(ViewInput, CtrlWheelKeepsThePointUnderTheMouse)
{
    TViewFixture f;
    const QPoint mouse(620, 110);
    const QPointF canvasPoint = f.view->CNV()->AbsoluteToLocal(QPointF(mouse));
    for (int delta : {120, 120, 120, -120, 60, 60}) {
        Wheel(f.area(), mouse, delta, Qt::ControlModifier);
        EXPECT_TRUE(Near(f.view->CNV()->LocalToAbsolute(canvasPoint), QPointF(mouse), 1.5)) << f.view->GetZoom();
    }
    // The zoom goes up by 0.1 three times to 1.3, down to 1.2, and back to 1.3 once the two halves
    // have added up to 120.
    EXPECT_NEAR(f.view->GetZoom(), 1.3f, 1e-5) << "two half notches make one step";
    Wheel(f.area(), mouse, 120, Qt::ControlModifier | Qt::ShiftModifier);
    // With Shift added the same notch turns the canvas by one degree and leaves zooming aside.
    EXPECT_FLOAT_EQ(f.view->GetRotation(), -1);
}

// Wheel steps are a tenth of the scrolled length: 1120 / 10 = 112 down and 1400 / 10 = 140 across.
// A step that does not fit is dropped whole, not cut short at the end of the range.
TEST(ViewInput, AWheelStepPastTheEndIsNotTaken)
{
    TViewFixture f(800, 600, true);
    f.view->SetCanvas(1, 0, QPointF(500, 400), 0);
    QScrollBar* bar = f.view->VScroll();
    const int step = (bar->maximum() + bar->pageStep()) / 10; // 112
    // The bar is left 107 short of its maximum, so a step of 112 would overshoot by 5.
    bar->setValue(bar->maximum() - step + 5);
    const int before = bar->value();
    Wheel(f.area(), QPoint(300, 300), -120);
    EXPECT_EQ(bar->value(), before) << "a whole step would pass the end";
    Wheel(f.area(), QPoint(300, 300), 120);
    EXPECT_EQ(bar->value(), before - step);
    // From 112 further up the same step fits again and returns to the starting value.
    Wheel(f.area(), QPoint(300, 300), -120);
    EXPECT_EQ(bar->value(), before);
    Wheel(f.area(), QPoint(300, 300), 120, Qt::ShiftModifier);
    // The left margin is 200, so centre 500 is 700 along the bar; less half the view width of 400
    // this gives 300 as the starting value.
    EXPECT_EQ(f.view->HScroll()->value(), 300 - 140) << "other keys scroll across";
    // The wheel over a scroll bar follows the same rules.
    Wheel(bar, QPoint(9, 100), 120);
    EXPECT_EQ(bar->value(), before - step);
}

// Action 1 is the menu request, recorded together with its point. A click brings its own position,
// while a key has none and takes the last place the pointer was seen.
TEST(ViewInput, ContextMenuComesAtTheMouseFromTheButtonAndTheKeys)
{
    TViewFixture f;
    const QPoint at(321, 123);
    QTest::mouseClick(f.area(), Qt::RightButton, {}, at);
    ASSERT_EQ(f.Actions(1), 1);
    EXPECT_EQ(f.actions.back().second, at);
    QTest::mouseMove(f.area(), QPoint(50, 60));
    QTest::keyClick(f.view.get(), Qt::Key_F12);
    QTest::keyClick(f.view.get(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(f.view.get(), Qt::Key_Menu);
    QTest::keyClick(f.view.get(), Qt::Key_F10);
    // Four keys are sent, but the count may rise only by three on top of the click. F10 is among
    // them both with and without Shift.
    ASSERT_EQ(f.Actions(1), 4);
    EXPECT_EQ(f.actions.back().second, QPoint(50, 60));
    // Ctrl shows the pan cursor until it is released.
    const TCursor hover = f.view->ShownCursor();
    QTest::keyPress(f.view.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(f.view->ShownCursor(), 1002);
    QTest::keyRelease(f.view.get(), Qt::Key_Control);
    // The cursor from before the key press has to come back without a mouse move.
    EXPECT_EQ(f.view->ShownCursor(), hover);
}

TEST(ViewInput, HoverShowsWhetherAnObjectIsUnderThePointer)
{
    TViewFixture f;
    f.EnterSlide();
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 50, 50));
    QTest::mouseMove(f.area(), f.At(QPointF(120, 120)));
    EXPECT_EQ(f.view->ShownCursor(), 1004);
    box->SetLocked(true);
    // A further move, one unit on, gives the view a fresh event from which to take the cursor of
    // the now locked box.
    QTest::mouseMove(f.area(), f.At(QPointF(121, 120)));
    EXPECT_EQ(f.view->ShownCursor(), crDefault);
}

// Each picture placed shifts the next by (10, 10), giving (100, 50), (110, 60) and (120, 70). The
// text file is skipped, and the whole drop is one undo step and one selection.
TEST(ViewInput, DroppedPicturesStepByTenAndOneResizeMessage)
{
    QTemporaryDir dir;
    TMessageCatcher messages;
    TViewFixture f;
    f.slide->SetBounds(0, 0, 4000, 3000);
    f.EnterSlide();
    // Two pictures wider than 3000 pixels, one small one, one file that is no picture.
    const QStringList files{WritePicture(dir, QStringLiteral("a.png"), 3200, 100),
                            WritePicture(dir, QStringLiteral("b.png"), 30, 20),
                            WritePicture(dir, QStringLiteral("c.png"), 3300, 100),
                            dir.filePath(QStringLiteral("notes.txt"))};
    f.view->DropFiles(files, QPointF(f.At(QPointF(100, 50))));
    const auto& objects = f.view->Selector()->Objects();
    ASSERT_EQ(objects.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(objects[size_t(i)]->Position(), QPointF(100 + 10 * i, 50 + 10 * i), 0.01)) << i;
    // The small picture keeps its own 30 pixels; the resizing touches only the oversized ones.
    EXPECT_FLOAT_EQ(objects[1]->Width(), 30);
    EXPECT_EQ(f.BeforeRecords(uAdd, false), 1);
    // Two pictures are over the limit, yet the user is told once for the drop.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], QStringLiteral("Picture has been physically resized to fit."));
    // This action, unlike the undo step, comes once for each picture.
    EXPECT_EQ(f.Actions(20), 3);
}

TEST(ViewInput, DropsThatEndEarlyOrPlaceNothing)
{
    QTemporaryDir dir;
    TMessageCatcher messages;
    TViewFixture f;
    f.EnterSlide();
    const QString picture = WritePicture(dir, QStringLiteral("a.png"), 30, 20);
    const QString document = dir.filePath(QStringLiteral("doc.pictx"));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. What remains is an empty file with a picture's suffix, which exists but cannot be
    // decoded.
    QFile(broken).open(QIODevice::WriteOnly);
    // A handler that returns true has taken the file, and that ends the drop: the picture listed
    // after the document is not placed.
    f.view->OnDragDropFile = [&](TfrmVIEW*, const QString& file) { return file == document; };
    f.view->DropFiles({picture, document, picture}, QPointF(10, 10));
    EXPECT_EQ(f.view->Selector()->ObjectCount(), 1) << (messages.messages.empty() ? QString() : messages.messages[0]).toStdString();
    EXPECT_EQ(f.BeforeRecords(uAdd, false), 1) << "the picture placed before the document still gets its step";

    // Cleared so that a step added by the second drop alone would show.
    f.undo.clear();
    f.view->DropFiles({broken, document}, QPointF(10, 10));
    EXPECT_TRUE(f.view->Selector()->IsEmpty());
    EXPECT_TRUE(f.undo.empty()) << "nothing placed, no step";
    // The messages are not cleared between the drops, so one in all also means that the first drop
    // reported nothing.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("broken.png")));

    // The drop event: local files only, remote addresses never fetched.
    f.view->OnDragDropFile = nullptr;
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/x.png")), QUrl::fromLocalFile(picture)});
    EXPECT_EQ(LocalFilesOf(&data), QStringList{picture});
}

TEST(ViewInput, DragOverAcceptsPicturesOnlyInSlideMode)
{
    TViewFixture f;
    EXPECT_FALSE(f.view->CanDropFiles({QStringLiteral("/tmp/a.png")}));
    EXPECT_TRUE(f.view->CanDropFiles({QStringLiteral("/tmp/a.zentro")}));
    f.EnterSlide();
    for (const char* name : {"/tmp/a.PNG", "/tmp/b.tiff", "/tmp/c.svg", "/tmp/d.m4a"})
        EXPECT_TRUE(f.view->CanDropFiles({QString::fromLatin1(name)})) << name;
    for (const char* name : {"/tmp/a.txt", "/tmp/noextension", "/tmp/a.pn"})
        EXPECT_FALSE(f.view->CanDropFiles({QString::fromLatin1(name)})) << name;
    // Once set, the handler's answer replaces the suffix rule: a picture alone is now refused. One
    // accepted file is enough for the whole list.
    f.view->OnDragOverFile = [](TfrmVIEW*, const QString& file) { return file.endsWith(QLatin1String(".txt")); };
    EXPECT_TRUE(f.view->CanDropFiles({QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/a.txt")}));
    EXPECT_FALSE(f.view->CanDropFiles({QStringLiteral("/tmp/a.png")}));
}

// The box is gripped 10 units inside its corner and released at (309, 411), which would put it at
// (299, 401). Snapping closes the last unit in each direction to reach (300, 400).
TEST(ViewInput, ShiftMovesSnapWithoutGuideLinesLeftBehind)
{
    TViewFixture f;
    f.EnterSlide();
    f.view->CNV()->SetSnapOptions(7);
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 50, 50));
    f.AddBox(f.slide, QRectF(300, 400, 50, 50));
    // The box has to be selected first, since a drag that starts on an unselected one only selects
    // it.
    f.view->Selector()->AddOrRemoveObject(box, false);
    // Drag the box's top-left next to the other box's top-left corner (300, 400).
    Drag(f.area(), f.At(QPointF(110, 110)), f.At(QPointF(309, 411)), Qt::ShiftModifier, 5);
    EXPECT_TRUE(Near(box->Position(), QPointF(300, 400))) << box->Position().x() << "," << box->Position().y();
    EXPECT_FALSE(f.view->Selector()->HelperLineV()->Visible());
    EXPECT_FALSE(f.view->Selector()->HelperLineH()->Visible());
    ASSERT_EQ(f.view->Selector()->HelperPoints().size(), 4u);
}

namespace {
// A selection in insert mode: the object to insert follows the drawn rectangle.
class TInsertingSelection : public TSimpleSelection {
public:
    using TSimpleSelection::TSimpleSelection;
    // The pointer doubles as the mode flag: insert mode lasts exactly as long as there is an
    // object to insert.
    bool IsInserting() const override { return object != nullptr; }
    TKRVObject* ObjectToInsert() const override { return object; }
    // The object is taken out before anything else, so insert mode is already over when the
    // selection changes and code reacting to that change sees an ordinary selection.
    void EndInsert(bool place) override
    {
        TKRVObject* o = object;
        object = nullptr;
        placed = place;
        if (place && o)
            AddOrRemoveObject(o, false);
    }
    TKRVObject* object = nullptr;
    // Holds the outcome of the latest insertion only, so a cancel after a success sets it back to
    // false.
    bool placed = false;
};
} // namespace

TEST(ViewInput, TheInsertRectangleSizesTheNewObject)
{
    TViewFixture f(800, 600, false, SelectionOf<TInsertingSelection>());
    f.EnterSlide();
    auto* inserting = dynamic_cast<TInsertingSelection*>(f.view->Selector());
    // The view must have been built with this selection class; without the check a failed cast
    // would be dereferenced below.
    ASSERT_NE(inserting, nullptr);
    TTestBox* box = f.AddBox(f.slide, QRectF(0, 0, 10, 10));
    inserting->object = box;
    int changes = 0;
    QObject::connect(f.view.get(), &TfrmVIEW::selectionChanged, [&](int) { ++changes; });

    QTest::mouseMove(f.area(), f.At(QPointF(50, 50)));
    EXPECT_EQ(f.view->ShownCursor(), crCross);
    // The two corners of the drag become the bounds: (100, 100) to (200, 150) gives 100 by 50,
    // whatever size the box had.
    Drag(f.area(), f.At(QPointF(100, 100)), f.At(QPointF(200, 150)));
    EXPECT_TRUE(inserting->placed);
    EXPECT_TRUE(Near(box->BoundsRect(), QRectF(100, 100, 100, 50)));
    EXPECT_EQ(f.view->Selector()->Objects(), std::vector<TKRVObject*>{box});
    EXPECT_EQ(f.Actions(20), 1);
    EXPECT_GE(changes, 1);

    // With Shift the rectangle is a square; another button cancels.
    inserting->object = box;
    Drag(f.area(), f.At(QPointF(300, 300)), f.At(QPointF(340, 310)), Qt::ShiftModifier);
    // The drag covers 40 by 10, and the longer side sets both.
    EXPECT_TRUE(Near(box->BoundsRect(), QRectF(300, 300, 40, 40)));
    inserting->object = box;
    QTest::mouseClick(f.area(), Qt::RightButton, {}, f.At(QPointF(10, 10)));
    EXPECT_FALSE(inserting->IsInserting());
    // The insertion before this one left the flag true, so false can only come from the cancel.
    EXPECT_FALSE(inserting->placed);
}
