// Tables: the backgrounds. The fill properties read and write the CSS
// background of the table, or, while the table is edited in place and not
// every cell is selected, of the selected cells (or the caret's cell).
#include "model/KRVTable.h"

#include "model/ValueHelpers.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtmlEditor.h"

namespace {
// Angles run clockwise from 0 for a left-to-right gradient, so Bottom is 90 and TopLeft 225;
// DirectionWord turns the same numbers back into CSS. A direction outside the eight returns the
// caller's own value instead of a made-up angle.
int32_t DegreesOf(THtGradientDirection direction, int32_t unknown)
{
    switch (direction) {
    case THtGradientDirection::Top:
        return 270;
    case THtGradientDirection::Left:
        return 180;
    case THtGradientDirection::Right:
        return 0;
    case THtGradientDirection::Bottom:
        return 90;
    case THtGradientDirection::TopLeft:
        return 225;
    case THtGradientDirection::TopRight:
        return 315;
    case THtGradientDirection::BottomLeft:
        return 135;
    case THtGradientDirection::BottomRight:
        return 45;
    case THtGradientDirection::Unknown:
        break;
    }
    return unknown;
}

// "to right," and so on for the eight directions; empty for any other angle
// (the CSS default, top to bottom).
QString DirectionWord(int32_t degrees)
{
    // Each word brings its own comma, so an empty result still leaves a well-formed argument list:
    // 90 gives "linear-gradient(to bottom,c1,c2)", while 100 gives "linear-gradient(c1,c2)".
    switch (degrees) {
    case 0:
        return QStringLiteral("to right,");
    case 45:
        return QStringLiteral("to bottom right,");
    case 90:
        return QStringLiteral("to bottom,");
    case 135:
        return QStringLiteral("to bottom left,");
    case 180:
        return QStringLiteral("to left,");
    case 225:
        return QStringLiteral("to top left,");
    case 270:
        return QStringLiteral("to top,");
    case 315:
        return QStringLiteral("to top right,");
    default:
        return QString();
    }
}

// Both properties go because FillToCss writes a plain colour to one and gradients to the other.
void ClearBackground(THtNode* element)
{
    element->ClearCSS(QStringLiteral("background"));
    element->ClearCSS(QStringLiteral("background-image"));
}
} // namespace

// The outputs are changed only as far as the element defines them. Without a background just the
// type becomes None and the colours and direction keep their previous values; a gradient with a
// single stop leaves fillColor2 alone.
void TKRVTable::GetFillFromElement(const THtNode* element, TFillType& fillType, TAlphaColor& fillColor,
                                   TAlphaColor& fillColor2, int32_t& direction)
{
    if (!element || !element->Style().BackgroundPresent()) {
        fillType = TFillType::None;
        return;
    }
    const THtBackground& b = element->Style().Background;
    // A plain colour is assumed first, and stays the answer when there is no gradient or it has no
    // stops.
    fillType = TFillType::Color;
    fillColor = b.Color;
    if (b.Gradient == THtGradientKind::None || b.Stops.isEmpty())
        return;
    fillColor = b.Stops[0];
    if (b.Stops.size() >= 2)
        fillColor2 = b.Stops[1];
    if (b.Gradient == THtGradientKind::Radial) {
        fillType = TFillType::GradientRadial;
        // This is none of the angles DirectionWord knows, so switching a radial fill to linear
        // writes no direction and CSS runs it top to bottom.
        direction = 8;
    } else {
        fillType = TFillType::GradientLinear;
        // The current direction goes in as the fallback, so an unrecognised one leaves it
        // unchanged.
        direction = DegreesOf(b.Direction, direction);
    }
}

// Decides whether the fill applies to the whole table. Without an editor the answer is true, as it
// is for a table with no cells; one cell outside the selection makes it false.
bool TKRVTable::AllSelected() const
{
    const THtmlEditor* editor = Editor();
    if (!editor)
        return true;
    for (const TTableCell* c : AllCells())
        if (!editor->Selection().InSelection(c))
            return false;
    return true;
}

// ---------------------------------------------------------------- reading

TKRVFillBrush* TKRVTable::GetFill()
{
    TKRVFillBrush* brush = TKRVText::GetFill();
    if (!HtPanel())
        return brush;
    const THtmlEditor* editor = Editor();
    const bool all = AllSelected();
    const TTableCell* caretCell = editor ? editor->CaretCell() : nullptr;
    const TTableElement* table = Table();
    // The walk meets the table before its cells, so the table's fill is read first and a cell may
    // then override it. When everything is selected, the table alone decides.
    for (THtNode* n = HtPanel()->Doc()->Body(); n; n = n->NextElement()) {
        if (n == table) {
            GetFillFromElement(n, fillType_, fillColor_, fillColor2_, fillGradientDirection_);
            if (all)
                break;
        } else if (TTableCell* cell = n->AsCell(); cell && editor) {
            // The first matching cell in document order decides, even if several are selected. If
            // it has no background of its own, the values read from the table stand.
            if (cell == caretCell || editor->Selection().InSelection(cell)) {
                if (cell->Style().BackgroundPresent())
                    GetFillFromElement(cell, fillType_, fillColor_, fillColor2_, fillGradientDirection_);
                break;
            }
        }
    }
    return brush;
}

