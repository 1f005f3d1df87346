/*
 * Serves the built rows to a Qt list view and paints them. SetRows swaps in a whole new row vector
 * inside one model reset, and data hands out text, tooltip, key, header flag and height from it.
 * The delegate takes rows straight from the model rather than through data, draws headers in paint
 * and passes animation rows to PaintAnimation together with the row above, so that a run of rows
 * of one element shows its name once. Painting reads the animation items through the pointers in
 * the rows, so the rows must be replaced before their items are destroyed.
 */
#include "panels/animation/AnimationListModel.h"

#include "panels/animation/AnimationEdits.h"
#include "panels/animation/AnimationIcons.h"

#include "model/KRVObject.h"
#include "platform/ResourceStrings.h"

#include <QApplication>
#include <QPainter>

void TAniListModel::SetRows(std::vector<TAniRow> rows)
{
    // A reset makes the view drop its selection and current index, so whoever calls this has to
    // select again afterwards, by key and not by index.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TAniListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TAniListModel::data(const QModelIndex& index, int role) const
{
    const TAniRow* row = Row(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (row->header)
            return row->text;
        return row->item ? AniDescription(*row->item) : QString();
    case Qt::ToolTipRole:
        // A header's text is elided when painted, so the tooltip gives it in full; animation rows
        // have no tooltip.
        return row->header ? row->text : QVariant();
    case KeyRole:
        return row->Key();
    case HeaderRole:
        return row->header;
    case Qt::SizeHintRole:
        return QSize(0, kRowHeight);
    default:
        return {};
    }
}

// --------------------------------------------------------------- delegate

QSize TAniRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {0, TAniListModel::kRowHeight};
}

QRect TAniRowDelegate::PlayButtonRect(const QRect& rowRect)
{
    // A square as high as the row at its right end. QRect::right() is left + width - 1, hence the
    // + 1: a row 300 wide and 24 high from x = 0 gives 299 - 24 + 1 = 276, so the button covers
    // 276 to 299.
    return QRect(rowRect.right() - rowRect.height() + 1, rowRect.top(), rowRect.height(), rowRect.height());
}

QColor TAniRowDelegate::TextColor(bool selected) const { return dark_ || selected ? Qt::white : Qt::black; }

void TAniRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With a model of another class, a proxy for instance, the cast gives null and nothing is
    // painted.
    const auto* model = qobject_cast<const TAniListModel*>(index.model());
    const TAniRow* row = model ? model->Row(index.row()) : nullptr;
    if (!row)
        return;
    QPainter& p = *painter;
    p.save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        p.fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    else if (row->header)
        p.fillRect(option.rect, dark_ ? QColor(0x3a, 0x3a, 0x3a) : QColor(0xec, 0xee, 0xf1));
    if (row->header) {
        const QRect r = option.rect.adjusted(3, 3, -3, -3);
        PaintAnimationIcon(p, QRectF(r.left(), r.top(), r.height(), r.height()),
                           row->scope == TAnimationScope::Click ? aiClick : aiMouseOver);
        const QRect play = PlayButtonRect(option.rect);
        // The text stops 14 pixels before the play button, which leaves room for the disclosure
        // mark drawn from 11 to 8 pixels before it.
        const QRect text(r.left() + r.height() + 6, r.top(), play.left() - 14 - (r.left() + r.height() + 6), r.height());
        p.setPen(TextColor(selected));
        QFont f = option.font;
        f.setBold(true);
        p.setFont(f);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(row->text, Qt::ElideRight, text.width()));
        // The disclosure mark, then the play button.
        const QPointF m(play.left() - 8, option.rect.center().y() + 0.5);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(TextColor(selected), 1.5));
        p.drawLine(m + QPointF(-3, -4), m);
        p.drawLine(m, m + QPointF(-3, 4));
        PaintAnimationIcon(p, QRectF(play.adjusted(4, 4, -4, -4)), aiPlay);
    } else {
        const int i = index.row();
        // Row returns null for index -1, so the first row has no predecessor. A header above does
        // not count as one either, and the element name is drawn again at the start of each group.
        const TAniRow* prev = model->Row(i - 1);
        PaintAnimation(p, option, *row, prev && !prev->header ? prev : nullptr);
    }
    p.restore();
}

