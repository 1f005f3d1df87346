#pragma once
// The controls the colour picker popup is built from: the hue, saturation
// and value panel, the palette grid, the opacity track bar, the eyedropper
// and the row of custom colours with its swatches.
#include "shell/Helpers.h"

#include "platform/Types.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QSlider>
#include <QWidget>
#include <vector>

// A free colour choice: a square of saturation (left to right) and value
// (top to bottom) for one hue, and a vertical hue bar beside it. Only the
// user's own changes raise colorChanged.
class TColorPanel : public QWidget {
    Q_OBJECT
public:
    explicit TColorPanel(QWidget* parent = nullptr);
    // The colour shown, always opaque.
    TAlphaColor Color() const;
    // Shows a colour (made opaque); a colour of no saturation or value keeps
    // the hue shown before. Raises nothing.
    void SetColor(TAlphaColor color);
    // Where the square and the hue bar lie.
    QRect QuadRect() const;
    QRect HueRect() const;

Q_SIGNALS:
    void colorChanged(TAlphaColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class TPart { None, Quad, Hue };
    void Track(const QPoint& pos);
    void RebuildQuad();

    double hue_ = 0;  // 0 ... 360
    double sat_ = 0;  // 0 ... 1
    double val_ = 0;  // 0 ... 1
    TPart tracking_ = TPart::None;
    QImage quad_;
    double quadHue_ = -1;
};

// The palette: 12 columns and 10 rows of 18-unit cells. A cell chosen by
// click or keys raises cellSelected; SetSelected raises nothing.
class TPaletteGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 12;
    static constexpr int kRows = 10;
    static constexpr int kCellSize = 18;

    explicit TPaletteGrid(QWidget* parent = nullptr);
    // Entry column * 10 + row.
    void SetColors(const std::vector<TAlphaColor>& colors);
    TAlphaColor CellColor(int column, int row) const;
    int SelectedColumn() const { return column_; }
    int SelectedRow() const { return row_; }
    // -1, -1 clears the selection.
    void SetSelected(int column, int row);
    QRect CellRect(int column, int row) const;

Q_SIGNALS:
    void cellSelected(int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int column, int row);

    std::vector<TAlphaColor> colors_;
    int column_ = -1;
    int row_ = -1;
};

// The opacity slider (0 ... 255) over a checkerboard showing the opacity
// from transparent to full.
class TAlphaTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TAlphaTrackBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The eyedropper: pressed and dragged, it reports where the button was
// released, in global coordinates. Pressing raises dragStarted, the
// release dropped.
class TEyedropperButton : public QWidget {
    Q_OBJECT
public:
    explicit TEyedropperButton(QWidget* parent = nullptr);
    bool IsDragging() const { return dragging_; }

Q_SIGNALS:
    void dragStarted();
    void dropped(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    bool dragging_ = false;
};

// A button of the custom row: a TColorSwatch fills it, the hint is the
// colour's hex text. A click raises clicked (QAbstractButton); pressing and
// moving 3 units or more drags it instead: dragMoved while the button is
// held, dragDropped at the release, both in global coordinates.
class TCustomColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDragDistance = 3;

    explicit TCustomColorSwatch(TAlphaColor color, QWidget* parent = nullptr);
    TAlphaColor Color() const;
    bool IsDragging() const { return dragging_; }

Q_SIGNALS:
    void dragMoved(const QPoint& globalPos);
    void dragDropped(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColorSwatch* fill_;
    QPoint pressPos_;
    bool pressed_ = false;
    bool dragging_ = false;
};

// The custom row's grid: its items in order, row by row, in cells of 20 x 20.
class TCustomColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemSize = 20;

    explicit TCustomColorGrid(QWidget* parent = nullptr);
    int Count() const { return int(items_.size()); }
    QWidget* Item(int index) const;
    int IndexOf(const QWidget* item) const;
    // Places an item at an index (clamped to the list); the grid takes it.
    void Insert(int index, QWidget* item);
    // Takes an item out of the list; the caller frees it.
    QWidget* Take(int index);
    void Move(int from, int to);
    // Columns times rows that fit.
    int Capacity() const;
    // Lays the items out once at the end of an update bracket.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

private:
    void Relayout();

    std::vector<QWidget*> items_;
    int updating_ = 0;
};
