#pragma once
// TFwhListbox: the list of the quick-format gallery. Items in one or more
// columns, group headers across the full width, optional check boxes, and
// its own keyboard navigation (typed letters, paging, header skipping).
#include <QListWidget>
#include <functional>

// What the key navigation needs to know of a list.
struct TFwhKeyState {
    int index = -1;          // current item
    int count = 0;           // number of items
    int columns = 1;
    int firstVisible = 0;
    int lastVisible = 0;
    std::function<bool(int)> isHeader;
};

// The item a navigation key moves to, or -1 when the key is not one of the
// list's keys (Page Up, Page Down, Home, End, the arrows). The answer equals
// the current index when the key does not move.
int FwhKeyTarget(int key, const TFwhKeyState& state);
// The first item whose text starts with Typed (ignoring case), or -1.
int FwhTypedTarget(const QStringList& texts, QChar typed);

class TFwhListbox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderRole = Qt::UserRole + 100;

    explicit TFwhListbox(QWidget* parent = nullptr);

    QListWidgetItem* AddItem(const QString& text);
    QListWidgetItem* AddHeader(const QString& text);
    bool IsHeader(int index) const;

    int Columns() const { return columns_; }
    void SetColumns(int columns);
    // A fixed item width makes the number of columns follow the width.
    int ItemWidth() const { return itemWidth_; }
    void SetItemWidth(int width);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    bool ShowCheckboxes() const { return showCheckboxes_; }
    void SetShowCheckboxes(bool show);

    // Places the items: cells of the column width, headers on rows of their own.
    void DoCalcContentBounds();
    // The width the items are placed in: the list's inside less the room of
    // its vertical scroll bar whether that shows or not, so that showing or
    // hiding the bar (which a layout causes) never calls for another layout.
    int ContentWidth() const;

protected:
    // The height of a header's row (the item height by default).
    virtual int HeaderHeight() const;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MoveTo(int target, Qt::KeyboardModifiers modifiers);
    int DefaultItemHeight() const;

    int columns_ = 1;
    int effectiveColumns_ = 1;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int laidOutWidth_ = -1; // ContentWidth at the last layout
    bool showCheckboxes_ = false;
};
