/*
 * Builds the picture panel's crop, effect and skew pages and turns their signals into edits of the
 * image editor that is active in the current selection. Init and Refresh load the controls from
 * that editor; the click and change handlers write back to it. Both directions hold a guard from
 * Updating(), and handlers that find UpdatingControls() set return at once, which keeps loading a
 * control from counting as an edit. Effect edits change the list immediately but collect their
 * repaint in one deferred RenderNow.
 */
#include "panels/picture/PictureFormatPanel.h"

#include "editing/ImageEditorGeometry.h"
#include "editing/KRVImageEditor.h"
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/View.h"
#include "model/KRVCustomImage.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"
#include "panels/gallery/GalleryList.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelSections.h"
#include "panels/picture/CropShapeMath.h"
#include "panels/picture/EffectEdits.h"
#include "panels/picture/PictureIcons.h"
#include "panels/picture/SkewPresets.h"
#include "platform/ResourceStrings.h"
#include "shell/Helpers.h"
#include "shell/ShellServices.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {
using K = TKRVImageEffect::TEffectKind;
using S = TKRVImageEffect::TShapeType;

// Three of these roles have the same number. They do not clash because each belongs to the items
// of a different list widget.
constexpr int kEffectRole = Qt::UserRole;      // effect entries: the region
constexpr int kTemplateRole = Qt::UserRole;    // crop shapes: the template (0: remove)
constexpr int kPreviewRole = Qt::UserRole + 1; // crop shapes: the preview
constexpr int kDetailRole = Qt::UserRole;      // skew presets: the corners

// The items of the effect-type menu: tag = the kind's ordinal.
const struct {
    // Contrast and Saturation have no entry, since they are edited through the number boxes.
    // Highlight has one although the menu hides it: the action still supplies the icon and text
    // for existing Highlight regions.
    K kind;
    const char* caption;
} kEffectTypes[] = {
    {K::Paint, "crEffectPaint"},   {K::Highlight, "crEffectHighlight"}, {K::Blur, "crEffectBlur"},
    {K::Pixelate, "crEffectPixelate"}, {K::Magnify, "crEffectMagnify"}, {K::Invert, "crEffectInvert"},
    {K::Sharpen, "crEffectSharpen"}, {K::Sepia, "crEffectSepia"},       {K::Paper, "crEffectPaper"},
    {K::Pencil, "crEffectPencil"}, {K::Cartoon, "crEffectPosterize"},
};
// The items of the effect-shape menu: tag = the shape's ordinal, 4 the
// whole picture.
constexpr int kShapeEntireImage = 4;
// The index is the menu tag. The first four must stay in the order of TShapeType, because tags and
// shapes are converted by plain casts.
const char* const kShapeCaptions[] = {"crShapeRectangle", "crShapeRoundRect", "crShapeOblong", "crShapeEllipse",
                                      "crShapeEntireImage"};

// The region's address is stored in the item as a number, and the add row stores 0. The pointer is
// good only as long as the editor's list owns the region, so the rows have to be rebuilt after
// regions are deleted.
TKRVImageEffect* EffectOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<TKRVImageEffect*>(item->data(kEffectRole).value<quintptr>()) : nullptr;
}

bool WholePicture(const TKRVImageEffect& e, const QSize& picture)
{
    return e.EffectBounds == RectLTRB(0, 0, picture.width(), picture.height());
}

// A crop shape: its preview drawn into the item, the hover or selection
// behind it.
class TCropShapeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(option.rect, option.palette.highlight().color().lighter(160));
        // Gallery shapes carry a preview image. The remove item has none and falls through to its
        // icon.
        const QImage preview = index.data(kPreviewRole).value<QImage>();
        if (!preview.isNull()) {
            ListBoxItemPaint(*painter, option.rect, preview);
        } else {
            const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
            icon.paint(painter, option.rect.adjusted(3, 3, -3, -3));
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(32, 32); }
};

// A skew preset: its preview at (12, 4)-(52, 44) of the 64-pixel item and
// its caption at the bottom.
class TSkewDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(option.rect, option.palette.highlight().color().lighter(160));
        const QPointF at = option.rect.topLeft();
        // The preview is drawn from the same corner string that a click applies, so picture and
        // effect cannot differ.
        PaintSkewPreview(*painter, QRectF(at + QPointF(12, 4), QSizeF(40, 40)),
                         ParseSkewDetail(index.data(kDetailRole).toString()));
        painter->setPen(option.palette.text().color());
        QFont f = painter->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        painter->setFont(f);
        painter->drawText(QRectF(option.rect.left(), option.rect.top() + 44, option.rect.width(), 18),
                          Qt::AlignHCenter | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(64, 64); }
};

// The remove item of the crop-shape list: a frame crossed out.
QIcon RemoveShapeIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    p.drawRect(QRectF(5, 7, 22, 18));
    p.setPen(QPen(QColor(0xD3, 0x2F, 0x2F), 2.5));
    p.drawLine(QPointF(4, 28), QPointF(28, 4));
    return QIcon(pixmap);
}

QSlider* MakeBar(int maximum, int step, QWidget* parent)
{
    // Arrow keys and page steps move by the same amount. The range is set before any handler is
    // connected.
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(0, maximum);
    bar->setSingleStep(step);
    bar->setPageStep(step);
    return bar;
}

