// The animation panel on a real view with its undo log: what the settings
// area shows for the selected rows and how its controls write the items.
#include "EventWaits.h"
#include "AnimationTestSupport.h"
#include "../../shell/ShellTestSupport.h"

#include "panels/animation/AnimationCommands.h"
#include "panels/animation/AnimationPanel.h"
#include "panels/animation/InsertAnimationDialog.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"

#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/View.h"
#include "files/KRVExporter.h"
#include "platform/ResourceStrings.h"
#include "shell/ShellDialogs.h"
#include "shell/Helpers.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLocale>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <clocale>
#include <string>
#include <utility>

using S = TAnimationScope;
using K = TAnimationKind;

namespace {
// Types a number into a number box as a user does.
void Type(TNumberBox* box, const char* text)
{
    // Cleared first, because typed keys would otherwise be added to the old number. Return commits
    // the text, and the tests read the item straight afterwards, so the commit has to happen
    // within this call.
    box->Edit()->clear();
    QTest::keyClicks(box->Edit(), QString::fromLatin1(text));
    QTest::keyClick(box->Edit(), Qt::Key_Return);
}

struct TPanelFixture {
    // The panel holds a pointer to this view after Init, so the view has to outlive it. The frame
    // and the shapes are created on the view's canvas, and the fixture deletes none of them
    // itself.
    std::unique_ptr<TfrmVIEW> view = std::make_unique<TfrmVIEW>(800, 600, 96);
    std::unique_ptr<TfrmFormatAni> panel = std::make_unique<TfrmFormatAni>();
    TKRVFrame* slide;
    TKRVShape* a;
    TKRVShape* b;
    TPanelFixture()
    {
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 800, 600);
        a = Shape("a");
        b = Shape("b");
        panel->resize(320, 800);
    }
    ~TPanelFixture()
    {
        // The panel goes first because it still refers to the view. FreeReleased runs last, so
        // that objects released while the view goes down are covered too.
        panel.reset();
        view.reset();
        TFmxObject::FreeReleased();
    }
    TKRVShape* Shape(const char* name, TKRVObject* parent = nullptr)
    {
        auto* s = new TKRVShape(view->CNV());
        // Triggers refer to elements by name, so the names within one test have to differ. The
        // bounds are the same for all shapes, since these tests do not depend on position.
        s->SetName(QString::fromLatin1(name));
        s->SetParent(parent ? parent : slide);
        s->SetBounds(10, 10, 50, 50);
        return s;
    }
    // Call it after the animations are added, because the row numbers come from the model it
    // fills. The false means that the rows are not chosen from the view's selection.
    void Init() { panel->Init(view.get(), false); }
    // Gives the item's current row, or -1 when it is not listed. A row number holds only until the
    // list is rebuilt, so look it up again after an edit that adds, removes or regroups rows.
    int RowOf(const TKRVAnimationItem* item) const
    {
        const auto& rows = panel->Model()->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].header && rows[i].item == item)
                return int(i);
        return -1;
    }
    // Selects rows as a user does (the view follows).
    void Select(std::vector<int> rows) { panel->SelectRows(rows); }
    void SelectItems(std::initializer_list<const TKRVAnimationItem*> items)
    {
        std::vector<int> rows;
        for (const TKRVAnimationItem* i : items)
            rows.push_back(RowOf(i));
        Select(rows);
    }
    // Selected headers count as well as animation rows, so selecting a header together with one
    // item gives 2.
    long SelectedCount() const
    {
        const std::vector<bool> rows = panel->SelectedRows();
        return std::count(rows.begin(), rows.end(), true);
    }
    // Asks isHidden and not isVisible, because most tests leave the panel itself unshown and
    // isVisible would then be false for each section.
    bool Shown(K kind) const { return !panel->Section(kind)->isHidden(); }
    int Steps() const { return view->UndoStack()->StepCount(); }
};
} // namespace

