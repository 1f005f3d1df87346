/*
 * Paints and drives the small widgets of a colour picker with QPainter code and mouse and key
 * handlers. The colour panel keeps hue, saturation and value as its state; a press or drag goes
 * through Track, which changes that state, repaints and emits the resulting colour. The palette
 * grid sends clicks and keys through Choose, while calls from code set its selection without a
 * signal. The eyedropper and the custom swatches turn press, move and release into signals with
 * global positions. The custom grid keeps an ordered list of child widgets and places them again
 * after a change, unless an update bracket holds that back.
 */
#include "shell/ColorPickerParts.h"

#include <QColor>
#include <QIcon>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kHueBarWidth = 16;
constexpr int kGap = 6;

// fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would drop.
QColor ToQColor(TAlphaColor color) { return QColor::fromRgba(color); }
} // namespace

// TColorPanel ----------------------------------------------------------------

TColorPanel::TColorPanel(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::ClickFocus);
}

QRect TColorPanel::QuadRect() const
{
    // The square gets what the hue bar and the gap leave: a width of 200 gives 200 - 16 - 6 = 178.
    // The floor of 1 keeps the image valid in a very narrow widget.
    return QRect(0, 0, std::max(1, width() - kHueBarWidth - kGap), std::max(1, height()));
}

QRect TColorPanel::HueRect() const
{
    return QRect(width() - kHueBarWidth, 0, kHueBarWidth, std::max(1, height()));
}

TAlphaColor TColorPanel::Color() const
{
    // The bottom of the hue bar sets hue_ to 360, a full turn. The clamp keeps the fraction within
    // range there, and the result is red again, as at 0.
    QColor c = QColor::fromHsvF(float(std::clamp(hue_, 0.0, 359.999) / 360.0), float(sat_), float(val_));
    return c.rgba() | 0xFF000000u;
}

void TColorPanel::SetColor(TAlphaColor color)
{
    color |= 0xFF000000u;
    // Setting the colour already shown leaves the finer hue, saturation and value alone. Without
    // this, a colour handed back during a drag would replace them with values rounded to 8 bits a
    // channel, and the marks would jump.
    if (color == Color())
        return;
    const QColor c = ToQColor(color);
    // getHsvF reports a hue of -1 for a colour without one, which the test below filters out.
    float h = 0, s = 0, v = 0;
    c.getHsvF(&h, &s, &v);
    // Grey and black have no hue of their own: keep the one shown.
    if (h >= 0 && s > 0 && v > 0)
        hue_ = h * 360.0;
    sat_ = s;
    val_ = v;
    update();
}

// Caches the square as an image, since each pixel needs an HSV conversion. It is made again when
// the size or the hue differs; saturation and value move just the ring and need no new image.
void TColorPanel::RebuildQuad()
{
    const QRect r = QuadRect();
    if (quad_.size() == r.size() && quadHue_ == hue_)
        return;
    quad_ = QImage(r.size(), QImage::Format_RGB32);
    const int w = r.width(), h = r.height();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(quad_.scanLine(y));
        // Dividing by h - 1 makes the last row reach exactly 0: with 101 rows, row 25 has value
        // 0.75. A single row or column would divide by zero, so it takes a fixed value.
        const double v = h > 1 ? 1.0 - double(y) / (h - 1) : 1.0;
        for (int x = 0; x < w; ++x) {
            const double s = w > 1 ? double(x) / (w - 1) : 0.0;
            line[x] = QColor::fromHsvF(float(std::clamp(hue_, 0.0, 359.999) / 360.0), float(s), float(v)).rgb();
        }
    }
    quadHue_ = hue_;
}

