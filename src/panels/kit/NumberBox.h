#pragma once
// A number box with spin buttons: a text field for a number between a
// minimum and a maximum and a pair of buttons that step it by Increment.
// Empty text stands for "mixed" (no value). valueChanged reports every
// value the user enters: a valid typed number within the range at once,
// any other text when the field is left (clamped into the range; text that
// is no number shows the last value again; empty stays empty), each spin
// step.
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

class TNumberBox : public QWidget {
    Q_OBJECT
public:
    explicit TNumberBox(QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum);
    double Minimum() const { return min_; }
    double Maximum() const { return max_; }
    // Where the up button stops when that is below the maximum: typed values
    // may go higher, up to the maximum.
    void SetSpinMaximum(std::optional<double> maximum) { spinMax_ = maximum; }
    void SetIncrement(double step) { step_ = step; }
    void SetDecimals(int decimals) { decimals_ = decimals; }

    // The shown number; none when the field is empty or holds no number.
    std::optional<double> Value() const;
    // Shows a value (none: empty) without announcing it; clamped into the range.
    void SetValue(std::optional<double> value);
    // The value a spin starts from and a wrong text goes back to while the
    // field shows none (SetValue sets it too).
    void SetLastValue(std::optional<double> value) { last_ = value; }
    std::optional<double> LastValue() const { return last_; }
    // Puts the field's text into the range as leaving it does (empty stays
    // empty); no announcement.
    void Normalize();

    QLineEdit* Edit() const { return edit_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    // What the spin buttons do: one increment up (+1) or down (-1) from the
    // shown value (from the minimum when none is shown); up stops at the
    // spin maximum.
    void Step(int direction);

Q_SIGNALS:
    void valueChanged(double value);

private:
    void Typed(const QString& text);
    void Finished();
    QString Format(double value) const;

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    double min_ = 0;
    double max_ = 100;
    double step_ = 1;
    std::optional<double> spinMax_;
    int decimals_ = 0;
    // The value last shown or announced (what a wrong text goes back to).
    std::optional<double> last_;
};
