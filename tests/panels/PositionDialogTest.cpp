// The position and size dialog on real views: mixed values and their
// prompts, spin buttons, the ratio lock, the magnetic flag, rename-only
// mode, slide units inside a scaled group, and the result applied by the
// main window's command.
#include "../shell/ShellTestSupport.h"

#include "panels/PanelDialogs.h"
#include "panels/find/PositionDialog.h"
#include "panels/find/PositionValues.h"
#include "panels/kit/NumberBox.h"

#include "shell/MainCommands.h"
#include "shell/ShellDialogs.h"

#include "editing/KRVSelection.h"
#include "model/KRVGroup.h"
#include "model/KRVShape.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <limits>

namespace {

// Gives a test a shown main window with one empty document; NewEmptyDocument returns its view and
// fills slide, the default parent for shapes. The dialogs service is installed before Shown, so
// the window already has it when a command opens a dialog.
struct TPositionFixture : TWindowFixture {
    TfrmMAIN* w = nullptr;
    TfrmVIEW* view = nullptr;
    TKRVObject* slide = nullptr;
    TPositionFixture()
    {
        services.dialogs = std::make_unique<TPanelDialogs>();
        w = &Shown(1000, 700);
        view = NewEmptyDocument(*w, slide);
    }
    // Clears the changed flag on the open views, so that taking the window down finds no modified
    // document to ask about. A derived destructor runs before the base's, so w is still usable
    // here.
    ~TPositionFixture()
    {
        for (TfrmVIEW* v : w->Views())
            v->SetAnyChanges(false);
    }
    // Position and size are in the parent's coordinates, not the slide's: in a group scaled by 2,
    // a width of 100 given here shows as 200 in the dialog.
    TKRVShape* Shape(const QString& name, QRectF r, TKRVObject* parent = nullptr)
    {
        auto* s = new TKRVShape(view->CNV());
        s->SetName(name);
        s->SetParent(parent ? parent : slide);
        s->SetPosition(r.topLeft());
        s->SetSize(float(r.width()), float(r.height()));
        return s;
    }
    // Replaces the selection rather than adding to it, because AddOrRemoveObject alone would build
    // on what is already selected.
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        view->Selector()->ClearSelection(true);
        for (TKRVObject* o : objects)
            view->Selector()->AddOrRemoveObject(o, false);
    }
};

