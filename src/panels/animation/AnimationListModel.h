#pragma once
// The animation panel's list as a Qt model: the rows of AnimationRowsOf,
// replaced by one model reset per rebuild, and the delegate that draws them.
#include "panels/animation/AnimationList.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <vector>

class TAniListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 24;
    enum Role { KeyRole = Qt::UserRole + 1, HeaderRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row (one reset).
    void SetRows(std::vector<TAniRow> rows);
    const std::vector<TAniRow>& Rows() const { return rows_; }
    const TAniRow* Row(int index) const
    {
        return index >= 0 && index < int(rows_.size()) ? &rows_[size_t(index)] : nullptr;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TAniRow> rows_;
};

// Draws a header row (trigger icon, text, play button) and an animation row
// (element column, kind icon, description and a colour sample).
class TAniRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TAniRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    // Whether rows are drawn for the dark theme (white text).
    void SetDarkMode(bool dark) { dark_ = dark; }
    bool DarkMode() const { return dark_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The play button of a header row whose rectangle is rowRect.
    static QRect PlayButtonRect(const QRect& rowRect);
    // The text colour of a row.
    QColor TextColor(bool selected) const;

private:
    void PaintAnimation(QPainter& p, const QStyleOptionViewItem& option, const TAniRow& row,
                        const TAniRow* previous) const;
    bool dark_ = false;
};
