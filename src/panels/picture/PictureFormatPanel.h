#pragma once
// The picture panel: the side panel shown while a picture is edited in
// place. It drives the picture editor of the view's selection through three
// pages chosen by the mode buttons, each switching the editor into the
// matching mode:
//  - Crop: rounded corners, trimmed borders, a crop shape from the gallery,
//    and the permanent crop;
//  - Effect: brightness, contrast and saturation of the whole picture, the
//    list of effect regions with "Add Effect", and the selected regions'
//    kind, shape, outline, intensity and colour;
//  - Skew: the skew presets.
// The panel writes no undo records: the editor keeps every change until the
// edit is accepted (one step then); the permanent crop is its own step.
//
// Effect changes are stored in the regions at once; the picture is rendered
// again once per turn of the event loop for the latest values.
#include "editing/EffectRegions.h"
#include "editing/View.h" // PanelBase.h keeps a QPointer to the view
#include "panels/kit/PanelBase.h"
#include "panels/picture/CropShapeSource.h"

#include <array>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class TColorButton;
class TKRVImageEditor;
class TNumberBox;

class TFrmFormatImage : public TPanelBase {
public:
    enum TPageIndex { PageCrop = 0, PageEffect = 1, PageSkew = 2 };

    TFrmFormatImage(const TPanelContext& context, QWidget* parent);
    ~TFrmFormatImage() override;

    void Init(TfrmVIEW* view) override;
    // The editor reported a change of its state (selection action 28): Crop
    // refreshes the crop button, Effect reloads the effect list, Skew
    // nothing. Skipped during the panel's own changes.
    void Refresh() override;

    int Page() const { return page_; }
    void SetPage(int page);
    // The picture editor of the view's selection while it edits; null else.
    TKRVImageEditor* PictureEditor() const;

    // The crop shapes after the first (remove) item.
    void AddCropShapes(const std::vector<TCropShapeItem>& shapes);

    // --- controls (tests drive them) ------------------------------------------
    QToolButton* ModeButton(int page) const { return modeButtons_[size_t(page)]; }
    QWidget* PageWidget(int page) const { return pages_[size_t(page)]; }
    QSlider* RadiusBar() const { return tbRadius_; }
    QSlider* TrimBar() const { return tbTrim_; }
    QLineEdit* RadiusText() const { return edRadius_; }
    QLineEdit* TrimText() const { return edTrim_; }
    QListWidget* CropShapeList() const { return lbCropShapes_; }
    // A crop-shape item's template (null for the remove item) and picture.
    static TKRVObject* CropShapeTemplate(const QListWidgetItem* item);
    static QImage CropShapePreview(const QListWidgetItem* item);
    QPushButton* PermanentCropButton() const { return btnPermanentCrop_; }
    TNumberBox* BrightnessBox() const { return edBrightness_; }
    TNumberBox* ContrastBox() const { return edContrast_; }
    TNumberBox* SaturationBox() const { return edSaturation_; }
    QListWidget* EffectList() const { return lbImageEffects_; }
    QListWidgetItem* AddEffectItem() const { return addEffectItem_; }
    QWidget* EffectEditBlock() const { return pnlEffectEdit_; }
    QToolButton* TypeButton() const { return btnEffectType_; }
    QToolButton* ShapeButton() const { return btnEffectShape_; }
    TNumberBox* OutlineBox() const { return edOutlineWidth_; }
    TColorButton* OutlineColorButton() const { return btnOutlineColor_; }
    QSlider* IntensityBar() const { return tbIntensity_; }
    QLabel* IntensityLabel() const { return lbIntensity_; }
    TColorButton* EffectColorButton() const { return btnEffectColor_; }
    QMenu* EffectTypeMenu() const { return popEffectType_; }
    QMenu* EffectShapeMenu() const { return popEffectShape_; }
    QListWidget* SkewList() const { return lbSkew_; }
    // The menu item of an effect kind's tag or a shape's tag (null when none).
    QAction* EffectTypeAction(int tag) const;
    QAction* EffectShapeAction(int tag) const;

    // Where the effect-type menu is opened from (decides its items).
    enum class TPopupFrom { AddEffect, List, Entry, TypeButton };
    // Prepares the menu's items for a place (as opening it does).
    void PrepareEffectTypeMenu(TPopupFrom from);
    // What a menu item does, for the place the menu was prepared for.
    void EffectTypeChosen(QAction* item);
    void EffectShapeChosen(QAction* item);
    // What a click on the crop-shape list's item and on a skew preset do.
    void CropShapeClick(QObject* sender, QListWidgetItem* item = nullptr);
    void SkewItemClick(QListWidgetItem* item);
    // The effect regions of the list's selected entries reach the editor.
    void EffectListSelectionChanged();
    // Renders the picture now when a render is waiting.
    void FlushRender();
    bool RenderPending() const { return renderPending_; }

private:
    QWidget* BuildCropPage();
    QWidget* BuildEffectPage();
    QWidget* BuildSkewPage();
    QLabel* SectionCaption(const QString& text, QWidget* parent);
    void ModeClicked(int page);
    void UpdateControls();
    void InitCrop();
    void InitEffects();
    void UpdateSelectedEffects();
    void ApplyImageEffects(QObject* sender);
    void ScheduleRender();
    void RenderNow();
    void ShowEffectTypeMenu(TPopupFrom from, const QPoint& globalPos);
    void DeleteSelectedEffects();
    void RefreshPxBoxes();
    bool ListKey(int key);
    QSize PictureSize() const;

    QScrollArea* root_ = nullptr;
    int page_ = PageCrop;
    std::array<QToolButton*, 3> modeButtons_{};
    std::array<QWidget*, 3> pages_{};
    // Crop page.
    QSlider* tbRadius_ = nullptr;
    QSlider* tbTrim_ = nullptr;
    QLineEdit* edRadius_ = nullptr;
    QLineEdit* edTrim_ = nullptr;
    QListWidget* lbCropShapes_ = nullptr;
    bool galleryShapesAdded_ = false;
    QPushButton* btnPermanentCrop_ = nullptr;
    // Effect page.
    QLabel* lbEffectInfo_ = nullptr;
    TNumberBox* edBrightness_ = nullptr;
    TNumberBox* edContrast_ = nullptr;
    TNumberBox* edSaturation_ = nullptr;
    QListWidget* lbImageEffects_ = nullptr;
    QListWidgetItem* addEffectItem_ = nullptr;
    QWidget* pnlEffectEdit_ = nullptr;
    QToolButton* btnEffectType_ = nullptr;
    QToolButton* btnEffectShape_ = nullptr;
    TNumberBox* edOutlineWidth_ = nullptr;
    TColorButton* btnOutlineColor_ = nullptr;
    QLabel* lbIntensity_ = nullptr;
    QSlider* tbIntensity_ = nullptr;
    TColorButton* btnEffectColor_ = nullptr;
    QMenu* popEffectType_ = nullptr;
    QMenu* popEffectShape_ = nullptr;
    TPopupFrom popupFrom_ = TPopupFrom::TypeButton;
    // Skew page.
    QListWidget* lbSkew_ = nullptr;
    bool renderPending_ = false;
};

std::unique_ptr<TFormatPanel> MakePictureFormatPanel(const TPanelContext& context, QWidget* parent);
