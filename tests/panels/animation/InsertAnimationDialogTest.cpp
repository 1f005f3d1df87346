// The add-animation dialog: where it starts from, what the trigger choices
// propose, which properties the chosen elements allow and when it can add.
#include "panels/animation/InsertAnimationDialog.h"

#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The view comes first and the dialog last, since members are destroyed in reverse order: the
// dialog goes while the view and its canvas still exist. The constructor does not call Init; a
// test makes its selection in the view, then calls Init, and only then uses the helpers that work
// on the dialog's rows.
struct TWizardFixture {
    std::unique_ptr<TfrmVIEW> view = std::make_unique<TfrmVIEW>(800, 600, 96);
    TKRVFrame* slide;
    TKRVShape* shape;
    TKRVGroup* group;
    TKRVShape* inner;
    TKRVText* text;
    TKRVImage* picture;
    TKRVTable* table;
    TFrmInsertAnimation dialog;

    TWizardFixture()
    {
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        // The order of creation matches the row numbers the tests use: shape 0, group 1, inner 2,
        // text 3, picture 4, table 5. The group has to exist before inner can be put in it.
        shape = Add(new TKRVShape(view->CNV()), "shape", slide);
        group = Add(new TKRVGroup(view->CNV()), "group", slide);
        inner = Add(new TKRVShape(view->CNV()), "inner", group);
        text = Add(new TKRVText(view->CNV()), "text", slide);
        picture = Add(new TKRVImage(view->CNV()), "picture", slide);
        table = Add(new TKRVTable(view->CNV()), "table", slide);
    }
    template <class T> T* Add(T* o, const char* name, TKRVObject* parent)
    {
        o->SetName(QString::fromLatin1(name));
        o->SetParent(parent);
        return o;
    }
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        view->Selector()->ClearSelection(true);
        for (TKRVObject* o : objects)
            view->Selector()->AddOrRemoveObject(o, false);
    }
    // The element list's selected rows as element names.
    QStringList ChosenNames() const
    {
        QStringList out;
        for (TKRVObject* o : dialog.ChosenElements())
            out << o->Name();
        return out;
    }
    // Replaces the chosen rows. They are matched by the element stored in their user data, not by
    // their text, which is indented for nested elements. An element without a row is passed over
    // silently.
    void ChooseElements(std::initializer_list<TKRVObject*> objects)
    {
        QListWidget* list = dialog.AnimatedObjects();
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            for (TKRVObject* o : objects)
                if (TFrmInsertAnimation::EntryElement(list->item(i)->data(Qt::UserRole)) == o)
                    list->item(i)->setSelected(true);
    }
    // Looks the row up by its tag, not its position. A tag with no row reads as disabled, so false
    // alone does not prove that the row exists.
    bool PropertyEnabled(int tag) const
    {
        QListWidget* list = dialog.AnimationTypes();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == tag)
                return list->item(i)->flags() & Qt::ItemIsEnabled;
        return false;
    }
    void SelectProperty(int tag, bool on = true)
    {
        QListWidget* list = dialog.AnimationTypes();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == tag)
                list->item(i)->setSelected(on);
    }
    // Steps count from 1. A step is done when its circle's fill equals kStepDone exactly, alpha
    // included; another colour reads as not done.
    bool Green(int step) const { return dialog.Circle(step)->Fill().rgba() == TFrmInsertAnimation::kStepDone; }
};
} // namespace

TEST(InsertAnimationDialog, ListsElementsIndentedWithoutSlides)
{
    TWizardFixture f;
    f.dialog.Init(f.view.get(), nullptr);
    QStringList rows;
    for (int i = 0; i < f.dialog.AnimatedObjects()->count(); ++i)
        rows << f.dialog.AnimatedObjects()->item(i)->text();
    // The slide has no row of its own, and inner, one level down in the group, is indented by
    // three spaces.
    const QStringList expected = {"shape", "group", "   inner", "text", "picture", "table"};
    EXPECT_EQ(rows, expected);
    ASSERT_EQ(f.dialog.HoverTarget()->count(), 6);
    // The trigger box follows the order of the element list, so inner is row 2 here as well.
    EXPECT_EQ(f.dialog.ClickTarget()->itemText(2), QStringLiteral("   inner"));
    EXPECT_EQ(f.dialog.property("helpContext").toInt(), 920);
}

