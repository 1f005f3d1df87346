// Table objects edited in place: the table stays a grid (keys, paste,
// deleting) and the row and column operations keep the cells' styles.
#include "editing/KRVHtmlEditor.h"
#include "platform/richtext/HtStyle.h"

#include <QMimeData>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

// Cells print as their markup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// An editor holding one table object, with fixed fonts and no margins. The styles and table
// settings are in place before the markup is loaded, and the extra css comes last, so it wins over
// the base rules of equal weight.
struct TTable {
    TKRVHtmlEditor ed;
    explicit TTable(const QString& html, const QString& css = QString())
    {
        ed.SetSize(400, 200);
        ed.SetStyles(QStringLiteral("body{font-family:Arial;font-size:16px;margin:0} p{margin:0}") + css);
        ed.SetTableObject(true);
        ed.SetPreserveStyleOnNewBlock(true);
        ed.SetHTML(html);
    }
    // Finds the first text node in document order whose whole text equals the content; part of a
    // text does not match, and null means there is none.
    THtNode* Text(const QString& content)
    {
        for (THtNode* n = ed.Doc()->Root(); n; n = n->NextElement())
            if (n->IsTextNode() && n->IsText() && n->Text() == content)
                return n;
        return nullptr;
    }
    QString Body() const { return ed.Doc()->BodyHTML(); }
    // Sends the key without any text, so it serves for commands and caret movement, not for
    // typing.
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { ed.KeyPress(key, QString(), m); }
    // Collects the cells in document order, row by row: a1, b1, a2, b2 for kTwoByTwo. A merged
    // cell appears once.
    std::vector<QString> Cells() const
    {
        std::vector<QString> out;
        for (THtNode* n = ed.Doc()->Root(); n; n = n->NextElement())
            if (TTableCell* c = n->AsCell())
                out.push_back(c->InnerHTML());
        return out;
    }
};

const QString kTwoByTwo = QStringLiteral(
    "<table><tr><td><p>a1</p></td><td><p>b1</p></td></tr><tr><td><p>a2</p></td><td><p>b2</p></td></tr></table>");

// The wrapper is needed because XML allows a single top element, while the markup may have
// several. The reader also counts as being at the end after an error, so the loop stops on broken
// input.
bool WellFormed(const QString& xml)
{
    QXmlStreamReader r(QStringLiteral("<root>") + xml + QStringLiteral("</root>"));
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

} // namespace

TEST(HtmlEditorTable, PlainTextPasteKeepsBreaksAndDoubledBlanksUnlessPreformatted)
{
    // Each kind of line ending must become one break, with CR LF not counted twice. The first of
    // two blanks becomes a no-break space so that both show. The HTML offered beside the text is
    // not used, and the cell's placeholder blank is replaced.
    for (const char* ending : {"\r\n", "\n", "\r"}) {
        TTable t(QStringLiteral("<table><tr><td><p>&#160;</p></td></tr></table>"));
        t.ed.CaretStart();
        QMimeData data;
        data.setText(QStringLiteral("a  b") + QLatin1String(ending));
        data.setHtml(QStringLiteral("<b>ignored</b>"));
        ASSERT_TRUE(t.ed.PasteFrom(&data));
        EXPECT_EQ(t.Cells().front(), QStringLiteral("<p>a&#160; b<br/></p>")) << ending;
    }
    TTable pre(QStringLiteral("<table><tr><td><p style=\"white-space:pre\">x</p></td></tr></table>"));
    pre.ed.CaretEnd();
    QMimeData data;
    data.setText(QStringLiteral("a  b\r\n"));
    ASSERT_TRUE(pre.ed.PasteFrom(&data));
    // Preformatted text keeps its blanks as they are and holds the break as a line feed. Text
    // matches whole nodes, so the pasted text must stand in a node of its own, apart from the x.
    EXPECT_NE(pre.Text(QStringLiteral("a  b\n")), nullptr) << pre.Body().toStdString();
}