QLineEdit* MakePxBox(QWidget* parent)
{
    // The box only displays the slider's value, so it takes neither typing nor focus.
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFixedWidth(46);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// An event filter that calls a function (true: the event is taken).
class TEventFilterObject : public QObject {
public:
    // The parent owns the filter object, which therefore lives as long as the widget whose events
    // it watches.
    TEventFilterObject(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
        : QObject(parent), filter_(std::move(filter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> filter_;
};

QLabel* InfoText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A page of the panel: its rows stack from the top.
QWidget* NewPage(const char* name, QVBoxLayout*& rows)
{
    // The page starts without a parent; the constructor puts it under the scroll area's content
    // once all three pages exist.
    auto* page = new QWidget();
    page->setObjectName(QString::fromLatin1(name));
    rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    return page;
}

// A list of pictures in a grid, each item highlighted while the mouse is over it.
QListWidget* IconList(const char* name, const QSize& grid, QStyledItemDelegate* delegate, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setGridSize(grid);
    list->setMouseTracking(true);
    // A view does not take ownership of its item delegate, so the list is made its parent and
    // deletes it.
    delegate->setParent(list);
    list->setItemDelegate(delegate);
    return list;
}
} // namespace

// --------------------------------------------------------------- building

TFrmFormatImage::TFrmFormatImage(const TPanelContext& context, QWidget* parent) : TPanelBase(context)
{
    // Builds the widgets from the outside in: scroll area, mode row, the three pages, then the
    // resize filter. SetPage comes last because it uses the lists and buttons of every page.
    root_ = new QScrollArea(parent);
    root_->setObjectName(QStringLiteral("frmFormatImage"));
    root_->setWidgetResizable(true);
    root_->setFrameShape(QFrame::NoFrame);
    root_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetHelpContext(root_, 130);
    SetRoot(root_);
    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(4, 4, 4, 4);
    stack->setSpacing(6);

    // The mode row: three grouped toggle buttons with a picture above the caption.
    auto* modes = new QWidget(content);
    modes->setObjectName(QStringLiteral("pnlImageModes"));
    auto* row = new QHBoxLayout(modes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* group = new QButtonGroup(modes);
    group->setExclusive(true);
    const struct {
        const char* caption;
        const char* hint;
        const char* name;
    } modeButtons[] = {{"crImageModeCrop", "crImageModeCropHint", "btnModeCrop"},
                       {"crImageModeEffect", "crImageModeEffectHint", "btnModeEffect"},
                       {"crImageModeSkew", "crImageModeSkewHint", "btnModeSkew"}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(modes);
        b->setObjectName(QString::fromLatin1(modeButtons[i].name));
        b->setText(ResStr(modeButtons[i].caption));
        b->setToolTip(ResStr(modeButtons[i].hint));
        b->setIcon(ImageModeIcon(i));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        // The three share the pane's width, however narrow.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumHeight(54);
        SetControlTag(b, i);
        // The button's id is its page number, and idClicked hands it to ModeClicked unchanged.
        group->addButton(b, i);
        row->addWidget(b);
        modeButtons_[size_t(i)] = b;
    }
    // Checking a button from code does not emit idClicked, so ModeClicked does not run here,
    // before the pages exist.
    modeButtons_[0]->setChecked(true);
    QObject::connect(group, &QButtonGroup::idClicked, modes, [this](int page) { ModeClicked(page); });
    stack->addWidget(modes);

    pages_[PageCrop] = BuildCropPage();
    pages_[PageEffect] = BuildEffectPage();
    pages_[PageSkew] = BuildSkewPage();
    // The shown page takes the pane's height; its list grows with it.
    for (QWidget* page : pages_) {
        page->setParent(content);
        stack->addWidget(page, 1);
    }
    root_->setWidget(content);
    FitContentToWidth(root_);
    // The effect page's introduction shows only while the panel is tall enough.
    root_->viewport()->installEventFilter(new TEventFilterObject(root_, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::Resize)
            lbEffectInfo_->setVisible(root_->viewport()->height() >= 530);
        // The event is only observed; returning true would keep the resize from the viewport.
        return false;
    }));
    SetPage(PageCrop);
}

TFrmFormatImage::~TFrmFormatImage() = default;

QLabel* TFrmFormatImage::SectionCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(13);
    label->setFont(f);
    return label;
}

QWidget* TFrmFormatImage::BuildCropPage()
{
    QVBoxLayout* rows = nullptr;
    QWidget* page = NewPage("pnlCrop", rows);
    rows->addWidget(InfoText(ResStr("crCropInfo"), page));

    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(ResStr("crCropRoundedCorners"), page), 0, 0, 1, 2);
    tbRadius_ = MakeBar(256, 4, page);
    tbRadius_->setObjectName(QStringLiteral("tbRoundedCorners"));
    edRadius_ = MakePxBox(page);
    grid->addWidget(tbRadius_, 1, 0);
    grid->addWidget(edRadius_, 1, 1);
    grid->addWidget(new QLabel(ResStr("crCropTrimBorders"), page), 2, 0, 1, 2);
    tbTrim_ = MakeBar(8, 1, page);
    tbTrim_->setObjectName(QStringLiteral("tbTrimBorders"));
    edTrim_ = MakePxBox(page);
    grid->addWidget(tbTrim_, 3, 0);
    grid->addWidget(edTrim_, 3, 1);
    rows->addLayout(grid);
    // The slider emits a value for each pixel of a drag, so values between the steps arrive here
    // as well as multiples of 4.
    QObject::connect(tbRadius_, &QSlider::valueChanged, tbRadius_, [this](int v) {
        // The corners go in steps of 4.
        const int snapped = std::min(256, (v + 2) / 4 * 4);
        // A value of 5 snaps to 4 and 6 snaps to 8. Setting the snapped value emits valueChanged
        // again, and that second call does the work, so this one must stop to avoid applying the
        // crop twice.
        if (snapped != v) {
            tbRadius_->setValue(snapped);
            return;
        }
        RefreshPxBoxes();
        CropShapeClick(tbRadius_);
    });
    QObject::connect(tbTrim_, &QSlider::valueChanged, tbTrim_, [this] {
        RefreshPxBoxes();
        CropShapeClick(tbTrim_);
    });

    rows->addWidget(SectionCaption(ResStr("crCropShapes"), page));
    lbCropShapes_ = IconList("lbCropShapes", QSize(34, 34), new TCropShapeDelegate(), page);
    lbCropShapes_->setIconSize(QSize(32, 32));
    lbCropShapes_->setMinimumHeight(96);
    // This row stays first; AddCropShapes appends the gallery's shapes after it.
    auto* remove = new QListWidgetItem(RemoveShapeIcon(), QString(), lbCropShapes_);
    remove->setToolTip(ResStr("crCropRemoveShape"));
    // A template of 0 makes CropShapeClick pass a null path to the editor.
    remove->setData(kTemplateRole, quintptr(0));
    rows->addWidget(lbCropShapes_, 1);
    // itemClicked comes only from the mouse, so clearing or setting the current row in code never
    // applies a shape.
    QObject::connect(lbCropShapes_, &QListWidget::itemClicked, lbCropShapes_,
                     [this](QListWidgetItem* item) { CropShapeClick(lbCropShapes_, item); });

    btnPermanentCrop_ = new QPushButton(ResStr("crCropPermanently"), page);
    btnPermanentCrop_->setObjectName(QStringLiteral("btnPermanentCrop"));
    btnPermanentCrop_->setToolTip(ResStr("crCropPermanentlyHint"));
    rows->addWidget(btnPermanentCrop_);
    QObject::connect(btnPermanentCrop_, &QPushButton::clicked, btnPermanentCrop_, [this] {
        TfrmVIEW* view = View();
        TKRVSelection* selection = Selection();
        if (!view || !selection)
            return;
        // Without services nobody can be asked, and that counts as a refusal.
        const bool yes = Context().services
            && Context().services->Prompts().Confirm(Widget(), ResStr("crApplyPermanentCrop"));
        if (!yes)
            return;
        // Accepting the edit and cutting the picture are undone together.
        TUndoGroupGuard group(view->UndoStack());
        selection->SelectionCropImagePermanent();
        view->SetAnyChanges(true);
    });
    RefreshPxBoxes();
    return page;
}

