/*
 * Paints the items of the quick-format gallery and of the theme list. TQuickformatDelegate takes
 * the tile pointer from the model index and passes it to QuickformatItemPaint, which picks the
 * drawing by the tile's kind. TPaletteDelegate passes the theme text to its paint function, by
 * default PaletteItemPaint. Both leave headers to QStyledItemDelegate and lay the selection
 * highlight under the item. Tiles are read but not changed here, so their colours must be settled
 * before painting.
 */
#include "panels/themes/ThemeDelegates.h"

#include "panels/gallery/GalleryList.h"
#include "panels/themes/Quickformat.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace {

QColor ToQColor(TAlphaColor c)
{
    // fromRgba keeps the alpha; the QColor constructor that takes a QRgb would make the colour
    // opaque.
    return QColor::fromRgba(c);
}

void PaintColorTile(QPainter& painter, const TKRVQuickformat& tile, const QRect& rect, const TTileShape& shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The path and text area are in item coordinates, so the origin moves to the item's corner.
    // The path is not scaled to the rect.
    painter.translate(rect.topLeft());
    const QRectF bounds = shape.path.boundingRect();
    switch (tile.FillKind) {
    case TBrushKind::None:
        // Without a fill the format shows on a page: on a dark look the
        // page is drawn, or dark outlines and text would vanish in the list.
        if (QApplication::palette().color(QPalette::Base).lightness() < 128)
            painter.fillPath(shape.path, ToQColor(0xFFF0F0F0));
        // This grey is translucent and lies over the page drawn above or straight over the list's
        // background.
        painter.fillPath(shape.path, ToQColor(0x40E0E0E0));
        break;
    case TBrushKind::Gradient: {
        // The gradient the tile applies runs downwards.
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setColorAt(0, ToQColor(tile.FillColor1));
        gradient.setColorAt(1, ToQColor(tile.FillColor2));
        painter.fillPath(shape.path, gradient);
        break;
    }
    default:
        painter.fillPath(shape.path, ToQColor(tile.FillColor1));
        break;
    }
    if (tile.StrokeKind == TBrushKind::Solid) {
        QPen pen(ToQColor(tile.StrokeColor));
        // The outline grows with the tile: 2 pixels at a width of 120, 1 at 60 and below.
        pen.setWidthF(std::max(1.0, rect.width() / 60.0));
        painter.strokePath(shape.path, pen);
    }
    if (!shape.textRect.isEmpty()) {
        QFont font = QApplication::font();
        font.setBold(true);
        // A text area 36 high gives a 20-pixel letter. The lower bound is there because
        // setPixelSize does not accept 0.
        font.setPixelSize(std::max(1, int(std::nearbyint(shape.textRect.height() / 1.8))));
        painter.setFont(font);
        // The shape's wish for black text wins over the text colour measured for the tile.
        painter.setPen(ToQColor(shape.preferTextBlack ? 0xFF000000 : tile.TextColor));
        painter.drawText(shape.textRect, Qt::AlignCenter, QStringLiteral("A"));
    }
    painter.restore();
}

} // namespace

void QuickformatItemPaint(QPainter& painter, const TKRVQuickformat& tile, const QRect& rect, const TTileShape& shape)
{
    switch (tile.Kind) {
    case TKRVQuickformat::TKind::Color:
        PaintColorTile(painter, tile, rect, shape);
        break;
    case TKRVQuickformat::TKind::Shadow:
        if (!tile.Picture.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(rect), tile.Picture);
            painter.restore();
        }
        break;
    case TKRVQuickformat::TKind::Shape:
        ListBoxItemPaint(painter, rect, tile.Picture);
        break;
    default:
        break;
    }
}

void PaletteItemPaint(QPainter& painter, const QRect& rect, const QString& themeText)
{
    const std::vector<TAlphaColor> colors = ThemeTextParts(themeText, 0);
    const QRectF area = QRectF(rect).adjusted(3, 3, -3, -3);
    if (colors.empty() || area.width() <= 0 || area.height() <= 0)
        return;
    // With five colours on a width of 70, four stripes take 10 each and the last takes 30.
    const double stripe = area.width() / 7;
    double left = area.left();
    for (size_t k = 0; k < colors.size(); ++k) {
        const bool last = k + 1 == colors.size();
        // The cap at the right edge keeps long texts inside the area; from the eighth colour on
        // there is no width left.
        const double right = last ? area.right() : std::min(area.right(), left + stripe);
        painter.fillRect(QRectF(left, area.top(), right - left, area.height()), ToQColor(colors[k]));
        left = right;
    }
}

void TQuickformatDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model has to store the pointer as void*, converted from TKRVQuickformat*, because the
    // cast back is unchecked. An item without a tile is painted as an ordinary one.
    const auto* tile = static_cast<const TKRVQuickformat*>(index.data(kTileRole).value<void*>());
    if (!tile || tile->Kind == TKRVQuickformat::TKind::Header) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Painted first, so that it shows through translucent fills and around the shape.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    // A tile stays partly drawn when its drawing fails.
    try {
        // Qt does not support exceptions passing through its event handling, so they end here.
        // shape_ is a reference: a changed shape shows at the next paint, and the shape must
        // outlive the delegate.
        QuickformatItemPaint(*painter, *tile, option.rect, shape_);
    } catch (const std::exception&) {
    }
}

void TPaletteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(kThemeHeaderRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    // Calling an empty function would throw, so without one the item shows at most its highlight.
    if (paint_)
        paint_(*painter, option.rect, index.data(kThemeTextRole).toString());
}