void TColorPanel::paintEvent(QPaintEvent*)
{
    RebuildQuad();
    QPainter painter(this);
    const QRect q = QuadRect();
    painter.drawImage(q.topLeft(), quad_);
    const QRect hb = HueRect();
    QLinearGradient gradient(hb.topLeft(), hb.bottomLeft());
    // Seven stops, 60 degrees apart, are enough: at full saturation and value the RGB channels
    // change linearly between them, just as the gradient blends.
    for (int i = 0; i <= 6; ++i)
        gradient.setColorAt(i / 6.0, QColor::fromHsvF(float(std::min(i / 6.0, 0.9999)), 1, 1));
    painter.fillRect(hb, gradient);

    painter.setRenderHint(QPainter::Antialiasing);
    // The point of the colour in the square: a ring, black on light colours.
    const QPointF p(q.left() + sat_ * (q.width() - 1), q.top() + (1 - val_) * (q.height() - 1));
    painter.setBrush(Qt::NoBrush);
    // White (value 1, saturation 0) gets a black ring, pure red (saturation 1) a white one.
    painter.setPen(QPen(val_ > 0.6 && sat_ < 0.5 ? Qt::black : Qt::white, 1.5));
    painter.drawEllipse(p, 5, 5);
    // The hue: a bar across the hue strip.
    const double y = hb.top() + hue_ / 360.0 * (hb.height() - 1);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(hb.left() - 1.5, y - 2, hb.width() + 2, 4));
}

// Follows the part where the press began, not the one under the pointer. The clamps hold a drag
// that leaves the widget at the edge: in a square 101 wide, x = 150 still gives saturation 1. The
// signal goes out even if the clamped values stayed the same.
void TColorPanel::Track(const QPoint& pos)
{
    if (tracking_ == TPart::Quad) {
        const QRect q = QuadRect();
        sat_ = std::clamp(double(pos.x() - q.left()) / std::max(1, q.width() - 1), 0.0, 1.0);
        val_ = 1.0 - std::clamp(double(pos.y() - q.top()) / std::max(1, q.height() - 1), 0.0, 1.0);
    } else if (tracking_ == TPart::Hue) {
        const QRect hb = HueRect();
        hue_ = std::clamp(double(pos.y() - hb.top()) / std::max(1, hb.height() - 1), 0.0, 1.0) * 360.0;
    } else {
        return;
    }
    update();
    Q_EMIT colorChanged(Color());
}

void TColorPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The bar's hit area reaches 3 pixels into the gap. Whatever lies outside it counts as the
    // square, including the rest of the gap.
    tracking_ = HueRect().adjusted(-kGap / 2, 0, 0, 0).contains(pos) ? TPart::Hue : TPart::Quad;
    Track(pos);
}

void TColorPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        Track(event->position().toPoint());
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        tracking_ = TPart::None;
}

void TColorPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No real hue is negative, so this forces the next paint to rebuild the square.
    quadHue_ = -1;
}

// TPaletteGrid ---------------------------------------------------------------

TPaletteGrid::TPaletteGrid(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The list has its full 120 entries from the start, because CellColor indexes it without
    // looking at its size.
    colors_.assign(kColumns * kRows, 0xFF000000u);
}

void TPaletteGrid::SetColors(const std::vector<TAlphaColor>& colors)
{
    colors_ = colors;
    // A longer list is cut and a shorter one filled with opaque black, which keeps the index in
    // CellColor valid.
    colors_.resize(kColumns * kRows, 0xFF000000u);
    update();
}

TAlphaColor TPaletteGrid::CellColor(int column, int row) const
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return 0;
    // Colours are stored column by column: column 2, row 3 is entry 2 * 10 + 3 = 23.
    return colors_[size_t(column * kRows + row)];
}

QRect TPaletteGrid::CellRect(int column, int row) const
{
    return QRect(column * kCellSize, row * kCellSize, kCellSize, kCellSize);
}

void TPaletteGrid::SetSelected(int column, int row)
{
    // One bad coordinate clears both, so column_ and row_ are either both valid or both -1.
    // paintEvent relies on this when it tests column_ alone.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        column = row = -1;
    if (column == column_ && row == row_)
        return;
    column_ = column;
    row_ = row;
    update();
}

