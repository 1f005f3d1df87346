#pragma once
// The colour picker popup every colour button opens: a palette of 120
// colours, a free choice (hue panel, red, green and blue boxes, a hex field
// and an optional opacity slider), an eyedropper that picks a colour shown in
// the owner window, and a row of custom colours the user adds, reorders and
// removes by dragging. The popup is a Qt::Popup window built in code; it
// closes by "OK", Escape or a click outside.
#include "platform/Types.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TAlphaTrackBar;
class TColorPanel;
class TCustomColorGrid;
class TCustomColorSwatch;
class TEyedropperButton;
class TPaletteGrid;

// A call with an argument it cannot work with.
class EArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Called with every colour the user picks while the popup is open.
using TColorChangeRef = std::function<void(TAlphaColor)>;

class TFMXColorSelection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPopupWidth = 315;
    static constexpr int kPanelHeight = 311;
    static constexpr int kHeaderHeight = 23;
    static constexpr int kPaletteSize = 120;
    static constexpr std::array<TAlphaColor, 7> kDefaultCustomColors{
        0xFF940000, 0xFFFF0000, 0xFFFDBC00, 0xFFF5EE00, 0xFF01BB00, 0xFF0070C0, 0xFF002060};

    // Owner is the window the eyedropper samples (none: no eyedropper); the
    // popup is freed with it.
    explicit TFMXColorSelection(QWidget* owner = nullptr);
    ~TFMXColorSelection() override;

    // Opens the popup below Control showing InitColor (no callback for it);
    // every colour the user picks afterwards goes to OnColorChange until the
    // popup closes. The opacity controls show only with EnableAlpha; the
    // header only with a text.
    void ColorDropdown(QWidget* control, TAlphaColor initColor, bool enableAlpha, TColorChangeRef onColorChange,
                       const QString& headerText = QString());
    // ColorDropdown for a colour button (a button holding a TColorSwatch):
    // starts from the swatch's colour and puts every picked colour into the
    // swatch. Throws EArgumentException for anything else; nothing opens.
    void ColorButtonDropdown(QObject* sender, bool enableAlpha);

    // The 120 palette colours row by row (row 0 columns 0 ... 11, then row
    // 1 ...).
    std::vector<TAlphaColor> GetPaletteColors() const;
    // The palette read from a colour map: entry column * 10 + row is the
    // pixel at (round(W / 12 * column) + 5, round(H / 10 * row) + 5).
    static std::array<TAlphaColor, kPaletteSize> SamplePalette(const QImage& colorMap);

    // The custom colours in the order of their swatches.
    std::vector<TAlphaColor> GetCustomColors() const { return customColors_; }
    // Replaces the custom colours without raising customColorsChanged; of
    // duplicates only the last stays, and only as many as the row holds.
    void SetCustomColors(const std::vector<TAlphaColor>& colors);
    // Swatches the row holds beside the "+" button (15).
    int CustomColorCapacity() const;
    // Puts Color into the row at Index: a colour already in the row moves
    // there instead of appearing twice; a full row drops its last colour.
    void AddCustomColor(TAlphaColor color, int index);
    void RemoveCustomColor(int index);
    // The colour of swatch Index, 0 when there is none.
    TAlphaColor GetCustomColor(int index) const;
    // A swatch dropped on another: it takes the target's index.
    void MoveCustomColor(int from, int to);

    // The colour the controls compose ($AARRGGBB).
    TAlphaColor SelectedColor() const { return selectedColor_; }
    bool IsOpen() const { return isVisible(); }

    // The controls, for the main window and tests.
    QLabel* Header() const { return lbColorPopupHeader_; }
    QWidget* Panel() const { return rectColorPopup_; }
    QTabWidget* Tabs() const { return tcColorSelection_; }
    TPaletteGrid* PaletteGrid() const { return gridPaletteColors_; }
    TColorPanel* ColorPanel() const { return colorPanel_; }
    TEyedropperButton* Eyedropper() const { return btnDragColorPicker_; }
    QSpinBox* RedBox() const { return edColorGridR_; }
    QSpinBox* GreenBox() const { return edColorGridG_; }
    QSpinBox* BlueBox() const { return edColorGridB_; }
    QLineEdit* HexEdit() const { return edColorGridHex_; }
    QWidget* AlphaLayout() const { return layoutAlpha_; }
    TAlphaTrackBar* AlphaTrackBar() const { return tbColorGridAlpha_; }
    QLineEdit* AlphaEdit() const { return edColorGridAlpha_; }
    QWidget* SelectedColorRect() const { return rectSelectedColor_; }
    TCustomColorGrid* CustomColorGrid() const { return gridCustomColors_; }
    QPushButton* AddButton() const { return btnCustomColorAdd_; }
    QPushButton* OKButton() const { return btnColorOK_; }
    // The swatch of custom colour Index, null when there is none.
    TCustomColorSwatch* Swatch(int index) const;

