// The fuzz entry point of the rich-text engine. libFuzzer calls it with
// mutated inputs (make fuzz); the platform tests replay the committed corpus
// in tests/fuzz/richtext-corpus through the same function.
//
// An input is a style sheet and markup: the bytes before the first NUL are
// the style sheet, the rest the HTML (an input without a NUL is all HTML).
// The document is laid out at a width taken from the input, painted, hit
// tested on a grid of points, asked for the line blocks and bounds of every
// node and the geometry of every table, and written back.
//
// What is checked besides "no crash, no leak, no undefined behaviour": the
// content size is a real size, a position a hit test answers maps to a node
// and back into the laid-out text, and the written markup lays out again.
// A slow input is caught by libFuzzer's -timeout.
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtTable.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "rich-text fuzz: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

void CheckTables(THtNode* root)
{
    for (THtNode* n = root; n; n = n->NextElement()) {
        if (TTableElement* table = n->AsTable()) {
            for (int c = 0; c < table->ColCount(); ++c)
                if (!std::isfinite(table->ColumnWidth(c)) || !std::isfinite(table->ColumnLeft(c)))
                    Fail("a column's geometry is not finite");
            for (int r = 0; r < table->RowCount(); ++r)
                if (TTableRow* row = table->Row(r); row && !std::isfinite(row->CalcHeight()))
                    Fail("a row's height is not finite");
        }
        if (TTableCell* cell = n->AsCell())
            (void)cell->CellRect();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QString css = split < 0 ? QString() : QString::fromUtf8(input.left(split));
    const QString html = QString::fromUtf8(split < 0 ? input : input.mid(split + 1));
    const float width = 40.0f + float(size % 9) * 70.0f;

    THtDocument doc;
    doc.SetStyles(css);
    doc.SetHTML(html);
    doc.SetWidth(width);
    const QSizeF content = doc.ContentSize();
    if (!std::isfinite(content.width()) || !std::isfinite(content.height()) || content.height() < 0)
        Fail("the content size is not a size");

    QImage picture(160, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        doc.Paint(painter, QPointF(2, 2));
    }

    const int characters = doc.TextDocument()->characterCount();
    for (int gy = 0; gy < 6; ++gy)
        for (int gx = 0; gx < 6; ++gx) {
            const QPointF point(width * gx / 5.0, std::max(1.0, content.height()) * gy / 5.0);
            const int position = doc.HitTest(point);
            if (position < -1)
                Fail("a hit test answered no position");
            THtNode* node = nullptr;
            int offset = 0;
            if (position >= 0 && doc.PositionToNode(position, node, offset)) {
                const int back = doc.PositionOf(node, offset);
                if (back < 0 || back > characters)
                    Fail("a node's offset does not map back into the text");
            }
            (void)doc.CaretRect(position);
        }

    for (THtNode* n = doc.Root(); n; n = n->NextElement()) {
        if (n->IsText())
            (void)doc.LineBlocksOf(n);
        (void)doc.BoundsOf(n);
    }
    CheckTables(doc.Root());

    // What is written reads and lays out again.
    THtDocument again;
    again.SetStyles(css);
    again.SetHTML(doc.HTML());
    again.SetWidth(width);
    if (!std::isfinite(again.ContentHeight()))
        Fail("the written markup does not lay out");

    // The same markup from outside (the clipboard) takes the untrusted path.
    THtParseOptions untrusted;
    untrusted.Untrusted = true;
    THtDocument pasted;
    pasted.SetHTML(html, untrusted);
    pasted.SetWidth(width);
    (void)pasted.ContentSize();
    return 0;
}
