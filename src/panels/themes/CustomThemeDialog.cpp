/*
 * Edits a list of five-colour themes and five shadow presets on two tabs, working on its own
 * copies of the settings. Init loads the copies and must run before the dialog is used;
 * SaveConfiguration writes them back, and closing the dialog does not call it. Themes live as text
 * in the list items, and UpdateDisplay derives the buttons from the current row. Presets live in
 * presets_, where SelectPreset moves one into the controls and DoShadowChanged moves edits back,
 * with updating_ keeping the two from triggering each other.
 */
#include "panels/themes/CustomThemeDialog.h"

#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelPictures.h"
#include "panels/kit/PicturePopup.h"
#include "panels/themes/ShadowPreview.h"
#include "panels/themes/ThemeColors.h"

#include "shell/ColorPicker.h"
#include "shell/Helpers.h"
#include "shell/Userdata.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kThemesHelp = 481;
constexpr int kShadowsHelp = 482;

// The designed samples, kept when the settings hold no valid preset.
const std::array<TShadowPreset, 5> kDesignedPresets = {{
    {45, 3, 0xFF000000, 0.3f},
    {45, 3, 0xFF000000, 0.0f},
    {360, 3, 0xFF000000, 0.7f},
    {360, 3, 0xFFFCB700, 0.7f},
    {360, 3, 0xFFFF0000, 0.7f},
}};

// The direction picture of a preset: 8 (all around) for distance 0, else
// round(direction / 45) (a preset's direction lies in 0..360).
int PresetDirectionTag(const TShadowPreset& preset)
{
    if (preset.distance == 0)
        return 8;
    // 100 / 45 is 2.2 and gives 2. A direction of 360 gives 8, so such a preset counts as all
    // around even when its distance is not 0.
    return RoundEven(double(preset.direction) / 45);
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QCheckBox* CheckBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TFrmCustomTheme::TFrmCustomTheme(QWidget* owner)
    : QDialog(owner), OnItemPaint(PaletteItemPaint), random_(QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("FrmCustomTheme"));
    setWindowTitle(tr("Edit Custom Themes"));
    // Must exist before the pages are built, because they hand this one object to all their colour
    // buttons, and SaveConfiguration reads the custom colours from it.
    colorSelection_ = new TFMXColorSelection(this);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tcThemes"));
    tabs_->addTab(BuildThemesPage(), tr("Color Themes"));
    tabs_->addTab(BuildShadowsPage(), tr("Shadow Presets"));
    tabs_->setCurrentIndex(0);
    layout->addWidget(tabs_, 1);

    // Help: the topic of the tab shown, for the help button and the keys.
    for (int tab = 0; tab < tabs_->count(); ++tab)
        SetHelpContext(tabs_->widget(tab), tab == 0 ? kThemesHelp : kShadowsHelp);
    // HelpContext reads the current tab, so this has to follow the creation of tabs_; the
    // connection below then keeps the dialog's own topic in step with the tab.
    SetHelpContext(this, HelpContext());
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { SetHelpContext(this, HelpContext()); });

    auto* buttonRow = new QHBoxLayout();
    btnHelp = Button(QStringLiteral("?"), "btnHelp", this);
    btnOK = Button(tr("OK"), "btnOK", this);
    btnCancel = Button(tr("Cancel"), "btnCancel", this);
    btnOK->setDefault(true);
    buttonRow->addWidget(btnHelp);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnOK);
    buttonRow->addWidget(btnCancel);
    layout->addLayout(buttonRow);
    ReverseButtonOrder({btnOK, btnCancel});
    // Accepting only closes the dialog with a result; the owner of the settings has to call
    // SaveConfiguration to keep the edits.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
    setFixedSize(554, 426);
}

TFrmCustomTheme::~TFrmCustomTheme() = default;

int TFrmCustomTheme::HelpContext() const
{
    return tabs_->currentIndex() == 1 ? kShadowsHelp : kThemesHelp;
}

void TFrmCustomTheme::ShowHelp()
{
    // The button gets the current tab's topic just before the call, since it is the widget handed
    // to ShowDialogHelp.
    SetHelpContext(btnHelp, HelpContext());
    ShowDialogHelp(btnHelp);
    activateWindow();
}

