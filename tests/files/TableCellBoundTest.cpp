// The reader bounds the table cells of a text: a table beyond the bound keeps
// its first rows and columns, the read says that cells were left out, and a
// table within it (the largest the table dialog makes) reads unchanged.
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/TableCellBound.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVTable.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtTable.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A table of rows x cols cells, each holding "row.col".
QString TableMarkup(int rows, int cols, const QString& firstCellAttributes = QString())
{
    // The cases further down cut this frame by length: mid(6) takes off the opening body tag and
    // chopped(7) the closing one, so a change to either literal has to be made there too.
    QString html = QStringLiteral("<body><table>");
    for (int r = 0; r < rows; ++r) {
        html += QLatin1String("<tr>");
        // The attributes are put straight behind "td", so the caller has to start them with a
        // blank, as in " rowspan=...". Only cell 0.0 gets them; the other cells get an empty
        // string.
        for (int c = 0; c < cols; ++c)
            html += QStringLiteral("<td%1>%2.%3</td>")
                        .arg(r == 0 && c == 0 ? firstCellAttributes : QString())
                        .arg(r)
                        .arg(c);
        html += QLatin1String("</tr>");
    }
    return html + QLatin1String("</table></body>");
}

struct TGridSize {
    int rows = 0, cols = 0, cells = 0;
};

// The size of each table of the markup, in document order.
std::vector<TGridSize> Tables(const QString& html)
{
    THtDocument doc;
    doc.SetHTML(html);
    std::vector<TGridSize> sizes;
    // The walk also goes down into cells, so a table nested in a cell counts as an entry of its
    // own. The case with a table in a cut cell needs this: one single size shows that the inner
    // table is gone.
    for (THtNode* n = doc.Root(); n; n = n->NextElement())
        if (TTableElement* t = n->AsTable())
            sizes.push_back({t->RowCount(), t->ColCount(), int(t->Cells().size())});
    return sizes;
}

// Writes a document with one table text of that markup and reads it back.
TKRVTable* ReadBack(const QString& html, TKRVCanvas& into, TKRVReader& reader)
{
    // The saved bytes sit outside the inner block, so the canvas that wrote them is destroyed
    // before anything is read. What comes back can only stem from the stream.
    QByteArray saved;
    {
        TKRVCanvas canvas;
        canvas.SetSize(1600, 900);
        auto* slide = new TKRVFrame(&canvas);
        slide->SetBounds(0, 0, 1600, 900);
        slide->SetIsFrame(true);
        auto* table = new TKRVTable(&canvas);
        table->SetParent(slide);
        table->SetBoundsRect(QRectF(10, 10, 1500, 100));
        table->SetHTML(html);
        TKRVWriter writer(&canvas);
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        if (!writer.SaveToStream(buffer))
            return nullptr;
    }
    QBuffer buffer(&saved);
    buffer.open(QIODevice::ReadOnly);
    // A failed save, a failed load and a document without a table all end in nullptr, so callers
    // assert the result before they use it.
    if (!reader.LoadFromStream(buffer))
        return nullptr;
    // The search goes through the canvas passed in, so the reader has to be built on that same
    // canvas. The table found is one of its components and is not to be used after the canvas is
    // gone.
    for (TComponent* c : into.Components())
        if (auto* t = dynamic_cast<TKRVTable*>(c))
            return t;
    return nullptr;
}

} // namespace

