/*
 * Builds the preferences dialog and moves values between its controls and TUserdata. The
 * constructor only makes the controls; Init loads them from the settings, and Save writes them
 * back once the caller has seen the dialog accepted. Units and meanings are converted on the way
 * in and out, such as pixels to points, scrollbars to their opposite and three boxes to one bit
 * mask, so Init and Save must change together. The last chosen tab is kept in a file-level
 * variable and so survives from one dialog to the next.
 */
#include "panels/PreferencesDialog.h"

#include "shell/CanvasSides.h"
#include "shell/Helpers.h"
#include "shell/Userdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The tab shown when the dialog opens: the one left last time in this run;
// the "Canvas" tab at first.
int gLastTab = -1;
// These indexes follow the order of the addTab calls in the constructor. The help topics are
// counted from the same order, so moving a tab affects both.
constexpr int kMainWindowTab = 0;
constexpr int kCanvasTab = 1;

// The text itself is what gets stored, and Init looks it up again. ".svg" has to stay in the list,
// because Init falls back on it.
const char* const kSaveExtensions[] = {".pictx", ".svg", ".png", ".jpg", ".gif", ".bmp", ".tif"};
// Sizes in points, offered as suggestions; the box is editable and takes others.
const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18", "20", "22",  "24",
                                  "26", "28", "32", "36", "48", "60", "72", "84", "96", "120", "144"};

// The range also limits values set from code, so a stored side outside it is pulled to the nearest
// limit. The arrows move by 10, but any whole number in range can be typed.
QSpinBox* SizeBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(MinCanvasSide, MaxCanvasSide);
    box->setSingleStep(10);
    return box;
}
} // namespace

QStringList TFrmPreferences::InstalledFamilies() { return QFontDatabase::families(); }

