// The insert gallery's panels, the gallery document's lists and previews,
// the popup and its keys.
#include "panels/gallery/FrmPopup.h"

#include "panels/gallery/GalleryList.h"

#include "files/GalleryFiles.h"
#include "files/KRVReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVSpotlight.h"
#include "model/ObjectPreview.h"
#include "platform/ResourceStrings.h"
#include "shell/DataPaths.h"
#include "shell/Helpers.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kGalleryItemSize = 28;
constexpr int kFavoriteItemSize = 64;
constexpr int kGalleryPerRow = 12;
// Used when the panel is built, and again when LoadResources finds the favorites list empty.
constexpr int kFavoritesDefaultPerRow = 8;
constexpr int kHeadingHeight = 23;
constexpr int kNoFavoritesHelpContext = 90;

std::unique_ptr<TKRVCanvas> NewCanvas() { return std::make_unique<TKRVCanvas>(); }

// The first selected row, or -1 for none, which PopupKeyDown reads as a list without a selection.
int SelectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

// The popup window: its keys go to the gallery's key handler, and hiding it
// (for any reason) ends the popup.
class TFrmPopup::TPopupFrame : public QFrame {
public:
    // With Qt::Popup a click outside closes the frame without passing through HidePopup, so the
    // clean-up hangs on hideEvent.
    explicit TPopupFrame(TFrmPopup& owner) : QFrame(&owner, Qt::Popup), owner_(owner)
    {
        setObjectName(QStringLiteral("PopupControl"));
        setFrameShape(QFrame::StyledPanel);
        setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        // Ties the frame to the size of its content, so it follows when a section is folded or
        // another panel is put in.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key the gallery does not handle goes to the base class, where Escape closes a popup
        // window.
        if (owner_.PopupKeyDown(event->key(), event->modifiers()))
            event->accept();
        else
            QFrame::keyPressEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        owner_.PopupClosed();
    }

private:
    TFrmPopup& owner_;
};

// The form is a parent for the panels and the frame and is not put on screen itself; only popup_
// is. The templates are read later, by Create.
TFrmPopup::TFrmPopup() : resCanvas_(NewCanvas()), favCanvas_(NewCanvas())
{
    setObjectName(QStringLiteral("FrmPopup"));
    setAttribute(Qt::WA_DontShowOnScreen);
    popup_ = new TPopupFrame(*this);
    BuildPanels();
}

TFrmPopup::~TFrmPopup()
{
    // The widgets go with the form; the lists only point at the templates.
    OnInsertObjectClick = nullptr;
    content_ = nullptr;
}

