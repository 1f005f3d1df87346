// Insert mode, the format painter and the text formats of the selection
// layer on real views, and the guide lines of a handle drag with Shift.
#include "KRVSelectionFixture.h"
#include "TestSupport.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"

#include <gtest/gtest.h>

namespace {
// The arg calls fill %1, %2 and %3 in turn with the text last, so a percent sign in the text is
// never taken for a placeholder. The text goes in unescaped, so markup in it is parsed as markup.
QString Paragraph(const char* font, int size, const char* text = "abc")
{
    return QStringLiteral("<p style=\"font-family:%1;font-size:%2px\">%3</p>")
        .arg(QLatin1String(font))
        .arg(size)
        .arg(QLatin1String(text));
}

TKRVText* AddText(TKRVViewFixture& f, QRectF r, const QString& html)
{
    auto* t = f.Add<TKRVText>(r);
    t->SetHTML(html);
    return t;
}
} // namespace

// ------------------------------------------------------------ text formats

TEST(SelectionTextFormat, MixedFieldsStayMixedOverEveryObject)
{
    // A field on which the texts agree must come back with their common value. Fonts that differ
    // come back as "*" and sizes that differ as -1.
    struct TCase {
        const char* name;
        std::vector<std::pair<const char*, int>> texts; // font and size of each
        QString font;
        int size;
    };
    // The last case catches a merge that forgets what it has seen: Arial against Courier New gives
    // "*", and the third text, Arial again, must not turn that back into a font name.
    const TCase cases[] = {
        {"one font and size", {{"Arial", 12}, {"Arial", 12}, {"Arial", 12}}, QStringLiteral("Arial"), 12},
        {"different fonts", {{"Arial", 12}, {"Courier New", 12}}, QStringLiteral("*"), 12},
        {"sizes 12, 13, 14", {{"Arial", 12}, {"Arial", 13}, {"Arial", 14}}, QStringLiteral("Arial"), -1},
        {"fonts differ first, agree later", {{"Arial", 12}, {"Courier New", 12}, {"Arial", 12}}, QStringLiteral("*"), 12},
    };
    for (const TCase& c : cases) {
        TKRVViewFixture f;
        std::vector<TKRVObject*> objects;
        double y = 50;
        for (const auto& [font, size] : c.texts) {
            objects.push_back(AddText(f, QRectF(50, y, 300, 60), Paragraph(font, size)));
            y += 80;
        }
        f.sel->ClearSelection(true);
        for (TKRVObject* o : objects)
            f.sel->AddOrRemoveObject(o, false);
        TKRVTextFormat format;
        // Set before the call because GetTextFormat works on the caller's structure; the last
        // check of the loop sees that this field survives.
        format.ClearInline = true;
        f.sel->GetTextFormat(format);
        EXPECT_EQ(format.FontName, c.font) << c.name;
        EXPECT_EQ(format.FontSize, c.size) << c.name;
        EXPECT_EQ(format.bold, 0) << c.name;
        EXPECT_EQ(format.LineStyle, QStringLiteral("html/body/p")) << c.name;
        EXPECT_TRUE(format.ClearInline) << c.name << ": the caller's flag stays";
    }
}

