// Caret movement of the rich-text editor: by grapheme clusters and words in
// the tree, by lines through the layout, and the line runs of the layout.
#include "platform/richtext/HtLayout.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTextBoundary.h"
#include "platform/richtext/HtmlEditor.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Moves the caret over a tree of nodes whose places to stop are texts, line breaks and images.
// Horizontal moves walk those stops in document order, while vertical and line moves go through
// layout positions and are turned back into a node and offset. Both kinds end in MoveTo, which
// updates the selection before it places the caret. Points count offsets from 0 and caret
// positions from 1, so 1 is added or taken off wherever the two meet. The line runs are a cached
// table that cuts each layout run at line ends; indexes into it hold only until the next rebuild.
bool IsCaretStop(const THtNode* n) { return n && (n->IsText() || n->IsLineBreak() || n->Tag() == u"img"); }

THtNode* NextStop(const THtNode* n)
{
    for (THtNode* m = n ? n->NextElement() : nullptr; m; m = m->NextElement())
        if (IsCaretStop(m))
            return m;
    return nullptr;
}

THtNode* PrevStop(const THtNode* n)
{
    for (THtNode* m = n ? n->PrevElement() : nullptr; m; m = m->PrevElement())
        if (IsCaretStop(m))
            return m;
    return nullptr;
}

// Breaks and images have length 0, so offset 0 is their one place and "the end of a stop" can be
// asked of any stop.
int LengthOf(const THtNode* n) { return n && n->IsTextNode() ? int(n->Text().size()) : 0; }

} // namespace

THtNode* THtmlEditor::TLineRun::Element(const THtmlEditor& editor) const { return editor.Doc()->NodeById(NodeId); }

THtmlEditor::TPoint THtmlEditor::CaretPoint() const
{
    THtNode* c = Current();
    // The stored position may lie beyond a text that has since become shorter, so it is clamped:
    // position 9 in a text of 5 characters gives offset 5.
    return {c, c && c->IsTextNode() ? std::clamp(caretPos_ - 1, 0, LengthOf(c)) : 0};
}

int THtmlEditor::LayoutPositionOf(const TPoint& p) const { return LayoutPosition(p.node, p.offset + 1); }

// Turns a layout position back into a tree point. The node is null only when the lookup finds none
// and no stop lies at or before the position.
THtmlEditor::TPoint THtmlEditor::PointAtPosition(int position) const
{
    THtNode* node = nullptr;
    int offset = 0;
    if (Doc()->PositionToNode(position, node, offset))
        return {node, offset};
    if (node)
        return {node, 0};
    // An empty cell or block: the first stop from the element holding the position.
    THtNode* fallback = nullptr;
    for (THtNode* n = Doc()->Body(); n; n = n->NextElement())
        if (IsCaretStop(n)) {
            // Layout positions rise in document order, so the walk can end at the first stop
            // beyond the position; the last one before that is kept and the caret goes to its end.
            if (LayoutPositionOf({n, 0}) > position)
                break;
            fallback = n;
        }
    return {fallback, fallback ? LengthOf(fallback) : 0};
}

void THtmlEditor::SetCaretPoint(const TPoint& p, bool keepSelection)
{
    if (!keepSelection)
        selection_.Clear();
    CarettoElement(p.node, p.offset + 1);
}

// The common end of the moves: it normalises the target, updates the selection, then places the
// caret. A null target changes nothing.
void THtmlEditor::MoveTo(const TPoint& target, bool extend)
{
    TPoint p = target;
    if (!p.node)
        return;
    // Before a line break that ends a text the caret stays in that text.
    if (p.node->IsLineBreak())
        if (THtNode* prev = PrevStop(p.node); prev && prev->IsTextNode()
            && prev->NearestBlockParent() == p.node->NearestBlockParent())
            p = {prev, LengthOf(prev)};
    if (extend) {
        // The anchor is taken from the caret before it moves, and only when there is no usable one
        // yet; later extending moves shift just the end.
        if (selection_.IsEmpty() || !selection_.StartElement()) {
            const TPoint c = CaretPoint();
            selection_.SetStart(c.node, c.offset + 1);
        }
        selection_.SetEnd(p.node, p.offset + 1);
    } else {
        selection_.Clear();
    }
    CarettoElement(p.node, p.offset + 1);
}