TEST(AnimationPanel, EmptyDocumentShowsOnlyTheCommonSection)
{
    // Empty means without animations: the view still holds the slide, a and b. Init is told to use
    // the view's selection, which has nothing to offer here.
    TPanelFixture f;
    f.panel->Init(f.view.get(), true);
    EXPECT_EQ(f.panel->Model()->rowCount(), 0);
    EXPECT_FALSE(f.panel->TriggerButton()->isEnabled());
    // Without a selected group the button falls back to the text for the whole image, though it is
    // disabled.
    EXPECT_EQ(f.panel->TriggerButton()->text(), ResStr("crSVGImage"));
    EXPECT_FALSE(f.panel->Duration()->isEnabled());
    EXPECT_FALSE(f.panel->Delay()->isEnabled());
    EXPECT_FALSE(f.panel->Timing()->isEnabled());
    for (K k : {K::MoveBy, K::ScaleBy, K::RotateBy, K::Opacity, K::FillColor, K::StrokeColor, K::TextColor, K::Show})
        EXPECT_FALSE(f.Shown(k)) << int(k);
}

TEST(AnimationPanel, SelectionDecidesTriggerButtonAndSections)
{
    TPanelFixture f;
    TKRVAnimationItem* move = AddAni(f.a, S::Hover, K::MoveBy);
    AddAni(f.b, S::Click, K::Hide, QString());
    AddAni(f.b, S::Hover, K::CursorClick); // no label, icon or section
    f.Init();
    // Row 0 heads the "*" group with a's move and b's CursorClick, and row 3 heads the click group
    // with b's Hide. The kind without a label is still listed.
    ASSERT_EQ(f.panel->Model()->rowCount(), 5);
    // A header alone: the trigger can change, the timing cannot.
    f.Select({0});
    EXPECT_TRUE(f.panel->TriggerButton()->isEnabled());
    EXPECT_FALSE(f.panel->Duration()->isEnabled());
    // A header and a row.
    f.Select({0, 1});
    // Changing a trigger applies to whole groups, so one animation row in the selection disables
    // the button. The same row is what enables the timing.
    EXPECT_FALSE(f.panel->TriggerButton()->isEnabled());
    EXPECT_TRUE(f.panel->Duration()->isEnabled());
    f.SelectItems({move});
    EXPECT_TRUE(f.Shown(K::MoveBy));
    EXPECT_FALSE(f.Shown(K::Show));
    // The unknown kind: no section at all.
    const int unknown = f.RowOf(f.b->AnimationStack()[1]);
    // The item is listed and selectable, but its kind has no section, so selecting it must also
    // hide the Move section shown a moment ago.
    f.Select({unknown});
    for (K k : {K::MoveBy, K::ScaleBy, K::RotateBy, K::Opacity, K::FillColor, K::StrokeColor, K::TextColor, K::Show})
        EXPECT_FALSE(f.Shown(k));
    // A click group of the element itself: its name on the button.
    f.Select({3});
    // The trigger is stored empty, so the name comes from the element that carries the item.
    EXPECT_EQ(f.panel->TriggerButton()->text(), QStringLiteral("b"));
}

TEST(AnimationPanel, MixedValuesShowTheirMarks)
{
    TPanelFixture f;
    TKRVAnimationItem* s1 = AddAni(f.a, S::Hover, K::ScaleBy);
    TKRVAnimationItem* s2 = AddAni(f.b, S::Hover, K::ScaleBy);
    // The x factors differ (1.5 and 2) while the y factors agree at 2, so one selection covers a
    // mixed and a common value of the same section.
    s1->Value1 = 1.5f, s1->Value2 = 2, s2->Value1 = 2, s2->Value2 = 2;
    s1->Duration = 1, s2->Duration = 2;
    // An empty trigger means the element itself, so r1 and r2 lie in two groups, a click on a and
    // a click on b. Mixed values therefore have to work across headers.
    TKRVAnimationItem* r1 = AddAni(f.a, S::Click, K::RotateBy, QString());
    TKRVAnimationItem* r2 = AddAni(f.b, S::Click, K::RotateBy, QString());
    r1->Value1 = 45, r2->Value1 = 90;
    TKRVAnimationItem* o1 = AddAni(f.a, S::Click, K::StrokeColor, QStringLiteral("b"));
    TKRVAnimationItem* o2 = AddAni(f.b, S::Click, K::StrokeColor, QStringLiteral("b"));
    o1->Value1 = o2->Value1 = 1, o1->Value2 = 2, o2->Value2 = 5;
    o1->Value3 = int32_t(0xFFFF0000), o2->Value3 = int32_t(0xFF00FF00);
    f.Init();
    f.SelectItems({s1, s2});
    // A mixed value is shown as a fixed mark that depends on the field: 0 for the duration and 100
    // for a scale axis. ScaleY is common to both items and shows its real 200.
    EXPECT_EQ(f.panel->Duration()->Value(), std::optional<double>(0));
    EXPECT_EQ(f.panel->NumberBox(TAniField::ScaleX)->Value(), std::optional<double>(100));
    EXPECT_EQ(f.panel->NumberBox(TAniField::ScaleY)->Value(), std::optional<double>(200));
    EXPECT_FALSE(f.panel->LockRatio()->isChecked());
    f.SelectItems({r1, r2});
    // Zero is an ordinary angle, so the mark for mixed rotations is -1.
    EXPECT_EQ(f.panel->NumberBox(TAniField::Rotate)->Value(), std::optional<double>(-1));
    f.SelectItems({o1, o2});
    // The widths 2 and 5 fall back to 1 and the two colours to white. The radio still shows type
    // 1, because Value1 is the same in both items.
    EXPECT_EQ(f.panel->NumberBox(TAniField::OutlineWidth)->Value(), std::optional<double>(1));
    EXPECT_EQ(f.panel->ColorButton(TAniField::OutlineColor)->Color(), 0xFFFFFFFFu);
    EXPECT_TRUE(f.panel->OutlineRadio(1)->isChecked());
}

