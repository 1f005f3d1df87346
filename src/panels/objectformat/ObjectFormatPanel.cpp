// The object format panel: building the controls, loading them from the
// selection and laying the sections out (ObjectFormatApply.cpp applies).
#include "panels/objectformat/ObjectFormatPanel.h"

#include "panels/kit/ColorButton.h"
#include "panels/kit/MixedValue.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelPictures.h"
#include "panels/kit/PicturePopup.h"
#include "panels/objectformat/LinkValues.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCustomShape.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVTable.h"
#include "model/KRVTextShape.h"
#include "shell/Helpers.h"
#include "shell/ProductInfo.h"
#include "shell/Userdata.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Free helper so that the builders outside the class share one translation context with the panel.
// QCoreApplication::translate returns the source text itself when no translation is found, so a
// missing entry still gives a readable label.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TfrmFormatObject", text);
}

// The label is created without a parent; it gets one, and with it an owner, when the caller puts
// it into the layout of a row or panel.
QLabel* Caption(const char* text)
{
    return new QLabel(Tr(text));
}

// One radio button to build. The last field is the address of a panel member, which RadioGroup
// fills in, so the members are unset until their group has been built.
struct TRadio {
    const char* name;
    const char* caption;
    QRadioButton** button;
};

// A group of radio buttons, one row each, in a section.
QButtonGroup* RadioGroup(const TPanelSection& section, std::initializer_list<TRadio> radios)
{
    // The group is a child of the section body and goes with it. QButtonGroup is exclusive by
    // default, which CheckRadio has to lift for a moment.
    auto* group = new QButtonGroup(section.body);
    for (const TRadio& r : radios) {
        auto* button = new QRadioButton(Tr(r.caption));
        button->setObjectName(QLatin1String(r.name));
        group->addButton(button);
        TSectionStack::AddRow(section, nullptr, button);
        *r.button = button;
    }
    return group;
}

// A row of label + control + unit in a section.
QWidget* AddRow(const TPanelSection& section, const char* label, QWidget* control, const char* unit = nullptr)
{
    // Both label and control may be null: a null label gives a row without caption, and BuildLink
    // passes a null control for a row that is just text.
    QWidget* row = TSectionStack::AddRow(section, label ? Caption(label) : nullptr, control);
    // The unit goes to the end of the row's own layout, behind the control, and is not translated.
    if (unit)
        row->layout()->addWidget(new QLabel(QLatin1String(unit), row));
    return row;
}

// A sub-panel of rows that shows and hides as one.
QWidget* SubPanel(const TPanelSection& section, const char* name)
{
    auto* panel = new QWidget(section.body);
    panel->setObjectName(QLatin1String(name));
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    // The panel joins the section as a single row, so hiding it takes its rows along.
    // UpdateControls decides when it shows.
    section.rows->addWidget(panel);
    return panel;
}

// A row inside a sub-panel.
void AddSubRow(QWidget* panel, const char* label, QWidget* control, const char* unit = nullptr)
{
    // Caption, control and unit become direct children of this row widget. BuildOutline relies on
    // that when it looks up the caption next to a control, so an extra container in between would
    // break the lookup.
    auto* row = new QWidget(panel);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    if (label) {
        QLabel* caption = Caption(label);
        // A common minimum width lines the controls up below each other; a longer caption still
        // gets the room it needs.
        caption->setMinimumWidth(60);
        line->addWidget(caption);
    }
    control->setParent(row);
    // The stretch of 1 gives the control the spare width, while caption and unit keep their
    // natural size.
    line->addWidget(control, 1);
    if (unit)
        line->addWidget(new QLabel(QLatin1String(unit), row));
    panel->layout()->addWidget(row);
}

// A button that shows its current value as a picture. The control tag carries the value and the
// picture is set separately, so whoever changes one has to change the other; the Init methods do
// both, with -1 for a selection without a common value.
QToolButton* PictureButton(const char* name, TPictureList list)
{
    auto* button = new QToolButton();
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(16, 16));
    button->setMinimumSize(40, 22);
    SetControlTag(button, 0);
    SetButtonPicture(button, list, 0);
    return button;
}

// Steps are one slider unit for both arrow and page moves. What a unit means differs by slider:
// percent for opacity, tenths for softness, a size number for caps.
QSlider* Slider(const char* name, int minimum, int maximum)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    return slider;
}

// Narrow text box that shows a slider's value beside it; the user can't type in it, so it is
// written from code.
QLineEdit* ReadOnlyBox(const char* name)
{
    auto* box = new QLineEdit();
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFixedWidth(44);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

// The buttons share the one colour picker of the panel context instead of owning a picker each.
TColorButton* ColorButton(const char* name, TFMXColorSelection* picker)
{
    auto* button = new TColorButton();
    button->setObjectName(QLatin1String(name));
    button->SetColorSelection(picker);
    return button;
}

// The direction picture of an angle: n x 45 degrees, whatever the angle's
// turns.
int DirectionTag(double angle)
{
    // The cast truncates, so an angle belongs to the step at or below it: 90 and 100 both give 2,
    // 89.9 gives 1. The remainder turns a quotient of 8 back into 0.
    return int(NormalizeAngle(float(angle)) / 45.0f) % 8;
}

// The radio index of a fill type: 1 none, 2 colour, 3 gradient, 4 effect
// (no button), 5 picture.
int FillKindIndex(TFillType type)
{
    switch (type) {
    case TFillType::None:
        return 1;
    case TFillType::Color:
        return 2;
    case TFillType::GradientLinear:
    case TFillType::GradientRadial:
        return 3;
    case TFillType::Bitmap:
        return 5;
    default:
        // Fill types without a radio button of their own land here, and InitFill then leaves the
        // whole group unchecked.
        return 4;
    }
}

// Gives the tag used by the Line Type button, its menu and its pictures. A straight line is stored
// as a curved one whose middle offset is 0, so it takes tag 0, and the styles follow as enum value
// plus one. Reordering TLineStyle would therefore shift the tags against the menu table in
// BuildOutline.
int LineTypeIndex(const TKRVLine& line)
{
    if (line.LineStyle() == TKRVLine::TLineStyle::lsCurved && line.MiddleOffset() == 0)
        return 0;
    return int(line.LineStyle()) + 1;
}

} // namespace

