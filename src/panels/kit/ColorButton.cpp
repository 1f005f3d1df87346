/*
 * Paints a tool button as a colour swatch with an arrow beside it and passes colours from a shared
 * picker into that swatch. A click runs OpenPicker, whose callback calls Pick; Pick updates the
 * swatch before emitting colorPicked, so a slot that reads Color() sees the new value. The swatch
 * is a child widget and holds the colour, of which the button keeps no copy.
 */
#include "panels/kit/ColorButton.h"

#include "shell/ColorPicker.h"
#include "shell/Helpers.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent), swatch_(new TColorSwatch(this))
{
    setText(QStringLiteral("\u25BC"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMinimumSize(52, 22);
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
    // The callback can outlive this button, so it holds a guarded pointer that turns null instead
    // of a bare this.
    QPointer<TColorButton> self(this);
    picker_->ColorDropdown(this, Color(), alpha_, [self](TAlphaColor color) {
        if (self)
            self->Pick(color);
    });
}

void TColorButton::paintEvent(QPaintEvent*)
{
    // The button without its text, then the arrow right of the swatch (the
    // style would centre the text under the swatch).
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    // QRect::right() is the last pixel inside, here 5 + 24 - 1 = 28. At the minimum width of 52
    // the arrow starts at 29 and is 20 wide, which leaves 3 pixels at the right edge.
    const QRect arrow(swatch_->geometry().right() + 1, 0, width() - swatch_->geometry().right() - 4, height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.7);
    painter.setFont(f);
    painter.drawText(arrow, Qt::AlignCenter, text());
}

void TColorButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    PlaceSwatch();
}

void TColorButton::PlaceSwatch()
{
    // A height of 22 gives a swatch 12 high at y = 5; below a height of 18 the swatch stays 8
    // high.
    const int h = qMax(8, height() - 10);
    swatch_->setGeometry(5, (height() - h) / 2, 24, h);
}