TEST(AnimationPanel, RowsSelectTheirElements)
{
    TPanelFixture f;
    TKRVShape* c = f.Shape("c");
    TKRVAnimationItem* a1 = AddAni(f.a, S::Hover, K::MoveBy);
    TKRVAnimationItem* a2 = AddAni(f.a, S::Hover, K::Opacity);
    TKRVAnimationItem* b1 = AddAni(f.b, S::Hover, K::MoveBy);
    AddAni(c, S::Hover, K::MoveBy);
    f.Init();
    f.SelectItems({a1, a2, b1});
    const auto& objs = f.view->Selector()->Objects();
    // Three rows give two objects, since a carries two of them. c has an animation too but no
    // selected row, so it must stay out.
    EXPECT_EQ(objs.size(), 2u);
    EXPECT_NE(std::find(objs.begin(), objs.end(), f.a), objs.end());
    EXPECT_NE(std::find(objs.begin(), objs.end(), f.b), objs.end());
    // Init from the view's selection selects the elements' rows.
    f.panel->Init(f.view.get(), true);
    // This is the opposite direction: the view's a and b bring back their three rows, and c's row
    // and the header are not counted.
    EXPECT_EQ(f.SelectedCount(), 3);
}

TEST(AnimationPanel, ApplyWritesTheControlsFieldIntoTheRightItems)
{
    TPanelFixture f;
    TKRVAnimationItem* move = AddAni(f.a, S::Hover, K::MoveBy);
    TKRVAnimationItem* fill = AddAni(f.a, S::Hover, K::FillColor);
    TKRVAnimationItem* other = AddAni(f.b, S::Hover, K::MoveBy);
    // The fill starts as a linear gradient at 90 degrees from opaque red to opaque blue, with the
    // end colour stored as the decimal text of a signed 32-bit number.
    fill->Value1 = 2, fill->Value2 = 90, fill->Value3 = int32_t(0xFFFF0000);
    fill->Value4 = QString::number(int32_t(0xFF0000FF));
    f.Init();
    // Duration spreads to the element's items under the trigger, not to b.
    f.SelectItems({move});
    Type(f.panel->Duration(), "2.5");
    EXPECT_FLOAT_EQ(move->Duration, 2.5f);
    EXPECT_FLOAT_EQ(fill->Duration, 2.5f);
    EXPECT_FLOAT_EQ(other->Duration, 0.3f);
    // A move value changes only the selected row.
    Type(f.panel->NumberBox(TAniField::MoveX), "33");
    EXPECT_FLOAT_EQ(move->Value1, 33);
    EXPECT_FLOAT_EQ(other->Value1, 0);
    // The fill took the duration from move but must not take the 33, as Value1 is its fill type
    // and would be ruined.
    EXPECT_FLOAT_EQ(fill->Value1, 2);

    // Fill: radial, then solid.
    f.SelectItems({fill});
    EXPECT_TRUE(f.panel->FillRadio(2)->isChecked());
    // Direction 8 turns the type into 3 and the angle into 0 but leaves the end colour. Only the
    // solid radio after it empties Value4.
    f.panel->ChooseDirection(8);
    EXPECT_FLOAT_EQ(fill->Value1, 3);
    EXPECT_FLOAT_EQ(fill->Value2, 0);
    EXPECT_EQ(fill->Value4, QString::number(int32_t(0xFF0000FF)));
    f.panel->FillRadio(1)->click();
    EXPECT_FLOAT_EQ(fill->Value1, 1);
    EXPECT_FLOAT_EQ(fill->Value2, 0);
    EXPECT_TRUE(fill->Value4.isEmpty());
    EXPECT_EQ(QRgb(fill->Value3), 0xFFFF0000u);

    // Five picks of one colour button: one step.
    const int before = f.Steps();
    for (QRgb c : {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u})
        f.panel->PickColor(TAniField::FillColor, c);
    EXPECT_EQ(QRgb(fill->Value3), 0xFF000005u);
    EXPECT_EQ(f.Steps(), before + 1);
    // The merged step returns to the red from before the first pick, not to the fourth pick.
    f.view->Undo();
    WaitFor([&] { return f.panel->Model()->rowCount() == 4; });
    ASSERT_EQ(f.panel->Model()->rowCount(), 4);
    // Fetched from the stack again, because undo may put new items in place of the old ones and
    // the fill pointer must not be used after it. Index 1 is the fill, the second item added to a.
    const TKRVAnimationItem* undone = f.a->AnimationStack()[1];
    EXPECT_EQ(QRgb(undone->Value3), 0xFFFF0000u);
}