// Lets callers create the panel through the TFormatPanel interface without knowing the class; the
// returned pointer owns it.
std::unique_ptr<TFormatPanel> MakeObjectFormatPanel(const TPanelContext& context, QWidget* parent)
{
    return std::make_unique<TfrmFormatObject>(context, parent);
}

// SetRoot has to come before BuildControls, because the section builders and ConnectColorButton
// fetch the root through Widget() to use it as parent and as context of their connections.
TfrmFormatObject::TfrmFormatObject(const TPanelContext& context, QWidget* parent) : TPanelBase(context)
{
    auto* root = new QWidget(parent);
    root->setObjectName(QStringLiteral("frmFormatObject"));
    SetRoot(root);
    BuildControls(root);
}

TfrmFormatObject::~TfrmFormatObject()
{
    // The controls go while the parts their handlers reach still exist;
    // nothing they report on the way is applied.
    UpdatingFlag() = true;
    // Deleting the root also takes it out of its parent's child list, so the parent won't delete
    // it a second time.
    delete Widget();
}

// Builds the frame first and the contents after it: the sections must exist before the text
// controls and the four Build methods put rows into them. Nothing is loaded from a selection here;
// that is left to Init.
void TfrmFormatObject::BuildControls(QWidget* root)
{
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* headerRow = new QWidget(root);
    auto* header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    lbQuickFormat_ = new QLabel(Tr("Quick Format"), headerRow);
    lbQuickFormat_->setObjectName(QStringLiteral("lbQuickFormat"));
    QFont bold = lbQuickFormat_->font();
    bold.setBold(true);
    bold.setPointSize(13);
    lbQuickFormat_->setFont(bold);
    btnTheme_ = new QToolButton(headerRow);
    btnTheme_->setObjectName(QStringLiteral("btnTheme"));
    btnTheme_->setText(Tr(" Theme"));
    header->addWidget(lbQuickFormat_, 1);
    header->addWidget(btnTheme_);
    column->addWidget(headerRow);

    splitter_ = new QSplitter(Qt::Vertical, root);
    splitter_->setObjectName(QStringLiteral("splitQuickFormat"));
    // Neither half can be dragged shut; together with the minimum height of 20 below, the quick
    // formats keep a strip that can be pulled open again.
    splitter_->setChildrenCollapsible(false);
    pnlQuickFormat_ = new QWidget(splitter_);
    pnlQuickFormat_->setObjectName(QStringLiteral("pnlQuickFormat"));
    new QVBoxLayout(pnlQuickFormat_);
    pnlQuickFormat_->layout()->setContentsMargins(0, 0, 0, 0);
    pnlQuickFormat_->setMinimumHeight(20);
    sections_ = new TSectionStack(splitter_);
    splitter_->addWidget(pnlQuickFormat_);
    splitter_->addWidget(sections_);
    // Index 1 is the section stack: when the panel grows it takes the extra height and the quick
    // format area keeps the height the user gave it.
    splitter_->setStretchFactor(1, 1);
    const int stored = Context().settings ? Context().settings->QuickFormatHeight() : 0;
    // Without settings, or with a stored height of 0, the quick format area starts at 100.
    // QSplitter takes these numbers as relative weights and fits them to the real height, so the
    // 400 need not match anything.
    splitter_->setSizes({stored > 0 ? stored : 100, 400});
    column->addWidget(splitter_, 1);

    text_ = sections_->AddSection(Tr("Text Format"), QStringLiteral("TextFormat"));
    fill_ = sections_->AddSection(Tr("Fill"), QStringLiteral("Fill"));
    outline_ = sections_->AddSection(Tr("Outline"), QStringLiteral("Outline"));
    shadow_ = sections_->AddSection(Tr("Opacity and Shadow"), QStringLiteral("Shadow"));
    link_ = sections_->AddSection(Tr("Link To"), QStringLiteral("Link"));
    // Folding a section changes what is visible but no value, so a new layout pass is enough and
    // nothing is reloaded.
    sections_->OnToggled = [this](const TPanelSection&) { UpdateControls(); };

    // One direction popup serves both the fill and the shadow button, and one cap popup serves
    // both line ends. The anchor handed to the handler tells which button it was opened from.
    popDirection_ = TPicturePopup::MakeDirectionPopup(root);
    popCaps_ = TPicturePopup::MakeCapPopup(root);
    QObject::connect(popDirection_, &TPicturePopup::chosen, root,
                     [this](QAbstractButton* anchor, int) { DirectionChosen(anchor); });
    QObject::connect(popCaps_, &TPicturePopup::chosen, root,
                     [this](QAbstractButton* anchor, int) { CapChosen(anchor); });

    textControls_ = std::make_unique<TTextFormatControls>(*this, text_);
    quickFormats_ = std::make_unique<TQuickFormats>(Context(), pnlQuickFormat_, btnTheme_, root, headerRow);
    quickFormats_->OnApply = [this](const TKRVQuickformat& tile) {
        // An open editor ends first, keeping what was typed (a step of its own).
        if (TKRVSelection* selection = Selection(); selection && selection->IsEditing())
            selection->EndEdit(true);
        // The tile itself is passed as the sender, and the fsQuick scope marks the call as a quick
        // format rather than a change from a single control.
        ApplyToObject(&tile, TFormatScope::fsQuick);
    };
    // A relayout runs the full Init on the current view, which loads the selection into the new
    // tiles too. Before a view has been set there is nothing to load.
    quickFormats_->OnRelayout = [this] {
        if (View())
            Init(View());
    };
    BuildFill();
    BuildOutline();
    BuildShadow();
    BuildLink();
    // The headers start disabled and stay so until Init finds a selection; UpdateControls reads
    // this state to enable the section bodies.
    for (const TPanelSection* s : {&text_, &fill_, &outline_, &shadow_, &link_})
        s->header->setEnabled(false);
    lbQuickFormat_->setEnabled(false);
}