TEST(SelectionTextFormat, BoldAloneChangesNothingElse)
{
    // Text a carries its own alignment, colour and an italic run, while b has another font and
    // size. A format read over both and written back whole would level these differences, so the
    // test compares each text with its own earlier state.
    TKRVViewFixture f;
    TKRVText* a = AddText(f, QRectF(50, 50, 300, 60),
                          QStringLiteral("<p style=\"text-align:right;font-family:Arial;font-size:12px;color:#00FF00\">"
                                         "one <i>two</i></p>"));
    TKRVText* b = AddText(f, QRectF(50, 150, 300, 60), Paragraph("Courier New", 20));
    // Each text's format as the selection reads it, alone.
    auto formatOf = [&f](TKRVObject* o) {
        // Reading one text means selecting it alone, so each call replaces the selection. Whoever
        // needs both texts selected must select them again afterwards.
        f.Select({o});
        TKRVTextFormat format;
        f.sel->GetTextFormat(format);
        return format;
    };
    const TKRVTextFormat before[2] = {formatOf(a), formatOf(b)};
    f.Select({a, b});
    int textChanges = 0;
    // Connected after the selecting above, and filtered by scope, so that what is counted is text
    // changes from here on. One SetTextFormat over two texts must report one change, not one for
    // each text.
    QObject::connect(f.view.get(), &TfrmVIEW::selectionChanged, [&](int scope) {
        textChanges += scope == int(TKRVSelectionChangedScope::selTextChanged) ? 1 : 0;
    });

    TKRVTextFormat bold;
    // The starting values from InitTextFormat stand for fields to leave alone. With bold set on
    // top of them, the call below must change bold and nothing else.
    InitTextFormat(bold);
    bold.bold = 1;
    f.sel->SetTextFormat(bold, nullptr);
    EXPECT_EQ(textChanges, 1);

    TKRVObject* objects[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        TKRVTextFormat after = formatOf(objects[i]);
        EXPECT_EQ(after.bold, 1) << i;
        // Putting the old bold value back lets a single comparison cover the remaining fields of
        // the format.
        after.bold = before[i].bold;
        EXPECT_EQ(after, before[i]) << i << ": " << after.FontName.toStdString() << " " << after.FontSize << " "
                                    << after.Align << " " << after.italic << " " << after.Color;
    }
    EXPECT_EQ(a->GetPlainText(0), QStringLiteral("one two"));

    // Given one object, only that one changes.
    TKRVTextFormat italic;
    InitTextFormat(italic);
    italic.italic = 1;
    // The loop above left b selected alone. Both are selected here so that the object passed to
    // SetTextFormat, and not the selection, is what limits the change to b.
    f.Select({a, b});
    f.sel->SetTextFormat(italic, b);
    const TKRVTextFormat fa = formatOf(a);
    const TKRVTextFormat fb = formatOf(b);
    EXPECT_EQ(fb.italic, 1);
    EXPECT_EQ(fa.italic, -1) << "a keeps its mix of upright and italic text";
    EXPECT_TRUE(f.sel->GetIsAllSelected()) << "no rich-text editor is open";
}

// ------------------------------------------------------------ insert mode

TEST(SelectionInsert, ASmallDragGivesThirtyUnitsAndALineKeepsItsHeight)
{
    // The box is made first and then handed to StartInsert, which hides it. The drag gives it its
    // place and size, shows it again and leaves it selected.
    TKRVViewFixture f;
    auto* box = f.Add<TTestBox>(QRectF(0, 0, 10, 10));
    // A value other than 1 and other than the 0.7 used while drawing, so that a wrong restore
    // shows up in the check after the drag.
    box->SetOpacity(0.55f);
    f.sel->StartInsert(box);
    EXPECT_TRUE(f.sel->IsInserting());
    EXPECT_EQ(f.sel->ObjectToInsert(), box);
    EXPECT_FALSE(box->Visible());

    // The drag covers 10 x 10 units, yet the box comes out 30 x 30 with its corner at the starting
    // point.
    f.Drag(f.At(QPointF(100, 100)), f.At(QPointF(110, 110)));
    EXPECT_FALSE(f.sel->IsInserting());
    EXPECT_EQ(f.sel->ObjectToInsert(), nullptr);
    EXPECT_TRUE(Near(box->BoundsRect(), QRectF(100, 100, 30, 30))) << box->Width() << " x " << box->Height();
    EXPECT_TRUE(box->Visible());
    EXPECT_NEAR(box->Opacity(), 0.55, 1e-6) << "the opacity it had, not the drawing's 0.7";
    EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{box});
    EXPECT_EQ(f.Actions(saInsertEnded), 1);
    // The x of the action's data tells the outcome: -1 here for a finished insert, 0 in the next
    // test for a cancelled one.
    EXPECT_EQ(f.LastData(saInsertEnded), QPoint(-1, 0));

    auto* line = f.Add<TKRVLine>(QRectF(0, 0, 50, 2));
    f.sel->StartInsert(line);
    // A level drag has no height of its own. The line takes the 100 units of width but keeps its
    // height of 2 instead of being raised to 30.
    f.Drag(f.At(QPointF(100, 300)), f.At(QPointF(200, 300)));
    EXPECT_NEAR(line->Width(), 100, 0.01);
    EXPECT_NEAR(line->Height(), 2, 0.01);
    EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{line});
}

