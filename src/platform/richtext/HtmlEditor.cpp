#include "platform/richtext/HtmlEditor.h"

#include "platform/richtext/HtStyle.h"

// --- selection ----------------------------------------------------------------

THtNode* TDocSelection::StartElement() const { return start_ ? editor_.Doc()->NodeById(start_) : nullptr; }
THtNode* TDocSelection::EndElement() const { return end_ ? editor_.Doc()->NodeById(end_) : nullptr; }

void TDocSelection::SetStart(const THtNode* AElement, int APos)
{
    start_ = AElement && AElement->Document() == editor_.Doc() ? AElement->Id() : 0;
    StartPos = APos;
}

void TDocSelection::SetEnd(const THtNode* AElement, int APos)
{
    end_ = AElement && AElement->Document() == editor_.Doc() ? AElement->Id() : 0;
    EndPos = APos;
}

bool TDocSelection::IsEmpty() const
{
    if (!StartElement() || !EndElement())
        return true;
    const auto [a, b] = Range();
    return a < 0 || a == b;
}

void TDocSelection::Clear()
{
    start_ = end_ = 0;
    StartPos = EndPos = 1;
}

std::pair<int, int> TDocSelection::Range() const
{
    const THtNode* s = StartElement();
    const THtNode* e = EndElement();
    if (!s || !e)
        return {-1, -1};
    int a = editor_.LayoutPosition(s, StartPos);
    int b = editor_.LayoutPosition(e, EndPos);
    if (a < 0 || b < 0)
        return {-1, -1};
    if (a > b)
        std::swap(a, b);
    return {a, b};
}

bool TDocSelection::InSelection(const THtNode* ANode) const
{
    const auto [a, b] = Range();
    if (a < 0 || a == b || !ANode)
        return false;
    const auto [first, last] = editor_.Doc()->RangeOf(ANode);
    return first >= 0 && first >= a && last <= b;
}

bool TDocSelection::PartiallyInSelection(const THtNode* ANode) const
{
    const auto [a, b] = Range();
    if (a < 0 || a == b || !ANode)
        return false;
    const auto [first, last] = editor_.Doc()->RangeOf(ANode);
    return first >= 0 && first < b && last > a;
}

bool TDocSelection::CellMode() const
{
    const TTableCell* s = THtmlEditor::TableGetCell(StartElement());
    const TTableCell* e = THtmlEditor::TableGetCell(EndElement());
    return s && e && s != e && s->Table() == e->Table();
}

bool TDocSelection::SingleTable() const
{
    const TTableCell* s = THtmlEditor::TableGetCell(StartElement());
    const TTableCell* e = THtmlEditor::TableGetCell(EndElement());
    return s && e && s->Table() == e->Table();
}

std::vector<TTableCell*> TDocSelection::SelectedCells() const
{
    std::vector<TTableCell*> out;
    const TTableCell* s = THtmlEditor::TableGetCell(StartElement());
    const TTableCell* e = THtmlEditor::TableGetCell(EndElement());
    if (!s || !e || s->Table() != e->Table() || !s->Table())
        return out;
    // The grid rectangle between the two cells.
    const int r1 = std::min(s->Row(), e->Row()), r2 = std::max(s->Row() + s->RowSpan(), e->Row() + e->RowSpan()) - 1;
    const int c1 = std::min(s->Col(), e->Col()), c2 = std::max(s->Col() + s->ColSpan(), e->Col() + e->ColSpan()) - 1;
    for (TTableCell* cell : s->Table()->Cells())
        if (cell->Row() <= r2 && cell->Row() + cell->RowSpan() - 1 >= r1 && cell->Col() <= c2
            && cell->Col() + cell->ColSpan() - 1 >= c1)
            out.push_back(cell);
    return out;
}

void TDocSelection::SaveSelection()
{
    savedStart_ = start_;
    savedEnd_ = end_;
    savedStartPos_ = StartPos;
    savedEndPos_ = EndPos;
}

void TDocSelection::RestoreSelection()
{
    start_ = savedStart_;
    end_ = savedEnd_;
    StartPos = savedStartPos_;
    EndPos = savedEndPos_;
    if (!StartElement() || !EndElement())
        Clear();
}

// --- editor -----------------------------------------------------------------

THtmlEditor::THtmlEditor(TComponent* AOwner) : THtPanel(AOwner), selection_(*this) {}

