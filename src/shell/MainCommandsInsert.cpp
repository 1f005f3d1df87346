// The insert commands of the toolbar and its two menus, the favourites and
// default-style commands, and the gallery's drag events on the views.
#include "shell/MainCommands.h"

#include "shell/HelpWindow.h"
#include "shell/InsertGallery.h"
#include "shell/MainActions.h"
#include "shell/MainToolbar.h"
#include "shell/MainWindow.h"
#include "shell/ObjectInsertion.h"
#include "shell/ShellServices.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVWebFrame.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

// The help topic on favourites.
constexpr int kNoFavoritesHelpContext = 90;

// Uses the same context as the QT_TRANSLATE_NOOP marks on the captions; with another context the
// lookup would not find their translations.
QString Text(const char* text) { return QCoreApplication::translate("TfrmMAIN", text); }

// One item of an insert menu; tag is the command's.
QAction* AddItem(QMenu* menu, const char* name, const char* caption, int tag)
{
    QAction* item = menu->addAction(Text(caption));
    item->setObjectName(QString::fromLatin1(name));
    item->setData(tag);
    return item;
}

} // namespace

// Builds both menus and connects the toolbar. A menu item whose service is absent is still added,
// but disabled; a toolbar command in that position is not connected at all. Everything that
// inserts from here goes through InsertClick by tag.
void TMainCommands::ConnectInsertCommands()
{
    TShellServices& services = window_.Services();
    const bool gallery = services.gallery != nullptr;

    // The text menu under "Text" and the more menu under "More".
    popInsertText_ = new QMenu(&window_);
    popInsertText_->setObjectName(QStringLiteral("popInsertText"));
    popInsertMore_ = new QMenu(&window_);
    popInsertMore_->setObjectName(QStringLiteral("popInsertMore"));
    const bool tables = services.Offers(TShellDialog::InsertTable);
    const bool webFrames = services.Offers(TShellDialog::InsertWebFrame);
    struct TItem {
        QMenu* menu;
        const char* name;
        const char* caption;
        int tag;
        bool offered;
    };
    const TItem items[] = {
        {popInsertText_, "MenuItem28", QT_TRANSLATE_NOOP("TfrmMAIN", "Simple Text"), 5, true},
        {popInsertText_, "MenuItem25", QT_TRANSLATE_NOOP("TfrmMAIN", "Text Table"), 6, tables},
        {popInsertText_, "MenuItem24", QT_TRANSLATE_NOOP("TfrmMAIN", "Curved Text"), 7, true},
        {popInsertMore_, "popInsertMoreWebframeYoutube", QT_TRANSLATE_NOOP("TfrmMAIN", "YouTube Video"), 10, webFrames},
        {popInsertMore_, "popInsertMoreWebframeVimeo", QT_TRANSLATE_NOOP("TfrmMAIN", "Vimeo Video"), 11, webFrames},
        {popInsertMore_, "popInsertMoreWebframeZentro", QT_TRANSLATE_NOOP("TfrmMAIN", "Zentrofile Presentation"), 12,
         webFrames},
        {popInsertMore_, "popInsertMoreWebframeCustom", QT_TRANSLATE_NOOP("TfrmMAIN", "Custom Web Content"), 13,
         webFrames},
    };
    for (const TItem& i : items) {
        QAction* item = AddItem(i.menu, i.name, i.caption, i.tag);
        item->setEnabled(i.offered);
        // The tag is copied into the handler, because i refers to an array that is gone by the
        // time the item is chosen.
        connect(item, &QAction::triggered, this, [this, tag = i.tag] {
            InsertClick(tag);
            Refresh(1);
        });
    }
    // The share-button entry stays out: there is no share-button object.

    // Toolbar items; their own tags are not the commands'.
    Connect("btnSelect", [this](int) { InsertClick(-1); });
    Connect("btnInsertText", [this](int) { InsertClick(9); });
    // Every item of the more menu needs web frames, so without them its button would open a menu
    // with nothing to choose.
    if (webFrames)
        Connect("btnInsertMore", [this](int) { InsertClick(99); });
    // The gallery is tested once here, so without one the favourites, shapes and default-style
    // commands stay unconnected.
    if (gallery) {
        Connect("btnInsertFav", [this](int) { InsertClick(0); });
        Connect("btnInsertShape", [this](int) { InsertClick(1); });
        Connect("actAddToFavorites", [this](int) { window_.Insertion().AddToFavorites(false); });
        // The same call serves favourites and default styles; the argument true selects the
        // default style.
        Connect("actSetAsDefault", [this](int) { window_.Insertion().AddToFavorites(true); });
        Connect("mnuFileManageFavorites", [this](int) { window_.Insertion().ManageFavorites(); });
    }

    // Gallery items dragged onto a view.
    connect(&window_, &TfrmMAIN::viewCreated, this, [this](TfrmVIEW* view) {
        // These are single callbacks set when a view is created, so this connection has to exist
        // before the first view does. The accept flag is passed on by reference, which lets the
        // insertion code decide whether the drop is allowed.
        view->OnDragOverObject = [this](TfrmVIEW* sender, const QMimeData* data, QPointF point, bool& accept) {
            window_.Insertion().ViewDragOverObject(sender, data, point, accept);
        };
        view->OnDragDropObject = [this](TfrmVIEW* sender, const QMimeData* data, QPointF point) {
            window_.Insertion().ViewDragDropObject(sender, data, point);
            Refresh(1);
        };
    });
}