QWidget* TFrmFormatImage::BuildEffectPage()
{
    QVBoxLayout* rows = nullptr;
    QWidget* page = NewPage("pnlEffect", rows);
    lbEffectInfo_ = InfoText(ResStr("crEffectInfo"), page);
    rows->addWidget(lbEffectInfo_);

    rows->addWidget(SectionCaption(ResStr("crColorModifications"), page));
    auto* mods = new QGridLayout();
    // Each row names the member that receives the new box, its range and its neutral start value.
    // Saturation is neutral at 100, the other two at 0.
    const struct {
        TNumberBox** box;
        const char* caption;
        const char* name;
        int minimum, maximum, start;
    } boxes[] = {{&edBrightness_, "crEffectBrightness", "edBrightness", -100, 100, 0},
                 {&edContrast_, "crEffectContrast", "edContrast", -100, 100, 0},
                 {&edSaturation_, "crEffectSaturation", "edSaturation", 0, 100, 100}};
    int line = 0;
    for (const auto& b : boxes) {
        auto* box = new TNumberBox(page);
        box->setObjectName(QString::fromLatin1(b.name));
        box->SetRange(b.minimum, b.maximum);
        box->SetIncrement(10);
        // The start value is set before the signal is connected, so it does not reach
        // ApplyImageEffects.
        box->SetValue(b.start);
        *b.box = box;
        mods->addWidget(new QLabel(ResStr(b.caption), page), line, 0);
        mods->addWidget(box, line, 1);
        ++line;
        QObject::connect(box, &TNumberBox::valueChanged, box, [this, box] { ApplyImageEffects(box); });
    }
    rows->addLayout(mods);

    rows->addWidget(SectionCaption(ResStr("crImageEffects"), page));
    lbImageEffects_ = new QListWidget(page);
    lbImageEffects_->setObjectName(QStringLiteral("lbImageEffects"));
    lbImageEffects_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbImageEffects_->setIconSize(QSize(24, 24));
    lbImageEffects_->setMinimumHeight(120);
    lbImageEffects_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The add row is created first and stays last in the list, because InitEffects inserts the
    // regions at the top. Its region pointer of 0 tells it apart from real entries.
    addEffectItem_ = new QListWidgetItem(AddEffectIcon(), ResStr("crAddEffect"), lbImageEffects_);
    addEffectItem_->setData(kEffectRole, quintptr(0));
    rows->addWidget(lbImageEffects_, 1);
    QObject::connect(lbImageEffects_, &QListWidget::itemSelectionChanged, lbImageEffects_,
                     [this] { EffectListSelectionChanged(); });
    // Serves both clicking and activating the row. The selection test leaves the menu closed when
    // the click has just deselected the row, as a Ctrl click does.
    auto openAdd = [this](QListWidgetItem* item) {
        if (UpdatingControls() || item != addEffectItem_ || !item->isSelected())
            return;
        // The menu opens one row height to the right of and below the row's top left corner, so it
        // leaves the icon visible.
        const QRect r = lbImageEffects_->visualItemRect(item);
        ShowEffectTypeMenu(TPopupFrom::AddEffect,
                           lbImageEffects_->viewport()->mapToGlobal(r.topLeft() + QPoint(r.height(), r.height())));
    };
    QObject::connect(lbImageEffects_, &QListWidget::itemClicked, lbImageEffects_, openAdd);
    QObject::connect(lbImageEffects_, &QListWidget::itemActivated, lbImageEffects_, openAdd);
    QObject::connect(lbImageEffects_, &QWidget::customContextMenuRequested, lbImageEffects_, [this](const QPoint& at) {
        // No item under the mouse means the empty area. The origin decides which menu items are
        // shown and whether a chosen kind adds a region or changes the selected ones.
        QListWidgetItem* item = lbImageEffects_->itemAt(at);
        const TPopupFrom from = !item ? TPopupFrom::List
            : item == addEffectItem_  ? TPopupFrom::AddEffect
                                      : TPopupFrom::Entry;
        ShowEffectTypeMenu(from, lbImageEffects_->viewport()->mapToGlobal(at));
    });
    // ListKey answers true only when it deleted something; other keys go on to the list, which
    // needs them for moving and selecting.
    lbImageEffects_->installEventFilter(new TEventFilterObject(lbImageEffects_, [this](QObject*, QEvent* e) {
        return e->type() == QEvent::KeyPress && ListKey(static_cast<QKeyEvent*>(e)->key());
    }));

    // The effect-type and effect-shape menus.
    popEffectType_ = new QMenu(page);
    popEffectType_->setObjectName(QStringLiteral("popEffectType"));
    for (const auto& t : kEffectTypes) {
        QAction* a = popEffectType_->addAction(EffectKindIcon(t.kind), ResStr(t.caption));
        a->setData(int(t.kind));
        // Hidden, not left out, so that EffectTypeAction can still find it.
        a->setVisible(t.kind != K::Highlight);
    }
    popEffectType_->addSeparator()->setObjectName(QStringLiteral("sepEffectType"));
    // The tag -1 marks the delete item and is tested before the tag is used as a kind.
    popEffectType_->addAction(ResStr("crDeleteEffect"))->setData(-1);
    QObject::connect(popEffectType_, &QMenu::triggered, popEffectType_,
                     [this](QAction* item) { EffectTypeChosen(item); });
    popEffectShape_ = new QMenu(page);
    popEffectShape_->setObjectName(QStringLiteral("popEffectShape"));
    for (int tag = 0; tag <= kShapeEntireImage; ++tag)
        popEffectShape_->addAction(EffectShapeIcon(tag), ResStr(kShapeCaptions[tag]))->setData(tag);
    QObject::connect(popEffectShape_, &QMenu::triggered, popEffectShape_,
                     [this](QAction* item) { EffectShapeChosen(item); });

    // The editing block of the selected regions.
    pnlEffectEdit_ = new QWidget(page);
    pnlEffectEdit_->setObjectName(QStringLiteral("pnlEffectEdit"));
    auto* edit = new QGridLayout(pnlEffectEdit_);
    edit->setContentsMargins(0, 0, 0, 0);
    btnEffectType_ = new QToolButton(pnlEffectEdit_);
    btnEffectType_->setObjectName(QStringLiteral("btnEffectType"));
    btnEffectShape_ = new QToolButton(pnlEffectEdit_);
    btnEffectShape_->setObjectName(QStringLiteral("btnEffectShape"));
    // Both buttons show a picture beside the text and take the width left over, as their captions
    // change with the selection.
    for (QToolButton* b : {btnEffectType_, btnEffectShape_}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setIconSize(QSize(20, 20));
    }
    btnEffectType_->setText(ResStr("crEffectPaint"));
    // The tag carries the chosen kind from the menu handler to ApplyImageEffects, and -1 stands
    // for none or mixed.
    SetControlTag(btnEffectType_, int(K::Paint));
    btnEffectShape_->setText(ResStr("crShapeRectangle"));
    SetControlTag(btnEffectShape_, 0);
    edit->addWidget(new QLabel(ResStr("crEffectType"), pnlEffectEdit_), 0, 0);
    edit->addWidget(btnEffectType_, 0, 1, 1, 2);
    edit->addWidget(new QLabel(ResStr("crEffectShape"), pnlEffectEdit_), 1, 0);
    edit->addWidget(btnEffectShape_, 1, 1, 1, 2);
    QObject::connect(btnEffectType_, &QToolButton::clicked, btnEffectType_, [this] {
        ShowEffectTypeMenu(TPopupFrom::TypeButton, btnEffectType_->mapToGlobal(QPoint(0, btnEffectType_->height())));
    });
    QObject::connect(btnEffectShape_, &QToolButton::clicked, btnEffectShape_, [this] {
        popEffectShape_->popup(btnEffectShape_->mapToGlobal(QPoint(0, btnEffectShape_->height())));
    });
    edOutlineWidth_ = new TNumberBox(pnlEffectEdit_);
    edOutlineWidth_->setObjectName(QStringLiteral("edOutlineWidth"));
    edOutlineWidth_->SetRange(0, 100);
    edOutlineWidth_->SetIncrement(1);
    // Set before the connection below, for the same reason as the colour modification boxes.
    edOutlineWidth_->SetValue(1);
    btnOutlineColor_ = new TColorButton(pnlEffectEdit_);
    btnOutlineColor_->setObjectName(QStringLiteral("btnOutlineColor"));
    edit->addWidget(new QLabel(ResStr("crEffectOutline"), pnlEffectEdit_), 2, 0);
    edit->addWidget(edOutlineWidth_, 2, 1);
    edit->addWidget(btnOutlineColor_, 2, 2);
    QObject::connect(edOutlineWidth_, &TNumberBox::valueChanged, edOutlineWidth_,
                     [this] { ApplyImageEffects(edOutlineWidth_); });
    lbIntensity_ = new QLabel(ResStr("crEffectSize"), pnlEffectEdit_);
    tbIntensity_ = MakeBar(100, 1, pnlEffectEdit_);
    tbIntensity_->setObjectName(QStringLiteral("tbIntensity"));
    btnEffectColor_ = new TColorButton(pnlEffectEdit_);
    btnEffectColor_->setObjectName(QStringLiteral("btnEffectColor"));
    edit->addWidget(lbIntensity_, 3, 0);
    edit->addWidget(tbIntensity_, 3, 1);
    edit->addWidget(btnEffectColor_, 3, 2);
    QObject::connect(tbIntensity_, &QSlider::valueChanged, tbIntensity_, [this] { ApplyImageEffects(tbIntensity_); });
    for (TColorButton* b : {btnOutlineColor_, btnEffectColor_}) {
        // Effect colours are opaque: the picker offers no alpha, and the alpha byte is forced to
        // FF when a colour is picked.
        b->SetAlphaEnabled(false);
        b->SetColorSelection(Context().colorSelection);
        QObject::connect(b, &TColorButton::colorPicked, b, [this, b](TAlphaColor color) {
            b->SetColor(color | 0xFF000000u);
            ApplyImageEffects(b);
        });
    }
    rows->addWidget(pnlEffectEdit_);
    return page;
}