// The fill fields are only a cache of the document, so the const getters refresh them here before
// returning one; the cast is needed because GetFill writes them.
const TKRVTable& TKRVTable::WithFillRead() const
{
    const_cast<TKRVTable*>(this)->GetFill();
    return *this;
}

TFillType TKRVTable::GetFillType() const { return WithFillRead().fillType_; }
TAlphaColor TKRVTable::GetFillColor() const { return WithFillRead().fillColor_; }
TAlphaColor TKRVTable::GetFillColor2() const { return WithFillRead().fillColor2_; }
int32_t TKRVTable::GetFillGradientDirection() const { return WithFillRead().fillGradientDirection_; }

// ---------------------------------------------------------------- writing

void TKRVTable::SetFillType(TFillType value)
{
    // Reading first matters in all the setters: ApplyTableFill writes the fields together, so the
    // ones not being set must already match the current table or cell.
    GetFill();
    fillType_ = value;
    ApplyTableFill();
}

void TKRVTable::SetFillColor(TAlphaColor value)
{
    TKRVFillBrush* brush = GetFill();
    if (brush->Kind() == TBrushKind::None)
        brush->SetKind(TBrushKind::Solid);
    // A colour picked while there is no fill shows as a colour fill.
    if (fillType_ == TFillType::None)
        fillType_ = TFillType::Color;
    fillColor_ = value;
    ApplyTableFill();
}

void TKRVTable::SetFillColor2(TAlphaColor value)
{
    GetFill();
    fillColor2_ = value;
    ApplyTableFill();
}

void TKRVTable::SetFillGradientDirection(int32_t value)
{
    GetFill();
    fillGradientDirection_ = value;
    ApplyTableFill();
}

void TKRVTable::FillToCss(THtNode* element) const
{
    switch (fillType_) {
    case TFillType::None:
        ClearBackground(element);
        break;
    case TFillType::Color:
        element->AddCSS(QStringLiteral("background:") + ColorToCssHex(fillColor_) + u';');
        break;
    case TFillType::GradientLinear:
        element->ClearCSS(QStringLiteral("background"));
        element->AddCSS(QStringLiteral("background-image:linear-gradient(") + DirectionWord(fillGradientDirection_)
                         + ColorToCssHex(fillColor_) + u',' + ColorToCssHex(fillColor2_) + QStringLiteral(");"));
        break;
    case TFillType::GradientRadial:
        element->AddCSS(QStringLiteral("background-image:radial-gradient(at center,") + ColorToCssHex(fillColor_)
                         + u',' + ColorToCssHex(fillColor2_) + QStringLiteral(");"));
        break;
    default: // pictures and effects have no CSS form
        break;
    }
}

// Writes the cached fill either to the table or to the affected cells, then brings layout,
// selection and caret back in step.
void TKRVTable::ApplyTableFill()
{
    if (!HtPanel())
        return;
    THtmlEditor* editor = Editor();
    const bool all = !editor || AllSelected();
    THtNode* caret = nullptr;
    int caretPos = 1;
    const TTableCell* caretCell = nullptr;
    if (editor) {
        // The caret is remembered only outside cell mode; it is put back at the end if no single
        // cells were changed.
        if (!editor->Selection().CellMode() && editor->Current()) {
            caret = editor->Current();
            caretPos = editor->CaretPos();
            caretCell = THtmlEditor::TableGetCell(caret);
        }
        editor->Selection().SaveSelection();
    }

    // What to change is decided first: the selection tests read the layout,
    // which every style change below makes stale.
    TTableElement* table = Table();
    std::vector<TTableCell*> cells;
    // Partly selected cells are included here, and the list stays empty when the whole table is
    // the target.
    for (TTableCell* cell : AllCells())
        if (!all && editor
            && (cell == caretCell || editor->Selection().InSelection(cell)
                || editor->Selection().PartiallyInSelection(cell)))
            cells.push_back(cell);

    if (all) {
        if (table)
            FillToCss(table);
        // A cell's own background would cover the table's, so these are removed to let the new
        // fill show throughout.
        for (TTableCell* cell : AllCells())
            ClearBackground(cell);
    } else {
        for (TTableCell* cell : cells)
            FillToCss(cell);
    }

    if (!editor) {
        RefreshHTML();
        return;
    }
    // The layout is recalculated before the saved selection is restored, since the style changes
    // made the old one stale.
    editor->Recalc();
    editor->Selection().RestoreSelection();
    if (!cells.empty()) {
        // The same cells selected again, from the first text on.
        THtNode* first = cells.front();
        for (THtNode* n = first; n; n = n->NextElement())
            if (n->IsText()) {
                first = n;
                break;
            }
        THtNode* last = cells.back()->LastNode();
        // Positions count from 1, so the end of a five-character text is 6; a last node that is
        // not text gets 1.
        editor->SelectRange(first, 1, last, last->IsTextNode() ? int(last->Text().size()) + 1 : 1);
        editor->CarettoElement(first, 1);
    } else if (caret) {
        editor->CarettoElement(caret, caretPos);
    }
    if (editor->OnCaretMoved)
        editor->OnCaretMoved(editor);
    Changed(this);
}
