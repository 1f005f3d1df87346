/*
 * Builds the tile gallery and the theme list, and keeps both in step with the settings and the
 * selection. BuildPaletteList creates the tiles, RebuildQuickformat colours them from a theme
 * text, RelayoutNow sizes them, and LoadSelection then fits the sample shape to that size and
 * hides rows that do not suit the selection. List row and index in tiles_ are the same number
 * throughout, so items and tiles must be added and cleared together. Picking a theme recolours the
 * existing tiles, while accepting the custom theme dialog saves the settings and rebuilds
 * everything. Two single-shot timers put off work: one gathers resizes into one relayout, the
 * other opens the dialog after the popup has closed.
 */
#include "panels/themes/QuickFormats.h"

#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"
#include "panels/themes/CustomThemeDialog.h"
#include "panels/themes/ShadowPreview.h"

#include "editing/KRVSelection.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVImage.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVStepCallout.h"
#include "platform/PathData.h"
#include "shell/ColorPicker.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The texts are looked up under the context "TfrmFormatObject"; with another name the translations
// filed there would not be found.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TfrmFormatObject", text);
}

// Row heights of the theme list. ShowThemeList adds them up through the size hints to find the
// popup's height.
constexpr int kHeaderHeight = 30;
constexpr int kThemeHeight = 60;

// The insert gallery's lists in the order of the shape tiles, with the
// most items each takes (0: all).
constexpr std::pair<TGalleryListId, int> kShapeLists[] = {
    {TGalleryListId::ShapeBasic, 0},    {TGalleryListId::ShapePaper, 0}, {TGalleryListId::Callouts, 0},
    {TGalleryListId::StepCallouts, 12}, {TGalleryListId::Lines, 0},      {TGalleryListId::ShapeArrows, 0},
    {TGalleryListId::Markers, 0},       {TGalleryListId::Flowchart, 0},  {TGalleryListId::CurvedText, 0},
};

// Stands in when there are no settings: the presets of a default-constructed TUserdata, read once
// and kept for the rest of the run.
const std::array<QString, 5>& DefaultShadowPresets()
{
    static const std::array<QString, 5> presets = TUserdata().ShadowPresets();
    return presets;
}

// Whether a sample's outline is a closed figure.
bool ClosedShape(const TKRVCustomShape& sample)
{
    if (!sample.Shape())
        return false;
    // Only the last point is looked at, so a path of several figures is judged by how its last one
    // ends. A missing or empty path counts as open.
    const std::unique_ptr<TPathData> path = sample.PathDataFromShape(sample.Shape(), false);
    return path && !path->IsEmpty() && path->Points().back().Kind == TPathPointKind::Close;
}

} // namespace

// ------------------------------------------------------------------ the list

