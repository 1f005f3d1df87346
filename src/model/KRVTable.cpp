// Tables: construction, the grid of rows and columns, cell padding, text
// format, vertical alignment and copying. The border lives in
// KRVTableBorder.cpp, the backgrounds in KRVTableFill.cpp.
#include "model/KRVTable.h"

#include "model/KRVCanvas.h"

#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtmlEditor.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace {
// The content of a new cell beside templateNode: one empty paragraph in the
// style of the template's first paragraph (p, else li, else pre).
QString NewCellContent(const THtNode* templateNode)
{
    const THtNode* para = nullptr;
    if (templateNode)
        for (const char* tag : {"p", "li", "pre"})
            if ((para = templateNode->NodebyName(QString::fromLatin1(tag))))
                break;
    const QString style = para ? para->SelfStyle() : QString();
    if (style.isEmpty())
        return QStringLiteral("<p>&nbsp;</p>");
    return QStringLiteral("<p style=\"") + HtmlEncode(style) + QStringLiteral("\">&nbsp;</p>");
}

TKRVTextShape::TVerticalAlign FromHtAlign(THtVerticalAlign align)
{
    switch (align) {
    case THtVerticalAlign::Bottom:
        return TKRVTextShape::TVerticalAlign::vaBottom;
    case THtVerticalAlign::Middle:
        return TKRVTextShape::TVerticalAlign::vaMiddle;
    default:
        return TKRVTextShape::TVerticalAlign::vaTop;
    }
}

QString AlignWord(TKRVTextShape::TVerticalAlign align)
{
    switch (align) {
    case TKRVTextShape::TVerticalAlign::vaMiddle:
        return QStringLiteral("middle");
    case TKRVTextShape::TVerticalAlign::vaBottom:
        return QStringLiteral("bottom");
    default:
        return QStringLiteral("top");
    }
}
} // namespace

TKRVTable::TKRVTable(TComponent* owner) : TKRVText(owner, QStringLiteral("TKRVTable"))
{
    // Sized to its HTML from the start, whoever makes it: a reader that never
    // sets AutoSize gets a table whose height follows its content.
    autoSize_ = true;
    // The object's own stroke no longer speaks for it: the table's border does.
    TKRVObject::GetStroke()->OnChanged = nullptr;
    tableStroke_.SetThickness(0);
    tableStroke_.OnChanged = [this] { StrokeBrushChanged(); };
}

TKRVTable::~TKRVTable()
{
    MarkDestroying();
    tableStroke_.OnChanged = nullptr;
}

// ------------------------------------------------------------------ the grid

TTableElement* TKRVTable::Table() const
{
    if (!HtPanel())
        return nullptr;
    for (THtNode* n = HtPanel()->Doc()->Body(); n; n = n->NextElement())
        if (TTableElement* t = n->AsTable())
            return t;
    return nullptr;
}

std::vector<TTableCell*> TKRVTable::AllCells() const
{
    std::vector<TTableCell*> cells;
    if (HtPanel())
        for (THtNode* n = HtPanel()->Doc()->Body(); n; n = n->NextElement())
            if (TTableCell* c = n->AsCell())
                cells.push_back(c);
    return cells;
}

THtmlEditor* TKRVTable::Editor() const { return dynamic_cast<THtmlEditor*>(HtPanel()); }

void TKRVTable::RefreshHTML()
{
    THtPanel* panel = HtPanel();
    if (!panel)
        return;
    panel->Recalc();
    // The document's own markup keeps the tree; SetHTML reports the change.
    // Unchanged, the markup stays as it was given.
    if (panel->Doc()->Modified())
        SetHTML(panel->Doc()->HTML());
    else
        Changed(this);
}

int32_t TKRVTable::RowCount() const
{
    const TTableElement* t = Table();
    return t ? t->RowCount() : 0;
}

int32_t TKRVTable::ColCount() const
{
    const TTableElement* t = Table();
    return t ? t->ColCount() : 0;
}

void TKRVTable::SetRowCount(int32_t value) { ResizeGrid(value, true); }
void TKRVTable::SetColCount(int32_t value) { ResizeGrid(value, false); }

void TKRVTable::ResizeGrid(int32_t value, bool rows)
{
    TTableElement* table = Table();
    if (!table || value < 1)
        return;
    const int old = rows ? table->RowCount() : table->ColCount();
    if (value == old)
        return;
    // Per position across the grown side: the style and content that new
    // cells there copy, taken from the last old row (column) before it changes.
    const int across = rows ? table->ColCount() : table->RowCount();
    struct TTemplate {
        bool Present = false;
        QString Style;
        QString Content;
    };
    std::vector<TTemplate> templates(size_t(std::max(across, 0)));
    for (int i = 0; i < across; ++i) {
        const TTableCell* t = old < 1 ? nullptr : rows ? table->CellAt(old - 1, i) : table->CellAt(i, old - 1);
        templates[size_t(i)] = {t != nullptr, t ? t->SelfStyle() : QString(), NewCellContent(t)};
    }
    if (rows)
        table->SetRowCount(value);
    else
        table->SetColCount(value);
    for (int k = old; k < value; ++k)
        for (int i = 0; i < across; ++i) {
            const TTableRow* row = table->Row(rows ? k : i);
            TTableCell* cell = row ? row->Cells(rows ? i : k) : nullptr;
            if (!cell)
                continue;
            const TTemplate& t = templates[size_t(i)];
            if (t.Present)
                cell->SetSelfStyle(t.Style);
            cell->SetInnerHTML(t.Content);
        }
    RefreshHTML();
}

