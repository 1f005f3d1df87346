#pragma once
// The insert gallery: shapes and favourites offered in popups under the
// toolbar buttons. The panels library supplies it; without one the insert
// buttons stay disabled.
#include <QString>

class QWidget;
class TKRVCanvas;

enum class TGalleryPopup { Favorites, Shapes };

class InsertGallery {
public:
    virtual ~InsertGallery() = default;
    // The favourites document (also holding the default styles) and its file.
    virtual TKRVCanvas* FavCanvas() = 0;
    virtual QString FavFile() const = 0;
    // Reloads the gallery previews for the light or dark appearance.
    virtual void LoadResources(bool dark) = 0;
    // Opens one popup under a toolbar button; HidePopup closes it.
    virtual void ShowPopup(QWidget* anchor, TGalleryPopup popup) = 0;
    virtual void HidePopup() = 0;
};