QWidget* TFrmFormatImage::BuildSkewPage()
{
    QVBoxLayout* rows = nullptr;
    QWidget* page = NewPage("pnlSkew", rows);
    rows->addWidget(InfoText(ResStr("crSkewInfo"), page));
    rows->addWidget(SectionCaption(ResStr("crSkewPresets"), page));
    lbSkew_ = IconList("lbSkewPresets", QSize(70, 68), new TSkewDelegate(), page);
    // Room for eight rows of 68 pixels and 8 to spare, 552 in all, even if the pane is shorter and
    // has to scroll.
    lbSkew_->setMinimumHeight(8 * 68 + 8);
    for (const TSkewPreset& preset : SkewPresets()) {
        auto* item = new QListWidgetItem(ResStr(preset.caption), lbSkew_);
        // Only the corner string is stored. It is parsed when the item is painted and again when
        // it is clicked.
        item->setData(kDetailRole, QString::fromLatin1(preset.detail));
    }
    rows->addWidget(lbSkew_, 1);
    QObject::connect(lbSkew_, &QListWidget::itemClicked, lbSkew_, [this](QListWidgetItem* item) { SkewItemClick(item); });
    return page;
}

void TFrmFormatImage::AddCropShapes(const std::vector<TCropShapeItem>& shapes)
{
    // The template is stored as a bare address. The gallery owns it and has to outlive these rows.
    for (const TCropShapeItem& shape : shapes) {
        auto* item = new QListWidgetItem(QString(), lbCropShapes_);
        item->setData(kTemplateRole, quintptr(shape.templ));
        item->setData(kPreviewRole, shape.preview);
    }
}

TKRVObject* TFrmFormatImage::CropShapeTemplate(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<TKRVObject*>(item->data(kTemplateRole).value<quintptr>()) : nullptr;
}

QImage TFrmFormatImage::CropShapePreview(const QListWidgetItem* item)
{
    return item ? item->data(kPreviewRole).value<QImage>() : QImage();
}

QAction* TFrmFormatImage::EffectTypeAction(int tag) const
{
    // Separators are skipped because they carry no data, which reads as 0 and could be taken for a
    // real tag. A kind without a menu item gives null, and callers check for that.
    for (QAction* a : popEffectType_->actions())
        if (!a->isSeparator() && a->data().toInt() == tag)
            return a;
    return nullptr;
}