void TMainCommands::PopUpInsertMenu(QMenu* menu, const char* button)
{
    // Under the toolbar item, where the native toolbar anchored it.
    QWidget* anchor = window_.Toolbar()->widgetForAction(window_.Actions()[button]);
    // The anchor is the lower left corner of the button. widgetForAction gives null when the
    // toolbar holds no widget for the action; the menu then opens at the mouse pointer.
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    // popup returns at once. The chosen item later calls InsertClick again with its own tag.
    menu->popup(at);
}

// Whatever the tag, an open gallery panel is closed and the animation mode is left first. Tags 9
// and 99 then only open a menu, whose items come back here with the tag of the actual insertion.
void TMainCommands::InsertClick(int tag)
{
    TObjectInsertion& insertion = window_.Insertion();
    // May be null, so tags 0 and 1 test it again before they use it.
    InsertGallery* gallery = window_.Services().gallery.get();
    // One gallery serves favourites and shapes; a panel left open by one command must not stay up
    // while the next one runs.
    if (gallery)
        gallery->HidePopup();
    LeaveAnimationMode();
    switch (tag) {
    case 0:
        if (!gallery)
            break;
        // The favourites are loaded before FavCount and FavoritesShown are read, since both decide
        // which handlers are set.
        gallery->LoadFavorites();
        // The document may hold default styles only: it can still be
        // managed, while the panel shows its information text.
        gallery->OnManageFavorites = nullptr;
        if (gallery->FavCount() > 0)
            gallery->OnManageFavorites = [this] { window_.Insertion().ManageFavorites(); };
        // The callbacks stay on the gallery after this call. Each branch therefore sets one
        // handler and clears the other, or a click could run the one left from an earlier opening.
        if (gallery->FavoritesShown() == 0) {
            // An information text in place of the list; a click opens its
            // help topic.
            gallery->OnInsertObjectClick = nullptr;
            gallery->OnNoFavoritesInfo = [] { ShowHelpWindow(kNoFavoritesHelpContext); };
        } else {
            gallery->OnNoFavoritesInfo = nullptr;
            gallery->OnInsertObjectClick = [this, gallery](TKRVObject* templ) {
                // The panel is closed before the insertion, and the controls are refreshed after
                // it. This runs when an item is clicked, long after InsertClick has returned, so
                // it captures the gallery pointer by value.
                gallery->HidePopup();
                window_.Insertion().InsertShape(templ, true, true, false, QPointF());
                Refresh(1);
            };
        }
        gallery->ShowPopup(window_.Toolbar()->widgetForAction(window_.Actions()["btnInsertFav"]),
                           TGalleryPopup::Favorites);
        break;
    case 1:
        if (!gallery)
            break;
        // Replaces the handler the favourites may have set on the same gallery; here InsertShape
        // gets false where the favourites pass true.
        gallery->OnInsertObjectClick = [this, gallery](TKRVObject* templ) {
            gallery->HidePopup();
            window_.Insertion().InsertShape(templ, false, false, false, QPointF());
            Refresh(1);
        };
        gallery->ShowPopup(window_.Toolbar()->widgetForAction(window_.Actions()["btnInsertShape"]),
                           TGalleryPopup::Shapes);
        break;
    case 4:
        window_.InsertPictureFromFile(false, true);
        break;
    case 5:
        insertion.InsertText(ResStr("crDefaultNewTextObject"), false, false, true);
        break;
    case 6:
        insertion.InsertTable(true, false);
        break;
    case 7:
        insertion.InsertCurvedText(ResStr("crDefaultNewTextObject"), false, true);
        break;
    case 9:
        PopUpInsertMenu(popInsertText_, "btnInsertText");
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        // Tags 10 to 13 become the kinds 0 to 3, so the Vimeo item with tag 11 passes 1. The menu
        // tags must stay consecutive and in this order.
        insertion.InsertWebFrame(tag - 10);
        break;
    case 99:
        PopUpInsertMenu(popInsertMore_, "btnInsertMore");
        break;
    case -1:
        // Without a selection there is no insert mode to leave. Otherwise the insertion is ended
        // first and the selection cleared after it.
        if (TKRVSelection* selection = Selection()) {
            selection->EndInsert(false);
            selection->ClearSelection(true);
        }
        break;
    // An unknown tag inserts nothing, but the panel has been closed and the animation mode left by
    // then.
    default:
        break;
    }
}