// Makes one list for each TGalleryListId, so a list's index in lists_ is its id. Ids below
// kGallerySectionCount get a heading with a clickable label and a place in the shapes panel; for
// the others headings_ and labels_ are not filled in, so loops over those arrays must stop at
// kGallerySectionCount.
void TFrmPopup::BuildPanels()
{
    pnlShapes_ = new QWidget(this);
    pnlShapes_->setObjectName(QStringLiteral("PnlShapes"));
    auto* shapes = new QVBoxLayout(pnlShapes_);
    shapes->setContentsMargins(2, 2, 2, 0);
    shapes->setSpacing(0);
    shapes->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < kGalleryListCount; ++i) {
        const auto id = TGalleryListId(i);
        auto* list = new TGalleryList(kGalleryItemSize);
        list->setObjectName(GalleryListName(id));
        list->OnItemClick = [this](TKRVObject* templ) {
            // The handler may close the popup, which clears it.
            if (auto handler = OnInsertObjectClick)
                handler(templ);
        };
        lists_[size_t(i)] = list;
        if (i >= kGallerySectionCount) {
            list->setParent(this); // filled, never shown
            list->hide();
            continue;
        }
        auto* heading = new QWidget(pnlShapes_);
        heading->setFixedHeight(kHeadingHeight);
        // Without this the Window colour set below would not be painted; the bar is dark with
        // white text in either theme.
        heading->setAutoFillBackground(true);
        QPalette palette = heading->palette();
        palette.setColor(QPalette::Window, QColor(0x4C, 0x4A, 0x48));
        palette.setColor(QPalette::WindowText, Qt::white);
        heading->setPalette(palette);
        auto* row = new QHBoxLayout(heading);
        row->setContentsMargins(4, 0, 12, 0);
        auto* label = new QLabel(QStringLiteral("\u25BC ") + ResStr(GallerySectionTitle(id)), heading);
        label->setObjectName(GalleryListName(id) + QStringLiteral("Label"));
        QFont font = label->font();
        font.setPixelSize(13);
        label->setFont(font);
        label->setPalette(palette);
        label->setCursor(Qt::PointingHandCursor);
        label->setBuddy(list);
        // A QLabel has no click signal, so eventFilter watches for the mouse release.
        label->installEventFilter(this);
        row->addWidget(label);
        headings_[size_t(i)] = heading;
        labels_[size_t(i)] = label;
        shapes->addWidget(heading);
        list->setParent(pnlShapes_);
        shapes->addWidget(list);
    }
    pnlShapes_->hide();

    pnlFavorites_ = new QWidget(this);
    pnlFavorites_->setObjectName(QStringLiteral("PnlFavorites"));
    auto* favorites = new QVBoxLayout(pnlFavorites_);
    favorites->setContentsMargins(2, 2, 2, 0);
    favorites->setSpacing(0);
    favorites->setSizeConstraint(QLayout::SetFixedSize);
    lbFavorites_ = new TGalleryList(kFavoriteItemSize, pnlFavorites_);
    lbFavorites_->setObjectName(QStringLiteral("lbFavorites"));
    lbFavorites_->SetFavorites(true);
    // The same handler as the gallery lists, so a favorite is inserted by the same path as a
    // shape.
    lbFavorites_->OnItemClick = lists_[0]->OnItemClick;
    lbFavorites_->OnReorder = [this](int from, int onto) { ReorderFavorites(from, onto); };
    favorites->addWidget(lbFavorites_);
    // A child of the list and in no layout, so it lies over the list's own area.
    lbNoFavoritesInfo_ = new QLabel(ResStr("crNoFavoritesInfo"), lbFavorites_);
    lbNoFavoritesInfo_->setObjectName(QStringLiteral("lbNoFavoritesInfo"));
    lbNoFavoritesInfo_->setWordWrap(true);
    lbNoFavoritesInfo_->setAlignment(Qt::AlignCenter);
    lbNoFavoritesInfo_->setCursor(Qt::PointingHandCursor);
    lbNoFavoritesInfo_->setMargin(6);
    SetHelpContext(lbNoFavoritesInfo_, kNoFavoritesHelpContext);
    lbNoFavoritesInfo_->installEventFilter(this);
    btnManageFavorites_ = new QPushButton(ResStr("crManageFavorites"), pnlFavorites_);
    btnManageFavorites_->setObjectName(QStringLiteral("btnManageFavorites"));
    btnManageFavorites_->setFixedHeight(32);
    btnManageFavorites_->setEnabled(false);
    connect(btnManageFavorites_, &QPushButton::clicked, this, [this] {
        if (auto manage = OnManageFavorites)
            manage();
    });
    favorites->addWidget(btnManageFavorites_);
    pnlFavorites_->hide();
    ArrangeFavorites(kFavoritesDefaultPerRow);
}

