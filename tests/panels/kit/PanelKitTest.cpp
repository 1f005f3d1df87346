// The panel kit: the one apply path (undo steps, merging, the guard,
// failures), folding mixed values, the kit's controls and the panel host.
#include "PanelFixture.h"

#include "panels/kit/ColorButton.h"
#include "panels/kit/FormatPanesHost.h"
#include "panels/kit/MixedValue.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelBase.h"
#include "panels/kit/PanelSections.h"
#include "panels/kit/PicturePopup.h"

#include "shell/Helpers.h"
#include "shell/Userdata.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A panel whose controls are plain objects; it counts its loads.
class TProbePanel : public TPanelBase {
public:
    // A bare widget is enough as root, since the tests call the panel's methods directly; the
    // empty default context lets a probe work without a host.
    explicit TProbePanel(const TPanelContext& context = {}) : TPanelBase(context)
    {
        auto* root = new QWidget();
        SetRoot(root);
    }
    // Leaves before touching the view or the counters while an apply is running, so inits tells
    // whether a reload got through the guard.
    void Init(TfrmVIEW* view) override
    {
        if (UpdatingControls())
            return;
        SetView(view);
        ++inits;
        lastView = view;
    }
    void Refresh() override { ++refreshes; }
    // Notes the tag before answering, so a refused toggle is recorded too; textSection false plays
    // a panel that has no text to format.
    bool ToggleTextFormat(int tag) override
    {
        toggled.push_back(tag);
        return textSection;
    }
    // Empty until a test sets it, which makes the host answer with the stored height instead.
    std::optional<int> QuickFormatHeight() const override { return quickHeight; }
    using TPanelBase::SetView;

    int inits = 0;
    int refreshes = 0;
    TfrmVIEW* lastView = nullptr;
    bool textSection = true;
    std::vector<int> toggled;
    std::optional<int> quickHeight;
};

// Two selected shapes and a probe panel on the fixture's view. The panel gets its view through
// SetView and not Init, so inits stays at 0. As a member it is destroyed before the base class
// resets the view it points to.
class PanelKit : public ::testing::Test, public TPanelViewFixture {
protected:
    PanelKit()
    {
        a = Rect(slide, QRectF(10, 10, 100, 100));
        b = Rect(slide, QRectF(200, 10, 100, 100));
        Select({a, b});
        panel.SetView(view.get());
    }
    // One opacity change of both shapes by a control.
    bool Opacity(const QObject* sender, float value)
    {
        // The sender is what decides about merging: the same one again goes on with its step,
        // another one starts a new step. The result is false when the guard, a missing view or an
        // exception stopped the change.
        return panel.ApplyStep(sender, uShadowChanged, sel->SelectedObjects(), [&] {
            for (TKRVObject* o : sel->SelectedObjects())
                o->SetOpacity(value);
        });
    }
    TKRVShape* a;
    TKRVShape* b;
    TProbePanel panel;
    // Plain objects will do, because ApplyStep uses the sender for its identity.
    QObject slider, otherSlider;
};