// Opens the dialog on the selection as it stands, so Select has to come first. The constructor
// uses EXPECT because a fatal ASSERT returns from its function in a way constructors do not allow.
struct TShownDialog {
    TFrmPosition dialog;
    TShownDialog(TfrmVIEW* view, bool nameOnly = false)
    {
        dialog.Init(view, nameOnly);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Sends real key events, so the dialog reacts as it does to a user; QLineEdit does not emit
    // textEdited for setText. Selecting all first makes the first key replace the old text.
    void Type(int field, const QString& text)
    {
        QLineEdit* e = dialog.Edit(field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};

} // namespace

// The two shapes agree on left (10) and height (50) but differ in top (20 and 40) and width (100
// and 140), so only the last two are mixed.
TEST(PositionDialog, MixedValuesPromptsAndTheRatioLock)
{
    TPositionFixture f;
    auto* a = f.Shape(QStringLiteral("A"), QRectF(10, 20, 100, 50));
    auto* b = f.Shape(QStringLiteral("B"), QRectF(10, 40, 140, 50));
    f.Select({a, b});
    TShownDialog d(f.view);
    EXPECT_EQ(d.dialog.Info()->text(), ResStr("crMultiSelection").arg(2));
    EXPECT_FALSE(d.dialog.Name()->isEnabled());
    EXPECT_EQ(d.dialog.Edit(pfLeft)->text(), QStringLiteral("10"));
    EXPECT_EQ(d.dialog.Edit(pfWidth)->text(), QString());
    EXPECT_EQ(d.dialog.Edit(pfWidth)->placeholderText(), ResStr("crMixed"));
    EXPECT_FALSE(d.dialog.LockButton()->isEnabled());
    d.dialog.Edit(pfWidth)->setFocus();
    // With the focus, the prompt changes from the word to a number: the larger width, 140, or for
    // the top below the smaller value, 20. It changes back when the focus leaves.
    EXPECT_EQ(d.dialog.Edit(pfWidth)->placeholderText(), QStringLiteral("140px"));
    d.dialog.Edit(pfTop)->setFocus();
    EXPECT_EQ(d.dialog.Edit(pfTop)->placeholderText(), QStringLiteral("20px"));
    EXPECT_EQ(d.dialog.Edit(pfWidth)->placeholderText(), ResStr("crMixed"));
    // A spin on a mixed width starts from the largest, down on the top from the smallest.
    QTest::mouseClick(d.dialog.Box(pfWidth)->UpButton(), Qt::LeftButton);
    // The field is still empty here, so the step is taken from the prompt's number: 140 + 1 for
    // the width, and 20 - 1 for the top.
    EXPECT_EQ(d.dialog.Edit(pfWidth)->text(), QStringLiteral("141"));
    QTest::mouseClick(d.dialog.Box(pfTop)->DownButton(), Qt::LeftButton);
    EXPECT_EQ(d.dialog.Edit(pfTop)->text(), QStringLiteral("19"));
    const TPositionResult r = d.dialog.Result();
    EXPECT_TRUE(r.width.Changed());
    // Fields nobody touched must come back as unchanged, or applying the result would write them
    // to the whole selection.
    EXPECT_FALSE(r.height.Changed());
    EXPECT_FALSE(r.left.Changed());

    // One size: the lock (shared by every dialog of the run) keeps the ratio.
    f.Select({a});
    // LockRatio returns a reference to state that outlives the dialogs. It is set before the
    // dialog opens, and set to true again at the end so that later tests do not inherit the click
    // below.
    TFrmPosition::LockRatio() = true;
    TShownDialog one(f.view);
    EXPECT_TRUE(one.dialog.LockButton()->isEnabled());
    EXPECT_TRUE(one.dialog.LockButton()->isChecked());
    EXPECT_EQ(one.dialog.Name()->text(), QStringLiteral("A"));
    // A is 100 by 50, so a width of 200 gives a height of 200 * 50 / 100 = 100.
    one.Type(pfWidth, QStringLiteral("200"));
    EXPECT_EQ(one.dialog.Edit(pfHeight)->text(), QStringLiteral("100"));
    // Input that is no number must not travel through the lock: the width keeps its 200 instead of
    // becoming 0 or empty.
    one.Type(pfHeight, QStringLiteral("x"));
    EXPECT_EQ(one.dialog.Edit(pfWidth)->text(), QStringLiteral("200"));
    QTest::mouseClick(one.dialog.LockButton(), Qt::LeftButton);
    EXPECT_FALSE(TFrmPosition::LockRatio());
    TShownDialog next(f.view);
    EXPECT_FALSE(next.dialog.LockButton()->isChecked());
    TFrmPosition::LockRatio() = true;

    // A side of 0 (model objects keep at least 1, so only the rule can
    // show it) leaves no ratio to keep and nothing to divide by.
    TPositionValues flat;
    flat.text = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("120"), QStringLiteral("0"),
                 QStringLiteral("0")};
    flat.maximum = {0, 0, 120, 0, 0};
    EXPECT_FALSE(flat.RatioLockable());
    // The second argument is the old size of the typed side and the third that of the other side.
    // 60 * 120 / 0 has no answer and gives an empty text, while 60 * 0 / 120 is a plain 0.
    EXPECT_EQ(LockedRatioText(QStringLiteral("60"), 0, 120), QString());
    EXPECT_EQ(LockedRatioText(QStringLiteral("60"), 120, 0), QStringLiteral("0"));
}

// Angles stay within 0 to 359 when spun: 359 + 1 shows 0, and 0 - 1 shows 359.
TEST(PositionDialog, RotationSpinsWrapAndRotatedElementsAreNeverMagnetic)
{
    TPositionFixture f;
    auto* a = f.Shape(QStringLiteral("A"), QRectF(0, 0, 50, 50));
    a->SetRotationAngle(359);
    f.Select({a});
    TShownDialog d(f.view);
    EXPECT_FALSE(d.dialog.Magnetic()->isEnabled());
    QTest::mouseClick(d.dialog.Box(pfRotation)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(d.dialog.Edit(pfRotation)->text(), QStringLiteral("0"));
    QTest::mouseClick(d.dialog.Box(pfRotation)->DownButton(), Qt::LeftButton);
    EXPECT_EQ(d.dialog.Edit(pfRotation)->text(), QStringLiteral("359"));

    // The shape is straightened behind the first dialog, so a second one is opened to read the new
    // angle and flag.
    a->SetRotationAngle(0);
    a->SetMagnetic(true);
    TShownDialog flat(f.view);
    EXPECT_TRUE(flat.dialog.Magnetic()->isEnabled());
    EXPECT_TRUE(flat.dialog.Magnetic()->isChecked());
}

TEST(PositionDialog, RenameOnlyModeKeepsTheIdAndHiddenFlag)
{
    TPositionFixture f;
    auto* a = f.Shape(QStringLiteral("A"), QRectF(0, 0, 50, 50));
    f.Select({a});
    TShownDialog d(f.view, true);
    EXPECT_EQ(d.dialog.windowTitle(), ResStr("crRenameObject"));
    // Disabling a Qt container disables its children too, so the name box and the hidden flag,
    // enabled below, have to live outside this one.
    EXPECT_FALSE(d.dialog.PositionOptions()->isEnabled());
    EXPECT_TRUE(d.dialog.Name()->isEnabled());
    EXPECT_TRUE(d.dialog.DisplayNone()->isEnabled());
    EXPECT_TRUE(d.dialog.Name()->hasFocus());
    QTest::keyClicks(d.dialog.Name(), QStringLiteral("Title b"));
    // The space is dropped while typing and the letter after it still goes in.
    EXPECT_EQ(d.dialog.Name()->text(), QStringLiteral("Titleb"));
}

// The group doubles its content, so the shape's own 100 by 40 is 200 by 80 in slide units. The
// dialog works in slide units, and applying converts back.
TEST(PositionDialog, SizesAreInSlideUnitsInsideAScaledGroup)
{
    TPositionFixture f;
    auto* group = new TKRVGroup(f.view->CNV());
    group->SetName(QStringLiteral("Group1"));
    group->SetParent(f.slide);
    group->SetScale(QPointF(2, 2));
    auto* a = f.Shape(QStringLiteral("A"), QRectF(0, 0, 100, 40), group);
    f.Select({a});
    {
        TShownDialog d(f.view);
        EXPECT_EQ(d.dialog.Edit(pfWidth)->text(), QStringLiteral("200"));
        QString message;
        // Nothing was edited, so applying must leave the width at 100; writing the displayed 200
        // back unconverted would double the shape.
        ASSERT_TRUE(ApplyPositionResult(*f.view, d.dialog.Result(), message));
        EXPECT_FLOAT_EQ(a->Width(), 100);
    }
    // With the lock on, typing 300 would also take the height from 80 to 120, which is 60 inside
    // the group. Off, only the width changes: 300 / 2 = 150.
    TFrmPosition::LockRatio() = false;
    TShownDialog d(f.view);
    d.Type(pfWidth, QStringLiteral("300"));
    QString message;
    ASSERT_TRUE(ApplyPositionResult(*f.view, d.dialog.Result(), message));
    EXPECT_FLOAT_EQ(a->Width(), 150);
    EXPECT_FLOAT_EQ(a->Height(), 40);
    TFrmPosition::LockRatio() = true;
}

TEST(PositionDialog, TheCommandAppliesWhatTheDialogReturned)
{
    TPositionFixture f;
    auto* a = f.Shape(QStringLiteral("Box"), QRectF(0, 0, 50, 50));
    f.Select({a});
    QAction* command = f.w->Actions()["actPositionSize"];
    // Brings the action's enabled state up to date with the new selection before it is checked and
    // triggered.
    f.w->UpdateControls(1);
    ASSERT_TRUE(command->isEnabled());
    // Queued before trigger, which does not return while the modal dialog is open; the dialog's
    // own event loop runs this function. Clicking OK ends that loop, so the checks after trigger
    // see the applied values.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TFrmPosition*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->Name()->setText(QStringLiteral("Logo"));
        d->Edit(pfLeft)->setText(QStringLiteral("30"));
        d->Edit(pfRotation)->setText(QStringLiteral("-30"));
        d->DisplayNone()->setChecked(true);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    command->trigger();
    EXPECT_EQ(a->Name(), QStringLiteral("Logo"));
    EXPECT_FLOAT_EQ(float(a->Position().x()), 30);
    // The typed -30 is stored as the same angle in positive form, 360 - 30 = 330.
    EXPECT_FLOAT_EQ(a->RotationAngle(), 330);
    EXPECT_FALSE(a->Display());
}

TEST(PositionDialog, SpinsTakeEveryTypedNumberAndSaturate)
{
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The range counts only when the text is no number: up then starts from the maximum (20 + 1 =
    // 21) and down from the minimum (10 - 1 = 9). Results outside int stop at its limits and NaN
    // bounds give 0, since converting such floats to int is undefined in C++.
    const struct {
        const char* text;
        float minimum, maximum;
        bool up;
        int expected;
    } cases[] = {
        {"-1", 0, 100, true, 0}, // a number like any other, not "none"
        {"-1", 0, 100, false, -2},
        {"abc", 10, 20, true, 21}, // no number: from the field's range
        {"", 10, 20, false, 9},
        {"1e20", 0, 100, true, kMax},
        {"-1e20", 0, 100, false, kMin},
        {"", -5e9f, 5e9f, true, kMax},
        {"", -5e9f, 5e9f, false, kMin},
        {"", nan, nan, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpinPositionValue(QString::fromLatin1(c.text), c.minimum, c.maximum, c.up, false), c.expected)
            << c.text << (c.up ? " up" : " down");

    // On the dialog: a typed number far beyond int, and -1.
    TPositionFixture f;
    auto* a = f.Shape(QStringLiteral("A"), QRectF(0, 0, 50, 50));
    f.Select({a});
    TShownDialog d(f.view);
    d.Type(pfLeft, QStringLiteral("1e20"));
    QTest::mouseClick(d.dialog.Box(pfLeft)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(d.dialog.Edit(pfLeft)->text(), QString::number(kMax));
    d.Type(pfTop, QStringLiteral("-1"));
    QTest::mouseClick(d.dialog.Box(pfTop)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(d.dialog.Edit(pfTop)->text(), QStringLiteral("0"));
}