// Turns a left button release on the hint or on a section label into a click. These releases are
// consumed, even when no handler is set; other events go on to the base class.
bool TFrmPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lbNoFavoritesInfo_) {
            if (auto info = OnNoFavoritesInfo)
                info();
            return true;
        }
        for (int i = 0; i < kGallerySectionCount; ++i)
            if (watched == labels_[size_t(i)]) {
                ShapeLabelClick(TGalleryListId(i));
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmPopup::Create(TfrmMAIN& window)
{
    // Set first, because Report and ArrangeShapes, both reached from LoadResources, look at it.
    // Only the pointer is kept, so the window must outlive its use here.
    window_ = &window;
    LoadResources(window.Settings().CurrentThemeDarkmode());
    LoadFavorites();
}

// Until the main window is visible there is nothing to show a message over, so it is kept for
// TakeLoadErrors.
void TFrmPopup::Report(const QString& message)
{
    if (window_ && window_->isVisible())
        window_->Services().Prompts().Error(window_, message);
    else
        pendingErrors_ << message;
}

QStringList TFrmPopup::TakeLoadErrors()
{
    QStringList errors;
    // The swap empties the pending list, so each message is handed out once.
    errors.swap(pendingErrors_);
    return errors;
}

// ------------------------------------------------------------ the gallery document

bool TFrmPopup::ReadGalleryDocument(QString& error)
{
    // The three ways to fail, a file that does not open, one the reader refuses and one without a
    // slide, share one message and differ in the reason it gives.
    const QString fileName = QDir(DataFolder()).filePath(GalleryDocumentName());
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = ResStr("crGalleryUnreadable").arg(shown, file.errorString());
        return false;
    }
    TKRVReader reader(resCanvas_.get());
    if (!reader.LoadFromStream(file)) {
        error = ResStr("crGalleryUnreadable").arg(shown, reader.ErrorString());
        return false;
    }
    if (resCanvas_->Frames().empty()) {
        error = ResStr("crGalleryUnreadable").arg(shown, ResStr("crGalleryNoSlide"));
        return false;
    }
    return true;
}

// Only the first call reads the file and the icons. Later calls, as for another theme, refill the
// lists from the same canvas with the new contrast colour.
void TFrmPopup::LoadResources(bool dark)
{
    if (!resRead_) {
        // Set before the read, so a failure is reported once and not tried again at each theme
        // change.
        resRead_ = true;
        QString error;
        if (!ReadGalleryDocument(error))
            Report(error);
        const QDir icons(QDir(DataFolder()).filePath(GalleryStepIconFolder()));
        // A picture that cannot be loaded is still added, as a null image, so that the later icons
        // keep their numbers; the null is tested where the icon is used.
        for (const QString& name : GalleryStepIconNames())
            stepIcons_.push_back(QImage(icons.filePath(name + QStringLiteral(".png"))));
    }
    // Every row is added anew below; without this a second call would double them. The templates
    // belong to the canvas and stay.
    for (TGalleryList* list : lists_)
        list->clear();

    std::vector<TKRVObject*> templates;
    // Templates come from the first slide alone, and controls of another type are passed over.
    // Without a slide the lists stay empty.
    if (!resCanvas_->Frames().empty())
        for (TControl* c : resCanvas_->Frames().front()->Controls())
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                templates.push_back(o);
    // Names are compared without case, and equal ones keep their document order. This order also
    // decides which step gets which icon.
    std::stable_sort(templates.begin(), templates.end(), [](TKRVObject* a, TKRVObject* b) {
        return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
    });
    // Lines and spotlights take the colour that shows on the theme's
    // background; their copies keep it.
    const TAlphaColor contrast = dark ? 0xFFFFFFFF : 0xFF000000;
    for (TKRVObject* o : templates) {
        TGalleryListId id;
        // The name alone decides the list; a template whose name fits none is not offered.
        if (!GalleryListFor(o->Name(), id))
            continue;
        TGalleryList* list = lists_[size_t(id)];
        if (auto* line = dynamic_cast<TKRVLine*>(o)) {
            line->Stroke().SetColor(contrast);
            line->Changed(line);
        } else if (auto* spotlight = dynamic_cast<TKRVSpotlight*>(o)) {
            spotlight->SetFillColor(contrast);
            spotlight->Changed(spotlight);
        }
        // Added before the icon is chosen, so count() already includes this row: the first step
        // sees a count of 1 and takes icon 0.
        QListWidgetItem* item = list->AddTemplate(o);
        // The n-th step shows the n-th icon.
        if (id == TGalleryListId::StepCallouts && size_t(list->count()) <= stepIcons_.size()
            && !stepIcons_[size_t(list->count() - 1)].isNull())
            item->setData(TGalleryList::PreviewRole, stepIcons_[size_t(list->count() - 1)]);
    }
    // The new rows have no rendered pictures yet. Painting waits until the popup is next shown, or
    // happens at once if it is open.
    previewsPainted_ = false;
    if (PopupVisible())
        EnsurePreviews();
    if (lbFavorites_->count() == 0)
        ArrangeFavorites(kFavoritesDefaultPerRow);
    ArrangeShapes();
}