QAction* TFrmFormatImage::EffectShapeAction(int tag) const
{
    for (QAction* a : popEffectShape_->actions())
        if (a->data().toInt() == tag)
            return a;
    return nullptr;
}

// ------------------------------------------------------------ pages, modes

TKRVImageEditor* TFrmFormatImage::PictureEditor() const
{
    // This is the gate for nearly every handler: null unless the selection is being edited and its
    // editor is the one for pictures. It is looked up anew on each call, so the panel never holds
    // on to an editor whose edit has ended.
    TKRVSelection* selection = Selection();
    if (!selection || !selection->IsEditing())
        return nullptr;
    return dynamic_cast<TKRVImageEditor*>(selection->Editor());
}

QSize TFrmFormatImage::PictureSize() const
{
    // Without an editor the size is Qt's invalid one, -1 by -1, not 0 by 0.
    const TKRVImageEditor* editor = PictureEditor();
    return editor ? QSize(editor->EditBitmap().Width(), editor->EditBitmap().Height()) : QSize();
}

void TFrmFormatImage::SetPage(int page)
{
    // Switches only what the panel shows. Changing the editor's mode is up to ModeClicked, which
    // lets Init and Refresh call this to follow the editor.
    page = std::clamp(page, 0, 2);
    TUpdatingGuard updating = Updating();
    for (int i = 0; i < 3; ++i)
        pages_[size_t(i)]->setVisible(i == page);
    modeButtons_[size_t(page)]->setChecked(true);
    page_ = page;
    // Neither list keeps a choice across pages, since its items are actions and do not show the
    // picture's state.
    lbCropShapes_->setCurrentRow(-1);
    lbCropShapes_->clearSelection();
    lbSkew_->setCurrentRow(-1);
    lbSkew_->clearSelection();
    updating.Release();
    UpdateControls();
}

void TFrmFormatImage::ModeClicked(int page)
{
    if (UpdatingControls())
        return;
    // The panel switches even when no picture is being edited; only the editor part below is then
    // skipped.
    SetPage(page);
    if (TKRVImageEditor* editor = PictureEditor()) {
        TUpdatingGuard updating = Updating();
        // The page number is cast straight to the edit mode, so the page constants and
        // TImageEditMode must keep the same order. The guard makes Init and Refresh return if the
        // mode change calls them.
        editor->SetImageEditMode(TImageEditMode(page));
        if (page == PageEffect) {
            updating.Release();
            InitEffects();
        } else if (page == PageCrop) {
            updating.Release();
            InitCrop();
        }
    }
}

void TFrmFormatImage::Init(TfrmVIEW* view)
{
    if (UpdatingControls())
        return;
    // The gallery's shapes join the list when the panel is first shown.
    if (!galleryShapesAdded_) {
        // Set before the gallery is asked, so it is asked once per panel even when it has no
        // shapes to give.
        galleryShapesAdded_ = true;
        AddCropShapes(GalleryCropShapes(Context()));
    }
    SetView(view);
    TKRVSelection* selection = Selection();
    // If no picture is being edited, the page and its values stay as they were. Otherwise the page
    // follows the editor's mode and loads its values.
    if (view && selection && !selection->Objects().empty()) {
        if (TKRVImageEditor* editor = PictureEditor()) {
            const int page = int(editor->ImageEditMode());
            SetPage(page);
            if (page == PageCrop)
                InitCrop();
            else if (page == PageEffect)
                InitEffects();
        }
    }
    UpdateControls();
}

void TFrmFormatImage::Refresh()
{
    // Edits made by the panel itself run under a guard, so a refresh they cause ends here instead
    // of rebuilding the lists in the middle of a handler.
    if (UpdatingControls())
        return;
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    const int mode = int(editor->ImageEditMode());
    if (mode != page_)
        SetPage(mode);
    // The crop page only updates its button here; its sliders are loaded by InitCrop, from Init
    // and ModeClicked. The effect page reloads its whole list.
    if (mode == PageCrop)
        UpdateControls();
    else if (mode == PageEffect)
        InitEffects();
}

void TFrmFormatImage::UpdateControls()
{
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    // There is something to cut when the picture has a crop rectangle or a crop outline; either
    // one is enough.
    btnPermanentCrop_->setEnabled(!IsNoCrop(editor->GetClipRect()) || !editor->GetClipShape().IsEmpty());
}

// --------------------------------------------------------------------- crop

void TFrmFormatImage::RefreshPxBoxes()
{
    edRadius_->setText(ResStr("crPx").arg(tbRadius_->value()));
    edTrim_->setText(ResStr("crPx").arg(tbTrim_->value()));
}

void TFrmFormatImage::InitCrop()
{
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    const QSize picture = PictureSize();
    const QRectF clip = editor->GetClipRect();
    // The editor's own radius comes first. When it is 0 but an outline exists, the radius is
    // measured from the outline, scaled by the crop's width or, without a crop, by the picture's
    // width.
    int radius = editor->BorderRadius();
    if (radius == 0 && !editor->GetClipShape().IsEmpty())
        radius = RadiusOfClipShape(editor->GetClipShape(), IsNoCrop(clip) ? picture.width() : clip.width());
    {
        // Without the guard, setting the trim would run CropShapeClick and overwrite the crop
        // being loaded.
        TUpdatingGuard updating = Updating();
        tbTrim_->setValue(TrimOfClip(clip, QSizeF(picture)));
        // The value passes through the slider's range and its steps of 4, so a radius of 10 shows
        // as 12 and one above 256 shows as 256.
        tbRadius_->setValue(radius);
    }
    // Needed even though the sliders' handlers do the same: a slider whose value did not change
    // emits nothing.
    RefreshPxBoxes();
}