TEST(TableCellBound, CutsTablesBeyondTheBoundToTheirFirstRowsAndColumns)
{
    // The expected sizes follow from the bound. 50 x 40 with 100 cells becomes 10 x 10; 2 rows
    // leave 100 / 2 = 50 columns; 3 columns leave 100 / 3 = 33 rows. With two tables the first
    // takes 60 cells, and the 40 left give the second 6 x 6, as 7 x 7 would be 49.
    struct TCase {
        const char* name;
        QString html;
        int maxCells;
        bool cut;
        std::vector<std::pair<int, int>> sizes; // rows, columns of each table
    } cases[] = {
        {"within the bound", TableMarkup(10, 10), 100, false, {{10, 10}}},
        {"the largest table the table dialog makes", TableMarkup(100, 100), MaxReadTableCells, false, {{100, 100}}},
        {"a large square table stays square", TableMarkup(50, 40), 100, true, {{10, 10}}},
        {"a wide table keeps its rows", TableMarkup(2, 300), 100, true, {{2, 50}}},
        {"a long table keeps its columns", TableMarkup(300, 3), 100, true, {{33, 3}}},
        {"the bound is shared by the tables of one text",
         QStringLiteral("<body>") + TableMarkup(6, 10).mid(6).chopped(7) + TableMarkup(8, 10).mid(6),
         100,
         true,
         {{6, 10}, {6, 6}}},
        {"a table in a cut cell goes with it",
         QStringLiteral("<body><table><tr><td>a</td><td>") + TableMarkup(3, 3).mid(6).chopped(7)
             + QStringLiteral("</td></tr></table></body>"),
         1,
         true,
         {{1, 1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true so that a call which leaves the flag untouched fails the cases that
        // expect false.
        bool cut = true;
        const QString bounded = BoundTableCells(c.html, c.maxCells, cut);
        EXPECT_EQ(cut, c.cut);
        // A text within the bound has to come back character for character, not parsed and written
        // anew.
        if (!c.cut)
            EXPECT_EQ(bounded, c.html);
        const std::vector<TGridSize> tables = Tables(bounded);
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(tables.size(), c.sizes.size());
        int cells = 0;
        for (size_t i = 0; i < tables.size(); ++i) {
            EXPECT_EQ(tables[i].rows, c.sizes[i].first) << i;
            EXPECT_EQ(tables[i].cols, c.sizes[i].second) << i;
            cells += tables[i].cells;
        }
        // The bound holds for the sum over the tables of one text: in the shared case 60 + 36 = 96
        // cells.
        EXPECT_LE(cells, c.maxCells);
    }

    // The kept cells keep their content; spans crossing the cut end there.
    bool cut = false;
    // The first cell spans 15 rows and 12 columns, so cell 0.1 only starts in column 12. The kept
    // corner of 10 x 10 is therefore covered by the first cell alone, with both spans shortened to
    // 10.
    const QString bounded = BoundTableCells(TableMarkup(20, 20, QStringLiteral(" rowspan=\"15\" colspan=\"12\"")), 100, cut);
    ASSERT_TRUE(cut);
    THtDocument doc;
    doc.SetHTML(bounded);
    TTableElement* table = doc.Body()->NodebyName(u"table")->AsTable();
    ASSERT_EQ(table->RowCount(), 10);
    ASSERT_EQ(table->ColCount(), 10);
    EXPECT_EQ(table->CellAt(0, 0)->RowSpan(), 10);
    EXPECT_EQ(table->CellAt(0, 0)->ColSpan(), 10);
    EXPECT_EQ(table->CellAt(0, 0)->TextContent(), QStringLiteral("0.0"));
    // The "<" ties the match to the end of a cell's text, so a longer number that merely starts
    // alike is not taken for it.
    EXPECT_FALSE(bounded.contains(QStringLiteral("0.10<")));
    EXPECT_FALSE(bounded.contains(QStringLiteral("10.0<")));
}

TEST(TableCellBound, TheReaderBoundsATableTextAndSaysSo)
{
    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    // 120 x 110 makes 13,200 cells; the expected 100 x 100 is also the largest size that the case
    // above passes through uncut.
    TKRVTable* table = ReadBack(TableMarkup(120, 110), canvas, reader);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RowCount(), 100);
    EXPECT_EQ(table->ColCount(), 100);
    // The drops are tested as a bit, so other bits in the value do not disturb this check.
    EXPECT_TRUE(reader.ReadDrops() & TKRVReader::TableCells);
    // Rows and columns count from 0, so 99.99 is the last cell kept and 99.100 the first one cut
    // from that row.
    EXPECT_TRUE(table->HTML().contains(QStringLiteral(">99.99<")));
    EXPECT_FALSE(table->HTML().contains(QStringLiteral(">99.100<")));
}
