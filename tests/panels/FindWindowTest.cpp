// The find window on real views of a shown main window: the rows, clicks
// that drive the view's selection, renaming in place, deleting, and the
// window following the tabs.
#include "../shell/ShellTestSupport.h"

#include "panels/PanelDialogs.h"
#include "panels/find/FindIcons.h"
#include "panels/find/FindWindow.h"

#include "shell/DocumentSlides.h"
#include "shell/MainCommands.h"

#include "editing/KRVSelection.h"
#include "model/AnimationItem.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"
#include "model/KRVWebFrame.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

namespace {

// A shown main window with the real panel dialogs and one empty document. view and slide stay
// those of this first document even when a test opens another one.
struct TFindFixture : TWindowFixture {
    TPanelDialogs* dialogs;
    TfrmMAIN* w = nullptr;
    TfrmVIEW* view = nullptr;
    TKRVObject* slide = nullptr;

    TFindFixture()
    {
        // The raw pointer is taken before the move, because services owns the dialogs afterwards
        // and the tests still need to ask them for the find window.
        auto d = std::make_unique<TPanelDialogs>();
        dialogs = d.get();
        services.dialogs = std::move(d);
        w = &Shown(1000, 700);
        view = NewEmptyDocument(*w, slide);
    }
    // Runs before the base fixture is torn down, so the views still open carry no unsaved changes
    // by then.
    ~TFindFixture()
    {
        for (TfrmVIEW* v : w->Views())
            v->SetAnyChanges(false);
    }
    // The object goes under the fixture's slide unless a parent is given. For another document
    // pass both its slide and its view, so that the object is made on the canvas its parent
    // belongs to. Each object gets the same place and size, so tests must tell them apart by name
    // or row.
    template <class T> T* Add(const QString& name, TKRVObject* parent = nullptr, TfrmVIEW* in = nullptr)
    {
        auto* o = new T((in ? in : view)->CNV());
        o->SetName(name);
        o->SetParent(parent ? parent : slide);
        o->SetPosition(QPointF(10, 10));
        o->SetSize(40, 30);
        return o;
    }
    // Goes through the Find action, as a user would. The EXPECT does not stop a test, so callers
    // have to check the result for null themselves.
    TFrmFind* Open()
    {
        w->Actions()["actFind"]->trigger();
        TFrmFind* find = dialogs->FindWindow();
        EXPECT_TRUE(find && find->isVisible());
        return find;
    }
    // Looks only in the first document's canvas, by the current name; the result is null when
    // nothing there has that name.
    TKRVObject* Obj(const QString& name) const
    {
        return dynamic_cast<TKRVObject*>(view->CNV()->FindComponent(name));
    }
    TKRVSelection& Selection() const { return *static_cast<TKRVSelection*>(view->Selector()); }
    // Replaces the selection on the view's side, bypassing the find window's list, so that a test
    // can see whether the list picks it up.
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        Selection().ClearSelection(true);
        for (TKRVObject* o : objects)
            Selection().AddOrRemoveObject(o, false);
    }
    // Sorted, so that a comparison does not depend on the order of selecting: C, then A and B,
    // still gives A, B, C.
    QStringList Selected() const
    {
        QStringList names;
        for (TKRVObject* o : view->Selector()->Objects())
            names << o->Name();
        names.sort();
        return names;
    }
};

// Turns the list into one string per row, with a ">" for each level of depth before the row's
// text: a group's member reads ">Inner". A row without an object gives "?" and so fails the
// comparison instead of crashing.
QStringList Rows(const TFrmFind& find)
{
    QStringList rows;
    for (int i = 0; i < find.List()->count(); ++i) {
        const QListWidgetItem* item = find.List()->item(i);
        const TKRVObject* o = find.RowObject(item);
        rows << QString(find.RowDepth(item), QLatin1Char('>')) + (o ? TFrmFind::RowText(*o) : QStringLiteral("?"));
    }
    return rows;
}