void TFrmFormatImage::CropShapeClick(QObject* sender, QListWidgetItem* item)
{
    // Reached from both sliders and the shape list. The sender decides which: the sliders combine
    // into one rounded rectangle, while a list item replaces the outline altogether.
    if (UpdatingControls())
        return;
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    {
        TUpdatingGuard updating = Updating();
        const bool bar = sender == tbRadius_ || sender == tbTrim_;
        std::unique_ptr<TPathData> path;
        if (!bar) {
            if (!item)
                return;
            // A shape from the list and rounded corners exclude each other, so radius and trim go
            // back to 0. The guard held here keeps the two slider changes from calling this method
            // again.
            editor->SetBorderRadius(0);
            tbRadius_->setValue(0);
            tbTrim_->setValue(0);
            // The remove item has no template, so the cast gives null and path stays empty.
            if (auto* shape = dynamic_cast<TKRVShape*>(CropShapeTemplate(item))) {
                // A path control gives a copy of its data, which can be changed without touching
                // the gallery's template. Other shape controls have their outline computed.
                if (auto* pathControl = dynamic_cast<TPath*>(shape->Shape()))
                    path = std::make_unique<TPathData>(pathControl->Data());
                else if (shape->Shape())
                    path = shape->PathDataFromShape(shape->Shape(), true);
                if (path)
                    TrimLeadingMoveTo(*path);
            }
        } else {
            const QSizeF picture(PictureSize());
            // The editor is given the slider's value, while the outline is drawn with the radius
            // limited to the crop.
            editor->SetBorderRadius(tbRadius_->value());
            QRectF clip = editor->GetClipRect();
            if (tbTrim_->value() > 0) {
                // Trim 8 on a 400 x 300 picture gives the crop 8, 8, 384 x 284.
                clip = ClipOfTrim(tbTrim_->value(), picture);
                editor->SetClipRect(clip);
            }
            // With that crop a slider value of 200 is limited to 142, half the height.
            const int r = CornerRadiusFor(tbRadius_->value(), clip, picture);
            path = std::make_unique<TPathData>(RoundedCropPath(clip, picture, r));
        }
        // path keeps ownership and frees the outline at the end of this block; null stands for no
        // outline.
        editor->ApplyCropShape(path.get());
    }
    // The new crop may have made the permanent crop possible or pointless, so the button is set
    // again.
    UpdateControls();
    RefreshPxBoxes();
}

// ------------------------------------------------------------------ skew

void TFrmFormatImage::SkewItemClick(QListWidgetItem* item)
{
    TKRVImageEditor* editor = PictureEditor();
    if (UpdatingControls() || !editor || !item)
        return;
    // Replaces the corners with the preset's; clicking presets one after another does not add them
    // up.
    editor->SetSkewPoints(ParseSkewDetail(item->data(kDetailRole).toString()));
    editor->SetAnyChanges(true);
}

// --------------------------------------------------------------- effects

void TFrmFormatImage::InitEffects()
{
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    {
        // Removing, inserting and selecting rows all change the list's selection. The guard stops
        // those signals from writing a half-built selection back to the editor.
        TUpdatingGuard updating = Updating();
        lbImageEffects_->setUpdatesEnabled(false);
        // Deletes from the top until only the add row is left, which is always the last one.
        while (lbImageEffects_->count() > 1)
            delete lbImageEffects_->takeItem(0);
        const TEffectSelection& selected = editor->ImageEffectsSelected();
        const TKRVImageEffectList& effects = editor->ImageEffects();
        // Walking backwards while inserting at row 0 keeps the list's order: for A, B, C the rows
        // grow as C, then B C, then A B C, with the add row after them.
        for (auto it = effects.rbegin(); it != effects.rend(); ++it) {
            TKRVImageEffect* e = it->get();
            // The colour modifications live in the same list but have their own number boxes, so
            // they get no row.
            if (e->EffectKind == K::Contrast || e->EffectKind == K::Saturation)
                continue;
            QAction* type = EffectTypeAction(int(e->EffectKind));
            auto* item = new QListWidgetItem(type ? type->icon() : QIcon(), type ? type->text() : QString());
            item->setData(kEffectRole, quintptr(e));
            lbImageEffects_->insertItem(0, item);
            // Done after the insertion, because an item that is in no list cannot be selected.
            item->setSelected(std::find(selected.begin(), selected.end(), e) != selected.end());
        }
        addEffectItem_->setSelected(false);
        lbImageEffects_->setUpdatesEnabled(true);
    }
    // Called outside the block above and loads the editing controls for the selection just
    // restored.
    UpdateSelectedEffects();
}

void TFrmFormatImage::EffectListSelectionChanged()
{
    if (UpdatingControls())
        return;
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    TEffectSelection selected;
    for (int i = 0; i < lbImageEffects_->count(); ++i) {
        QListWidgetItem* item = lbImageEffects_->item(i);
        // The add row may be selected too but has no region; leaving it out keeps a null pointer
        // from the editor's selection.
        if (item != addEffectItem_ && item->isSelected())
            selected.push_back(EffectOf(item));
    }
    {
        // Stops the panel's own handlers from answering while the editor takes over the selection.
        TUpdatingGuard updating = Updating();
        editor->SetImageEffectsSelected(selected);
    }
    UpdateSelectedEffects();
}

