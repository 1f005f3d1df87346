#pragma once
// TGalleryList: one list of the insert gallery (or of the favourites, or of
// a panel that borrows the gallery's items, such as crop shapes): square
// items in rows, each showing a picture of its template, with no text,
// scroll bars or focus frame.
//
// An item's template (TKRVObject*, owned by the gallery's documents) is in
// TemplateRole, its picture (QImage) in PreviewRole. Hovering selects the
// item under the mouse; a click reports the item; pressing and moving the
// mouse by more than 2 pixels starts a drag of the template through
// StartGalleryDrag. Only the favourites list takes drops (reordering).
#include <QListWidget>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

class TKRVObject;

class TGalleryList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int TemplateRole = Qt::UserRole + 1;
    static constexpr int PreviewRole = Qt::UserRole + 2;

    explicit TGalleryList(int itemSize, QWidget* parent = nullptr);

    int ItemSize() const { return itemSize_; }
    // The margin around an item's picture, and the side at which the
    // picture is shown (in logical pixels).
    static constexpr int ItemInset = 6;
    int ShownPictureSide() const { return std::max(1, itemSize_ - 2 * ItemInset); }
    // Items per row: the width is made to hold them (GalleryListWidth).
    int PerRow() const { return perRow_; }
    // Gives the list the width and height of Count items, perRow to a row.
    void Arrange(int perRow);

    // A new item for the template (no picture yet).
    QListWidgetItem* AddTemplate(TKRVObject* templ);
    static TKRVObject* TemplateOf(const QListWidgetItem* item);
    static QImage PreviewOf(const QListWidgetItem* item);

    // The favourites list: drags out carry the favourite flag, hovering
    // outside items clears the selection, and drops onto items reorder.
    bool IsFavorites() const { return favorites_; }
    void SetFavorites(bool v);

    // A click on an item (its template).
    std::function<void(TKRVObject*)> OnItemClick;
    // A favourite dropped onto another: the indexes of the dragged item and
    // of the item it was dropped on.
    std::function<void(int from, int onto)> OnReorder;
    // Starts the drag of an item's template (the grab point in the item, its
    // picture); StartGalleryDrag unless replaced (tests watch drags here).
    std::function<void(TKRVObject*, bool favorite, QPoint grab, const QPixmap&)> StartDrag;
    // The pointer distance (in pixels, on either axis) beyond which a press
    // becomes a drag.
    static constexpr int DragDistance = 2;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int itemSize_;
    int perRow_ = 1;
    bool favorites_ = false;
    QListWidgetItem* pressed_ = nullptr;
    QPoint pressPoint_;
    bool dragged_ = false;
};

// Paints an item: its picture stretched into the item's rectangle less 6
// pixels on every side at 80 per cent opacity, on the selection colour when
// selected.
class TGalleryItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The gallery's item painter, for lists of other panels that show gallery
// items (picture, rectangle of the item).
void ListBoxItemPaint(QPainter& painter, const QRect& itemRect, const QImage& picture);
