/*
 * Builds the animation panel and keeps three things in step: the list rows, the settings controls
 * below them and the canvas selection. Init rebuilds the rows from the view and selects them by
 * key; DisplaySelectedAnimations then loads the controls from the selected rows and can pass the
 * selection on to the canvas. In the other direction a control's handler reads its value with
 * EditOf and ApplyAnimationEdit writes it to the items inside an undo step. The flag
 * updatingControls_, held by TGuard, stops either direction from setting off the other. Commands
 * that add, delete or retrigger items finish with Init, because the old rows no longer fit.
 */
#include "panels/animation/AnimationPanel.h"

#include "panels/animation/AnimationCommands.h"
#include "panels/animation/AnimationIcons.h"
#include "panels/animation/InsertAnimationDialog.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/FormatPanel.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelPictures.h"
#include "panels/kit/PanelSections.h"
#include "panels/kit/PicturePopup.h"

#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVObject.h"
#include "platform/ResourceStrings.h"
#include "shell/BrowserPreview.h"
#include "shell/ColorPicker.h"
#include "shell/CommandUndoStep.h"
#include "shell/Helpers.h"
#include "shell/MainActions.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <functional>

// Sets the panel's updating flag for a scope, cleared on every exit.
class TfrmFormatAni::TGuard {
public:
    // Remembers the former value and puts that back, not false, so guards can nest: when PlayGroup
    // holds one and calls SelectRows, the flag is still set after the inner guard has gone.
    explicit TGuard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~TGuard() { flag_ = was_; }
    // A copy would put the flag back a second time, at the wrong moment.
    TGuard(const TGuard&) = delete;
    TGuard& operator=(const TGuard&) = delete;

private:
    bool& flag_;
    bool was_;
};

namespace {
// Section order below the common section.
enum TSection { secPosition, secScale, secRotation, secOpacity, secFill, secOutline, secText, secNone, SectionCount };

// Show and Hide share the section that says there is nothing to set. A kind without a section
// gives nullopt, and ShowSections then hides them all.
std::optional<TSection> SectionOf(TAnimationKind kind)
{
    switch (kind) {
    case TAnimationKind::MoveBy: return secPosition;
    case TAnimationKind::ScaleBy: return secScale;
    case TAnimationKind::RotateBy: return secRotation;
    case TAnimationKind::Opacity: return secOpacity;
    case TAnimationKind::FillColor: return secFill;
    case TAnimationKind::StrokeColor: return secOutline;
    case TAnimationKind::TextColor: return secText;
    case TAnimationKind::Show:
    case TAnimationKind::Hide: return secNone;
    default: return std::nullopt;
    }
}

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(13);
    label->setFont(f);
    // Wider than the pane, a title wraps.
    label->setWordWrap(true);
    return label;
}

// Hands the section's grid back through the reference for callers that place controls themselves.
// AddNumberBox and AddColorButton find the same grid with findChild, so it must stay the first
// grid layout in the section.
QWidget* NewSection(const QString& title, QWidget* parent, QGridLayout*& grid)
{
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(4);
    column->addWidget(BoldLabel(title, section));
    grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    return section;
}

QLabel* Note(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    QFont f = note->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    note->setFont(f);
    return note;
}
} // namespace

TfrmFormatAni::TfrmFormatAni(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFormatAni"));
    glowTimer_.setSingleShot(true);
    glowTimer_.setInterval(kGlowMsecs);
    connect(&glowTimer_, &QTimer::timeout, this, [this] {
        glowTimer_.stop();
        pnlAniDetails_->setGraphicsEffect(nullptr); // frees the glow
        // RowDoubleClicked makes a new glow only while this is null, so the pointer has to go
        // together with the effect just deleted.
        glow_ = nullptr;
    });
    {
        // Initial values set during the build must not pass for edits. The order matters too:
        // BuildFrame makes detailsBody_, BuildKindSections fills it and the sections_ list, and
        // ShowSections reads that list.
        TGuard building(updatingControls_);
        BuildFrame();
        BuildKindSections();
        ShowSections(std::nullopt);
    }
    // Runs after the guard has gone and once all radio buttons exist, since UpdateControls reads
    // them without testing for their presence.
    UpdateControls();
    DisplaySelectedAnimations(false);
}

TfrmFormatAni::~TfrmFormatAni() = default;

void TfrmFormatAni::BuildFrame()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    sbFormat_ = new QScrollArea(this);
    sbFormat_->setObjectName(QStringLiteral("sbFormat"));
    sbFormat_->setWidgetResizable(true);
    sbFormat_->setFrameShape(QFrame::NoFrame);
    sbFormat_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetHelpContext(sbFormat_, 920);
    outer->addWidget(sbFormat_);

    auto* pnlAnilist = new QWidget(sbFormat_);
    pnlAnilist->setObjectName(QStringLiteral("pnlAnilist"));
    auto* column = new QVBoxLayout(pnlAnilist);
    column->setContentsMargins(8, 8, 8, 8);
    auto* heading = new QHBoxLayout;
    heading->addWidget(BoldLabel(tr("Animations"), pnlAnilist), 1);
    btnClose_ = new QPushButton(QStringLiteral("\u2715"), pnlAnilist);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setToolTip(tr("Close animation panel"));
    btnClose_->setFlat(true);
    btnClose_->setFixedSize(24, 24);
    heading->addWidget(btnClose_);
    column->addLayout(heading);
    column->addWidget(Note(tr("Select an element on the canvas, then click \"Add Animation\" to animate it."), pnlAnilist));
    btnAddAnimation_ = new QPushButton(AnimationIcon(aiAdd), tr("Add Animation"), pnlAnilist);
    btnAddAnimation_->setObjectName(QStringLiteral("btnAddAnimation"));
    column->addWidget(btnAddAnimation_);

    splitter_ = new QSplitter(Qt::Vertical, pnlAnilist);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setChildrenCollapsible(false);
    lbAnimations_ = new QListView(splitter_);
    lbAnimations_->setObjectName(QStringLiteral("lbAnimations"));
    lbAnimations_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbAnimations_->setUniformItemSizes(true);
    lbAnimations_->setContextMenuPolicy(Qt::CustomContextMenu);
    lbAnimations_->setMouseTracking(true);
    model_ = new TAniListModel(this);
    delegate_ = new TAniRowDelegate(this);
    lbAnimations_->setModel(model_);
    lbAnimations_->setItemDelegate(delegate_);
    // Two filters are needed: key presses arrive at the list itself, while a scroll area's mouse
    // and tooltip events go to its viewport.
    lbAnimations_->installEventFilter(this);
    lbAnimations_->viewport()->installEventFilter(this);

    pnlAniDetails_ = new QScrollArea(splitter_);
    pnlAniDetails_->setObjectName(QStringLiteral("pnlAniDetails"));
    pnlAniDetails_->setWidgetResizable(true);
    pnlAniDetails_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnlAniDetails_->setMinimumHeight(50);
    // Must exist before BuildCommonSection, which makes it the parent of its section.
    detailsBody_ = new QWidget(pnlAniDetails_);
    auto* details = new QVBoxLayout(detailsBody_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(1);
    details->setAlignment(Qt::AlignTop);
    details->addWidget(BuildCommonSection());
    pnlAniDetails_->setWidget(detailsBody_);
    FitContentToWidth(pnlAniDetails_);
    splitter_->addWidget(lbAnimations_);
    splitter_->addWidget(pnlAniDetails_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({400, kDetailsHeight});
    // The sizes just given may not survive the first layout, so the height is also kept as wanted
    // and ApplyDetailsHeight sets it again once the splitter is visible.
    wantedDetailsHeight_ = kDetailsHeight;
    column->addWidget(splitter_, 1);
    sbFormat_->setWidget(pnlAnilist);
    FitContentToWidth(sbFormat_);
    splitter_->installEventFilter(this);

    // The context menu.
    popAnimations_ = new QMenu(this);
    popAnimations_->setObjectName(QStringLiteral("popAnimations"));
    actPlay_ = popAnimations_->addAction(AnimationIcon(aiPlay), tr("Play Animation"));
    actPreview_ = popAnimations_->addAction(tr("Preview Animations in Web Browser"));
    popAnimations_->addSeparator();
    actRename_ = popAnimations_->addAction(tr("Rename"));
    popAnimations_->addSeparator();
    actDelete_ = popAnimations_->addAction(AnimationIcon(aiDelete), tr("Delete Animation"));
    // The Rename entry carries the name of the element it would rename, so the menu is prepared at
    // each opening.
    connect(popAnimations_, &QMenu::aboutToShow, this, [this] { PrepareContextMenu(); });
    connect(actPlay_, &QAction::triggered, this, [this] { PlayGroup(CurrentRow()); });
    connect(actPreview_, &QAction::triggered, this, [this] { PreviewInBrowser(); });
    connect(actRename_, &QAction::triggered, this, [this] { RenameClick(); });
    connect(actDelete_, &QAction::triggered, this, [this] { DeleteClick(); });
    // For a scroll area Qt reports this position in viewport coordinates, hence the mapping
    // through the viewport and not the list.
    connect(lbAnimations_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popAnimations_->popup(lbAnimations_->viewport()->mapToGlobal(p)); });

    // The trigger menu.
    popTrigger_ = new QMenu(this);
    popTrigger_->setObjectName(QStringLiteral("popTrigger"));
    QAction* root = popTrigger_->addAction(AnimationIcon(aiMouseOver), tr("Mouse is over SVG Image"));
    mnuHoverElement_ = popTrigger_->addMenu(AnimationIcon(aiMouseOver), tr("Mouse is over Element"));
    popTrigger_->addSeparator();
    mnuClickElement_ = popTrigger_->addMenu(AnimationIcon(aiClick), tr("User clicks on Element"));
    // A null element stands for the whole picture; ChangeTrigger turns it into the trigger text
    // "*".
    connect(root, &QAction::triggered, this, [this] { ChangeTrigger(TAnimationScope::Hover, nullptr); });
    // The element entries are made anew at each opening, so they match the document as it is then.
    connect(popTrigger_, &QMenu::aboutToShow, this, [this] { FillTriggerMenu(); });

    connect(btnAddAnimation_, &QPushButton::clicked, this, [this] { AddAnimationClick(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] {
        // The main window's action is triggered before the signal goes out; a panel without a main
        // window just emits closeClicked.
        if (window_)
            window_->Actions()["actAnimate"]->trigger();
        Q_EMIT closeClicked();
    });
    // The list got this selection model from setModel above. Setting another model would bring a
    // new selection model, and this connection would have to be made again.
    connect(lbAnimations_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selection changes made by code under a guard are not displayed here; the code that made
        // them calls DisplaySelectedAnimations when it is ready.
        if (!updatingControls_)
            DisplaySelectedAnimations(true);
    });
}