// The user's way to a cell. It emits even when the cell was selected already, as the early return
// in SetSelected ends just that call.
void TPaletteGrid::Choose(int column, int row)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return;
    SetSelected(column, row);
    Q_EMIT cellSelected(column, row);
}

void TPaletteGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            painter.fillRect(CellRect(c, r), ToQColor(CellColor(c, r)));
    if (column_ >= 0) {
        // The chosen cell: a frame of 2 units, black.
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide straddles its path, so moving the path in by 1 keeps the frame inside the
        // cell.
        painter.drawRect(QRectF(CellRect(column_, row_)).adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(QRect(0, 0, kColumns * kCellSize, kRows * kCellSize).adjusted(0, 0, -1, -1));
    }
}

void TPaletteGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // Integer division rounds towards zero, so x = -5 would count as column 0. Positions past the
    // right or bottom edge are turned away by Choose.
    if (pos.x() < 0 || pos.y() < 0)
        return;
    Choose(pos.x() / kCellSize, pos.y() / kCellSize);
}

void TPaletteGrid::keyPressEvent(QKeyEvent* event)
{
    // Without a selection the keys start from the first cell, so Right then goes to column 1 of
    // row 0.
    int c = std::max(column_, 0), r = std::max(row_, 0);
    switch (event->key()) {
    case Qt::Key_Left: c = std::max(c - 1, 0); break;
    case Qt::Key_Right: c = std::min(c + 1, kColumns - 1); break;
    case Qt::Key_Up: r = std::max(r - 1, 0); break;
    case Qt::Key_Down: r = std::min(r + 1, kRows - 1); break;
    case Qt::Key_Home: c = 0; break;
    case Qt::Key_End: c = kColumns - 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    Choose(c, r);
}

// TAlphaTrackBar -------------------------------------------------------------

TAlphaTrackBar::TAlphaTrackBar(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 255);
    setSingleStep(1);
    setPageStep(16);
}

void TAlphaTrackBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The groove: a checkerboard under a ramp from transparent to black.
    const QRect groove = rect().adjusted(4, height() / 2 - 4, -4, -(height() / 2 - 4));
    const int square = 4;
    for (int x = groove.left(); x <= groove.right(); x += square)
        for (int y = groove.top(); y <= groove.bottom(); y += square) {
            // Squares alternate by the parity of column plus row, counted from the groove's
            // corner.
            const bool dark = ((x - groove.left()) / square + (y - groove.top()) / square) % 2;
            // The intersection trims the last squares, which may reach past the groove.
            painter.fillRect(QRect(x, y, square, square).intersected(groove), dark ? QColor(0xC0C0C0) : Qt::white);
        }
    QLinearGradient ramp(groove.topLeft(), groove.topRight());
    ramp.setColorAt(0, QColor(0, 0, 0, 0));
    ramp.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(groove, ramp);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(groove.adjusted(0, 0, -1, -1));
    // The handle as the style draws it.
    option.subControls = QStyle::SC_SliderHandle;
    // With subControls limited to the handle, the style does not paint its own groove over the
    // ramp.
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

// TEyedropperButton ----------------------------------------------------------

TEyedropperButton::TEyedropperButton(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The picture is drawn at twice the unit size.
    picture_ = QPixmap(QStringLiteral(":/colorpicker/COLORPICKER.png"));
    picture_.setDevicePixelRatio(2);
}

void TEyedropperButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (dragging_)
        painter.fillRect(rect(), palette().color(QPalette::Midlight));
    painter.drawPixmap(rect(), picture_);
}

void TEyedropperButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Set before the signal, so a receiver that asks IsDragging gets true; the release likewise
    // clears it before dropped.
    dragging_ = true;
    update();
    Q_EMIT dragStarted();
}

void TEyedropperButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    update();
    Q_EMIT dropped(event->globalPosition().toPoint());
}

// TCustomColorSwatch ---------------------------------------------------------

