/*
 * Builds the three-step form and keeps its steps consistent. Init fills both trigger combo boxes
 * and the element list in one walk over the view's elements, so an index means the same element in
 * each. User changes arrive through TriggerClicked, TriggerChanged or a list's selection signal
 * and end in UpdateControls, which derives availability, circles and the Add button from the
 * widgets' present state. isUpdating_ and signal blockers stop changes made by the code from
 * starting that cycle again. The Chosen methods read the widgets; entries hold plain pointers, so
 * the elements must outlive them.
 */
#include "panels/animation/InsertAnimationDialog.h"

#include "panels/animation/AnimationIcons.h"
#include "panels/animation/AnimationList.h"

#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVCustomShape.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTable.h"
#include "shell/Helpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kDialogWidth = 746;
constexpr int kDialogHeight = 434;
constexpr int kComboPopupWidth = 250;

// The three Can predicates decide by class through dynamic_cast, so a class derived from a listed
// one passes too. A null element fails them all.
bool CanFill(const TKRVObject* o)
{
    return dynamic_cast<const TKRVShape*>(o) || dynamic_cast<const TKRVSvgImage*>(o) ||
           dynamic_cast<const TKRVSpotlight*>(o) || dynamic_cast<const TKRVGroup*>(o);
}
bool CanOutline(const TKRVObject* o)
{
    return dynamic_cast<const TKRVLine*>(o) ||
           (dynamic_cast<const TKRVCustomShape*>(o) && !dynamic_cast<const TKRVTable*>(o)) ||
           dynamic_cast<const TKRVCustomImage*>(o) || dynamic_cast<const TKRVSvgImage*>(o) ||
           dynamic_cast<const TKRVGroup*>(o);
}
bool CanColorText(const TKRVObject* o)
{
    return dynamic_cast<const TKRVCustomShape*>(o) || dynamic_cast<const TKRVSvgImage*>(o);
}

// One row of the property list. tag is the number ChosenProperties hands out; available tests one
// element, and null there means the row suits every element.
struct TPropertyRow {
    const char* text;
    int tag;
    int icon;
    bool (*available)(const TKRVObject*);
};
// List rows follow this order and UpdateControls looks a row up here by its index, so the list
// must stay unsorted. Tags don't follow the order: Rotation is row 1 with tag 2, Scale is row 2
// with tag 1.
const TPropertyRow kPropertyRows[] = {
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Position"), 0, aiMove, nullptr},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Rotation"), 2, aiRotate, nullptr},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Scale"), 1, aiScale, nullptr},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Opacity"), 3, aiOpacity, nullptr},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Fill Color"), 4, aiFill, CanFill},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Outline Color and Style"), 5, aiOutline, CanOutline},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Text Color"), 6, aiText, CanColorText},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Show Element"), 7, aiShow, nullptr},
    {QT_TRANSLATE_NOOP("TFrmInsertAnimation", "Hide Element"), 8, aiHide, nullptr},
};

// Stores the pointer as void* without taking ownership. The parameter type makes a derived pointer
// a TKRVObject* first, which is the type EntryElement casts back to.
QVariant ElementData(TKRVObject* o) { return QVariant::fromValue(static_cast<void*>(o)); }
} // namespace

// ------------------------------------------------------------------ circles

TStepCircle::TStepCircle(int number, QWidget* parent) : QWidget(parent), number_(number)
{
    setFixedSize(26, 26);
}

void TStepCircle::SetFill(const QColor& c)
{
    if (fill_ == c)
        return;
    fill_ = c;
    update();
}

void TStepCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(fill_);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
}

// ------------------------------------------------------------------- dialog