TEST_F(PanelKit, OneChangeIsOneUndoStepAndRedisplays)
{
    const int before = Steps();
    // Cleared first, so that the true below can come only from the apply.
    view->SetAnyChanges(false);
    ASSERT_TRUE(Opacity(&slider, 0.5f));
    // Two shapes changed, but the step belongs to the call and not to the shape, so one Undo
    // restores both.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_TRUE(view->AnyChanges());
    EXPECT_FALSE(panel.UpdatingControls());
    EXPECT_EQ(panel.LastPropertyMod(), &slider);
    Undo();
    EXPECT_FLOAT_EQ(a->Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(b->Opacity(), 1.0f);
}

TEST_F(PanelKit, RepeatedChangesOfOneControlMergeIntoOneStep)
{
    // Opacity runs 0.96, 0.92 and so on down to 1 - 20 * 0.04 = 0.2, all in one step. The other
    // control then sets 0.3 and, after the new gesture, 0.25. Three undos therefore show 0.3, 0.2
    // and the first 1.0.
    const int before = Steps();
    for (int tick = 1; tick <= 20; ++tick)
        Opacity(&slider, 1.0f - tick * 0.04f);
    EXPECT_EQ(Steps(), before + 1);
    // Another control starts a step, and so does the same control after a
    // new gesture (a picker opened again).
    Opacity(&otherSlider, 0.3f);
    EXPECT_EQ(Steps(), before + 2);
    panel.NewGesture();
    Opacity(&otherSlider, 0.25f);
    EXPECT_EQ(Steps(), before + 3);
    Undo();
    EXPECT_FLOAT_EQ(a->Opacity(), 0.3f);
    Undo();
    // Compared with a tolerance, as 20 * 0.04f is not exactly 0.8 in float.
    EXPECT_NEAR(a->Opacity(), 0.2f, 1e-5);
    Undo();
    EXPECT_FLOAT_EQ(a->Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(b->Opacity(), 1.0f);
}

TEST_F(PanelKit, TheGuardStopsNestedChangesAndReloads)
{
    const int before = Steps();
    // Both start with values the checks below reject, so a lambda that did not run cannot pass the
    // test.
    bool nested = true;
    int initsDuring = -1;
    panel.ApplyStep(&slider, uShadowChanged, sel->SelectedObjects(), [&] {
        // A control the apply touches, and the panel's own reload arriving
        // mid-apply, do nothing.
        nested = Opacity(&otherSlider, 0.1f);
        const int inits = panel.inits;
        panel.Init(view.get());
        initsDuring = panel.inits - inits;
        a->SetOpacity(0.7f);
    });
    EXPECT_FALSE(nested);
    EXPECT_EQ(initsDuring, 0);
    EXPECT_EQ(Steps(), before + 1);
    // The refused inner change neither ended the outer one nor left its own 0.1 behind.
    EXPECT_FLOAT_EQ(a->Opacity(), 0.7f);
    // Without a view nothing is applied.
    TProbePanel lonely;
    // This panel had no SetView, so the apply must return before calling the function.
    bool ran = false;
    EXPECT_FALSE(lonely.ApplyStep(&slider, uShadowChanged, {}, [&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(PanelKit, AFailureClosesTheStepThenReachesTheUser)
{
    const int before = Steps();
    std::vector<int> stepsWhenReported;
    // Notes the step count at the moment of the message. Finding before + 1 there proves that the
    // step was closed first; a message box shown with the step still open could let other changes
    // fall into it.
    ViewMessageFunction() = [&](QWidget*, const QString& text) {
        messages.push_back(text);
        stepsWhenReported.push_back(Steps());
    };
    const bool ok = panel.ApplyStep(&slider, uShadowChanged, sel->SelectedObjects(), [&] {
        // Set before the throw, so the step holds half a change. It stays in the undo log, and the
        // Undo below takes it back.
        a->SetOpacity(0.4f);
        throw std::runtime_error("no such picture");
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(panel.UpdatingControls());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("no such picture"));
    EXPECT_EQ(stepsWhenReported[0], before + 1);
    Undo();
    EXPECT_FLOAT_EQ(a->Opacity(), 1.0f);
    // The panel goes on working.
    EXPECT_TRUE(Opacity(&otherSlider, 0.6f));
}

// The folded value exists when the values present agree. An empty result has two meanings, nothing
// to show or differing values, and Mixed() tells them apart: {} gives false, {3, 4} gives true.
TEST(PanelKitValues, MixedValuesFold)
{
    struct Case {
        std::vector<std::optional<int>> values;
        std::optional<int> common;
        bool mixed;
    };
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{3}, 3, false},
        {{3, 3, 3}, 3, false},
        {{3, 4}, std::nullopt, true},
        {{std::nullopt, 5, std::nullopt, 5}, 5, false}, // objects without the value count for nothing
        {{-1, -1}, -1, false},                          // -1 is a value like any other
    };
    for (const Case& c : cases) {
        TMixed<int> m;
        for (const auto& v : c.values)
            m.Add(v);
        EXPECT_EQ(m.Value(), c.common);
        EXPECT_EQ(m.Mixed(), c.mixed);
    }
    const std::vector<QString> names{QStringLiteral("a"), QStringLiteral("a")};
    EXPECT_EQ(FoldValues<QString>(names, [](const QString& s) { return s; }), QStringLiteral("a"));
    bool flag = false;
    {
        // A guard restores the flag it found and does not simply clear it. Clearing would open the
        // panel to nested changes as soon as an inner scope ended, while the outer one was still
        // at work.
        TUpdatingGuard outer(flag);
        {
            TUpdatingGuard inner(flag);
        }
        EXPECT_TRUE(flag); // the inner guard puts back what it found
    }
    EXPECT_FALSE(flag);
}

TEST(PanelKitControls, NumberBoxTypesClampsAndSpins)
{
    TNumberBox box;
    box.SetRange(1, 20);
    QSignalSpy spy(&box, &TNumberBox::valueChanged);
    // No value shows as empty text and not as 0 or the minimum; it also sends no signal, as the
    // list at the end shows.
    box.SetValue(std::nullopt);
    EXPECT_EQ(box.Edit()->text(), QString());
    box.Step(1); // from empty: the minimum
    EXPECT_EQ(box.Edit()->text(), QStringLiteral("1"));
    box.SetValue(20);
    // Already at the maximum, so the press must leave 20 standing.
    QTest::mouseClick(box.UpButton(), Qt::LeftButton);
    EXPECT_EQ(box.Edit()->text(), QStringLiteral("20"));
    box.show();
    box.Edit()->setFocus();
    box.Edit()->clear();
    QTest::keyClicks(box.Edit(), QStringLiteral("35"));
    QTest::keyClick(box.Edit(), Qt::Key_Return); // out of range: clamped when left
    EXPECT_EQ(box.Edit()->text(), QStringLiteral("20"));
    box.Edit()->clear();
    QTest::keyClicks(box.Edit(), QStringLiteral("7"));
    QTest::keyClicks(box.Edit(), QStringLiteral("x"));
    QTest::keyClick(box.Edit(), Qt::Key_Return); // no number: the last value again
    EXPECT_EQ(box.Edit()->text(), QStringLiteral("7"));
    std::vector<double> values;
    // Setting 20 and pressing Up at the maximum give one 20 between them. "35" is outside 1 to 20
    // and is not sent while typed; Return sends the clamped 20. "7x" sends nothing, and putting 7
    // back does not send it again.
    for (const auto& args : spy)
        values.push_back(args.at(0).toDouble());
    // "3" is a value on the way to "35", which leaves as the maximum.
    EXPECT_EQ(values, (std::vector<double>{1, 20, 3, 20, 7}));
}

TEST(PanelKitControls, PopupsAndColorButtonsHandTheirChoiceOn)
{
    QWidget host;
    auto* anchor = new QToolButton(&host);
    // The tag is the button's current choice, so it is set before Open, which checks the popup's
    // button of the same number.
    SetControlTag(anchor, 2);
    host.show();
    TPicturePopup* directions = TPicturePopup::MakeDirectionPopup(&host);
    QSignalSpy chosen(directions, &TPicturePopup::chosen);
    directions->Open(anchor);
    EXPECT_TRUE(directions->Button(2)->isChecked());
    QTest::mouseClick(directions->Button(8), Qt::LeftButton);
    EXPECT_FALSE(directions->isVisible());
    // The popup writes the choice back to the button that opened it, as tag and as picture. For
    // directions the two numbers are equal.
    EXPECT_EQ(ControlTag(anchor), 8);
    EXPECT_EQ(ButtonPictureIndex(anchor), 8);
    ASSERT_EQ(chosen.count(), 1);
    // The cap popup shows the end caps for the end cap button.
    TPicturePopup* caps = TPicturePopup::MakeCapPopup(&host);
    caps->Open(anchor, 5);
    // The second argument of Open shifts the pictures but not the tags: choice 4 with offset 5
    // shows picture 9, and the anchor ends with tag 4 and picture 9.
    EXPECT_EQ(ButtonPictureIndex(caps->Button(4)), 9);
    caps->Choose(4);
    EXPECT_EQ(ControlTag(anchor), 4);
    EXPECT_EQ(ButtonPictureIndex(anchor), 9);

    TColorButton button(&host);
    QSignalSpy picked(&button, &TColorButton::colorPicked);
    button.SetColor(0xFFFFFFFF);
    // SetColor is for loading and stays silent, as a signal here would turn showing a colour into
    // a change of the document. Pick stands for the user and does signal.
    EXPECT_EQ(picked.count(), 0);
    ASSERT_EQ(GetColorSwatchFill(&button), button.Swatch());
    button.Pick(0x80FF0000);
    EXPECT_EQ(button.Color(), 0x80FF0000u);
    ASSERT_EQ(picked.count(), 1);
}

TEST(PanelKitControls, SectionHeadersToggle)
{
    TSectionStack stack;
    TPanelSection fill = stack.AddSection(QStringLiteral("Fill"), QStringLiteral("Fill"));
    EXPECT_EQ(fill.header->text(), QStringLiteral("\u25B6 Fill"));
    // A new section starts collapsed: tag 0 and the triangle pointing right.
    EXPECT_EQ(ControlTag(fill.header), 0);
    // isVisible() is false for a child of a hidden window, so the stack has to be shown before the
    // body can be checked.
    stack.show();
    QTest::mouseClick(fill.header, Qt::LeftButton);
    EXPECT_EQ(fill.header->text(), QStringLiteral("\u25BC Fill"));
    EXPECT_TRUE(fill.body->isVisible());
    QTest::mouseClick(fill.header, Qt::LeftButton);
    EXPECT_FALSE(fill.body->isVisible());
}

// The host with one probe panel kind (the object panel's place).
TProbePanel* probe = nullptr;
// A plain function, as the host's table takes its address. The host owns the panel; the test keeps
// a look at it through probe and resets that at its end, since it must not be used once the host
// has gone.
std::unique_ptr<TFormatPanel> MakeProbe(const TPanelContext& context, QWidget*)
{
    auto panel = std::make_unique<TProbePanel>(context);
    probe = panel.get();
    return panel;
}

TEST_F(PanelKit, HostShowsOnePanelAndAnswersTheSettingsValues)
{
    TUserdata settings;
    settings.SetQuickFormatHeight(140);
    settings.SetAniDetailsHeight(90);
    settings.SetColorTheme(QStringLiteral("Ocean"));
    TFormatPanesHost host({{TFormatPaneKind::Object, &MakeProbe}});
    // Nothing created: no panel presses a button.
    EXPECT_FALSE(host.ToggleTextFormat(1));
    QWidget pane;
    new QVBoxLayout(&pane);
    TPanelContext context;
    context.settings = &settings;
    host.CreatePanels(&pane, context);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Widget()->parentWidget(), &pane);
    pane.show();
    // The panel's own height is still empty, so the stored 140 comes through; once the probe has
    // 200, that wins. The probe gives no details height or theme, so those come from the settings.
    EXPECT_EQ(host.QuickFormatHeight(), 140);
    EXPECT_EQ(host.AniDetailsHeight(), 90);
    EXPECT_EQ(host.ColorTheme(), QStringLiteral("Ocean"));
    probe->quickHeight = 200;
    EXPECT_EQ(host.QuickFormatHeight(), 200);

    host.Show(TFormatPaneKind::Object, view.get());
    // Showing a panel loads it exactly once with the given view.
    EXPECT_EQ(probe->inits, 1);
    EXPECT_EQ(probe->lastView, view.get());
    EXPECT_TRUE(probe->Widget()->isVisible());
    host.Refresh();
    EXPECT_EQ(probe->refreshes, 1);
    EXPECT_TRUE(host.ToggleTextFormat(1));
    probe->textSection = false;
    EXPECT_FALSE(host.ToggleTextFormat(2));
    // A kind without a panel shows nothing and takes no commands.
    host.Show(TFormatPaneKind::Slide, view.get());
    EXPECT_FALSE(probe->Widget()->isVisible());
    host.Refresh();
    // The hidden panel is left alone by Refresh, so the count stays at 1.
    EXPECT_EQ(probe->refreshes, 1);
    // Set back to true, so that the refusal below can come only from the panel being hidden.
    probe->textSection = true;
    EXPECT_FALSE(host.ToggleTextFormat(3));
    probe = nullptr;
}

// The pane is the parent of the panel's widget and deletes it when the inner scope ends, while the
// host lives on. The host must then answer nullptr and let Show and Refresh pass without touching
// the deleted widget.
TEST(PanelKitHost, ThePaneMayGoFirst)
{
    TFormatPanesHost host({{TFormatPaneKind::Object, &MakeProbe}});
    {
        QWidget pane;
        new QVBoxLayout(&pane);
        host.CreatePanels(&pane, TPanelContext());
        host.Show(TFormatPaneKind::Object, nullptr);
    }
    EXPECT_EQ(host.Panel(TFormatPaneKind::Object), nullptr);
    host.Show(TFormatPaneKind::Object, nullptr);
    host.Refresh();
    probe = nullptr;
}

} // namespace
