/*
 * Asks for the folder, name and format of a picture, and shows which features each format keeps
 * and the HTML that embeds the result. Init reads the format from a name's extension and sets
 * buttons, table, highlight and code to match; FormatChanged goes the other way, putting the
 * chosen extension into the name and running Init again. Init has to run before the dialog is
 * shown, as the constructor leaves format, name and table empty. SaveClicked accepts after its
 * checks pass, and NewFilename then gives the path; the dialog writes no picture itself.
 */
#include "panels/SaveDialog.h"

#include "shell/DocumentFiles.h"
#include "shell/Helpers.h"
#include "shell/UserPrompts.h"
#include "shell/Userdata.h"

#include "platform/ResourceStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr int kHelpContext = 300;
// The combo box shows these texts and ChosenExtension returns them unchanged, so the dot belongs
// to them. Init falls back to the first entry.
const char* const kBitmapExtensions[] = {".png", ".jpg", ".gif", ".bmp", ".tif"};

QString ExtensionOf(const QString& name)
{
    // The dot is part of the answer: "a.b.png" gives ".png", and a name without a dot gives an
    // empty text. Folders are not looked at, so callers pass a bare file name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString WithExtension(const QString& name, const QString& extension)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot counts as the start of an extension when it stands after the last slash. "/docs/a.png"
    // becomes "/docs/a.svg", while "/my.docs/a" keeps its folder and becomes "/my.docs/a.svg".
    return (dot > slash ? name.left(dot) : name) + extension;
}

// Drops the trailing separator of a folder (not of the root).
QString WithoutSeparator(QString folder)
{
    // The size test leaves "/" as it is; "/tmp//" becomes "/tmp".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The first character of the text in the set, or a null character.
// The table's marks are symbols that not every installed font set holds (the
// heavy cross is often only in a colour emoji font): a mark the widget's fonts
// cannot draw falls back to the dingbat cross that common fonts carry.
QString ShownMark(const QString& mark, const QFont& font)
{
    const QFontMetrics metrics(font);
    // Read as UCS-4, so that a mark stored as two UTF-16 units is looked up as one character. An
    // empty mark gives 0 and is returned unchanged.
    const uint code = mark.isEmpty() ? 0u : mark.toUcs4().value(0);
    if (code == 0 || metrics.inFontUcs4(code))
        return mark;
    return QString(QChar(0x2716));
}

// Finds the first control character (below 0x20, such as a tab) or member of extra. A null
// character as the answer means that nothing was found.
QChar FirstInvalid(const QString& text, const QString& extra)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || extra.contains(c))
            return c;
    return QChar();
}

} // namespace