// Sends a real mouse click to the viewport, which is where an item view receives its mouse events;
// visualItemRect() is in the viewport's coordinates too.
void Click(TFrmFind& find, int row, Qt::KeyboardModifiers modifiers = {})
{
    QListWidget* list = find.List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
}

} // namespace

TEST(FindWindow, ListsTheFirstSlideAsAnIndentedTreeWithTextsAndPictures)
{
    TFindFixture f;
    auto* group = f.Add<TKRVGroup>(QStringLiteral("Group1"));
    f.Add<TKRVShape>(QStringLiteral("Inner"), group);
    auto* note = f.Add<TKRVText>(QStringLiteral("Note"));
    note->SetHTML(QStringLiteral("<p>Click here</p>"));
    // Without any text the quoted part of the row expected below would prove nothing, so the test
    // stops here in that case.
    ASSERT_FALSE(note->PlainText().trimmed().isEmpty());
    note->SetVisible(false);
    f.Add<TKRVLine>(QStringLiteral("Arrow"));
    f.Add<TKRVStepCallout>(QStringLiteral("Step1"));
    // A second slide's elements are not listed.
    TKRVFrame* second = AddSlide(*f.view->CNV(), -1, 900, 0, 200, 100);
    f.Add<TKRVShape>(QStringLiteral("Elsewhere"), second);
    TFrmFind* find = f.Open();
    ASSERT_TRUE(find);
    // A member follows directly after its group, and the other rows keep the order in which they
    // were added. The note shows both additions at once: its text in quotes, then the mark for a
    // hidden element.
    EXPECT_EQ(Rows(*find), (QStringList{QStringLiteral("Group1"), QStringLiteral(">Inner"),
                                        QStringLiteral("Note \"") + note->PlainText() + QStringLiteral("\"") + ResStr("crKRVObjectInvisible"),
                                        QStringLiteral("Arrow"), QStringLiteral("Step1")}));
    EXPECT_EQ(ResStr("crKRVObjectInvisible"), QStringLiteral(" (invisible)"));
    EXPECT_EQ(FindIconOf(*f.Obj(QStringLiteral("Arrow"))), TFindIcon::Line);
    EXPECT_EQ(find->size(), QSize(385, 456));
    EXPECT_TRUE(find->windowFlags() & Qt::WindowStaysOnTopHint);

    // The member's row is painted a level further right: its picture starts 24 pixels later.
    const QImage shot = find->List()->viewport()->grab().toImage();
    // Walks the row's columns from the left and gives the first x whose column holds a pixel
    // unlike the background, or -1 for a blank row. The picture can have more pixels than the
    // widget has units, so x and y are scaled: at twice the density, x = 10 reads column 20.
    auto firstInk = [&](int row) {
        const QRect r = find->List()->visualItemRect(find->List()->item(row));
        const QRgb background = shot.pixel(r.right() - 1, r.center().y());
        for (int x = r.left(); x < r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (shot.pixel(x * shot.width() / find->List()->viewport()->width(),
                               y * shot.height() / find->List()->viewport()->height())
                    != background)
                    return x;
        return -1;
    };
    EXPECT_EQ(firstInk(1) - firstInk(0), TFrmFind::kIndent);
}

TEST(FindWindow, WithoutSlidesListsTheCanvasAndWithoutAViewNothing)
{
    TFindFixture f;
    TKRVCanvas* canvas = f.view->CNV();
    f.Add<TKRVShape>(QStringLiteral("OnSlide"));
    TFrmFind* find = f.Open();
    ASSERT_TRUE(find);
    // The slide stops being one but stays on the canvas with its child. With no slides left, the
    // list therefore starts from the canvas itself: the former slide at depth 0 and its shape at
    // depth 1.
    canvas->RemoveFrame(f.slide);
    find->Init(f.view);
    EXPECT_EQ(Rows(*find), QStringList{f.slide->Name()} + QStringList{QStringLiteral(">OnSlide")});
    find->Init(nullptr);
    EXPECT_EQ(find->List()->count(), 0);
}

TEST(FindWindow, ClicksDriveTheViewsSelection)
{
    TFindFixture f;
    for (const char* name : {"A", "B", "C", "D"})
        f.Add<TKRVShape>(QString::fromLatin1(name));
    TFrmFind* find = f.Open();
    ASSERT_TRUE(find);
    ASSERT_EQ(find->List()->count(), 4);
    // The first Shift click below depends on this: with a current row it would select a range
    // instead of a single row.
    EXPECT_FALSE(find->List()->currentIndex().isValid());

    // Shift without a current row adds the row and makes it current.
    Click(*find, 2, Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), QStringList{QStringLiteral("C")});
    EXPECT_EQ(find->List()->currentRow(), 2);
    Click(*find, 0, Qt::ShiftModifier); // a range to the current row, which stays
    EXPECT_EQ(f.Selected(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(find->List()->currentRow(), 2);
    Click(*find, 1, Qt::ControlModifier); // toggles off
    EXPECT_EQ(f.Selected(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    Click(*find, 3, Qt::ControlModifier); // toggles on
    EXPECT_EQ(f.Selected(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    Click(*find, 1);
    EXPECT_EQ(f.Selected(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(find->List()->currentRow(), 1);

    // A rebuild marks the rows of the view's selection.
    f.Select({f.Obj(QStringLiteral("D"))});
    find->Init(f.view);
    EXPECT_EQ(find->List()->selectedItems().size(), 1);
    EXPECT_EQ(find->List()->currentRow(), 3);
}

TEST(FindWindow, DeleteAsksThenDeletesTheSelectedElements)
{
    TFindFixture f;
    f.Add<TKRVShape>(QStringLiteral("Keep"));
    f.Add<TKRVShape>(QStringLiteral("Gone"));
    TFrmFind* find = f.Open();
    ASSERT_TRUE(find);
    Click(*find, 1);
    // A declined question must leave both rows in place. The second attempt goes through the row
    // menu and asks again, which makes two confirmations in total.
    f.prompts->confirmAnswer = false;
    QTest::keyClick(find->List(), Qt::Key_Delete);
    EXPECT_EQ(f.prompts->messages.value(0), ResStr("crDeleteSelection"));
    EXPECT_EQ(find->List()->count(), 2);
    f.prompts->confirmAnswer = true;
    find->RowMenu()->findChild<QAction*>(QStringLiteral("popObjectsDelete"))->trigger();
    EXPECT_EQ(f.prompts->confirms, 2);
    EXPECT_EQ(Rows(*find), QStringList{QStringLiteral("Keep")});
    EXPECT_FALSE(f.view->CNV()->FindComponent(QStringLiteral("Gone")));
}

TEST(FindWindow, RenamesInPlaceWithTheIdRules)
{
    TFindFixture f;
    // The id, the link and the trigger are spelled "box", "#BOX" and "Box" on purpose: a rename
    // has to find its references whatever their letter case. The three pointers are read again
    // after undo and redo, so the test relies on those steps changing the same objects.
    auto* box = f.Add<TKRVShape>(QStringLiteral("box"));
    auto* other = f.Add<TKRVShape>(QStringLiteral("Other"));
    other->SetHref(QStringLiteral("#BOX"));
    auto* item = new TKRVAnimationItem;
    item->Trigger = QStringLiteral("Box");
    other->AddAnimationItem(item);
    TFrmFind* find = f.Open();
    ASSERT_TRUE(find);
    Click(*find, 0);

    // F2 opens the editor over the row with the id; Escape discards.
    QTest::keyClick(find->List(), Qt::Key_F2);
    ASSERT_TRUE(find->InplaceEdit());
    EXPECT_EQ(find->InplaceEdit()->text(), QStringLiteral("box"));
    QTest::keyClicks(find->InplaceEdit(), QStringLiteral("x"));
    QTest::keyClick(find->InplaceEdit(), Qt::Key_Escape);
    EXPECT_FALSE(find->InplaceEdit());
    EXPECT_EQ(box->Name(), QStringLiteral("box"));

    // Refused entries keep the editor open on the old id.
    struct TCase {
        const char* typed;
        bool paste;
        const char* message;
    };
    // "OTHER" clashes with "Other", so ids are compared without regard to letter case. The entries
    // marked as pasted hold a space, an umlaut or a hyphen; typing would drop these, so they are
    // inserted directly to reach the check made on Return.
    const TCase refused[] = {
        {"1box", false, "Element IDs must start with a letter A..Z."},
        {"OTHER", false, "The element ID \"OTHER\" is already used for another element."},
        {"ztoX", false, "reserved"},
        {"a b", true, "may only contain"},
        {"n\u00e4me", true, "may only contain"},
        {"x-y", true, "may only contain"},
    };
    for (const TCase& c : refused) {
        find->StartEdit();
        QLineEdit* editor = find->InplaceEdit();
        ASSERT_TRUE(editor);
        editor->clear();
        if (c.paste)
            editor->insert(QString::fromUtf8(c.typed));
        else
            QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        // Cleared just before Return, so that the first message is the one this entry caused.
        // value(0) gives an empty string if there was none, which fails the check cleanly.
        f.prompts->messages.clear();
        QTest::keyClick(editor, Qt::Key_Return);
        // The same editor must survive the refusal, with its text set back to the old id; the
        // Escape below then closes it for the next case.
        EXPECT_EQ(find->InplaceEdit(), editor) << c.typed;
        EXPECT_TRUE(f.prompts->messages.value(0).contains(QString::fromLatin1(c.message))) << c.typed;
        EXPECT_EQ(editor->text(), QStringLiteral("box")) << c.typed;
        EXPECT_EQ(box->Name(), QStringLiteral("box"));
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // Typed characters outside an id's are not taken.
    find->StartEdit();
    find->InplaceEdit()->clear();
    QTest::keyClicks(find->InplaceEdit(), QStringLiteral("Logo Box-2"));
    EXPECT_EQ(find->InplaceEdit()->text(), QStringLiteral("LogoBox2"));
    QTest::keyClick(find->InplaceEdit(), Qt::Key_Return);
    EXPECT_FALSE(find->InplaceEdit());
    EXPECT_EQ(box->Name(), QStringLiteral("LogoBox2"));
    EXPECT_EQ(other->Href(), QStringLiteral("#LogoBox2"));
    EXPECT_EQ(item->Trigger, QStringLiteral("LogoBox2"));
    EXPECT_EQ(Rows(*find).value(0), QStringLiteral("LogoBox2"));
    EXPECT_TRUE(f.view->AnyChanges());

    // One step: undo and redo take the links and triggers along.
    f.view->Undo();
    // A single undo covers the id and its references. The link and the trigger come back in the
    // id's spelling, "#box" and "box", not in the "#BOX" and "Box" they began with.
    EXPECT_EQ(box->Name(), QStringLiteral("box"));
    EXPECT_EQ(other->Href(), QStringLiteral("#box"));
    EXPECT_EQ(item->Trigger, QStringLiteral("box"));
    f.view->Redo();
    EXPECT_EQ(box->Name(), QStringLiteral("LogoBox2"));
    EXPECT_EQ(other->Href(), QStringLiteral("#LogoBox2"));
    EXPECT_EQ(item->Trigger, QStringLiteral("LogoBox2"));

    // A change of letter case only is a rename; a blank entry keeps the id.
    find->StartEdit();
    // As ids are compared without regard to letter case, the check for duplicates has to leave out
    // the element being renamed, or its own id would block this entry.
    find->InplaceEdit()->setText(QStringLiteral("LOGOBOX2"));
    QTest::keyClick(find->InplaceEdit(), Qt::Key_Return);
    EXPECT_EQ(box->Name(), QStringLiteral("LOGOBOX2"));
    find->RowMenu()->findChild<QAction*>(QStringLiteral("popObjectsRename"))->trigger();
    find->InplaceEdit()->setText(QStringLiteral("  "));
    QTest::keyClick(find->InplaceEdit(), Qt::Key_Return);
    EXPECT_FALSE(find->InplaceEdit());
    EXPECT_EQ(box->Name(), QStringLiteral("LOGOBOX2"));
}

TEST(FindWindow, FollowsTheTabsAndClosesWithTheLastViewAndBeforeAPreview)
{
    TFindFixture f;
    f.Add<TKRVShape>(QStringLiteral("First"));
    TFrmFind* find = f.Open();
    ASSERT_TRUE(find);
    EXPECT_EQ(Rows(*find), QStringList{QStringLiteral("First")});
    TKRVObject* slide2 = nullptr;
    TfrmVIEW* view2 = TWindowFixture::NewEmptyDocument(*f.w, slide2);
    ASSERT_TRUE(view2);
    f.Add<TKRVShape>(QStringLiteral("Second"), slide2, view2);
    // Adding the shape directly to the canvas does not go through the find window, so the list is
    // refreshed explicitly before its rows are read.
    f.w->Commands().RefreshFind();
    EXPECT_EQ(find->View(), view2);
    EXPECT_EQ(Rows(*find), QStringList{QStringLiteral("Second")});
    // Changing the tab is enough by itself; no refresh is called for here.
    f.w->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(find->View(), f.view);
    EXPECT_EQ(Rows(*find), QStringList{QStringLiteral("First")});

    // The preview closes it; Find opens it again where it was.
    find->setGeometry(QRect(120, 70, 300, 400));
    // Read back instead of reusing the requested rectangle, since the window system may place or
    // size a window differently.
    const QRect placed = find->geometry();
    f.view->Selector()->AddOrRemoveObject(f.Obj(QStringLiteral("First")), false);
    f.w->Commands().PrepareAnimating();
    // The earlier find pointer must not be used from here on; it is set again by Open() below.
    EXPECT_FALSE(f.dialogs->FindWindow());
    f.w->Commands().StopAnimating();
    find = f.Open();
    ASSERT_TRUE(find);
    EXPECT_EQ(find->geometry(), placed);

    // Closing every tab closes the window.
    for (TfrmVIEW* v : f.w->Views())
        v->SetAnyChanges(false);
    // Closing shortens the list of views, so the loop asks for it afresh and takes the first one
    // each time instead of iterating over it.
    while (!f.w->Views().empty())
        f.w->CloseViewNoSave(0);
    EXPECT_FALSE(f.dialogs->FindWindow());
}

TEST(FindWindow, ClosesOnEscapeAndOpensAgainInsideTheScreen)
{
    TFindFixture f;
    // A guarded pointer, which turns null when the window is destroyed; a plain one could not show
    // that.
    QPointer<TFrmFind> find = f.Open();
    ASSERT_TRUE(find);
    QTest::keyClick(find->findChild<QListWidget*>(QStringLiteral("lbObjects")), Qt::Key_Escape);
    // A deferred deletion normally waits for the event loop, which does not run here, so it is
    // carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(find.isNull()) << "Escape did not close the find window";

    // A placement stored reaching above and below the screen comes back
    // inside it, title bar and all.
    const QRect screen = f.w->screen()->availableGeometry();
    // The numbers are left, top, right and bottom edges: 395 - 10 gives the usual width of 385. On
    // a screen 1080 high starting at 0, the window would reach from -200 to 1379, so moving it is
    // not enough; it must be made smaller as well.
    f.settings.Windows() = QStringList{QStringLiteral("frmFind=%1,%2,%3,%4,0")
                                           .arg(screen.left() + 10)
                                           .arg(screen.top() - 200)
                                           .arg(screen.left() + 395)
                                           .arg(screen.bottom() + 300)};
    find = f.Open();
    ASSERT_TRUE(find);
    // frameGeometry() includes the title bar; geometry() alone would pass with the title bar above
    // the screen, out of the user's reach.
    EXPECT_TRUE(screen.contains(find->frameGeometry()))
        << find->frameGeometry().y() << " " << find->frameGeometry().height() << " on " << screen.height();
}