// Common wiring of the colour buttons; the scope says which part of the format a picked colour is
// applied to. Using Widget() as context ends the connections with the root.
void TfrmFormatObject::ConnectColorButton(TColorButton* button, TFormatScope scope)
{
    // Each opening of the picker is a change of its own; the colours picked
    // while it is open are one.
    QObject::connect(button, &TColorButton::dropdownOpening, Widget(), [this] { NewGesture(); });
    QObject::connect(button, &TColorButton::colorPicked, Widget(),
                     [this, button, scope] { ApplyToObject(button, scope); });
}

void TfrmFormatObject::BuildFill()
{
    QWidget* root = Widget();
    fillGroup_ = RadioGroup(fill_, {{"rbNoFill", "No Fill", &rbNoFill},
                                    {"rbFillSolid", "Solid Color", &rbFillSolid},
                                    {"rbFillGradient", "Gradient Fill", &rbFillGradient},
                                    {"rbFillPicture", "Picture Fill", &rbFillPicture}});
    // Shown for solid and gradient fills alike: the colour in it is the solid colour or the first
    // colour of the gradient, and the gradient panel below adds just the end colour and direction.
    pnlFillColor = SubPanel(fill_, "pnlFillColor");
    btnFillColor = ColorButton("btnFillColor", Context().colorSelection);
    AddSubRow(pnlFillColor, "Color", btnFillColor);
    pnlFillGradient = SubPanel(fill_, "pnlFillGradient");
    btnFillColor2 = ColorButton("btnFillColor2", Context().colorSelection);
    AddSubRow(pnlFillGradient, "End Color", btnFillColor2);
    btnFillGradientDirection = PictureButton("btnFillGradientDirection", TPictureList::Direction);
    AddSubRow(pnlFillGradient, "Direction", btnFillGradientDirection);
    pnlFillPicture = SubPanel(fill_, "pnlFillPicture");
    btnChangePicture = new QPushButton(Tr("Change Picture..."));
    btnChangePicture->setObjectName(QStringLiteral("btnChangePicture"));
    AddSubRow(pnlFillPicture, nullptr, btnChangePicture);

    // QButtonGroup sends buttonClicked for clicks and not for setChecked, so CheckRadio can load
    // the group without coming back through FillClick.
    QObject::connect(fillGroup_, &QButtonGroup::buttonClicked, root,
                     [this](QAbstractButton* b) { FillClick(b); });
    ConnectColorButton(btnFillColor, TFormatScope::fsFill);
    ConnectColorButton(btnFillColor2, TFormatScope::fsFill);
    QObject::connect(btnFillGradientDirection, &QToolButton::clicked, root,
                     [this] { popDirection_->Toggle(btnFillGradientDirection); });
    QObject::connect(btnChangePicture, &QPushButton::clicked, root, [this] { ChangePicture(); });
}