TFrmSaveAs::TFrmSaveAs(TUserdata& settings, UserPrompts& prompts, const QString& ownFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings), prompts_(prompts),
      ownFile_(ownFile)
{
    setObjectName(QStringLiteral("FrmSaveAs"));
    setWindowTitle(tr("Save As"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);

    auto* intro = new QLabel(tr("Pictova can save this picture in several different formats. Choose the file type "
                                "you need to retain the desired functionality."),
                             this);
    intro->setWordWrap(true);
    QFont introFont = intro->font();
    introFont.setPixelSize(14);
    intro->setFont(introFont);
    column->addWidget(intro);

    info_ = new QTableWidget(0, 4, this);
    info_->setObjectName(QStringLiteral("Info"));
    info_->setHorizontalHeaderLabels({tr("Functionality"), tr(".PictX"), tr(".SVG"), tr(".PNG / .JPEG / .GIF")});
    info_->verticalHeader()->hide();
    info_->verticalHeader()->setDefaultSectionSize(30);
    info_->setAlternatingRowColors(true);
    info_->setShowGrid(true);
    info_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    info_->setSelectionMode(QAbstractItemView::NoSelection);
    info_->setFocusPolicy(Qt::NoFocus);
    info_->setColumnWidth(0, 225);
    for (int c = 1; c < 4; ++c)
        info_->setColumnWidth(c, 161);
    info_->horizontalHeader()->setStretchLastSection(true);
    // FeatureRows returns at most four rows, each 30 high; with 34 more that makes 154.
    info_->setMinimumHeight(4 * 30 + 34);
    column->addWidget(info_);
    // The dialog is as wide as its table shown whole: no column behind a
    // scroll bar.
    int tableWidth = 2 * info_->frameWidth();
    // Summed after the column widths were set above; the fixed window width rests on this total.
    for (int c = 0; c < info_->columnCount(); ++c)
        tableWidth += info_->columnWidth(c);
    info_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dialogWidth_ = tableWidth + column->contentsMargins().left() + column->contentsMargins().right();
    // Cells and column headings act alike: a click on either chooses the format of that column.
    connect(info_, &QTableWidget::cellClicked, this, [this](int, int c) { CellClicked(c); });
    connect(info_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { CellClicked(c); });

    // Each choice under its column of the table.
    auto* formats = new QHBoxLayout;
    // Starts the row where column 1 of the table starts, so the fixed widths below can keep the
    // buttons under their columns.
    formats->setContentsMargins(info_->frameWidth() + info_->columnWidth(0) + 4, 0, 0, 0);
    formats->setSpacing(0);
    rbPictx_ = new QRadioButton(tr("Save PictX"), this);
    rbPictx_->setObjectName(QStringLiteral("rbPictx"));
    rbSVG_ = new QRadioButton(tr("Save SVG"), this);
    rbSVG_->setObjectName(QStringLiteral("rbSVG"));
    rbBitmap_ = new QRadioButton(tr("Save as:"), this);
    rbBitmap_->setObjectName(QStringLiteral("rbBitmap"));
    cbBitmapExt_ = new QComboBox(this);
    cbBitmapExt_->setObjectName(QStringLiteral("cbBitmapExt"));
    for (const char* e : kBitmapExtensions)
        cbBitmapExt_->addItem(QString::fromLatin1(e));
    rbPictx_->setFixedWidth(info_->columnWidth(1));
    rbSVG_->setFixedWidth(info_->columnWidth(2));
    formats->addWidget(rbPictx_);
    formats->addWidget(rbSVG_);
    formats->addWidget(rbBitmap_);
    formats->addSpacing(4);
    formats->addWidget(cbBitmapExt_, 1);
    column->addLayout(formats);
    // Only a change by the user counts: clicks and choices, never the
    // dialog's own settings.
    for (QRadioButton* rb : {rbPictx_, rbSVG_, rbBitmap_})
        connect(rb, &QRadioButton::clicked, this, &TFrmSaveAs::FormatChanged);
    connect(cbBitmapExt_, &QComboBox::activated, this, &TFrmSaveAs::FormatChanged);

    colHighlight_ = new QFrame(this);
    colHighlight_->setObjectName(QStringLiteral("colHighlight"));
    // PlaceHighlight raises this frame above the table and buttons; without the attribute it would
    // take their clicks.
    colHighlight_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A grey that stands out in either look: the text colour 40 % towards
    // the window's.
    const QColor rim = MixedColor(palette().color(QPalette::WindowText), palette().color(QPalette::Window), 0.6);
    // The selector with the object name limits the style to this one frame.
    colHighlight_->setStyleSheet(QStringLiteral("#colHighlight { border: 1px solid %1; border-radius: 4px; "
                                                "background: transparent; }")
                                     .arg(rim.name()));

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(tr("Folder:"), this), 0, 0);
    edFolder_ = new QLineEdit(this);
    edFolder_->setObjectName(QStringLiteral("edFolder"));
    edFolder_->setReadOnly(true);
    names->addWidget(edFolder_, 0, 1);
    btnEdFolder_ = new QPushButton(QStringLiteral("..."), this);
    btnEdFolder_->setObjectName(QStringLiteral("btnEdFolder"));
    names->addWidget(btnEdFolder_, 0, 2);
    names->addWidget(new QLabel(tr("File Name:"), this), 1, 0);
    edFilename_ = new QLineEdit(this);
    edFilename_->setObjectName(QStringLiteral("edFilename"));
    names->addWidget(edFilename_, 1, 1, 1, 2);
    column->addLayout(names);
    connect(btnEdFolder_, &QPushButton::clicked, this, &TFrmSaveAs::ChooseFolder);
    connect(edFilename_, &QLineEdit::textChanged, this, &TFrmSaveAs::UpdateEmbedCode);
    // Lets eventFilter see when the name field loses the focus.
    edFilename_->installEventFilter(this);
    column->addStretch();

    pnlEmbedcode_ = new QWidget(this);
    pnlEmbedcode_->setObjectName(QStringLiteral("pnlEmbedcode"));
    pnlEmbedcode_->setMaximumHeight(kEmbedPanelHeight);
    pnlEmbedcode_->setMinimumHeight(0);
    auto* embedColumn = new QVBoxLayout(pnlEmbedcode_);
    embedColumn->setContentsMargins(0, 0, 0, 0);
    pnlEmbedcodeContent_ =
        new QGroupBox(tr("To embed this picture into a HTML page, you can use the following HTML code:"), pnlEmbedcode_);
    pnlEmbedcodeContent_->setObjectName(QStringLiteral("pnlEmbedcodeContent"));
    auto* embedRow = new QHBoxLayout(pnlEmbedcodeContent_);
    auto* embedChoice = new QVBoxLayout;
    // These two have another parent than the format buttons, so Qt treats them as an exclusive
    // group of their own: choosing one does not clear the chosen format.
    rbEmbedFull_ = new QRadioButton(tr("Full Size"), pnlEmbedcodeContent_);
    rbEmbedFull_->setObjectName(QStringLiteral("rbEmbedFull"));
    rbEmbedFull_->setChecked(true);
    rbEmbedFlex_ = new QRadioButton(tr("Responsive"), pnlEmbedcodeContent_);
    rbEmbedFlex_->setObjectName(QStringLiteral("rbEmbedFlex"));
    btnEmbedCopy_ = new QPushButton(tr("Copy"), pnlEmbedcodeContent_);
    btnEmbedCopy_->setObjectName(QStringLiteral("btnEmbedCopy"));
    btnEmbedCopy_->setToolTip(tr("Copy HTML code to clipboard"));
    embedChoice->addWidget(rbEmbedFull_);
    embedChoice->addWidget(rbEmbedFlex_);
    embedChoice->addWidget(btnEmbedCopy_);
    embedChoice->addStretch();
    embedRow->addLayout(embedChoice);
    // Shown as text, never followed: a read-only browser without links.
    embedCode_ = new QTextBrowser(pnlEmbedcodeContent_);
    embedCode_->setObjectName(QStringLiteral("FEmbedCode"));
    embedCode_->setReadOnly(true);
    embedCode_->setOpenLinks(false);
    embedCode_->setOpenExternalLinks(false);
    embedCode_->setFrameShape(QFrame::NoFrame);
    embedCode_->viewport()->setAutoFillBackground(false);
    embedCode_->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    embedRow->addWidget(embedCode_, 1);
    embedColumn->addWidget(pnlEmbedcodeContent_);
    column->addWidget(pnlEmbedcode_);
    // Connected after embedCode_ exists and Full Size has been checked, because UpdateEmbedCode
    // writes to that browser. A switch toggles both buttons, and the second run simply repeats the
    // first.
    for (QRadioButton* rb : {rbEmbedFull_, rbEmbedFlex_})
        connect(rb, &QRadioButton::toggled, this, &TFrmSaveAs::UpdateEmbedCode);
    connect(btnEmbedCopy_, &QPushButton::clicked, this, [this] {
        // Takes the text as it is built at the moment of the click, so it matches what the panel
        // shows.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(EmbedCodeText());
    });

    auto* buttons = new QHBoxLayout;
    btnEmbedcode_ = new QPushButton(tr("HTML Code"), this);
    btnEmbedcode_->setObjectName(QStringLiteral("btnEmbedcode"));
    btnEmbedcode_->setToolTip(tr("Show me how to embed this image into a HTML page"));
    btnHelp_ = new QPushButton(QStringLiteral("?"), this);
    btnHelp_->setObjectName(QStringLiteral("btnHelp"));
    SetHelpContext(btnHelp_, kHelpContext);
    btnCancel_ = new QPushButton(tr("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnOK_ = new QPushButton(tr("Save"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    buttons->addWidget(btnEmbedcode_);
    buttons->addStretch();
    buttons->addWidget(btnHelp_);
    buttons->addWidget(btnCancel_);
    buttons->addWidget(btnOK_);
    column->addLayout(buttons);
    connect(btnEmbedcode_, &QPushButton::clicked, this, &TFrmSaveAs::ToggleEmbedPanel);
    connect(btnHelp_, &QPushButton::clicked, this, [this] {
        ShowDialogHelp(btnHelp_);
        activateWindow();
    });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Goes to SaveClicked rather than accept, so that Enter on the default button passes the same
    // checks as a click.
    connect(btnOK_, &QPushButton::clicked, this, &TFrmSaveAs::SaveClicked);
    SetHelpContext(this, kHelpContext);

    aniExpandwindow_ = new QVariantAnimation(this);
    aniExpandwindow_->setObjectName(QStringLiteral("aniExpandwindow"));
    aniExpandwindow_->setDuration(200);
    aniExpandwindow_->setStartValue(0.0);
    aniExpandwindow_->setEndValue(1.0);
    // Progress runs from 0 (closed) to 1 (open), and AnimationStep turns it into a window height.
    connect(aniExpandwindow_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { AnimationStep(v.toDouble()); });

    // The panel's state of the last save dialog.
    const int fullHeight = 514;
    const QString caption = btnEmbedcode_->text().trimmed();
    // embedTag_ is 1 while the panel is open or opening and 0 while it is closed or closing. Both
    // branches set the same two heights; they differ in the starting state. The arrow has to be
    // the last character of the caption, since ToggleEmbedPanel cuts off exactly one.
    if (settings_.DefaultSaveShowCode()) {
        btnEmbedcode_->setText(caption + QStringLiteral(" \u25B2"));
        embedStart_ = fullHeight - kEmbedPanelHeight;
        embedStop_ = fullHeight;
        embedTag_ = 1;
        setFixedSize(dialogWidth_, fullHeight);
    } else {
        btnEmbedcode_->setText(caption + QStringLiteral(" \u25BC"));
        pnlEmbedcodeContent_->hide();
        pnlEmbedcode_->hide();
        embedStart_ = fullHeight - kEmbedPanelHeight;
        embedStop_ = fullHeight;
        embedTag_ = 0;
        setFixedSize(dialogWidth_, embedStart_);
    }
}

QList<std::pair<QString, int>> TFrmSaveAs::FeatureRows(bool hasImageMod, bool hasLinks)
{
    // Init reads bit 2 of each number: set, the SVG column shows the feature as kept. So 3 marks
    // it as kept in SVG and 1 as lost there.
    QList<std::pair<QString, int>> rows;
    rows << std::pair(ResStr("crSaveInfo0"), 3) << std::pair(ResStr("crSaveInfo2"), 3);
    if (hasImageMod)
        rows << std::pair(ResStr("crSaveInfo3"), 1);
    if (hasLinks)
        rows << std::pair(ResStr("crSaveInfo4"), 3);
    return rows;
}

void TFrmSaveAs::Init(const QString& fileName, bool hasImageMod, bool hasLinks, int width, int height)
{
    // Without a slash this is -1, and slash + 1 then takes the whole text as the name.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    // The document's own folder, else the last save folder, else the
    // pictures folder, else home: the first that exists (an account need not
    // have a pictures folder).
    const QString candidates[] = {slash < 0 ? QString() : WithoutSeparator(fileName.left(slash + 1)),
                                  WithoutSeparator(settings_.LastSaveFolder()),
                                  QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)};
    // Home stands unless a candidate is an existing folder; the loop stops at the first, so the
    // order of the list is the order of preference.
    QString folder = QDir::homePath();
    for (const QString& candidate : candidates)
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    edFolder_->setText(folder);
    {
        // Keeps textChanged from building the HTML code with the size and format of the previous
        // call; UpdateEmbedCode runs once at the end instead.
        const QSignalBlocker quiet(edFilename_);
        edFilename_->setText(fileName.mid(slash + 1));
    }
    // Kept because FormatChanged passes them to Init again and UpdateEmbedCode writes the size
    // into the code.
    hasImageMod_ = hasImageMod;
    hasLinks_ = hasLinks;
    imageWidth_ = width;
    imageHeight_ = height;
    const auto rows = FeatureRows(hasImageMod, hasLinks);

    updatingControls_ = true;
    const QString ext = ExtensionOf(fileName.mid(slash + 1));
    const bool pictx = ext.compare(QLatin1String(".pictx"), Qt::CaseInsensitive) == 0;
    const bool svg = ext.compare(QLatin1String(".svg"), Qt::CaseInsensitive) == 0;
    // An extension that is not in the list, or none at all, leaves the first entry, ".png",
    // selected under the bitmap choice.
    int item = 0;
    if (!pictx && !svg)
        for (int i = 0; i < cbBitmapExt_->count(); ++i)
            if (cbBitmapExt_->itemText(i).compare(ext, Qt::CaseInsensitive) == 0)
                item = i;
    cbBitmapExt_->setCurrentIndex(item);
    // Qt does not let the checked button of an exclusive group be unchecked directly. The call
    // with true clears the old choice, so the three lines work in this order whichever format was
    // set before.
    rbPictx_->setChecked(pictx);
    rbSVG_->setChecked(svg);
    rbBitmap_->setChecked(!pictx && !svg);
    cbBitmapExt_->setEnabled(rbBitmap_->isChecked());
    updatingControls_ = false;

    info_->setRowCount(int(rows.size()));
    // Needs the buttons to be set already, because the column of the checked one gets the heavier
    // marks.
    for (int r = 0; r < int(rows.size()); ++r) {
        const int mask = rows[r].second;
        // PictX keeps each feature and the bitmaps keep none; the SVG column depends on the mask.
        // For 3, 3 & 2 is not zero and it is kept; for 1 it is lost.
        const bool keeps[] = {true, (mask & 2) != 0, false};
        QRadioButton* const columns[] = {rbPictx_, rbSVG_, rbBitmap_};
        info_->setItem(r, 0, new QTableWidgetItem(rows[r].first));
        for (int c = 0; c < 3; ++c) {
            const bool heavy = columns[c]->isChecked();
            const char* mark = keeps[c] ? (heavy ? "crOK2" : "crOK1") : (heavy ? "crNotOK2" : "crNotOK1");
            auto* cell = new QTableWidgetItem(ShownMark(ResStr(mark), info_->font()));
            cell->setTextAlignment(Qt::AlignCenter);
            // The table owns its items and deletes the one that stood in this cell, so running
            // Init again leaks nothing.
            info_->setItem(r, c + 1, cell);
        }
    }
    // This and the code below depend on the checked button, so they follow once the format is
    // settled.
    PlaceHighlight();
    UpdateEmbedCode();
}

QString TFrmSaveAs::NewFilename() const
{
    // Puts together what Init took apart; the slash is added here because the folder field holds
    // its path without one at the end.
    return edFolder_->text() + QLatin1Char('/') + edFilename_->text();
}

QString TFrmSaveAs::ChosenExtension() const
{
    if (rbPictx_->isChecked())
        return QStringLiteral(".pictx");
    if (rbSVG_->isChecked())
        return QStringLiteral(".svg");
    // Reached for the bitmap choice, and also while no button is checked.
    return cbBitmapExt_->currentText();
}

// Column 0 of the table names the features, so the formats count from 1 to 3.
int TFrmSaveAs::ChosenColumn() const { return rbPictx_->isChecked() ? 1 : rbSVG_->isChecked() ? 2 : 3; }

void TFrmSaveAs::SetFocusFilename()
{
    const QString name = edFilename_->text();
    // Selects up to the first dot, so typing replaces the name and leaves the ending: in "a.b.png"
    // just "a" is selected. Without a dot the whole name is selected.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    edFilename_->setFocus();
    edFilename_->setSelection(0, int(dot < 0 ? name.size() : dot));
}

void TFrmSaveAs::FormatChanged()
{
    if (updatingControls_)
        return;
    cbBitmapExt_->setEnabled(rbBitmap_->isChecked());
    const QString extension = rbPictx_->isChecked() ? QStringLiteral(".PictX") : ChosenExtension();
    // The new extension must be in the name before Init runs, since Init sets the buttons from it;
    // with the old one the choice would jump back. The spelling ".PictX" does no harm, as
    // extensions are compared without regard to case.
    Init(WithExtension(NewFilename(), extension), hasImageMod_, hasLinks_, imageWidth_, imageHeight_);
    SetFocusFilename();
}

void TFrmSaveAs::CellClicked(int column)
{
    QRadioButton* const buttons[] = {rbPictx_, rbSVG_, rbBitmap_};
    if (column >= 1 && column <= 3) {
        QRadioButton* rb = buttons[column - 1];
        rb->setFocus();
        // click() is used because it emits clicked, which FormatChanged listens to; setChecked
        // would not. A button already checked is left alone to spare a needless rebuild.
        if (!rb->isChecked())
            rb->click();
    } else if (column == 0) {
        // The column of feature names stands for no format, so the focus goes to the current
        // choice.
        buttons[ChosenColumn() - 1]->setFocus();
    }
}

void TFrmSaveAs::CompleteFilename()
{
    const QString name = edFilename_->text();
    const QString ext = ExtensionOf(name).trimmed();
    if (ext.compare(QLatin1String(".pictx"), Qt::CaseInsensitive) == 0
        || ext.compare(QLatin1String(".svg"), Qt::CaseInsensitive) == 0)
        return;
    // An extension is added where the name has no dot at all: "tree" becomes "tree.svg" with SVG
    // chosen, while "tree.old" stays. An empty name turns into a bare extension, which SaveClicked
    // refuses.
    if (ext.isEmpty())
        edFilename_->setText(name + ChosenExtension());
}

void TFrmSaveAs::ChooseFolder()
{
    const char* filter = rbPictx_->isChecked() ? "crFilterSave1" : rbSVG_->isChecked() ? "crFilterSave2" : "crFilterSave3";
    // The dialog's own Save asks before a file is replaced.
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), NewFilename(),
                                                        FileDialogFilter(ResStr(filter)), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    // An empty answer means the file dialog was cancelled; folder and name stay as they were.
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    edFolder_->setText(info.absolutePath());
    edFilename_->setText(info.fileName());
    // The file dialog may return a name without an extension, which then gets that of the chosen
    // format.
    CompleteFilename();
}