TEST(HtmlEditorTable, DeletingTheWholeTableEmptiesEveryCell)
{
    TTable t(kTwoByTwo);
    t.Key(Qt::Key_A, Qt::ControlModifier);
    t.Key(Qt::Key_Delete);
    // An emptied cell keeps a paragraph with a no-break space, so the grid still has its four
    // cells.
    EXPECT_EQ(t.Cells(), std::vector<QString>(4, QStringLiteral("<p>&#160;</p>")));
    // Also when the selection reaches past the table.
    TTable after(kTwoByTwo + QStringLiteral("\n"));
    // The range ends in the text behind the table, so the deletion covers the table from outside;
    // even then its rows must survive.
    after.ed.SelectRange(after.Text(QStringLiteral("a1")), 1, after.ed.Doc()->Root()->LastNode(), 1);
    after.Key(Qt::Key_Backspace);
    EXPECT_EQ(after.Cells(), std::vector<QString>(4, QStringLiteral("<p>&#160;</p>")));
    EXPECT_EQ(after.ed.Doc()->Body()->NodebyName(u"table")->AsTable()->RowCount(), 2);
}

TEST(HtmlEditorTable, AddRowAndColumnCopyStylesEvenWithQuotedFamilies)
{
    TTable t(QStringLiteral("<table><tr><td style=\"background:#ff0000\"><p style=\"font-family:'Times New Roman', "
                            "&quot;DejaVu Sans&quot;\">a1</p></td><td style=\"color:#00ff00\"><p>b1</p></td></tr></table>"));
    t.ed.CarettoElement(t.Text(QStringLiteral("a1")), 2);
    t.ed.TableAddRow();
    // The caret goes back into a1, so the new column is inserted behind the first one and takes
    // its style from there. The old second column moves to index 2, where the checks below look
    // for the green.
    t.ed.CarettoElement(t.Text(QStringLiteral("a1")), 2);
    t.ed.TableAddCol();
    const QString html = t.ed.HTML();
    // The family list holds double quotes, which would end the style attribute early if they were
    // copied into the markup unescaped.
    EXPECT_TRUE(WellFormed(html)) << html.toStdString();
    TTableElement* table = t.ed.Doc()->Body()->NodebyName(u"table")->AsTable();
    ASSERT_EQ(table->RowCount(), 2);
    ASSERT_EQ(table->ColCount(), 3);
    EXPECT_EQ(table->CellAt(1, 0)->SelfStyle(), QStringLiteral("background:#ff0000"));
    EXPECT_EQ(table->CellAt(1, 2)->SelfStyle(), QStringLiteral("color:#00ff00"));
    EXPECT_EQ(table->CellAt(0, 1)->SelfStyle(), QStringLiteral("background:#ff0000"));
    THtNode* para = table->CellAt(1, 0)->FirstChild();
    ASSERT_TRUE(para);
    // The 17 characters are the 15 of the name and its two quotes. The new cell takes over the
    // paragraph's style but not its text.
    EXPECT_EQ(para->Style().FontFamily.left(17), QStringLiteral("'Times New Roman'"));
    EXPECT_EQ(para->TextContent(), QString(QChar(0xA0)));
    // One Undo takes back the column and the other the row. The table is looked up anew, so the
    // check does not depend on the pointer from before.
    t.ed.Undo();
    t.ed.Undo();
    EXPECT_EQ(t.ed.Doc()->Body()->NodebyName(u"table")->AsTable()->ColCount(), 2);
}

