/*
 * Edits a number through a text field and two spin buttons; the text is the shown value and last_
 * the one to fall back on. Typing goes to Typed, which announces numbers already in range. Leaving
 * the field goes to Finished, which tidies the text through Normalize and announces a number that
 * differs from last_. SetValue clamps, stores and shows without a signal, so its callers decide
 * whether to emit.
 */
#include "panels/kit/NumberBox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// A number in either decimal separator; none for anything else.
std::optional<double> ParseNumber(const QString& text)
{
    QString t = text.trimmed();
    // Both 3,5 and 3.5 read as 3.5, while 1,234.5 turns into 1.234.5 and is rejected.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

TNumberBox::TNumberBox(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setMinimumWidth(36);
    row->addWidget(edit_, 1);
    auto* spins = new QVBoxLayout();
    spins->setContentsMargins(0, 0, 0, 0);
    spins->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        b->setArrowType(b == up_ ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        // A click on a spin button leaves the focus in the field, so it does not set off
        // editingFinished.
        b->setFocusPolicy(Qt::NoFocus);
        spins->addWidget(b);
    }
    up_->setObjectName(QStringLiteral("btnSpinUp"));
    down_->setObjectName(QStringLiteral("btnSpinDown"));
    row->addLayout(spins);
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(edit_, &QLineEdit::textEdited, this, &TNumberBox::Typed);
    connect(edit_, &QLineEdit::editingFinished, this, &TNumberBox::Finished);
}

void TNumberBox::SetRange(double minimum, double maximum)
{
    min_ = minimum;
    // A maximum below the minimum is raised to it, because qBound needs an ordered pair.
    max_ = qMax(minimum, maximum);
}

std::optional<double> TNumberBox::Value() const
{
    return ParseNumber(edit_->text());
}

QString TNumberBox::Format(double value) const
{
    QString text = QString::number(value, 'f', decimals_);
    // With three decimals 2.500 becomes 2.5 and 2.000 becomes 2. Without decimals the trimming
    // must not run, or 100 would shrink to 1.
    if (decimals_ > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

void TNumberBox::SetValue(std::optional<double> value)
{
    if (value)
        value = qBound(min_, *value, max_);
    last_ = value;
    edit_->setText(value ? Format(*value) : QString());
}

void TNumberBox::Step(int direction)
{
    // With nothing shown or remembered, an up step starts one step below the minimum and so lands
    // on it: minimum 0 and step 1 go from -1 to 0. A down step starts at the minimum and is
    // clamped back to it.
    const double from = Value().value_or(last_.value_or(min_ - (direction > 0 ? step_ : 0)));
    double v = from + direction * step_;
    if (direction > 0 && spinMax_)
        v = std::min(v, *spinMax_);
    v = qBound(min_, v, max_);
    SetValue(v);
    Q_EMIT valueChanged(v);
}

void TNumberBox::Typed(const QString& text)
{
    const std::optional<double> v = ParseNumber(text);
    // Numbers out of range wait until the field is left: in a range of 10 to 200, the 1 typed on
    // the way to 150 is not announced.
    if (v && *v >= min_ && *v <= max_) {
        last_ = v;
        Q_EMIT valueChanged(*v);
    }
}

void TNumberBox::Normalize()
{
    const QString text = edit_->text();
    if (text.trimmed().isEmpty())
        return;
    const std::optional<double> v = ParseNumber(text);
    SetValue(v ? std::optional<double>(qBound(min_, *v, max_)) : last_);
}

void TNumberBox::Finished()
{
    if (edit_->text().trimmed().isEmpty())
        return;
    // Copied before Normalize overwrites last_, or a clamped value would be missed: 150 in a range
    // up to 100 becomes 100 in both the field and last_. A number Typed has already stored is not
    // announced again unless rounding to the decimals changed it.
    const std::optional<double> before = last_;
    const bool number = ParseNumber(edit_->text()).has_value();
    Normalize();
    if (number && Value() && (!before || *before != *Value()))
        Q_EMIT valueChanged(*Value());
}
