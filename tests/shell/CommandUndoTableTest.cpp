// Every command that changes a document, as one table: on a document with a
// group, a turned shape, a picture shown stretched, a text, a line and a
// table, each command runs through its action on a prepared selection, its
// effect is checked, one Undo gives back the saved document to the byte and
// one Redo the changed one.
#include "CanvasBytes.h"
#include "CommandsSupport.h"
#include "TestSupport.h"

#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <functional>

namespace {

// The picture is encoded in memory, so the table needs no image file. One solid colour is enough,
// because the cases look at sizes and saved bytes, not at what the picture shows.
QByteArray Png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0xFF3366CC);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return b.data();
}

struct TDocumentFixture : TCommandsFixture {
    TDocumentFixture()
    {
        TKRVShape* a = Named(Shape(40, 300, 80, 50), "GroupA");
        TKRVShape* b = Named(Shape(150, 340, 60, 70), "GroupB");
        Select({a, b});
        Run("actGroupObjects");
        // Relies on the group command leaving the new group as the first selected object. It needs
        // a name of its own because the cases find everything by name.
        Named(Selection().Objects().front(), "Group");
        TKRVShape* turned = Named(Shape(300, 60, 120, 60), "Turned");
        turned->SetRotationAngle(30);
        // Square spans 480 to 570 across and Overlap 520 to 610, so they share an area 50 wide and
        // 50 high for the combine commands to work on.
        Named(Shape(480, 60, 90, 90), "Square")->AddShape(new TRectangle());
        Named(Shape(520, 100, 90, 90), "Overlap")->AddShape(new TEllipse());
        auto* picture = new TKRVImage(view->CNV());
        picture->SetParent(slide);
        // EXPECT and not ASSERT: the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(picture->LoadFromData(Png(100, 80), QStringLiteral("shot.png")));
        // The 100 by 80 picture is shown 200 by 80, twice as wide at the same height, so the
        // stretch has to survive every undo and redo too.
        picture->SetBoundsRect(QRectF(40, 60, 200, 80));
        Named(picture, "Picture");
        auto* text = new TKRVText(view->CNV());
        text->SetParent(slide);
        text->SetBoundsRect(QRectF(300, 220, 200, 60));
        text->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:20px\">some words</p></body>"));
        Named(text, "Words");
        auto* line = new TKRVLine(view->CNV());
        line->SetParent(slide);
        line->SetBounds(300, 400, 200, 2);
        Named(line, "Line");
        auto* table = new TKRVTable(view->CNV());
        table->SetParent(slide);
        table->SetBounds(560, 300, 160, 60);
        table->SetHTML(QStringLiteral("<body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></body>"));
        Named(table, "Grid");
        Selection().ClearSelection(true);
        // The size to compare against after actAutosize. It holds for the whole table because each
        // case is undone before the next one starts.
        slideSize = QSizeF(slide->Width(), slide->Height());
    }
    QSizeF slideSize;
    // Gives back the same pointer with its own type, so that a call such as AddShape can follow
    // directly.
    template <class T> T* Named(T* o, const char* name)
    {
        o->SetName(QString::fromLatin1(name));
        return o;
    }
    // Gives null both for an unknown name and for a component that is no TKRVObject. Cases look
    // objects up anew instead of keeping pointers across commands that delete and restore them.
    TKRVObject* Find(const char* name) const
    {
        return dynamic_cast<TKRVObject*>(view->CNV()->FindComponent(QString::fromLatin1(name)));
    }
    // For use inside a case's prepare step. A missing name ends only this helper, not the test
    // that called it.
    void SelectNamed(std::initializer_list<const char*> names)
    {
        Selection().ClearSelection(true);
        for (const char* n : names) {
            TKRVObject* o = Find(n);
            ASSERT_NE(o, nullptr) << n;
            Selection().AddOrRemoveObject(o, false);
        }
        Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    }
    // Counts direct children of the slide only, so a group is one object whatever it holds: the
    // fixture starts with 8, and deleting Turned and Group leaves 6.
    int SlideCount() const
    {
        int n = 0;
        for (TControl* c : slide->Controls())
            n += dynamic_cast<TKRVObject*>(c) ? 1 : 0;
        return n;
    }
    // Index among the TKRVObjects alone; other controls on the slide are skipped and do not shift
    // it. An unknown name, or an object inside a group, gives -1.
    int IndexOf(const char* name) const
    {
        int i = 0;
        for (TControl* c : slide->Controls()) {
            if (!dynamic_cast<TKRVObject*>(c))
                continue;
            if (c == Find(name))
                return i;
            ++i;
        }
        return -1;
    }
    QByteArray Bytes() const { return CanvasBytes(*view->CNV()); }
};