void TfrmFormatObject::BuildOutline()
{
    QWidget* root = Widget();
    outlineGroup_ = RadioGroup(outline_, {{"rbNoOutline", "No Outline", &rbNoOutline},
                                          {"rbOutlineSolid", "Solid Color", &rbOutlineSolid},
                                          {"rbOutlineDash", "Dashed Line", &rbOutlineDash},
                                          {"rbOutlineDot", "Dotted Line", &rbOutlineDot}});
    pnlOutlineWidth = SubPanel(outline_, "pnlOutlineWidth");
    edOutlineWidth = new TNumberBox();
    edOutlineWidth->setObjectName(QStringLiteral("edOutlineWidth"));
    edOutlineWidth->SetRange(1, 20);
    AddSubRow(pnlOutlineWidth, "Width", edOutlineWidth, "px");
    btnOutlineColor = ColorButton("btnOutlineColor", Context().colorSelection);
    AddSubRow(pnlOutlineWidth, "Color", btnOutlineColor);

    pnlCaps = SubPanel(outline_, "pnlCaps");
    btnLineStyle = PictureButton("btnLineStyle", TPictureList::LineType);
    popLineStyle = new QMenu(root);
    popLineStyle->setObjectName(QStringLiteral("popLineStyle"));
    // Pairs of line type tag and caption in menu order. The tags are the values LineTypeIndex
    // returns, so the entries can be moved freely, but the number must stay with its caption.
    const std::pair<int, const char*> types[] = {{0, "Straight Line"}, {1, "Curved Line"}, {3, "Bent Curve"},
                                                 {4, "S-Curve"},       {2, "Bent Line"},   {5, "Zigzag Line"}};
    for (const auto& [tag, caption] : types) {
        QAction* item = popLineStyle->addAction(PanelPicture(TPictureList::LineType, tag), Tr(caption));
        item->setData(tag);
        // The tag is copied into the lambda under its own name, since a structured binding can't
        // be captured directly before C++20; the copy also outlives the loop.
        QObject::connect(item, &QAction::triggered, root, [this, tag = tag] { LineStyleChosen(tag); });
    }
    AddSubRow(pnlCaps, "Line Type", btnLineStyle);
    btnStartCap = PictureButton("btnStartCap", TPictureList::Cap);
    btnEndCap = PictureButton("btnEndCap", TPictureList::Cap);
    // Start and end caps share a picture list in which the end caps begin at 5. InitOutline adds
    // the same 5 when it shows an end cap.
    SetButtonPicture(btnEndCap, TPictureList::Cap, 5);
    AddSubRow(pnlCaps, "Start Cap", btnStartCap);
    AddSubRow(pnlCaps, "End Cap", btnEndCap);
    auto* sizeRow = new QWidget();
    auto* sizeLine = new QHBoxLayout(sizeRow);
    sizeLine->setContentsMargins(0, 0, 0, 0);
    // The slider runs from 1 to 4, one more than the cap size in the model, and the box beside it
    // shows the size as S, M, L or XL.
    tbCapSize = Slider("tbCapSize", 1, 4);
    edCapSize = ReadOnlyBox("edCapSize");
    sizeLine->addWidget(tbCapSize, 1);
    sizeLine->addWidget(edCapSize);
    AddSubRow(pnlCaps, "Size", sizeRow);
    // The captions of the cap rows follow the cap controls' enabling.
    auto captionOf = [](QWidget* control) {
        // The search stays among the direct children of the row, where AddSubRow put the caption.
        // It works for the size row too, whose slider and box sit one level deeper. The result is
        // null if a row has no caption.
        return control->parentWidget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    };
    lbStartCap = captionOf(btnStartCap);
    lbEndCap = captionOf(btnEndCap);
    lbCapSize = captionOf(sizeRow);

    QObject::connect(outlineGroup_, &QButtonGroup::buttonClicked, root,
                     [this](QAbstractButton* b) { OutlineClick(b); });
    QObject::connect(edOutlineWidth, &TNumberBox::valueChanged, root,
                     [this] { ApplyToObject(edOutlineWidth, TFormatScope::fsStroke); });
    ConnectColorButton(btnOutlineColor, TFormatScope::fsStroke);
    QObject::connect(btnLineStyle, &QToolButton::clicked, root, [this] {
        popLineStyle->popup(btnLineStyle->mapToGlobal(QPoint(0, btnLineStyle->height())));
    });
    QObject::connect(btnStartCap, &QToolButton::clicked, root, [this] { popCaps_->Toggle(btnStartCap, 0); });
    QObject::connect(btnEndCap, &QToolButton::clicked, root, [this] { popCaps_->Toggle(btnEndCap, 5); });
    // Pressing the slider starts a new gesture, so that the values passed during one drag count as
    // one change, as with the colour picker.
    QObject::connect(tbCapSize, &QSlider::sliderPressed, root, [this] { NewGesture(); });
    // QSlider reports valueChanged for setValue as well, so loading the slider in InitOutline also
    // reaches this handler; Init holds the updating state at that time.
    QObject::connect(tbCapSize, &QSlider::valueChanged, root, [this] { CapSizeChanged(); });
}

void TfrmFormatObject::BuildShadow()
{
    QWidget* root = Widget();
    auto* opacityRow = new QWidget();
    auto* opacityLine = new QHBoxLayout(opacityRow);
    opacityLine->setContentsMargins(0, 0, 0, 0);
    // Opacity in percent. The slider clamps what it is given, so an object with 2 percent shows as
    // 5.
    tbOpacity = Slider("tbOpacity", 5, 100);
    edOpacity = ReadOnlyBox("edOpacity");
    opacityLine->addWidget(tbOpacity, 1);
    opacityLine->addWidget(edOpacity);
    AddRow(shadow_, "Opacity", opacityRow);
    shadowGroup_ = RadioGroup(shadow_, {{"rbNoShadow", "No Shadow", &rbNoShadow}, {"rbShadow", "Shadow", &rbShadow}});
    pnlShadow = SubPanel(shadow_, "pnlShadow");
    btnShadowDirection = PictureButton("btnShadowDirection", TPictureList::Direction);
    // The shadow direction starts at picture 1 instead of the 0 that PictureButton sets; tag and
    // picture are changed together.
    SetControlTag(btnShadowDirection, 1);
    SetButtonPicture(btnShadowDirection, TPictureList::Direction, 1);
    AddSubRow(pnlShadow, "Direction", btnShadowDirection);
    edShadowDistance = new TNumberBox();
    edShadowDistance->setObjectName(QStringLiteral("edShadowDistance"));
    edShadowDistance->SetRange(0, 20);
    AddSubRow(pnlShadow, "Distance", edShadowDistance, "px");
    btnShadowColor = ColorButton("btnShadowColor", Context().colorSelection);
    AddSubRow(pnlShadow, "Color", btnShadowColor);
    // Softness is edited in tenths: slider value 3 stands for 0.3 in the model, as InitShadow
    // converts it.
    tbShadowSoftness = Slider("tbShadowSoftness", 0, 10);
    AddSubRow(pnlShadow, "Softness", tbShadowSoftness);

    QObject::connect(tbOpacity, &QSlider::sliderPressed, root, [this] { NewGesture(); });
    QObject::connect(tbOpacity, &QSlider::valueChanged, root, [this] { OpacityChanged(); });
    // Turning the shadow on or off first runs UpdateControls, which shows or hides the shadow rows
    // for the new choice, and then applies it. While controls are being loaded the handler does
    // nothing.
    QObject::connect(shadowGroup_, &QButtonGroup::buttonClicked, root, [this](QAbstractButton* b) {
        if (UpdatingControls())
            return;
        UpdateControls();
        ApplyToObject(b, TFormatScope::fsShadow);
    });
    QObject::connect(btnShadowDirection, &QToolButton::clicked, root,
                     [this] { popDirection_->Toggle(btnShadowDirection); });
    QObject::connect(edShadowDistance, &TNumberBox::valueChanged, root,
                     [this] { ApplyToObject(edShadowDistance, TFormatScope::fsShadow); });
    ConnectColorButton(btnShadowColor, TFormatScope::fsShadow);
    QObject::connect(tbShadowSoftness, &QSlider::sliderPressed, root, [this] { NewGesture(); });
    QObject::connect(tbShadowSoftness, &QSlider::valueChanged, root,
                     [this] { ApplyToObject(tbShadowSoftness, TFormatScope::fsShadow); });
}

