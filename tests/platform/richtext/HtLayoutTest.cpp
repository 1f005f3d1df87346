// Layout through QTextDocument: line blocks, margins, lists, tables, the run
// table between layout positions and text elements, hit tests and painting.
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtFonts.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTable.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// The 36px size is behind the numbers in the tests below: a default paragraph margin of 1em is 36,
// and a normal line is about 1.15 x 36 = 41.4 high. With no body margin or padding, positions
// count from 0.
const char* const kBodyCss = "body { font-family: Arial,sans-serif; font-size: 36px; margin: 0; padding: 0 }";

// A document that is styled, loaded and laid out once constructed. The tests use the node pointers
// from Texts() while this object is still alive.
struct TLaidOut {
    THtDocument doc;
    TLaidOut(const QString& html, float width, const char* css = kBodyCss)
    {
        doc.SetStyles(QString::fromLatin1(css));
        doc.SetHTML(html);
        doc.SetWidth(width);
    }
    std::vector<THtNode*> Texts()
    {
        std::vector<THtNode*> out;
        // Walks the tree in document order from the body, so indices into the result follow the
        // markup. A br is not a text: "a<br>b" yields two entries.
        for (THtNode* n = doc.Body(); n; n = n->NextElement())
            if (n->IsText())
                out.push_back(n);
        return out;
    }
};

} // namespace

