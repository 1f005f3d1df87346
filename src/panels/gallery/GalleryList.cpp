/*
 * Shows templates as a grid of pictures and turns raw mouse events into hover selection, clicks
 * and drags. A press remembers an item; the following move either starts a drag or leaves it to
 * the release to report a click. Drops are handled only in favourites mode, where they end in a
 * pair of row numbers passed to OnReorder. Items carry bare template pointers and a picture in
 * data roles, and the delegate paints from the picture alone.
 */
#include "panels/gallery/GalleryList.h"

#include "panels/gallery/GalleryRouting.h"
#include "shell/ObjectInsertion.h"

#include <QDragEnterEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>

TGalleryList::TGalleryList(int itemSize, QWidget* parent) : QListWidget(parent), itemSize_(itemSize)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setGridSize(QSize(itemSize, itemSize));
    setIconSize(QSize(itemSize, itemSize));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own drag support stays off because the mouse handlers below start drags
    // themselves.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // These margins are the 8 and 4 extra pixels that GalleryListWidth and GalleryListHeight add.
    // Twelve items of 28 make a width of 344, of which 336 remain for the cells. Change both
    // together.
    setViewportMargins(4, 2, 4, 2);
    setItemDelegate(new TGalleryItemDelegate(this));
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
}

// The height comes from the current number of items, so call this again after adding or removing
// any.
void TGalleryList::Arrange(int perRow)
{
    perRow_ = std::max(1, perRow);
    setFixedSize(GalleryListWidth(perRow_, itemSize_), GalleryListHeight(count(), perRow_, itemSize_));
}

QListWidgetItem* TGalleryList::AddTemplate(TKRVObject* templ)
{
    // Constructing the item with the list as parent appends it and gives the list ownership; the
    // template itself is only pointed to.
    auto* item = new QListWidgetItem(this);
    item->setData(TemplateRole, QVariant::fromValue(static_cast<void*>(templ)));
    item->setSizeHint(QSize(itemSize_, itemSize_));
    return item;
}

TKRVObject* TGalleryList::TemplateOf(const QListWidgetItem* item)
{
    return item ? static_cast<TKRVObject*>(item->data(TemplateRole).value<void*>()) : nullptr;
}

QImage TGalleryList::PreviewOf(const QListWidgetItem* item)
{
    return item ? item->data(PreviewRole).value<QImage>() : QImage();
}

void TGalleryList::SetFavorites(bool v)
{
    favorites_ = v;
    setAcceptDrops(v);
    viewport()->setAcceptDrops(v);
}

// The base class is not called, so a press does not select anything or begin the view's own
// handling.
void TGalleryList::mousePressEvent(QMouseEvent* event)
{
    dragged_ = false;
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = itemAt(event->position().toPoint());
    pressPoint_ = event->position().toPoint();
}

void TGalleryList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        // Hovering selects the item under the mouse.
        QListWidgetItem* item = itemAt(at);
        if (item)
            setCurrentItem(item);
        else if (favorites_) {
            // clearSelection leaves the current item in place, so the current row is reset as
            // well. Lists other than the favourites keep their last selection while the mouse is
            // over a gap.
            clearSelection();
            setCurrentRow(-1);
        }
        return;
    }
    if (!pressed_ || dragged_)
        return;
    // A move of 2 pixels on both axes is still a click; 3 on either axis starts the drag.
    if (std::abs(at.x() - pressPoint_.x()) <= DragDistance && std::abs(at.y() - pressPoint_.y()) <= DragDistance)
        return;
    // Both are set before the drag starts, so later moves cannot start a second one and the
    // release does not count as a click.
    dragged_ = true;
    QListWidgetItem* item = pressed_;
    pressed_ = nullptr;
    const QRect r = visualItemRect(item);
    const QPixmap picture = viewport()->grab(r);
    if (StartDrag)
        StartDrag(TemplateOf(item), favorites_, pressPoint_ - r.topLeft(), picture);
    else
        StartGalleryDrag(this, TemplateOf(item), favorites_, pressPoint_ - r.topLeft(), picture);
}

// A click needs the left button released over the item it was pressed on. The remembered item is
// forgotten in every case.
void TGalleryList::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidgetItem* item = pressed_;
    pressed_ = nullptr;
    if (event->button() != Qt::LeftButton || dragged_ || !item || itemAt(event->position().toPoint()) != item)
        return;
    if (OnItemClick)
        OnItemClick(TemplateOf(item));
}

void TGalleryList::leaveEvent(QEvent* event)
{
    QListWidget::leaveEvent(event);
    clearSelection();
}

// Accepts only a drag that began in this same list and carries the favourite flag, so gallery
// templates cannot be dropped here.
void TGalleryList::dragEnterEvent(QDragEnterEvent* event)
{
    bool favorite = false;
    if (favorites_ && GalleryDragTemplate(event->mimeData(), &favorite) && favorite && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGalleryList::dragMoveEvent(QDragMoveEvent* event)
{
    // Only onto another favourite.
    if (favorites_ && event->source() == this && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGalleryList::dropEvent(QDropEvent* event)
{
    TKRVObject* dragged = GalleryDragTemplate(event->mimeData());
    QListWidgetItem* target = itemAt(event->position().toPoint());
    if (!favorites_ || event->source() != this || !dragged || !target) {
        event->ignore();
        return;
    }
    // The dragged row is found again by its template pointer. If the list no longer holds that
    // template, from stays -1 and nothing is reordered.
    int from = -1;
    for (int i = 0; i < count(); ++i)
        if (TemplateOf(item(i)) == dragged)
            from = i;
    const int onto = row(target);
    event->acceptProposedAction();
    if (from >= 0 && from != onto && OnReorder)
        OnReorder(from, onto);
}

// An item without a picture yet is left blank. The inset of 6 on each side leaves 16 x 16 pixels
// of a 28-pixel item and 52 x 52 of a 64-pixel one.
void ListBoxItemPaint(QPainter& painter, const QRect& itemRect, const QImage& picture)
{
    if (picture.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.8);
    const int inset = TGalleryList::ItemInset;
    painter.drawImage(QRectF(itemRect).adjusted(inset, inset, -inset, -inset), picture);
    painter.restore();
}

void TGalleryItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The highlight goes down first so that the picture lies over it. The base paint is not
    // called, which is why no text or focus frame appears.
    if (option.state & QStyle::State_Selected) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor c = option.palette.highlight().color();
        c.setAlpha(110);
        painter->setPen(Qt::NoPen);
        painter->setBrush(c);
        painter->drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 3, 3);
        painter->restore();
    }
    ListBoxItemPaint(*painter, option.rect, index.data(TGalleryList::PreviewRole).value<QImage>());
}

// Returns the size AddTemplate stored in the item.
QSize TGalleryItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return index.data(Qt::SizeHintRole).toSize();
}
