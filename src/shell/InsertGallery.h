#pragma once
// The insert gallery: shapes and favourites offered in popups under the
// toolbar buttons. The panels library supplies it; without one the insert
// buttons stay disabled.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TfrmMAIN;
class TKRVCanvas;
class TKRVObject;

enum class TGalleryPopup { Favorites, Shapes };

class InsertGallery {
public:
    virtual ~InsertGallery() = default;
    // Called once by the main window's construction, before its commands
    // connect: the gallery reads its documents and builds its lists.
    virtual void Create(TfrmMAIN& window) {}
    // What went wrong while the documents were read before the window
    // appeared (one message each); the main window shows them once shown.
    virtual QStringList TakeLoadErrors() { return {}; }
    // The favourites document (also holding the default styles) and its file.
    virtual TKRVCanvas* FavCanvas() = 0;
    virtual QString FavFile() const = 0;
    // Reloads the gallery previews for the light or dark appearance.
    virtual void LoadResources(bool dark) = 0;
    // Opens one popup under a toolbar button; HidePopup closes it.
    virtual void ShowPopup(QWidget* anchor, TGalleryPopup popup) = 0;
    virtual void HidePopup() = 0;

    // --- object insertion (ObjectInsertion*.cpp) ---
    // Reads the favourites document again and rebuilds the favourites list,
    // leaving out the default styles.
    virtual void LoadFavorites() {}
    // Writes FavCanvas to FavFile (through a temporary file); false when
    // there is no canvas or writing failed.
    virtual bool SaveFavorites();
    // The objects of FavCanvas, default styles included: the favourites
    // commands are offered while there is one.
    virtual int FavCount();
    // The favourites listed: the objects of FavCanvas whose names do not
    // begin with "DEFAULTSTYLE_PICTOVA_" (exact case). Without any the
    // favourites panel shows its information text.
    virtual int FavoritesShown();
    // Called with the chosen template when a gallery item is clicked; the
    // shell sets it before each ShowPopup.
    std::function<void(TKRVObject* templ)> OnInsertObjectClick;
    // The favourites panel's manage button (disabled while null) and, when
    // there are no favourites, its information text (a click opens help).
    std::function<void()> OnManageFavorites;
    std::function<void()> OnNoFavoritesInfo;
    // --- end of object insertion ---
};
