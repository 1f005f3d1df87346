// Tables nested in tables: laid out as tables up to the depth cap, as plain
// blocks below it, with the text laid out and the stored markup unchanged;
// a large body of nested tables lowers the cap for all its tables; a
// document is laid out once per change of markup or width.
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtLayout.h"
#include "platform/richtext/HtTable.h"

#include <QFile>

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

QString Nested(int depth, const QString& inner)
{
    return QStringLiteral("<table><tr><td>").repeated(depth) + inner + QStringLiteral("</td></tr></table>").repeated(depth);
}

int QtTables(QTextFrame* frame)
{
    int n = 0;
    for (QTextFrame* child : frame->childFrames())
        n += (qobject_cast<QTextTable*>(child) ? 1 : 0) + QtTables(child);
    return n;
}

} // namespace

TEST(HtNestedTables, DeepTablesBecomePlainBlocksAndKeepTheirText)
{
    for (int depth : {2, 9, 20}) {
        SCOPED_TRACE(depth);
        const QString markup = Nested(depth, QStringLiteral("deep <b>word</b>"));
        THtDocument doc;
        doc.SetHTML(markup);
        doc.SetWidth(400);
        EXPECT_GT(doc.ContentHeight(), 0);
        EXPECT_EQ(QtTables(doc.TextDocument()->rootFrame()), std::min(depth, THtLayout::kMaxTableDepth));
        // Every text is laid out, and the markup is the one stored.
        int texts = 0;
        for (THtNode* n = doc.Root(); n; n = n->NextElement())
            if (n->IsText()) {
                ++texts;
                ASSERT_EQ(doc.LineBlocksOf(n).Count(), 1);
                EXPECT_GT(doc.LineBlocksOf(n).GetBlock(0).Width, 0);
            }
        EXPECT_EQ(texts, 2);
        EXPECT_EQ(doc.BodyHTML(), markup);
        // The plain tables still answer their model; only the laid-out
        // geometry is missing.
        TTableElement* deepest = nullptr;
        for (THtNode* n = doc.Root(); n; n = n->NextElement())
            if (n->AsTable())
                deepest = n->AsTable();
        ASSERT_TRUE(deepest);
        EXPECT_EQ(deepest->RowCount(), 1);
        EXPECT_EQ(deepest->ColumnWidth(0) > 0, depth <= THtLayout::kMaxTableDepth);
    }
}

TEST(HtNestedTables, ALargeBodyOfNestedTablesLowersTheCapAndKeepsItsTextAndMarkup)
{
    // Tables in lists in tables, never closed: every repetition nests two
    // tables deeper (the corpus entry that once took seconds).
    QFile file(QStringLiteral(PICTOVA_RICHTEXT_FUZZ_CORPUS "/mixed-tables-lists-unclosed.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString markup = QString::fromUtf8(file.readAll());
    THtDocument doc;
    doc.SetHTML(markup);
    const QString stored = doc.HTML();
    doc.SetWidth(300);
    EXPECT_GT(doc.ContentHeight(), 0);
    const int cap = doc.Layout()->TableDepthCap();
    EXPECT_GE(cap, 1);
    EXPECT_LT(cap, THtLayout::kMaxTableDepth);
    EXPECT_GT(QtTables(doc.TextDocument()->rootFrame()), 0);
    EXPECT_EQ(doc.HTML(), stored);
    // Every text is laid out, also inside the tables made plain, and the
    // editor's caret and hit tests find it: a hit at the middle of its first
    // character answers that character.
    int texts = 0, hits = 0;
    for (THtNode* n = doc.Root(); n; n = n->NextElement())
        if (n->IsText()) {
            ++texts;
            ASSERT_GE(doc.LineBlocksOf(n).Count(), 1) << n->Text().toStdString();
            const int position = doc.PositionOf(n, 0);
            ASSERT_GE(position, 0);
            const QRectF caret = doc.CaretRect(position);
            const QRectF next = doc.CaretRect(position + 1);
            ASSERT_FALSE(caret.isNull());
            if (next.top() != caret.top() || next.left() <= caret.left() + 1)
                continue; // a character wider than its line: no middle to hit
            const int hit = doc.HitTest(QPointF((caret.left() + next.left()) / 2, caret.center().y()));
            EXPECT_TRUE(hit == position || hit == position + 1) << n->Text().toStdString();
            ++hits;
        }
    EXPECT_GT(texts, 50);
    EXPECT_GT(hits, texts / 2);
    // A single nest of eight around a sentence keeps all eight.
    THtDocument single;
    single.SetHTML(Nested(8, QStringLiteral("word ").repeated(20)));
    single.SetWidth(300);
    EXPECT_EQ(QtTables(single.TextDocument()->rootFrame()), THtLayout::kMaxTableDepth);
    EXPECT_EQ(single.Layout()->TableDepthCap(), THtLayout::kMaxTableDepth);
}

TEST(HtNestedTables, LaysOutOncePerChangeOfMarkupOrWidth)
{
    THtDocument doc;
    doc.SetHTML(QStringLiteral("<p>one</p><table><tr><td>a</td><td>b</td></tr></table>"));
    doc.SetWidth(300);
    const uint64_t before = THtLayout::LayoutsMade();
    (void)doc.ContentSize();
    (void)doc.LineBlocksOf(doc.Body());
    EXPECT_EQ(THtLayout::LayoutsMade() - before, 1u);
    doc.SetWidth(300);
    (void)doc.ContentSize();
    EXPECT_EQ(THtLayout::LayoutsMade() - before, 1u);
    doc.SetWidth(200);
    EXPECT_EQ(THtLayout::LayoutsMade() - before, 2u);
    doc.SetHTML(QStringLiteral("<p>two</p>"));
    doc.SetWidth(250);
    (void)doc.ContentSize();
    EXPECT_EQ(THtLayout::LayoutsMade() - before, 3u);
}