// One row of the table. The loop calls prepare, makes the selection, runs the action and then
// calls check, so prepare may change the selection freely but must leave the document's bytes
// alone.
struct TCommandCase {
    const char* action;
    std::vector<const char*> selection;
    // Runs before the selection is made (a copy for a paste, a dialog answer).
    std::function<void(TDocumentFixture&)> prepare;
    // Runs once, after the command and before the first undo, so it sees the changed document.
    std::function<void(TDocumentFixture&)> check;
};

} // namespace

TEST(CommandUndoTable, EveryDocumentCommandIsUndoneAndRedoneToTheByte)
{
    TDocumentFixture f;
    ASSERT_NE(f.view, nullptr);
    const int objects = f.SlideCount();
    const auto none = [](TDocumentFixture&) {};
    // Checks only that the object left its starting point, not where it went. Words starts as the
    // rightmost (500) and lowest (280) of its three, so right and bottom alignment pass only if
    // another object sets the edge. Both values are captured by copy because the returned check
    // outlives this call.
    const auto moved = [](const char* name, QPointF from) {
        return [name, from](TDocumentFixture& f) { EXPECT_NE(f.Find(name)->Position(), from) << name; };
    };
    const std::vector<TCommandCase> cases = {
        {"actSelectDelete", {"Turned", "Group"}, none,
         [&](TDocumentFixture& f) {
             EXPECT_EQ(f.Find("Turned"), nullptr);
             EXPECT_EQ(f.Find("GroupA"), nullptr);
             EXPECT_EQ(f.SlideCount(), objects - 2);
         }},
        {"actCut", {"Line"}, none, [&](TDocumentFixture& f) { EXPECT_EQ(f.SlideCount(), objects - 1); }},
        {"actPaste", {"Turned"}, [](TDocumentFixture& f) {
             f.SelectNamed({"Turned"});
             f.Run("actCopy");
         },
         [&](TDocumentFixture& f) { EXPECT_EQ(f.SlideCount(), objects + 1); }},
        {"actMoveObjectFront", {"Group"}, none, [&](TDocumentFixture& f) { EXPECT_EQ(f.IndexOf("Group"), objects - 1); }},
        {"actMoveObjectForwards", {"Turned"}, none, [](TDocumentFixture& f) { EXPECT_EQ(f.IndexOf("Turned"), 2); }},
        {"actMoveObjectBackwards", {"Grid"}, none, [&](TDocumentFixture& f) { EXPECT_EQ(f.IndexOf("Grid"), objects - 2); }},
        {"actMoveObjectBack", {"Words"}, none, [](TDocumentFixture& f) { EXPECT_EQ(f.IndexOf("Words"), 0); }},
        {"actAlignTop", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignLeft", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignRight", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignBottom", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignCenterHorz", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignCenterVert", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignSeqHorz", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignSeqVert", {"Picture", "Turned", "Words"}, none, moved("Words", QPointF(300, 220))},
        {"actAlignSeqHorzSpace", {"Picture", "Line", "Grid"}, none, moved("Line", QPointF(300, 400))},
        {"actAlignSeqVertSpace", {"Picture", "Line", "Grid"}, none, moved("Line", QPointF(300, 400))},
        {"actCenterObjects", {"Line"}, none, moved("Line", QPointF(300, 400))},
        {"actGroupObjects", {"Words", "Line"}, none,
         [](TDocumentFixture& f) { EXPECT_NE(dynamic_cast<TKRVGroup*>(f.Find("Words")->Parent()), nullptr); }},
        // Objects apart in the stacking order, with others between them.
        {"actGroupObjects", {"Grid", "Turned", "Picture"}, none,
         [](TDocumentFixture& f) {
             auto* group = dynamic_cast<TKRVGroup*>(f.Find("Turned")->Parent());
             ASSERT_NE(group, nullptr);
             EXPECT_EQ(f.Find("Grid")->Parent(), group);
             EXPECT_EQ(f.Find("Picture")->Parent(), group);
             // The members keep their stacking among themselves.
             std::vector<QString> members;
             for (TControl* c : group->Controls())
                 if (auto* o = dynamic_cast<TKRVObject*>(c))
                     members.push_back(o->Name());
             // The selection was made as Grid, Turned, Picture, but the order expected is that of
             // the slide: 1, 4, 7.
             EXPECT_EQ(members, (std::vector<QString>{QStringLiteral("Turned"), QStringLiteral("Picture"),
                                                      QStringLiteral("Grid")}));
         }},
        {"actUngroupObjects", {"Group"}, none,
         [](TDocumentFixture& f) { EXPECT_EQ(f.Find("GroupA")->Parent(), f.slide); }},
        {"actFlipHorz", {"Group"}, none, moved("GroupA", QPointF(0, 0))},
        {"actFlipVert", {"Group", "Turned"}, none,
         [](TDocumentFixture& f) { EXPECT_NEAR(f.Find("Turned")->RotationAngle(), 150, 1e-3); }},
        {"actFlipHorz", {"Turned"}, none,
         [](TDocumentFixture& f) { EXPECT_NEAR(std::remainder(f.Find("Turned")->RotationAngle() + 30, 360.0), 0, 1e-3); }},
        {"actShapesCombineUnion", {"Square", "Overlap"}, none, [](TDocumentFixture& f) {
             EXPECT_EQ(f.Find("Overlap"), nullptr);
             // The union reaches from Square's left edge at 480 to Overlap's right edge at 610,
             // which is 130.
             EXPECT_NEAR(f.Find("Square")->Width(), 130, 1.5);
         }},
        {"actShapesCombineXOR", {"Square", "Overlap"}, none,
         [](TDocumentFixture& f) { EXPECT_EQ(f.Find("Overlap"), nullptr); }},
        {"actImageModClipboard", {"Picture"},
         [](TDocumentFixture&) {
             // A size other than the fixture's 100 by 80, so the check can tell the new picture
             // from the old one.
             QImage image(50, 40, QImage::Format_ARGB32);
             image.fill(0xFFCC3366);
             QGuiApplication::clipboard()->setImage(image);
         },
         [](TDocumentFixture& f) {
             auto* picture = dynamic_cast<TKRVImage*>(f.Find("Picture"));
             ASSERT_NE(picture, nullptr);
             EXPECT_NEAR(picture->OrgBitmapRect().width(), 50, 1);
             EXPECT_NEAR(picture->OrgBitmapRect().height(), 40, 1);
         }},
        {"actAutosize", {}, none, [](TDocumentFixture& f) {
             EXPECT_NE(QSizeF(f.slide->Width(), f.slide->Height()), f.slideSize);
         }},
        {"actPositionSize", {"Turned"},
         [](TDocumentFixture& f) {
             // Starts from an empty answer, so only the fields set below are filled in.
             f.dialogs->answer = {};
             f.dialogs->answer.accepted = true;
             // The second text of each pair is the value Turned starts with: left 300 and, below,
             // angle 30.
             f.dialogs->answer.left = {QStringLiteral("111"), QStringLiteral("300")};
             f.dialogs->answer.rotation = {QStringLiteral("45"), QStringLiteral("30")};
         },
         [](TDocumentFixture& f) { EXPECT_NEAR(f.Find("Turned")->RotationAngle(), 45, 1e-3); }},
    };

    const QByteArray start = f.Bytes();
    for (const TCommandCase& c : cases) {
        // The object count tells the two actGroupObjects rows apart in a failure message: 2
        // objects and 3 objects.
        SCOPED_TRACE(c.action + std::string(" on ") + std::to_string(c.selection.size()) + " objects");
        c.prepare(f);
        f.Selection().ClearSelection(true);
        for (const char* n : c.selection) {
            TKRVObject* o = f.Find(n);
            // Ends the whole test here, since running the command on part of the selection would
            // say nothing.
            ASSERT_NE(o, nullptr) << n;
            f.Selection().AddOrRemoveObject(o, false);
        }
        f.Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        // Taken after prepare and selecting, so the comparison with the start also shows that
        // neither of them touched the document.
        const QByteArray before = f.Bytes();
        ASSERT_TRUE(SameBytes(before, start)) << "the previous case did not leave the document as it was";
        f.Run(c.action);
        const QByteArray after = f.Bytes();
        // Without this a command that did nothing would pass, as undo and redo would then compare
        // equal bytes.
        ASSERT_FALSE(SameBytes(after, before)) << "the command changed nothing";
        c.check(f);
        // The second round undoes a state reached by redo, so it shows that redo leaves a step
        // that can be undone again. Each round ends with the change applied.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(f.view->CanUndo());
            f.Run("actUndo");
            EXPECT_TRUE(SameBytes(f.Bytes(), before)) << "undo " << round;
            ASSERT_TRUE(f.view->CanRedo());
            f.Run("actRedo");
            EXPECT_TRUE(SameBytes(f.Bytes(), after)) << "redo " << round;
        }
        // Back to the start for the next case.
        f.Run("actUndo");
        // Stops the table at the first case that cannot be taken back, because every later case
        // starts from this state.
        ASSERT_TRUE(SameBytes(f.Bytes(), before));
    }
    // The clipboard is shared by the whole process, so the image must not reach later tests.
    QGuiApplication::clipboard()->clear();
}