QWidget* TfrmFormatAni::BuildCommonSection()
{
    QGridLayout* grid = nullptr;
    QWidget* section = NewSection(tr("Animation Settings"), detailsBody_, grid);
    section->setObjectName(QStringLiteral("secCommon"));
    btnAniTrigger_ = new QToolButton(section);
    btnAniTrigger_->setObjectName(QStringLiteral("btnAniTrigger"));
    btnAniTrigger_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnAniTrigger_->setIcon(AnimationIcon(aiMouseOver));
    btnAniTrigger_->setText(ResStr("crSVGImage"));
    btnAniTrigger_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(btnAniTrigger_, &QToolButton::clicked, this,
            [this] { popTrigger_->popup(btnAniTrigger_->mapToGlobal(btnAniTrigger_->rect().bottomLeft())); });
    grid->addWidget(new QLabel(tr("Trigger"), section), 0, 0);
    grid->addWidget(btnAniTrigger_, 0, 1);
    // Builds a row for a time in seconds, from 0 to 10 in steps of 0.1. Entering the box in
    // numberBoxes_ is what lets NumberBox and EditOf find it by its field.
    auto box = [&](int row, const QString& caption, TAniField field) {
        auto* b = new TNumberBox(section);
        b->SetRange(0, 10);
        b->SetDecimals(1);
        b->SetIncrement(0.1);
        auto* line = new QHBoxLayout;
        line->addWidget(b, 1);
        line->addWidget(new QLabel(QStringLiteral("s"), section));
        grid->addWidget(new QLabel(caption, section), row, 0);
        grid->addLayout(line, row, 1);
        numberBoxes_.emplace_back(field, b);
        connect(b, &TNumberBox::valueChanged, this, [this, b, field] { ApplyField(b, field); });
        return b;
    };
    edDuration_ = box(1, tr("Duration"), TAniField::Duration);
    edDuration_->setObjectName(QStringLiteral("edDuration"));
    edDuration_->SetValue(0.2);
    edDelay_ = box(2, tr("Delay"), TAniField::Delay);
    edDelay_->setObjectName(QStringLiteral("edDelay"));
    cbTiming_ = new QComboBox(section);
    cbTiming_->setObjectName(QStringLiteral("cbTiming"));
    cbTiming_->addItems({tr("Linear"), tr("Ease")});
    grid->addWidget(new QLabel(tr("Timing"), section), 3, 0);
    grid->addWidget(cbTiming_, 3, 1);
    // currentIndexChanged also fires when code sets the index, as DisplaySelectedAnimations does;
    // ApplyField ignores it then because the flag is set.
    connect(cbTiming_, &QComboBox::currentIndexChanged, this, [this] { ApplyField(cbTiming_, TAniField::Timing); });
    return section;
}

// Appends a captioned number box to a section made by NewSection and registers it under its field.
// The order of the calls is the order on screen, since the box goes into the row after those the
// grid already counts.
TNumberBox* TfrmFormatAni::AddNumberBox(QWidget* section, const QString& caption, double min, double max,
                                        int decimals, double step, const QString& unit, TAniField field)
{
    auto* grid = section->findChild<QGridLayout*>();
    auto* b = new TNumberBox(section);
    b->SetRange(min, max);
    b->SetDecimals(decimals);
    b->SetIncrement(step);
    const int row = grid->rowCount();
    auto* line = new QHBoxLayout;
    line->addWidget(b, 1);
    line->addWidget(new QLabel(unit, section));
    grid->addWidget(new QLabel(caption, section), row, 0);
    grid->addLayout(line, row, 1);
    numberBoxes_.emplace_back(field, b);
    // The two scale axes need a handler of their own because the lock can tie them together; the
    // other fields send just their own value.
    if (field == TAniField::ScaleX || field == TAniField::ScaleY)
        connect(b, &TNumberBox::valueChanged, this, [this, b, field](double value) {
            if (updatingControls_)
                return;
            // The lock copies the value into the other axis first.
            if (btnLockRatio_->isChecked()) {
                NumberBox(field == TAniField::ScaleX ? TAniField::ScaleY : TAniField::ScaleX)->SetValue(value);
                // Both axes travel in one call and so share one undo step. With the lock on,
                // typing 150 for X sets the Y box to 150 first, and both edits then read 150 from
                // their boxes.
                ApplyAnimationEdit(b, {EditOf(TAniField::ScaleX), EditOf(TAniField::ScaleY)});
                return;
            }
            ApplyField(b, field);
        });
    else
        connect(b, &TNumberBox::valueChanged, this, [this, b, field] { ApplyField(b, field); });
    return b;
}

