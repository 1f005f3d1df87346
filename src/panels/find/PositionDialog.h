#pragma once
// The position and size dialog: the id, left, top, width, height and
// rotation of the selected elements and three flags. Values the elements do
// not share are shown empty ("(Mixed)") and change only when the user types
// one. The dialog changes nothing: the main window applies its result.
// Sizes are in slide units, as the command applies them.
#include "panels/find/PositionValues.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TfrmVIEW;
class TNumberBox;
struct TPositionResult;

class TFrmPosition : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPosition(QWidget* parent = nullptr);

    // Fills the dialog from the view's selected elements; in rename-only
    // mode only the id and "hidden by default" can be changed.
    void Init(TfrmVIEW* view, bool nameChangeOnly);
    TPositionResult Result() const;
    const TPositionValues& Values() const { return values_; }

    // The ratio lock, shared by every instance for the rest of the run.
    static bool& LockRatio();

    QLineEdit* Name() const { return edName_; }
    TNumberBox* Box(int field) const { return boxes_[size_t(field)]; }
    QLineEdit* Edit(int field) const;
    QToolButton* LockButton() const { return btnLockRatio_; }
    QCheckBox* Magnetic() const { return cbMagnetic_; }
    QCheckBox* HideOffline() const { return cbHideOffline_; }
    QCheckBox* DisplayNone() const { return cbDisplayNone_; }
    QWidget* PositionOptions() const { return pnlPositionOptions_; }
    QLabel* Info() const { return lbInfo_; }

    // A spin button of a field, as the buttons run it.
    void Spin(int field, bool up);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeChanged(int field);
    void LockClicked();

    TPositionValues values_;
    std::array<QString, pfCount> initial_;
    QString initialMagnetic_, initialDisplayNone_, initialHideOffline_;
    bool updating_ = false;

    QLabel* lbInfo_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QWidget* pnlPositionOptions_ = nullptr;
    std::array<TNumberBox*, pfCount> boxes_{};
    QToolButton* btnLockRatio_ = nullptr;
    QCheckBox* cbMagnetic_ = nullptr;
    QCheckBox* cbHideOffline_ = nullptr;
    QCheckBox* cbDisplayNone_ = nullptr;
};

// The padlock of the ratio lock, closed or open, drawn by us.
QIcon PadlockIcon();
