/*
 * Asks for rows, columns and cell padding, either to change the selected tables or to insert a new
 * one. Init picks the mode from the view's selector and loads each field with the value the tables
 * share, or leaves it empty where they differ. accept normalizes the fields before closing, and
 * Rows, Columns and CellPadding give whole numbers within the field's range, or nothing for a
 * field without a value. No table is changed here.
 */
#include "panels/dialogs/InsertTableDialog.h"

#include "panels/kit/MixedValue.h"
#include "panels/kit/NumberBox.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVTable.h"
#include "platform/ResourceStrings.h"
#include "shell/Helpers.h"
#include "shell/ObjectInsertion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The placeholder shows while the edit is empty, which is how Init presents values that differ
// between tables.
TNumberBox* Field(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* box = new TNumberBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetRange(minimum, maximum);
    box->SetSpinMaximum(TFrmInsertTable::kSpinMaximum);
    box->Edit()->setPlaceholderText(ResStr("crMixed"));
    return box;
}

// Rounds first, then clamps to the box's present range, which Init may have widened. Halves go to
// the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
std::optional<int> Number(const TNumberBox* box)
{
    const std::optional<double> v = box->Value();
    if (!v)
        return std::nullopt;
    return int(std::clamp(std::nearbyint(*v), box->Minimum(), box->Maximum()));
}

} // namespace

TFrmInsertTable::TFrmInsertTable(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInsertTable"));
    setWindowTitle(tr("Edit Table"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    edRows = Field(this, "edRows", 1, MaxTableCells);
    edCols = Field(this, "edCols", 1, MaxTableCells);
    edCellPadding = Field(this, "edCellPadding", 0, MaxTablePadding);
    grid->addWidget(new QLabel(tr("Table Rows"), this), 0, 0);
    grid->addWidget(edRows, 0, 1);
    grid->addWidget(new QLabel(tr("Table Columns"), this), 1, 0);
    grid->addWidget(edCols, 1, 1);
    grid->addWidget(new QLabel(tr("Cell Padding"), this), 2, 0);
    grid->addWidget(edCellPadding, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("px"), this), 2, 2);
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    // accept is virtual, so this reaches the override below, which normalizes the fields first.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ReverseButtonOrder({btnOK, btnCancel});
}

void TFrmInsertTable::Init(TfrmVIEW* source)
{
    isUpdating_ = true;
    struct TRange {
        int low = 0, high = 0;
        bool any = false;
        // The first value replaces the initial zeros, so they don't count as a minimum. Tables
        // with 3 and 5 rows give low 3 and high 5.
        void Add(int v)
        {
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    } rows, cols, padding;
    // A null source or a selector of another class means insertion. A selection without tables
    // adds nothing to the ranges, so the fields stay empty.
    auto* selection = source ? dynamic_cast<TKRVSelection*>(source->Selector()) : nullptr;
    if (selection) {
        for (TKRVObject* o : selection->Objects())
            if (auto* table = dynamic_cast<TKRVTable*>(o)) {
                rows.Add(table->RowCount());
                cols.Add(table->ColCount());
                padding.Add(table->CellPadding());
            }
    } else {
        setWindowTitle(ResStr("crInsertTable"));
        rows.Add(kDefaultRows);
        cols.Add(kDefaultCols);
        padding.Add(kDefaultCellPadding);
    }
    const std::tuple<TNumberBox*, TRange*, int> fields[] = {
        {edRows, &rows, MaxTableCells}, {edCols, &cols, MaxTableCells}, {edCellPadding, &padding, MaxTablePadding}};
    // Starting from the fixed cap drops a maximum widened by an earlier Init. Rows of 3 and 5
    // leave the field empty, with 5 as its last value.
    for (const auto& [box, range, cap] : fields) {
        // A table beyond what may be typed shows its own value, so that
        // confirming leaves it as it is.
        box->SetRange(box->Minimum(), std::max(cap, range->any ? range->high : 0));
        box->SetValue(range->any && range->low == range->high ? std::optional<double>(range->low) : std::nullopt);
        // Spinning from an empty field starts at the largest value.
        if (range->any)
            box->SetLastValue(std::clamp<double>(range->high, box->Minimum(), box->Maximum()));
    }
    isUpdating_ = false;
}

std::optional<int> TFrmInsertTable::Rows() const { return Number(edRows); }
std::optional<int> TFrmInsertTable::Columns() const { return Number(edCols); }
std::optional<int> TFrmInsertTable::CellPadding() const { return Number(edCellPadding); }
// The Text methods give the edit's raw text, neither rounded nor clamped by Number.
QString TFrmInsertTable::RowsText() const { return edRows->Edit()->text(); }
QString TFrmInsertTable::ColumnsText() const { return edCols->Edit()->text(); }
QString TFrmInsertTable::CellPaddingText() const { return edCellPadding->Edit()->text(); }

void TFrmInsertTable::accept()
{
    // What was typed last counts as if the field had been left.
    for (TNumberBox* box : {edRows, edCols, edCellPadding})
        box->Normalize();
    QDialog::accept();
}

// Selecting the text lets the first typed digit replace the old row count.
void TFrmInsertTable::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edRows->Edit()->setFocus();
    edRows->Edit()->selectAll();
}
