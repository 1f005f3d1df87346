/*
 * Lets the user pick a share format, its options and a target, and hands the choice back to the
 * caller. RunShare drives the order: construct the dialog, fill it from the settings with Init,
 * run it modally, then write the settings back with Store once a share button has closed it.
 * ListShareAsClick is the hub in between: both Init and a change of the current list row go
 * through it, and it decides which boxes and buttons are enabled. The format number ties
 * everything together, being at once list row, item data and index into the icon names.
 */
#include "panels/ShareDialog.h"

#include "shell/DocumentFiles.h"
#include "shell/Helpers.h"
#include "shell/SharingFormats.h"
#include "shell/Userdata.h"

#include "platform/ResourceStrings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Outside any namespace: the resource initialiser is a global function.
static void InitShareResources()
{
    // The static local runs the registration once, however often this is called. Both
    // ShareFormatIcon and the dialog constructor call it first, since icons can be asked for
    // without a TFrmShare and the constructor loads button icons itself.
    static const bool done = [] {
        Q_INIT_RESOURCE(ShareResources);
        return true;
    }();
    (void)done;
}

namespace {

constexpr int kItemSize = 64;
constexpr int kColumns = 4;
// Leaves 64 - 2 * 6 = 52 pixels a side for the icon.
constexpr int kIconInset = 6;

// Indexed by format number, so the order must follow the sf constants. A name missing at the end
// would compile and leave a null pointer here.
const char* const kIconNames[kShareFormatCount] = {"png", "jpg", "bmp", "svg", "rtf", "html", "qd"};

// Each item is its icon, inset on every side and slightly faded; the item
// under the pointer and the chosen one are highlighted behind it.
class TShareItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Opacity and render hint set below would otherwise carry over to whatever is painted next
        // with the same painter.
        painter->save();
        const QRect r = option.rect;
        const QColor highlight = option.palette.color(QPalette::Highlight);
        // Selection is tested first, so a chosen item under the pointer keeps the stronger fill
        // (alpha 90 against 40, of 255).
        if (option.state & QStyle::State_Selected) {
            QColor fill = highlight;
            fill.setAlpha(90);
            painter->fillRect(r, fill);
        } else if (option.state & QStyle::State_MouseOver) {
            QColor fill = highlight;
            fill.setAlpha(40);
            painter->fillRect(r, fill);
        }
        // Set after the fills, so that only the icon is faded and not the highlight.
        painter->setOpacity(0.8);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap icon = ShareFormatIcon(index.data(Qt::UserRole).toInt());
        painter->drawPixmap(r.adjusted(kIconInset, kIconInset, -kIconInset, -kIconInset), icon);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {kItemSize, kItemSize};
    }
};

} // namespace

// Builds the resource path from the format's name: 3 picks "svg" and loads
// ":/share/share-svg.png". A number out of range gives a null pixmap, which draws as nothing.
QPixmap ShareFormatIcon(int format)
{
    InitShareResources();
    if (format < 0 || format >= kShareFormatCount)
        return {};
    return QPixmap(QStringLiteral(":/share/share-%1.png").arg(QLatin1String(kIconNames[format])));
}

// A format without a case here gets an empty text, so a new one needs its line added.
QString TFrmShare::DetailText(int format)
{
    switch (format) {
    case sfPNG:
        return tr("Share as transparent PNG image.");
    case sfJPG:
        return tr("JPEG files are smaller than PNG, but do not support transparency.");
    case sfBMP:
        return tr("The Bitmap format is widely compatible with almost every image editor.");
    case sfSVG:
        return tr("Very few apps recognize the SVG clipboard format, but Microsoft Word does.");
    case sfRTF:
        return tr("Share as Richtext. Most word processors can paste and import this.");
    case sfHTML:
        return tr("Share as HTML page (e.g. to insert into a HTML editor)");
    case sfQD:
        return tr("Share with the help-authoring tool: paste the content into a topic there.");
    default:
        return QString();
    }
}

