#pragma once
// The animation panel: every mouse-over and click animation of the view's
// document, grouped by what triggers it, with the settings of the selected
// rows below the list. Its commands add (through the wizard), play, preview
// in the web browser, rename, delete and re-trigger animations.
#include "panels/animation/AnimationEdits.h"
#include "panels/animation/AnimationListModel.h"

#include "editing/View.h"

#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class TColorButton;
class TNumberBox;
class TPicturePopup;
class QGraphicsDropShadowEffect;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QSplitter;
class QToolButton;
class TFMXColorSelection;
class TfrmMAIN;

struct TPanelContext;
class TFormatPanel;

class TfrmFormatAni : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDetailsHeight = 357;
    static constexpr int kGlowMsecs = 2000;

    explicit TfrmFormatAni(QWidget* parent = nullptr);
    ~TfrmFormatAni() override;

    // The host: the close button runs its "Manage Animations", Rename its
    // position dialog (name only), colour buttons use its picker and the
    // browser preview its private folder.
    void SetMainWindow(TfrmMAIN* window);
    void SetColorSelection(TFMXColorSelection* picker);
    TFMXColorSelection* ColorSelection() const { return colorSelection_; }

    // Shows the view: rebuilds the list and selects rows by keys when given,
    // else by the view's selected elements with selectionChanged, else keeps
    // the selected rows while the view stays the same.
    void Init(TfrmVIEW* view, bool selectionChanged, const QStringList* keys = nullptr);
    TfrmVIEW* View() const { return view_; }
    // Loads the settings area from the selected rows; with updateSelection
    // their elements become the view's selection.
    void DisplaySelectedAnimations(bool updateSelection);
    // Enables the fill and outline rows that the chosen types use.
    void UpdateControls();

    // Height of the settings area (the host stores it).
    int DetailsHeight() const;
    void SetDetailsHeight(int height);

    // --- commands ---
    void AddAnimationClick();
    // Plays the group of a header row, or of the group an animation row
    // belongs to.
    void PlayGroup(int row);
    void PreviewInBrowser();
    void RenameClick();
    void DeleteClick();
    // Fills the trigger menu (the root entry and the two element submenus).
    void FillTriggerMenu();
    // Gives the current row's group a new trigger (element null: "*").
    void ChangeTrigger(TAnimationScope scope, TKRVObject* element);
    // What the context menu's Rename names (none: disabled).
    TKRVObject* RenameTarget() const;

    // --- parts, for the host and tests ---
    QListView* List() const { return lbAnimations_; }
    TAniListModel* Model() const { return model_; }
    TAniRowDelegate* Delegate() const { return delegate_; }
    QWidget* Details() const { return pnlAniDetails_; }
    QToolButton* TriggerButton() const { return btnAniTrigger_; }
    TNumberBox* Duration() const { return edDuration_; }
    TNumberBox* Delay() const { return edDelay_; }
    QComboBox* Timing() const { return cbTiming_; }
    QWidget* Section(TAnimationKind kind) const;
    QMenu* ContextMenu() const { return popAnimations_; }
    QMenu* TriggerMenu() const { return popTrigger_; }
    TNumberBox* NumberBox(TAniField field) const;
    TColorButton* ColorButton(TAniField field) const;
    QRadioButton* FillRadio(int type) const { return rbFill_[size_t(type)]; }
    QRadioButton* OutlineRadio(int type) const { return rbOutline_[size_t(type)]; }
    QToolButton* DirectionButton() const { return btnDirection_; }
    QSlider* OpacityBar() const { return tbOpacity_; }
    QToolButton* LockRatio() const { return btnLockRatio_; }
    bool Glowing() const { return glowTimer_.isActive(); }
    // The rows selected (one flag per row).
    std::vector<bool> SelectedRows() const;
    // Selects exactly these rows; the current row becomes the last of them.
    void SelectRows(const std::vector<int>& rows);
    // Applies a colour picked for a colour button (as the picker does).
    void PickColor(TAniField field, QRgb color);
    // Chooses a gradient direction as the direction popup does.
    void ChooseDirection(int direction);

Q_SIGNALS:
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class TGuard;
    void BuildFrame();
    QWidget* BuildCommonSection();
    void BuildKindSections();
    TNumberBox* AddNumberBox(QWidget* section, const QString& caption, double min, double max, int decimals,
                                 double step, const QString& unit, TAniField field);
    TColorButton* AddColorButton(QWidget* section, const QString& caption, TAniField field);
    void ApplyAnimationEdit(QObject* sender, const std::vector<TAniEdit>& edits);
    void ApplyField(QObject* sender, TAniField field);
    TAniEdit EditOf(TAniField field) const;
    void SetDirection(int direction);
    void ShowSections(std::optional<TAnimationKind> kind);
    void PrepareContextMenu();
    void RowDoubleClicked();
    int CurrentRow() const;
    void SelectByKeys(const QSet<QString>& keys);
    void SettingsAreaFitsList();
    void ApplyDetailsHeight();

    TfrmMAIN* window_ = nullptr;
    TFMXColorSelection* colorSelection_ = nullptr;
    QPointer<TfrmVIEW> view_;
    bool updatingControls_ = false;
    QObject* lastPropertyMod_ = nullptr;

    QScrollArea* sbFormat_;
    QPushButton* btnClose_;
    QPushButton* btnAddAnimation_;
    QListView* lbAnimations_;
    TAniListModel* model_;
    TAniRowDelegate* delegate_;
    QSplitter* splitter_;
    QScrollArea* pnlAniDetails_;
    QWidget* detailsBody_;
    QGraphicsDropShadowEffect* glow_ = nullptr;
    QTimer glowTimer_;
    // The settings area's height to give once the splitter has its size.
    int wantedDetailsHeight_ = 0;

    QToolButton* btnAniTrigger_;
    TNumberBox* edDuration_;
    TNumberBox* edDelay_;
    QComboBox* cbTiming_;
    // Sections: position, scale, rotation, opacity, fill, outline, text, none.
    std::vector<QWidget*> sections_;
    std::vector<std::pair<TAniField, TNumberBox*>> numberBoxes_;
    std::vector<std::pair<TAniField, TColorButton*>> colorButtons_;
    QToolButton* btnLockRatio_ = nullptr;
    QSlider* tbOpacity_ = nullptr;
    QLabel* lblOpacity_;
    std::vector<QRadioButton*> rbFill_;
    std::vector<QRadioButton*> rbOutline_;
    QToolButton* btnDirection_;
    TPicturePopup* directionPopup_ = nullptr;
    int direction_ = -1;
    QWidget* fillColorRow_;
    QWidget* fillEndRow_;
    QWidget* outlineRows_;
    // Whether the end colour control shows one value (not mixed).
    bool endColorShown_ = false;
    // The elements the panel itself last made the view's selection: a
    // refresh that reports them is no new selection.
    std::vector<TKRVObject*> syncedElements_;

    QMenu* popAnimations_;
    QAction* actPlay_;
    QAction* actPreview_;
    QAction* actRename_;
    QAction* actDelete_;
    TKRVObject* renameTarget_ = nullptr;
    QMenu* popTrigger_;
    QMenu* mnuHoverElement_;
    QMenu* mnuClickElement_;
};

// The panel as the host makes it (the table of panel kinds): the main
// window's picker and commands, and the stored height of the settings area.
std::unique_ptr<TFormatPanel> MakeAnimationPanel(const TPanelContext& context, QWidget* parent);