void TfrmFormatObject::BuildLink()
{
    QWidget* root = Widget();
    // A row of text without a control, used as the heading of the radio buttons below.
    AddRow(link_, "When object is clicked", nullptr);
    linkGroup_ = RadioGroup(link_, {{"rbLinkNone", "Do nothing", &rbLinkNone},
                                    {"rbLinkWeb", "Go to a web page", &rbLinkWeb},
                                    {"rbLinkScript", "Execute a Script", &rbLinkScript}});

    pnlLinkWeb = SubPanel(link_, "pnlLinkWeb");
    edHref = new QLineEdit();
    edHref->setObjectName(QStringLiteral("edHref"));
    // Just a hint in the empty box: text() stays empty until the user types, so the address shown
    // is not taken as a link.
    edHref->setPlaceholderText(QLatin1String(kHomePageAddress));
    pnlLinkWeb->layout()->addWidget(Caption("Web address:"));
    pnlLinkWeb->layout()->addWidget(edHref);
    cbHrefTarget = new QComboBox();
    cbHrefTarget->setObjectName(QStringLiteral("cbHrefTarget"));
    // The position of an entry is its meaning: InitLinkAndData selects entries through
    // TargetIndexFromTarget, and the cursor list below through CursorIndexFromCursor. New or moved
    // entries need the matching change in those functions.
    cbHrefTarget->addItems({Tr("Same window"), Tr("Top window"), Tr("New window"), Tr("Lightbox")});
    pnlLinkWeb->layout()->addWidget(Caption("Open page in ..."));
    pnlLinkWeb->layout()->addWidget(cbHrefTarget);

    pnlLinkScript = SubPanel(link_, "pnlLinkScript");
    edScript = new QLineEdit();
    edScript->setObjectName(QStringLiteral("edScript"));
    pnlLinkScript->layout()->addWidget(Caption("Script:"));
    pnlLinkScript->layout()->addWidget(edScript);

    pnlMouseOver = SubPanel(link_, "pnlMouseOver");
    edHrefTitle = new QLineEdit();
    edHrefTitle->setObjectName(QStringLiteral("edHrefTitle"));
    pnlMouseOver->layout()->addWidget(Caption("Mouse-Over Text:"));
    pnlMouseOver->layout()->addWidget(edHrefTitle);
    cbHrefCursor = new QComboBox();
    cbHrefCursor->setObjectName(QStringLiteral("cbHrefCursor"));
    cbHrefCursor->addItems({Tr("Default"), Tr("Pointer"), Tr("Help"), Tr("Grab"), Tr("Zoom-in"), Tr("Zoom-out")});
    pnlMouseOver->layout()->addWidget(Caption("Cursor:"));
    pnlMouseOver->layout()->addWidget(cbHrefCursor);

    QObject::connect(linkGroup_, &QButtonGroup::buttonClicked, root,
                     [this](QAbstractButton* b) { LinkClicked(b); });
    // textEdited is sent for typing but not for setText, so filling the boxes in InitLinkAndData
    // does not come back as an edit.
    for (QLineEdit* edit : {edHref, edScript, edHrefTitle})
        QObject::connect(edit, &QLineEdit::textEdited, root, [this, edit] { LinkClicked(edit); });
    // Unlike textEdited, currentIndexChanged is also sent for changes made by code, so loading has
    // to run in the updating state. Connecting after addItems keeps the first jump from -1 to 0
    // from being reported.
    for (QComboBox* combo : {cbHrefTarget, cbHrefCursor})
        QObject::connect(combo, &QComboBox::currentIndexChanged, root, [this, combo] { LinkClicked(combo); });
}

// ------------------------------------------------------------------ loading

void TfrmFormatObject::CheckRadio(QButtonGroup* group, QAbstractButton* button)
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // states are set. A null button then clears the whole group, which is how a mixed selection is
    // shown.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(b == button);
    group->setExclusive(true);
}

// Loads the whole panel for a view. The order matters: set the view, load the values while the
// updating state is held, release it, then load the text section and lay everything out. Without
// selected objects the fill, outline, shadow and link values stay as they were and the headers are
// disabled.
void TfrmFormatObject::Init(TfrmVIEW* view)
{
    if (UpdatingControls())
        return;
    {
        auto updating = Updating();
        initializing_ = true;
        SetView(view);
        // Resets initializing_ when the block is left, by an exception too. The flag therefore
        // stays set through InitText and UpdateControls, after the updating state has already been
        // released.
        struct TEnd {
            bool& flag;
            ~TEnd() { flag = false; }
        } endInitializing{initializing_};
        TKRVSelection* selection = Selection();
        const bool any = selection && !selection->Objects().empty();
        lbQuickFormat_->setEnabled(any);
        // A null selection tells the quick formats that nothing is selected.
        quickFormats_->LoadSelection(any ? selection : nullptr);
        for (const TPanelSection* s : {&text_, &fill_, &outline_, &shadow_, &link_})
            s->header->setEnabled(any);
        if (any) {
            InitFill();
            InitOutline();
            InitShadow();
            InitLinkAndData();
        }
        // UpdateControls returns at once in the updating state, so the state has to end before the
        // layout pass and not with the block.
        updating.Release();
        textControls_->InitText();
        UpdateControls();
    }
}

// The light counterpart of Init: it reloads the text section and the layout, while fill, outline,
// shadow and link keep the values they show.
void TfrmFormatObject::Refresh()
{
    if (UpdatingControls())
        return;
    textControls_->InitText();
    UpdateControls();
}

