// Tables: the border. The stroke brush is the CSS border of the table and of
// every cell (collapsed into one line between cells); reading it back takes
// the table's top border.
#include "model/KRVTable.h"

#include "model/ValueHelpers.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTable.h"

#include <algorithm>
#include <utility>

namespace {
// The CSS line style of a dash. Dash-dot patterns have no CSS style of their
// own; they are written dashed, so that the border stays visible and reads
// back as a dashed stroke.
QString LineStyleWord(TStrokeDash dash)
{
    switch (dash) {
    case TStrokeDash::Solid:
        return QStringLiteral("solid ");
    case TStrokeDash::Dot:
        return QStringLiteral("dotted ");
    case TStrokeDash::Dash:
    case TStrokeDash::DashDot:
    case TStrokeDash::DashDotDot:
    case TStrokeDash::Custom:
        return QStringLiteral("dashed ");
    }
    return QString();
}

// Takes a brush's change notification away for the lifetime of this object.
class TMutedBrush {
public:
    explicit TMutedBrush(TBrush& brush) : brush_(brush), saved_(std::exchange(brush.OnChanged, nullptr)) {}
    ~TMutedBrush() { brush_.OnChanged = std::move(saved_); }
    TMutedBrush(const TMutedBrush&) = delete;
    TMutedBrush& operator=(const TMutedBrush&) = delete;

private:
    TBrush& brush_;
    std::function<void()> saved_;
};
} // namespace

TKRVOutlineBrush* TKRVTable::GetStroke()
{
    const TTableElement* table = Table();
    if (!table)
        return &tableStroke_;
    TMutedBrush muted(tableStroke_);
    const THtBorderSide& top = table->Style().Border[sdTop];
    if (top.Width == 0) {
        tableStroke_.SetThickness(0);
        tableStroke_.SetKind(TBrushKind::None);
        return &tableStroke_;
    }
    tableStroke_.SetColor(top.Color);
    tableStroke_.SetThickness(top.Width);
    tableStroke_.SetKind(TBrushKind::Solid);
    tableStroke_.SetDash(TStrokeDash::Solid);
    switch (top.Style) {
    case lsNone:
    case lsHidden:
        tableStroke_.SetKind(TBrushKind::None);
        break;
    case lsDotted:
        tableStroke_.SetDash(TStrokeDash::Dot);
        break;
    case lsDashed:
        tableStroke_.SetDash(TStrokeDash::Dash);
        break;
    default:
        break;
    }
    return &tableStroke_;
}

void TKRVTable::SetStroke(const TKRVOutlineBrush& value) { tableStroke_.Assign(value); }

void TKRVTable::StrokeBrushChanged()
{
    if (IsDestroying() || !HtPanel())
        return;
    const bool visible = tableStroke_.Kind() != TBrushKind::None;
    QString border;
    if (visible) {
        const double t = std::max(double(tableStroke_.Thickness()), 1.0);
        border = QStringLiteral("border:%1px ").arg(RoundEven(t)) + LineStyleWord(tableStroke_.Dash())
                 + ColorToCssHex(tableStroke_.Color()) + u';';
    }
    const TTableElement* table = Table();
    for (THtNode* n = HtPanel()->Doc()->Body(); n; n = n->NextElement()) {
        const bool isTable = n == table;
        if (!isTable && !n->AsCell())
            continue;
        if (isTable)
            n->AddCSS(QStringLiteral("width:100%;"));
        if (visible) {
            n->AddCSS(border, false);
            n->AddCSS(QStringLiteral("border-collapse:collapse;"));
        } else {
            n->ClearCSS(QStringLiteral("border"));
            n->ClearCSS(QStringLiteral("border-collapse"));
        }
    }
    RefreshHTML();
}
