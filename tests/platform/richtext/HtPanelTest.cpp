// The display panel, the table model and the editor's caret and selection.
#include "platform/Canvas.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTable.h"
#include "platform/richtext/HtmlEditor.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {
const QString kCss = QStringLiteral("body { font-family: Arial,sans-serif; font-size: 36px; margin: 0; padding: 0 }");
}

TEST(HtPanel, KeepsTheUsersMarkupUntilTheTreeChanges)
{
    THtPanel panel;
    panel.SetStyles(kCss);
    panel.SetWidth(300);
    // Written in a way the serializer would not choose, with upper-case names, an unquoted value
    // and &nbsp;, so a markup rebuilt from the tree could not pass for the original.
    const QString html = QStringLiteral("<body>\n  <P ALIGN=center>Hi &nbsp;<b>there</b></P>\n</body>");
    panel.SetHTML(html);
    EXPECT_EQ(panel.HTML(), html);
    THtNode* text = panel.Doc()->Body()->NodebyName(u"p")->FirstChild();
    // Empty content does not leave the text empty: the markup expected below has a no-break space
    // in its place.
    text->SetAndPrepareContent(QString());
    // After the change the markup is written from the tree, hence the lower-case names and the
    // quotes. The line breaks around the paragraph are text in the tree and stay.
    EXPECT_EQ(panel.HTML(), QStringLiteral("<body>\n  <p align=\"center\">&#160;<b>there</b></p>\n</body>"));
    // Setting the markup the document already has keeps the tree and its nodes.
    panel.SetHTML(panel.Doc()->HTML());
    // Compares the pointer itself: a new parse would have made a new node, even with equal text.
    EXPECT_EQ(panel.Doc()->Body()->NodebyName(u"p")->FirstChild(), text);
    // Setting the same markup still resets the modified state, although the tree was edited before
    // and has been kept.
    EXPECT_FALSE(panel.Doc()->Modified());
}

TEST(HtPanel, AutoHeightFollowsContentAndWidth)
{
    THtPanel panel;
    panel.SetStyles(kCss);
    panel.SetAutoHeight(true);
    // Wide enough for all six words on one line, which gives the height the later checks are
    // measured against.
    panel.SetWidth(2000);
    panel.SetHTML(QStringLiteral("<p style=\"margin:0\">one two three four five six</p>"));
    const float oneLine = panel.Height();
    EXPECT_NEAR(oneLine, 41.4, 0.5);
    panel.SetWidth(150);
    // At 150 pixels the words need at least three lines; 2.5 leaves room for rounding.
    EXPECT_GT(panel.Height(), 2.5 * oneLine);
    // A change through the tree shows after Recalc.
    panel.Doc()->Body()->NodebyName(u"p")->FirstChild()->SetAndPrepareContent(QStringLiteral("x"));
    panel.Recalc();
    // The width is still 150, so the panel must shrink again when its content does, not just grow.
    EXPECT_NEAR(panel.Height(), oneLine, 0.5);
}

TEST(HtPanel, PaintsThroughTheControlTree)
{
    THtPanel panel;
    panel.SetStyles(kCss);
    // The panel covers x from 10 to 209 and y from 5 to 64 of the 220 by 70 image, which leaves a
    // white edge for the check outside it.
    panel.SetBounds(10, 5, 200, 60);
    // Alpha comes first in the colour value, so this is opaque yellow.
    panel.SetBackgroundColor(0xFFFFFF00u);
    panel.SetHTML(QStringLiteral("<p style=\"margin:0;color:#FF0000\">MMMM</p>"));
    QImage img(220, 70, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        TCanvas canvas(&p);
        panel.PaintTree(canvas);
    }
    EXPECT_EQ(img.pixel(5, 2), qRgb(255, 255, 255));   // outside
    EXPECT_EQ(img.pixel(205, 60), qRgb(255, 255, 0));  // background
    // Counts clearly red pixels. The yellow background has full green and fails the second
    // condition, as do glyph edges blended too far with it; the low limit of 50 allows for
    // differences in font rendering.
    int red = 0;
    for (int y = 5; y < 50; ++y)
        for (int x = 10; x < 120; ++x)
            red += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 60;
    EXPECT_GT(red, 50);
}