TFrmInsertAnimation::TFrmInsertAnimation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInsertAnimation"));
    setWindowTitle(tr("Add Animation"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);

    // The three numbered steps above their boxes.
    auto* steps = new QHBoxLayout;
    auto* boxes = new QHBoxLayout;
    const char* captions[] = {
        QT_TR_NOOP("Choose what triggers this animation."),
        QT_TR_NOOP("Select the element(s) you want to animate"),
        QT_TR_NOOP("Select the properties of the animated elements."),
    };
    auto* picture = new QLabel(this);
    picture->setPixmap(AnimationPixmap(aiAdd, 32));
    steps->addWidget(picture);
    // circles_ is filled in step order, so step 1 is at index 0; Circle and UpdateControls rely on
    // that.
    for (int i = 0; i < 3; ++i) {
        auto* circle = new TStepCircle(i + 1, this);
        circle->setObjectName(QStringLiteral("circle%1").arg(i + 1));
        circles_.push_back(circle);
        auto* caption = new QLabel(tr(captions[i]), this);
        caption->setWordWrap(true);
        steps->addWidget(circle);
        steps->addWidget(caption, 1);
    }
    column->addLayout(steps);

    // 1. The trigger.
    auto* gbTrigger = new QGroupBox(tr("Animation Trigger"), this);
    gbTrigger->setObjectName(QStringLiteral("gbTrigger"));
    auto* trig = new QVBoxLayout(gbTrigger);
    auto caption = [&](QLabel*& icon, const QString& text) {
        auto* row = new QHBoxLayout;
        icon = new QLabel(gbTrigger);
        icon->setFixedSize(32, 32);
        row->addWidget(icon);
        auto* label = new QLabel(text, gbTrigger);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        row->addWidget(label, 1);
        trig->addLayout(row);
    };
    auto combo = [&](const char* name) {
        auto* cb = new QComboBox(gbTrigger);
        cb->setObjectName(QString::fromLatin1(name));
        cb->setMaxVisibleItems(20);
        cb->setEnabled(false);
        cb->view()->setMinimumWidth(kComboPopupWidth);
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(12);
        return cb;
    };
    caption(hoverIcon_, tr("When mouse is over..."));
    // All three radio buttons have gbTrigger as parent, which makes them mutually exclusive
    // although they sit in different layouts under two captions.
    rbHoverRoot_ = new QRadioButton(tr("Anywhere in SVG image"), gbTrigger);
    rbHoverRoot_->setObjectName(QStringLiteral("rbHoverRoot"));
    // Checked before toggled is connected, so TriggerClicked doesn't run yet; the UpdateControls
    // call that ends the constructor sets the first state.
    rbHoverRoot_->setChecked(true);
    trig->addWidget(rbHoverRoot_);
    auto* hoverRow = new QHBoxLayout;
    rbHoverObject_ = new QRadioButton(tr("Element:"), gbTrigger);
    rbHoverObject_->setObjectName(QStringLiteral("rbHoverObject"));
    cbHoverTarget_ = combo("cbHoverTarget");
    hoverRow->addWidget(rbHoverObject_);
    hoverRow->addWidget(cbHoverTarget_, 1);
    trig->addLayout(hoverRow);
    trig->addSpacing(12);
    caption(clickIcon_, tr("When user clicks on..."));
    auto* clickRow = new QHBoxLayout;
    rbClickObject_ = new QRadioButton(tr("Element:"), gbTrigger);
    rbClickObject_->setObjectName(QStringLiteral("rbClickObject"));
    cbClickTarget_ = combo("cbClickTarget");
    clickRow->addWidget(rbClickObject_);
    clickRow->addWidget(cbClickTarget_, 1);
    trig->addLayout(clickRow);
    trig->addStretch();
    boxes->addWidget(gbTrigger, 1);

    // 2. The elements.
    gbAnimatedObjects_ = new QGroupBox(tr("Animated Elements"), this);
    gbAnimatedObjects_->setObjectName(QStringLiteral("gbAnimatedObjects"));
    gbAnimatedObjects_->setEnabled(false);
    auto* objs = new QVBoxLayout(gbAnimatedObjects_);
    lbAnimatedObjects_ = new QListWidget(gbAnimatedObjects_);
    lbAnimatedObjects_->setObjectName(QStringLiteral("lbAnimatedObjects"));
    lbAnimatedObjects_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbAnimatedObjects_->setUniformItemSizes(true);
    objs->addWidget(lbAnimatedObjects_);
    boxes->addWidget(gbAnimatedObjects_, 1);

    // 3. The properties.
    gbProperties_ = new QGroupBox(tr("Animated Properties"), this);
    gbProperties_->setObjectName(QStringLiteral("gbProperties"));
    gbProperties_->setEnabled(false);
    auto* props = new QVBoxLayout(gbProperties_);
    lbAnimationTypes_ = new QListWidget(gbProperties_);
    lbAnimationTypes_->setObjectName(QStringLiteral("lbAnimationTypes"));
    lbAnimationTypes_->setSelectionMode(QAbstractItemView::MultiSelection);
    lbAnimationTypes_->setIconSize(QSize(24, 24));
    for (const TPropertyRow& r : kPropertyRows) {
        auto* item = new QListWidgetItem(AnimationIcon(r.icon), tr(r.text), lbAnimationTypes_);
        item->setData(Qt::UserRole, r.tag);
        item->setSizeHint(QSize(0, kPropertyRowHeight));
    }
    props->addWidget(lbAnimationTypes_);
    boxes->addWidget(gbProperties_, 1);
    column->addLayout(boxes, 1);

    // Designed with the confirming button on the left; shown the other way round.
    auto* buttons = new QHBoxLayout;
    btnHelp_ = new QPushButton(QStringLiteral("?"), this);
    btnHelp_->setObjectName(QStringLiteral("btnHelp"));
    btnHelp_->setFixedWidth(btnHelp_->fontMetrics().horizontalAdvance(QStringLiteral("?")) * 3 + 16);
    SetHelpContext(btnHelp_, kHelpContext);
    btnCancel_ = new QPushButton(tr("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnOK_ = new QPushButton(tr("Add Animation"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnOK_->setEnabled(false);
    buttons->addWidget(btnHelp_);
    buttons->addStretch();
    buttons->addWidget(btnCancel_);
    buttons->addWidget(btnOK_);
    column->addLayout(buttons);
    SetHelpContext(this, kHelpContext);

    connect(btnHelp_, &QPushButton::clicked, this, [this] {
        ShowDialogHelp(btnHelp_);
        raise();
        activateWindow();
    });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    // toggled fires for the button that goes off as well as for the one that goes on; acting on
    // the latter alone gives one TriggerClicked per change.
    for (QRadioButton* rb : {rbHoverRoot_, rbHoverObject_, rbClickObject_})
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            if (on)
                TriggerClicked(rb);
        });
    for (QComboBox* cb : {cbHoverTarget_, cbClickTarget_})
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb] { TriggerChanged(cb); });
    connect(lbAnimatedObjects_, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(lbAnimationTypes_, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });

    setFixedSize(kDialogWidth, kDialogHeight);
    UpdateControls();
}