void TFrmFormatImage::UpdateSelectedEffects()
{
    TKRVImageEditor* editor = PictureEditor();
    // Held to the end of the method: each control set below would otherwise report a change and
    // write the shown value into all selected regions.
    TUpdatingGuard updating = Updating();
    // The neutral values, shown when the picture has no such modification or there is no editor.
    int brightness = 0, contrast = 0, saturation = 100;
    std::optional<K> kind;
    std::optional<int32_t> value1, value2, outline;
    std::optional<S> shape;
    std::optional<TAlphaColor> outlineColor;
    bool kindMixed = false, value1Mixed = false, value2Mixed = false, shapeMixed = false, outlineMixed = false,
         outlineColorMixed = false, allWhole = true, any = false;
    int32_t outlineMax = 0;
    const QSize picture = PictureSize();
    if (editor) {
        const TEffectSelection& selected = editor->ImageEffectsSelected();
        for (const auto& own : editor->ImageEffects()) {
            const TKRVImageEffect& e = *own;
            if (e.EffectKind == K::Contrast) {
                brightness = e.Value1;
                contrast = e.Value2;
            } else if (e.EffectKind == K::Saturation) {
                saturation = e.Value1;
            }
            if (std::find(selected.begin(), selected.end(), &e) == selected.end())
                continue;
            // The first selected region supplies the values, and later ones are only compared with
            // it. With widths 2, 5 and 2 the outline counts as mixed and the largest, 5, is
            // remembered.
            if (!any) {
                any = true;
                kind = e.EffectKind;
                value1 = e.Value1;
                value2 = e.Value2;
                shape = e.ShapeType;
                outline = e.OutlineWidth;
                outlineColor = e.OutlineColor;
            } else {
                kindMixed |= *kind != e.EffectKind;
                value1Mixed |= *value1 != e.Value1;
                value2Mixed |= *value2 != e.Value2;
                shapeMixed |= *shape != e.ShapeType;
                outlineMixed |= *outline != e.OutlineWidth;
                outlineColorMixed |= *outlineColor != e.OutlineColor;
            }
            // Stays true only while each selected region covers exactly the whole picture.
            allWhole = allWhole && WholePicture(e, picture);
            outlineMax = std::max(outlineMax, e.OutlineWidth);
        }
    }
    edBrightness_->SetValue(brightness);
    edContrast_->SetValue(contrast);
    edSaturation_->SetValue(saturation);
    pnlEffectEdit_->setEnabled(any);
    // With nothing selected the block is disabled and its controls are reset. The return matters,
    // because the optionals read below are still empty.
    if (!any) {
        btnEffectType_->setText(QString());
        btnEffectType_->setIcon(QIcon());
        SetControlTag(btnEffectType_, -1);
        btnEffectShape_->setText(ResStr("crShapeRectangle"));
        btnEffectShape_->setIcon(EffectShapeIcon(0));
        SetControlTag(btnEffectShape_, 0);
        edOutlineWidth_->SetValue(0);
        btnOutlineColor_->SetColor(0xFF000000u);
        btnEffectColor_->SetColor(0xFF000000u);
        tbIntensity_->setValue(0);
        btnEffectColor_->hide();
        return;
    }
    if (kindMixed) {
        btnEffectType_->setText(ResStr("crEffectShapeTypeMixed"));
        btnEffectType_->setIcon(QIcon());
        // A tag of -1 lies outside the valid kinds, so ApplyImageEffects ignores it.
        SetControlTag(btnEffectType_, -1);
    } else if (QAction* type = EffectTypeAction(int(*kind))) {
        btnEffectType_->setText(type->text());
        btnEffectType_->setIcon(type->icon());
        SetControlTag(btnEffectType_, int(*kind));
    }
    if (shapeMixed) {
        btnEffectShape_->setText(ResStr("crEffectShapeTypeMixed"));
        btnEffectShape_->setIcon(QIcon());
        SetControlTag(btnEffectShape_, -1);
    } else {
        // The entire picture is not a shape of its own but a rectangle with the picture's bounds.
        // It is shown as tag 4 only if that holds for the whole selection.
        const int tag = *shape == S::Rectangle && allWhole ? kShapeEntireImage : int(*shape);
        if (QAction* a = EffectShapeAction(tag)) {
            btnEffectShape_->setText(a->text());
            btnEffectShape_->setIcon(a->icon());
            SetControlTag(btnEffectShape_, tag);
        }
    }
    // A mixed width shows the largest one, a mixed colour shows black and a mixed value shows 0.
    // These are display values only; the regions keep their own until the user changes that
    // control.
    edOutlineWidth_->SetValue(outlineMixed ? outlineMax : *outline);
    btnOutlineColor_->SetColor(outlineColorMixed ? 0xFF000000u : *outlineColor);
    tbIntensity_->setValue(value1Mixed ? 0 : *value1);
    // For mixed kinds Contrast is only a filler, and the tests below look at kindMixed before they
    // rely on it.
    const K shown = kindMixed ? K::Contrast : *kind;
    if (!kindMixed && (shown == K::Paint || shown == K::Highlight)) {
        lbIntensity_->setText(ResStr("crEffectOpacity"));
        tbIntensity_->setEnabled(true);
        btnEffectColor_->show();
        // For these two kinds Value2 holds the colour; its alpha is forced to FF for display.
        btnEffectColor_->SetColor(TAlphaColor(*value2) | 0xFF000000u);
    } else {
        btnEffectColor_->hide();
        btnEffectColor_->SetColor(0xFF000000u);
        if (!kindMixed && shown == K::Magnify) {
            lbIntensity_->setText(ResStr("crEffectMagnification"));
            tbIntensity_->setEnabled(true);
        } else {
            lbIntensity_->setText(ResStr("crEffectSize"));
            // Invert has no strength to set, so its slider is disabled. Mixed kinds keep it
            // enabled, and moving it sets Value1 in all of them.
            tbIntensity_->setEnabled(kindMixed || shown != K::Invert);
        }
    }
}

void TFrmFormatImage::ApplyImageEffects(QObject* sender)
{
    TKRVImageEditor* editor = PictureEditor();
    // The sender tells which property was edited, and only that one is written. The other
    // properties of a mixed selection keep their separate values.
    if (UpdatingControls() || !editor)
        return;
    {
        TUpdatingGuard updating = Updating();
        TKRVImageEffectList& list = editor->ImageEffects();
        if (sender == edSaturation_ || sender == edBrightness_ || sender == edContrast_) {
            // The whole-picture kinds are never among the selected regions;
            // one that is leaves the selection before it may be freed.
            TEffectSelection selected = editor->ImageEffectsSelected();
            // Works on a copy, which goes back to the editor before the setter below can free the
            // effect, so the selection never points to a freed one.
            const auto whole = std::remove_if(selected.begin(), selected.end(),
                                              [](const TKRVImageEffect* e) { return e->IsWholePicture(); });
            if (whole != selected.end()) {
                selected.erase(whole, selected.end());
                editor->SetImageEffectsSelected(selected);
            }
            // An empty box counts as neutral, 100 for saturation and 0 for the other two.
            // Brightness and contrast share one effect and are therefore stored together,
            // whichever box changed.
            if (sender == edSaturation_)
                SetSaturation(list, RoundEven(edSaturation_->Value().value_or(100)));
            else
                SetBrightnessContrast(list, RoundEven(edBrightness_->Value().value_or(0)),
                                      RoundEven(edContrast_->Value().value_or(0)));
        } else {
            for (TKRVImageEffect* e : editor->ImageEffectsSelected()) {
                if (sender == btnEffectType_) {
                    const int tag = ControlTag(btnEffectType_);
                    // Regions already of the chosen kind are left alone, so picking the same kind
                    // again does not reset their values.
                    if (tag >= int(K::Paint) && tag < TKRVImageEffect::EffectKindCount && int(e->EffectKind) != tag)
                        ResetEffectForKind(*e, K(tag));
                } else if (sender == edOutlineWidth_) {
                    e->OutlineWidth = RoundEven(edOutlineWidth_->Value().value_or(0));
                } else if (sender == btnOutlineColor_) {
                    e->OutlineColor = btnOutlineColor_->Color();
                } else if (sender == btnEffectShape_) {
                    const int tag = ControlTag(btnEffectShape_);
                    if (tag == kShapeEntireImage) {
                        const QSize picture = PictureSize();
                        e->ShapeType = S::Rectangle;
                        // Changes the bounds as well as the shape; the region's former position
                        // and size are not kept.
                        e->EffectBounds = RectLTRB(0, 0, picture.width(), picture.height());
                    } else if (tag >= 0 && tag < kShapeEntireImage) {
                        e->ShapeType = S(tag);
                    }
                } else if (sender == tbIntensity_) {
                    e->Value1 = tbIntensity_->value();
                    // All Highlight regions share opacity and colour, so a change to one is copied
                    // to the others, including those not selected.
                    if (e->EffectKind == K::Highlight)
                        ShareHighlightOpacity(list, e->Value1);
                } else if (sender == btnEffectColor_) {
                    e->Value2 = int32_t(btnEffectColor_->Color());
                    if (e->EffectKind == K::Highlight)
                        ShareHighlightColor(list, e->Value2);
                }
            }
        }
        editor->SetAnyChanges(true);
    }
    // Drawing is put off, while the controls are loaded at once to show what was really stored,
    // such as the new kind's default values.
    ScheduleRender();
    UpdateSelectedEffects();
}