void TFrmSaveAs::SaveClicked()
{
    // Saving with Enter does not move the focus out of the name field, so the extension is
    // completed here too, before the name is checked.
    CompleteFilename();
    const QString folder = edFolder_->text();
    const QString name = edFilename_->text();
    // The folder is checked for control characters alone, because its path contains slashes. The
    // name may hold neither "/" nor "~". holder remembers which of the two texts the message has
    // to quote.
    QChar bad = FirstInvalid(folder, QString());
    const QString* holder = &folder;
    if (bad.isNull()) {
        bad = FirstInvalid(name, QStringLiteral("/~"));
        holder = &name;
    }
    if (!bad.isNull()) {
        // Both values go into one arg call, so a percent sign with a digit in the name is not
        // taken for a place marker.
        prompts_.Error(this, ResStr("crFilenameInvalidChar").arg(QString(bad), *holder));
        return;
    }
    // A name of nothing but an extension names no document.
    if (name.trimmed().isEmpty() || QFileInfo(name).completeBaseName().trimmed().isEmpty()) {
        prompts_.Error(this, tr("Please enter a file name."));
        SetFocusFilename();
        return;
    }
    const QString path = NewFilename();
    // The order matters: the question is asked after the file is known to exist and to be another
    // than ownFile_. Answering no leaves the dialog open for another name.
    if (QFileInfo::exists(path) && !SameFilePath(path, ownFile_)
        && !prompts_.Confirm(this, tr("\"%1\" already exists. Do you want to replace it?").arg(name)))
        return;
    accept();
}

