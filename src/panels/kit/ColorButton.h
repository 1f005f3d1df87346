#pragma once
// A colour button: a swatch (TColorSwatch, read through GetColorSwatchFill)
// followed by "▼". A click opens the shared colour picker at the button,
// starting from the swatch's colour; every colour picked while it is open
// goes into the swatch and is announced by colorPicked, so the panel
// applies it at once.
#include "platform/Types.h"
#include "shell/ColorPicker.h"

#include <QPointer>
#include <QToolButton>

class TColorSwatch;

class TColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);

    void SetColorSelection(TFMXColorSelection* picker) { picker_ = picker; }
    // The picker's opacity controls (on by default).
    void SetAlphaEnabled(bool enabled) { alpha_ = enabled; }
    bool AlphaEnabled() const { return alpha_; }

    TAlphaColor Color() const;
    // Shows a colour without announcing it.
    void SetColor(TAlphaColor color);
    TColorSwatch* Swatch() const { return swatch_; }
    // What the picker's callback does with a picked colour: the swatch takes
    // it, then colorPicked.
    void Pick(TAlphaColor color);

Q_SIGNALS:
    // Before the picker opens (a new pick session starts).
    void dropdownOpening();
    void colorPicked(TAlphaColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OpenPicker();
    void PlaceSwatch();

    QPointer<TFMXColorSelection> picker_;
    TColorSwatch* swatch_;
    bool alpha_ = true;
};