// --------------------------------------------------------------- cell padding

int32_t TKRVTable::CellPadding() const
{
    const std::vector<TTableCell*> cells = AllCells();
    return cells.empty() ? 0 : RoundEven(cells.front()->Style().Padding[sdTop]);
}

void TKRVTable::SetCellPadding(int32_t value)
{
    const QString css = QStringLiteral("padding:%1px;").arg(std::max(value, 0));
    for (TTableCell* c : AllCells())
        c->AddCSS(css);
    RefreshHTML();
}

// -------------------------------------------------------------- text settings

void TKRVTable::SetAutoSize(bool) { TKRVText::SetAutoSize(true); }

TKRVTextShape::TVerticalAlign TKRVTable::GetVAlign() const
{
    if (const THtmlEditor* editor = Editor()) {
        const THtNode* at = editor->CaretCell();
        if (!at)
            at = editor->Current();
        return at ? FromHtAlign(at->Style().VerticalAlign) : TVerticalAlign::vaTop;
    }
    const std::vector<TTableCell*> cells = AllCells();
    if (cells.empty())
        return TVerticalAlign::vaTop;
    const THtVerticalAlign first = cells.front()->Style().VerticalAlign;
    for (const TTableCell* c : cells)
        if (c->Style().VerticalAlign != first)
            return TVerticalAlign::vaTop;
    return FromHtAlign(first);
}

void TKRVTable::SetVAlign(TVerticalAlign value)
{
    vAlign_ = TVerticalAlign::vaTop;
    const QString word = AlignWord(value);
    if (THtmlEditor* editor = Editor()) {
        editor->SetVerticalAlignment(word);
        Changed(this);
        return;
    }
    const QString css = QStringLiteral("vertical-align:") + word + u';';
    for (TTableCell* c : AllCells()) {
        c->ClearCSS(QStringLiteral("vertical-align"));
        c->AddCSS(css);
    }
    RefreshHTML();
}

void TKRVTable::SetTextFormat(const TKRVTextFormat& format)
{
    if (!HtPanel())
        return;
    const THtNode* body = HtPanel()->Doc()->Body();
    QString content = SetTextFormatAll(body, format);
    if (content.trimmed().isEmpty())
        content = HtmlEncode(body->TextContent());
    Clear();
    SetHTML(QStringLiteral("<body>") + content + QStringLiteral("</body>"));
}

// ---------------------------------------------------------------------- width

THtPanel* TKRVTable::LaidOutPanel() const
{
    const TKRVCanvas* canvas = Base();
    if (!canvas || !HasPanel() || Editor() || IsLoading() || canvas->IsLoading())
        return nullptr;
    return HtPanel();
}

float TKRVTable::OutsideWidth() const
{
    const QMarginsF m = Margins();
    return float(2 * BorderWidth() + m.left() + m.right());
}

bool TKRVTable::DoSetSize(float newWidth, float newHeight)
{
    if (THtPanel* panel = LaidOutPanel()) {
        const float outside = OutsideWidth();
        panel->SetWidth(std::max(0.0f, newWidth - outside));
        newWidth = std::max(newWidth, panel->ContentWidth() + outside);
    }
    return TKRVText::DoSetSize(newWidth, newHeight);
}

void TKRVTable::Changed(TComponent* sender)
{
    TKRVText::Changed(sender);
    THtPanel* panel = fittingWidth_ ? nullptr : LaidOutPanel();
    if (!panel)
        return;
    const float need = panel->FittingWidth();
    if (need > panel->Width() + 0.5f) {
        const QScopedValueRollback<bool> fitting(fittingWidth_, true);
        SetWidth(need + OutsideWidth());
    }
}

QRectF TKRVTable::PaintRect(float rotationAngle, bool includeEffects) const
{
    // The shape's rectangle grows by half the stroke on each side; the
    // table's border lies inside the frame.
    const float half = Stroke().Thickness() / 2;
    return InflateRect(TKRVText::PaintRect(rotationAngle, includeEffects), -half, -half);
}

// -------------------------------------------------------------------- copying

void TKRVTable::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVText::CopyFrom(source, attributes);
    if (attributes & CopyStroke) {
        {
            const auto notify = std::exchange(tableStroke_.OnChanged, nullptr);
            tableStroke_.Assign(*source->GetStroke());
            tableStroke_.OnChanged = notify;
        }
        StrokeBrushChanged();
    }
    if (auto* src = dynamic_cast<TKRVTable*>(source); src && (attributes & CopyFill)) {
        // The src's whole fill at once: one setter after the other would
        // mix it with this table's current fill on the way.
        src->GetFill();
        fillType_ = src->fillType_;
        fillColor_ = src->fillColor_;
        fillColor2_ = src->fillColor2_;
        fillGradientDirection_ = src->fillGradientDirection_;
        ApplyTableFill();
    }
}