TEST(AnimationPanel, UndoAfterKeyedInitCoversUnselectedElements)
{
    TPanelFixture f;
    TKRVAnimationItem* move = AddAni(f.a, S::Hover, K::MoveBy);
    AddAni(f.b, S::Hover, K::MoveBy);
    // Rows chosen by keys; the view selects nothing.
    f.view->Selector()->ClearSelection(true);
    const QStringList keys = {AniItemKey(*move)};
    // The keys choose the rows without touching the view's selection. The undo step therefore has
    // to take its elements from the edited items: if it recorded only selected objects, the undo
    // below would leave 77 in place.
    f.panel->Init(f.view.get(), false, &keys);
    ASSERT_TRUE(f.view->Selector()->IsEmpty());
    Type(f.panel->NumberBox(TAniField::MoveX), "77");
    EXPECT_FLOAT_EQ(move->Value1, 77);
    f.view->Undo();
    ASSERT_EQ(f.a->AnimationStack().size(), 1u);
    EXPECT_FLOAT_EQ(f.a->AnimationStack()[0]->Value1, 0);
}

TEST(AnimationPanel, DeleteKeyAndLastRow)
{
    TPanelFixture f;
    AddAni(f.a, S::Hover, K::MoveBy);
    AddAni(f.a, S::Hover, K::Opacity);
    AddAni(f.b, S::Hover, K::MoveBy);
    f.Init();
    ASSERT_EQ(f.panel->Model()->rowCount(), 4);
    // Row 3 is b's move, the last of four rows. After the deletion the selection moves to the new
    // last row, index 2, so Delete can be pressed again.
    f.Select({3});
    QTest::keyClick(f.panel->List(), Qt::Key_Delete);
    ASSERT_EQ(f.panel->Model()->rowCount(), 3);
    EXPECT_TRUE(f.b->AnimationStack().empty());
    EXPECT_EQ(f.panel->SelectedRows(), (std::vector<bool>{false, false, true}));
    // The header: the whole group, one undo brings it back.
    f.Select({0});
    // The selected header stands for both of a's animations. Its own row disappears with them,
    // which takes the list from 3 rows to 0.
    f.panel->DeleteClick();
    EXPECT_EQ(f.panel->Model()->rowCount(), 0);
    f.view->Undo();
    // After an undo the list may catch up only once events have run, so the test waits for the
    // rows instead of reading them at once.
    WaitFor([&] { return f.panel->Model()->rowCount() == 3; });
    ASSERT_EQ(f.panel->Model()->rowCount(), 3);
}