TKRVObject* TFrmInsertAnimation::EntryElement(const QVariant& data)
{
    return static_cast<TKRVObject*>(data.value<void*>());
}

// Works in a fixed order: fill the lists, set the trigger under blocked signals, then select the
// animated element and let one UpdateControls settle the rest. Without a view the lists stay as
// they were, and just the icons and the enabling are refreshed.
void TFrmInsertAnimation::Init(TfrmVIEW* view, const TKRVAnimationItem* ani)
{
    hoverIcon_->setPixmap(AnimationPixmap(aiMouseOver, 32));
    clickIcon_->setPixmap(AnimationPixmap(aiClick, 32));
    // While this is set, the UpdateControls calls made through TriggerClicked return at once, so
    // nothing is worked out from half-filled lists.
    isUpdating_ = true;
    TKRVObject* preselect = nullptr;
    int noted = -1;
    if (view) {
        const QSignalBlocker b1(cbHoverTarget_), b2(cbClickTarget_), b3(lbAnimatedObjects_);
        const QSignalBlocker b4(rbHoverRoot_), b5(rbHoverObject_), b6(rbClickObject_);
        const auto& selected = view->Selector()->Objects();
        firstObject_ = selected.empty() ? nullptr : selected.front();
        TAnimationScope scope = TAnimationScope::Hover;
        QString trigger = QStringLiteral("*");
        preselect = firstObject_;
        if (ani) {
            scope = ani->Scope;
            // An empty trigger stands for the animated element itself, so the target's name is
            // used. Without a target it stays empty and is handled as an element trigger, not as
            // the root.
            trigger = ani->Trigger.isEmpty() && ani->Target ? ani->Target->Name() : ani->Trigger.trimmed();
            preselect = ani->Target;
        }
        cbHoverTarget_->clear();
        cbClickTarget_->clear();
        lbAnimatedObjects_->clear();
        // The three lists share their positions.
        ForEachListedElement(view->CNV(), [&](TKRVObject* obj, const QString& text) {
            // noted takes the index just added, count minus one: a match on the third entry gives
            // 3 - 1 = 2. Case is ignored, and with several matches the last one wins.
            cbHoverTarget_->addItem(text, ElementData(obj));
            cbClickTarget_->addItem(text, ElementData(obj));
            auto* row = new QListWidgetItem(text, lbAnimatedObjects_);
            row->setData(Qt::UserRole, ElementData(obj));
            row->setSizeHint(QSize(0, kElementRowHeight));
            if (obj->Name().compare(trigger, Qt::CaseInsensitive) == 0)
                noted = cbHoverTarget_->count() - 1;
        });
        // Adding the first entry chose it: no entry is chosen until asked.
        cbHoverTarget_->setCurrentIndex(-1);
        cbClickTarget_->setCurrentIndex(-1);
        // setChecked emits nothing here because the buttons are blocked, so TriggerClicked is
        // called by hand to enable the right combo box.
        if (scope == TAnimationScope::Click) {
            rbClickObject_->setChecked(true);
            cbClickTarget_->setCurrentIndex(noted);
            TriggerClicked(rbClickObject_);
            // The disabled combo box gets the same element, so switching to its radio button keeps
            // the trigger element.
            cbHoverTarget_->setCurrentIndex(noted);
        } else if (trigger == QLatin1String("*")) {
            rbHoverRoot_->setChecked(true);
            TriggerClicked(rbHoverRoot_);
        } else {
            rbHoverObject_->setChecked(true);
            cbHoverTarget_->setCurrentIndex(noted);
            TriggerClicked(rbHoverObject_);
            cbClickTarget_->setCurrentIndex(noted);
        }
        if (noted >= 0) {
            // NoUpdate moves the current row without selecting it. This position stands unless
            // SelectElementRows finds a row for preselect and moves there.
            lbAnimatedObjects_->setCurrentRow(noted, QItemSelectionModel::NoUpdate);
            lbAnimatedObjects_->verticalScrollBar()->setValue(noted);
        }
    }
    // Must be cleared before the final UpdateControls, which would otherwise return without
    // setting the circles, boxes and Add button.
    isUpdating_ = false;
    if (preselect)
        SelectElementRows(preselect);
    UpdateControls();
}