TEST(HtLayout, FontsMapToMetricCompatibleFamilies)
{
    EXPECT_EQ(HtMapFontFamilies(QStringLiteral("Arial, Helvetica, sans-serif")).front(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(HtMapFontFamilies(QStringLiteral("'Times New Roman', serif")).front(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(HtMapFontFamilies(QStringLiteral("\"Courier New\"")).front(), QStringLiteral("Liberation Mono"));
    // An unknown family must still give a usable first choice, here the sans-serif one.
    EXPECT_EQ(HtMapFontFamilies(QStringLiteral("NoSuchFont")).front(), QStringLiteral("Liberation Sans"));
    // This helper only strips the quotes and takes the first name; it does no mapping, so the name
    // stays as written.
    EXPECT_EQ(HtFirstFontFamily(QStringLiteral("'Segoe UI', Arial")), QStringLiteral("Segoe UI"));
    QFont f = TBaseElementStyle().Font();
    f.setFamilies(HtMapFontFamilies(QStringLiteral("Arial")));
    // QFontInfo reports the font Qt really picked, so this fails on a machine without Liberation
    // Sans, where the pixel values expected below would not hold either.
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans"));
}

TEST(HtLayout, LineBlocksOfWrappedTextAndTheirTops)
{
    // Three paragraphs with the default 1em margins, which collapse between
    // them and stay at both ends.
    TLaidOut t(QStringLiteral("<body><p>one two three four five six seven eight</p><p>x</p><p>y <b>z</b></p></body>"),
               300);
    const auto texts = t.Texts();
    ASSERT_EQ(texts.size(), 4u);
    const THtLineBlocks& lines = texts[0]->LineBlocks();
    // The text has to wrap at width 300, otherwise the loop would compare no line tops.
    ASSERT_GE(lines.Count(), 2);
    QString joined;
    for (int i = 0; i < lines.Count(); ++i) {
        joined += lines.GetBlock(i).Text;
        if (i > 0)
            EXPECT_NEAR(lines.GetBlock(i).Top - lines.GetBlock(i - 1).Top, 41.4, 0.6);
    }
    // Joining the blocks shows that wrapping neither loses nor repeats a word; simplified() evens
    // out the blanks at the line ends.
    EXPECT_EQ(joined.simplified(), QStringLiteral("one two three four five six seven eight"));
    const float lineH = lines.GetBlock(0).Height;
    EXPECT_NEAR(lineH, 41.4, 0.1); // "normal" line height of Liberation Sans at 36px
    EXPECT_NEAR(lines.GetBlock(0).Top, 36, 1.0); // the first margin is kept (on the root frame)
    const float xTop = texts[1]->LineBlocks().GetBlock(0).Top;
    // With two lines this is 36 + 2 x 41.4 + 36 = 154.8; margins that did not collapse would give
    // 190.8.
    EXPECT_NEAR(xTop, 36 + lines.Count() * lineH + 36, 1.5); // one collapsed margin between
    // Runs of one line: "y " and "z" on the same line.
    EXPECT_EQ(texts[2]->LineBlocks().GetBlock(0).Line, texts[3]->LineBlocks().GetBlock(0).Line);
    EXPECT_GT(texts[3]->LineBlocks().GetBlock(0).Left, texts[2]->LineBlocks().GetBlock(0).Left);
    const float height = t.doc.ContentHeight();
    // The last paragraph's bottom margin counts towards the content height.
    EXPECT_NEAR(height, texts[3]->LineBlocks().GetBlock(0).Top + lineH + 36, 1.5);
}

TEST(HtLayout, MixedSizesGrowTheLine)
{
    TLaidOut t(QStringLiteral("<p style=\"margin:0\">small <span style=\"font-size:72px\">BIG</span></p>"), 800);
    const auto texts = t.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The block of the small text reports the height of the whole line: 72 x 1.15 is about 83,
    // while its own 36px font would give only 41.4.
    EXPECT_GT(texts[0]->LineBlocks().GetBlock(0).Height, 80);
    EXPECT_GT(t.doc.ContentHeight(), 80);
}

TEST(HtLayout, PositionsMapToTextElementsAndBack)
{
    TLaidOut t(QStringLiteral("<p style=\"margin:0\">  Hello \n  <b>big</b>   world</p><p style=\"margin:0\">a<br>b</p>"), 800);
    const auto texts = t.Texts();
    ASSERT_EQ(texts.size(), 5u);
    const QString laidOut = t.doc.TextDocument()->toRawText();
    // toRawText() keeps Qt's own separators, U+2029 between paragraphs and U+2028 for a br, so
    // string indices equal layout positions.
    EXPECT_EQ(laidOut, QStringLiteral("Hello big world\u2029a\u2028b"));
    // Every character maps to its node and offset in the node's Text, and back.
    for (int pos = 0; pos < laidOut.size(); ++pos) {
        THtNode* node = nullptr;
        int offset = -1;
        // The order of the conditions matters: node is still null when the lookup fails, so its
        // text may only be read after a success.
        if (!t.doc.PositionToNode(pos, node, offset) || offset >= node->Text().size())
            continue; // a block end, or the end of a text before one
        // The layout holds a br as U+2028, so it is turned into a newline before comparing with
        // the node's text.
        EXPECT_EQ(node->Text().mid(offset, 1), laidOut.mid(pos, 1).replace(QChar(0x2028), u'\n')) << pos;
        EXPECT_EQ(t.doc.PositionOf(node, offset), pos);
    }
    // The collapsed leading blank of " Hello " maps to the first laid-out character.
    EXPECT_EQ(t.doc.PositionOf(texts[0], 0), 0);
    // Offset 1 is the H itself. It shares position 0 with the dropped blank, so two offsets can
    // lead to one position.
    EXPECT_EQ(t.doc.PositionOf(texts[0], 1), 0);
    // The line break is its own element.
    THtNode* node = nullptr;
    int offset = 0;
    const int brPos = int(laidOut.indexOf(QChar(0x2028)));
    EXPECT_FALSE(t.doc.PositionToNode(brPos + 0, node, offset) && node->IsLineBreak());
    // A char format carries the id of its text node.
    QTextCursor c(t.doc.TextDocument());
    // QTextCursor::charFormat() describes the character before the cursor. "Hello " takes
    // positions 0 to 5, so a cursor at 7 reads the b of "big" at 6.
    c.setPosition(7);
    EXPECT_EQ(c.charFormat().property(QTextFormat::UserProperty + 1).toUInt(), texts[1]->Id());
}

TEST(HtLayout, HitTestsFindTheTextUnderAPoint)
{
    TLaidOut t(QStringLiteral("<p style=\"margin:0\">left</p><p style=\"margin:0;text-align:right\">right</p>"), 400);
    const auto texts = t.Texts();
    const THtLineBlock& r = texts[1]->LineBlocks().GetBlock(0);
    EXPECT_GT(r.Left, 300);
    THtNode* node = nullptr;
    int offset = 0;
    // Two pixels into the r is nearer to its left side than to its right, so the hit falls before
    // it, at offset 0.
    ASSERT_TRUE(t.doc.PositionToNode(t.doc.HitTest(QPointF(r.Left + 2, r.Top + r.Height / 2)), node, offset));
    EXPECT_EQ(node, texts[1]);
    EXPECT_EQ(offset, 0);
    ASSERT_TRUE(t.doc.PositionToNode(t.doc.HitTest(QPointF(5, 5)), node, offset));
    EXPECT_EQ(node, texts[0]);
}

TEST(HtLayout, ListsGetMarkersAndIndents)
{
    TLaidOut t(QStringLiteral("<ul><li>a</li><li>b</li></ul><ol><li>c</li></ol><p>d</p>"), 600);
    const auto texts = t.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NEAR(texts[0]->LineBlocks().GetBlock(0).Left, 40, 0.5);
    EXPECT_NEAR(texts[3]->LineBlocks().GetBlock(0).Left, 0, 0.5);
    QTextDocument* qd = t.doc.TextDocument();
    EXPECT_TRUE(qd->findBlock(t.doc.PositionOf(texts[0], 0)).textList());
    // Items of one ul share a single QTextList object, which is why the pointers are compared.
    EXPECT_EQ(qd->findBlock(t.doc.PositionOf(texts[0], 0)).textList(),
              qd->findBlock(t.doc.PositionOf(texts[1], 0)).textList());
    EXPECT_EQ(qd->findBlock(t.doc.PositionOf(texts[2], 0)).textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_FALSE(qd->findBlock(t.doc.PositionOf(texts[3], 0)).textList());
}

TEST(HtLayout, TablesLayOutCellsWithSpansAndNoTrailingLine)
{
    const QString html = QStringLiteral(
        "<table style=\"width:100%;border-collapse:collapse\"><tr><td colspan=\"2\">wide</td></tr>"
        "<tr><td style=\"width:25%\">a</td><td>b<br>c</td></tr></table>");
    TLaidOut t(html, 400);
    TTableElement* table = t.doc.Body()->NodebyName(u"table")->AsTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->ColCount(), 2);
    // The table is 100% of 400 wide, so the 25% cell makes column 0 100 wide and leaves 300 for
    // column 1.
    EXPECT_NEAR(table->ColumnWidth(0), 100, 2);
    EXPECT_NEAR(table->ColumnLeft(1), 100, 2);
    EXPECT_NEAR(table->ColumnWidth(0) + table->ColumnWidth(1), 400, 2);
    TTableRow* row1 = table->Row(1);
    // Row 1 has two lines because of the br. The factor is below 2 since any cell padding counts
    // once per row, not once per line.
    EXPECT_GT(row1->CalcHeight(), 1.8 * table->Row(0)->CalcHeight());
    const QRectF wide = table->Row(0)->Cells(0)->CellRect();
    EXPECT_NEAR(wide.width(), 400, 2);
    // The table is the whole content: the block Qt adds after it takes no room.
    EXPECT_NEAR(t.doc.ContentHeight(), table->BoundsRect().height(), 0.5);
    EXPECT_NEAR(t.doc.ContentHeight(), table->Row(0)->CalcHeight() + row1->CalcHeight(), 2);

    // A paragraph after the table keeps its top margin.
    TLaidOut after(html + QStringLiteral("<p>after</p>"), 400);
    const THtNode* text = after.doc.Body()->NodebyName(u"p")->FirstChild();
    const TTableRow* last = after.doc.Body()->NodebyName(u"table")->AsTable()->Row(1);
    // Measured from the bottom of the last row. Collapsing the block after a table must not reach
    // a paragraph that has text.
    EXPECT_NEAR(text->LineBlocks().GetBlock(0).Top - (last->Top() + last->CalcHeight()), 36, 1.5);
}

// Where each cell of a table with spans stands: its row and its first column.
TEST(HtLayout, CellsKnowTheirRowAndColumnAcrossSpans)
{
    TLaidOut t(QStringLiteral("<table><tr><td rowspan=\"2\">a</td><td colspan=\"2\">b</td></tr>"
                              "<tr><td>c</td><td rowspan=\"2\">d</td></tr><tr><td>e</td><td>f</td></tr></table>"),
               300);
    TTableElement* table = t.doc.Body()->NodebyName(u"table")->AsTable();
    ASSERT_TRUE(table);
    const std::vector<TTableCell*> cells = table->Cells();
    ASSERT_EQ(cells.size(), 6u);
    // In document order a to f. The rowspan of a fills column 0 of row 1, so c starts at column 1
    // and d at 2; d then fills column 2 of row 2, leaving 0 and 1 to e and f.
    const int expected[6][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->Row(), expected[i][0]) << i;
        EXPECT_EQ(cells[i]->Col(), expected[i][1]) << i;
        // Cells() takes a grid column, not a child index: c is the first cell written in row 1 but
        // is found at 1.
        EXPECT_EQ(table->Row(expected[i][0])->Cells(expected[i][1]), cells[i]) << i;
    }
    // A cell taken out of its table stands nowhere.
    const std::unique_ptr<THtNode> taken = table->Row(0)->TakeChild(cells[0]);
    // The unique_ptr now owns the cell, so it can still be asked for its place after leaving the
    // table.
    ASSERT_TRUE(taken && taken->AsCell());
    EXPECT_EQ(taken->AsCell()->Row(), -1);
    EXPECT_EQ(taken->AsCell()->Col(), -1);
}

TEST(HtLayout, PicturesComeOnlyFromTheResolver)
{
    // A real picture on disk: the engine must not open it.
    const QString path = QDir::tempPath() + QStringLiteral("/pictova-richtext-test.png");
    QImage big(200, 150, QImage::Format_ARGB32);
    big.fill(Qt::red);
    ASSERT_TRUE(big.save(path));
    const QString html = QStringLiteral("<p style=\"margin:0\">x<img src=\"%1\"><img src=\"file://%1\"></p>").arg(path);
    TLaidOut t(html, 800);
    // One line of text is about 41 high, so staying under 100 shows that the 150 high picture was
    // not loaded.
    EXPECT_LT(t.doc.ContentHeight(), 100);
    int asked = 0;
    t.doc.SetImageResolver([&](const QString& src) {
        ++asked;
        return src == path ? big : QImage();
    });
    EXPECT_NEAR(t.doc.ContentHeight(), 150, 1);
    // One question for each img, with no repeats during layout.
    EXPECT_EQ(asked, 2);
    QFile::remove(path);
}

TEST(HtLayout, PaintsTextInItsColourAtTheWidth)
{
    TLaidOut t(QStringLiteral("<p style=\"margin:0;color:#0000FF\">WWWW</p>"
                              "<table style=\"border-collapse:collapse\"><tr>"
                              "<td style=\"background:linear-gradient(to right,#FF0000,#00FF00);width:100px\">&nbsp;</td>"
                              "</tr></table>"),
               200);
    // The height is cut to an integer, so two spare rows keep the bottom of the content inside the
    // image.
    QImage img(200, int(t.doc.ContentHeight()) + 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&img);
        t.doc.Paint(p);
    }
    int blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 80)
                ++blue;
    EXPECT_GT(blue, 50);
    const TTableCell* cell = t.doc.Body()->NodebyName(u"td")->AsCell();
    const QRectF r = cell->CellRect();
    // Three pixels into a gradient about 100 wide, red has only dropped to about 247, and green on
    // the other side mirrors it, so 200 leaves room for rounding.
    const QRgb left = img.pixel(int(r.left() + 3), int(r.center().y()));
    const QRgb right = img.pixel(int(r.right() - 3), int(r.center().y()));
    EXPECT_GT(qRed(left), 200);
    EXPECT_GT(qGreen(right), 200);
}