TEST(AnimationPanel, TriggerMenuListsElementsAndRefusesDuplicates)
{
    TPanelFixture f;
    auto* group = new TKRVGroup(f.view->CNV());
    group->SetName(QStringLiteral("g"));
    group->SetParent(f.slide);
    // A shape inside a group checks the nesting: the menu lists it after its parent, indented by
    // three spaces. The slide itself is not offered.
    f.Shape("inner", group);
    AddAni(f.a, S::Click, K::MoveBy, QString());
    AddAni(f.a, S::Hover, K::MoveBy, QStringLiteral("*"));
    f.Init();
    f.panel->FillTriggerMenu();
    QMenu* menu = f.panel->TriggerMenu();
    QMenu* hover = nullptr;
    // Takes the first entry that has a submenu as the hover menu, so this depends on hover
    // standing before click in the trigger menu.
    for (QAction* act : menu->actions())
        if (act->menu() && !hover)
            hover = act->menu();
    ASSERT_TRUE(hover);
    QStringList entries;
    for (QAction* act : hover->actions())
        entries << act->text();
    EXPECT_EQ(entries, (QStringList{"a", "b", "g", "   inner"}));

    std::vector<QString> errors;
    const TViewMessageFunction saved = ViewMessageFunction();
    // Catches the message in a list instead of opening a box that would wait for a user. The
    // function is shared by the whole program, so the old one is kept in saved.
    ViewMessageFunction() = [&](QWidget*, const QString& text) { errors.push_back(text); };
    // The click group (row 2, its header) to "*": a's Move is there already.
    ASSERT_TRUE(f.panel->Model()->Row(2)->header);
    f.Select({2});
    // A null element stands for "*". The refusal must leave the item as it was, which the Scope
    // check after the message confirms.
    f.panel->ChangeTrigger(S::Hover, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], ResStr("crCannotChangeTrigger"));
    EXPECT_EQ(f.a->AnimationStack()[0]->Scope, S::Click);
    // To a click on b: done, the group is selected again.
    f.Select({2});
    f.panel->ChangeTrigger(S::Click, f.b);
    EXPECT_EQ(f.a->AnimationStack()[0]->Trigger, QStringLiteral("b"));
    EXPECT_EQ(f.SelectedCount(), 1);
    // The replacement refers to the local errors vector, so it must be taken out before the test
    // returns.
    ViewMessageFunction() = saved;
}