// Makes element the sole selection; one that isn't listed leaves nothing selected. The signals are
// blocked meanwhile, so callers run UpdateControls afterwards.
void TFrmInsertAnimation::SelectElementRows(TKRVObject* element)
{
    int first = -1;
    {
        const QSignalBlocker block(lbAnimatedObjects_);
        for (int i = 0; i < lbAnimatedObjects_->count(); ++i) {
            QListWidgetItem* row = lbAnimatedObjects_->item(i);
            const bool match = EntryElement(row->data(Qt::UserRole)) == element;
            row->setSelected(match);
            if (match && first < 0)
                first = i;
        }
    }
    if (first >= 0) {
        lbAnimatedObjects_->setCurrentRow(first, QItemSelectionModel::NoUpdate);
        lbAnimatedObjects_->scrollToItem(lbAnimatedObjects_->item(first), QAbstractItemView::PositionAtTop);
    }
}

// The root button matches neither comparison, so both combo boxes go off. The selected element
// rows stay as they are until a combo box entry changes.
void TFrmInsertAnimation::TriggerClicked(QRadioButton* sender)
{
    cbHoverTarget_->setEnabled(sender == rbHoverObject_);
    cbClickTarget_->setEnabled(sender == rbClickObject_);
    UpdateControls();
}

// Picking a trigger element also makes it the animated element: with rows A and B selected,
// choosing C leaves just C selected. More elements can be added in the list after that. An index
// of -1 leaves the rows alone.
void TFrmInsertAnimation::TriggerChanged(QComboBox* sender)
{
    if (isUpdating_)
        return;
    if (sender->currentIndex() >= 0)
        SelectElementRows(EntryElement(sender->currentData()));
    UpdateControls();
}

