#include "panels/kit/ColorButton.h"

#include "shell/ColorPicker.h"
#include "shell/Helpers.h"

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent), swatch_(new TColorSwatch(this))
{
    setText(QStringLiteral("\u25BC"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMinimumSize(52, 22);
    setStyleSheet(QStringLiteral("QToolButton { text-align: right; padding-left: 30px; padding-right: 3px; }"));
    swatch_->SetColor(QColor::fromRgba(0xFF000000));
    connect(this, &QToolButton::clicked, this, [this] { OpenPicker(); });
    PlaceSwatch();
}

TAlphaColor TColorButton::Color() const
{
    return swatch_->Color().rgba();
}

void TColorButton::SetColor(TAlphaColor color)
{
    swatch_->SetColor(QColor::fromRgba(color));
    GetColorSwatchFill(this); // the hint follows the colour
}

void TColorButton::Pick(TAlphaColor color)
{
    SetColor(color);
    Q_EMIT colorPicked(color);
}

void TColorButton::OpenPicker()
{
    if (!picker_)
        return;
    Q_EMIT dropdownOpening();
    QPointer<TColorButton> self(this);
    picker_->ColorDropdown(this, Color(), alpha_, [self](TAlphaColor color) {
        if (self)
            self->Pick(color);
    });
}

void TColorButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    PlaceSwatch();
}

void TColorButton::PlaceSwatch()
{
    const int h = qMax(8, height() - 10);
    swatch_->setGeometry(5, (height() - h) / 2, 24, h);
}