TEST(AnimationPanel, DoubleClickGlowsForTwoSeconds)
{
    TPanelFixture f;
    AddAni(f.a, S::Hover, K::MoveBy);
    f.Init();
    f.panel->show();
    // The list has to be on screen before visualRect gives a usable rectangle, and the double
    // click is sent to the viewport at that place.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.panel.get()));
    const QRect r = f.panel->List()->visualRect(f.panel->Model()->index(1));
    QTest::mouseDClick(f.panel->List()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(f.panel->Glowing());
    EXPECT_TRUE(f.panel->Details()->graphicsEffect());
    ASSERT_TRUE(WaitFor([&] { return !f.panel->Glowing(); })) << "!f.panel->Glowing()";
    // The effect has to be removed along with the flag, or the details area would go on glowing.
    EXPECT_FALSE(f.panel->Details()->graphicsEffect());
}

TEST(AnimationPanel, AddThroughTheWizardSelectsTheNewRows)
{
    TPanelFixture f;
    f.view->Selector()->AddOrRemoveObject(f.b, false);
    f.panel->Init(f.view.get(), true);
    bool answered = false;
    // The wizard starts from the view's element; the user picks Scale and Hide.
    std::function<void()> answer = [&] {
        auto* wizard = qobject_cast<TFrmInsertAnimation*>(QApplication::activeModalWidget());
        // The wizard may not be open yet when the timer fires, so the function queues itself again
        // every 10 ms until it is the active modal window.
        if (!wizard) {
            QTimer::singleShot(10, answer);
            return;
        }
        EXPECT_EQ(wizard->ChosenElements(), std::vector<TKRVObject*>{f.b});
        QListWidget* types = wizard->AnimationTypes();
        for (int i = 0; i < types->count(); ++i) {
            const int tag = types->item(i)->data(Qt::UserRole).toInt();
            // Sets each entry explicitly, which also clears a type the wizard may have
            // preselected. Otherwise more than two items could be added.
            types->item(i)->setSelected(tag == apScale || tag == apHide);
        }
        answered = true;
        wizard->AddButton()->click();
    };
    // Queued before the click, because AddAnimationClick does not return until the modal wizard
    // closes and nothing after it could answer.
    QTimer::singleShot(0, answer);
    f.panel->AddAnimationClick();
    EXPECT_TRUE(answered);
    ASSERT_EQ(f.b->AnimationStack().size(), 2u);
    EXPECT_EQ(f.b->AnimationStack()[0]->Kind, K::ScaleBy);
    EXPECT_EQ(f.b->AnimationStack()[0]->Trigger, QStringLiteral("*"));
    // One element with two types makes two items, and both new rows end up selected without their
    // header.
    EXPECT_EQ(f.SelectedCount(), 2);
    // Cancelled: nothing changes.
    std::function<void()> cancel = [&] {
        if (auto* wizard = qobject_cast<TFrmInsertAnimation*>(QApplication::activeModalWidget()))
            wizard->reject();
        else
            QTimer::singleShot(10, cancel);
    };
    // Comparing the step count shows that a cancelled wizard leaves not even an empty undo step
    // behind.
    const int steps = f.Steps();
    QTimer::singleShot(0, cancel);
    f.panel->AddAnimationClick();
    EXPECT_EQ(f.Steps(), steps);
    EXPECT_EQ(f.b->AnimationStack().size(), 2u);
}

namespace {
// The position dialog as the rename command asks it.
class TRenameDialogs : public ShellDialogs {
public:
    std::vector<bool> asked; // nameChangeOnly of each run
    QString newName;
    // Only the position dialog is offered. The other overrides exist to complete the interface and
    // give neutral answers.
    bool Offers(TShellDialog d) const override { return d == TShellDialog::Position; }
    bool RunPreferences(QWidget*, TUserdata&) override { return false; }
    void RunAbout(QWidget*, int) override {}
    TConfirmCloseResult RunConfirmClose(QWidget*, const TConfirmCloseRequest&) override
    {
        return {TConfirmCloseAnswer::DontSave, false};
    }
    TPositionResult RunPosition(QWidget*, TfrmVIEW* view, bool nameChangeOnly) override
    {
        // Records how the dialog was asked and accepts with newName. It does not touch the view,
        // so the renaming checked in the test is done by the caller.
        asked.push_back(nameChangeOnly);
        TPositionResult r;
        r.accepted = true;
        r.name = newName;
        return r;
    }
};
} // namespace

TEST(AnimationPanel, RenameAsksTheNameOnlyAndFollowsTheTriggers)
{
    TWindowFixture fx;
    auto d = std::make_unique<TRenameDialogs>();
    // The fixture's services take ownership just below, so this plain pointer is kept to read what
    // was asked. It stays valid as long as they hold the object.
    TRenameDialogs* dialogs = d.get();
    dialogs->newName = QStringLiteral("Renamed");
    fx.services.dialogs = std::move(d);
    TfrmMAIN& w = fx.Shown(1000, 700);
    TKRVObject* slide = nullptr;
    TfrmVIEW* view = TWindowFixture::NewEmptyDocument(w, slide);
    ASSERT_TRUE(view);
    auto* a = new TKRVShape(view->CNV());
    a->SetName(QStringLiteral("a"));
    a->SetParent(slide);
    auto* b = new TKRVShape(view->CNV());
    b->SetName(QStringLiteral("b"));
    b->SetParent(slide);
    AddAni(b, S::Click, K::MoveBy, QStringLiteral("a"));
    // Declared after the window fixture and therefore destroyed before it, while the window and
    // view it points to still exist.
    TfrmFormatAni panel;
    panel.SetMainWindow(&w);
    panel.Init(view, false);
    ASSERT_EQ(panel.Model()->rowCount(), 2);
    // The header of the click on a names a.
    panel.SelectRows({0});
    // The animation belongs to b, but the header names the element that triggers it, so a is the
    // one to rename.
    EXPECT_EQ(panel.RenameTarget(), a);
    panel.RenameClick();
    EXPECT_EQ(dialogs->asked, std::vector<bool>{true});
    EXPECT_EQ(a->Name(), QStringLiteral("Renamed"));
    // Triggers are stored as names, so the rename has to rewrite b's item too. Otherwise its
    // trigger would point to an element that no longer exists.
    EXPECT_EQ(b->AnimationStack()[0]->Trigger, QStringLiteral("Renamed"));
    // The list was rebuilt with the new name.
    EXPECT_EQ(panel.Model()->Row(0)->text, QStringLiteral("When user clicks on \"Renamed\""));
    // Clears the change mark so that closing the window finds nothing unsaved.
    view->SetAnyChanges(false);
}

TEST(AnimationPanel, ScaleAxesUnlockedChangeOneValueEach)
{
    TPanelFixture f;
    TKRVAnimationItem* scale = AddAni(f.a, S::Hover, K::ScaleBy);
    // Equal factors make the panel tick the ratio lock on selection. While it is ticked one box
    // would drive both axes, so the test unlocks it before typing.
    scale->Value1 = scale->Value2 = 1;
    f.Init();
    f.SelectItems({scale});
    ASSERT_TRUE(f.panel->LockRatio()->isChecked());
    f.panel->LockRatio()->click();
    ASSERT_FALSE(f.panel->LockRatio()->isChecked());
    // The box holds percent and the item a factor: 150 becomes 1.5 in Value2, and Value1 stays 1.
    Type(f.panel->NumberBox(TAniField::ScaleY), "150");
    EXPECT_FLOAT_EQ(scale->Value1, 1);
    EXPECT_FLOAT_EQ(scale->Value2, 1.5f);
    EXPECT_EQ(f.panel->NumberBox(TAniField::ScaleX)->Value(), std::optional<double>(100));
    Type(f.panel->NumberBox(TAniField::ScaleX), "80");
    EXPECT_FLOAT_EQ(scale->Value1, 0.8f);
    EXPECT_FLOAT_EQ(scale->Value2, 1.5f);
    EXPECT_EQ(f.panel->NumberBox(TAniField::ScaleY)->Value(), std::optional<double>(150));

    // The list and the exported SVG show both axes.
    const QString row = f.panel->Model()->data(f.panel->Model()->index(f.RowOf(scale), 0), Qt::DisplayRole).toString();
    EXPECT_TRUE(row.contains(QStringLiteral("80%")) && row.contains(QStringLiteral("150%"))) << row.toStdString();
    TKRVExporter exporter(f.view->CNV());
    exporter.SetExportKRVAttributes(true);
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(exporter.SaveToSVG(svg, 0, false));
    const QString text = QString::fromUtf8(svg.data());
    // The export writes the scale in two notations, one with a comma and one with a space. The
    // second search text leaves the bracket open, so more may follow the two factors.
    EXPECT_TRUE(text.contains(QStringLiteral("scale(0.8,1.5)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("scale(0.8 1.5"))) << text.toStdString();
}

namespace {
// A German locale for the C library and Qt for one scope.
struct TGermanLocale {
    std::string oldC;
    // A default QLocale takes the current default when it is built. As a member it is set before
    // the constructor body runs, so it keeps the locale from before the change.
    QLocale oldQt;
    bool set = false;
    TGermanLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        // Copied at once, because the text returned by setlocale may be overwritten by the next
        // call, which follows directly.
        oldC = old ? old : "C";
        set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~TGermanLocale()
    {
        std::setlocale(LC_ALL, oldC.c_str());
        QLocale::setDefault(oldQt);
    }
};
} // namespace

TEST(AnimationPanel, NumberBoxesTakeADecimalCommaOrPointInAnyLocale)
{
    for (bool german : {false, true}) {
        // Declared before the panel fixture, so the locale is set before the number boxes are
        // built and restored only after they are gone, at the end of each round.
        std::unique_ptr<TGermanLocale> locale;
        if (german) {
            locale = std::make_unique<TGermanLocale>();
            ASSERT_TRUE(locale->set) << "setlocale(LC_ALL, \"de_DE.UTF-8\") failed: the locale is not installed";
            ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
        }
        TPanelFixture f;
        TKRVAnimationItem* move = AddAni(f.a, S::Hover, K::MoveBy);
        f.Init();
        f.SelectItems({move});
        // Both separators are tried in both locales. In German the point separates thousands, so
        // "2.5" read by the locale's rules could become 25 or be refused instead of giving 2.5.
        for (const auto& [typed, value] : {std::pair{"1,5", 1.5f}, std::pair{"2.5", 2.5f}, std::pair{"0,3", 0.3f}}) {
            Type(f.panel->Duration(), typed);
            EXPECT_FLOAT_EQ(move->Duration, value) << typed << (german ? " (de_DE)" : " (C)");
            Type(f.panel->NumberBox(TAniField::MoveX), typed);
            EXPECT_FLOAT_EQ(move->Value1, value) << typed << (german ? " (de_DE)" : " (C)");
        }
    }
}