// Keeps no step state of its own, so it can be called after any change. The property rows are
// settled first, because dropping an unavailable property can undo the third step.
void TFrmInsertAnimation::UpdateControls()
{
    if (isUpdating_)
        return;
    isUpdating_ = true;
    {
        const std::vector<TKRVObject*> elements = ChosenElements();
        // Clearing a row would otherwise signal a selection change and call back into this method.
        const QSignalBlocker block(lbAnimationTypes_);
        for (int i = 0; i < lbAnimationTypes_->count(); ++i) {
            QListWidgetItem* row = lbAnimationTypes_->item(i);
            const auto available = kPropertyRows[i].available;
            // A row is enabled when all chosen elements pass its test: one element among ten that
            // fails CanFill disables Fill Color. With no elements chosen every row is enabled, but
            // the properties box itself is disabled below.
            bool enabled = true;
            if (available)
                for (const TKRVObject* o : elements)
                    enabled = enabled && available(o);
            row->setFlags(enabled ? row->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                  : row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            // Disabling a row doesn't clear its selection, so that is done here; it isn't restored
            // when the row becomes available again.
            if (!enabled && row->isSelected())
                row->setSelected(false);
        }
    }
    isUpdating_ = false;

    // Each step counts only when the one before it does. With an Element button checked and no
    // entry chosen, trigger is false, so elements and all are false too, even if rows are still
    // selected.
    const bool trigger = rbHoverRoot_->isChecked() || (rbHoverObject_->isChecked() && cbHoverTarget_->currentIndex() >= 0) ||
                         (rbClickObject_->isChecked() && cbClickTarget_->currentIndex() >= 0);
    const bool elements = trigger && !lbAnimatedObjects_->selectedItems().isEmpty();
    const bool all = elements && !ChosenProperties().empty();
    const QColor done = QColor::fromRgba(kStepDone);
    circles_[0]->SetFill(trigger ? done : QColor(Qt::white));
    circles_[1]->SetFill(elements ? done : QColor(Qt::white));
    circles_[2]->SetFill(all ? done : QColor(Qt::white));
    gbAnimatedObjects_->setEnabled(trigger);
    gbProperties_->setEnabled(elements);
    btnOK_->setEnabled(all);
}

// Testing row by row gives list order, whichever order the user clicked in. The result is empty
// when nothing is selected.
std::vector<TKRVObject*> TFrmInsertAnimation::ChosenElements() const
{
    std::vector<TKRVObject*> out;
    for (int i = 0; i < lbAnimatedObjects_->count(); ++i)
        if (lbAnimatedObjects_->item(i)->isSelected())
            out.push_back(EntryElement(lbAnimatedObjects_->item(i)->data(Qt::UserRole)));
    return out;
}

// Returns tags, not row numbers: choosing Rotation and Scale gives 2, 1.
std::vector<int> TFrmInsertAnimation::ChosenProperties() const
{
    std::vector<int> out;
    for (int i = 0; i < lbAnimationTypes_->count(); ++i) {
        const QListWidgetItem* row = lbAnimationTypes_->item(i);
        if (row->isSelected() && (row->flags() & Qt::ItemIsEnabled))
            out.push_back(row->data(Qt::UserRole).toInt());
    }
    return out;
}

TAnimationScope TFrmInsertAnimation::ChosenScope() const
{
    return rbClickObject_->isChecked() ? TAnimationScope::Click : TAnimationScope::Hover;
}

QString TFrmInsertAnimation::ChosenTrigger() const
{
    if (rbClickObject_->isChecked())
        return cbClickTarget_->currentIndex() >= 0 ? cbClickTarget_->currentText().trimmed() : QString();
    // With this button checked but no entry, control falls to the last line, where the root button
    // is off and the result is empty. UpdateControls keeps the Add button disabled in that state.
    if (rbHoverObject_->isChecked() && cbHoverTarget_->currentIndex() >= 0)
        return cbHoverTarget_->currentText().trimmed();
    return rbHoverRoot_->isChecked() ? QStringLiteral("*") : QString();
}