TEST(SelectionInsert, ACancelledInsertFreesTheObject)
{
    TKRVViewFixture f;
    auto* box = f.Add<TTestBox>(QRectF(0, 0, 10, 10));
    // The name is copied because cancelling frees the box: after the click the pointer must not be
    // followed, and the object can be looked for by name or type only. An empty name would make
    // that lookup meaningless, hence the assertion.
    const QString name = box->Name();
    ASSERT_FALSE(name.isEmpty());
    f.sel->StartInsert(box);
    QTest::mouseClick(f.area(), Qt::RightButton, {}, f.At(QPointF(300, 300)));
    EXPECT_FALSE(f.sel->IsInserting());
    EXPECT_EQ(f.view->CNV()->FindComponent(name), nullptr);
    EXPECT_EQ(f.slide->FirstChildOfType<TTestBox>(), nullptr);
    EXPECT_EQ(f.Actions(saInsertEnded), 1);
    EXPECT_EQ(f.LastData(saInsertEnded), QPoint(0, 0));
}

// ------------------------------------------------------------ format painter

TEST(SelectionFormatPaint, OneUseEndsAfterApplyingRepeatedUseStays)
{
    for (bool multiple : {false, true}) {
        TKRVViewFixture f;
        auto* source = f.Add<TKRVShape>(QRectF(50, 50, 100, 100));
        source->SetFillType(TFillType::Color);
        source->SetFillColor(0xFF336699);
        source->Stroke().SetKind(TBrushKind::Solid);
        source->Stroke().SetThickness(6);
        auto* first = f.Add<TKRVShape>(QRectF(300, 50, 100, 100));
        auto* second = f.Add<TKRVShape>(QRectF(500, 50, 100, 100));
        // Something is selected beforehand so that the empty selection after StartFormatPaint is
        // the painter's doing.
        f.Select({first});
        f.sel->StartFormatPaint(source, multiple);
        EXPECT_TRUE(f.sel->IsEmpty());
        EXPECT_TRUE(f.sel->IsFormatPainting(false));
        // With false the question is whether the painter is on at all, with true whether it is on
        // for repeated use.
        EXPECT_EQ(f.sel->IsFormatPainting(true), multiple);
        f.Hover(f.At(QPointF(700, 500)));
        EXPECT_EQ(f.view->ShownCursor(), crMultiDrag);

        // The middle of the first shape. The click both paints and selects it, and after a single
        // use it also switches the painter off.
        QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(350, 100)));
        EXPECT_EQ(first->FillColor(), 0xFF336699u) << multiple;
        EXPECT_EQ(first->Stroke().Thickness(), 6) << multiple;
        EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{first});
        EXPECT_EQ(f.sel->IsFormatPainting(false), multiple);

        QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(550, 100)));
        // Comparing the match with the flag covers both passes: the second shape takes the colour
        // when the painter is repeated and keeps its own when it is not. It gets selected either
        // way.
        EXPECT_EQ(second->FillColor() == 0xFF336699u, multiple) << "only the repeated painter paints twice";
        EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{second});
        // In the single-use pass the painter is off already, so this also checks that ending it
        // again does no harm.
        f.sel->EndFormatPaint();
        EXPECT_FALSE(f.sel->IsFormatPainting(false));
        EXPECT_EQ(f.sel->ObjectToInsert(), nullptr);
    }
}

// The painter's source deleted while the painter is on (the Delete key after
// clicking it, the undo of its insertion, its slide freed): the painter goes
// off and the next click only selects.
TEST(SelectionFormatPaint, ASourceDeletedWhilePaintingDisarmsThePainter)
{
    enum TWay { DeleteKey, UndoInsertion, ParentFreed };
    for (TWay way : {DeleteKey, UndoInsertion, ParentFreed}) {
        TKRVViewFixture f;
        TKRVObject* holder = f.slide;
        // The source goes into a group that can be deleted with everything in it, while the target
        // below is added outside that group and outlives it.
        if (way == ParentFreed) {
            holder = f.Add<TKRVGroup>(QRectF(0, 0, 1000, 800));
        }
        auto* source = new TKRVShape(f.view->CNV());
        source->SetParent(holder);
        source->SetBoundsRect(QRectF(50, 50, 100, 100));
        source->SetFillType(TFillType::Color);
        source->SetFillColor(0xFF336699);
        auto* target = f.Add<TKRVShape>(QRectF(500, 50, 100, 100));
        const uint32_t targetFill = target->FillColor();
        // Undo needs a recorded insertion to take back. The source is selected first because the
        // record is written from the selection's objects.
        if (way == UndoInsertion) {
            f.Select({source});
            f.sel->WriteUndo(uAdd, f.sel->Objects(), true, false);
        }
        // Repeated use is asked for because a single-use painter could go off by itself at the
        // first click, which would hide whether the deletion switched it off.
        f.sel->StartFormatPaint(source, true);
        switch (way) {
        case DeleteKey:
            // Clicking the source selects it although the painter is on, which is what makes
            // DeleteSelection remove it.
            QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(100, 100)));
            ASSERT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{source});
            f.sel->DeleteSelection();
            break;
        case UndoInsertion:
            ASSERT_TRUE(f.view->CanUndo());
            f.view->Undo();
            break;
        case ParentFreed:
            delete holder;
            break;
        }
        // In each of the three ways the source no longer exists here, so the checks look at the
        // painter and the target and never follow the source pointer.
        EXPECT_EQ(f.sel->ObjectToInsert(), nullptr) << way;
        EXPECT_FALSE(f.sel->IsFormatPainting(false)) << way;
        f.Hover(f.At(QPointF(700, 500)));
        EXPECT_NE(f.view->ShownCursor(), crMultiDrag) << way;
        QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.At(QPointF(550, 100)));
        EXPECT_EQ(target->FillColor(), targetFill) << way;
        EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{target}) << way;
    }
}

