#include "shell/FwhListbox.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

int FwhKeyTarget(int key, const TFwhKeyState& s)
{
    const int i = s.index, n = s.count, c = std::max(1, s.columns);
    auto header = [&](int k) { return k >= 0 && k < n && s.isHeader && s.isHeader(k); };
    const int page = s.lastVisible - s.firstVisible;
    int t = i;
    switch (key) {
    case Qt::Key_PageUp:
        if (i > 0)
            t = std::max(0, i - page);
        return t;
    case Qt::Key_PageDown:
        if (i < n - 1)
            t = std::min(n - 1, i + page);
        return t;
    case Qt::Key_Home:
        return std::min(header(0) ? 1 : 0, std::max(0, n - 1));
    case Qt::Key_End:
        return std::max(0, n - c);
    case Qt::Key_Left:
        if (i > 0) {
            t = i - 1;
            if (header(t))
                t = t == 0 ? i : t - 1;
        }
        return t;
    case Qt::Key_Right:
        if (i < n - 1) {
            t = i + 1;
            if (header(t))
                t = t + 1 < n ? t + 1 : i;
        }
        return t;
    case Qt::Key_Up: {
        if (i < 1)
            return i;
        if (c > 1)
            for (int k = std::max(0, i - c); k < i; ++k)
                if (header(k)) {
                    t = i - 1;
                    break;
                }
        t -= c;
        if (header(t))
            --t;
        t = std::max(0, t);
        return header(t) ? i : t;
    }
    case Qt::Key_Down:
        if (c > 1)
            for (int k = i + 1; k <= std::min(i + c, n - 2); ++k)
                if (header(k)) {
                    t = i + 1;
                    break;
                }
        if (t < n - 1)
            t = std::min(n - 1, t + c);
        return t;
    default:
        return -1;
    }
}

int FwhTypedTarget(const QStringList& texts, QChar typed)
{
    const QString wanted = QString(typed).toCaseFolded();
    for (int k = 0; k < texts.size(); ++k)
        if (!texts.at(k).isEmpty() && QString(texts.at(k).at(0)).toCaseFolded() == wanted)
            return k;
    return -1;
}

TFwhListbox::TFwhListbox(QWidget* parent)
    : QListWidget(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QListWidgetItem* TFwhListbox::AddItem(const QString& text)
{
    auto* item = new QListWidgetItem(text, this);
    if (showCheckboxes_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    DoCalcContentBounds();
    return item;
}

QListWidgetItem* TFwhListbox::AddHeader(const QString& text)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(kHeaderRole, true);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    DoCalcContentBounds();
    return item;
}

bool TFwhListbox::IsHeader(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->data(kHeaderRole).toBool();
}

void TFwhListbox::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    DoCalcContentBounds();
}

void TFwhListbox::SetItemWidth(int width)
{
    itemWidth_ = std::max(0, width);
    DoCalcContentBounds();
}

void TFwhListbox::SetItemHeight(int height)
{
    itemHeight_ = std::max(0, height);
    DoCalcContentBounds();
}

void TFwhListbox::SetShowCheckboxes(bool show)
{
    showCheckboxes_ = show;
    for (int k = 0; k < count(); ++k) {
        QListWidgetItem* it = item(k);
        if (IsHeader(k))
            continue;
        if (show) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(it->checkState());
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            it->setData(Qt::CheckStateRole, QVariant());
        }
    }
}

int TFwhListbox::ContentWidth() const
{
    // The room QListView itself wraps its rows in.
    int width = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
            width -= style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this)
                     + 2 * frameWidth();
    }
    return std::max(1, width - 1);
}

int TFwhListbox::DefaultItemHeight() const { return itemHeight_ > 0 ? itemHeight_ : fontMetrics().height() + 8; }

int TFwhListbox::HeaderHeight() const { return DefaultItemHeight(); }

void TFwhListbox::DoCalcContentBounds()
{
    const int contentWidth = ContentWidth();
    laidOutWidth_ = contentWidth;
    int columnWidth;
    if (itemWidth_ > 0) {
        effectiveColumns_ = std::max(1, contentWidth / itemWidth_);
        columnWidth = itemWidth_;
    } else {
        effectiveColumns_ = columns_;
        columnWidth = contentWidth / columns_;
    }
    const int itemHeight = DefaultItemHeight();
    const int headerHeight = HeaderHeight();
    for (int k = 0; k < count(); ++k) {
        const bool header = IsHeader(k);
        item(k)->setSizeHint(QSize(std::max(1, header ? contentWidth : columnWidth), header ? headerHeight : itemHeight));
    }
    doItemsLayout();
}

void TFwhListbox::resizeEvent(QResizeEvent* event)
{
    // Also called when only the viewport changes, as it does when a layout
    // shows or hides the scroll bar: the items stay where they are then.
    QListWidget::resizeEvent(event);
    if (ContentWidth() != laidOutWidth_)
        DoCalcContentBounds();
}

void TFwhListbox::MoveTo(int target, Qt::KeyboardModifiers modifiers)
{
    if (target < 0 || target >= count() || target == currentRow())
        return;
    const QModelIndex index = model()->index(target, 0);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if ((modifiers & Qt::ShiftModifier) && selectionMode() >= QAbstractItemView::MultiSelection)
        flags = QItemSelectionModel::Select;
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index);
}

void TFwhListbox::keyPressEvent(QKeyEvent* event)
{
    if (count() == 0)
        return;
    const int key = event->key();
    if (key == Qt::Key_F8 && (event->modifiers() & Qt::ShiftModifier)) {
        if (selectionMode() == QAbstractItemView::MultiSelection)
            setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (selectionMode() == QAbstractItemView::ExtendedSelection)
            setSelectionMode(QAbstractItemView::MultiSelection);
        event->accept();
        return;
    }
    TFwhKeyState state;
    state.index = currentRow();
    state.count = count();
    state.columns = effectiveColumns_;
    const QModelIndex first = indexAt(QPoint(5, 5));
    const QModelIndex last = indexAt(QPoint(viewport()->width() - 25, viewport()->height() - 5));
    state.firstVisible = first.isValid() ? first.row() : 0;
    state.lastVisible = last.isValid() ? last.row() : count() - 1;
    state.isHeader = [this](int k) { return IsHeader(k); };
    const int target = FwhKeyTarget(key, state);
    if (target >= 0) {
        MoveTo(target, event->modifiers());
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        if (text.at(0) == QLatin1Char(' ')) {
            QListWidgetItem* current = currentItem();
            if (showCheckboxes_ && current && !IsHeader(currentRow()))
                current->setCheckState(current->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            else if (current)
                current->setSelected(true);
        } else {
            QStringList texts;
            for (int k = 0; k < count(); ++k)
                texts << item(k)->text();
            MoveTo(FwhTypedTarget(texts, text.at(0)), event->modifiers());
        }
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
