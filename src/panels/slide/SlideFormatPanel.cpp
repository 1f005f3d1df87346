/*
 * Builds the panel for a canvas's size, background, title and description, and carries edits from
 * its controls to the current view. Init loads the view's canvas into the controls; user edits go
 * the other way through handlers such as SizeEdited, BackgroundChanged and MetaChanged. Both
 * directions share the updating guard: while it is held, those handlers return at once, so values
 * set by code aren't taken for edits. Sizes reach the canvas through ReportSize and OnSizeChanged,
 * with shownWidth_, shownHeight_ and lockedRatio_ remembering the last size and the ratio the lock
 * keeps.
 */
#include "panels/slide/SlideFormatPanel.h"

#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/SelectionAction.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelSections.h"
#include "panels/kit/PadlockIcon.h"
#include "panels/slide/SlideIcons.h"
#include "panels/slide/SlideSizes.h"
#include "platform/ResourceStrings.h"
#include "shell/CanvasSides.h"
#include "shell/Helpers.h"
#include "shell/MainActions.h"
#include "shell/MainCommands.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <exception>

// The bar of aspect buttons: the three ratios take a fifth of its width
// each, "Custom" the rest (the width divided by 2.5).
class TAspectBar : public QWidget {
public:
    explicit TAspectBar(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
    {
        setObjectName(QStringLiteral("pnlSize"));
        setMinimumHeight(24);
        const struct {
            int tag;
            const char* caption;
            const char* hint;
            const char* name;
        } buttons[] = {
            {Aspect169, "crSlideAspect169", "crSlideAspect169Hint", "btnAspect169"},
            {Aspect43, "crSlideAspect43", "crSlideAspect43Hint", "btnAspect43"},
            {Aspect32, "crSlideAspect32", "crSlideAspect32Hint", "btnAspect32"},
            {AspectCustom, "crSlideAspectCustom", "crSlideAspectCustomHint", "btnAspectCustom"},
        };
        group_->setExclusive(true);
        for (const auto& b : buttons) {
            auto* button = new QToolButton(this);
            button->setObjectName(QString::fromLatin1(b.name));
            button->setText(ResStr(b.caption));
            button->setToolTip(ResStr(b.hint));
            button->setCheckable(true);
            button->setAutoRaise(false);
            // The tag is stored twice: on the button, where resizeEvent reads it, and as the
            // group's id, which idClicked hands to AspectClicked.
            SetControlTag(button, b.tag);
            group_->addButton(button, b.tag);
        }
    }
    QButtonGroup* Group() const { return group_; }
    QSize sizeHint() const override { return QSize(200, 24); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const double w = width();
        double x = 0;
        for (QAbstractButton* b : group_->buttons()) {
            const double bw = ControlTag(b) == AspectCustom ? w / 2.5 : w / 5;
            // Widths are taken between rounded edges, so neighbours touch without gaps. At a width
            // of 203 a fifth is 40.6, and the first three buttons get 40, 41 and 40 pixels.
            b->setGeometry(int(x), 0, int(x + bw) - int(x), height());
            x += bw;
        }
    }

private:
    QButtonGroup* group_;
};

TfrmFormatFrame::TfrmFormatFrame(const TPanelContext& context, QWidget* parent) : TPanelBase(context)
{
    sections_ = new TSectionStack(parent);
    sections_->setObjectName(QStringLiteral("frmFormatFrame"));
    SetHelpContext(sections_, 60);
    SetRoot(sections_);
    BuildSizeSection(sections_->AddSection(ResStr("crSlideSectionSize"), QStringLiteral("PictureSize")));
    BuildBackgroundSection(sections_->AddSection(ResStr("crSlideSectionBackground"), QStringLiteral("Background")));
    BuildOptionsSection(sections_->AddSection(ResStr("crSlideSectionOptions"), QStringLiteral("Options")));
    for (const TPanelSection& s : sections_->Sections())
        s.header->SetExpanded(true);
    sections_->OnToggled = [this](const TPanelSection&) { UpdateControls(); };
    // The view is asked for at the time of the call and not captured, so the callback serves
    // whichever view the panel then has, or does nothing without one.
    OnSizeChanged = [this](const QRectF& size) {
        if (TfrmVIEW* view = View())
            ResizeCanvasToRect(*view, size);
    };
    // The headers were expanded before OnToggled was set, so the bodies are brought in line with
    // them here.
    UpdateControls();
}

TfrmFormatFrame::~TfrmFormatFrame() = default;

void TfrmFormatFrame::BuildSizeSection(const TPanelSection& section)
{
    auto* grid = new QWidget(section.body);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(2);
    edWidth_ = new TNumberBox(grid);
    edWidth_->setObjectName(QStringLiteral("edCanvasWidth"));
    edHeight_ = new TNumberBox(grid);
    edHeight_->setObjectName(QStringLiteral("edCanvasHeight"));
    // Both boxes share one handler and pass themselves along, because the edited box decides which
    // side the lock adjusts.
    for (TNumberBox* box : {edWidth_, edHeight_}) {
        box->SetRange(MinCanvasSide, MaxCanvasSide);
        box->SetIncrement(10);
        box->SetDecimals(0);
        // A size is taken when its edit ends (Return or leaving the box) and
        // at each spin step, not at every key typed.
        QObject::connect(box->Edit(), &QLineEdit::editingFinished, box, [this, box] { SizeEdited(box); });
        for (QToolButton* spin : {box->UpButton(), box->DownButton()})
            QObject::connect(spin, &QToolButton::clicked, box, [this, box] { SizeEdited(box); });
    }
    layout->addWidget(new QLabel(ResStr("crSlideWidth"), grid), 0, 0);
    layout->addWidget(edWidth_, 0, 1);
    layout->addWidget(new QLabel(ResStr("crSlideHeight"), grid), 1, 0);
    layout->addWidget(edHeight_, 1, 1);
    btnLock_ = new QToolButton(grid);
    btnLock_->setObjectName(QStringLiteral("btnLockRatio"));
    btnLock_->setCheckable(true);
    btnLock_->setIcon(PadlockIcon());
    btnLock_->setIconSize(QSize(20, 20));
    btnLock_->setToolTip(ResStr("crSlideLockRatio"));
    layout->addWidget(btnLock_, 0, 2, 2, 1);
    // Connected to clicked and not toggled: Load sets the button by code, and that must not write
    // the setting back.
    QObject::connect(btnLock_, &QToolButton::clicked, btnLock_, [this] { LockClicked(); });
    btnCommonSizes_ = new QToolButton(grid);
    btnCommonSizes_->setObjectName(QStringLiteral("btnCommonSizes"));
    btnCommonSizes_->setText(QStringLiteral("\u25BC"));
    btnCommonSizes_->setToolTip(ResStr("crSlideCommonSizes"));
    layout->addWidget(btnCommonSizes_, 0, 3);
    layout->setColumnStretch(1, 1);
    section.rows->addWidget(grid);

    // The common sizes: two top entries, a separator, the six groups.
    popCommonSizes_ = new QMenu(btnCommonSizes_);
    popCommonSizes_->setObjectName(QStringLiteral("popCommonSizes"));
    // These two entries stay without text until PrepareCommonSizes fills them in, just before the
    // menu opens.
    mnuDefaultSize_ = popCommonSizes_->addAction(QString());
    mnuMainImageSize_ = popCommonSizes_->addAction(QString());
    popCommonSizes_->addSeparator();
    for (const TCommonSizeGroup& group : CommonSizeGroups()) {
        // The entries carry no data beside their text. ChooseCommonSize reads width and height
        // back from the caption, so what SizeCaption writes must remain readable for
        // ParseSizeCaption.
        QMenu* sub = popCommonSizes_->addMenu(SizeGroupIcon(QString::fromLatin1(group.icon)), ResStr(group.caption));
        for (const TCommonSize& size : group.sizes)
            sub->addAction(SizeCaption(ResStr(size.caption), size.width, size.height));
    }
    QObject::connect(popCommonSizes_, &QMenu::aboutToShow, popCommonSizes_, [this] { PrepareCommonSizes(); });
    // QMenu passes the choice of a submenu's entry up to the menu that opened it, so one
    // connection covers the groups as well.
    QObject::connect(popCommonSizes_, &QMenu::triggered, popCommonSizes_,
                     [this](QAction* entry) { ChooseCommonSize(entry); });
    QObject::connect(btnCommonSizes_, &QToolButton::clicked, btnCommonSizes_, [this] {
        popCommonSizes_->popup(btnCommonSizes_->mapToGlobal(QPoint(0, btnCommonSizes_->height())));
    });

    auto* aspectLabel = new QLabel(ResStr("crSlideAspectRatio"), section.body);
    section.rows->addWidget(aspectLabel);
    aspectBar_ = new TAspectBar(section.body);
    section.rows->addWidget(aspectBar_);
    QObject::connect(aspectBar_->Group(), &QButtonGroup::idClicked, aspectBar_, [this](int tag) { AspectClicked(tag); });

    btnAutosize_ = new QPushButton(ResStr("crSlideAutosize"), section.body);
    btnAutosize_->setObjectName(QStringLiteral("btnAutosize"));
    section.rows->addWidget(btnAutosize_);
    // Goes through the shared action when there is one; AutosizeCanvas is called directly just
    // when the action table or its entry is absent.
    QObject::connect(btnAutosize_, &QPushButton::clicked, btnAutosize_, [this] {
        if (const TMainActions* actions = Context().actions)
            if (QAction* autosize = (*actions)["actAutosize"]) {
                autosize->trigger();
                return;
            }
        if (TfrmVIEW* view = View())
            AutosizeCanvas(*view);
    });
    cbAutosizeOnSave_ = new QCheckBox(ResStr("crSlideAutosizeOnSave"), section.body);
    cbAutosizeOnSave_->setObjectName(QStringLiteral("cbAutosizeOnSave"));
    section.rows->addWidget(cbAutosizeOnSave_);
    // The notice label is created further down, which is fine because the handler reads the member
    // at the click. Once the user has set the box by hand, the notice no longer applies.
    QObject::connect(cbAutosizeOnSave_, &QCheckBox::clicked, cbAutosizeOnSave_, [this] {
        BackgroundChanged(cbAutosizeOnSave_);
        lbAutosizeDeactivated_->hide();
    });
    lbAutosizeDeactivated_ = new QLabel(ResStr("crSlideAutosizeDeactivated"), section.body);
    lbAutosizeDeactivated_->setObjectName(QStringLiteral("lbAutosizeDeactivated"));
    lbAutosizeDeactivated_->setStyleSheet(
        QStringLiteral("QLabel { background: #FFE873; color: #000000; border: 1px solid #D9B800; "
                       "border-radius: 4px; padding: 3px 6px; }"));
    lbAutosizeDeactivated_->hide();
    section.rows->addWidget(lbAutosizeDeactivated_);
}

void TfrmFormatFrame::BuildBackgroundSection(const TPanelSection& section)
{
    rbTransparent_ = new QRadioButton(ResStr("crSlideTransparent"));
    rbTransparent_->setObjectName(QStringLiteral("rbTransparent"));
    TSectionStack::AddRow(section, nullptr, rbTransparent_);
    rbColorFill_ = new QRadioButton(ResStr("crSlideColorFill"));
    rbColorFill_->setObjectName(QStringLiteral("rbColorFill"));
    btnFillColor_ = new TColorButton();
    btnFillColor_->setObjectName(QStringLiteral("btnCanvasFillColor"));
    btnFillColor_->SetAlphaEnabled(false);
    btnFillColor_->SetColorSelection(Context().colorSelection);
    QWidget* row = TSectionStack::AddRow(section, rbColorFill_, btnFillColor_);
    // One group for the two radio buttons (they sit in different rows).
    auto* group = new QButtonGroup(row);
    group->addButton(rbTransparent_);
    group->addButton(rbColorFill_);
    for (QRadioButton* radio : {rbTransparent_, rbColorFill_}) {
        // toggled also fires for changes by code, so the colour button follows the radio buttons
        // during Load as well.
        QObject::connect(radio, &QRadioButton::toggled, radio,
                         [this] { btnFillColor_->setEnabled(rbColorFill_->isChecked()); });
        // Only a user's click changes the document, never a change by code.
        QObject::connect(radio, &QRadioButton::clicked, radio, [this, radio] { BackgroundChanged(radio); });
    }
    // The colour has to be stored in the button first, since BackgroundChanged reads it from
    // there. It gets full alpha because an alpha of 0 stands for a transparent canvas: 0x00336699
    // becomes 0xFF336699.
    QObject::connect(btnFillColor_, &TColorButton::colorPicked, btnFillColor_, [this](TAlphaColor color) {
        btnFillColor_->SetColor(color | 0xFF000000u);
        BackgroundChanged(btnFillColor_);
    });
}

void TfrmFormatFrame::BuildOptionsSection(const TPanelSection& section)
{
    section.rows->addWidget(new QLabel(ResStr("crSlideTitle"), section.body));
    edTitle_ = new QLineEdit(section.body);
    edTitle_->setObjectName(QStringLiteral("edMetaTitle"));
    edTitle_->setPlaceholderText(ResStr("crSlideTitlePrompt"));
    section.rows->addWidget(edTitle_);
    section.rows->addWidget(new QLabel(ResStr("crSlideDescription"), section.body));
    memoDescription_ = new QPlainTextEdit(section.body);
    memoDescription_->setObjectName(QStringLiteral("memoMetaDescription"));
    memoDescription_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoDescription_->setMinimumHeight(80);
    section.rows->addWidget(memoDescription_);
    // textChanged fires for setText and setPlainText too, so MetaChanged has to check the updating
    // guard itself.
    QObject::connect(edTitle_, &QLineEdit::textChanged, edTitle_, [this] { MetaChanged(); });
    QObject::connect(memoDescription_, &QPlainTextEdit::textChanged, memoDescription_, [this] { MetaChanged(); });
}

void TfrmFormatFrame::UpdateControls()
{
    for (const TPanelSection& s : sections_->Sections()) {
        s.header->show();
        s.body->setVisible(s.header->Expanded());
    }
}

// ----------------------------------------------------------------- loading

void TfrmFormatFrame::Init(TfrmVIEW* view)
{
    if (UpdatingControls())
        return;
    lbAutosizeDeactivated_->hide();
    {
        TUpdatingGuard updating = Updating();
        // The view is set before Load, so during loading the handlers would already reach the new
        // document; the guard above is what stops them.
        SetView(view);
        if (view) {
            try {
                Load(view);
            } catch (const std::exception&) {
                ShowViewMessage(view, ResStr("crUnexpectedErrorIn").arg(view->Filename()));
            }
        }
    }
    UpdateControls();
}

void TfrmFormatFrame::Load(TfrmVIEW* view)
{
    TKRVCanvas* canvas = view->CNV();
    edWidth_->SetValue(RoundEven(canvas->Width()));
    edHeight_->SetValue(RoundEven(canvas->Height()));
    // Taken from the boxes and not from the canvas, because a box may have rounded or clamped the
    // value. Otherwise leaving an untouched box would look like an edit and resize the canvas.
    shownWidth_ = BoxWidth();
    shownHeight_ = BoxHeight();
    UpdateAspectRatio();
    // A canvas read with a side of 0 or less shows its own size, not the
    // box's clamped one, in the aspect bar: Custom, no locked ratio.
    if (!(canvas->Width() >= 1) || !(canvas->Height() >= 1)) {
        // The test is written as !(side >= 1), so it also catches sides between 0 and 1 and a NaN.
        // A locked ratio of 0 makes ReportEditedSize skip the lock.
        aspectBar_->Group()->button(AspectCustom)->setChecked(true);
        lockedRatio_ = 0;
    }
    btnLock_->setChecked(Context().settings ? Context().settings->CanvasLockAspectRatio() : true);
    cbAutosizeOnSave_->setChecked(canvas->Config().AutosizeOnSave);
    const TAlphaColor background = canvas->BackgroundColor();
    // The top byte is the alpha. A transparent canvas may still carry a colour: 0x00336699 checks
    // Transparent, yet the button keeps 0xFF336699 ready for a switch to the fill.
    if ((background >> 24) != 0) {
        rbColorFill_->setChecked(true);
        btnFillColor_->SetColor(background);
    } else {
        rbTransparent_->setChecked(true);
        btnFillColor_->SetColor(background | 0xFF000000u);
    }
    // Needed beside the toggled handler, which doesn't run when the radio buttons already had the
    // right state.
    btnFillColor_->setEnabled(rbColorFill_->isChecked());
    edTitle_->setText(canvas->Config().MetaTitle);
    // setPlainText resets the cursor and the editor's undo history, so an unchanged text is left
    // alone.
    if (memoDescription_->toPlainText() != canvas->Config().MetaDescription)
        memoDescription_->setPlainText(canvas->Config().MetaDescription);
}

TKRVImage* TfrmFormatFrame::FindMainImage(TfrmVIEW* view)
{
    if (!view)
        return nullptr;
    // The search ends at the first child that is a TKRVFrame, whatever it yields; later frames are
    // not tried.
    for (TFmxObject* child : view->CNV()->Children())
        if (auto* slide = dynamic_cast<TKRVFrame*>(child))
            return slide->FindChildObjectByClass<TKRVImage>();
    return nullptr;
}

// A box without a value counts as MinCanvasSide, so callers get a number even while a box is
// empty.
int TfrmFormatFrame::BoxWidth() const { return RoundEven(edWidth_->Value().value_or(MinCanvasSide)); }
int TfrmFormatFrame::BoxHeight() const { return RoundEven(edHeight_->Value().value_or(MinCanvasSide)); }

QToolButton* TfrmFormatFrame::AspectButton(int tag) const
{
    // The cast holds because TAspectBar puts nothing but QToolButtons into the group. A tag
    // without a button gives null.
    return static_cast<QToolButton*>(aspectBar_->Group()->button(tag));
}

// Gives -1 when no button is checked.
int TfrmFormatFrame::PressedAspect() const { return aspectBar_->Group()->checkedId(); }

// Works from the boxes, so both must hold the new size before the call. setChecked doesn't emit
// idClicked, so AspectClicked isn't started from here.
void TfrmFormatFrame::UpdateAspectRatio()
{
    const int w = BoxWidth(), h = BoxHeight();
    if (QAbstractButton* b = aspectBar_->Group()->button(AspectTagOf(w, h)))
        b->setChecked(true);
    lockedRatio_ = LockedRatioOf(w, h);
}

// ------------------------------------------------------------------- sizes

void TfrmFormatFrame::SizeEdited(TNumberBox* sender)
{
    if (UpdatingControls() || !View())
        return;
    // editingFinished also comes when a box is left without a change, and once more after Return;
    // comparing with the size last shown drops those calls.
    if (BoxWidth() == shownWidth_ && BoxHeight() == shownHeight_)
        return;
    ReportEditedSize(sender, true);
}

// Completes an edit: adjusts the other side or the aspect bar, reports the size, then ends
// autosizing on save. With the lock in force, the sender's side is kept and the other computed
// from lockedRatio_. That ratio isn't taken anew from the rounded result, so rounding doesn't add
// up over several edits.
void TfrmFormatFrame::ReportEditedSize(TNumberBox* sender, bool applyLock)
{
    int w = BoxWidth(), h = BoxHeight();
    {
        TUpdatingGuard updating = Updating();
        if (applyLock && btnLock_->isChecked() && lockedRatio_ > 0) {
            if (sender == edWidth_) {
                edHeight_->SetValue(LockedHeight(w, lockedRatio_, h));
                // Read back, because the box may have clamped the computed side to its range.
                h = BoxHeight();
            } else {
                edWidth_->SetValue(LockedWidth(h, lockedRatio_, w));
                w = BoxWidth();
            }
        } else {
            UpdateAspectRatio();
        }
        // Reported while the guard is still held, so control changes set off by the resize aren't
        // taken for new edits.
        ReportSize(w, h);
    }
    if (cbAutosizeOnSave_->isChecked()) {
        {
            TUpdatingGuard updating = Updating();
            // setChecked doesn't emit clicked, so BackgroundChanged won't run; the canvas flag is
            // therefore cleared directly below.
            cbAutosizeOnSave_->setChecked(false);
        }
        if (TfrmVIEW* view = View())
            view->CNV()->Config().AutosizeOnSave = false;
        lbAutosizeDeactivated_->show();
    }
}

void TfrmFormatFrame::ReportSize(int width, int height)
{
    // Remembered before the callback runs, so a later editingFinished with the same numbers counts
    // as no edit.
    shownWidth_ = width;
    shownHeight_ = height;
    if (OnSizeChanged)
        OnSizeChanged(QRectF(0, 0, width, height));
}

void TfrmFormatFrame::AspectClicked(int tag)
{
    if (UpdatingControls() || !View())
        return;
    const int w = BoxWidth(), h = BoxHeight();
    // The width leads and the height follows from the chosen aspect. When the height already fits,
    // there is nothing to report and the canvas stays as it is.
    const int newHeight = HeightForAspect(tag, w, h);
    if (newHeight == h)
        return;
    lockedRatio_ = LockedRatioOf(w, newHeight);
    {
        TUpdatingGuard updating = Updating();
        edHeight_->SetValue(newHeight);
    }
    // The width stays: the lock's rounded ratio could move it by a pixel.
    ReportEditedSize(edHeight_, false);
}

void TfrmFormatFrame::LockClicked()
{
    // The ratio to keep is the one shown at the moment of the click. The lock state goes to the
    // user's settings and not to the document, and Load reads it from there for the next view.
    lockedRatio_ = LockedRatioOf(BoxWidth(), BoxHeight());
    if (TUserdata* settings = Context().settings)
        settings->SetCanvasLockAspectRatio(btnLock_->isChecked());
}

// Runs each time the menu is about to open, because the default size in the settings and the main
// picture may have changed since. Without settings the default is 800 by 600.
void TfrmFormatFrame::PrepareCommonSizes()
{
    const TUserdata* settings = Context().settings;
    const int defW = settings ? settings->CanvasDefWidth() : 800;
    const int defH = settings ? settings->CanvasDefHeight() : 600;
    mnuDefaultSize_->setText(ResStr("crDefaultSize").arg(QStringLiteral("\t")).arg(defW).arg(defH));
    TKRVImage* main = FindMainImage(View());
    const bool shown = main && !main->Bitmap().IsEmpty();
    mnuMainImageSize_->setVisible(shown);
    if (shown) {
        const QRect org = main->OrgBitmapRect();
        QString name = main->ImageName();
        // In a menu text a single & marks a shortcut letter and a tab starts the right-hand
        // column. So "A&B" is written as "A&&B", and a tab in the name becomes a blank, leaving
        // the one put in below as the separator.
        name.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
        mnuMainImageSize_->setText(ResStr("crMainImageSize")
                                       .arg(name, QStringLiteral("\t"))
                                       .arg(ClampToInt(WidthLTRB(org)))
                                       .arg(ClampToInt(HeightLTRB(org))));
    }
}

// Applies the size read from the entry's text; an unreadable or non-positive size, or the one
// already shown, does nothing. Both sides are given, so the ratio lock plays no part. The canvas
// is resized first and the main picture fitted afterwards, so the fit works with the new size, and
// declining the question keeps that size with the picture as it was.
void TfrmFormatFrame::ChooseCommonSize(QAction* entry)
{
    TfrmVIEW* view = View();
    if (!view || !entry)
        return;
    int w = 0, h = 0;
    if (!ParseSizeCaption(entry->text(), w, h) || w <= 0 || h <= 0)
        return;
    if (w == BoxWidth() && h == BoxHeight())
        return;
    {
        TUpdatingGuard updating = Updating();
        edWidth_->SetValue(w);
        edHeight_->SetValue(h);
        cbAutosizeOnSave_->setChecked(false);
        view->CNV()->Config().AutosizeOnSave = false;
    }
    // The boxes may have clamped the entry's size, and the canvas has to get what they show.
    w = BoxWidth();
    h = BoxHeight();
    TKRVImage* main = FindMainImage(view);
    if (!main) {
        UpdateAspectRatio();
        ReportSize(w, h);
        return;
    }
    // The size and the picture fitted to it are undone together.
    TUndoGroupGuard group(view->UndoStack());
    UpdateAspectRatio();
    ReportSize(w, h);
    TViewSelection* selection = view->Selector();
    const std::vector<TKRVObject*> list{main};
    // WriteUndo is called in pairs, true before the change and false after it. The catch block
    // writes the second half as well, so an exception doesn't leave the pair open.
    selection->WriteUndo(uChanged, list, true, false);
    try {
        // An empty picture is fitted without asking. Otherwise the user must confirm, and without
        // services to ask through the answer counts as no.
        bool fit = main->Bitmap().IsEmpty();
        if (!fit) {
            const QString question = ResStr("crResizeMainImage").arg(main->ImageName());
            fit = Context().services ? Context().services->Prompts().Confirm(Widget(), question) : false;
        }
        if (fit)
            main->FitObjectToFrame(TAlignLayout::Client);
    } catch (...) {
        selection->WriteUndo(uChanged, list, false, false);
        throw;
    }
    selection->WriteUndo(uChanged, list, false, false);
    view->SetAnyChanges(true);
}

// ------------------------------------------------- background and options

void TfrmFormatFrame::BackgroundChanged(QObject* sender)
{
    TfrmVIEW* view = View();
    if (UpdatingControls() || !view)
        return;
    // Held to the end, so if the announcement below leads to Init, that call returns without
    // reloading the controls.
    TUpdatingGuard updating = Updating();
    TKRVCanvas* canvas = view->CNV();
    if (sender == cbAutosizeOnSave_) {
        view->SetAnyChanges(true);
        canvas->Config().AutosizeOnSave = cbAutosizeOnSave_->isChecked();
    } else {
        TAlphaColor color = btnFillColor_->Color();
        // Transparent clears the alpha and keeps the colour bits: 0xFF336699 is stored as
        // 0x00336699, from which Load can show the old colour again.
        if (rbTransparent_->isChecked())
            color &= 0x00FFFFFFu;
        // A click on the radio button already checked changes nothing.
        if (sender != btnFillColor_ && color == canvas->BackgroundColor())
            return;
        view->SetAnyChanges(true);
        // Radio changes merge into a background step just before; each
        // picked colour is a step of its own.
        const bool repeatLast = sender != btnFillColor_;
        TViewSelection* selection = view->Selector();
        selection->WriteUndo(uCanvasBackground, {}, true, repeatLast);
        canvas->SetBackgroundColor(color);
        view->UpdateBackground();
        selection->WriteUndo(uCanvasBackground, {}, false, repeatLast);
    }
    if (TControl* content = view->View())
        content->Repaint();
    view->DoSelectionAction(view->Selector(), saDrawingChanged, QPoint(1, 1));
}

void TfrmFormatFrame::MetaChanged()
{
    TfrmVIEW* view = View();
    // This check protects the data during Load: setting the title fires this handler while the
    // description box still holds the previous view's text, which would then overwrite the new
    // canvas's description.
    if (UpdatingControls() || !view)
        return;
    TKRVCanvasConfig& config = view->CNV()->Config();
    // Both texts are written at each change of either, directly into the canvas's configuration
    // and without an undo step.
    config.MetaTitle = edTitle_->text();
    config.MetaDescription = memoDescription_->toPlainText();
    view->SetAnyChanges(true);
}

std::unique_ptr<TFormatPanel> MakeSlideFormatPanel(const TPanelContext& context, QWidget* parent)
{
    // The widgets' handlers hold a plain pointer to the panel, so the returned object must live as
    // long as those widgets can still send signals.
    return std::make_unique<TfrmFormatFrame>(context, parent);
}