// Renders the missing previews just before they are seen. The flag spares the gallery lists a
// second pass; the favorites are outside it and are gone over on every call, where rows with a
// picture are skipped. That test also keeps the step icons LoadResources has set.
void TFrmPopup::EnsurePreviews()
{
    auto paint = [](TGalleryList* list) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (!item->data(TGalleryList::PreviewRole).isNull())
                continue;
            if (TKRVObject* templ = TGalleryList::TemplateOf(item))
                item->setData(TGalleryList::PreviewRole,
                              RenderObjectPreview(*templ, 2 * list->ItemSize(), list->ShownPictureSide()));
        }
    };
    if (!previewsPainted_) {
        previewsPainted_ = true;
        for (TGalleryList* list : lists_)
            paint(list);
    }
    paint(lbFavorites_);
}

// The setting holds the object names of the folded lists, so changing such a name loses its folded
// state. The empty entry after a trailing comma matches no list. Before Create there is no window,
// and every section is open.
void TFrmPopup::ArrangeShapes()
{
    const QStringList hidden = window_ ? window_->Settings().ShapeGalleriesHidden().split(QLatin1Char(','))
                                       : QStringList();
    for (int i = 0; i < kGallerySectionCount; ++i) {
        TGalleryList* list = lists_[size_t(i)];
        const bool folded = hidden.contains(list->objectName());
        list->setVisible(!folded);
        ToggleSectionHeader(labels_[size_t(i)], !folded);
        list->Arrange(kGalleryPerRow);
    }
    pnlShapes_->adjustSize();
}

void TFrmPopup::ShapeLabelClick(TGalleryListId id)
{
    TGalleryList* list = lists_[size_t(id)];
    // isHidden tells the list's own state; isVisible would also be false whenever the panel around
    // it is not shown.
    const bool show = list->isHidden();
    list->setVisible(show);
    ToggleSectionHeader(labels_[size_t(id)], show);
    // The panel is sized before the frame, whose size depends on it.
    pnlShapes_->adjustSize();
    if (PopupVisible())
        popup_->adjustSize();
    // The setting is rebuilt in full from the lists' present state, each folded name followed by a
    // comma, which is the form ArrangeShapes splits.
    QString hidden;
    for (int i = 0; i < kGallerySectionCount; ++i)
        if (lists_[size_t(i)]->isHidden())
            hidden += lists_[size_t(i)]->objectName() + QLatin1Char(',');
    if (window_)
        window_->Settings().SetShapeGalleriesHidden(hidden);
}

// ------------------------------------------------------------ the popup

bool TFrmPopup::PopupVisible() const { return popup_->isVisible(); }

QWidget* TFrmPopup::PopupControl() const { return popup_; }

void TFrmPopup::ShowPopup(QWidget* anchor, TGalleryPopup popup)
{
    if (popup == TGalleryPopup::Favorites) {
        ShowPopup(anchor, pnlFavorites_, true);
        ShowFavoritesState();
    } else {
        ShowPopup(anchor, pnlShapes_, true);
    }
}

