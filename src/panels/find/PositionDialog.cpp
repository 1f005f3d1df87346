/*
 * Builds its widgets once, then runs in three steps. Init reads the selection into values_ and
 * records what each field and flag first showed, the user edits, and Result pairs the current
 * state with that first state, so that the caller can tell an edit from an untouched value. Typing
 * a size, spinning it and closing the ratio lock all lead to SizeChanged, which works out the
 * other side. While updating_ is set SizeChanged returns at once, so filling the fields never
 * triggers the ratio. Result needs an earlier Init, which supplies the first texts.
 */
#include "panels/find/PositionDialog.h"

#include "panels/kit/NumberBox.h"

#include "shell/ShellDialogs.h"

#include "editing/View.h"
#include "editing/ViewSelection.h"
#include "platform/ResourceStrings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Left, top and rotation range from minus this to plus this; width and height start at 0.
constexpr double kLimit = 1000000;

// The shackle is drawn first so that the body, painted after it, covers the lower ends of its
// legs.
QPixmap Padlock(bool closed)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x3A, 0x3F, 0x45);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(10, 15);
    shackle.lineTo(10, 10);
    // Starts at the left edge, (10, 9), and sweeps clockwise over the top to (22, 9), where the
    // right leg begins.
    shackle.arcTo(QRectF(10, 3, 12, 12), 180, -180);
    // Closed, the right leg runs down to y 15, behind the body whose top is at 14; open, it ends
    // at 8 and leaves a gap.
    if (closed)
        shackle.lineTo(22, 15);
    else
        shackle.lineTo(22, 8);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(closed ? QColor(0xF2, 0xB1, 0x2E) : QColor(0xB8, 0xBD, 0xC2));
    p.drawRoundedRect(QRectF(6, 14, 20, 15), 3, 3);
    p.setBrush(ink);
    p.drawEllipse(QRectF(14, 18, 4, 4));
    p.drawRect(QRectF(15, 20, 2, 5));
    return pixmap;
}

} // namespace

// The On and Off pictures follow the checked state of a checkable button, so no code has to swap
// icons on a click.
QIcon PadlockIcon()
{
    QIcon icon;
    icon.addPixmap(Padlock(true), QIcon::Normal, QIcon::On);
    icon.addPixmap(Padlock(false), QIcon::Normal, QIcon::Off);
    return icon;
}

// Starts locked. It is returned by reference: LockClicked writes through it, and the next Init
// picks the choice up.
bool& TFrmPosition::LockRatio()
{
    static bool locked = true;
    return locked;
}