// ------------------------------------------------------------ guide lines

TEST(SelectionHandleSnap, AShiftDragOfAnEdgeShowsTheGuideLineUntilTheRelease)
{
    TKRVViewFixture f;
    f.view->CNV()->SetSnapOptions(7);
    auto* box = f.Add<TTestBox>(QRectF(100, 100, 100, 100));
    f.Add<TTestBox>(QRectF(301, 400, 50, 50)); // helper points (301, 400) and (351, 450)
    f.Select({box});
    // The right edge starts at x = 200 and one pixel of dragging is one unit. A move of 99 brings
    // it to 299, two units short of the helper point, and the snap takes it to 301, a width of
    // 201.
    const QPoint from = f.HandleAt(hpRight);
    f.Press(from, Qt::ShiftModifier);
    f.MoveTo(from + QPoint(50, 0), Qt::ShiftModifier);
    f.MoveTo(from + QPoint(99, 0), Qt::ShiftModifier);
    EXPECT_NEAR(box->Width(), 201, 0.01) << "the edge lands on the helper point's x";
    EXPECT_TRUE(f.sel->HelperLineV()->Visible());
    // A drag of the right edge changes x alone, so the horizontal guide has nothing to show.
    EXPECT_FALSE(f.sel->HelperLineH()->Visible());
    const QPointF lineAt = f.sel->HelperLineV()->LocalToAbsolute(QPointF(0, 0));
    EXPECT_NEAR(lineAt.x(), f.view->CNV()->LocalToAbsolute(QPointF(301, 0)).x(), 0.6);
    // The guide is 1000 units longer than the selection is high, so it runs well past the box.
    EXPECT_NEAR(f.sel->HelperLineV()->Height(), f.sel->Height() + 1000, 0.01);

    // Without a helper point near, the grid takes the edge (truncated).
    f.MoveTo(from + QPoint(139, 0), Qt::ShiftModifier);
    // The edge would be at 200 + 139 = 339 and goes back to 320, which makes the width 220. The
    // helper point at 351 is 12 units off and does not attract it.
    EXPECT_NEAR(box->Width(), 220, 0.01);
    EXPECT_FALSE(f.sel->HelperLineV()->Visible());
    // Back to the helper point, so that the guide is showing when the button goes up and its
    // vanishing is due to the release.
    f.MoveTo(from + QPoint(99, 0), Qt::ShiftModifier);
    EXPECT_TRUE(f.sel->HelperLineV()->Visible());
    f.Release(from + QPoint(99, 0), Qt::ShiftModifier);
    EXPECT_FALSE(f.sel->HelperLineV()->Visible());

    // Without Shift nothing snaps and no line shows.
    const QPoint again = f.HandleAt(hpRight);
    f.Press(again);
    f.MoveTo(again + QPoint(7, 0));
    // The edge starts at 301 from the drag before, so 7 more units give 201 + 7 = 208, although
    // the helper point is as near as that.
    EXPECT_NEAR(box->Width(), 208, 0.01);
    EXPECT_FALSE(f.sel->HelperLineV()->Visible());
    f.Release(again + QPoint(7, 0));
}
