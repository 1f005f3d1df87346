#pragma once
// The table dialog: rows, columns and cell padding of a new table (Init
// without a view) or of the selected tables (Init with the view; differing
// values show the prompt "(Mixed)" and an empty field keeps each table's
// own value). Each field has spin buttons, whose up button stops at 40; a
// typed value is kept up to what a new table may have (rows and columns 1
// to MaxTableCells, the padding 0 to MaxTablePadding) or up to the selected
// tables' own largest value, when a field is left and when the dialog is
// confirmed. The dialog changes nothing itself.
#include <QDialog>
#include <optional>

class QPushButton;
class TNumberBox;
class TfrmVIEW;

class TFrmInsertTable : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultRows = 3, kDefaultCols = 3, kDefaultCellPadding = 1;
    static constexpr int kSpinMaximum = 40;

    explicit TFrmInsertTable(QWidget* parent = nullptr);
    void Init(TfrmVIEW* source);

    // The fields after OK: the number, none for an empty field.
    std::optional<int> Rows() const;
    std::optional<int> Columns() const;
    std::optional<int> CellPadding() const;
    // The fields' texts.
    QString RowsText() const;
    QString ColumnsText() const;
    QString CellPaddingText() const;

    TNumberBox* edRows;
    TNumberBox* edCols;
    TNumberBox* edCellPadding;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool isUpdating_ = false;
};
