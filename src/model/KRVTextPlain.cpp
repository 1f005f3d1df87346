// Text shapes: the text without markup, its laid-out lines, and replacing
// the text while keeping its format.
#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"

#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtStyle.h"

namespace {
// Turns the document tree behind a text panel into plain strings and writes a plain string back
// into it. Both readers walk the elements in document order and share one device: a block only
// sets a pending flag, and the next text or line break uses it up, so nested or empty blocks give
// a single break. One reader goes by the markup alone, the other by the lines the panel has laid
// out. Writing changes the tree in place and then hands its markup back to the panel.
constexpr QChar NoBreakSpace(0xA0);

// Displays after which the next text starts on a line of its own.
bool StartsBlock(TDisplayStyle d)
{
    return d == dsBlock || d == dsTable || d == dsTableRow || d == dsListItem || d == dsFlex;
}

QString Unbroken(QString s) { return s.replace(NoBreakSpace, u' '); }
} // namespace

QString ListItemMark(const THtNode* block, const THtNode* text)
{
    switch (block->Style().ListStyleType) {
    case lstCircle:
    case lstDisc:
    case lstSquare:
        if (text->Display() != dsListItem)
            return QString();
        return QString(2, NoBreakSpace) + QChar(0x2022) + u' ';
    case lstNone:
        return QString();
    default: {
        // TagIndex counts from zero: index 0 gives two no-break spaces and "1. ", index 9 still
        // two and "10. ", index 10 only one and "11. ".
        const int index = block->TagIndex();
        return QString(index > 9 ? 1 : 2, NoBreakSpace) + QString::number(index + 1) + QStringLiteral(". ");
    }
    }
}

THtNode* FindTextElement(const TKRVTextShape* shape, THtNode* start)
{
    THtNode* n = start;
    if (!n) {
        if (!shape || !shape->HtPanel())
            return nullptr;
        n = shape->HtPanel()->Doc()->Body();
    }
    // The walk is not held to start's subtree, so a start without text of its own yields the next
    // text after it.
    for (; n; n = n->NextElement())
        if (n->IsText())
            return n;
    return nullptr;
}

QString TKRVTextShape::GetPlainTextRaw(int32_t maxLen, bool rawText) const
{
    if (!HtPanel())
        return QString();
    const QString lineBreak = rawText ? QStringLiteral("\r\n") : QStringLiteral(" ");
    QString text;
    bool pending = false;
    for (const THtNode* n = HtPanel()->Doc()->Body(); n; n = n->NextElement()) {
        if (n->IsLineBreak()) {
            text += lineBreak;
            // The break already ends the line, so a block opened just before it must not add a
            // second one in front of the next text.
            pending = false;
        } else if (n->IsText()) {
            if (pending)
                text += lineBreak;
            text += rawText ? n->Text() : Unbroken(n->Text());
            pending = false;
        } else {
            const TDisplayStyle d = n->Display();
            if (StartsBlock(d))
                pending = true;
            else if (d == dsTableCell)
                text += lineBreak;
        }
        if (maxLen > 0 && text.size() > maxLen)
            break;
    }
    return TrimControls(text);
}

bool TKRVTextShape::SplitPlainText(QStringList& lines, const THtNode* bodyElement) const
{
    lines.clear();
    if (!HtPanel())
        return false;
    const THtNode* start = bodyElement ? bodyElement : HtPanel()->Doc()->Body();
    // Only the given element's subtree.
    const THtNode* end = bodyElement ? bodyElement->NextNotChild() : nullptr;
    bool pending = false;
    const THtNode* lastBlock = nullptr;
    constexpr float NoLine = -1000000;
    float lastTop = NoLine;
    for (const THtNode* n = start; n && n != end; n = n->NextElement()) {
        // A line the walk starts itself takes the next laid-out line.
        if (n->IsLineBreak()) {
            lines.append(QString());
            lastTop = NoLine;
            // Text after this break joins the entry just added. With the flag cleared it gets no
            // list mark either, even as the first text of its item.
            pending = false;
        } else if (n->IsText()) {
            if (pending) {
                lines.append(QString());
                lastTop = NoLine;
                if (lastBlock)
                    lines.last() += ListItemMark(lastBlock, n);
            }
            // Text before any block still gets a line.
            if (lines.isEmpty())
                lines.append(QString());
            const THtLineBlocks& blocks = n->LineBlocks();
            for (int i = 0; i < blocks.Count(); ++i) {
                const THtLineBlock& block = blocks.GetBlock(i);
                // Blocks at Top 0, 0 and 18 give two entries: the first joins the line already
                // open, the second shares its Top, the third lies lower and starts a new one.
                // lastTop carries over between text elements, so differently formatted runs on one
                // visual line stay together.
                if (block.Top > lastTop && !SameValue(block.Top, lastTop) && lastTop > NoLine)
                    lines.append(QString());
                lastTop = block.Top;
                lines.last() += Unbroken(block.Text);
            }
            pending = false;
        } else {
            const TDisplayStyle d = n->Display();
            if (StartsBlock(d)) {
                pending = true;
                lastBlock = n;
            } else if (d == dsTableCell && !lines.isEmpty()) {
                lines.last() += u' ';
            }
        }
    }
    return !lines.join(QString()).trimmed().isEmpty();
}

void TKRVTextShape::SetPlainText(const QString& value)
{
    if (!HtPanel())
        return;
    THtNode* text = FindTextElement(this, nullptr);
    if (!text) {
        // Nothing whose format could be kept: one plain paragraph.
        HtPanel()->SetHTML(DefaultHTML(HtmlEncode(value)));
        return;
    }
    // The panel takes the document's markup even when a step fails.
    struct TRefresh {
        THtPanel* panel;
        ~TRefresh()
        {
            panel->Recalc();
            panel->SetHTML(panel->Doc()->HTML());
        }
    } refresh{HtPanel()};
    text->SetAndPrepareContent(value);
    // The next node is fetched afresh after each deletion because the previous one is gone. In a
    // paragraph with runs A and B followed by a paragraph C, A takes the value, then B and C go;
    // the elements around A stay and keep its format.
    while (THtNode* next = text->NextNotChild())
        next->Parent()->DeleteChild(next);
}