// One step by cluster or word from a point. At either end of the document it answers the point
// unchanged.
THtmlEditor::TPoint THtmlEditor::Step(const TPoint& p, bool forward, bool word) const
{
    if (!p.node)
        return p;
    const QString text = p.node->IsTextNode() ? p.node->Text() : QString();
    const THtNode* block = p.node->NearestBlockParent();
    if (forward) {
        if (p.offset < text.size())
            return {p.node, word ? HtNextWordStart(text, p.offset) : HtNextGrapheme(text, p.offset)};
        THtNode* n = NextStop(p.node);
        if (!n)
            return p;
        // Across a line break or into another block the end of this line and
        // the start of the next are two caret places; beside inline text they
        // are one, so the step takes the next cluster.
        if (n->IsLineBreak() && p.node->IsTextNode() && n->NearestBlockParent() == block) {
            // The end of the text is the place before the break: go past it.
            THtNode* after = NextStop(n);
            // In "ab", break, "cd" a step from the end of "ab" lands at offset 0 of "cd". Stopping
            // on the break would go nowhere, since MoveTo sends a break back to the end of the
            // text before it.
            return after ? TPoint{after, 0} : p;
        }
        if (!p.node->IsTextNode() || n->NearestBlockParent() != block || !n->IsTextNode())
            return {n, 0};
        const QString next = n->Text();
        // The end of "ab" and the start of an adjoining inline "cd" look the same on screen, so
        // the step goes from offset 2 of "ab" to offset 1 of "cd".
        return {n, word ? HtNextWordStart(next, 0) : HtNextGrapheme(next, 0)};
    }
    if (p.offset > 0)
        return {p.node, word ? HtPrevWordStart(text, p.offset) : HtPrevGrapheme(text, p.offset)};
    THtNode* n = PrevStop(p.node);
    if (!n)
        return p;
    // A break is answered as it is, and MoveTo then shifts it to the end of the text before. Back
    // from the start of "cd" in "ab", break, "cd" thus ends at offset 2 of "ab".
    if (n->NearestBlockParent() != block || n->IsLineBreak())
        return {n, LengthOf(n)};
    if (!n->IsTextNode())
        return {n, 0};
    const QString prev = n->Text();
    // The mirror of the forward case: from the start of "cd" back into an adjoining "ab" gives
    // offset 1, as offset 2 is the place just left.
    return {n, word ? HtPrevWordStart(prev, int(prev.size())) : HtPrevGrapheme(prev, int(prev.size()))};
}

void THtmlEditor::MoveCaret(TCaretMove move, bool extend)
{
    TPoint p = CaretPoint();
    if (!p.node) {
        CaretStart();
        return;
    }
    // Without extending, Left and Right first collapse a selection to its side.
    TPoint first, last;
    if (!extend && (move == cmLeft || move == cmRight) && OrderedSelection(first, last)) {
        MoveTo(move == cmLeft ? first : last, false);
        return;
    }
    const bool keepX = move == cmUp || move == cmDown;
    const float x = userX_;
    switch (move) {
    case cmLeft:
    case cmRight:
    case cmWordLeft:
    case cmWordRight:
        p = Step(p, move == cmRight || move == cmWordRight, move == cmWordLeft || move == cmWordRight);
        break;
    case cmUp:
    case cmDown: {
        const int pos = LayoutPositionOf(p);
        const QRectF r = Doc()->CaretRect(pos);
        // A negative userX_ means no column is being kept, so the caret's own x starts one.
        // Keeping it lets the caret pass a short line and return to its old column.
        const float ux = x >= 0 ? x : float(r.left());
        const float height = Doc()->ContentHeight();
        float y = move == cmUp ? float(r.top()) - 0.5f : float(r.bottom()) + 0.5f;
        int hit = pos;
        // Probes in steps of 2 from just outside the caret's rectangle until the hit lies at
        // another height. With a top of 40, Up tries 39.5, 37.5 and so on, which crosses gaps
        // between blocks; leaving the content ends the search.
        while (hit == pos || Doc()->CaretRect(hit).top() == r.top()) {
            if (y < 0 || y > height) {
                hit = -1;
                break;
            }
            hit = Doc()->HitTest(QPointF(ux, y));
            y += move == cmUp ? -2.0f : 2.0f;
        }
        if (hit < 0) {
            // There is no further line that way, so the caret goes to the start or end of the
            // document, and the kept x is put back after the nested move.
            MoveCaret(move == cmUp ? cmDocStart : cmDocEnd, extend);
            userX_ = ux;
            return;
        }
        p = PointAtPosition(hit);
        MoveTo(p, extend);
        // Written after MoveTo, because placing the caret there uses the default that updates the
        // kept x.
        userX_ = ux;
        return;
    }
    case cmLineStart:
    case cmLineEnd: {
        QTextDocument* td = Doc()->TextDocument();
        const int pos = LayoutPositionOf(p);
        const QTextBlock b = td->findBlock(pos);
        if (!b.isValid() || !b.layout())
            break;
        // The line lookup works with positions relative to the block, hence the subtraction here
        // and the addition for the target.
        const QTextLine line = b.layout()->lineForTextPosition(pos - b.position());
        if (!line.isValid())
            break;
        int target = b.position() + line.textStart();
        if (move == cmLineEnd) {
            target += line.textLength();
            const QString blockText = b.text();
            const int rel = target - b.position();
            // Stay on this line: not after its line separator or the blank where it wraps.
            if (rel > line.textStart() && rel - 1 < blockText.size()
                && (blockText[rel - 1] == QChar(0x2028)
                    || (line.lineNumber() + 1 < b.layout()->lineCount() && blockText[rel - 1].isSpace())))
                --target;
            // The run that ends at the target holds the caret.
            for (const THtLayout::TRun& r : Doc()->Layout()->Runs())
                if (r.Position < target && r.Position + r.Length >= target) {
                    THtNode* n = Doc()->NodeById(r.NodeId);
                    if (n && n->IsTextNode()) {
                        p = {n, r.Offset + (target - r.Position)};
                        MoveTo(p, extend);
                        return;
                    }
                }
        }
        p = PointAtPosition(target);
        break;
    }
    case cmDocStart: {
        THtNode* n = NextStop(Doc()->Root());
        if (n)
            p = {n, 0};
        break;
    }
    case cmDocEnd: {
        THtNode* last = nullptr;
        for (THtNode* n = Doc()->Root(); n; n = n->NextElement())
            if (IsCaretStop(n))
                last = n;
        if (last)
            p = {last, LengthOf(last)};
        break;
    }
    }
    MoveTo(p, extend);
    if (keepX)
        userX_ = x;
}