TEST(InsertAnimationDialog, StartsFromTheViewOrTheCurrentAnimation)
{
    // Nothing selected: the whole picture, no element, only step 1 done.
    {
        TWizardFixture f;
        f.dialog.Init(f.view.get(), nullptr);
        EXPECT_TRUE(f.dialog.HoverRoot()->isChecked());
        EXPECT_TRUE(f.ChosenNames().isEmpty());
        EXPECT_TRUE(f.dialog.AnimatedObjectsBox()->isEnabled());
        // The steps open one after another: without an animated element the properties stay
        // locked, and so does adding.
        EXPECT_FALSE(f.dialog.PropertiesBox()->isEnabled());
        EXPECT_FALSE(f.dialog.AddButton()->isEnabled());
        EXPECT_TRUE(f.Green(1));
        EXPECT_FALSE(f.Green(2));
        EXPECT_FALSE(f.dialog.HoverTarget()->isEnabled());
    }
    // An element selected: it is the animated element; step 2 is done.
    {
        TWizardFixture f;
        // Selected before Init, which takes the animated element from the view's selection.
        f.Select({f.text});
        f.dialog.Init(f.view.get(), nullptr);
        EXPECT_EQ(f.ChosenNames(), QStringList{"text"});
        EXPECT_TRUE(f.Green(2));
        EXPECT_TRUE(f.dialog.PropertiesBox()->isEnabled());
    }
    // The current row belongs to a click group of another element.
    {
        TWizardFixture f;
        TKRVAnimationItem ani;
        ani.Scope = TAnimationScope::Click;
        ani.Trigger = QStringLiteral("group");
        ani.Target = f.inner;
        f.dialog.Init(f.view.get(), &ani);
        EXPECT_TRUE(f.dialog.ClickObject()->isChecked());
        // Trigger "group" is row 1. Both boxes move to it, though only the one of the checked
        // choice is enabled.
        EXPECT_EQ(f.dialog.ClickTarget()->currentIndex(), 1);
        EXPECT_EQ(f.dialog.HoverTarget()->currentIndex(), 1);
        EXPECT_TRUE(f.dialog.ClickTarget()->isEnabled());
        EXPECT_FALSE(f.dialog.HoverTarget()->isEnabled());
        // The animated element comes from Target, not from Trigger.
        EXPECT_EQ(f.ChosenNames(), QStringList{"inner"});
        EXPECT_EQ(f.dialog.ChosenScope(), TAnimationScope::Click);
        EXPECT_EQ(f.dialog.ChosenTrigger(), QStringLiteral("group"));
    }
}

TEST(InsertAnimationDialog, ChoicesProposeAndRestrict)
{
    TWizardFixture f;
    f.dialog.Init(f.view.get(), nullptr);
    // Choosing a trigger element proposes it as the one animated element.
    f.ChooseElements({f.shape, f.text});
    f.dialog.HoverObject()->click();
    EXPECT_TRUE(f.dialog.HoverTarget()->isEnabled());
    // Row 4 is picture. It replaces shape and text chosen above, so one name is left.
    f.dialog.HoverTarget()->setCurrentIndex(4);
    EXPECT_EQ(f.ChosenNames(), QStringList{"picture"});
    EXPECT_EQ(f.dialog.ChosenTrigger(), QStringLiteral("picture"));

    struct TCase {
        const char* name;
        std::vector<TKRVObject*> elements;
        bool fill, outline, textColor;
    };
    // A shape allows all three. Text and picture together keep only the outline, and the group,
    // chosen by its own row without inner, offers no text colour.
    const TCase cases[] = {
        {"shape", {f.shape}, true, true, true},
        {"text and picture", {f.text, f.picture}, false, true, false},
        {"table", {f.table}, false, false, true},
        {"group", {f.group}, true, true, false},
    };
    // Repeats the matching of ChooseElements, which takes an initializer list and so cannot be
    // given the vector of a case.
    for (const TCase& t : cases) {
        QListWidget* list = f.dialog.AnimatedObjects();
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            for (TKRVObject* o : t.elements)
                if (TFrmInsertAnimation::EntryElement(list->item(i)->data(Qt::UserRole)) == o)
                    list->item(i)->setSelected(true);
        EXPECT_EQ(f.PropertyEnabled(4), t.fill) << t.name;
        EXPECT_EQ(f.PropertyEnabled(5), t.outline) << t.name;
        EXPECT_EQ(f.PropertyEnabled(6), t.textColor) << t.name;
        EXPECT_TRUE(f.PropertyEnabled(0)) << t.name;
    }

    // A selected Fill row is dropped when an element that cannot be filled joins.
    f.ChooseElements({f.shape});
    f.SelectProperty(4);
    EXPECT_EQ(f.dialog.ChosenProperties(), std::vector<int>{4});
    EXPECT_TRUE(f.dialog.AddButton()->isEnabled());
    EXPECT_TRUE(f.Green(3));
    f.ChooseElements({f.shape, f.picture});
    // Tag 4 was the only property chosen, so dropping it empties the list and closes the add
    // button again.
    EXPECT_TRUE(f.dialog.ChosenProperties().empty());
    EXPECT_FALSE(f.dialog.AddButton()->isEnabled());
    // The element step undone: no properties, no adding.
    f.SelectProperty(0);
    EXPECT_TRUE(f.dialog.AddButton()->isEnabled());
    f.dialog.AnimatedObjects()->clearSelection();
    EXPECT_FALSE(f.dialog.PropertiesBox()->isEnabled());
    EXPECT_FALSE(f.dialog.AddButton()->isEnabled());
    // A click trigger without an element chosen is not complete.
    f.dialog.ClickTarget()->setCurrentIndex(-1);
    // The click box was set to no entry first, so the switch to this choice finds no trigger
    // element. Step 1 then loses its mark and the element list is locked, as the later steps build
    // on it.
    f.dialog.ClickObject()->click();
    EXPECT_FALSE(f.Green(1));
    EXPECT_FALSE(f.dialog.AnimatedObjectsBox()->isEnabled());
}