Q_SIGNALS:
    // After a custom colour was added or removed or the swatches reordered
    // by the user (never by SetCustomColors).
    void customColorsChanged(TFMXColorSelection* sender);

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void LoadPalette();
    int SwatchCount() const;
    void InsertCustomColor(TAlphaColor color, int index);
    void RemoveSwatch(int index);
    void RaiseCustomColorsChanged();
    void PlaceBelow(QWidget* control);

    // Control handlers.
    void PaletteCellSelected(int column, int row);
    void RGBChanged();
    void ColorPanelChanged(TAlphaColor color);
    void AlphaChanged(int value);
    void HexChangeTracking(const QString& text);
    void SetSelectedColor(TAlphaColor color);
    void SetSelectedGridColor(TAlphaColor color);
    void UpdateSelectedColor(bool fromHex);
    QString ColorToHex(TAlphaColor color) const;
    void SetRGBBoxes(TAlphaColor color);

    // The eyedropper and the swatch drags.
    void EyedropperStarted();
    void EyedropperDropped(const QPoint& globalPos);
    void EndEyedropper();
    void SwatchDragMoved(TCustomColorSwatch* swatch, const QPoint& globalPos);
    void SwatchDropped(TCustomColorSwatch* swatch, const QPoint& globalPos);
    void SwatchClicked(TCustomColorSwatch* swatch);
    bool IsDropSurface(const QWidget* widget) const;

    bool updatingControls_ = false;
    bool alphaEnabled_ = false;
    std::array<TAlphaColor, kPaletteSize> paletteColors_{};
    TColorChangeRef onColorChange_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> lastActiveForm_;
    bool pickingColor_ = false;
    bool suppressCustomColorsChanged_ = false;
    std::vector<TAlphaColor> customColors_;
    TAlphaColor selectedColor_ = 0xFF000000;
    QLabel* dragImage_ = nullptr;

    QWidget* rectColorPopupHeader_ = nullptr;
    QLabel* lbColorPopupHeader_ = nullptr;
    QWidget* rectColorPopup_ = nullptr;
    QTabWidget* tcColorSelection_ = nullptr;
    TPaletteGrid* gridPaletteColors_ = nullptr;
    TColorPanel* colorPanel_ = nullptr;
    TEyedropperButton* btnDragColorPicker_ = nullptr;
    QSpinBox* edColorGridR_ = nullptr;
    QSpinBox* edColorGridG_ = nullptr;
    QSpinBox* edColorGridB_ = nullptr;
    QLineEdit* edColorGridHex_ = nullptr;
    QWidget* layoutCustomColors_ = nullptr;
    QWidget* layoutAlpha_ = nullptr;
    QLabel* labelA_ = nullptr;
    TAlphaTrackBar* tbColorGridAlpha_ = nullptr;
    QLineEdit* edColorGridAlpha_ = nullptr;
    QWidget* rectSelectedColor_ = nullptr;
    TCustomColorGrid* gridCustomColors_ = nullptr;
    QPushButton* btnCustomColorAdd_ = nullptr;
    QPushButton* btnColorOK_ = nullptr;
};
