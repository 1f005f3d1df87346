#pragma once
// The slide panel: the side panel shown while nothing is selected. It sets
// the picture size (the canvas and its first slide) with a ratio lock, the
// aspect buttons and a menu of common sizes, runs the autosize command and
// keeps its "on save" option, sets the background (transparent or a colour)
// and the title and description the SVG export writes.
//
// Size changes go to OnSizeChanged (the shell's canvas resize by default);
// background changes are uCanvasBackground steps over no objects; the title,
// description and the autosize option are not undone.
#include "editing/View.h" // PanelBase.h keeps a QPointer to the view
#include "panels/kit/PanelBase.h"
#include "platform/Types.h"

#include <QRectF>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TColorButton;
class TKRVImage;
class TNumberBox;
class TSectionStack;
class TAspectBar;
struct TPanelSection;

class TfrmFormatFrame : public TPanelBase {
public:
    TfrmFormatFrame(const TPanelContext& context, QWidget* parent);
    ~TfrmFormatFrame() override;

    void Init(TfrmVIEW* view) override;

    // The document's main picture: the first picture in the first slide,
    // searched through its children in order; null without one.
    static TKRVImage* FindMainImage(TfrmVIEW* view);

    // Called with the new size as (0, 0, width, height).
    std::function<void(const QRectF& size)> OnSizeChanged;

    // The ratio the lock keeps, in thousandths (0: none).
    int LockedRatio() const { return lockedRatio_; }

    // --- controls (tests drive them) ------------------------------------------
    TNumberBox* WidthBox() const { return edWidth_; }
    TNumberBox* HeightBox() const { return edHeight_; }
    QToolButton* LockButton() const { return btnLock_; }
    // The aspect button of a tag (169, 43, 32, 0).
    QToolButton* AspectButton(int tag) const;
    // The tag of the pressed aspect button (-1 when none).
    int PressedAspect() const;
    QToolButton* CommonSizesButton() const { return btnCommonSizes_; }
    QMenu* CommonSizesMenu() const { return popCommonSizes_; }
    // Fills the menu's first two entries as opening it does.
    void PrepareCommonSizes();
    // What choosing a menu entry does.
    void ChooseCommonSize(QAction* entry);
    QPushButton* AutosizeButton() const { return btnAutosize_; }
    QCheckBox* AutosizeOnSaveBox() const { return cbAutosizeOnSave_; }
    QLabel* AutosizeCallout() const { return lbAutosizeDeactivated_; }
    QRadioButton* TransparentButton() const { return rbTransparent_; }
    QRadioButton* ColorFillButton() const { return rbColorFill_; }
    TColorButton* FillColorButton() const { return btnFillColor_; }
    QLineEdit* TitleEdit() const { return edTitle_; }
    QPlainTextEdit* DescriptionEdit() const { return memoDescription_; }
    TSectionStack* Sections() const { return sections_; }

private:
    void BuildSizeSection(const TPanelSection& section);
    void BuildBackgroundSection(const TPanelSection& section);
    void BuildOptionsSection(const TPanelSection& section);
    void UpdateControls();
    void Load(TfrmVIEW* view);
    void UpdateAspectRatio();
    int BoxWidth() const;
    int BoxHeight() const;
    // A width or height the user entered (edit finished or a spin step).
    void SizeEdited(TNumberBox* sender);
    // The size reported, with the lock or as chosen; then "Autosize on save"
    // switched off with the callout.
    void ReportEditedSize(TNumberBox* sender, bool applyLock);
    void ReportSize(int width, int height);
    void AspectClicked(int tag);
    void LockClicked();
    void BackgroundChanged(QObject* sender);
    void MetaChanged();

    TSectionStack* sections_ = nullptr;
    TNumberBox* edWidth_ = nullptr;
    TNumberBox* edHeight_ = nullptr;
    QToolButton* btnLock_ = nullptr;
    QToolButton* btnCommonSizes_ = nullptr;
    QMenu* popCommonSizes_ = nullptr;
    QAction* mnuDefaultSize_ = nullptr;
    QAction* mnuMainImageSize_ = nullptr;
    TAspectBar* aspectBar_ = nullptr;
    QPushButton* btnAutosize_ = nullptr;
    QCheckBox* cbAutosizeOnSave_ = nullptr;
    QLabel* lbAutosizeDeactivated_ = nullptr;
    QRadioButton* rbTransparent_ = nullptr;
    QRadioButton* rbColorFill_ = nullptr;
    TColorButton* btnFillColor_ = nullptr;
    QLineEdit* edTitle_ = nullptr;
    QPlainTextEdit* memoDescription_ = nullptr;
    int lockedRatio_ = 0;
    // The size last loaded or reported: an edit that ends on it changes nothing.
    int shownWidth_ = 0;
    int shownHeight_ = 0;
};

std::unique_ptr<TFormatPanel> MakeSlideFormatPanel(const TPanelContext& context, QWidget* parent);