TQuickformatList::TQuickformatList(QWidget* parent) : TFwhListbox(parent)
{
    setObjectName(QStringLiteral("quickFormatList"));
    // Without tracking, Qt sends move events only while a mouse button is down, and OnHover would
    // miss plain hovering.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int TQuickformatList::HeaderHeight() const { return fontMetrics().height() + 8; }

void TQuickformatList::mouseMoveEvent(QMouseEvent* event)
{
    TFwhListbox::mouseMoveEvent(event);
    if (OnHover)
        OnHover(itemAt(event->position().toPoint()));
}

// Takes away the highlight that hovering set, since no further move event comes to do it.
void TQuickformatList::leaveEvent(QEvent* event)
{
    clearSelection();
    TFwhListbox::leaveEvent(event);
}

// ------------------------------------------------------------ quick formats

TQuickFormats::TQuickFormats(const TPanelContext& context, QWidget* area, QToolButton* themeButton, QWidget* frame,
                             QWidget* header)
    : context_(context), themeButton_(themeButton), frame_(frame), header_(header)
{
    lbQuickformat_ = new TQuickformatList(area);
    lbQuickformat_->SetColumns(kColorTileColumns);
    lbQuickformat_->setItemDelegate(new TQuickformatDelegate(shape_, lbQuickformat_));
    if (area->layout())
        area->layout()->addWidget(lbQuickformat_);
    // A first sample for tiles 40 wide: a square of 32 with a margin of 4 on each side.
    // LoadSelection replaces it with one that fits the real tile size.
    shape_.path.addRect(QRectF(4, 4, 32, 32));
    shape_.textRect = QRectF(4, 4, 32, 32);
    lbQuickformat_->OnHover = [this](QListWidgetItem* i) { Hovered(i); };
    QObject::connect(lbQuickformat_, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* i) { TileClicked(i); });

    // Starting a running timer begins its 250 ms anew, so a series of resizes ends in a single
    // relayout.
    tmrQuickformat_.setSingleShot(true);
    tmrQuickformat_.setInterval(250);
    QObject::connect(&tmrQuickformat_, &QTimer::timeout, this, [this] { RelayoutNow(); });
    lbQuickformat_->installEventFilter(this);
    afterPopupTimer_.setSingleShot(true);
    afterPopupTimer_.setInterval(100);
    QObject::connect(&afterPopupTimer_, &QTimer::timeout, this, [this] { ShowCustomThemeDialog(); });

    // The theme list, shown in the gallery's popup.
    auto* panel = new QWidget();
    // The panel has no parent yet, and the popup may take it over later. The QPointer turns null
    // if the panel is deleted elsewhere, which is why later uses test pnlPalette_ before touching
    // lbPalette_ inside it.
    panel->setObjectName(QStringLiteral("pnlPalette"));
    pnlPalette_ = panel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(4);
    lbPalette_ = new QListWidget(panel);
    lbPalette_->setObjectName(QStringLiteral("lbPalette"));
    lbPalette_->setItemDelegate(new TPaletteDelegate(lbPalette_));
    lbPalette_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbPalette_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbPalette_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lbPalette_->setFixedWidth(220);
    column->addWidget(lbPalette_, 1);
    btnCustomTheme_ = new QPushButton(Tr("Edit Themes"), panel);
    btnCustomTheme_->setObjectName(QStringLiteral("btnCustomTheme"));
    column->addWidget(btnCustomTheme_);
    panel->hide();
    QObject::connect(lbPalette_, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* i) { PaletteItemClick(i); });
    QObject::connect(btnCustomTheme_, &QPushButton::clicked, this, [this] { EditThemes(); });
    if (themeButton_) {
        themeButton_->setObjectName(QStringLiteral("themeButton"));
        themeButton_->show();
        QObject::connect(themeButton_, &QToolButton::clicked, this, [this] { ShowThemeList(); });
    }

    // Must come before BuildPaletteList, which keeps a theme that is already set and otherwise
    // takes the first in the list.
    if (context_.settings)
        current_ = context_.settings->ColorTheme();
    BuildPaletteList();
}

TQuickFormats::~TQuickFormats()
{
    // The theme list may live in the gallery's popup form by now.
    delete pnlPalette_.data();
}

// Watches without consuming: false lets the list handle its own resize as usual.
bool TQuickFormats::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbQuickformat_ && event->type() == QEvent::Resize)
        tmrQuickformat_.start();
    return false;
}

// Prefers the shared gallery popup. Without one, a private popup is made on the first call and
// reused afterwards; the const_cast lets this const getter store it.
TFrmPopup* TQuickFormats::Popup() const
{
    if (context_.services)
        if (auto* gallery = dynamic_cast<TFrmPopup*>(context_.services->gallery.get()))
            return gallery;
    if (!ownPopup_)
        const_cast<TQuickFormats*>(this)->ownPopup_ = std::make_unique<TFrmPopup>();
    return ownPopup_.get();
}

std::array<QString, 5> TQuickFormats::ShadowPresets() const
{
    return context_.settings ? context_.settings->ShadowPresets() : DefaultShadowPresets();
}

