#pragma once
// Drawing of the quick-format tiles and of the theme entries.
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <functional>

class QPainter;
class TKRVQuickformat;

// Where a gallery item keeps its tile (TKRVQuickformat*), and a theme entry
// its theme text.
inline constexpr int kTileRole = Qt::UserRole + 1;
inline constexpr int kThemeTextRole = Qt::UserRole + 2;
inline constexpr int kThemeHeaderRole = Qt::UserRole + 3;

// The selected shape's outline and text area as the colour tiles show them,
// in item coordinates.
struct TTileShape {
    QPainterPath path;
    QRectF textRect;
    bool preferTextBlack = false;
};

// Draws one tile into Rect: a colour tile as Shape in its colours with an
// "A" in its text area, a shadow tile's picture, a shape tile's picture at
// 80 per cent inside a 6-pixel margin. Headers draw nothing.
void QuickformatItemPaint(QPainter& painter, const TKRVQuickformat& tile, const QRect& rect, const TTileShape& shape);
// The stripes of a theme entry: Rect less 3 on each side in vertical
// stripes from the left, one per colour of the text, each 1/7 of the width
// and the last taking the rest.
void PaletteItemPaint(QPainter& painter, const QRect& rect, const QString& themeText);

class TQuickformatDelegate : public QStyledItemDelegate {
public:
    TQuickformatDelegate(const TTileShape& shape, QObject* parent) : QStyledItemDelegate(parent), shape_(shape) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TTileShape& shape_;
};

// How a theme entry is drawn (PaletteItemPaint unless given another).
using TThemeItemPaint = std::function<void(QPainter&, const QRect&, const QString&)>;

class TPaletteDelegate : public QStyledItemDelegate {
public:
    explicit TPaletteDelegate(QObject* parent, TThemeItemPaint paint = PaletteItemPaint)
        : QStyledItemDelegate(parent), paint_(std::move(paint))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TThemeItemPaint paint_;
};