void TFrmSaveAs::UpdateEmbedCode()
{
    // The name goes into an address: percent-encoded, then escaped as text.
    const QString name =
        QString::fromLatin1(QUrl::toPercentEncoding(edFilename_->text())).toHtmlEscaped();
    QString object;
    QString image;
    if (rbEmbedFull_->isChecked()) {
        // The tags are written escaped so that the browser shows them as text, while <b> is real
        // markup. The name has to be filled in last: "my photo.svg" arrives as "my%20photo.svg",
        // and a later arg would take %20 for a place marker.
        object = QStringLiteral("&lt;object type=\"image/svg+xml\" width=\"<b>%1</b>\" height=\"<b>%2</b>\" "
                                "data=\"<b>%3</b>\"&gt;")
                     .arg(imageWidth_)
                     .arg(imageHeight_)
                     .arg(name);
        image = QStringLiteral("&lt;img width=\"<b>%1</b>\" height=\"<b>%2</b>\" src=\"<b>%3</b>\"&gt;")
                    .arg(imageWidth_)
                    .arg(imageHeight_)
                    .arg(name);
    } else {
        object = QStringLiteral("&lt;object type=\"image/svg+xml\" width=\"<b>100%</b>\" data=\"<b>%1</b>\"&gt;")
                     .arg(name);
        image = QStringLiteral("&lt;img width=\"<b>100%</b>\" src=\"<b>%1</b>\"&gt;").arg(name);
    }
    const QString paragraph = QStringLiteral("<p style=\"font-family:'Courier New',sans-serif;font-size:120%\">");
    QString body;
    // For SVG the image tag stands inside the object element as its fallback, and the closing tag
    // comes after it. For PictX a note from the resources takes the place of the code.
    if (rbSVG_->isChecked())
        body = paragraph + object + QStringLiteral("<br>&nbsp;&nbsp; ") + image + QStringLiteral("<br>")
               + QStringLiteral("&lt;/object&gt;") + QStringLiteral("</p>");
    else if (rbBitmap_->isChecked())
        body = paragraph + image + QStringLiteral("</p>");
    else
        body = ResStr("crEmbedInfoPictX");
    const QString color = settings_.CurrentThemeDarkmode() ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
    const QFont font = rbEmbedFull_->font();
    // pixelSize is -1 for a font set in points, which is then converted at 96 pixels per inch: 9
    // points give 12 pixels.
    const int size = int(std::nearbyint(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72));
    // color and body are replaced in a single step at the end, as the body can contain percent
    // codes that a further arg would read as markers.
    embedCode_->setHtml(QStringLiteral("<body style=\"background:none;font-family:'%1';font-size:%2px;color:%3\">%4"
                                       "</body>")
                            .arg(font.family())
                            .arg(size)
                            .arg(color, body));
}