void THtmlEditor::SelectWordAt(const QPointF& point)
{
    const int pos = Doc()->HitTest(point);
    if (pos < 0)
        return;
    const TPoint p = PointAtPosition(pos);
    if (!p.node || !p.node->IsTextNode())
        return;
    const auto [a, b] = HtWordAt(p.node->Text(), p.offset);
    // The word bounds are offsets from 0: bounds 4 and 7 become the caret positions 5 and 8.
    SelectRange(p.node, a + 1, p.node, b + 1);
    CarettoElement(p.node, b + 1);
}

// --- line runs ----------------------------------------------------------------

const std::vector<THtmlEditor::TLineRun>& THtmlEditor::LineRuns()
{
    THtLayout* layout = Doc()->Layout();
    if (runsVersion_ == Doc()->ChangeCount() && runsWidth_ == Doc()->Width())
        return runs_;
    runs_.clear();
    QTextDocument* td = layout->TextDocument();
    std::unordered_map<int, int> firstLine; // block number -> its first line in the document
    int lines = 0;
    for (QTextBlock b = td->begin(); b.isValid(); b = b.next()) {
        // Blocks with 3, 1 and 2 lines start at 0, 3 and 4. Table cells side by side are separate
        // blocks and so get different line numbers.
        firstLine[b.blockNumber()] = lines;
        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    }
    for (const THtLayout::TRun& r : layout->Runs()) {
        const THtNode* n = Doc()->NodeById(r.NodeId);
        if (!n)
            continue;
        int p = r.Position;
        const int end = r.Position + r.Length;
        while (p < end) {
            const QTextBlock b = td->findBlock(p);
            int chunkEnd = end, line = firstLine.count(b.blockNumber()) ? firstLine[b.blockNumber()] : 0;
            if (b.isValid() && b.layout()) {
                const QTextLine l = b.layout()->lineForTextPosition(p - b.position());
                if (l.isValid()) {
                    // A run of length 8 at position 10, on a line that ends at 14, gives pieces 10
                    // to 14 and 14 to 18; with offset 0 their starts are 1 and 5.
                    chunkEnd = std::min(end, b.position() + l.textStart() + l.textLength());
                    line += l.lineNumber();
                }
            }
            // Each pass must advance by at least one position, or a line ending at p would keep
            // the loop running forever.
            chunkEnd = std::max(chunkEnd, p + 1);
            TLineRun run;
            run.NodeId = r.NodeId;
            run.Start = (n->IsTextNode() ? r.Offset + (p - r.Position) : 0) + 1;
            run.Length = chunkEnd - p;
            run.Line = line;
            run.IsBreak = n->IsLineBreak();
            run.IsText = n->IsTextNode();
            runs_.push_back(run);
            p = chunkEnd;
        }
    }
    runsVersion_ = Doc()->ChangeCount();
    runsWidth_ = Doc()->Width();
    return runs_;
}

// Pieces are half-open. With starts 1 and 7 and lengths 6 and 4, caret 7 is in the second piece,
// or in the first with the flag; caret 11 lies past both and falls back to the last piece.
int THtmlEditor::CurrentRun(bool useLineEndFlag)
{
    const THtNode* c = Current();
    if (!c)
        return -1;
    const auto& runs = LineRuns();
    int last = -1;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TLineRun& r = runs[i];
        if (r.NodeId != c->Id())
            continue;
        if (caretPos_ >= r.Start && caretPos_ < r.Start + r.Length) {
            if (useLineEndFlag && caretPos_ == r.Start && last >= 0
                && runs[size_t(last)].Start + runs[size_t(last)].Length == caretPos_)
                return last;
            return int(i);
        }
        last = int(i);
    }
    return last;
}

int THtmlEditor::NextVisible(int index)
{
    const auto& runs = LineRuns();
    return index >= 0 && size_t(index) + 1 < runs.size() ? index + 1 : -1;
}

bool THtmlEditor::SameLine(int a, int b)
{
    const auto& runs = LineRuns();
    if (a < 0 || b < 0 || size_t(a) >= runs.size() || size_t(b) >= runs.size())
        return false;
    return runs[size_t(a)].Line == runs[size_t(b)].Line;
}

// Unlike NextStop, the search includes the node itself.
THtNode* THtmlEditor::NextLineElement(THtNode* node) const
{
    for (THtNode* n = node; n; n = n->NextElement())
        if (IsCaretStop(n))
            return n;
    return nullptr;
}