TFrmShare::TFrmShare(QWidget* parent) : QDialog(parent)
{
    InitShareResources();
    setObjectName(QStringLiteral("FrmShare"));
    setWindowTitle(tr("Share As"));
    auto* column = new QVBoxLayout(this);

    lbShareAs_ = new QListWidget(this);
    lbShareAs_->setObjectName(QStringLiteral("lbShareAs"));
    lbShareAs_->setViewMode(QListView::IconMode);
    lbShareAs_->setMovement(QListView::Static);
    lbShareAs_->setFlow(QListView::LeftToRight);
    lbShareAs_->setWrapping(true);
    lbShareAs_->setResizeMode(QListView::Adjust);
    lbShareAs_->setGridSize(QSize(kItemSize, kItemSize));
    lbShareAs_->setUniformItemSizes(true);
    lbShareAs_->setSpacing(0);
    lbShareAs_->setMouseTracking(true);
    lbShareAs_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbShareAs_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbShareAs_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbShareAs_->setItemDelegate(new TShareItemDelegate(lbShareAs_));
    // Division rounded up: seven formats in four columns give (7 + 3) / 4 = 2 rows. The list is
    // fixed to that size because its scroll bars are off, so a further row has to be counted here
    // to be in view. The two extra pixels are slack beyond the exact width and height of the
    // cells.
    const int rows = (kShareFormatCount + kColumns - 1) / kColumns;
    const int frame = 2 * lbShareAs_->frameWidth();
    lbShareAs_->setFixedSize(kColumns * kItemSize + frame + 2, rows * kItemSize + frame + 2);
    for (int i = 0; i < kShareFormatCount; ++i) {
        auto* item = new QListWidgetItem(lbShareAs_);
        // Row and format number are the same, which lets the row handler below pass its row
        // straight on as a format. The delegate reads the number from this role to find the icon.
        item->setData(Qt::UserRole, i);
        item->setToolTip(QLatin1String(ShareFormatInfo(i).name));
        item->setSizeHint(QSize(kItemSize, kItemSize));
    }
    column->addWidget(lbShareAs_, 0, Qt::AlignHCenter);

    lbShareInfo_ = new QLabel(this);
    lbShareInfo_->setObjectName(QStringLiteral("lbShareInfo"));
    lbShareInfo_->setWordWrap(true);
    lbShareInfo_->setTextFormat(Qt::PlainText);
    // Keeps room for two lines, so the controls below stay put when the detail text changes
    // between one line and two.
    lbShareInfo_->setMinimumHeight(2 * fontMetrics().lineSpacing());
    column->addWidget(lbShareInfo_);
    cbShareScaleImage_ = new QCheckBox(tr("Scale image to page width"), this);
    cbShareScaleImage_->setObjectName(QStringLiteral("cbShareScaleImage"));
    cbShareNumberingTable_ = new QCheckBox(tr("Add table for numbering steps"), this);
    cbShareNumberingTable_->setObjectName(QStringLiteral("cbShareNumberingTable"));
    column->addWidget(cbShareScaleImage_);
    column->addWidget(cbShareNumberingTable_);
    // A box the user ticks remembers it for the formats that offer it.
    for (QCheckBox* box : {cbShareScaleImage_, cbShareNumberingTable_})
        connect(box, &QCheckBox::clicked, this, [box](bool on) { SetControlTag(box, on ? 1 : 0); });

    auto* targets = new QHBoxLayout;
    btnShareToClipboard_ = ShareButton(QStringLiteral("btnShareToClipboard"), ResStr("crShareToPasteboard"),
                                       tr("Copies the selected format"), "share-to-clipboard", stClipboard);
    btnShareToFile_ = ShareButton(QStringLiteral("btnShareToFile"), tr("Export as File..."),
                                  tr("Exports the image as a file on disk."), "share-to-file", stFile);
    btnShareToTemp_ = ShareButton(QStringLiteral("btnShareToTemp"), tr("Save Temporary File"),
                                  tr("Creates a unique (auto-named) temporary file. Temporary files are automatically "
                                     "deleted when you close Pictova."),
                                  "share-to-temp", stTemporaryFile);
    for (QPushButton* b : {btnShareToClipboard_, btnShareToFile_, btnShareToTemp_})
        targets->addWidget(b);
    column->addLayout(targets);

    auto* bottom = new QHBoxLayout;
    cbOpenExternal_ = new QCheckBox(tr("Open File when Created"), this);
    cbOpenExternal_->setObjectName(QStringLiteral("cbOpenExternal"));
    bottom->addWidget(cbOpenExternal_);
    bottom->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    column->addLayout(bottom);

    // Reacts to the current row rather than to clicks, so the arrow keys choose a format too. The
    // row is -1 when the list has no current item.
    connect(lbShareAs_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListShareAsClick(row);
    });
}