QString TFrmSaveAs::EmbedCodeText() const
{
    // Line breaks become CR LF, no-break spaces plain spaces.
    QString text = embedCode_->document()->toPlainText();
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TFrmSaveAs::ToggleEmbedPanel()
{
    QString caption = btnEmbedcode_->text();
    // Removes the arrow and leaves the space before it, ready for the new arrow.
    caption.chop(1);
    if (embedTag_ == 0) {
        aniExpandwindow_->setDirection(QAbstractAnimation::Forward);
        btnEmbedcode_->setText(caption + QStringLiteral("\u25B2"));
        embedTag_ = 1;
        settings_.SetDefaultSaveShowCode(true);
        // The panel has to be visible before the window grows; AnimationStep hides it again once
        // closing is finished.
        pnlEmbedcode_->show();
    } else {
        aniExpandwindow_->setDirection(QAbstractAnimation::Backward);
        btnEmbedcode_->setText(caption + QStringLiteral("\u25BC"));
        embedTag_ = 0;
        settings_.SetDefaultSaveShowCode(false);
    }
    // Stopping first makes a click during a running animation start afresh from the end that
    // belongs to the new direction: 0 when opening, 1 when closing.
    aniExpandwindow_->stop();
    aniExpandwindow_->start();
}

void TFrmSaveAs::AnimationStep(double progress)
{
    // At progress 0.5 half of the panel's height has been added. The size is fixed anew at each
    // step because the user cannot resize the window.
    const int height = int(std::nearbyint(embedStart_ + (embedStop_ - embedStart_) * progress));
    setFixedSize(dialogWidth_, height);
    // The content shows only while the panel is fully open.
    pnlEmbedcodeContent_->setVisible(progress >= 1.0);
    // Opening also begins at progress 0, and there embedTag_ is already 1, so the panel is not
    // hidden at the start.
    if (progress <= 0.0 && embedTag_ == 0)
        pnlEmbedcode_->hide();
}

void TFrmSaveAs::PlaceHighlight()
{
    const int column = ChosenColumn();
    const QHeaderView* header = info_->horizontalHeader();
    // The section position is relative to the table's viewport, whereas the frame is a child of
    // the dialog, so it is mapped over.
    const QPoint left = info_->viewport()->mapTo(this, QPoint(header->sectionViewportPosition(column), 0));
    const int top = info_->geometry().top() - 2;
    const int bottom = rbPictx_->geometry().bottom() + 3;
    // Two pixels are added on each side: a column of 161 gets a frame of 165, reaching from the
    // table's top to below the format buttons.
    colHighlight_->setGeometry(left.x() - 2, top, header->sectionSize(column) + 4, bottom - top);
    colHighlight_->raise();
}

bool TFrmSaveAs::eventFilter(QObject* watched, QEvent* event)
{
    // Completes the extension as soon as the user leaves the field. The event is passed on, since
    // the line edit needs it as well.
    if (watched == edFilename_ && event->type() == QEvent::FocusOut)
        CompleteFilename();
    return QDialog::eventFilter(watched, event);
}

void TFrmSaveAs::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Shift+Minus asks for help; with Shift the key may come as "_".
    if ((event->key() == Qt::Key_Minus || event->key() == Qt::Key_Underscore)
        && (event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::ShiftModifier)) {
        btnHelp_->click();
        return;
    }
    // Other keys keep the usual behaviour of a dialog, such as Escape to cancel.
    QDialog::keyPressEvent(event);
}

void TFrmSaveAs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Repeated here because Init may have run before the layout had given the widgets their final
    // places.
    PlaceHighlight();
    SetFocusFilename();
}

void TFrmSaveAs::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The panel's animation changes the window height step by step, and the frame is placed again
    // after each change.
    PlaceHighlight();
}