THtmlEditor::~THtmlEditor() = default;

int THtmlEditor::LayoutPosition(const THtNode* AElement, int APos) const
{
    if (!AElement || AElement->Document() != Doc())
        return -1;
    if (AElement->IsTextNode())
        return Doc()->PositionOf(AElement, std::clamp(APos - 1, 0, int(AElement->Text().size())));
    const auto [first, last] = Doc()->RangeOf(AElement);
    return APos > 1 && last >= 0 ? last : first;
}

THtNode* THtmlEditor::Current() const { return current_ ? Doc()->NodeById(current_) : nullptr; }

int THtmlEditor::CaretPosition() const { return LayoutPosition(Current(), caretPos_); }

THtNode* THtmlEditor::FirstTextFrom(THtNode* ANode)
{
    for (THtNode* n = ANode; n; n = n->NextElement())
        if (n->IsText())
            return n;
    return nullptr;
}

void THtmlEditor::CaretMoved()
{
    Repaint();
    if (OnCaretMoved)
        OnCaretMoved(this);
}

void THtmlEditor::CarettoElement(THtNode* AElement, int APos, bool, bool)
{
    if (AElement && AElement->Document() != Doc())
        AElement = nullptr;
    current_ = AElement ? AElement->Id() : 0;
    const int length = AElement && AElement->IsTextNode() ? int(AElement->Text().size()) : 0;
    caretPos_ = std::clamp(APos, 1, length + 1);
    CaretMoved();
}

void THtmlEditor::CarettoStartof(THtNode* AElement)
{
    THtNode* t = FirstTextFrom(AElement);
    CarettoElement(t ? t : AElement, 1);
}

void THtmlEditor::CaretStart() { CarettoStartof(Doc()->Body()); }

void THtmlEditor::CaretEnd()
{
    THtNode* last = nullptr;
    for (THtNode* n = Doc()->Body(); n; n = n->NextElement())
        if (n->IsText() || n->IsLineBreak())
            last = n;
    CarettoElement(last, last && last->IsTextNode() ? int(last->Text().size()) + 1 : 1);
}

void THtmlEditor::SetCarettoPoint(const QPointF& APoint)
{
    const int pos = Doc()->HitTest(APoint);
    THtNode* node = nullptr;
    int offset = 0;
    if (pos >= 0 && Doc()->PositionToNode(pos, node, offset))
        CarettoElement(node, offset + 1);
    else
        CarettoElement(node, 1);
}

void THtmlEditor::SelectRange(THtNode* AStart, int AStartPos, THtNode* AEnd, int AEndPos)
{
    selection_.SetStart(AStart, AStartPos);
    selection_.SetEnd(AEnd, AEndPos);
    Repaint();
}

void THtmlEditor::SelectAll()
{
    THtNode* first = FirstTextFrom(Doc()->Body());
    THtNode* last = Doc()->Root()->LastNode();
    if (!first)
        first = Doc()->Body();
    SelectRange(first, 1, last, last && last->IsTextNode() ? int(last->Text().size()) + 1 : 1);
}

TTableCell* THtmlEditor::TableGetCell(const THtNode* AElement)
{
    THtNode* p = AElement ? AElement->AncestorByTag({"td", "th"}) : nullptr;
    return p ? p->AsCell() : nullptr;
}

TTableCell* THtmlEditor::CaretCell() const { return TableGetCell(Current()); }

std::vector<TTableCell*> THtmlEditor::SelectedCells() const
{
    if (selection_.CellMode())
        return selection_.SelectedCells();
    if (TTableCell* c = CaretCell())
        return {c};
    return {};
}

void THtmlEditor::SetVerticalAlignment(const QString& AValue)
{
    const std::vector<TTableCell*> cells = SelectedCells();
    for (TTableCell* c : cells) {
        c->ClearCSS(QStringLiteral("vertical-align"));
        c->AddCSS(QStringLiteral("vertical-align:%1;").arg(AValue));
    }
    if (!cells.empty())
        Recalc();
}

const THtPaintExtras* THtmlEditor::PaintExtras()
{
    extras_ = THtPaintExtras();
    const auto [a, b] = selection_.Range();
    extras_.SelectionStart = a;
    extras_.SelectionEnd = b;
    extras_.CaretPosition = caretVisible_ ? CaretPosition() : -1;
    return &extras_;
}