// No selection is known yet, so only empty widgets are made. Names, captions, boxes and grid rows
// all follow the order of TPositionFieldIndex; a new field has to be put at the same place in
// each.
TFrmPosition::TFrmPosition(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPosition"));
    setWindowTitle(tr("Position and Size"));
    auto* column = new QVBoxLayout(this);
    lbInfo_ = new QLabel(this);
    lbInfo_->setObjectName(QStringLiteral("lbInfo"));
    column->addWidget(lbInfo_);
    column->addWidget(new QLabel(tr("Element Name"), this));
    edName_ = new QLineEdit(this);
    edName_->setObjectName(QStringLiteral("edName"));
    // The validator matches the whole text, so only ASCII letters, digits and underscores can be
    // typed; the star lets an empty name pass too.
    edName_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z_]*")), edName_));
    column->addWidget(edName_);

    pnlPositionOptions_ = new QWidget(this);
    pnlPositionOptions_->setObjectName(QStringLiteral("pnlPositionOptions"));
    auto* grid = new QGridLayout(pnlPositionOptions_);
    grid->setContentsMargins(0, 8, 0, 0);
    const char* const names[pfCount] = {"edLeft", "edTop", "edWidth", "edHeight", "edRotation"};
    const QString captions[pfCount] = {tr("Left"), tr("Top"), tr("Width"), tr("Height"), tr("Rotation Angle")};
    for (int i = 0; i < pfCount; ++i) {
        auto* box = new TNumberBox(pnlPositionOptions_);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->SetRange(i == pfWidth || i == pfHeight ? 0 : -kLimit, kLimit);
        box->SetDecimals(2);
        box->Edit()->setPlaceholderText(ResStr("crMixed"));
        box->Edit()->installEventFilter(this);
        // The buttons step as this dialog does: a mixed field starts from
        // its smallest (down) or largest (up) value, a rotation wraps.
        disconnect(box->UpButton(), nullptr, box, nullptr);
        disconnect(box->DownButton(), nullptr, box, nullptr);
        // The index is captured by value because the lambda outlives the loop.
        connect(box->UpButton(), &QToolButton::clicked, this, [this, i] { Spin(i, true); });
        connect(box->DownButton(), &QToolButton::clicked, this, [this, i] { Spin(i, false); });
        boxes_[size_t(i)] = box;
        const int row = i == pfRotation ? 4 : i;
        grid->addWidget(new QLabel(captions[i], pnlPositionOptions_), row, 0);
        grid->addWidget(box, row, 1);
    }
    // textEdited reports typing but not setText, which is why Spin has to call SizeChanged itself.
    for (int i : {pfWidth, pfHeight})
        connect(Edit(i), &QLineEdit::textEdited, this, [this, i] { SizeChanged(i); });
    btnLockRatio_ = new QToolButton(pnlPositionOptions_);
    btnLockRatio_->setObjectName(QStringLiteral("btnLockRatio"));
    btnLockRatio_->setCheckable(true);
    btnLockRatio_->setIcon(PadlockIcon());
    btnLockRatio_->setIconSize(QSize(24, 24));
    btnLockRatio_->setToolTip(tr("Lock aspect ratio"));
    btnLockRatio_->setAutoRaise(true);
    // clicked, unlike toggled, is not sent by setChecked. Init can therefore show the lock open
    // for a selection without a ratio and leave the shared choice alone.
    connect(btnLockRatio_, &QToolButton::clicked, this, [this] { LockClicked(); });
    // Spans the width and height rows, 2 and 3, to stand beside both.
    grid->addWidget(btnLockRatio_, pfWidth, 2, 2, 1, Qt::AlignVCenter);
    cbMagnetic_ = new QCheckBox(tr("Element is magnetic to picture frame"), pnlPositionOptions_);
    cbMagnetic_->setObjectName(QStringLiteral("cbMagnetic"));
    cbHideOffline_ = new QCheckBox(tr("Element is hidden when offline"), pnlPositionOptions_);
    cbHideOffline_->setObjectName(QStringLiteral("cbHideOffline"));
    // The five fields take rows 0 to 4, so the flags begin at row 5.
    grid->addWidget(cbMagnetic_, 5, 0, 1, 3);
    grid->addWidget(cbHideOffline_, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    column->addWidget(pnlPositionOptions_);

    // A child of the dialog and not of the options panel, so it stays usable when Init disables
    // that panel for a rename.
    cbDisplayNone_ = new QCheckBox(tr("Element is hidden by default"), this);
    cbDisplayNone_->setObjectName(QStringLiteral("cbDisplayNone"));
    column->addWidget(cbDisplayNone_);
    auto* note = new QLabel(tr("(Use for animations and comments)"), this);
    note->setContentsMargins(22, 0, 0, 0);
    column->addWidget(note);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(313, 386);
}

// The field must be below pfCount; the index is not checked.
QLineEdit* TFrmPosition::Edit(int field) const { return boxes_[size_t(field)]->Edit(); }

// A null view or one without a selector counts as an empty selection: every number field is then
// blank, and the name, the lock and the magnetic box are disabled.
void TFrmPosition::Init(TfrmVIEW* view, bool nameChangeOnly)
{
    updating_ = true;
    if (nameChangeOnly) {
        setWindowTitle(ResStr("crRenameObject"));
        pnlPositionOptions_->setEnabled(false);
    }
    const std::vector<TKRVObject*> objects =
        view && view->Selector() ? view->Selector()->Objects() : std::vector<TKRVObject*>();
    values_ = ReadPositionValues(objects);
    lbInfo_->setText(ResStr("crMultiSelection").arg(values_.count));
    edName_->setText(values_.name);
    // An id belongs to one element, so with several selected the field is empty and disabled.
    edName_->setEnabled(values_.count == 1);
    btnLockRatio_->setEnabled(values_.RatioLockable());
    // A selection that cannot be locked shows an open lock, while LockRatio() keeps the user's
    // choice for the next one.
    btnLockRatio_->setChecked(btnLockRatio_->isEnabled() && LockRatio());
    for (int i = 0; i < pfCount; ++i) {
        TNumberBox* box = boxes_[size_t(i)];
        if (values_.Mixed(i)) {
            // Both the box and its first text are empty, so any number typed later differs from
            // what was first shown.
            box->SetValue(std::nullopt);
            initial_[size_t(i)].clear();
        } else {
            // The box's own form of the number, so that an untouched field
            // reads back exactly as first shown.
            box->SetValue(double(values_.minimum[size_t(i)]));
            initial_[size_t(i)] = box->Edit()->text();
        }
    }
    cbMagnetic_->setEnabled(values_.MagneticEditable());
    // A disabled box shows unchecked even when the elements are magnetic; Result passes the
    // enabled state along so that the two cases can be told apart.
    cbMagnetic_->setChecked(cbMagnetic_->isEnabled() && values_.magnetic == QLatin1String("1"));
    cbDisplayNone_->setChecked(values_.displayNone == QLatin1String("1"));
    cbHideOffline_->setChecked(values_.hideOffline == QLatin1String("1"));
    // A mixed flag counts as unchecked from now on.
    initialMagnetic_ = cbMagnetic_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    initialDisplayNone_ = cbDisplayNone_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    initialHideOffline_ = cbHideOffline_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    updating_ = false;
}