// The families come in as a list, so the constructor itself does not ask the system for fonts.
// Init has to follow before the dialog is shown, as no settings are read here.
TFrmPreferences::TFrmPreferences(QWidget* parent, const QStringList& families) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPreferences"));
    setWindowTitle(tr("Pictova Preferences"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    // Closing to the tray and starting with the system belong to another
    // desktop; the tab stays hidden but its values are kept.
    auto* mainTab = new QWidget(tabs_);
    mainTab->setObjectName(QStringLiteral("tabMainWindow"));
    auto* mainLayout = new QVBoxLayout(mainTab);
    // Both radio buttons have the same parent, which makes them exclusive: checking one unchecks
    // the other.
    rbCloseQuit_ = new QRadioButton(tr("When I close the main window, quit Pictova"), mainTab);
    rbCloseMinimizeTray_ = new QRadioButton(tr("Do not quit, but minimize to tray"), mainTab);
    cbMinimizeAskSave_ = new QCheckBox(tr("Close all tabs before minimize"), mainTab);
    cbStartWithSystem_ = new QCheckBox(tr("Start with the system"), mainTab);
    for (QWidget* w : std::initializer_list<QWidget*>{rbCloseQuit_, rbCloseMinimizeTray_, cbMinimizeAskSave_,
                                                      cbStartWithSystem_})
        mainLayout->addWidget(w);
    // Closing all tabs first matters only when minimizing to the tray, so the box is enabled along
    // with that choice.
    connect(rbCloseMinimizeTray_, &QRadioButton::toggled, cbMinimizeAskSave_, &QWidget::setEnabled);
    tabs_->addTab(mainTab, tr("Main Window"));

    auto* canvasTab = new QWidget(tabs_);
    canvasTab->setObjectName(QStringLiteral("tabCanvas"));
    auto* canvasLayout = new QVBoxLayout(canvasTab);
    cbCanvasScrollbars_ = new QCheckBox(tr("Show Scrollbars"), canvasTab);
    canvasLayout->addWidget(cbCanvasScrollbars_);
    canvasLayout->addWidget(new QLabel(tr("When dragging objects while SHIFT key is pressed:"), canvasTab));
    cbSnapToCorner_ = new QCheckBox(tr("Snap to Corners"), canvasTab);
    cbSnapToObjects_ = new QCheckBox(tr("Snap to other Objects"), canvasTab);
    cbSnapToGrid_ = new QCheckBox(tr("Snap to Grid"), canvasTab);
    for (QCheckBox* box : {cbSnapToCorner_, cbSnapToObjects_, cbSnapToGrid_})
        canvasLayout->addWidget(box);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(new QLabel(tr("Grid Size:"), canvasTab));
    tbGridSize_ = new QSlider(Qt::Horizontal, canvasTab);
    tbGridSize_->setObjectName(QStringLiteral("tbGridSize"));
    // 0 is allowed, and Save then drops the grid snapping bit.
    tbGridSize_->setRange(0, 50);
    tbGridSize_->setTickInterval(10);
    tbGridSize_->setTickPosition(QSlider::TicksBelow);
    lbGridsizeHint_ = new QLabel(canvasTab);
    lbGridsizeHint_->setObjectName(QStringLiteral("lbGridsizeHint"));
    lbGridsizeHint_->setMinimumWidth(48);
    connect(tbGridSize_, &QSlider::valueChanged, lbGridsizeHint_,
            [this](int value) { lbGridsizeHint_->setText(tr("%1 px").arg(value)); });
    gridRow->addWidget(tbGridSize_, 1);
    gridRow->addWidget(lbGridsizeHint_);
    canvasLayout->addLayout(gridRow);
    canvasLayout->addStretch();
    tabs_->addTab(canvasTab, tr("Canvas"));

    auto* newTab = new QWidget(tabs_);
    newTab->setObjectName(QStringLiteral("TabDefaults"));
    auto* newLayout = new QVBoxLayout(newTab);
    newLayout->addWidget(new QLabel(tr("When creating an empty new drawing, use the following defaults:"), newTab));
    auto* form = new QFormLayout;
    edCanvasWidth_ = SizeBox(newTab, "edCanvasWidth");
    edCanvasHeight_ = SizeBox(newTab, "edCanvasHeight");
    cbDefaultSaveExt_ = new QComboBox(newTab);
    cbDefaultSaveExt_->setObjectName(QStringLiteral("cbDefaultSaveExt"));
    for (const char* ext : kSaveExtensions)
        cbDefaultSaveExt_->addItem(QString::fromLatin1(ext));
    form->addRow(tr("Width"), edCanvasWidth_);
    form->addRow(tr("Height"), edCanvasHeight_);
    form->addRow(tr("Save As ..."), cbDefaultSaveExt_);
    newLayout->addLayout(form);
    cbAutosizeOnSave_ = new QCheckBox(tr("Autosize picture on save"), newTab);
    cbCheckClipboardOnNew_ = new QCheckBox(tr("Check clipboard for image, when I click \"New\""), newTab);
    newLayout->addWidget(cbAutosizeOnSave_);
    newLayout->addWidget(cbCheckClipboardOnNew_);
    newLayout->addStretch();
    tabs_->addTab(newTab, tr("New Picture"));

    auto* textTab = new QWidget(tabs_);
    textTab->setObjectName(QStringLiteral("tabText"));
    auto* textLayout = new QVBoxLayout(textTab);
    textLayout->addWidget(new QLabel(tr("Default font for text objects, callouts, etc:"), textTab));
    auto* fontRow = new QHBoxLayout;
    cbDefaultFontname_ = new QComboBox(textTab);
    cbDefaultFontname_->setObjectName(QStringLiteral("cbDefaultFontname"));
    // Being editable, the box can show a stored font that is not installed; a fixed list would
    // ignore a name it does not hold.
    cbDefaultFontname_->setEditable(true);
    QStringList names;
    // Names starting with "@" are left out; on Windows they mark the vertical-writing variants of
    // fonts listed under their plain names.
    for (const QString& f : families)
        if (!f.startsWith(QLatin1Char('@')))
            names << f;
    names.sort(Qt::CaseInsensitive);
    cbDefaultFontname_->addItems(names);
    cbDefaultFontsize_ = new QComboBox(textTab);
    cbDefaultFontsize_->setObjectName(QStringLiteral("cbDefaultFontsize"));
    cbDefaultFontsize_->setEditable(true);
    for (const char* size : kFontSizes)
        cbDefaultFontsize_->addItem(QString::fromLatin1(size));
    auto* pt = new QLabel(tr("pt"), textTab);
    pt->setEnabled(false);
    fontRow->addWidget(cbDefaultFontname_, 1);
    fontRow->addWidget(cbDefaultFontsize_);
    fontRow->addWidget(pt);
    textLayout->addLayout(fontRow);
    textLayout->addStretch();
    tabs_->addTab(textTab, tr("Text Defaults"));

    // A hidden tab keeps its index, so Canvas remains 1 and the topics below still match.
    tabs_->setTabVisible(kMainWindowTab, false);
    // Set before the connection below is made, so opening the dialog does not count as a choice by
    // the user. With gLastTab still at -1 this selects Canvas.
    tabs_->setCurrentIndex(gLastTab < 0 ? kCanvasTab : gLastTab);
    connect(tabs_, &QTabWidget::currentChanged, this, [](int index) { gLastTab = index; });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btnOK"));
    save->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Help: the topic of the tab shown (390 to 393, in tab order); the
    // focused control's tab gives the help keys the same topic, and the
    // dialog itself carries the shown tab's topic for the controls outside
    // the pages (the tab bar, the buttons).
    for (int tab = 0; tab < tabs_->count(); ++tab)
        SetHelpContext(tabs_->widget(tab), 390 + tab);
    // The signal connected below reports only later changes, so the first tab needs its topic
    // here: Canvas gives 390 + 1 = 391.
    SetHelpContext(this, 390 + tabs_->currentIndex());
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { SetHelpContext(this, 390 + index); });
    QPushButton* help = buttons->addButton(QStringLiteral("?"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this, [this, help] {
        // The button lies outside the pages, so it is given the current tab's topic just before
        // help is asked for on its behalf.
        SetHelpContext(help, 390 + tabs_->currentIndex());
        ShowDialogHelp(help);
        activateWindow();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(522, 313);
}

// Fills the controls from the settings without changing them. Call it before exec.
void TFrmPreferences::Init(const TUserdata& settings)
{
    rbCloseMinimizeTray_->setChecked(settings.CloseMinimizeTray());
    // When the choice goes from tray to quit, this line does the switching: the checked button of
    // an exclusive pair cannot be unchecked directly, only by checking the other.
    rbCloseQuit_->setChecked(!settings.CloseMinimizeTray());
    cbMinimizeAskSave_->setChecked(settings.MinimizeAskSave());
    // Set directly because toggled is not emitted when the radio button keeps its state, as on a
    // new dialog with the setting off.
    cbMinimizeAskSave_->setEnabled(settings.CloseMinimizeTray());
    cbStartWithSystem_->setChecked(false);

    // The setting means the opposite of the box: scrollbars are ticked when SlippyCanvas is off.
    // Save inverts it back.
    cbCanvasScrollbars_->setChecked(!settings.SlippyCanvas());
    // SnapOptions is a bit mask: 1 for corners, 2 for objects, 4 for the grid. A value of 5 ticks
    // corners and grid.
    cbSnapToCorner_->setChecked(settings.SnapOptions() & 1);
    cbSnapToObjects_->setChecked(settings.SnapOptions() & 2);
    cbSnapToGrid_->setChecked(settings.SnapOptions() & 4);
    tbGridSize_->setValue(settings.SnapGridSize());
    // Written here as well, since the slider sends no signal when the stored size equals its
    // present value, such as 0 on a new dialog.
    lbGridsizeHint_->setText(tr("%1 px").arg(tbGridSize_->value()));
    edCanvasWidth_->setValue(settings.CanvasDefWidth());
    edCanvasHeight_->setValue(settings.CanvasDefHeight());
    // findText returns -1 for an extension not in the list, and ".svg" is selected instead. The
    // comparison is case-sensitive.
    const int ext = cbDefaultSaveExt_->findText(settings.DefaultSaveExt());
    cbDefaultSaveExt_->setCurrentIndex(ext >= 0 ? ext : cbDefaultSaveExt_->findText(QStringLiteral(".svg")));
    cbAutosizeOnSave_->setChecked(settings.CanvasAutosizeOnSave());
    cbCheckClipboardOnNew_->setChecked(settings.CheckClipboardOnNew());
    cbDefaultFontname_->setCurrentText(settings.CanvasDefFontName());
    // The setting holds pixels at 96 per inch and the box shows points at 72 per inch: 16 becomes
    // 12.
    cbDefaultFontsize_->setCurrentText(QString::number(int(std::nearbyint(settings.CanvasDefFontSize() * 72.0 / 96.0))));
}

// Turns the typed point size into the pixels that the settings hold: 12 gives 16, and 10 gives
// 13.33, stored as 13. Init turns 13 into 9.75 and shows 10 again, so whole point sizes survive
// the round trip.
int TFrmPreferences::FontSizePixels(const QString& text)
{
    bool ok = false;
    // Only whole numbers are accepted: an empty text, "abc" or "12.5" fails, and the 27 points
    // used instead become 36 pixels.
    int points = text.trimmed().toInt(&ok);
    // Zero or negative sizes made text invisible; absurd ones are typos.
    if (!ok || points < 1 || points > 1000)
        points = 27;
    return int(std::nearbyint(points * 96.0 / 72.0));
}

// The counterpart of Init. It does not look at how the dialog ended, so the caller must call it
// only after an accept.
void TFrmPreferences::Save(TUserdata& settings) const
{
    settings.SetCloseMinimizeTray(rbCloseMinimizeTray_->isChecked());
    settings.SetMinimizeAskSave(cbMinimizeAskSave_->isChecked());
    settings.SetSlippyCanvas(!cbCanvasScrollbars_->isChecked());
    // Must come before the snap bits are put together, because the grid bit depends on the new
    // size.
    settings.SetSnapGridSize(tbGridSize_->value());
    int snap = 0;
    if (cbSnapToCorner_->isChecked())
        snap |= 1;
    if (cbSnapToObjects_->isChecked())
        snap |= 2;
    // A grid of size 0 has nothing to snap to, so its bit is left out: corners and grid ticked
    // with the slider at 0 give 1, not 5.
    if (cbSnapToGrid_->isChecked() && settings.SnapGridSize() > 0)
        snap |= 4;
    settings.SetSnapOptions(snap);
    settings.SetCanvasDefWidth(edCanvasWidth_->value());
    settings.SetCanvasDefHeight(edCanvasHeight_->value());
    // This box is not editable, so the text is one of kSaveExtensions.
    settings.SetDefaultSaveExt(cbDefaultSaveExt_->currentText());
    settings.SetCanvasAutosizeOnSave(cbAutosizeOnSave_->isChecked());
    settings.SetCheckClipboardOnNew(cbCheckClipboardOnNew_->isChecked());
    settings.SetCanvasDefFontName(cbDefaultFontname_->currentText());
    // The size box takes free text, so it goes through FontSizePixels, which replaces unusable
    // input before it reaches the settings.
    settings.SetCanvasDefFontSize(FontSizePixels(cbDefaultFontsize_->currentText()));
}