// Creates a disabled button that ends the dialog with its own target; ListShareAsClick enables it
// once a format is known. The target is stored before accept() so that it is in place when exec()
// returns.
QPushButton* TFrmShare::ShareButton(const QString& name, const QString& text, const QString& hint, const char* icon,
                                    int target)
{
    auto* button = new QPushButton(QIcon(QStringLiteral(":/share/%1.png").arg(QLatin1String(icon))), text, this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIconSize(QSize(24, 24));
    button->setEnabled(false);
    SetControlTag(button, target);
    connect(button, &QPushButton::clicked, this, [this, target] {
        target_ = target;
        accept();
    });
    return button;
}

void TFrmShare::Init(const TUserdata& settings)
{
    const std::pair<QCheckBox*, bool> boxes[] = {{cbShareScaleImage_, settings.ShareScaleImage()},
                                                 {cbShareNumberingTable_, settings.ShareNumberingTable()},
                                                 {cbOpenExternal_, settings.ShareOpen()}};
    // The tag is set by hand because setChecked does not emit clicked, the signal that updates it
    // for the user. It must be set before ListShareAsClick, which restores the ticks from the
    // tags.
    for (const auto& [box, on] : boxes) {
        box->setChecked(on);
        SetControlTag(box, on ? 1 : 0);
    }
    const int stored = ShareFormatIndex(settings.ShareFormat());
    const int format = stored >= 0 ? stored : int(sfSVG);
    {
        // The signal is blocked and the handler called directly, so it runs exactly once, even if
        // this row was already current and no signal would have come.
        const QSignalBlocker blocker(lbShareAs_);
        lbShareAs_->setCurrentRow(format);
    }
    ListShareAsClick(format);
}

void TFrmShare::ListShareAsClick(int format)
{
    if (format < 0 || format >= kShareFormatCount)
        return;
    format_ = format;
    const TShareFormatInfo& info = ShareFormatInfo(format);
    lbShareInfo_->setText(DetailText(format));
    cbShareScaleImage_->setEnabled(info.scaleImage);
    cbShareNumberingTable_->setEnabled(info.numberingTable);
    // The tag holds what the user wants, the tick what the format allows. With scaling wanted, a
    // format that does not offer it shows the box disabled and unticked, and the next one that
    // does shows it ticked again. This has to follow the setEnabled calls, as it reads their
    // result.
    for (QCheckBox* box : {cbShareScaleImage_, cbShareNumberingTable_})
        box->setChecked(box->isEnabled() && ControlTag(box) > 0);
    btnShareToClipboard_->setEnabled(true);
    // A format with an empty extension cannot be written as a file, which leaves the clipboard as
    // its one target.
    const bool files = *info.extension != '\0';
    btnShareToFile_->setEnabled(files);
    btnShareToTemp_->setEnabled(files);
    cbOpenExternal_->setEnabled(files);
}

// Skips disabled boxes: ListShareAsClick unticks the option boxes a format lacks, and storing that
// would overwrite the user's preference with false.
void TFrmShare::Store(TUserdata& settings) const
{
    if (cbShareScaleImage_->isEnabled())
        settings.SetShareScaleImage(cbShareScaleImage_->isChecked());
    if (cbShareNumberingTable_->isEnabled())
        settings.SetShareNumberingTable(cbShareNumberingTable_->isChecked());
    if (cbOpenExternal_->isEnabled())
        settings.SetShareOpen(cbOpenExternal_->isChecked());
    // Saved by name, which Init turns back into a number through ShareFormatIndex.
    settings.SetShareFormat(QLatin1String(ShareFormatInfo(format_).name));
}

TFrmShareTempInfo::TFrmShareTempInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmShareTempInfo"));
    setWindowTitle(tr("Share Information"));
    auto* outer = new QHBoxLayout(this);
    imgFile_ = new QLabel(this);
    imgFile_->setObjectName(QStringLiteral("imgFile"));
    imgFile_->setFixedSize(kItemSize, kItemSize);
    // Stretches the pixmap to the label's fixed square, whatever its own size.
    imgFile_->setScaledContents(true);
    outer->addWidget(imgFile_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    lbShareInfo_ = new QLabel(this);
    lbShareInfo_->setObjectName(QStringLiteral("lbShareInfo"));
    lbShareInfo_->setWordWrap(true);
    // The text comes from the caller; as plain text, characters such as "<" appear literally.
    lbShareInfo_->setTextFormat(Qt::PlainText);
    lbShareInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbShareInfo_->setMinimumWidth(360);
    column->addWidget(lbShareInfo_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    column->addLayout(buttons);
}

void TFrmShareTempInfo::Init(const QString& text, int format)
{
    lbShareInfo_->setText(text);
    imgFile_->setPixmap(ShareFormatIcon(format));
}

// Returns a default-constructed choice and leaves the settings alone on Cancel. The check on the
// target also covers a dialog accepted by other means than a share button, as Target() is then
// still -1.
TShareChoice TPanelSharingDialogs::RunShare(QWidget* parent, TUserdata& settings)
{
    TFrmShare dialog(parent);
    dialog.Init(settings);
    TShareChoice choice;
    if (dialog.exec() != QDialog::Accepted || dialog.Target() < 0)
        return choice;
    dialog.Store(settings);
    choice.format = dialog.Format();
    choice.target = dialog.Target();
    return choice;
}

// The extension must bring its own dot: ".png" becomes the filter "*.png|*.png", description and
// pattern alike. The result is empty when the user cancels.
QString TPanelSharingDialogs::AskShareFile(QWidget* parent, const QString& suggested, const QString& extension)
{
    const QString pattern = QLatin1Char('*') + extension;
    return QFileDialog::getSaveFileName(parent, QString(), suggested,
                                        FileDialogFilter(pattern + QLatin1Char('|') + pattern));
}

void TPanelSharingDialogs::RunShareTempInfo(QWidget* parent, const QString& text, int format)
{
    TFrmShareTempInfo dialog(parent);
    dialog.Init(text, format);
    dialog.exec();
}