QWidget* TFrmCustomTheme::BuildThemesPage()
{
    // Created without a parent because addTab in the constructor makes the tab widget its owner.
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    lbPaletteList_ = new QListWidget(page);
    lbPaletteList_->setObjectName(QStringLiteral("lbPaletteList"));
    lbPaletteList_->setItemDelegate(new TPaletteDelegate(lbPaletteList_, [this](QPainter& p, const QRect& r,
                                                                                 const QString& text) {
        // Looked up at each paint, so a handler assigned later takes effect at the next repaint,
        // and an empty one is skipped instead of being called.
        if (OnItemPaint)
            OnItemPaint(p, r, text);
    }));
    lbPaletteList_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->addWidget(lbPaletteList_, 0, 0, 3, 1);

    gbThemeColors_ = new QGroupBox(tr("Theme Colors"), page);
    gbThemeColors_->setObjectName(QStringLiteral("gbThemeColors"));
    auto* colors = new QHBoxLayout(gbThemeColors_);
    for (int k = 0; k < 5; ++k) {
        auto* button = new TColorButton(gbThemeColors_);
        button->setObjectName(QStringLiteral("btnColor%1").arg(k));
        button->SetColorSelection(colorSelection_);
        button->SetAlphaEnabled(true);
        colors->addWidget(button);
        btnColors_[size_t(k)] = button;
        // k is captured by value; a reference to the loop variable would dangle by the time the
        // signal arrives.
        connect(button, &TColorButton::colorPicked, this, [this, k] { ThemeColorPicked(k); });
    }
    grid->addWidget(gbThemeColors_, 0, 1);

    auto* actions = new QHBoxLayout();
    btnAdd = Button(tr("Add Theme"), "btnAdd", page);
    btnDelete = Button(tr("Delete"), "btnDelete", page);
    btnMoveUp = Button(tr("Move Up"), "btnMoveUp", page);
    btnMoveDown = Button(tr("Move Down"), "btnMoveDown", page);
    for (QPushButton* b : {btnAdd, btnDelete, btnMoveUp, btnMoveDown})
        actions->addWidget(b);
    grid->addLayout(actions, 1, 1);

    auto* groups = new QVBoxLayout();
    cbShowCustom = CheckBox(tr("Show Custom Themes"), "cbShowCustom", page);
    // Disabled because it is an indicator rather than a choice: UpdateDisplay checks it when the
    // list holds a theme, and SaveConfiguration does not read it.
    cbShowCustom->setEnabled(false);
    cbShowModern = CheckBox(tr("Show Modern Themes"), "cbShowModern", page);
    cbShowClassic = CheckBox(tr("Show Classic Themes"), "cbShowClassic", page);
    cbShowColorful = CheckBox(tr("Show Colorful Themes"), "cbShowColorful", page);
    for (QCheckBox* c : {cbShowCustom, cbShowModern, cbShowClassic, cbShowColorful})
        groups->addWidget(c);
    groups->addStretch(1);
    grid->addLayout(groups, 2, 1);
    grid->setColumnStretch(0, 1);

    // Connected last, as UpdateDisplay touches the colour buttons, the action buttons and
    // cbShowCustom, which must all exist by then.
    connect(lbPaletteList_, &QListWidget::currentRowChanged, this, [this] { UpdateDisplay(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddTheme(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteTheme(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveTheme(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveTheme(1); });
    return page;
}

QWidget* TFrmCustomTheme::BuildShadowsPage()
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QLabel(tr("Define up to 5 different shadow presets for quick format:"), page));

    auto* strip = new QWidget(page);
    strip->setObjectName(QStringLiteral("pnlPresets"));
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(QStringLiteral("#pnlPresets { background: rgba(255, 255, 255, 128); border-radius: 6px; }"));
    auto* row = new QHBoxLayout(strip);
    auto square = [strip](const QString& caption, const char* name) {
        auto* button = new QToolButton(strip);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFixedSize(64, 64);
        button->setIconSize(QSize(64, 64));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        return button;
    };
    btnNone_ = square(tr("None"), "btnNone");
    btnNone_->setEnabled(false);
    btnNone_->setIcon(QPixmap::fromImage(RenderShadowPreview(QString(), 0)));
    btnNone_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(btnNone_);
    static const char* const names[] = {"btnPreset1", "btnPreset2", "btnPreset3", "btnPreset4", "btnPreset5"};
    for (int k = 0; k < 5; ++k) {
        QToolButton* button = square(QString::number(k + 1), names[k]);
        button->setCheckable(true);
        // Auto-exclusive buttons with the same parent form one group, so a click on one releases
        // the others without a QButtonGroup.
        button->setAutoExclusive(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        row->addWidget(button);
        btnPresets_[size_t(k)] = button;
        // Qt sends clicked for user clicks but not for setChecked, so SelectPreset can set the
        // checks without calling itself again.
        connect(button, &QToolButton::clicked, this, [this, k] { SelectPreset(k); });
    }
    row->addStretch(1);
    column->addWidget(strip);

    // The title has to end in a one-character number, in translations too: SelectPreset cuts off
    // the last character and appends the chosen button's caption.
    gbPreset_ = new QGroupBox(tr("Settings for Shadow 1"), page);
    gbPreset_->setObjectName(QStringLiteral("gbPreset"));
    auto* form = new QGridLayout(gbPreset_);
    btnDirection_ = new QToolButton(gbPreset_);
    btnDirection_->setObjectName(QStringLiteral("btnDirection"));
    btnDirection_->setIconSize(QSize(16, 16));
    btnDirection_->setMinimumSize(40, 22);
    popDirection_ = TPicturePopup::MakeDirectionPopup(this);
    edDistance_ = new TNumberBox(gbPreset_);
    edDistance_->setObjectName(QStringLiteral("edDistance"));
    edDistance_->SetRange(0, MaxShadowPresetDistance);
    edDistance_->SetIncrement(1);
    btnShadowColor_ = new TColorButton(gbPreset_);
    btnShadowColor_->setObjectName(QStringLiteral("btnShadowColor"));
    btnShadowColor_->SetColorSelection(colorSelection_);
    btnShadowColor_->SetAlphaEnabled(true);
    tbSoftness_ = new QSlider(Qt::Horizontal, gbPreset_);
    tbSoftness_->setObjectName(QStringLiteral("tbSoftness"));
    // The slider counts in tenths of the preset's softness, so position 7 stands for 0.7.
    tbSoftness_->setRange(0, MaxShadowPresetSoftness);
    tbSoftness_->setSingleStep(1);
    tbSoftness_->setPageStep(1);
    form->addWidget(new QLabel(tr("Direction"), gbPreset_), 0, 0);
    form->addWidget(btnDirection_, 0, 1);
    form->addWidget(new QLabel(tr("Distance"), gbPreset_), 1, 0);
    form->addWidget(edDistance_, 1, 1);
    form->addWidget(new QLabel(tr("Color"), gbPreset_), 2, 0);
    form->addWidget(btnShadowColor_, 2, 1);
    form->addWidget(new QLabel(tr("Softness"), gbPreset_), 3, 0);
    form->addWidget(tbSoftness_, 3, 1);
    form->setColumnStretch(2, 1);
    column->addWidget(gbPreset_);
    column->addStretch(1);

    connect(btnDirection_, &QToolButton::clicked, this, [this] { popDirection_->Toggle(btnDirection_); });
    connect(popDirection_, &TPicturePopup::chosen, this, [this](QAbstractButton*, int tag) { DirectionChosen(tag); });
    connect(edDistance_, &TNumberBox::valueChanged, this, [this] { DoShadowChanged(edDistance_); });
    connect(btnShadowColor_, &TColorButton::colorPicked, this, [this] { DoShadowChanged(btnShadowColor_); });
    // QSlider sends valueChanged for changes made by code as well, which is why DoShadowChanged
    // has to check updating_.
    connect(tbSoftness_, &QSlider::valueChanged, this, [this] { DoShadowChanged(tbSoftness_); });
    return page;
}

// ------------------------------------------------------------------ loading

void TFrmCustomTheme::Init(const TUserdata* settings)
{
    // The samples go in first: with null settings they simply stay, otherwise the stored presets
    // are read over them slot by slot.
    presets_ = kDesignedPresets;
    if (settings)
        for (int k = 0; k < 5; ++k)
            ReadShadowPresetStrict(settings->ShadowPresets()[size_t(k)], presets_[size_t(k)]);
    for (int k = 0; k < 5; ++k)
        ShowPresetSample(k);

    lbPaletteList_->clear();
    // The header takes row 0, so throughout the dialog a row above 0 is a theme, while 0 and -1
    // (no current row) mean that none is chosen. Its flags leave out selectable.
    auto* header = new QListWidgetItem(tr("Custom Themes"), lbPaletteList_);
    header->setData(kThemeHeaderRole, true);
    header->setFlags(Qt::ItemIsEnabled);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setSizeHint(QSize(0, 30));
    if (settings)
        for (const QString& theme : settings->CLR())
            AddPaletteItem(theme);
    // The count includes the header, so a count of 1 means there are no themes and the current row
    // is cleared.
    lbPaletteList_->setCurrentRow(lbPaletteList_->count() > 1 ? 1 : -1);

    // One bit per group: 1 modern, 2 classic, 4 colourful. A value of 5 checks modern and
    // colourful, and null settings show all three with 7.
    const int shown = settings ? settings->DefaultThemes() : 7;
    cbShowModern->setChecked(shown & 1);
    cbShowClassic->setChecked(shown & 2);
    cbShowColorful->setChecked(shown & 4);

    btnPresets_[0]->setChecked(true);
    SelectPreset(0);
    // Called directly because no signal arrives when the current row was -1 and stays so, as with
    // an empty theme list.
    UpdateDisplay();
}

// Appends a theme at the end of the list; the list owns the item. The colours are stored only
// under kThemeTextRole, the role that UpdateDisplay and SaveConfiguration read, so this text is
// the theme itself and not a label.
QListWidgetItem* TFrmCustomTheme::AddPaletteItem(const QString& colors)
{
    auto* item = new QListWidgetItem(lbPaletteList_);
    item->setData(kThemeTextRole, colors);
    item->setSizeHint(QSize(0, 60));
    return item;
}

// Brings the controls in line with the current row and the number of rows. It changes no theme, so
// it may be called again at any time, and the methods that alter the list do so as their last step
// or close to it.
void TFrmCustomTheme::UpdateDisplay()
{
    const int i = lbPaletteList_->currentRow();
    const int n = lbPaletteList_->count();
    gbThemeColors_->setEnabled(i > 0);
    btnDelete->setEnabled(i > 0);
    // Row 1 is the top theme and may not pass the header. With three themes (n = 4), row 1 can
    // only move down, row 2 both ways and row 3 only up.
    btnMoveUp->setEnabled(i > 1);
    btnMoveDown->setEnabled(i >= 1 && i < n - 1);
    cbShowCustom->setChecked(n > 1);
    // Without a theme the five disabled buttons show opaque white rather than the colours of the
    // last one.
    const TThemeColors colors = i > 0 ? ThemeColorsForList(lbPaletteList_->item(i)->data(kThemeTextRole).toString())
                                      : TThemeColors{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    for (int k = 0; k < 5; ++k)
        btnColors_[size_t(k)]->SetColor(colors[size_t(k)]);
}

// ------------------------------------------------------------------ themes

void TFrmCustomTheme::ThemeColorPicked(int /*index*/)
{
    const int i = lbPaletteList_->currentRow();
    if (i <= 0)
        return;
    // All five colours are read back, not just the picked one, because the theme is stored as a
    // single text. The other four buttons still hold what UpdateDisplay loaded for this row.
    TThemeColors colors;
    for (int k = 0; k < 5; ++k)
        colors[size_t(k)] = btnColors_[size_t(k)]->Color();
    lbPaletteList_->item(i)->setData(kThemeTextRole, ThemeText(colors));
    // Reads the new text back into the buttons, so they show what was stored.
    UpdateDisplay();
    lbPaletteList_->viewport()->update();
}

void TFrmCustomTheme::AddTheme()
{
    TThemeColors colors;
    for (TAlphaColor& c : colors) {
        const auto red = random_.bounded(255);
        const auto green = random_.bounded(255);
        const auto blue = random_.bounded(255);
        // The parts are packed as alpha, red, green, blue with full alpha: red 16, green 32 and
        // blue 48 give 0xFF102030. bounded(255) returns 0 to 254.
        c = 0xFF000000 | (TAlphaColor(red) << 16) | (TAlphaColor(green) << 8) | TAlphaColor(blue);
    }
    lbPaletteList_->setUpdatesEnabled(false);
    QListWidgetItem* item = AddPaletteItem(ThemeText(colors));
    lbPaletteList_->setUpdatesEnabled(true);
    // Making the new item current lets the user edit or move it straight away.
    lbPaletteList_->setCurrentItem(item);
    UpdateDisplay();
}

void TFrmCustomTheme::DeleteTheme()
{
    const int i = lbPaletteList_->currentRow();
    if (i <= 0)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbPaletteList_->takeItem(i);
    // The row signal can arrive while the item is still in the list; this call recomputes the
    // buttons from the final row and count.
    UpdateDisplay();
}

// Moves the current theme by one row, up for -1 and down for 1. A move onto the header or past the
// end is ignored, whatever state the buttons are in.
void TFrmCustomTheme::MoveTheme(int by)
{
    const int i = lbPaletteList_->currentRow();
    const int to = i + by;
    if (i <= 0 || to <= 0 || to >= lbPaletteList_->count())
        return;
    QListWidgetItem* item = lbPaletteList_->takeItem(i);
    // The target row holds for both directions although the item has already been taken out. For
    // A, B, C in rows 1 to 3, moving A down takes it out, leaves B, C in rows 1 and 2, and
    // inserting at 2 gives B, A, C.
    lbPaletteList_->insertItem(to, item);
    // Taking the item out made another row current, so the moved theme is chosen again and can be
    // moved further.
    lbPaletteList_->setCurrentItem(item);
    UpdateDisplay();
}

// ------------------------------------------------------------------ presets

void TFrmCustomTheme::ShowPresetSample(int index)
{
    // The sample: the preset's shadow, with the button's caption over it in
    // 24 points when selected, else 12.
    QToolButton* button = btnPresets_[size_t(index)];
    // Drawn from the same text that SaveConfiguration stores, so the sample shows the preset in
    // its saved form.
    QImage sample = RenderShadowPreview(WriteShadowPreset(presets_[size_t(index)]), 0);
    {
        // The inner block ends the painter before the image is converted to a pixmap below.
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(index == selectedPreset_ ? 24 : 12);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(sample.rect(), Qt::AlignCenter, button->text());
    }
    button->setIcon(QPixmap::fromImage(sample));
}

// Makes a preset the edited one and loads it into the controls. An index outside 0 to 4 is
// ignored, since it would reach past the arrays.
void TFrmCustomTheme::SelectPreset(int index)
{
    if (index < 0 || index > 4)
        return;
    // Set before the samples are drawn, because ShowPresetSample compares against it to choose the
    // font size.
    selectedPreset_ = index;
    QString caption = gbPreset_->title();
    caption.chop(1);
    gbPreset_->setTitle(caption + btnPresets_[size_t(index)]->text());
    for (int k = 0; k < 5; ++k) {
        btnPresets_[size_t(k)]->setChecked(k == index);
        // All five are redrawn, as the preset selected before has to go back to the small number.
        ShowPresetSample(k);
    }
    // Without this guard the first control to change would run DoShadowChanged, which copies
    // colour and softness from the controls. Those still hold the former preset's values at that
    // point and would overwrite the newly selected preset.
    updating_ = true;
    const TShadowPreset& preset = presets_[size_t(index)];
    const int tag = PresetDirectionTag(preset);
    SetControlTag(btnDirection_, tag);
    SetButtonPicture(btnDirection_, TPictureList::Direction, tag);
    // Only the box shows 0 for all around. A preset with direction 360 and distance 3 keeps its 3
    // until the direction or the distance is edited.
    edDistance_->SetValue(tag == 8 ? 0.0 : double(preset.distance));
    btnShadowColor_->SetColor(preset.color);
    // Rounding matters here: 0.7f times 10 is slightly below 7 and would become 6 if cut off.
    tbSoftness_->setValue(RoundEven(double(preset.softness) * 10));
    updating_ = false;
}

void TFrmCustomTheme::DirectionChosen(int tag)
{
    // The tag goes onto the button first, because DoShadowChanged takes the new direction from
    // there.
    SetControlTag(btnDirection_, tag);
    SetButtonPicture(btnDirection_, TPictureList::Direction, tag);
    DoShadowChanged(btnDirection_);
}

// Writes an edit into the selected preset and keeps direction and distance consistent: all around
// goes with distance 0, any other direction with a distance above 0. The sender tells which of the
// two the user changed, so that the other one is adjusted.
void TFrmCustomTheme::DoShadowChanged(QObject* sender)
{
    if (updating_)
        return;
    // SetValue below may report a change of its own; the flag stops that from entering here again.
    updating_ = true;
    TShadowPreset& preset = presets_[size_t(selectedPreset_)];
    const int tag = ControlTag(btnDirection_);
    if (sender == btnDirection_) {
        // Tags are steps of 45 degrees: 3 gives 135, and 8 (all around) gives 360.
        preset.direction = float(tag * 45);
        if (tag == 8) {
            preset.distance = 0;
            edDistance_->SetValue(0.0);
        } else if (edDistance_->Value().value_or(0) == 0) {
            // Choosing a real direction while the distance is 0 or the box is empty needs some
            // distance, or the preset would still count as all around.
            preset.distance = 3;
            edDistance_->SetValue(3.0);
        }
    } else if (sender == edDistance_) {
        // An empty box counts as 0 and so switches to all around.
        const double distance = edDistance_->Value().value_or(0);
        preset.distance = float(distance);
        if (distance == 0) {
            // preset.direction keeps its old value here; with distance 0, PresetDirectionTag
            // returns 8 without looking at it.
            SetControlTag(btnDirection_, 8);
            SetButtonPicture(btnDirection_, TPictureList::Direction, 8);
        } else if (tag == 8) {
            // Leaving all around starts at 45 degrees, not at the earlier direction: 135 with
            // distance 5, set to 0 and then to 4, ends at 45 with distance 4.
            SetControlTag(btnDirection_, 1);
            SetButtonPicture(btnDirection_, TPictureList::Direction, 1);
            preset.direction = 45;
        }
    }
    // Colour and softness are copied whoever the sender is. This is harmless because SelectPreset
    // loaded both controls from this same preset.
    preset.color = btnShadowColor_->Color();
    preset.softness = tbSoftness_->value() / 10.0f;
    ShowPresetSample(selectedPreset_);
    updating_ = false;
}

// ------------------------------------------------------------------ saving

void TFrmCustomTheme::SaveConfiguration(TUserdata& settings) const
{
    // Builds the same bits that Init takes apart: modern and colourful checked give 1 + 4 = 5.
    settings.SetDefaultThemes((cbShowModern->isChecked() ? 1 : 0) + (cbShowClassic->isChecked() ? 2 : 0)
                              + (cbShowColorful->isChecked() ? 4 : 0));
    // A reference to the list inside the settings, so clearing and filling it changes them
    // directly.
    QStringList& themes = settings.CLR();
    themes.clear();
    for (int k = 0; k < lbPaletteList_->count(); ++k) {
        const QString text = lbPaletteList_->item(k)->data(kThemeTextRole).toString();
        // The header carries no theme text, so this test leaves it out, along with any theme whose
        // text is empty.
        if (!text.isEmpty())
            themes << text;
    }
    // All five slots are written, edited or not, so samples that were only fallbacks become stored
    // presets.
    for (int k = 0; k < 5; ++k)
        settings.SetShadowPreset(k, WriteShadowPreset(presets_[size_t(k)]));
    settings.SetCustomColors(colorSelection_->GetCustomColors());
}