// Moves the panel into the frame, places the frame under the sender and shows it. A null panel is
// ignored, leaving an open popup as it is.
void TFrmPopup::ShowPopup(QWidget* sender, QWidget* contentPanel, bool clearSelection)
{
    if (!contentPanel)
        return;
    // Ends an earlier showing first, so PopupClosed gives the old panel back. That also clears
    // OnInsertObjectClick, so a handler set while the popup is still open does not survive this
    // call.
    HidePopup();
    EnsurePreviews();
    content_ = contentPanel;
    // Adding the panel to the layout makes it a child of the frame; PopupClosed undoes this.
    popup_->layout()->addWidget(contentPanel);
    contentPanel->show();
    popup_->adjustSize();
    // The popup opens at the sender's lower left corner, or at the mouse when there is no sender.
    const QPoint at = sender ? sender->mapToGlobal(QPoint(0, sender->height())) : QCursor::pos();
    popup_->move(at);
    if (auto* button = qobject_cast<QAbstractButton*>(sender)) {
        // The button looks pressed for as long as the popup is open; PopupClosed releases it.
        button->setDown(true);
        pressedButton_ = button;
    }
    popup_->show();
    // The frame itself takes the focus, so that keys reach PopupKeyDown and not a list.
    popup_->setFocus();
    if (clearSelection)
        for (TGalleryList* list : contentPanel->findChildren<TGalleryList*>()) {
            list->clearSelection();
            // clearSelection leaves the current item in place, so that is reset as well.
            list->setCurrentRow(-1);
        }
}

// Hiding runs PopupClosed through hideEvent, so the clean-up is done when this returns.
void TFrmPopup::HidePopup()
{
    if (popup_->isVisible())
        popup_->hide();
}

// Undoes what ShowPopup set up, however the popup came to be hidden.
void TFrmPopup::PopupClosed()
{
    if (pressedButton_)
        pressedButton_->setDown(false);
    pressedButton_ = nullptr;
    // The insert handler lasts for one showing. It may be running at this moment, which is why the
    // click code calls a copy.
    OnInsertObjectClick = nullptr;
    if (QWidget* content = content_) {
        // Cleared before the panel is moved, so from here on a key finds no content and is not
        // handled.
        content_ = nullptr;
        popup_->layout()->removeWidget(content);
        content->hide();
        // Back under the form, the panel keeps a parent and the frame is free for the other one.
        content->setParent(this);
    }
}

// Describes the lists to PopupKeyMove and applies its answer to the widgets. False means the key
// was not used, and the frame then passes it on.
bool TFrmPopup::PopupKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!content_)
        return false;
    const QList<TGalleryList*> lists = content_->findChildren<TGalleryList*>();
    if (lists.isEmpty())
        return false;
    std::vector<TPopupList> state;
    // Folded lists are included and marked as not shown, so that one index means the same list
    // here, in lists and in the result.
    for (const TGalleryList* l : lists)
        state.push_back({l->count(), l->PerRow(), !l->isHidden(), SelectedRow(l)});
    const TPopupKeyResult r = PopupKeyMove(key, modifiers, state);
    if (!r.handled)
        return false;
    if (r.close) {
        HidePopup();
        return true;
    }
    int before = 0;
    // Searched from the end, so the last list with a selected row counts. With none selected,
    // before stays 0, and the index there is -1.
    for (int i = int(state.size()) - 1; i >= 0; --i)
        if (state[size_t(i)].index >= 0) {
            before = i;
            break;
        }
    if (r.list >= 0 && (r.list != before || r.index != state[size_t(before)].index)) {
        // When the selection moves to another list the old one is cleared, or both would show a
        // selected row.
        if (r.list != before) {
            lists[before]->clearSelection();
            lists[before]->setCurrentRow(-1);
        }
        TGalleryList* list = lists[r.list];
        // An index outside the list selects nothing.
        if (r.index >= 0 && r.index < list->count()) {
            list->setCurrentRow(r.index);
            list->item(r.index)->setSelected(true);
            list->scrollToItem(list->item(r.index));
        }
    }
    // The key counts as used even if the selection did not move, so it does not reach the frame's
    // default handling.
    return true;
}