// Forwards the tag to the text controls and hands their answer back unchanged.
bool TfrmFormatObject::ToggleTextFormat(int tag)
{
    return textControls_->Toggle(tag);
}

// Returns no value while the area is hidden or has no height, so a caller can tell that apart from
// a real height set with the splitter.
std::optional<int> TfrmFormatObject::QuickFormatHeight() const
{
    // Until the area was laid out its height is the stored one.
    if (!pnlQuickFormat_ || !pnlQuickFormat_->isVisible() || pnlQuickFormat_->height() <= 0)
        return std::nullopt;
    return pnlQuickFormat_->height();
}

std::optional<QString> TfrmFormatObject::ColorTheme() const
{
    return quickFormats_->CurrentTheme();
}

// The quick format palettes and the text controls are rebuilt or refreshed on either change, so
// the new mode itself is not needed.
void TfrmFormatObject::AppearanceChanged(bool /*dark*/)
{
    quickFormats_->BuildPaletteList();
    textControls_->AppearanceChanged();
}

// Reloads the fill section alone. InitFill uses the selection without testing it, hence the check
// here, and the inner block ends the updating state before UpdateControls, which would otherwise
// return at once.
void TfrmFormatObject::ReloadFill()
{
    if (UpdatingControls() || !Selection())
        return;
    {
        auto updating = Updating();
        InitFill();
    }
    UpdateControls();
}

// Needs a non-null selection. Images just check Picture Fill; custom shapes of one class load
// everything; for other selections the controls keep their previous values, and UpdateControls
// decides whether they can be used.
void TfrmFormatObject::InitFill()
{
    TKRVSelection* selection = Selection();
    const auto& objects = selection->SelectedObjects();
    TKRVObject* first = objects.empty() ? nullptr : objects.front();
    const bool oneClass = selection->SelectionAllSameClass();
    if (oneClass && dynamic_cast<TKRVImage*>(first)) {
        CheckRadio(fillGroup_, rbFillPicture);
        return;
    }
    if (!oneClass || !dynamic_cast<TKRVCustomShape*>(first))
        return;
    // Kind and type are collected separately because both gradients count as kind 3: a linear and
    // a radial shape together still check Gradient Fill, although their types differ.
    TMixed<int> kind;
    TMixed<TFillType> type;
    TMixed<TAlphaColor> color, color2;
    TMixed<int> direction;
    for (TKRVObject* o : objects)
        if (auto* shape = dynamic_cast<TKRVCustomShape*>(o)) {
            kind.Add(FillKindIndex(shape->FillType()));
            type.Add(shape->FillType());
            color.Add(shape->FillColor());
            color2.Add(shape->FillColor2());
            direction.Add(shape->FillGradientDirection());
        }
    // With shapes of different kinds k is -1, and with a fill type that has no button it is 4;
    // both end in the null button and clear the group.
    const int k = kind.ValueOr(-1);
    CheckRadio(fillGroup_, k == 1   ? rbNoFill
                           : k == 2 ? rbFillSolid
                           : k == 3 ? rbFillGradient
                           : k == 5 ? rbFillPicture
                                    : nullptr);
    const TAlphaColor shown = color.ValueOr(0xFFFFFFFF);
    btnFillColor->SetColor(shown);
    // Reads the radio button set just above, so it must come after CheckRadio. For a fill that is
    // not a gradient, or with differing end colours, the end colour button repeats the first
    // colour.
    btnFillColor2->SetColor(color2.Value() && rbFillGradient->isChecked() ? *color2.Value() : shown);
    // Direction tags: 0 to 7 for steps of 45 degrees, 8 for a radial gradient, -1 when the shapes
    // don't agree. A linear gradient at 90 degrees gives 2.
    int tag = -1;
    if (type.Value() == TFillType::GradientRadial)
        tag = 8;
    else if (direction.Value())
        tag = DirectionTag(*direction.Value());
    SetControlTag(btnFillGradientDirection, tag);
    SetButtonPicture(btnFillGradientDirection, TPictureList::Direction, tag);
}