TEST(HtmlEditorTable, DeleteRowWithEveryRowSelectedDeletesTheSelection)
{
    TTable t(kTwoByTwo);
    t.ed.CarettoElement(t.Text(QStringLiteral("a2")), 1);
    t.ed.TableDeleteRow();
    EXPECT_EQ(t.Cells(), (std::vector<QString>{QStringLiteral("<p>a1</p>"), QStringLiteral("<p>b1</p>")}));
    TTable all(kTwoByTwo);
    // With everything selected, deleting the row empties the cells and keeps the grid, where a
    // caret in one row, as above, removes that row.
    all.ed.SelectAllText();
    all.ed.TableDeleteRow();
    EXPECT_EQ(all.Cells(), std::vector<QString>(4, QStringLiteral("<p>&#160;</p>")));
    TTable one(QStringLiteral("<table><tr><td><p>x</p></td></tr><tr><td><p>y</p></td></tr></table>"));
    one.ed.CarettoElement(one.Text(QStringLiteral("x")), 1);
    one.ed.TableDeleteCol(); // a single column: the (empty) selection goes, the column stays
    EXPECT_EQ(one.Cells().size(), 2u);
}

TEST(HtmlEditorTable, RightAtTheEndOfTheLastCellStaysAndSkipsWholeClusters)
{
    // The flag is two code points of two UTF-16 units each, shown as one cluster. One Right from
    // position 2, behind the a, must therefore end at 2 + 4 = 6 and never stop inside it.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    TTable t(QStringLiteral("<table><tr><td><p>a") + flag + QStringLiteral("</p></td><td><p>&#160;</p></td></tr></table>"));
    THtNode* a = t.Text(QStringLiteral("a") + flag);
    t.ed.CarettoElement(a, 2);
    t.Key(Qt::Key_Right);
    EXPECT_EQ(t.ed.Current(), a);
    EXPECT_EQ(t.ed.CaretPos(), 2 + flag.size());
    t.Key(Qt::Key_Right); // into the next cell, which counts as empty
    THtNode* empty = t.ed.Current();
    ASSERT_TRUE(empty && empty != a);
    t.Key(Qt::Key_Right);
    EXPECT_EQ(t.ed.Current(), empty);
    // The position is read after one Right inside the empty cell, since that press may still move
    // the caret past the placeholder; from then on nothing may change.
    const int pos = t.ed.CaretPos();
    t.Key(Qt::Key_Right);
    EXPECT_EQ(t.ed.Current(), empty);
    EXPECT_EQ(t.ed.CaretPos(), pos);
}

TEST(HtmlEditorTable, DownLeavesTheLastRowOnlyForSomethingAfterTheTable)
{
    TTable t(kTwoByTwo);
    THtNode* a2 = t.Text(QStringLiteral("a2"));
    // Nothing follows the table here, so Down has nowhere to go and the caret stays in its cell.
    t.ed.CarettoElement(a2, 2);
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.ed.Current(), a2);
    TTable more(kTwoByTwo + QStringLiteral("<p>after</p>"));
    more.ed.SetTableObject(true);
    more.ed.CarettoElement(more.Text(QStringLiteral("a2")), 2);
    more.Key(Qt::Key_Down);
    EXPECT_EQ(more.ed.Current(), more.Text(QStringLiteral("after")));
}

TEST(HtmlEditorTable, MergeAndUnmergeKeepTheGridWhole)
{
    TTable t(kTwoByTwo);
    t.ed.SelectRange(t.Text(QStringLiteral("a1")), 1, t.Text(QStringLiteral("b2")), 3);
    t.ed.CarettoElement(t.Text(QStringLiteral("b2")), 3);
    t.ed.TableMergeCells();
    // This pointer is used again after unmerging, so both operations have to change the table in
    // place.
    TTableElement* table = t.ed.Doc()->Body()->NodebyName(u"table")->AsTable();
    EXPECT_EQ(table->Cells().size(), 1u);
    // The caret is put into the merged cell because the cells it was in before may be gone after
    // the merge.
    t.ed.CarettoStartof(table->Cells().front());
    t.ed.TableUnmergeCells();
    EXPECT_EQ(table->Cells().size(), 4u);
    // Four cells in total could still be spread unevenly, so each place of the two by two grid is
    // checked as well.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(table->Row(r)->Cells(c)) << r << "," << c;
}
