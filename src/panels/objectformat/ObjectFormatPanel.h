#pragma once
// The object format panel: formats the selected objects of the active view.
// From top to bottom: the "Quick Format" header with the " Theme" button,
// the quick-format area, a splitter, and the sections text format, fill,
// outline, opacity and shadow, link. Every change applies at once to every
// selected object as one undo step (merged while one control keeps
// changing); there is no Apply button.
#include "panels/kit/PanelBase.h"
#include "panels/kit/PanelSections.h"
#include "panels/objectformat/TextFormatControls.h"
#include "panels/themes/QuickFormats.h"

#include <QByteArray>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QSplitter;
class QToolButton;
class TColorButton;
class TNumberBox;
class TPicturePopup;

class TfrmFormatObject : public TPanelBase {
public:
    // What one apply changes, and the undo kind it records.
    enum class TFormatScope { fsQuick, fsFill, fsStroke, fsShadow, fsLink, fsData };

    explicit TfrmFormatObject(const TPanelContext& context, QWidget* parent = nullptr);
    ~TfrmFormatObject() override;

    void Init(TfrmVIEW* view) override;
    // The text section again (texts changed in the editor, the editor's
    // selection moved).
    void Refresh() override;
    bool ToggleTextFormat(int tag) override;
    std::optional<int> QuickFormatHeight() const override;
    // The current colour theme's text (kept between runs).
    std::optional<QString> ColorTheme() const override;
    // The gallery's pictures changed with the look: the quick formats anew.
    void AppearanceChanged(bool dark) override;

    // Shows, hides and enables the sections for the selection and the
    // controls' states.
    void UpdateControls();
    // The fill section again, then the layout (a table's cells while editing).
    void ReloadFill();
    // Applies a control's value to every selected object (one undo step).
    void ApplyToObject(const QObject* sender, TFormatScope scope);
    // A picture file's bytes as the picture fill of the selected shapes;
    // false, changing nothing, when they decode to no picture.
    bool ApplyPictureFill(const QByteArray& data, const QString& fileName);
    // "Change Picture...": asks for a picture file and applies it.
    void ChangePicture();

    // --- the controls (the panel's tests drive them) ------------------------
    QLabel* QuickFormatHeader() const { return lbQuickFormat_; }
    QToolButton* ThemeButton() const { return btnTheme_; }
    QWidget* QuickFormatArea() const { return pnlQuickFormat_; }
    QSplitter* Splitter() const { return splitter_; }
    TSectionStack* Sections() const { return sections_; }
    const TPanelSection& TextSection() const { return text_; }
    const TPanelSection& FillSection() const { return fill_; }
    const TPanelSection& OutlineSection() const { return outline_; }
    const TPanelSection& ShadowSection() const { return shadow_; }
    const TPanelSection& LinkSection() const { return link_; }
    TTextFormatControls* Text() const { return textControls_.get(); }
    TQuickFormats* QuickFormats() const { return quickFormats_.get(); }

    QRadioButton *rbNoFill, *rbFillSolid, *rbFillGradient, *rbFillPicture;
    QWidget *pnlFillColor, *pnlFillGradient, *pnlFillPicture;
    TColorButton *btnFillColor, *btnFillColor2;
    QToolButton* btnFillGradientDirection;
    QPushButton* btnChangePicture;

    QRadioButton *rbNoOutline, *rbOutlineSolid, *rbOutlineDash, *rbOutlineDot;
    QWidget *pnlOutlineWidth, *pnlCaps;
    TNumberBox* edOutlineWidth;
    TColorButton* btnOutlineColor;
    QToolButton *btnLineStyle, *btnStartCap, *btnEndCap;
    QLabel *lbStartCap, *lbEndCap, *lbCapSize;
    QSlider* tbCapSize;
    QLineEdit* edCapSize;
    QMenu* popLineStyle;

    QSlider* tbOpacity;
    QLineEdit* edOpacity;
    QRadioButton *rbNoShadow, *rbShadow;
    QWidget* pnlShadow;
    QToolButton* btnShadowDirection;
    TNumberBox* edShadowDistance;
    TColorButton* btnShadowColor;
    QSlider* tbShadowSoftness;

    QRadioButton *rbLinkNone, *rbLinkWeb, *rbLinkScript;
    QWidget *pnlLinkWeb, *pnlLinkScript, *pnlMouseOver;
    QLineEdit *edHref, *edScript, *edHrefTitle;
    QComboBox *cbHrefTarget, *cbHrefCursor;

    TPicturePopup* DirectionPopup() const { return popDirection_; }
    TPicturePopup* CapPopup() const { return popCaps_; }

private:
    void BuildControls(QWidget* parent);
    void BuildFill();
    void BuildOutline();
    void BuildShadow();
    void BuildLink();
    void ConnectColorButton(TColorButton* button, TFormatScope scope);
    void InitFill();
    void InitOutline();
    void InitShadow();
    void InitLinkAndData();
    // Checks one radio button of a group, or none (mixed), without events.
    static void CheckRadio(QButtonGroup* group, QAbstractButton* button);

    // The handlers.
    void FillClick(QAbstractButton* button);
    void OutlineClick(QAbstractButton* button);
    void ShadowClick();
    void LinkClicked(const QObject* sender);
    void OpacityChanged();
    void CapSizeChanged();
    void DirectionChosen(QAbstractButton* anchor);
    void CapChosen(QAbstractButton* anchor);
    void LineStyleChosen(int tag);

    void ApplyFill(const QObject* sender);
    void ApplyStroke(const QObject* sender);
    void ApplyShadow(const QObject* sender);
    void ApplyLink(const QObject* sender);
    void ApplyQuick(const TKRVQuickformat& tile);

    bool initializing_ = false;
    QLabel* lbQuickFormat_ = nullptr;
    QToolButton* btnTheme_ = nullptr;
    QWidget* pnlQuickFormat_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TSectionStack* sections_ = nullptr;
    TPanelSection text_, fill_, outline_, shadow_, link_;
    QButtonGroup *fillGroup_, *outlineGroup_, *shadowGroup_, *linkGroup_;
    TPicturePopup* popDirection_ = nullptr;
    TPicturePopup* popCaps_ = nullptr;
    std::unique_ptr<TTextFormatControls> textControls_;
    std::unique_ptr<TQuickFormats> quickFormats_;
    // The quick-format area was laid out (its height then is the user's).
    bool quickFormatShown_ = false;
};

// The factory of the panel table.
std::unique_ptr<TFormatPanel> MakeObjectFormatPanel(const TPanelContext& context, QWidget* parent);