// Collects the stroke of the selected objects, plus type, caps and cap size from the lines among
// them. Other objects don't disturb the line values, so one line next to a shape still shows its
// own caps, though disabled.
void TfrmFormatObject::InitOutline()
{
    TKRVSelection* selection = Selection();
    const auto& objects = selection->SelectedObjects();
    TMixed<bool> solid;
    TMixed<float> width;
    TMixed<TAlphaColor> color;
    TMixed<TStrokeDash> dash;
    TMixed<int> lineType, startCap, endCap, endCapSize;
    bool anyLine = false;
    for (TKRVObject* o : objects) {
        const TKRVOutlineBrush& stroke = o->Stroke();
        solid.Add(stroke.Kind() != TBrushKind::None);
        width.Add(stroke.Thickness());
        color.Add(stroke.Color());
        dash.Add(stroke.Dash());
        if (auto* line = dynamic_cast<TKRVLine*>(o)) {
            anyLine = true;
            lineType.Add(LineTypeIndex(*line));
            startCap.Add(int(line->StartCap()));
            endCap.Add(int(line->EndCap()));
            endCapSize.Add(int(line->EndCapSize()));
        }
    }
    // solid.Value() is tested here for presence, not for true: the objects must agree on having an
    // outline or not. A width of 2 on one object and 3 on another passes no value to the box.
    if (width.Value() && solid.Value())
        edOutlineWidth->SetValue(double(*width.Value()));
    else
        edOutlineWidth->SetValue(std::nullopt);
    btnOutlineColor->SetColor(color.ValueOr(0xFF000000));
    // A single line in the selection takes the No Outline choice away for the whole selection.
    rbNoOutline->setEnabled(!anyLine);
    // Stays null, which clears the group, when the objects disagree about outline or dash, or when
    // their common dash style has no radio button.
    QAbstractButton* checked = nullptr;
    if (solid.Value() == false && rbNoOutline->isEnabled())
        checked = rbNoOutline;
    else if (solid.Value() == true && dash.Value()) {
        switch (*dash.Value()) {
        case TStrokeDash::Solid:
            checked = rbOutlineSolid;
            break;
        case TStrokeDash::Dash:
            checked = rbOutlineDash;
            break;
        case TStrokeDash::Dot:
            checked = rbOutlineDot;
            break;
        default:
            break;
        }
    }
    CheckRadio(outlineGroup_, checked);
    const int type = lineType.ValueOr(-1), start = startCap.ValueOr(-1), end = endCap.ValueOr(-1);
    SetControlTag(btnLineStyle, type);
    SetButtonPicture(btnLineStyle, TPictureList::LineType, type);
    SetControlTag(btnStartCap, start);
    SetButtonPicture(btnStartCap, TPictureList::Cap, start);
    SetControlTag(btnEndCap, end);
    // The picture is shifted by 5 while the tag keeps the plain cap value: end cap 2 has tag 2 and
    // picture 7. Without the test, -1 would become 4, a picture from the start cap range.
    SetButtonPicture(btnEndCap, TPictureList::Cap, end < 0 ? -1 : end + 5);
    // Cap size 2 puts the slider on 3, and the box then reads L. With no lines selected, or with
    // lines of different sizes, the slider goes to 2, which reads M.
    tbCapSize->setValue(endCapSize.Value() ? *endCapSize.Value() + 1 : 2);
    static const char* const sizes[] = {"S", "M", "L", "XL"};
    edCapSize->setText(QLatin1String(sizes[qBound(1, tbCapSize->value(), 4) - 1]));
    // Caps can be edited when the selection is of one class and that class is a line; testing the
    // first object is then enough.
    const bool lines = selection->SelectionAllSameClass() && !objects.empty()
        && dynamic_cast<TKRVLine*>(objects.front());
    for (QWidget* w : std::initializer_list<QWidget*>{btnStartCap, btnEndCap, tbCapSize, lbStartCap, lbEndCap, lbCapSize})
        if (w)
            w->setEnabled(lines);
}

// Loads opacity and shadow from two different object lists: opacity from the one without children,
// the shadow from SelectedObjects. The slider and box values fall back to fixed defaults when
// there is no common value.
void TfrmFormatObject::InitShadow()
{
    TKRVSelection* selection = Selection();
    TMixed<int> opacity;
    for (TKRVObject* o : selection->GetSelectedObjectsNoChildren())
        opacity.Add(int(std::nearbyint(o->Opacity() * 100)));
    TMixed<bool> on;
    TMixed<TAlphaColor> color;
    TMixed<float> distance, softness;
    TMixed<int> direction;
    for (TKRVObject* o : selection->SelectedObjects()) {
        TKRVShadowEffect* shadow = o->ShadowEffect();
        on.Add(shadow != nullptr);
        // Objects without a shadow count for the radio buttons but not for the shadow values. With
        // one shadowed object among plain ones, neither button is checked while the rows are
        // loaded with that object's colour and distance.
        if (!shadow)
            continue;
        color.Add(shadow->ShadowColor());
        distance.Add(shadow->Distance());
        softness.Add(shadow->Softness());
        // Shown on the page: stored relative to the object's own rotation.
        const float shown = NormalizeAngle(
            float(std::nearbyint(NormalizeAngle(shadow->Direction() + o->RelativeRotationAngle()))));
        // Rounding to whole degrees comes before DirectionTag because that truncates: 89.99 would
        // otherwise show as step 1 instead of 2. A direction of 30 on an object rotated by 60 is
        // shown as 90, so tag 2. With no distance the shadow has no visible direction and gets tag
        // 8, as a radial fill does.
        direction.Add(shadow->Distance() == 0 ? 8 : DirectionTag(shown));
    }
    tbOpacity->setValue(opacity.ValueOr(100));
    // Takes the number from the slider, not from the object, so both show the same value after
    // clamping.
    edOpacity->setText(QStringLiteral("%1%").arg(tbOpacity->value()));
    // Three outcomes: no object has a shadow, all have one, or they differ and the group is
    // cleared.
    CheckRadio(shadowGroup_, on.Value() == false ? rbNoShadow : on.Value() == true ? rbShadow : nullptr);
    btnShadowColor->SetColor(color.ValueOr(0xFF000000));
    const int tag = direction.ValueOr(-1);
    SetControlTag(btnShadowDirection, tag);
    SetButtonPicture(btnShadowDirection, TPictureList::Direction, tag);
    // Objects that differ, or have no shadow, show a distance of 3 and a softness of 3 tenths.
    edShadowDistance->SetValue(distance.Value() ? double(*distance.Value()) : 3.0);
    tbShadowSoftness->setValue(softness.Value() ? int(std::nearbyint(*softness.Value() * 10)) : 3);
}