// Sets accepted without looking at how the dialog ended, so it is meant to be called after OK. An
// untouched field showing 12.5 gives "12.5" as both text and initial; an untouched mixed field
// gives two empty strings.
TPositionResult TFrmPosition::Result() const
{
    TPositionResult result;
    result.accepted = true;
    result.name = edName_->text();
    // Listed in the order of TPositionFieldIndex, so that index i means the same field here, in
    // Edit and in initial_.
    TPositionField* fields[pfCount] = {&result.left, &result.top, &result.width, &result.height, &result.rotation};
    for (int i = 0; i < pfCount; ++i) {
        fields[i]->text = Edit(i)->text();
        fields[i]->initial = initial_[size_t(i)];
    }
    result.magneticEnabled = cbMagnetic_->isEnabled();
    // Each flag is a pair: the state now, then the state first shown.
    result.magnetic = {cbMagnetic_->isChecked(), initialMagnetic_ == QLatin1String("1")};
    result.displayNone = {cbDisplayNone_->isChecked(), initialDisplayNone_ == QLatin1String("1")};
    result.hideOffline = {cbHideOffline_->isChecked(), initialHideOffline_ == QLatin1String("1")};
    return result;
}

// A disabled edit cannot take the focus, so with several elements the left field gets it instead
// of the name.
void TFrmPosition::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (edName_->isEnabled()) {
        edName_->setFocus();
        edName_->selectAll();
    } else {
        Edit(pfLeft)->setFocus();
    }
}

// Changes placeholders only and then hands the event on, so the edits still handle their own focus
// events.
bool TFrmPosition::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < pfCount; ++i) {
        if (watched != Edit(i))
            continue;
        if (event->type() == QEvent::FocusIn && Edit(i)->text().isEmpty()) {
            // A mixed field offers the value a spin would start from.
            const bool useMax = i == pfWidth || i == pfHeight || i == pfRotation;
            // Widths of 50 and 80 offer "80px", lefts of 10 and 30 offer "10px". It is only a
            // placeholder: the text stays empty, and Result sees no change.
            const float value = useMax ? values_.maximum[size_t(i)] : values_.minimum[size_t(i)];
            Edit(i)->setPlaceholderText(FormatPositionNumber(value)
                                        + (i == pfRotation ? QStringLiteral("\u00b0") : QStringLiteral("px")));
        } else if (event->type() == QEvent::FocusOut) {
            Edit(i)->setPlaceholderText(ResStr("crMixed"));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPosition::Spin(int field, bool up)
{
    const int value = SpinPositionValue(Edit(field)->text(), values_.minimum[size_t(field)],
                                        values_.maximum[size_t(field)], up, field == pfRotation);
    Edit(field)->setText(QString::number(value));
    // setText sends no textEdited, so the locked side is updated by hand here.
    if (field == pfWidth || field == pfHeight)
        SizeChanged(field);
}

// The ratio comes from the sizes Init read, not from the current texts, so rounding does not pile
// up from one keystroke to the next. For an element of 200 x 100, a typed width of 300 sets the
// height to 150.
void TFrmPosition::SizeChanged(int field)
{
    if (updating_ || !btnLockRatio_->isChecked() || !btnLockRatio_->isEnabled())
        return;
    const int other = field == pfWidth ? pfHeight : pfWidth;
    const QString text = LockedRatioText(Edit(field)->text(), values_.maximum[size_t(field)],
                                         values_.maximum[size_t(other)]);
    // Text that is no number, such as a field just cleared, leaves the other side as it was.
    if (text.isEmpty())
        return;
    updating_ = true;
    Edit(other)->setText(text);
    updating_ = false;
}

// Closing the lock recomputes the height from the width at once, replacing a height typed while it
// was open.
void TFrmPosition::LockClicked()
{
    LockRatio() = btnLockRatio_->isChecked();
    if (btnLockRatio_->isChecked())
        SizeChanged(pfWidth);
}
