#pragma once
// TFrmCustomTheme: "Edit Custom Themes", opened from the theme list's "Edit
// Themes". It edits the user's own colour themes, which built-in theme
// groups the list shows, and the five shadow presets of the quick formats.
// Init reads the settings; nothing reaches them until the caller runs
// SaveConfiguration after OK.
#include "panels/themes/ShadowPresets.h"
#include "panels/themes/ThemeDelegates.h"

#include <QDialog>
#include <QRandomGenerator>
#include <array>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TColorButton;
class TFMXColorSelection;
class TNumberBox;
class TPicturePopup;
class TUserdata;

class TFrmCustomTheme : public QDialog {
public:
    explicit TFrmCustomTheme(QWidget* owner = nullptr);
    ~TFrmCustomTheme() override;

    // The dialog's own colour picker (the caller gives it the custom colours).
    TFMXColorSelection* ColorSelection() const { return colorSelection_; }
    // How theme entries are drawn.
    TThemeItemPaint OnItemPaint;
    // "Add Theme" draws its colours from this generator.
    void SetRandomGenerator(const QRandomGenerator& generator) { random_ = generator; }

    void Init(const TUserdata* settings);
    void SaveConfiguration(TUserdata& settings) const;
    void UpdateDisplay();
    // Appends a theme entry and answers it.
    QListWidgetItem* AddPaletteItem(const QString& colors);

    // --- the handlers ---------------------------------------------------------
    void AddTheme();
    void DeleteTheme();
    void MoveTheme(int by);
    void ThemeColorPicked(int index);
    // A preset button (0 to 4) chosen.
    void SelectPreset(int index);
    // A shadow control changed (the direction button, the distance box, the
    // colour button or the softness bar).
    void DoShadowChanged(QObject* sender);
    // A direction picked in the popup (tag 0 to 8).
    void DirectionChosen(int tag);

    // --- the controls (tests drive them) -------------------------------------
    QTabWidget* Tabs() const { return tabs_; }
    QListWidget* ThemeList() const { return lbPaletteList_; }
    QGroupBox* ThemeColors() const { return gbThemeColors_; }
    TColorButton* ColorButton(int index) const { return btnColors_[size_t(index)]; }
    QPushButton *btnAdd, *btnDelete, *btnMoveUp, *btnMoveDown, *btnOK, *btnCancel, *btnHelp;
    QCheckBox *cbShowCustom, *cbShowModern, *cbShowClassic, *cbShowColorful;
    QToolButton* PresetButton(int index) const { return btnPresets_[size_t(index)]; }
    QToolButton* NoneButton() const { return btnNone_; }
    QGroupBox* PresetSettings() const { return gbPreset_; }
    QToolButton* DirectionButton() const { return btnDirection_; }
    TPicturePopup* DirectionPopup() const { return popDirection_; }
    TNumberBox* DistanceBox() const { return edDistance_; }
    TColorButton* ShadowColorButton() const { return btnShadowColor_; }
    QSlider* SoftnessBar() const { return tbSoftness_; }
    int SelectedPreset() const { return selectedPreset_; }
    const TShadowPreset& Preset(int index) const { return presets_[size_t(index)]; }

private:
    QWidget* BuildThemesPage();
    QWidget* BuildShadowsPage();
    void ShowPresetSample(int index);
    void ShowHelp();
    int HelpContext() const;

    TFMXColorSelection* colorSelection_;
    QTabWidget* tabs_;
    QListWidget* lbPaletteList_ = nullptr;
    QGroupBox* gbThemeColors_ = nullptr;
    std::array<TColorButton*, 5> btnColors_{};
    std::array<QToolButton*, 5> btnPresets_{};
    QToolButton* btnNone_ = nullptr;
    QGroupBox* gbPreset_ = nullptr;
    QToolButton* btnDirection_ = nullptr;
    TPicturePopup* popDirection_ = nullptr;
    TNumberBox* edDistance_ = nullptr;
    TColorButton* btnShadowColor_ = nullptr;
    QSlider* tbSoftness_ = nullptr;
    std::array<TShadowPreset, 5> presets_;
    int selectedPreset_ = 0;
    bool updating_ = false;
    QRandomGenerator random_;
};