void TFrmFormatImage::ScheduleRender()
{
    // A slider drag can bring many changes before the event loop runs; they all end in a single
    // render.
    if (renderPending_)
        return;
    renderPending_ = true;
    // With root_ as the context, the call is dropped if the widget is destroyed before the timer
    // fires.
    QTimer::singleShot(0, root_, [this] { RenderNow(); });
}

void TFrmFormatImage::FlushRender()
{
    // Draws right away what is still waiting. The timer fires later all the same, finds the flag
    // cleared and does nothing.
    if (renderPending_)
        RenderNow();
}

void TFrmFormatImage::RenderNow()
{
    if (!renderPending_)
        return;
    // Cleared before the editor is looked up, so a render left over from an edit that has ended is
    // dropped and the next request can start a new timer.
    renderPending_ = false;
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    TUpdatingGuard updating = Updating();
    // The effects are brought up to date first, then the skew if that mode is active, and only
    // then is the picture repainted. The selection is displayed last, on top of the finished
    // picture.
    editor->UpdateImageEffects(true);
    if (editor->ImageEditMode() == TImageEditMode::Skew)
        editor->UpdateSkew();
    editor->Repaint();
    if (editor->ImageEditMode() == TImageEditMode::Effect)
        editor->DisplaySelection();
}

void TFrmFormatImage::ShowEffectTypeMenu(TPopupFrom from, const QPoint& globalPos)
{
    PrepareEffectTypeMenu(from);
    // popup returns without waiting for a choice. The choice arrives later through the triggered
    // signal, which is why the origin is kept in popupFrom_.
    popEffectType_->popup(globalPos);
}

void TFrmFormatImage::PrepareEffectTypeMenu(TPopupFrom from)
{
    popupFrom_ = from;
    const bool addSelected = addEffectItem_->isSelected();
    // At most one of adding and listOnly is true: only the empty area can set listOnly, and there
    // the state of the add row decides between the two.
    const bool adding = from == TPopupFrom::AddEffect || (from == TPopupFrom::List && addSelected);
    const bool listOnly = from == TPopupFrom::List && !addSelected;
    const TEffectMenuItems items = EffectMenuItems(adding, listOnly);
    for (QAction* a : popEffectType_->actions()) {
        if (a->isSeparator())
            a->setVisible(items.separator);
        else if (a->data().toInt() == -1)
            a->setVisible(items.deleteItem);
        else
            a->setVisible(items.types && a->data().toInt() != int(K::Highlight));
    }
}

void TFrmFormatImage::DeleteSelectedEffects()
{
    TKRVImageEditor* editor = PictureEditor();
    if (!editor)
        return;
    {
        // Must end before Init is called, because Init returns at once while the controls are
        // being updated. Init then rebuilds the list, and the rows of the deleted regions
        // disappear with their pointers.
        TUpdatingGuard updating = Updating();
        editor->DeleteSelection();
    }
    Init(View());
}

void TFrmFormatImage::EffectTypeChosen(QAction* item)
{
    TKRVImageEditor* editor = PictureEditor();
    if (!item || !editor)
        return;
    const int tag = item->data().toInt();
    // Tested first, since the delete item shares the menu with the kinds and its tag would fail
    // the range test below.
    if (tag == -1) {
        DeleteSelectedEffects();
        return;
    }
    if (tag < int(K::Paint) || tag >= TKRVImageEffect::EffectKindCount)
        return;
    if (popupFrom_ == TPopupFrom::AddEffect) {
        {
            TUpdatingGuard updating = Updating();
            TKRVImageEffectList& list = editor->ImageEffects();
            // The new region is built before it is appended, so it is placed from the region that
            // was last until now.
            list.push_back(NewEffectRegion(K(tag), PictureSize(), editor->GetClipRect(), list));
            TKRVImageEffect* added = list.back().get();
            editor->UpdateImageEffects(true);
            editor->Repaint();
            // The new region becomes the whole selection, so the editing block shows its values as
            // soon as Init reloads the page.
            editor->SetImageEffectsSelected({added});
            editor->SetAnyChanges(true);
        }
        // Outside the block on purpose: with the guard still held, Init would do nothing and the
        // new row would be missing.
        Init(View());
        return;
    }
    btnEffectType_->setText(item->text());
    btnEffectType_->setIcon(item->icon());
    // ApplyImageEffects reads the kind from this tag, so it has to be set before the call.
    SetControlTag(btnEffectType_, tag);
    ApplyImageEffects(btnEffectType_);
}

void TFrmFormatImage::EffectShapeChosen(QAction* item)
{
    if (!item)
        return;
    btnEffectShape_->setText(item->text());
    btnEffectShape_->setIcon(item->icon());
    // As with the kind, the tag has to be in place before ApplyImageEffects reads it; tag 4 asks
    // for the whole picture.
    SetControlTag(btnEffectShape_, item->data().toInt());
    ApplyImageEffects(btnEffectShape_);
}

bool TFrmFormatImage::ListKey(int key)
{
    if (key != Qt::Key_Delete)
        return false;
    QListWidgetItem* current = lbImageEffects_->currentItem();
    // Delete does nothing on the add row, even while regions are selected along with it.
    if (!current || current == addEffectItem_)
        return false;
    // The current row need not be selected, so the selection itself has to hold at least one
    // region before anything is deleted.
    bool anySelected = false;
    for (QListWidgetItem* item : lbImageEffects_->selectedItems())
        anySelected |= item != addEffectItem_;
    if (!anySelected)
        return false;
    DeleteSelectedEffects();
    return true;
}

std::unique_ptr<TFormatPanel> MakePictureFormatPanel(const TPanelContext& context, QWidget* parent)
{
    return std::make_unique<TFrmFormatImage>(context, parent);
}
