#pragma once
// TFrmPopup: the insert gallery. One object for the whole run (the shell's
// InsertGallery service), never shown itself: it holds the gallery document
// and the favourites document, builds the lists of their templates and
// shows one panel at a time in its popup under a toolbar button.
//
// Panels (content of the popup):
//   PnlShapes     eight sections, each a heading (click: fold) and a list of
//                 28 x 28 items, 12 to a row; folded lists are remembered in
//                 the setting ShapeGalleriesHidden ("lbShapePaper," ...).
//   PnlFavorites  the favourites (64 x 64 items, newest first, 3 to 8 to a
//                 row), the information text when there are none, and the
//                 button that opens the favourites document.
// Lists by TGalleryListId; lbCurvedText is filled but not shown.
//
// Other panels use the gallery's lists and painter: they read items through
// List() (EnsurePreviews first), paint them with ListBoxItemPaint, and show
// panels of their own in the same popup through ShowPopup(sender, content).
#include "panels/gallery/GalleryRouting.h"
#include "shell/InsertGallery.h"

#include <QDateTime>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QAbstractButton;
class QLabel;
class QPushButton;
class TGalleryList;
class TKRVCanvas;
class TKRVObject;

class TFrmPopup : public QWidget, public InsertGallery {
    Q_OBJECT
public:
    TFrmPopup();
    ~TFrmPopup() override;

    // --- InsertGallery -----------------------------------------------------
    void Create(TfrmMAIN& window) override;
    QStringList TakeLoadErrors() override;
    TKRVCanvas* FavCanvas() override { return favCanvas_.get(); }
    QString FavFile() const override { return favFile_; }
    void LoadResources(bool dark) override;
    void ShowPopup(QWidget* anchor, TGalleryPopup popup) override;
    void HidePopup() override;
    void LoadFavorites() override;
    bool SaveFavorites() override;

    // --- for the panels that share the gallery --------------------------------
    // Shows a panel in the popup below the sender (a toolbar button stays
    // down while it is open). With clearSelection no list item is selected.
    void ShowPopup(QWidget* sender, QWidget* contentPanel, bool clearSelection);
    bool PopupVisible() const;
    // The popup window itself (a Qt::Popup frame).
    QWidget* PopupControl() const;
    TGalleryList* List(TGalleryListId list) const { return lists_[size_t(list)]; }
    TGalleryList* Favorites() const { return lbFavorites_; }
    QWidget* PnlShapes() const { return pnlShapes_; }
    QWidget* PnlFavorites() const { return pnlFavorites_; }
    QLabel* NoFavoritesInfo() const { return lbNoFavoritesInfo_; }
    QPushButton* ManageButton() const { return btnManageFavorites_; }
    // The heading label of a section.
    QLabel* SectionLabel(TGalleryListId list) const { return labels_[size_t(list)]; }
    TKRVCanvas* ResCanvas() const { return resCanvas_.get(); }
    // Paints the pictures of every item that has none yet (gallery and
    // favourites); the gallery's are painted once per LoadResources.
    void EnsurePreviews();

    // --- the parts below, public for tests ------------------------------------
    // Rebuilds the favourites list from FavCanvas.
    void UpdateFavorites();
    // A favourite dropped onto another: the item dropped onto takes the
    // dragged item's place, its template the dragged template's place in the
    // document, and the document is saved.
    void ReorderFavorites(int from, int onto);
    // Folds or unfolds a section and stores the folded lists.
    void ShapeLabelClick(TGalleryListId list);
    // The popup's keys: true when the key was consumed.
    bool PopupKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // How often the favourites document was read.
    int FavoritesReads() const { return favReads_; }

protected:
    // Clicks on the section headings and on the information text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TPopupFrame;
    struct TFileAge {
        qint64 modified = -1; // ms since the epoch; -1: no file
        qint64 size = -1;
        bool operator==(const TFileAge&) const = default;
    };
    static TFileAge AgeOf(const QString& fileName);

    void BuildPanels();
    void ArrangeShapes();
    void ArrangeFavorites(int perRow);
    void PopupClosed();
    void ShowFavoritesState();
    void Report(const QString& message);
    bool ReadGalleryDocument(QString& error);
    QString FavoritesFileName() const;

    QPointer<TfrmMAIN> window_;
    std::unique_ptr<TKRVCanvas> resCanvas_;
    std::unique_ptr<TKRVCanvas> favCanvas_;
    bool resRead_ = false;
    bool previewsPainted_ = false;
    std::vector<QImage> stepIcons_;

    QString favFile_;
    TFileAge favAge_;
    bool favLoaded_ = false;
    // The favourites document exists but could not be read: nothing is
    // written over it until it reads again.
    bool favUnreadable_ = false;
    int favReads_ = 0;

    QWidget* pnlShapes_ = nullptr;
    QWidget* pnlFavorites_ = nullptr;
    std::array<TGalleryList*, kGalleryListCount> lists_{};
    std::array<QWidget*, kGalleryListCount> headings_{};
    std::array<QLabel*, kGalleryListCount> labels_{};
    TGalleryList* lbFavorites_ = nullptr;
    QLabel* lbNoFavoritesInfo_ = nullptr;
    QPushButton* btnManageFavorites_ = nullptr;

    TPopupFrame* popup_ = nullptr;
    QWidget* content_ = nullptr;
    QPointer<QAbstractButton> pressedButton_;
    QStringList pendingErrors_;
};