// Loads the link section from the selected objects. The kind is derived from the href text itself,
// with 2 for a script, 3 for a web address and up to 1 for no link.
void TfrmFormatObject::InitLinkAndData()
{
    TKRVSelection* selection = Selection();
    TMixed<int> kind;
    TMixed<QString> href, target, title;
    TMixed<int32_t> cursor;
    for (TKRVObject* o : selection->SelectedObjects()) {
        kind.Add(LinkKindFromHref(o->Href()));
        href.Add(o->Href());
        target.Add(o->HrefTarget());
        title.Add(o->HrefTitle());
        cursor.Add(o->HrefCursor());
    }
    if (kind.Value()) {
        const int k = *kind.Value();
        CheckRadio(linkGroup_, k <= 1 ? rbLinkNone : k == 2 ? rbLinkScript : rbLinkWeb);
    } else if (kind.Mixed()) {
        CheckRadio(linkGroup_, nullptr);
    }
    // The boxes need both a common kind and a common href: two web links to different pages check
    // the web button but leave the address empty. A script is shown without the first 11
    // characters of its href.
    edScript->setText(kind.Value() == 2 && href.Value() ? href.Value()->mid(11) : QString());
    edHref->setText(kind.Value() == 3 && href.Value() ? *href.Value() : QString());
    // 255 lies beyond the list, so differing targets end up at -1, which leaves the combo box
    // without a selected entry, just like a target index the list doesn't have.
    const int targetIndex = target.Value() ? TargetIndexFromTarget(*target.Value()) : 255;
    cbHrefTarget->setCurrentIndex(targetIndex < cbHrefTarget->count() ? targetIndex : -1);
    edHrefTitle->setText(title.ValueOr(QString()));
    cbHrefCursor->setCurrentIndex(cursor.Value() ? CursorIndexFromCursor(*cursor.Value()) : -1);
}

// ------------------------------------------------------------------ layout

void TfrmFormatObject::UpdateControls()
{
    // Works out visibility and enabling from the selection, the header states and the checked
    // radio buttons, so the Init methods must have set the radios before. It returns at once in
    // the updating state, which is why Init, Refresh and ReloadFill call it outside of that state.
    if (UpdatingControls())
        return;
    TKRVSelection* selection = Selection();
    const bool any = selection && !selection->Objects().empty();
    // Stays null without a selection; first is then null too, and the dynamic_casts below accept
    // that and give null.
    const auto* objects = selection ? &selection->SelectedObjects() : nullptr;
    TKRVObject* first = objects && !objects->empty() ? objects->front() : nullptr;
    const bool oneClass = any && selection->SelectionAllSameClass();
    const bool graphic = selection && selection->SelectionAllGraphicObjects();
    auto place = [](QWidget* w, bool shown) { w->setVisible(shown); };

    // 1. and 2. The quick formats and the text section.
    pnlQuickFormat_->setEnabled(lbQuickFormat_->isEnabled());
    // The header state comes from Init and tells whether something is selected; the text controls
    // add whether that selection can take text formatting.
    const bool textEnabled = text_.header->isEnabled() && textControls_->Enabled();
    text_.body->setEnabled(textEnabled);
    // 3.
    place(text_.header, text_.header->isEnabled());
    // The text header disappears when it is disabled, so its body has to follow both conditions.
    // The headers of the other sections stay visible and are merely disabled.
    const bool textShown = text_.header->isEnabled() && text_.header->Expanded();
    place(text_.body, textShown);
    place(textControls_->TablePanel(), textShown && dynamic_cast<TKRVTable*>(first));

    // 4. and 5. Fill.
    const bool fillEnabled = fill_.header->isEnabled() && any && oneClass && first && first->CanEditFill(false);
    fill_.body->setEnabled(fillEnabled);
    // Picture Fill needs every selected object to accept a picture; one that doesn't disables the
    // button for all. Starting from fillEnabled also covers the case of no objects.
    bool allPictures = fillEnabled;
    if (objects)
        for (TKRVObject* o : *objects)
            allPictures = allPictures && o->CanEditFill(true);
    rbFillPicture->setEnabled(allPictures);
    place(fill_.header, true);
    const bool fillShown = fill_.header->Expanded();
    place(fill_.body, fillShown);
    // With fills of different kinds no radio button is checked, so these sub-panels stay hidden
    // until the user picks one.
    place(pnlFillColor, fillShown && fillEnabled && (rbFillSolid->isChecked() || rbFillGradient->isChecked()));
    place(pnlFillGradient, fillShown && fillEnabled && rbFillGradient->isChecked());
    // An image checks Picture Fill as well, but it is not a custom shape here unless its class
    // derives from one, hence the test of the first object.
    place(pnlFillPicture,
          fillShown && oneClass && dynamic_cast<TKRVCustomShape*>(first) && rbFillPicture->isChecked());

    // 6. Outline.
    const bool outlineEnabled = outline_.header->isEnabled() && any && graphic;
    // Outline, shadow and link accept graphic objects of different classes; the fill section also
    // asks for a single class.
    outline_.body->setEnabled(outlineEnabled);
    place(outline_.header, true);
    const bool outlineShown = outline_.header->Expanded();
    place(outline_.body, outlineShown);
    place(pnlOutlineWidth, outlineShown && outlineEnabled
                               && (rbOutlineSolid->isChecked() || rbOutlineDash->isChecked()
                                   || rbOutlineDot->isChecked()));
    // The caps panel, which also holds the line type, appears only when the whole selection
    // consists of lines.
    place(pnlCaps, outlineShown && outlineEnabled && oneClass && dynamic_cast<TKRVLine*>(first));

    // 7. Opacity and shadow.
    const bool shadowEnabled = shadow_.header->isEnabled() && any && graphic;
    shadow_.body->setEnabled(shadowEnabled);
    place(shadow_.header, true);
    const bool shadowShown = shadow_.header->Expanded();
    place(shadow_.body, shadowShown);
    // Depends on the radio button and the fold state alone; when the section doesn't apply, the
    // disabled body greys the rows out.
    place(pnlShadow, shadowShown && rbShadow->isChecked());

    // 8. Link.
    const bool linkEnabled = any && graphic;
    link_.body->setEnabled(linkEnabled);
    place(link_.header, true);
    const bool linkShown = link_.header->Expanded();
    place(link_.body, linkShown);
    place(pnlLinkWeb, linkShown && rbLinkWeb->isChecked());
    place(pnlLinkScript, linkShown && rbLinkScript->isChecked());
    // Mouse-over text and cursor don't depend on the link kind, so they show for Do nothing as
    // well.
    place(pnlMouseOver, linkShown);
}