// Answers null for an index outside the gallery, so callers can skip tiles that do not exist.
TKRVQuickformat* TQuickFormats::Tile(int index) const
{
    return index >= 0 && index < int(tiles_.size()) ? tiles_[size_t(index)].get() : nullptr;
}

void TQuickFormats::AddTile(std::unique_ptr<TKRVQuickformat> tile, const QString& text)
{
    auto* item = new QListWidgetItem(text);
    // The item carries a plain pointer, while tiles_ owns the tile. Moving the unique_ptr below,
    // or growing the vector, leaves the tile at the same address, so the pointer holds until
    // tiles_ is cleared.
    item->setData(kTileRole, QVariant::fromValue<void*>(tile.get()));
    if (tile->Kind == TKRVQuickformat::TKind::Header) {
        item->setData(TFwhListbox::kHeaderRole, true);
        // A header can be seen but not selected. It still reports clicks and hovering, so those
        // handlers test for it themselves.
        item->setFlags(Qt::ItemIsEnabled);
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    lbQuickformat_->addItem(item);
    tiles_.push_back(std::move(tile));
}

// Copies samples and previews from the shared gallery popup. Without that popup no shape tiles are
// added; the private popup from Popup() is not used as a source.
void TQuickFormats::AddShapeTiles()
{
    TFrmPopup* gallery = context_.services ? dynamic_cast<TFrmPopup*>(context_.services->gallery.get()) : nullptr;
    if (!gallery)
        return;
    // The previews must exist before PreviewOf reads them below.
    gallery->EnsurePreviews();
    for (const auto& [id, most] : kShapeLists) {
        TGalleryList* list = gallery->List(id);
        // With a limit of 12, a list of 20 gives its first 12 items and a list of 8 gives all 8.
        // An item without a template uses up one of these places but adds no tile.
        const int n = most > 0 ? std::min(most, list->count()) : list->count();
        for (int k = 0; k < n; ++k) {
            QListWidgetItem* source = list->item(k);
            auto tile = std::make_unique<TKRVQuickformat>(TKRVQuickformat::TKind::Shape);
            tile->ShapeTemplate = TGalleryList::TemplateOf(source);
            tile->Picture = TGalleryList::PreviewOf(source);
            if (!tile->ShapeTemplate)
                continue;
            AddTile(std::move(tile));
        }
    }
}

void TQuickFormats::BuildPaletteList()
{
    TUserdata* settings = context_.settings;
    const QStringList custom = settings ? settings->CLR() : QStringList();
    int shownThemes = settings ? settings->DefaultThemes() : 7;
    // With neither a built-in group nor a custom theme, group value 1 is chosen and written to the
    // settings, not just used for this build.
    if (shownThemes == 0 && custom.isEmpty() && settings) {
        settings->SetDefaultThemes(1);
        shownThemes = 1;
    }

    // 1. and 2. The theme list (gone only with the gallery's popup form at
    // the end of the run).
    if (pnlPalette_)
        FillThemeList(custom, shownThemes);

    // 3. The gallery.
    lbQuickformat_->setUpdatesEnabled(false);
    // The items go first because they point to the tiles that the next line destroys.
    lbQuickformat_->clear();
    tiles_.clear();
    // The order of these blocks fixes the indexes: colour tiles 0 to 41, a header at 42, shadow
    // tiles 43 to 48, a header at 49, shapes from 50. RebuildQuickformat finds colour and shadow
    // tiles by number, so a block added in between would shift them.
    for (int k = 0; k < kColorTiles; ++k)
        AddTile(std::make_unique<TKRVQuickformat>(TKRVQuickformat::TKind::Color));
    AddTile(std::make_unique<TKRVQuickformat>(TKRVQuickformat::TKind::Header), Tr("Apply Shadow"));
    // Preset -1 is the tile without a shadow. Presets count from 0 but their hints from 1, so
    // preset 0 reads "Shadow Preset 1".
    for (int preset = -1; preset < 5; ++preset) {
        auto tile = std::make_unique<TKRVQuickformat>(TKRVQuickformat::TKind::Shadow);
        tile->ShadowPreset = preset;
        tile->Hint = preset < 0 ? Tr("No shadow") : Tr("Shadow Preset %1").arg(preset + 1);
        AddTile(std::move(tile));
    }
    AddTile(std::make_unique<TKRVQuickformat>(TKRVQuickformat::TKind::Header), Tr("Change Shape"));
    AddShapeTiles();

    // 4. The current theme stays; without one the first theme is taken.
    QString theme = current_;
    // Row 0 is a header, so row 1 holds the first theme, a custom one if there are any. A theme
    // that is already set is kept without checking that the list still contains it.
    if (theme.isEmpty() && pnlPalette_ && lbPalette_->count() > 1)
        theme = lbPalette_->item(1)->data(kThemeTextRole).toString();
    RebuildQuickformat(theme);

    // 5.
    RelayoutNow();
    // RelayoutNow restores the state it found, here off, so the gallery is not painted until this
    // line switches updates on again.
    lbQuickformat_->setUpdatesEnabled(true);
}

// Lists the custom themes first, then the built-in groups. Both kinds store their text through
// ThemeText under kThemeTextRole; PaletteItemClick hands that text on, and ShowThemeList compares
// it with current_.
void TQuickFormats::FillThemeList(const QStringList& custom, int shownThemes)
{
    lbPalette_->clear();
    auto addHeader = [this](const QString& text) {
        auto* item = new QListWidgetItem(text, lbPalette_);
        item->setData(kThemeHeaderRole, true);
        // Not selectable, and marked by kThemeHeaderRole, so that clicks and the search for the
        // current theme can pass over it.
        item->setFlags(Qt::ItemIsEnabled);
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        item->setSizeHint(QSize(0, kHeaderHeight));
    };
    auto addTheme = [this](const QString& text) {
        auto* item = new QListWidgetItem(lbPalette_);
        item->setData(kThemeTextRole, text);
        item->setSizeHint(QSize(0, kThemeHeight));
    };
    if (!custom.isEmpty()) {
        addHeader(Tr("Custom Themes"));
        for (const QString& line : custom)
            addTheme(ThemeText(ThemeColorsForList(line)));
    }
    for (TThemeGroup group : ShownThemeGroups(shownThemes, !custom.isEmpty())) {
        addHeader(group == TThemeGroup::Modern    ? Tr("Modern Themes")
                  : group == TThemeGroup::Classic ? Tr("Classic Themes")
                                                  : Tr("Colorful Themes"));
        for (const TThemeColors& theme : BuiltInThemes(group))
            addTheme(ThemeText(theme));
    }
}

// Changes the existing tiles in place, so the rows and their visibility stay as they are. The
// shadow previews are drawn again as well, because the presets may have changed in the settings.
void TQuickFormats::RebuildQuickformat(const QString& themeText)
{
    current_ = themeText;
    const TThemeColors theme = ThemeColorsForGallery(themeText);
    for (int row = 0; row < kColorTileRows; ++row)
        for (int column = 0; column < kColorTileColumns; ++column) {
            // Row 2, column 3 gives 2 * 6 + 3 = 15. The column picks the theme colour, and the row
            // picks how SetColorTile uses it.
            const int index = row * kColorTileColumns + column;
            TKRVQuickformat* tile = Tile(index);
            if (!tile)
                continue;
            SetColorTile(*tile, row, ColumnColor(theme, column));
            lbQuickformat_->item(index)->setToolTip(tile->Hint);
        }
    const std::array<QString, 5> presets = ShadowPresets();
    for (int k = 0; k < 6; ++k) {
        TKRVQuickformat* tile = Tile(kFirstShadowTile + k);
        if (!tile)
            continue;
        // The first tile has no preset, so the others are one ahead of the array: k = 3 draws
        // presets[2].
        tile->Picture = k == 0 ? RenderShadowPreview(QString(), 0) : RenderShadowPreview(presets[size_t(k - 1)], k);
        lbQuickformat_->item(kFirstShadowTile + k)->setToolTip(tile->Hint);
    }
    lbQuickformat_->viewport()->update();
}

void TQuickFormats::RelayoutNow()
{
    // A direct call also covers a relayout that is still waiting, so the timer need not fire
    // again.
    tmrQuickformat_.stop();
    // Remembers the state instead of switching updates on at the end, because BuildPaletteList
    // calls this while it holds painting back.
    const bool updates = lbQuickformat_->updatesEnabled();
    lbQuickformat_->setUpdatesEnabled(false);
    lbQuickformat_->SetColumns(kColorTileColumns);
    // Leaves 20 pixels of the width free and shares the rest: 320 wide gives 300 / 6 = 50 per
    // tile. A very narrow list still gets a side of 1.
    const int side = std::max(1, (lbQuickformat_->width() - 20) / kColorTileColumns);
    lbQuickformat_->SetItemWidth(side);
    lbQuickformat_->SetItemHeight(side);
    lbQuickformat_->DoCalcContentBounds();
    lbQuickformat_->setUpdatesEnabled(updates);
    // Must come after the new item size is set: LoadSelection reads that size to fit the sample
    // shape.
    if (OnRelayout)
        OnRelayout();
}

// Takes the sample shape from the first selected object that has one, then decides for each tile
// whether its row is shown. The result depends on the current tile size, so it has to run again
// after each relayout.
void TQuickFormats::LoadSelection(TKRVSelection* selection)
{
    const int side = std::max(1, lbQuickformat_->ItemWidth());
    // The tile's inside with a margin of 4: a tile of 50 gives a square of 42 that starts at 4, 4.
    const QRectF r(4, 4, std::max(1, side - 8), std::max(1, lbQuickformat_->ItemHeight() - 8));
    const bool any = selection && !selection->Objects().empty();
    shape_.path = QPainterPath();
    shape_.textRect = QRectF();
    shape_.preferTextBlack = false;
    if (!any) {
        shape_.path.addRect(r);
        shape_.textRect = r;
        lbQuickformat_->viewport()->update();
        return;
    }
    TKRVObject* first = selection->Objects().front();
    bool pathEmpty = true;
    for (TKRVObject* o : selection->Objects()) {
        auto* shape = dynamic_cast<TKRVCustomShape*>(o);
        if (!shape || !shape->Shape())
            continue;
        std::unique_ptr<TPathData> path = shape->PathDataCombined();
        if (path && !path->IsEmpty()) {
            const QRectF b = path->GetBounds();
            QRectF t = shape->InnerTextRect();
            const double w = shape->Width(), h = shape->Height();
            // Widens the text area to cover at least the middle half of the object: at a width of
            // 84 it starts at 21 or less and ends at 63 or more.
            t.setLeft(std::min(t.left(), 0.25 * w));
            t.setRight(std::max(t.right(), 0.75 * w));
            t.setTop(std::min(t.top(), 0.25 * h));
            t.setBottom(std::max(t.bottom(), 0.75 * h));
            // Scale from the shape to the tile: a path 84 wide in a square of 42 gives 0.5. A path
            // without width or height, such as a straight line, keeps scale 1 rather than dividing
            // by zero.
            const double sx = b.width() > 0 ? r.width() / b.width() : 1;
            const double sy = b.height() > 0 ? r.height() / b.height() : 1;
            // Makes the text area relative to the path's corner before scaling. With bounds
            // starting at 0 and scale 0.5, a left edge of 21 lands at 4 + 21 * 0.5 = 14.5.
            t.translate(-b.topLeft());
            shape_.textRect = QRectF(r.left() + t.left() * sx, r.top() + t.top() * sy, t.width() * sx, t.height() * sy);
            // Fitted last, because the scales above need the bounds from before the path is
            // resized.
            path->FitToRect(r);
            shape_.path = path->ToPainterPath();
            pathEmpty = false;
        }
        auto* step = dynamic_cast<TKRVStepCallout*>(shape);
        shape_.preferTextBlack = step && step->StepType() == TStepType::StepDropEye;
        // Ends at the first object with a shape, even if its path was empty; later objects do not
        // replace it.
        break;
    }
    // Asked of the first selected object, which need not be the one that gave the sample shape.
    const bool pictureFill = first->CanEditFill(true);
    // An empty text area goes with a selection that has no usable path or whose fill cannot be
    // edited.
    if (pathEmpty || !pictureFill)
        shape_.textRect = QRectF();
    if (pathEmpty) {
        shape_.path = QPainterPath();
        shape_.path.addRect(r);
    }

    const bool oneClass = selection->SelectionAllSameClass();
    const auto* image = selection->Objects().size() == 1 ? dynamic_cast<TKRVImage*>(first) : nullptr;
    // A single selected picture with image data can also take shapes of another class, as tested
    // below.
    const bool lonePicture = image && !image->Bitmap().IsEmpty();
    for (int k = 0; k < int(tiles_.size()); ++k) {
        const TKRVQuickformat& tile = *tiles_[size_t(k)];
        bool visible = true;
        if (tile.Kind == TKRVQuickformat::TKind::Color) {
            // The first row of colour tiles stays for any selection; the other rows need a shape
            // with an editable fill. This relies on the colour tiles being the first in the
            // gallery.
            visible = k < kColorTileColumns || (!pathEmpty && pictureFill);
        } else if (tile.Kind == TKRVQuickformat::TKind::Shape) {
            TKRVObject* sample = tile.ShapeTemplate;
            const auto* sampleShape = dynamic_cast<TKRVShape*>(sample);
            // A shape tile is shown in three cases: the whole selection has one class and the
            // sample shares it, both are markers, or a lone picture meets a closed shape that is
            // not a callout.
            visible = sample
                && ((oneClass && sample->ClassName() == first->ClassName())
                    || (dynamic_cast<TKRVMarker*>(sample) && dynamic_cast<TKRVMarker*>(first))
                    || (lonePicture && sampleShape && !dynamic_cast<TKRVCalloutShape*>(sample)
                        && ClosedShape(*sampleShape)));
        }
        lbQuickformat_->setRowHidden(k, !visible);
    }
    lbQuickformat_->viewport()->update();
}

// Called on each mouse move, so an item that is already highlighted is left alone. Headers and the
// space between items clear the highlight.
void TQuickFormats::Hovered(QListWidgetItem* item)
{
    const auto* tile = item ? static_cast<TKRVQuickformat*>(item->data(kTileRole).value<void*>()) : nullptr;
    if (!tile || tile->Kind == TKRVQuickformat::TKind::Header) {
        lbQuickformat_->clearSelection();
        return;
    }
    // Highlighted without becoming current: the list does not scroll to it.
    if (!item->isSelected()) {
        lbQuickformat_->clearSelection();
        item->setSelected(true);
    }
}

void TQuickFormats::TileClicked(QListWidgetItem* item)
{
    const auto* tile = item ? static_cast<TKRVQuickformat*>(item->data(kTileRole).value<void*>()) : nullptr;
    if (!tile || tile->Kind == TKRVQuickformat::TKind::Header || !OnApply)
        return;
    // The tile is passed by reference and still belongs to tiles_, so a handler must not use it
    // any more once it has called BuildPaletteList.
    OnApply(*tile);
}

void TQuickFormats::ShowThemeList()
{
    if (!pnlPalette_)
        return;
    // Adds the row heights to the button's: one header and four themes need 30 + 4 * 60 = 270 on
    // top of it.
    int height = btnCustomTheme_->sizeHint().height() + 4;
    for (int k = 0; k < lbPalette_->count(); ++k)
        height += lbPalette_->item(k)->sizeHint().height();
    if (frame_)
        height = std::min(height, frame_->height() - (header_ ? header_->height() : 0));
    // The minimum is applied after the frame's limit and wins over it, so the button and one
    // header row fit even in a very low frame.
    pnlPalette_->setFixedHeight(std::max(height, btnCustomTheme_->sizeHint().height() + 4 + kHeaderHeight));
    QListWidgetItem* selected = nullptr;
    // Headers must be skipped explicitly: they have no theme text, so an empty current_ would
    // match the first of them.
    for (int k = 0; k < lbPalette_->count() && !selected; ++k)
        if (!lbPalette_->item(k)->data(kThemeHeaderRole).toBool()
            && lbPalette_->item(k)->data(kThemeTextRole).toString() == current_)
            selected = lbPalette_->item(k);
    lbPalette_->clearSelection();
    lbPalette_->setCurrentItem(selected);
    if (selected)
        selected->setSelected(true);
    else
        lbPalette_->setCurrentRow(-1);
    Popup()->ShowPopup(themeButton_, pnlPalette_, true);
    // Laid out in the popup: from the top, with the current theme in sight.
    lbPalette_->doItemsLayout();
    lbPalette_->scrollToTop();
    if (selected)
        lbPalette_->scrollToItem(selected, QAbstractItemView::EnsureVisible);
    // The button sits at the window's right edge: the list stays on the screen.
    if (QWidget* frame = Popup()->PopupControl(); frame && frame->screen()) {
        const QRect screen = frame->screen()->availableGeometry();
        QRect placed = frame->geometry();
        if (placed.right() > screen.right())
            placed.moveRight(screen.right());
        // The left edge is checked last, so a popup wider than the screen keeps its left side in
        // view.
        if (placed.left() < screen.left())
            placed.moveLeft(screen.left());
        frame->move(placed.topLeft());
    }
}

void TQuickFormats::PaletteItemClick(QListWidgetItem* item)
{
    // Headers are enabled, so their clicks arrive here too and have to be dropped.
    if (!item || item->data(kThemeHeaderRole).toBool())
        return;
    RebuildQuickformat(item->data(kThemeTextRole).toString());
    Popup()->HidePopup();
}

void TQuickFormats::EditThemes()
{
    // A widget that holds the mouse grab receives all mouse events, which would keep them from the
    // dialog.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    Popup()->HidePopup();
    // The dialog opens from the timer, once this click has been handled and the popup is hidden,
    // instead of running modally inside the click.
    afterPopupTimer_.start();
}

void TQuickFormats::ShowCustomThemeDialog()
{
    // Called directly while the timer is waiting, this keeps the dialog from opening a second
    // time.
    afterPopupTimer_.stop();
    QWidget* owner = context_.mainWindow ? static_cast<QWidget*>(context_.mainWindow) : lbQuickformat_->window();
    TFrmCustomTheme dialog(owner);
    if (context_.settings)
        dialog.ColorSelection()->SetCustomColors(context_.settings->CustomColors());
    // Custom colours added in the dialog's picker reach the settings and the
    // shared picker at once.
    if (context_.mainWindow)
        QObject::connect(dialog.ColorSelection(), &TFMXColorSelection::customColorsChanged, context_.mainWindow,
                         &TfrmMAIN::CustomColorsChanged);
    dialog.OnItemPaint = PaletteItemPaint;
    dialog.Init(context_.settings);
    const int result = RunDialog ? RunDialog(dialog) : dialog.exec();
    // Saving comes before the rebuild, because BuildPaletteList reads the themes, groups and
    // shadow presets back from the settings. Any other result leaves the gallery as it was.
    if (result == QDialog::Accepted) {
        if (context_.settings)
            dialog.SaveConfiguration(*context_.settings);
        BuildPaletteList();
    }
    if (context_.mainWindow)
        context_.mainWindow->activateWindow();
}