TCustomColorSwatch::TCustomColorSwatch(TAlphaColor color, QWidget* parent)
    : QAbstractButton(parent), fill_(new TColorSwatch(this))
{
    fill_->SetColor(ToQColor(color));
    // Two pixels stay free on each side: 2 + 15 + 2 = 19, the size the custom grid gives its
    // items.
    fill_->setGeometry(2, 2, 15, 15);
    setFocusPolicy(Qt::NoFocus);
}

TAlphaColor TCustomColorSwatch::Color() const { return fill_->Color().rgba(); }

void TCustomColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TCustomColorSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        dragging_ = false;
        pressPos_ = event->position().toPoint();
    }
    // The base class sees the press too, since it may still turn out to be a plain click.
    QAbstractButton::mousePressEvent(event);
}

void TCustomColorSwatch::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint d = event->position().toPoint() - pressPos_;
        // Either axis is enough: a move of (3, 0) starts a drag, (2, 2) does not. Once started, it
        // stays a drag even if the pointer returns.
        if (!dragging_ && (std::abs(d.x()) >= kDragDistance || std::abs(d.y()) >= kDragDistance)) {
            dragging_ = true;
            setDown(false);
        }
        if (dragging_) {
            Q_EMIT dragMoved(event->globalPosition().toPoint());
            // Leaving the base class out keeps it from pressing the button down again while the
            // pointer is over it.
            return;
        }
    }
    QAbstractButton::mouseMoveEvent(event);
}

// A drag ends without reaching the base class, so it raises no click. Other releases go on to
// QAbstractButton, which decides about the click.
void TCustomColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        pressed_ = dragging_ = false;
        setDown(false);
        // The receiver may free this swatch: emit last.
        Q_EMIT dragDropped(event->globalPosition().toPoint());
        return;
    }
    pressed_ = false;
    QAbstractButton::mouseReleaseEvent(event);
}

// TCustomColorGrid -----------------------------------------------------------

TCustomColorGrid::TCustomColorGrid(QWidget* parent)
    : QWidget(parent)
{
}

QWidget* TCustomColorGrid::Item(int index) const
{
    return index >= 0 && index < Count() ? items_[size_t(index)] : nullptr;
}

int TCustomColorGrid::IndexOf(const QWidget* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

// An index past the end appends. Changing the parent hides a widget, hence the show().
void TCustomColorGrid::Insert(int index, QWidget* item)
{
    index = std::clamp(index, 0, Count());
    item->setParent(this);
    items_.insert(items_.begin() + index, item);
    item->show();
    Relayout();
}

// The item is hidden but stays a child of the grid until the caller deletes it or gives it another
// parent.
QWidget* TCustomColorGrid::Take(int index)
{
    QWidget* item = Item(index);
    if (!item)
        return nullptr;
    items_.erase(items_.begin() + index);
    item->hide();
    Relayout();
    return item;
}

// The target index counts after the removal: in A B C D, Move(0, 2) gives B C A D.
void TCustomColorGrid::Move(int from, int to)
{
    if (!Item(from) || from == to)
        return;
    QWidget* item = items_[size_t(from)];
    items_.erase(items_.begin() + from);
    to = std::clamp(to, 0, Count());
    items_.insert(items_.begin() + to, item);
    Relayout();
}

int TCustomColorGrid::Capacity() const
{
    // Whole cells only: 160 x 50 gives 8 * 2 = 16.
    return (width() / kItemSize) * (height() / kItemSize);
}

void TCustomColorGrid::EndUpdate()
{
    // Brackets may nest, and the outermost end does the layout. An end without a begin does
    // nothing.
    if (updating_ > 0 && --updating_ == 0)
        Relayout();
}

void TCustomColorGrid::Relayout()
{
    if (updating_ > 0)
        return;
    // At least one column, or a grid narrower than a cell would divide by zero below. With 8
    // columns, item 9 lands at (20, 20).
    const int columns = std::max(1, width() / kItemSize);
    for (int i = 0; i < Count(); ++i)
        items_[size_t(i)]->setGeometry((i % columns) * kItemSize, (i / columns) * kItemSize, kItemSize - 1,
                                       kItemSize - 1);
}