TEST(HtTable, GridWithSpansAndRowAndColumnChanges)
{
    THtPanel panel;
    panel.SetWidth(400);
    // The grid is a b, a c, d d: cell a covers two rows and cell d two columns.
    panel.SetHTML(QStringLiteral("<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>"
                                 "<tr><td colspan=2>d</td></tr></table>"));
    TTableElement* t = panel.Doc()->Body()->NodebyName(u"table")->AsTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->RowCount(), 3);
    EXPECT_EQ(t->ColCount(), 2);
    // CellAt answers the covering cell for every position of a span, whereas Cells on a row gives
    // null where the cell belongs to a row above.
    EXPECT_EQ(t->CellAt(1, 0), t->CellAt(0, 0));
    EXPECT_EQ(t->Row(1)->Cells(0), nullptr); // spanned from above
    EXPECT_EQ(t->Row(1)->Cells(1)->TextContent(), QStringLiteral("c"));
    EXPECT_EQ(t->Row(2)->Cells(0)->ColSpan(), 2);

    t->SetColCount(3);
    EXPECT_EQ(t->ColCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(t->CellAt(r, 2)) << r;
    t->SetRowCount(4);
    EXPECT_EQ(t->RowCount(), 4);
    EXPECT_EQ(t->Row(3)->RowCells().size(), 3u);
    // Going from three columns to one cuts through cell d, so its span of 2 is reduced to 1
    // instead of reaching past the edge.
    t->SetColCount(1);
    EXPECT_EQ(t->ColCount(), 1);
    EXPECT_EQ(t->Row(2)->Cells(0)->ColSpan(), 1);
    t->SetRowCount(1);
    EXPECT_EQ(t->RowCount(), 1);
    EXPECT_EQ(t->CellAt(0, 0)->RowSpan(), 1); // the span ends with the table

    // The index is the place the new row or column takes: row 1 goes below the one row left, and
    // column 0 goes in front, moving a to column 1.
    t->InsertRow(1, QStringLiteral("<p>&nbsp;</p>"));
    t->InsertCol(0, QStringLiteral("<p>n</p>"));
    EXPECT_EQ(t->RowCount(), 2);
    EXPECT_EQ(t->ColCount(), 2);
    EXPECT_EQ(t->CellAt(0, 0)->TextContent(), QStringLiteral("n"));
    EXPECT_TRUE(t->MergeCells(0, 0, 0, 1));
    EXPECT_EQ(t->CellAt(0, 1), t->CellAt(0, 0));
    // Column 1 is the second half of the merged cell; removing it has to leave a table of one
    // column.
    t->DeleteCol(1);
    EXPECT_EQ(t->ColCount(), 1);
    t->DeleteRow(0);
    EXPECT_EQ(t->RowCount(), 1);
    const QString html = panel.HTML();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<table>"))) << html.toStdString();
}

TEST(HtmlEditor, CaretSelectionAndCells)
{
    THtmlEditor editor;
    editor.SetStyles(kCss);
    editor.SetWidth(600);
    editor.SetHTML(QStringLiteral("<p>before</p><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"));
    THtNode* before = editor.Doc()->Body()->NodebyName(u"p")->FirstChild();
    TTableElement* t = editor.Doc()->Body()->NodebyName(u"table")->AsTable();
    int moved = 0;
    editor.OnCaretMoved = [&](THtmlEditor*) { ++moved; };

    editor.CarettoStartof(t->CellAt(1, 1));
    EXPECT_EQ(editor.Current()->Text(), QStringLiteral("d"));
    EXPECT_EQ(editor.CaretCell(), t->CellAt(1, 1));
    // With no range selected, the cell holding the caret counts as the selected one.
    EXPECT_EQ(editor.SelectedCells(), std::vector<TTableCell*>{t->CellAt(1, 1)});
    EXPECT_EQ(moved, 1);

    // From cell a to cell d: cell mode over all four cells.
    editor.SelectRange(t->CellAt(0, 0)->FirstChild(), 1, t->CellAt(1, 1)->FirstChild(), 2);
    EXPECT_TRUE(editor.Selection().CellMode());
    EXPECT_EQ(editor.SelectedCells().size(), 4u);
    EXPECT_TRUE(editor.Selection().InSelection(t->CellAt(0, 1)));
    EXPECT_FALSE(editor.Selection().PartiallyInSelection(before));
    editor.SetVerticalAlignment(QStringLiteral("bottom"));
    // Cell c is neither the start nor the end of the range, so this shows that the alignment
    // reaches the cells in between.
    EXPECT_EQ(t->CellAt(1, 0)->Style().VerticalAlign, THtVerticalAlign::Bottom);

    // Within one cell: no cell mode, but partly selected text.
    editor.SelectRange(before, 2, before, 4);
    EXPECT_FALSE(editor.Selection().CellMode());
    EXPECT_TRUE(editor.Selection().PartiallyInSelection(before));
    EXPECT_FALSE(editor.Selection().InSelection(before));
    editor.Selection().SaveSelection();
    editor.ClearSelection();
    EXPECT_TRUE(editor.Selection().IsEmpty());
    editor.Selection().RestoreSelection();
    EXPECT_EQ(editor.Selection().StartElement(), before);

    // A click on the text puts the caret there; a new document drops nodes.
    const THtLineBlock& line = before->LineBlocks().GetBlock(0);
    // One pixel inside the left edge is nearer to the front of the "b" than to its end, hence
    // caret position 1.
    editor.SetCarettoPoint(QPointF(line.Left + 1, line.Top + line.Height / 2));
    EXPECT_EQ(editor.Current(), before);
    EXPECT_EQ(editor.CaretPos(), 1);
    editor.SetHTML(QStringLiteral("<p>new</p>"));
    // The old nodes go away with the old document, so the editor must let go of them; before and t
    // are not to be used from here on.
    EXPECT_EQ(editor.Current(), nullptr);
    EXPECT_EQ(editor.Selection().StartElement(), nullptr);
    editor.SelectAll();
    // Range counts document positions from 0, unlike the offsets inside a text: "new" spans 0 to
    // 3.
    EXPECT_EQ(editor.Selection().Range(), (std::pair<int, int>(0, 3)));
}