TColorButton* TfrmFormatAni::AddColorButton(QWidget* section, const QString& caption, TAniField field)
{
    auto* grid = section->findChild<QGridLayout*>();
    auto* button = new TColorButton(section);
    // A text colour has no opacity to choose; fill and outline colours do.
    button->SetAlphaEnabled(field != TAniField::TextColor);
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, section), row, 0);
    grid->addWidget(button, row, 1, Qt::AlignLeft);
    colorButtons_.emplace_back(field, button);
    // A new pick session is a new step; picks while it is open merge.
    connect(button, &TColorButton::dropdownOpening, this, [this] { lastPropertyMod_ = nullptr; });
    connect(button, &TColorButton::colorPicked, this, [this, button, field] {
        // From here on a change of the fill type carries the end colour along, see EditOf. It has
        // to be set before ApplyField.
        if (field == TAniField::FillEndColor)
            endColorShown_ = true;
        ApplyField(button, field);
    });
    return button;
}

// Builds one section per TSection value, hidden at first; ShowSections later shows the one that
// fits the selected kind. The handlers connected here read their controls through EditOf.
void TfrmFormatAni::BuildKindSections()
{
    auto* details = static_cast<QVBoxLayout*>(detailsBody_->layout());
    QGridLayout* grid = nullptr;
    // Filled by index below. Each TSection value needs its section before the closing loop, which
    // uses the pointers without a test.
    sections_.assign(SectionCount, nullptr);

    QWidget* s = NewSection(tr("Position Properties"), detailsBody_, grid);
    AddNumberBox(s, tr("Move X-Pos by"), -999999999, 999999999, 1, 1, QStringLiteral("px"), TAniField::MoveX);
    AddNumberBox(s, tr("Move Y-Pos by"), -999999999, 999999999, 1, 1, QStringLiteral("px"), TAniField::MoveY);
    sections_[secPosition] = s;

    s = NewSection(tr("Scale Properties"), detailsBody_, grid);
    // Scales are shown in percent but held as factors: DisplaySelectedAnimations multiplies by
    // 100.
    AddNumberBox(s, tr("Scale X-Axis to"), 5, 500, 0, 5, QStringLiteral("%"), TAniField::ScaleX)->SetValue(100);
    btnLockRatio_ = new QToolButton(s);
    btnLockRatio_->setObjectName(QStringLiteral("btnLockRatio"));
    btnLockRatio_->setCheckable(true);
    btnLockRatio_->setChecked(true);
    btnLockRatio_->setText(QStringLiteral("\U0001F512"));
    btnLockRatio_->setToolTip(tr("Lock X and Y axis"));
    grid->addWidget(btnLockRatio_, grid->rowCount(), 1, Qt::AlignLeft);
    AddNumberBox(s, tr("Scale Y-Axis to"), 5, 500, 0, 5, QStringLiteral("%"), TAniField::ScaleY)->SetValue(100);
    grid->addWidget(Note(tr("(100% = original, 200% = double width and height)"), s), grid->rowCount(), 0, 1, 2);
    sections_[secScale] = s;

    s = NewSection(tr("Rotation Properties"), detailsBody_, grid);
    AddNumberBox(s, tr("Rotate By"), -1080, 1080, 1, 5, QStringLiteral("\u00B0"), TAniField::Rotate)
        ->setToolTip(tr("Positive values = clockwise rotation, 360\u00B0 = one full turn"));
    grid->addWidget(Note(tr("(Positive values = clockwise rotation, negative values counter clockwise. 360\u00B0 "
                            "creates a full rotation.)"),
                         s),
                    grid->rowCount(), 0, 1, 2);
    sections_[secRotation] = s;

    s = NewSection(tr("Opacity Properties"), detailsBody_, grid);
    tbOpacity_ = new QSlider(Qt::Horizontal, s);
    tbOpacity_->setObjectName(QStringLiteral("tbOpacity"));
    tbOpacity_->setRange(0, 100);
    lblOpacity_ = new QLabel(QStringLiteral("0%"), s);
    lblOpacity_->setMinimumWidth(40);
    grid->addWidget(new QLabel(tr("Opacity"), s), 0, 0);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(tbOpacity_, 1);
    opacityRow->addWidget(lblOpacity_);
    grid->addLayout(opacityRow, 0, 1);
    // The label follows the slider even while code moves it under the guard; ApplyField then
    // returns without an edit.
    connect(tbOpacity_, &QSlider::valueChanged, this, [this](int v) {
        lblOpacity_->setText(QString::asprintf("%d%%", v));
        ApplyField(tbOpacity_, TAniField::Opacity);
    });
    sections_[secOpacity] = s;

    s = NewSection(tr("Fill Properties"), detailsBody_, grid);
    {
        auto* radios = new QVBoxLayout;
        const QString names[] = {tr("No Fill"), tr("Solid Color"), tr("Gradient Fill")};
        for (int t = 0; t < 3; ++t) {
            auto* rb = new QRadioButton(names[t], s);
            rb->setObjectName(QStringLiteral("rbFill%1").arg(t));
            // Qt's own exclusivity would not let the last checked button be cleared, and a
            // selection with mixed fill types shows none checked. The click handler therefore does
            // the switching by hand.
            rb->setAutoExclusive(false);
            rbFill_.push_back(rb);
            radios->addWidget(rb);
            // clicked comes from the user and not from setChecked, so loading the controls does
            // not run this.
            connect(rb, &QRadioButton::clicked, this, [this, t] {
                for (int i = 0; i < 3; ++i)
                    rbFill_[size_t(i)]->setChecked(i == t);
                // Shows or hides the end colour and direction for the new type. The radio buttons
                // have to be set first, as both UpdateControls and EditOf read them.
                UpdateControls();
                ApplyField(rbFill_[size_t(t)], TAniField::FillType);
            });
        }
        grid->addLayout(radios, 0, 0, 1, 2);
        AddColorButton(s, tr("Color"), TAniField::FillColor);
        AddColorButton(s, tr("End Color"), TAniField::FillEndColor);
        btnDirection_ = new QToolButton(s);
        btnDirection_->setObjectName(QStringLiteral("btnDirection"));
        btnDirection_->setFixedSize(28, 24);
        btnDirection_->setIconSize(QSize(18, 18));
        const int row = grid->rowCount();
        auto* dirLabel = new QLabel(tr("Direction"), s);
        grid->addWidget(dirLabel, row, 0);
        grid->addWidget(btnDirection_, row, 1, Qt::AlignLeft);
        // The lookup works only after AddColorButton has registered the buttons, so these lines
        // have to stay below those calls.
        fillColorRow_ = ColorButton(TAniField::FillColor);
        fillEndRow_ = ColorButton(TAniField::FillEndColor);
        // The popup of the nine directions.
        directionPopup_ = TPicturePopup::MakeDirectionPopup(this);
        directionPopup_->setObjectName(QStringLiteral("directionPopup"));
        connect(directionPopup_, &TPicturePopup::chosen, this, [this](QAbstractButton* anchor, int tag) {
            // The popup reports the button it was opened for; a choice made for another anchor is
            // ignored.
            if (anchor != btnDirection_)
                return;
            // EditOf reads the direction from this member and not from the button, so it has to be
            // stored before the edit is applied.
            direction_ = tag;
            ApplyField(btnDirection_, TAniField::FillDirection);
        });
        connect(btnDirection_, &QToolButton::clicked, this, [this] { directionPopup_->Toggle(btnDirection_); });
    }
    sections_[secFill] = s;

    s = NewSection(tr("Outline Properties"), detailsBody_, grid);
    {
        auto* radios = new QVBoxLayout;
        const QString names[] = {tr("No Outline"), tr("Solid Color"), tr("Dashed Line"), tr("Dotted Line"),
                                 tr("Scribble Animation")};
        for (int t = 0; t < 5; ++t) {
            auto* rb = new QRadioButton(names[t], s);
            rb->setObjectName(QStringLiteral("rbOutline%1").arg(t));
            // Exclusivity is handled by hand for the same reason as with the fill types: a mixed
            // selection leaves all five unchecked.
            rb->setAutoExclusive(false);
            rbOutline_.push_back(rb);
            radios->addWidget(rb);
            connect(rb, &QRadioButton::clicked, this, [this, t] {
                for (int i = 0; i < 5; ++i)
                    rbOutline_[size_t(i)]->setChecked(i == t);
                UpdateControls();
                ApplyField(rbOutline_[size_t(t)], TAniField::OutlineType);
            });
        }
        // The radio buttons take row 0 across both columns, and the width and colour rows are
        // appended below them.
        grid->addLayout(radios, 0, 0, 1, 2);
        AddNumberBox(s, tr("Width"), 1, 20, 0, 1, QStringLiteral("px"), TAniField::OutlineWidth);
        AddColorButton(s, tr("Color"), TAniField::OutlineColor);
        outlineRows_ = s;
    }
    sections_[secOutline] = s;

    s = NewSection(tr("Text Properties"), detailsBody_, grid);
    AddColorButton(s, tr("Color"), TAniField::TextColor);
    sections_[secText] = s;

    s = NewSection(tr("Properties"), detailsBody_, grid);
    grid->addWidget(Note(tr("This animation does not have additional properties."), s), 0, 0, 1, 2);
    sections_[secNone] = s;

    // In the order of TSection, because the loop pairs each name with the section of the same
    // index.
    const char* names[] = {"secPosition", "secScale", "secRotation", "secOpacity",
                           "secFill",     "secOutline", "secText",   "secNone"};
    for (int i = 0; i < SectionCount; ++i) {
        sections_[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        sections_[size_t(i)]->hide();
        details->addWidget(sections_[size_t(i)]);
    }
    // Takes up the spare height, so that a short section stays at the top.
    details->addStretch(1);
}

// The window may be null; the panel then keeps the colour picker it has, and commands that need a
// window do nothing or fall back to a message in the panel.
void TfrmFormatAni::SetMainWindow(TfrmMAIN* window)
{
    window_ = window;
    if (window_)
        SetColorSelection(window_->ColorSelection());
}

void TfrmFormatAni::SetColorSelection(TFMXColorSelection* picker)
{
    colorSelection_ = picker;
    // Reaches the buttons registered so far. All of them are made in the constructor, so a picker
    // set later gets to each one.
    for (const auto& [field, button] : colorButtons_)
        button->SetColorSelection(picker);
}

// ------------------------------------------------------------------ parts

QWidget* TfrmFormatAni::Section(TAnimationKind kind) const
{
    const std::optional<TSection> s = SectionOf(kind);
    // Null for a kind without a section of its own, so callers have to test the result.
    return s ? sections_[size_t(*s)] : nullptr;
}

TNumberBox* TfrmFormatAni::NumberBox(TAniField field) const
{
    // A plain search over a handful of entries. Fields edited by other controls, such as Timing or
    // Opacity, have no box and give null.
    for (const auto& [f, b] : numberBoxes_)
        if (f == field)
            return b;
    return nullptr;
}

TColorButton* TfrmFormatAni::ColorButton(TAniField field) const
{
    for (const auto& [f, b] : colorButtons_)
        if (f == field)
            return b;
    return nullptr;
}

int TfrmFormatAni::DetailsHeight() const { return pnlAniDetails_->height(); }

// Keeps the height as a wish and tries it at once. Values below 1 are ignored, because 0 in
// wantedDetailsHeight_ means that nothing is waiting.
void TfrmFormatAni::SetDetailsHeight(int height)
{
    if (height < 1)
        return;
    wantedDetailsHeight_ = height;
    ApplyDetailsHeight();
}

void TfrmFormatAni::ApplyDetailsHeight()
{
    // The splitter shares out its height only once it has one: until then
    // the wanted height waits.
    const int total = splitter_->height() - splitter_->handleWidth();
    if (wantedDetailsHeight_ < 1 || !splitter_->isVisible() || total <= 0)
        return;
    // Leaves the list at least 50 pixels but gives the settings no less than 50. With a total of
    // 600, a wanted 580 becomes 550 and the list gets 50, so the wish stays open; a wanted 300
    // fits, leaves the list 300 and is then done.
    const int details = std::min(wantedDetailsHeight_, std::max(50, total - 50));
    splitter_->setSizes({total - details, details});
    // Until the list has room beside it, every resize tries again.
    if (total - details >= 100)
        wantedDetailsHeight_ = 0;
}

// The current row is the one with the focus and need not be selected; -1 means there is none.
int TfrmFormatAni::CurrentRow() const
{
    const QModelIndex i = lbAnimations_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// One flag per model row, in row order, as AggregateRows, ItemsTouched and ItemsToDelete take it.
// The vector fits just the rows it was made from and is out of date after SetRows.
std::vector<bool> TfrmFormatAni::SelectedRows() const
{
    std::vector<bool> out(model_->Rows().size(), false);
    for (const QModelIndex& i : lbAnimations_->selectionModel()->selectedIndexes())
        if (i.row() >= 0 && i.row() < int(out.size()))
            out[size_t(i.row())] = true;
    return out;
}

// Selects the given rows and makes the last one current; numbers outside the list are skipped.
// Outside a guard the display follows once, after the whole selection is in place.
void TfrmFormatAni::SelectRows(const std::vector<int>& rows)
{
    QItemSelectionModel* sm = lbAnimations_->selectionModel();
    QItemSelection selection;
    for (int r : rows)
        if (r >= 0 && r < model_->rowCount())
            selection.select(model_->index(r), model_->index(r));
    {
        // Clearing would otherwise announce an empty selection first, and
        // DisplaySelectedAnimations would empty the canvas selection on the way.
        TGuard guard(updatingControls_);
        sm->clearSelection();
        // NoUpdate moves the current row without touching the selection, which the next select
        // call sets.
        if (!rows.empty() && rows.back() >= 0 && rows.back() < model_->rowCount())
            sm->setCurrentIndex(model_->index(rows.back()), QItemSelectionModel::NoUpdate);
    }
    // Runs after the guard, so its selectionChanged signal is the one that updates controls and
    // canvas.
    sm->select(selection, QItemSelectionModel::ClearAndSelect);
    // Going from empty to empty sends no signal, because the selection was already cleared under
    // the guard. The display has to be called by hand.
    if (selection.isEmpty() && !updatingControls_)
        DisplaySelectedAnimations(true);
}

// Finds rows again after a rebuild, when their numbers may have shifted. Keys without a row are
// dropped, the last match becomes current and is scrolled into view. It has no guard of its own
// and relies on the one Init holds.
void TfrmFormatAni::SelectByKeys(const QSet<QString>& keys)
{
    QItemSelection selection;
    int current = -1;
    const auto& rows = model_->Rows();
    for (int i = 0; i < int(rows.size()); ++i)
        if (keys.contains(rows[size_t(i)].Key())) {
            selection.select(model_->index(i), model_->index(i));
            current = i;
        }
    QItemSelectionModel* sm = lbAnimations_->selectionModel();
    sm->clearSelection();
    if (current >= 0)
        sm->setCurrentIndex(model_->index(current), QItemSelectionModel::NoUpdate);
    sm->select(selection, QItemSelectionModel::ClearAndSelect);
    if (current >= 0)
        lbAnimations_->scrollTo(model_->index(current));
}

// ------------------------------------------------------------------ Init

void TfrmFormatAni::Init(TfrmVIEW* view, bool selectionChanged, const QStringList* keys)
{
    // The panel's own changes to canvas, items or rows can lead back here; such a call is dropped,
    // since the code holding the guard updates the display itself. Otherwise the rows to select
    // come from keys if given, else from a canvas selection made elsewhere, else from the rows
    // selected before.
    if (updatingControls_)
        return;
    {
        TGuard guard(updatingControls_);
        const bool viewChanged = view && view != view_.data();
        // Taken before view_ is replaced below, as the test for the panel's own selection compares
        // the old view with the new one.
        const TfrmVIEW* view_before = view_.data();
        if (view_ != view) {
            // Without this the former view's undo signal would go on rebuilding rows for the view
            // now shown.
            if (view_)
                disconnect(view_, &TfrmVIEW::undoStateChanged, this, nullptr);
            if (view)
                // Undo and redo replace items: the rows are rebuilt before they are drawn again.
                connect(view, &TfrmVIEW::undoStateChanged, this, [this] {
                    // Edits made by the panel hold the guard while they change the undo state and
                    // refresh the list on their own.
                    if (updatingControls_ || !view_)
                        return;
                    // Keys are kept rather than row numbers or item pointers: undo may replace the
                    // items, and Key reads text that was made when the row was built.
                    QStringList kept;
                    const std::vector<bool> sel = SelectedRows();
                    for (size_t i = 0; i < sel.size(); ++i)
                        if (sel[i])
                            kept << model_->Rows()[i].Key();
                    {
                        // The rows are emptied at once, so a repaint before the rebuild finds no
                        // pointers to replaced items.
                        TGuard g(updatingControls_);
                        model_->SetRows({});
                    }
                    // The rebuild waits for the event loop, so it runs after the code that sent
                    // the signal has returned. The timer is tied to the panel and lapses with it,
                    // and the view is tested again because it may have gone meanwhile.
                    QTimer::singleShot(0, this, [this, kept] {
                        if (view_)
                            Init(view_, false, &kept);
                    });
                });
        }
        view_ = view;
        QSet<QString> wanted;
        if (keys) {
            wanted = QSet<QString>(keys->begin(), keys->end());
        } else if (selectionChanged && view && !(view == view_before && view->Selector()->Objects() == syncedElements_)) {
            // Reached only if the canvas selection is not the one the panel made itself. Without
            // that test, picking one of an element's three rows would select the element on the
            // canvas, and the Init that follows would then select all three rows.
            for (const TKRVObject* obj : view->Selector()->Objects())
                for (const TKRVAnimationItem* item : obj->AnimationStack())
                    if (item->Scope == TAnimationScope::Hover || item->Scope == TAnimationScope::Click)
                        wanted.insert(AniItemKey(*item));
        } else if (!viewChanged) {
            // Has to be read before SetRows, which clears the selection. A different view skips
            // this, because its rows have nothing to do with the old ones.
            const std::vector<bool> sel = SelectedRows();
            for (size_t i = 0; i < sel.size(); ++i)
                if (sel[i])
                    wanted.insert(model_->Rows()[i].Key());
        }
        try {
            // Without a view the list is emptied.
            model_->SetRows(view ? AnimationRowsOf(view->CNV()) : std::vector<TAniRow>());
            SelectByKeys(wanted);
        } catch (const std::exception& e) {
            ShowViewMessage(this, QString::fromLocal8Bit(e.what()));
        }
        if (window_)
            delegate_->SetDarkMode(window_->Settings().CurrentThemeDarkmode());
    }
    // The guard has ended here. The canvas selection is left alone (false), because Init follows
    // the canvas and must not write back to it.
    UpdateControls();
    DisplaySelectedAnimations(false);
}

// ------------------------------------------------------------- display

void TfrmFormatAni::ShowSections(std::optional<TAnimationKind> kind)
{
    // No kind, or a kind without a section, hides every section.
    const std::optional<TSection> shown = kind ? SectionOf(*kind) : std::nullopt;
    for (int i = 0; i < SectionCount; ++i)
        sections_[size_t(i)]->setVisible(shown && *shown == i);
}

// Keeps member, button tag and picture together. A direction of -1 means unknown or mixed, and
// EditOf then leaves it out of a fill type edit.
void TfrmFormatAni::SetDirection(int direction)
{
    direction_ = direction;
    SetControlTag(btnDirection_, direction);
    SetButtonPicture(btnDirection_, TPictureList::Direction, direction);
}

// Loads the controls from the selected rows and, if asked, first makes the canvas select the
// elements those rows belong to. Where the rows disagree the aggregate has no value, and each
// control shows its own sign for a mix.
void TfrmFormatAni::DisplaySelectedAnimations(bool updateSelection)
{
    // Setting the controls fires their change handlers; without the guard the displayed values,
    // those that mark a mix included, would be written into the items.
    TGuard guard(updatingControls_);
    try {
        const std::vector<TAniRow>& rows = model_->Rows();
        const TAniAggregate a = AggregateRows(rows, SelectedRows());
        if (updateSelection && view_) {
            TViewSelection* sel = view_->Selector();
            sel->ClearSelection(true);
            for (TKRVObject* e : a.elements) {
                const auto& objs = sel->Objects();
                // Looks at the canvas's current list on every turn, so an element goes to
                // AddOrRemoveObject only while it is not selected.
                if (std::find(objs.begin(), objs.end(), e) == objs.end())
                    sel->AddOrRemoveObject(e, false);
            }
            sel->DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
            // Init compares the canvas selection with this list to recognise a change that the
            // panel made itself.
            syncedElements_ = sel->Objects();
        }

        // The trigger belongs to a whole group and ChangeTrigger works from the current header, so
        // the button needs exactly one selected row and that row must be a header.
        btnAniTrigger_->setEnabled(a.selectedRows == 1 && a.selectedHeaders == 1);
        // With nothing selected the name counts as known and the button shows the text for the
        // whole picture; rows with different triggers leave it blank.
        const bool nameKnown = a.selectedRows == 0 || a.triggerName.has_value();
        if (nameKnown) {
            if (a.scope)
                btnAniTrigger_->setIcon(AnimationIcon(*a.scope == TAnimationScope::Click ? aiClick : aiMouseOver));
            const QString name = a.triggerName.value_or(QString());
            btnAniTrigger_->setText(name.isEmpty() ? ResStr("crSVGImage") : name);
        } else {
            btnAniTrigger_->setText(QString());
            btnAniTrigger_->setIcon(QIcon());
        }

        const bool anyAni = a.selectedAnimations > 0;
        edDuration_->setEnabled(anyAni);
        edDelay_->setEnabled(anyAni);
        cbTiming_->setEnabled(anyAni);
        edDuration_->SetValue(std::max(0.f, a.duration.value_or(0)));
        edDelay_->SetValue(std::max(0.f, a.delay.value_or(0)));
        // Index -1 shows an empty box when the selected items differ in timing.
        cbTiming_->setCurrentIndex(!a.interpolation ? -1 : *a.interpolation == TInterpolationType::Linear ? 0 : 1);

        const std::optional<TAnimationKind> kind = anyAni ? a.kind : std::nullopt;
        // -1 stands for a missing value, and the cases below treat it each in their own way.
        const float v1 = a.value1.value_or(-1.f), v2 = a.value2.value_or(-1.f);
        const QRgb white = 0xFFFFFFFF;
        const QRgb c3 = a.value3 ? QRgb(*a.value3) : white;
        if (kind) {
            switch (*kind) {
            case TAnimationKind::RotateBy:
                NumberBox(TAniField::Rotate)->SetValue(v1);
                break;
            case TAnimationKind::ScaleBy:
                // Factor to percent: 1.2 shows as 120. Zero, a negative factor and a mix all show
                // as 100.
                NumberBox(TAniField::ScaleX)->SetValue(v1 <= 0 ? 100 : double(v1) * 100);
                NumberBox(TAniField::ScaleY)->SetValue(v2 <= 0 ? 100 : double(v2) * 100);
                // The lock closes only for equal scales. Otherwise the next change of one axis
                // would overwrite a different value in the other.
                btnLockRatio_->setChecked(a.value1 && a.value2 && *a.value1 == *a.value2);
                break;
            case TAnimationKind::MoveBy:
                NumberBox(TAniField::MoveX)->SetValue(v1);
                NumberBox(TAniField::MoveY)->SetValue(v2);
                break;
            case TAnimationKind::StrokeColor:
                // With mixed types no button ends up checked.
                for (int t = 0; t < 5; ++t)
                    rbOutline_[size_t(t)]->setChecked(a.value1 && int(*a.value1) == t);
                NumberBox(TAniField::OutlineWidth)->SetValue(a.value2 ? std::nearbyint(*a.value2) : 0);
                ColorButton(TAniField::OutlineColor)->SetColor(c3);
                break;
            case TAnimationKind::FillColor: {
                const int type = a.value1 ? int(*a.value1) : -1;
                rbFill_[0]->setChecked(type == 0);
                rbFill_[1]->setChecked(type == 1);
                rbFill_[2]->setChecked(type >= 2);
                ColorButton(TAniField::FillColor)->SetColor(c3);
                QRgb end = c3;
                if (a.value4 && type >= 2)
                    end = AniColorFromText(*a.value4).value_or(c3);
                // Records whether the items have a common Value4. While this is false, a change of
                // the fill type does not send the end colour, which is then just the start colour
                // put there for display.
                endColorShown_ = a.value4.has_value();
                ColorButton(TAniField::FillEndColor)->SetColor(end);
                // Angles become steps of 45 degrees: 90 gives 2 and 315 gives 7. Fill type 3 has
                // no angle and takes the ninth picture, 8; an unknown angle gives -1.
                SetDirection(type == 3 ? 8 : a.value2 ? int(std::nearbyint(*a.value2 / 45)) : -1);
                break;
            }
            case TAnimationKind::TextColor:
                ColorButton(TAniField::TextColor)->SetColor(c3);
                break;
            case TAnimationKind::Opacity:
                // The item holds a fraction: 0.35 shows as 35. A mix gives -100, which the slider
                // limits to its minimum of 0.
                tbOpacity_->setValue(int(std::nearbyint(v1 * 100)));
                lblOpacity_->setText(QString::asprintf("%d%%", tbOpacity_->value()));
                break;
            default:
                break;
            }
            if (!a.value1 || !a.value2) {
                // The value that marks the mix.
                if (!a.value1) {
                    // Boxes of hidden sections are set along with the visible one, which saves
                    // asking for the kind again.
                    NumberBox(TAniField::Rotate)->SetValue(-1);
                    NumberBox(TAniField::MoveX)->SetValue(-1);
                    tbOpacity_->setValue(tbOpacity_->minimum());
                }
                if (!a.value2)
                    NumberBox(TAniField::MoveY)->SetValue(-1);
            }
        }
        ShowSections(kind);
    } catch (const std::exception& e) {
        ShowViewMessage(this, QString::fromLocal8Bit(e.what()));
    }
    lbAnimations_->viewport()->update();
    UpdateControls();
}

void TfrmFormatAni::UpdateControls()
{
    // The first button means no outline and is left out, so width and colour are enabled by types
    // 1 to 4 only.
    const bool outline = std::any_of(rbOutline_.begin() + 1, rbOutline_.end(), [](auto* r) { return r->isChecked(); });
    NumberBox(TAniField::OutlineWidth)->setEnabled(outline);
    ColorButton(TAniField::OutlineColor)->setEnabled(outline);
    const bool fill = rbFill_[1]->isChecked() || rbFill_[2]->isChecked();
    const bool gradient = rbFill_[2]->isChecked();
    fillColorRow_->setEnabled(fill);
    auto* grid = sections_[secFill]->findChild<QGridLayout*>();
    // The end colour and the direction make sense only for a gradient. Their captions are plain
    // labels kept nowhere, so each is found through the grid as the item in column 0 of the
    // control's row.
    for (QWidget* w : {static_cast<QWidget*>(fillEndRow_), static_cast<QWidget*>(btnDirection_)}) {
        w->setVisible(gradient);
        const int idx = grid->indexOf(w);
        int row = 0, col = 0, rs = 0, cs = 0;
        if (idx >= 0) {
            grid->getItemPosition(idx, &row, &col, &rs, &cs);
            if (QLayoutItem* label = grid->itemAtPosition(row, 0); label && label->widget())
                label->widget()->setVisible(gradient);
        }
    }
}

// --------------------------------------------------------------- apply

TAniEdit TfrmFormatAni::EditOf(TAniField field) const
{
    // Reads a field's value from its control, never from an item, so the control has to be up to
    // date before an edit is built. A type of -1 stands for no choice.
    TAniEdit e;
    e.field = field;
    switch (field) {
    case TAniField::Timing:
        e.type = cbTiming_->currentIndex();
        break;
    case TAniField::Opacity:
        e.number = float(tbOpacity_->value());
        break;
    case TAniField::FillType:
        // Both gradient forms are reported as 2, with the direction sent beside it.
        e.type = rbFill_[0]->isChecked() ? 0 : rbFill_[1]->isChecked() ? 1 : rbFill_[2]->isChecked() ? 2 : -1;
        // An unknown direction is left out instead of being sent as -1.
        if (direction_ >= 0)
            e.direction = direction_;
        if (endColorShown_)
            e.endColor = ColorButton(TAniField::FillEndColor)->Color();
        break;
    case TAniField::FillDirection:
        // A direction edit needs a real value, so unknown becomes 0.
        e.direction = std::max(0, direction_);
        break;
    case TAniField::OutlineType:
        e.type = -1;
        for (int t = 0; t < 5; ++t)
            if (rbOutline_[size_t(t)]->isChecked())
                e.type = t;
        break;
    case TAniField::FillColor:
    case TAniField::FillEndColor:
    case TAniField::OutlineColor:
    case TAniField::TextColor:
        e.color = ColorButton(field)->Color();
        break;
    default:
        // An empty box counts as 0.
        if (const TNumberBox* b = NumberBox(field))
            e.number = float(b->Value().value_or(0));
        break;
    }
    return e;
}

// The common handler for a control that edits one field. The test comes before EditOf, so values
// set by code cost nothing more.
void TfrmFormatAni::ApplyField(QObject* sender, TAniField field)
{
    if (updatingControls_ || !view_)
        return;
    ApplyAnimationEdit(sender, {EditOf(field)});
}

// Writes the edits to the selected items as one undo step. The sender serves only as an identity:
// two edits in a row from the same control are passed to the step as a repeat.
void TfrmFormatAni::ApplyAnimationEdit(QObject* sender, const std::vector<TAniEdit>& edits)
{
    if (updatingControls_ || !view_)
        return;
    // Dragging the opacity slider sends many edits from one sender, so those after the first count
    // as repeats. An opening colour popup clears lastPropertyMod_ to start afresh.
    const bool repeat = sender == lastPropertyMod_;
    QString failure;
    {
        TGuard guard(updatingControls_);
        if (edits.empty())
            return;
        // The first edit's field decides which items are touched, so edits sent together must
        // apply to the same items, as the two scale axes do.
        const std::vector<TKRVAnimationItem*> items = ItemsTouched(model_->Rows(), SelectedRows(), edits.front().field);
        if (items.empty())
            return;
        // The step covers the elements whose items change.
        TUndoStep step(*view_, uMetaChanged, TargetsOf(items), repeat, std::nullopt);
        // An exception ends the loop but does not undo items already changed. The text is kept and
        // shown after the step and the guard are closed.
        try {
            for (TKRVAnimationItem* item : items)
                for (const TAniEdit& edit : edits)
                    ApplyAniEdit(*item, edit);
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        lastPropertyMod_ = sender;
    }
    // The descriptions are read from the items while painting, so a repaint is enough. Rows keep
    // their order until the next Init.
    lbAnimations_->viewport()->update();
    if (!failure.isEmpty())
        ShowViewMessage(this, failure);
}

// Picks through the button, so the edit takes the same path as one made by hand; fields without a
// colour button are ignored.
void TfrmFormatAni::PickColor(TAniField field, QRgb color)
{
    if (TColorButton* button = ColorButton(field))
        button->Pick(color);
}

void TfrmFormatAni::ChooseDirection(int direction)
{
    // The popup has to be opened for this button first, because the handler drops choices with
    // another anchor.
    directionPopup_->Open(btnDirection_);
    directionPopup_->Choose(direction);
}

// ------------------------------------------------------------- events

bool TfrmFormatAni::eventFilter(QObject* watched, QEvent* event)
{
    // Delete is taken from the list only when there is a current row; otherwise the key goes on to
    // the list.
    if (watched == lbAnimations_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && CurrentRow() >= 0) {
            DeleteClick();
            return true;
        }
    }
    if (watched == lbAnimations_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = lbAnimations_->indexAt(mouse->position().toPoint());
        // Below the last row the index is invalid with row -1, for which Row returns null.
        const TAniRow* row = model_->Row(index.row());
        if (row && row->header && mouse->button() == Qt::LeftButton &&
            TAniRowDelegate::PlayButtonRect(lbAnimations_->visualRect(index)).contains(mouse->position().toPoint())) {
            PlayGroup(index.row());
            // Swallowing the press keeps the list from changing the selection that PlayGroup has
            // just made.
            return true;
        }
    }
    if (watched == lbAnimations_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event is not swallowed here, so the list handles the double click as well.
        if (mouse->button() == Qt::LeftButton && lbAnimations_->indexAt(mouse->position().toPoint()).isValid())
            RowDoubleClicked();
    }
    if (watched == lbAnimations_->viewport() && event->type() == QEvent::ToolTip) {
        // The play button's hint.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = lbAnimations_->indexAt(help->pos());
        const TAniRow* row = model_->Row(index.row());
        if (row && row->header && TAniRowDelegate::PlayButtonRect(lbAnimations_->visualRect(index)).contains(help->pos())) {
            lbAnimations_->viewport()->setToolTip(ResStr("crAniPreviewAnimation"));
        } else {
            lbAnimations_->viewport()->setToolTip(row && row->header ? row->text : QString());
        }
    }
    // The splitter's own resize comes after the scroll box's has been laid
    // out: only then are the heights below consistent.
    if (watched == splitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        ApplyDetailsHeight();
        SettingsAreaFitsList();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmFormatAni::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyDetailsHeight();
    SettingsAreaFitsList();
}

void TfrmFormatAni::SettingsAreaFitsList()
{
    // A list squeezed below 40 pixels gives the settings area what is left.
    // Once: this height is no wanted height that later resizes keep, so the
    // list takes the room the panel gains afterwards.
    if (!lbAnimations_ || lbAnimations_->height() >= 40 || !splitter_->isVisible())
        return;
    const int total = splitter_->height() - splitter_->handleWidth();
    // What is left below the list inside the visible part of the panel. With a viewport of 500,
    // the splitter at 100 and 400 high, a list of 30 and a handle of 5, this gives 365; the total
    // is 395 and the sizes become 30 and 365.
    const int h = sbFormat_->viewport()->height() - splitter_->y() - lbAnimations_->height() - splitter_->handleWidth();
    if (h > 0 && total > 0) {
        const int details = std::min(h, total - lbAnimations_->height());
        // Leaving out a setSizes that changes nothing avoids a needless new layout during a
        // resize.
        if (details >= 1 && details != pnlAniDetails_->height())
            splitter_->setSizes({total - details, details});
    }
}

// Points the user to the settings: a glow around the area for a moment, and the focus on the first
// control that can be used, the trigger for a header and the duration for an animation.
void TfrmFormatAni::RowDoubleClicked()
{
    if (!glow_) {
        glow_ = new QGraphicsDropShadowEffect;
        glow_->setColor(QColor(0xFF, 0xD7, 0x00, int(0.9 * 255)));
        glow_->setBlurRadius(12);
        glow_->setOffset(0, 0);
        // The area now owns the effect; glow_ merely remembers it until the timer removes it.
        pnlAniDetails_->setGraphicsEffect(glow_);
    }
    // Starting a running timer restarts it, so a second double click prolongs the glow instead of
    // adding another.
    glowTimer_.start();
    if (btnAniTrigger_->isEnabled()) {
        btnAniTrigger_->setFocus();
    } else if (edDuration_->isEnabled()) {
        edDuration_->setFocus();
        edDuration_->Edit()->selectAll();
    }
}

// ------------------------------------------------------------- commands

void TfrmFormatAni::AddAnimationClick()
{
    if (!view_)
        return;
    TFrmInsertAnimation wizard(window() ? window() : this);
    const int current = CurrentRow();
    const TAniRow* row = model_->Row(current);
    // A header has no animation of its own to offer the dialog, so the first one of its group, on
    // the next row, stands in.
    if (row && row->header)
        row = model_->Row(current + 1);
    wizard.Init(view_, row && !row->header ? row->item : nullptr);
    // The dialog runs its own event loop, during which the view may have closed, so it is tested
    // again.
    if (wizard.exec() != QDialog::Accepted || !view_) {
        lbAnimations_->setFocus();
        return;
    }
    TAddAnimations request{wizard.ChosenElements(), wizard.ChosenProperties(), wizard.ChosenScope(),
                           wizard.ChosenTrigger()};
    QStringList keys;
    {
        // Keeps the undo signal from clearing and rebuilding the list meanwhile; Init below does
        // it once and selects the new items by their keys.
        TGuard guard(updatingControls_);
        keys = AddAnimations(*view_, request);
    }
    Init(view_, false, &keys);
    lbAnimations_->setFocus();
}

// Selects the animations of the group that row belongs to and plays them on the canvas. The row
// may come from the play button or the context menu.
void TfrmFormatAni::PlayGroup(int row)
{
    if (!view_)
        return;
    TViewSelection* sel = view_->Selector();
    // Open text editing is ended before the selection changes and the animation starts.
    if (sel->IsEditing())
        sel->EndEdit(true);
    // Empty for a row that belongs to no group, in which case selection and canvas stay as they
    // are.
    const std::vector<int> group = GroupRows(model_->Rows(), row);
    if (group.empty())
        return;
    {
        // Selects silently, so that the display runs once below and not also from the selection
        // signal.
        TGuard guard(updatingControls_);
        SelectRows(group);
    }
    DisplaySelectedAnimations(true);
    std::vector<TKRVAnimationItem*> items;
    // The row numbers still hold: the display call changes the canvas selection under its guard,
    // and an Init caused by that is dropped.
    for (int r : group)
        items.push_back(model_->Rows()[size_t(r)].item);
    PlayAnimations(*view_, items, group);
}

void TfrmFormatAni::PreviewInBrowser()
{
    if (view_ && window_)
        PreviewInWebBrowser(*view_, window_->TempFolder());
}

// For an animation row this is the animated element, for a header the element that triggers the
// group. Null turns the command off, as it does for a group triggered by the whole picture.
TKRVObject* TfrmFormatAni::RenameTarget() const
{
    const int current = CurrentRow();
    const TAniRow* row = model_->Row(current);
    if (!row || !view_)
        return nullptr;
    if (!row->header)
        return row->item ? row->item->Target : nullptr;
    // A header is followed by the first item of its group, whose trigger is that of the whole
    // group.
    const TAniRow* next = model_->Row(current + 1);
    if (!next || next->header || !next->item)
        return nullptr;
    return AniTriggerObject(*next->item, view_->CNV());
}

void TfrmFormatAni::PrepareContextMenu()
{
    // Found again at each opening because the rows and names may have changed since the last one.
    renameTarget_ = RenameTarget();
    actRename_->setEnabled(renameTarget_ != nullptr);
    actRename_->setText(renameTarget_ ? ResStr("crAniRenameTarget") + QStringLiteral(" \"%1\"").arg(renameTarget_->Name())
                                      : tr("Rename"));
    const bool current = CurrentRow() >= 0;
    actDelete_->setEnabled(current);
    actPlay_->setEnabled(current);
    actPreview_->setEnabled(true);
}

void TfrmFormatAni::RenameClick()
{
    // Worked out anew instead of using renameTarget_, so that it fits the row current at the time
    // of the click.
    TKRVObject* target = RenameTarget();
    if (!target || !view_ || !window_)
        return;
    {
        TGuard guard(updatingControls_);
        // The command works on the canvas selection, so the element has to be the only one
        // selected before it runs.
        view_->Selector()->ClearSelection(true);
        view_->Selector()->AddOrRemoveObject(target, false);
        window_->Commands().PositionSize(true);
    }
    // Group headers and sorting depend on element names, so the rows have to be built again; the
    // view may have gone while the command ran.
    if (view_)
        Init(view_, true);
}

void TfrmFormatAni::DeleteClick()
{
    const int current = CurrentRow();
    if (current < 0 || !view_)
        return;
    // The items come from the rows, so they have to be gathered before anything is deleted.
    const std::vector<TKRVAnimationItem*> items = ItemsToDelete(model_->Rows(), SelectedRows());
    {
        TGuard guard(updatingControls_);
        DeleteAnimations(*view_, items);
    }
    // An empty key list differs from a null one: it tells Init to select nothing, while null would
    // make it look for the deleted rows' keys.
    const QStringList none;
    Init(view_, false, &none);
    const int count = model_->rowCount();
    // Keeps the selection near the deleted place. If row 4 was current and four rows remain, the
    // last one, 3, is chosen; an empty list selects nothing.
    if (count > 0)
        SelectRows({current < count ? current : count - 1});
}

void TfrmFormatAni::FillTriggerMenu()
{
    // The old entries hold element pointers that may no longer be valid, so they go before new
    // ones are made.
    mnuHoverElement_->clear();
    mnuClickElement_->clear();
    if (!view_)
        return;
    // Gives each element one entry in both menus; the indented text shows how elements are nested.
    ForEachListedElement(view_->CNV(), [this](TKRVObject* obj, const QString& text) {
        QAction* hover = mnuHoverElement_->addAction(text);
        QAction* click = mnuClickElement_->addAction(text);
        SetControlTag(hover, 0);
        SetControlTag(click, 1);
        connect(hover, &QAction::triggered, this, [this, obj] { ChangeTrigger(TAnimationScope::Hover, obj); });
        connect(click, &QAction::triggered, this, [this, obj] { ChangeTrigger(TAnimationScope::Click, obj); });
    });
}

// Moves a whole group to a new trigger. The current row has to be the group's header, which the
// enabled state of the trigger button sees to.
void TfrmFormatAni::ChangeTrigger(TAnimationScope scope, TKRVObject* element)
{
    if (!view_)
        return;
    const int current = CurrentRow();
    std::vector<TKRVAnimationItem*> group;
    // Collects the rows after the header up to the next header or the end of the list.
    for (int r = current + 1; r < model_->rowCount() && !model_->Rows()[size_t(r)].header; ++r)
        group.push_back(model_->Rows()[size_t(r)].item);
    QStringList keys;
    bool changed = false;
    {
        TGuard guard(updatingControls_);
        // Triggers are stored as text, so the element's name is passed on and not its pointer. The
        // function fills keys with what Init needs to select the rows again.
        changed = ChangeGroupTrigger(*view_, group, scope, element ? element->Name() : QStringLiteral("*"), keys);
    }
    if (!changed) {
        if (window_)
            window_->Services().Prompts().Error(window_, ResStr("crCannotChangeTrigger"));
        else
            ShowViewMessage(this, ResStr("crCannotChangeTrigger"));
        // After a refusal the rows are not rebuilt, so list and selection stay as they were.
        return;
    }
    Init(view_, false, &keys);
}

// ------------------------------------------------------------- the host

namespace {
// Adapts the panel widget to the format panel interface of the host. The widget also has a Qt
// parent, so either side may be destroyed first; the QPointer turns null when the parent has
// deleted it.
class TAnimationPane : public TFormatPanel {
public:
    TAnimationPane(const TPanelContext& context, QWidget* parent) : panel_(new TfrmFormatAni(parent))
    {
        // Goes first because it sets the main window's picker; a picker given in the context then
        // replaces it.
        panel_->SetMainWindow(context.mainWindow);
        if (context.colorSelection)
            panel_->SetColorSelection(context.colorSelection);
        // A stored height below 1 counts as none, and the panel keeps its default.
        if (context.settings && context.settings->AniDetailsHeight() >= 1)
            panel_->SetDetailsHeight(context.settings->AniDetailsHeight());
    }
    // Deletes the widget if it is still there; after its parent has deleted it the pointer is null
    // and the delete does nothing.
    ~TAnimationPane() override { delete panel_.data(); }
    QWidget* Widget() override { return panel_; }
    void Init(TfrmVIEW* view) override
    {
        // Passes the call on as a selection change, so the rows of the elements selected on the
        // canvas become selected.
        if (panel_)
            panel_->Init(view, true);
    }
    std::optional<int> AniDetailsHeight() const override
    {
        // Gives no height once the widget has gone, so the host cannot mistake 0 for a real one.
        return panel_ ? std::optional<int>(panel_->DetailsHeight()) : std::nullopt;
    }

private:
    QPointer<TfrmFormatAni> panel_;
};
} // namespace

// The caller owns the returned pane and through it the widget, which is also a child of parent.
std::unique_ptr<TFormatPanel> MakeAnimationPanel(const TPanelContext& context, QWidget* parent)
{
    return std::make_unique<TAnimationPane>(context, parent);
}