void TAniRowDelegate::PaintAnimation(QPainter& p, const QStyleOptionViewItem& option, const TAniRow& row,
                                     const TAniRow* previous) const
{
    if (!row.item)
        return;
    const TKRVAnimationItem& item = *row.item;
    const QRect R = option.rect.adjusted(3, 3, -3, -3);
    const int h = R.height();
    const int x0 = option.rect.left();
    const int W = option.rect.width();
    // The description column keeps a fixed 120 pixels at the right; the element name takes what
    // the icon leaves over.
    const int descLeft = x0 + W - 120;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = TextColor(selected);
    p.setFont(option.font);
    p.setRenderHint(QPainter::Antialiasing);

    // The element column: the name on the first of an element's rows.
    if (!previous || !previous->item || previous->item->Target != item.Target) {
        QString name = item.Target ? item.Target->Name() : QString();
        // An empty trigger means that the element triggers its own animation, which the suffix
        // tells.
        if (item.Trigger.isEmpty())
            name += QLatin1Char(' ') + ResStr("cSelf");
        // For a row 300 wide from x = 0, h is 18 and descLeft 180: the name runs from 28 to 154,
        // four pixels short of the icon square at 158.
        const QRect col(x0 + h + 10, R.top(), (descLeft - h - 8) - (x0 + h + 10), h);
        p.setPen(ink);
        p.drawText(col, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(name, Qt::ElideRight, col.width()));
    }

    // The kind's icon left of the description.
    QString label;
    int icon = -1;
    AnimationName(item.Kind, label, icon);
    if (icon >= 0) {
        const QRect square(descLeft - 4 - h, R.top(), h, h);
        const QRectF iconRect(square.center().x() - 9.5 + 0.5, square.center().y() - 9.5 + 0.5, 19, 19);
        PaintAnimationIcon(p, iconRect, icon);
    }

    const QString description = AniDescription(item);
    p.setPen(ink);
    p.drawText(QRect(descLeft, R.top(), R.right() - descLeft, h), Qt::AlignLeft | Qt::AlignVCenter, description);

    // A sample of the colour kinds right of the description.
    const qreal swatchLeft = descLeft + p.fontMetrics().horizontalAdvance(description + QLatin1Char(' '));
    const QColor c3 = QColor::fromRgba(QRgb(item.Value3));
    switch (item.Kind) {
    case TAnimationKind::StrokeColor: {
        const int type = int(item.Value1);
        if (type == 0)
            break;
        // Qt draws a pen of width 0 as a cosmetic line one pixel wide; the lower limit avoids
        // that.
        const qreal width = std::max<qreal>(0.5, item.Value2);
        QPen pen(c3, width, Qt::SolidLine, Qt::FlatCap);
        if (type == 2)
            pen.setStyle(Qt::DashLine);
        else if (type == 3)
            pen.setStyle(Qt::DotLine);
        else if (type == 4)
            pen.setStyle(Qt::DashDotLine); // scribble: drawn progressively
        p.setPen(pen);
        const qreal y = R.top() + h / 2.0;
        p.drawLine(QPointF(swatchLeft + width / 2, y), QPointF(swatchLeft + 2 * h - width / 2, y));
        break;
    }
    case TAnimationKind::FillColor: {
        const QRectF sq(swatchLeft, R.top(), h, h);
        const int type = int(item.Value1);
        if (type == 0) {
            p.setPen(QPen(ink, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(sq.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            p.fillRect(sq, c3);
            if (type >= 2) {
                // Types from 2 up are gradients, shown as two halves: the start colour is filled
                // first and the end colour then covers the right half. A Value4 that gives no
                // colour counts as opaque black.
                const QRgb end = AniColorFromText(item.Value4).value_or(0xFF000000);
                p.fillRect(QRectF(sq.left() + h / 2.0, sq.top(), h / 2.0, h), QColor::fromRgba(end));
            }
        }
        break;
    }
    case TAnimationKind::TextColor: {
        const QRectF sq(swatchLeft, R.top(), h, h);
        p.fillRect(sq, c3);
        p.setPen(QPen(Qt::black, 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sq);
        break;
    }
    default:
        break;
    }
}
