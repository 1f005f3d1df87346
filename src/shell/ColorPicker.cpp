/*
 * Composes one ARGB colour from several linked controls and hands it to a callback while the popup
 * is open. The palette, hue panel, hex field, swatches and eyedropper write into the red, green
 * and blue boxes; UpdateSelectedColor then reads the boxes and the opacity slider back, refreshes
 * the preview and reports the result. While code sets controls, updatingControls_ is true and the
 * change handlers return early, so one control's update does not start the others again. Custom
 * colours live twice, in customColors_ and as swatches in the grid, and both must keep the same
 * order. Hiding the popup drops the callback and ends a running pick or drag.
 */
#include "shell/ColorPicker.h"

#include "shell/ColorPickerParts.h"
#include "shell/ColorRow.h"
#include "shell/Helpers.h"

#include "model/ValueHelpers.h"

#include <QAbstractButton>
#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <cmath>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE does not work inside one. The
// constructor calls it before LoadPalette, which reads its picture from these resources.
static void InitColorPickerResources()
{
    // The pictures are compiled into this static library: register them once.
    static const bool done = [] {
        Q_INIT_RESOURCE(ColorPickerResources);
        return true;
    }();
    (void)done;
}

namespace {
// Sets a flag for its lifetime and puts back what it was.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag)
        : flag_(flag), old_(flag)
    {
        flag_ = true;
    }
    // Putting back the old value instead of false lets guards nest: an inner guard on a flag that
    // is already true leaves it true for the outer one.
    ~TFlagGuard() { flag_ = old_; }
    // A copy would write the flag a second time when it is destroyed, so copying is ruled out.
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Drops the opacity so that colours can be compared by their visible part: 0x80FF0000 and
// 0xFFFF0000 both give 0x00FF0000.
constexpr TAlphaColor RgbOf(TAlphaColor c) { return c & 0x00FFFFFFu; }

// The hex field takes the characters "#0123456789abcdefABCDEF" only and
// shows its letters in upper case.
class THexValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Empty and half-typed text counts as acceptable too, so the user can edit freely;
    // HexChangeTracking makes sense of whatever stands there. The upper case is written straight
    // into the passed text, which is how the line edit takes it over.
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression allowed(QStringLiteral("^[#0-9a-fA-F]*$"));
        if (!allowed.match(input).hasMatch())
            return Invalid;
        input = input.toUpper();
        return Acceptable;
    }
};

// The current colour: a rounded square over a checkerboard, so that an
// opacity below full shows.
class TSelectedColorRect : public QWidget {
public:
    explicit TSelectedColorRect(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetColor(TAlphaColor color)
    {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the centre of the 1-pixel outline on pixel centres, so the
        // line stays sharp and inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(r, 4, 4);
        // The clip keeps the square fills below out of the rounded corners. It is lifted again
        // before the outline is drawn, as it would cut off the outer half of the line.
        painter.setClipPath(outline);
        painter.fillRect(rect(), QColor(0xFFE0E0E0));
        // Squares of 8 pixels; odd rows start 8 pixels further right. At y = 8 the first white
        // square is at x = 8, at y = 16 it is at x = 0 again.
        for (int y = 0; y < height(); y += 8)
            for (int x = (y / 8) % 2 * 8; x < width(); x += 16)
                painter.fillRect(QRect(x, y, 8, 8), Qt::white);
        // Blended over the board: an opacity of 255 hides it, 0 leaves it fully visible.
        painter.fillRect(rect(), QColor::fromRgba(color_));
        painter.setClipping(false);
        painter.setPen(QColor(0xFF646464));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }

private:
    TAlphaColor color_ = 0xFF000000;
};

// The y is that of the label beside the box; the box starts 3 pixels higher. The range 0 to 255
// matters beyond the display: UpdateSelectedColor shifts the values into one number without
// masking, and a larger one would spill into the next component.
QSpinBox* MakeNumberBox(QWidget* parent, int y)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, 255);
    box->setSingleStep(1);
    box->setGeometry(254, y - 3, 52, 22);
    return box;
}

// No layout manages these labels, so each is moved and sized to its text here.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A failing callback is logged and dropped. The controls and selectedColor_ were updated before
// the call, so the picker itself stays consistent.
void CallSafely(const TColorChangeRef& callback, TAlphaColor color)
{
    // The callback runs inside an event handler: nothing may leave it.
    try {
        callback(color);
    } catch (const std::exception& e) {
        qWarning("Colour picker: the colour could not be applied: %s", e.what());
    } catch (...) {
        qWarning("Colour picker: the colour could not be applied");
    }
}
} // namespace

// The order counts: BuildControls creates the widgets the other steps write to, and the palette
// must be loaded before SetSelectedColor searches it. No callback is set yet, so the starting
// colour is reported to nobody.
TFMXColorSelection::TFMXColorSelection(QWidget* owner)
    : QWidget(owner, Qt::Popup), owner_(owner)
{
    InitColorPickerResources();
    setObjectName(QStringLiteral("ColorSelection"));
    BuildControls();
    LoadPalette();
    SetCustomColors(std::vector<TAlphaColor>(kDefaultCustomColors.begin(), kDefaultCustomColors.end()));
    SetSelectedColor(0xFF000000);
}

// The override cursor belongs to the whole application, so a popup deleted during a pick must give
// it back. The base destructor can no longer reach the hideEvent of this class, hence the direct
// call.
TFMXColorSelection::~TFMXColorSelection()
{
    EndEyedropper();
}

void TFMXColorSelection::BuildControls()
{
    resize(kPopupWidth, kPanelHeight + kHeaderHeight);

    rectColorPopupHeader_ = new QWidget(this);
    rectColorPopupHeader_->setGeometry(0, 0, kPopupWidth, kHeaderHeight);
    // A plain child widget does not paint its own background; without this the dark header colour
    // would not show. The label on top inherits the white text from this palette.
    rectColorPopupHeader_->setAutoFillBackground(true);
    QPalette headerPalette = rectColorPopupHeader_->palette();
    headerPalette.setColor(QPalette::Window, QColor(0xFF4C4A48));
    headerPalette.setColor(QPalette::WindowText, QColor(0xFFFFFFFF));
    rectColorPopupHeader_->setPalette(headerPalette);
    lbColorPopupHeader_ = new QLabel(rectColorPopupHeader_);
    lbColorPopupHeader_->setGeometry(0, 0, kPopupWidth, kHeaderHeight);
    lbColorPopupHeader_->setIndent(8);

    rectColorPopup_ = new QWidget(this);
    rectColorPopup_->setObjectName(QStringLiteral("rectColorPopup"));
    rectColorPopup_->setGeometry(0, kHeaderHeight, kPopupWidth, kPanelHeight);
    QWidget* panel = rectColorPopup_;

    tcColorSelection_ = new QTabWidget(panel);
    tcColorSelection_->setGeometry(10, 7, 220, 237);
    // The tab pages are created without a parent; addTab takes them over.
    auto* tabColorGrid = new QWidget;
    gridPaletteColors_ = new TPaletteGrid(tabColorGrid);
    gridPaletteColors_->setGeometry(1, 1, 218, 211);
    tcColorSelection_->addTab(tabColorGrid, tr("Palette"));
    auto* tabColorPanel = new QWidget;
    auto* panelLayout = new QVBoxLayout(tabColorPanel);
    panelLayout->setContentsMargins(2, 2, 2, 0);
    colorPanel_ = new TColorPanel;
    colorPanel_->setFixedHeight(177);
    panelLayout->addWidget(colorPanel_);
    panelLayout->addStretch();
    tcColorSelection_->addTab(tabColorPanel, tr("Color Picker"));

    btnDragColorPicker_ = new TEyedropperButton(panel);
    btnDragColorPicker_->setGeometry(239, 33, 37, 37);
    btnDragColorPicker_->setToolTip(tr("Click and drag to select color"));

    MakeLabel(panel, tr("R"), 239, 82);
    MakeLabel(panel, tr("G"), 239, 108);
    MakeLabel(panel, tr("B"), 239, 134);
    MakeLabel(panel, tr("Hex"), 239, 162);
    edColorGridR_ = MakeNumberBox(panel, 82);
    edColorGridG_ = MakeNumberBox(panel, 108);
    edColorGridB_ = MakeNumberBox(panel, 134);
    edColorGridHex_ = new QLineEdit(panel);
    edColorGridHex_->setGeometry(239, 180, 67, 22);
    // A line edit does not own its validator, so the validator gets the edit as parent and is
    // freed with it.
    edColorGridHex_->setValidator(new THexValidator(edColorGridHex_));

    layoutCustomColors_ = new QWidget(panel);
    layoutCustomColors_->setGeometry(0, kPanelHeight - 61, kPopupWidth, 61);
    layoutAlpha_ = new QWidget(panel);
    layoutAlpha_->setGeometry(0, kPanelHeight - 61 - 32, kPopupWidth, 32);
    labelA_ = MakeLabel(layoutAlpha_, tr("Opacity"), 15, 3);
    tbColorGridAlpha_ = new TAlphaTrackBar(layoutAlpha_);
    tbColorGridAlpha_->setGeometry(71, 2, 151, 19);
    edColorGridAlpha_ = new QLineEdit(QStringLiteral("100%"), layoutAlpha_);
    edColorGridAlpha_->setGeometry(239, 2, 47, 22);
    edColorGridAlpha_->setReadOnly(true);
    edColorGridAlpha_->setFocusPolicy(Qt::NoFocus);
    edColorGridAlpha_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* selected = new TSelectedColorRect(layoutCustomColors_);
    selected->setGeometry(10, 1, 50, 50);
    rectSelectedColor_ = selected;
    gridCustomColors_ = new TCustomColorGrid(layoutCustomColors_);
    gridCustomColors_->setGeometry(70, 1, 160, 50);
    btnCustomColorAdd_ = new QPushButton(QStringLiteral("+"));
    QFont plusFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    plusFont.setPixelSize(14);
    plusFont.setBold(true);
    btnCustomColorAdd_->setFont(plusFont);
    btnCustomColorAdd_->setFocusPolicy(Qt::NoFocus);
    // The button takes slot 0 of the empty grid and moves back as swatches are inserted before it.
    // SwatchCount subtracts it, so it has to be in the grid before any swatch is counted.
    gridCustomColors_->Insert(0, btnCustomColorAdd_);
    btnColorOK_ = new QPushButton(tr("OK"), layoutCustomColors_);
    btnColorOK_->setGeometry(239, 29, 67, 22);

    connect(gridPaletteColors_, &TPaletteGrid::cellSelected, this, &TFMXColorSelection::PaletteCellSelected);
    // One handler serves the three boxes because it reads all of them, whichever one changed.
    for (QSpinBox* box : {edColorGridR_, edColorGridG_, edColorGridB_})
        connect(box, &QSpinBox::valueChanged, this, [this] { RGBChanged(); });
    connect(colorPanel_, &TColorPanel::colorChanged, this, &TFMXColorSelection::ColorPanelChanged);
    connect(tbColorGridAlpha_, &QSlider::valueChanged, this, &TFMXColorSelection::AlphaChanged);
    connect(edColorGridHex_, &QLineEdit::textChanged, this, &TFMXColorSelection::HexChangeTracking);
    connect(btnDragColorPicker_, &TEyedropperButton::dragStarted, this, &TFMXColorSelection::EyedropperStarted);
    connect(btnDragColorPicker_, &TEyedropperButton::dropped, this, &TFMXColorSelection::EyedropperDropped);
    // The index of the "+" button equals the number of swatches, so the new colour is asked for at
    // the end of the row: with 7 swatches, at index 7.
    connect(btnCustomColorAdd_, &QPushButton::clicked, this,
            [this] { AddCustomColor(selectedColor_, gridCustomColors_->IndexOf(btnCustomColorAdd_)); });
    connect(btnColorOK_, &QPushButton::clicked, this, [this] { close(); });
}

void TFMXColorSelection::paintEvent(QPaintEvent*)
{
    // A frame in place of a shadow: a translucent window needs a compositor.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A 1-pixel pen draws a rectangle one pixel wider and higher than its size. At a popup width
    // of 315 the rectangle must be 314 wide, or the right edge would fall outside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The palette -----------------------------------------------------------------

std::array<TAlphaColor, TFMXColorSelection::kPaletteSize> TFMXColorSelection::SamplePalette(const QImage& colorMap)
{
    // Entries start as opaque black, which stays for a null picture and for sample points outside
    // a small one.
    std::array<TAlphaColor, kPaletteSize> colors;
    colors.fill(0xFF000000u);
    if (colorMap.isNull())
        return colors;
    const int w = colorMap.width(), h = colorMap.height();
    for (int c = 0; c < TPaletteGrid::kColumns; ++c)
        for (int r = 0; r < TPaletteGrid::kRows; ++r) {
            // Halves round to the even neighbour in the default rounding mode. For a width of 126,
            // column 1 starts at 10.5 and is read at 10 + 5 = 15; column 3 starts at 31.5 and is
            // read at 32 + 5 = 37.
            const int x = int(std::nearbyint(double(w) / TPaletteGrid::kColumns * c)) + 5;
            const int y = int(std::nearbyint(double(h) / TPaletteGrid::kRows * r)) + 5;
            if (colorMap.valid(x, y))
                colors[size_t(c * TPaletteGrid::kRows + r)] = colorMap.pixel(x, y);
        }
    return colors;
}

void TFMXColorSelection::LoadPalette()
{
    // A picture that cannot be loaded is a null image and gives an all-black palette, not an
    // error.
    paletteColors_ = SamplePalette(QImage(QStringLiteral(":/colorpicker/COLORMAP.png")));
    gridPaletteColors_->SetColors(std::vector<TAlphaColor>(paletteColors_.begin(), paletteColors_.end()));
}

// The array is stored column by column, so the rows form the outer loop here to turn it round. The
// second colour returned is row 0, column 1, which is stored at index kRows.
std::vector<TAlphaColor> TFMXColorSelection::GetPaletteColors() const
{
    std::vector<TAlphaColor> colors;
    colors.reserve(kPaletteSize);
    for (int r = 0; r < TPaletteGrid::kRows; ++r)
        for (int c = 0; c < TPaletteGrid::kColumns; ++c)
            colors.push_back(paletteColors_[size_t(c * TPaletteGrid::kRows + r)]);
    return colors;
}

// Opening and closing ---------------------------------------------------------

void TFMXColorSelection::ColorDropdown(QWidget* control, TAlphaColor initColor, bool enableAlpha,
                                       TColorChangeRef onColorChange, const QString& headerText)
{
    // Without an owner there is no window to sample, so the eyedropper button is hidden below and
    // EyedropperStarted would refuse to start.
    lastActiveForm_ = owner_ ? owner_->window() : nullptr;
    btnDragColorPicker_->setVisible(!lastActiveForm_.isNull());
    // The alpha setting first: the hex text of the initial colour depends
    // on it.
    alphaEnabled_ = enableAlpha;
    layoutAlpha_->setVisible(enableAlpha);
    // Makes room for the opacity strip: its y is 311 - 61 - 32 = 218, and tabs that start at y = 7
    // with a height of 211 end exactly there. Without the strip they get back their full 237.
    tcColorSelection_->resize(tcColorSelection_->width(), enableAlpha ? layoutAlpha_->y() - 7 : 237);
    // SetSelectedColor reports through this callback. Leaving it empty during the call keeps the
    // initial colour silent, and also keeps it from a callback of an earlier opening that was not
    // closed.
    onColorChange_ = nullptr;
    SetSelectedColor(initColor);
    onColorChange_ = std::move(onColorChange);

    lbColorPopupHeader_->setText(headerText);
    const bool header = !headerText.isEmpty();
    rectColorPopupHeader_->setVisible(header);
    rectColorPopup_->move(0, header ? kHeaderHeight : 0);
    // Must come before PlaceBelow, which decides by the current height: 311 without a header, 334
    // with one.
    resize(kPopupWidth, kPanelHeight + (header ? kHeaderHeight : 0));
    for (QWidget* box : std::initializer_list<QWidget*>{edColorGridR_, edColorGridG_, edColorGridB_,
                                                         edColorGridHex_, tbColorGridAlpha_})
        box->setEnabled(true);

    PlaceBelow(control);
    show();
    raise();
    activateWindow();
}

void TFMXColorSelection::ColorButtonDropdown(QObject* sender, bool enableAlpha)
{
    // The cast gives null for a null sender or one that is not a button, so both end in the
    // exception before anything opens.
    auto* button = qobject_cast<QAbstractButton*>(sender);
    TColorSwatch* swatch = button ? GetColorSwatchFill(button) : nullptr;
    if (!swatch)
        throw EArgumentException("ColorButtonDropdown() must be called with a TColorButton as argument");
    // The button may be destroyed while the popup is open; the guarded pointer then turns null and
    // later colours are ignored.
    QPointer<QAbstractButton> target(button);
    ColorDropdown(button, swatch->Color().rgba(), enableAlpha, [target](TAlphaColor color) {
        if (!target)
            return;
        // The swatch is looked up anew for each colour, since only the button's lifetime is
        // tracked.
        if (TColorSwatch* fill = GetColorSwatchFill(target)) {
            fill->SetColor(QColor::fromRgba(color));
            GetColorSwatchFill(target); // the hint follows the new colour
        }
    });
}

void TFMXColorSelection::PlaceBelow(QWidget* control)
{
    QPoint pos = control ? control->mapToGlobal(QPoint(0, control->height())) : QCursor::pos();
    // Without a control the popup opens at the mouse pointer. A point that lies on no screen gives
    // null, and the primary screen steps in.
    QScreen* screen = control ? control->screen() : QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // QRect::bottom() is the last row inside, hence the + 1 below. With an area of rows 0 to
        // 1079, a popup 311 high at y = 800 would end at 1111, past 1080, and goes above the
        // control.
        const QRect area = screen->availableGeometry();
        // Above the control when there is no room below it.
        if (control && pos.y() + height() > area.bottom() + 1)
            pos.setY(control->mapToGlobal(QPoint(0, 0)).y() - height());
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. A popup larger than the screen is then aligned to the left and top
        // edges.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(pos);
}

// The object lives on after closing, so whatever belongs to one opening is cleared here: the pick
// with its cursor, the drag picture, the callback with all it captured, and the window to sample.
void TFMXColorSelection::hideEvent(QHideEvent* event)
{
    EndEyedropper();
    delete dragImage_;
    dragImage_ = nullptr;
    onColorChange_ = nullptr;
    lastActiveForm_ = nullptr;
    QWidget::hideEvent(event);
}

// Composing the colour --------------------------------------------------------

QString TFMXColorSelection::ColorToHex(TAlphaColor color) const
{
    return alphaEnabled_ && AlphaOf(color) < 255 ? ColorToCssHex(color) : ColorToHtml(color);
}

// Changing a box emits valueChanged, so callers hold updatingControls_; otherwise RGBChanged would
// run with a half-set colour. 0xFF0070C0 sets 0, 112 and 192.
void TFMXColorSelection::SetRGBBoxes(TAlphaColor color)
{
    edColorGridR_->setValue(int((color >> 16) & 0xFF));
    edColorGridG_->setValue(int((color >> 8) & 0xFF));
    edColorGridB_->setValue(int(color & 0xFF));
}

void TFMXColorSelection::UpdateSelectedColor(bool fromHex)
{
    // With the opacity switched off the slider may stand anywhere; the colour is opaque
    // regardless.
    const TAlphaColor a = alphaEnabled_ ? TAlphaColor(tbColorGridAlpha_->value()) : 255u;
    // Opacity 128 with red 255, green 0 and blue 0 gives 0x80FF0000.
    selectedColor_ = (a << 24) | (TAlphaColor(edColorGridR_->value()) << 16) |
                     (TAlphaColor(edColorGridG_->value()) << 8) | TAlphaColor(edColorGridB_->value());
    static_cast<TSelectedColorRect*>(rectSelectedColor_)->SetColor(selectedColor_);
    {
        // The hue panel and the hex field signal their changes too, and would come back through
        // ColorPanelChanged and HexChangeTracking.
        TFlagGuard guard(updatingControls_);
        colorPanel_->SetColor(selectedColor_);
        // Text the user is typing is left alone. Rewriting it after the first digit would replace
        // the half-typed value with a complete one.
        if (!fromHex)
            edColorGridHex_->setText(ColorToHex(selectedColor_));
    }
    // A copy: the callback may close the popup, which clears it.
    if (TColorChangeRef callback = onColorChange_)
        CallSafely(callback, selectedColor_);
}

// Sets all controls from one colour, opacity included; used when opening, for a clicked swatch and
// for the eyedropper.
void TFMXColorSelection::SetSelectedColor(TAlphaColor color)
{
    {
        TFlagGuard guard(updatingControls_);
        SetRGBBoxes(color);
        tbColorGridAlpha_->setValue(AlphaOf(color));
        colorPanel_->SetColor(color | 0xFF000000u);
        SetSelectedGridColor(color);
    }
    // Runs after the guard has ended, so the callback meets handlers that work normally.
    UpdateSelectedColor(false);
}

void TFMXColorSelection::SetSelectedGridColor(TAlphaColor color)
{
    // Stays -1, -1 when the palette lacks the colour.
    int column = -1, row = -1;
    // Row by row, the first column of a row that matches; a later row wins.
    for (int r = 0; r < TPaletteGrid::kRows; ++r)
        for (int c = 0; c < TPaletteGrid::kColumns; ++c)
            if (RgbOf(paletteColors_[size_t(c * TPaletteGrid::kRows + r)]) == RgbOf(color)) {
                // The break leaves just the column loop. With matches in row 2 at columns 4 and 7
                // and in row 5 at column 1, the result is column 1, row 5.
                column = c;
                row = r;
                break;
            }
    gridPaletteColors_->SetSelected(column, row);
}

// The slider is not touched, so the chosen opacity carries over to the new colour.
// SetSelectedGridColor is left out on purpose of the selection: with duplicate colours it could
// move the mark to another cell than the one picked.
void TFMXColorSelection::PaletteCellSelected(int column, int row)
{
    if (updatingControls_)
        return;
    {
        TFlagGuard guard(updatingControls_);
        SetRGBBoxes(gridPaletteColors_->CellColor(column, row));
    }
    UpdateSelectedColor(false);
}

// The boxes already hold the new value, so only the palette mark has to follow. The number built
// here has no opacity bits, which the search ignores anyway.
void TFMXColorSelection::RGBChanged()
{
    if (updatingControls_)
        return;
    {
        TFlagGuard guard(updatingControls_);
        SetSelectedGridColor(TAlphaColor(edColorGridR_->value() << 16 | edColorGridG_->value() << 8 |
                                         edColorGridB_->value()));
    }
    UpdateSelectedColor(false);
}

// Takes the colour part alone; the opacity keeps coming from the slider.
void TFMXColorSelection::ColorPanelChanged(TAlphaColor color)
{
    if (updatingControls_)
        return;
    {
        TFlagGuard guard(updatingControls_);
        SetRGBBoxes(color);
        SetSelectedGridColor(color);
    }
    UpdateSelectedColor(false);
}

// Converts 0 to 255 into a rounded percentage: 128 is 50.2 and shows "50%", while 254 is 99.6 and
// already shows "100%".
void TFMXColorSelection::AlphaChanged(int value)
{
    // The read-only field always shows the slider, also while the program
    // sets it.
    edColorGridAlpha_->setText(QStringLiteral("%1%").arg(int(std::nearbyint(value / 255.0 * 100))));
    if (updatingControls_)
        return;
    UpdateSelectedColor(false);
}

void TFMXColorSelection::HexChangeTracking(const QString& text)
{
    if (updatingControls_)
        return;
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('#')))
        s = s.mid(1).trimmed();
    // Two digits per component from the left; a missing or unreadable group
    // gives 0 for a colour and full opacity.
    auto group = [&s](int k, int fallback) {
        // Past the end of the text mid() gives an empty string, which does not match and yields
        // the fallback. "F80" splits into "F8" and "0", giving red 248, green 0, blue 0 and
        // opacity 255; it is not read as a three-digit short form.
        const QString digits = s.mid(2 * k, 2);
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
        return hex.match(digits).hasMatch() ? digits.toInt(nullptr, 16) : fallback;
    };
    const int r = group(0, 0), g = group(1, 0), b = group(2, 0), a = group(3, 255);
    {
        TFlagGuard guard(updatingControls_);
        edColorGridR_->setValue(r);
        edColorGridG_->setValue(g);
        edColorGridB_->setValue(b);
        // Text without a fourth pair puts the slider back to 255, so deleting the opacity digits
        // makes the colour opaque.
        tbColorGridAlpha_->setValue(a);
        SetSelectedGridColor(TAlphaColor(r << 16 | g << 8 | b));
    }
    UpdateSelectedColor(true);
}

// The eyedropper --------------------------------------------------------------

void TFMXColorSelection::EyedropperStarted()
{
    // Override cursors are stacked. A second start during a pick would push another one, while
    // EndEyedropper removes just one.
    if (!lastActiveForm_ || pickingColor_)
        return;
    pickingColor_ = true;
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
}

// The flag pairs each restore with the one cursor set in EyedropperStarted. That makes repeated
// calls from the drop, the hide and the destructor harmless to cursors set elsewhere.
void TFMXColorSelection::EndEyedropper()
{
    if (!pickingColor_)
        return;
    pickingColor_ = false;
    QGuiApplication::restoreOverrideCursor();
}

void TFMXColorSelection::EyedropperDropped(const QPoint& globalPos)
{
    // Remembered first because EndEyedropper clears the flag. Ending the pick before the checks
    // gives the cursor back on every early return.
    const bool picking = pickingColor_;
    EndEyedropper();
    // Null when the window was destroyed during the drag.
    QWidget* form = lastActiveForm_;
    if (!picking || !form || !form->isVisible())
        return;
    // Released over the popup itself: nothing is picked.
    if (frameGeometry().contains(globalPos))
        return;
    const QPoint local = form->mapFromGlobal(globalPos);
    if (!form->rect().contains(local))
        return;
    // The colour as the screen shows it; where the platform cannot read the
    // screen, the window drawn into a picture.
    QColor picked;
    if (QScreen* screen = form->screen()) {
        const QPixmap shot = screen->grabWindow(form->winId(), local.x(), local.y(), 1, 1);
        if (!shot.isNull())
            picked = shot.toImage().pixelColor(0, 0);
    }
    if (!picked.isValid()) {
        // This renders the form itself, so other windows lying over it do not show in the result.
        const QPixmap shot = form->grab(QRect(local, QSize(1, 1)));
        if (!shot.isNull())
            picked = shot.toImage().pixelColor(0, 0);
    }
    // A picked colour is opaque and therefore moves the opacity slider to 255. If both ways of
    // reading failed, the current colour stays.
    if (picked.isValid())
        SetSelectedColor(picked.rgb() | 0xFF000000u);
}

// Custom colours --------------------------------------------------------------

int TFMXColorSelection::SwatchCount() const
{
    // The "+" button stands after the swatches.
    return gridCustomColors_->Count() - 1;
}

int TFMXColorSelection::CustomColorCapacity() const { return CustomColorRowCapacity; }

// The range check also shuts out the "+" button, which makes the cast valid: with 7 swatches,
// index 7 is the button and gives null.
TCustomColorSwatch* TFMXColorSelection::Swatch(int index) const
{
    return index >= 0 && index < SwatchCount() ? static_cast<TCustomColorSwatch*>(gridCustomColors_->Item(index))
                                               : nullptr;
}

TAlphaColor TFMXColorSelection::GetCustomColor(int index) const
{
    const TCustomColorSwatch* swatch = Swatch(index);
    return swatch ? swatch->Color() : 0;
}

void TFMXColorSelection::RaiseCustomColorsChanged()
{
    if (!suppressCustomColorsChanged_)
        Q_EMIT customColorsChanged(this);
}

void TFMXColorSelection::RemoveSwatch(int index)
{
    // Row and grid lose the same index together. There is no range check and no signal here;
    // callers see to both.
    customColors_.erase(customColors_.begin() + index);
    // Later: the swatch may be the one whose drop is being handled.
    gridCustomColors_->Take(index)->deleteLater();
}

void TFMXColorSelection::InsertCustomColor(TAlphaColor color, int index)
{
    // The index must lie between 0 and the current number of swatches, so that the "+" button
    // stays last.
    customColors_.insert(customColors_.begin() + index, color);
    auto* swatch = new TCustomColorSwatch(color);
    swatch->setToolTip(ColorToHex(color));
    // The lambdas keep the bare swatch pointer; as the swatch is also the sender, the connections
    // end with it.
    connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { SwatchClicked(swatch); });
    connect(swatch, &TCustomColorSwatch::dragMoved, this,
            [this, swatch](const QPoint& pos) { SwatchDragMoved(swatch, pos); });
    connect(swatch, &TCustomColorSwatch::dragDropped, this,
            [this, swatch](const QPoint& pos) { SwatchDropped(swatch, pos); });
    gridCustomColors_->Insert(index, swatch);
}

void TFMXColorSelection::AddCustomColor(TAlphaColor color, int index)
{
    gridCustomColors_->BeginUpdate();
    // The swatches follow the row: those whose colour left it, and the one of
    // the colour itself when it moves, go; the colour's swatch comes anew.
    std::vector<TAlphaColor> row = customColors_;
    const int at = AddToColorRow(row, color, index);
    // Goes backwards so that a removal does not shift the indices still to be visited. With A, B,
    // C and B moving to index 0, the old B goes, A and C remain, and the new B is inserted in
    // front.
    for (int i = SwatchCount() - 1; i >= 0; --i) {
        const TAlphaColor c = customColors_[size_t(i)];
        if (c == color || std::find(row.begin(), row.end(), c) == row.end())
            RemoveSwatch(i);
    }
    // The remaining swatches are now the finished row without this colour, so its index in that
    // row is the right place to insert.
    InsertCustomColor(color, at);
    gridCustomColors_->EndUpdate();
    RaiseCustomColorsChanged();
}

void TFMXColorSelection::RemoveCustomColor(int index)
{
    if (index < 0 || index >= SwatchCount())
        return;
    RemoveSwatch(index);
    RaiseCustomColorsChanged();
}

void TFMXColorSelection::MoveCustomColor(int from, int to)
{
    if (from < 0 || from >= SwatchCount() || to < 0 || to >= SwatchCount() || from == to)
        return;
    const TAlphaColor color = customColors_[size_t(from)];
    // The target index counts after the removal: moving A from 0 to 2 in A, B, C, D first leaves
    // B, C, D and then gives B, C, A, D. The grid is given the same two indices and has to end in
    // the same order.
    customColors_.erase(customColors_.begin() + from);
    customColors_.insert(customColors_.begin() + to, color);
    gridCustomColors_->Move(from, to);
    RaiseCustomColorsChanged();
}

void TFMXColorSelection::SetCustomColors(const std::vector<TAlphaColor>& colors)
{
    TFlagGuard quiet(suppressCustomColorsChanged_);
    gridCustomColors_->BeginUpdate();
    // Removes from the end so that the lower indices stay valid; the "+" button is not counted and
    // remains.
    for (int i = SwatchCount() - 1; i >= 0; --i)
        RemoveSwatch(i);
    // Only the colours the row keeps get swatches.
    const std::vector<TAlphaColor> row = ColorRowOf(colors);
    for (size_t i = 0; i < row.size(); ++i)
        InsertCustomColor(row[i], int(i));
    gridCustomColors_->EndUpdate();
}

// Takes the full route of SetSelectedColor, so the swatch's opacity reaches the slider and the
// callback hears of the colour.
void TFMXColorSelection::SwatchClicked(TCustomColorSwatch* swatch)
{
    SetSelectedColor(swatch->Color());
}

void TFMXColorSelection::SwatchDragMoved(TCustomColorSwatch* swatch, const QPoint& globalPos)
{
    // A picture of the swatch follows the pointer.
    if (!dragImage_) {
        // Created on the first move of a drag and kept until the drop or the hiding of the popup.
        dragImage_ = new QLabel(this);
        dragImage_->setPixmap(swatch->grab());
        dragImage_->adjustSize();
        dragImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
        dragImage_->show();
    }
    // The picture is a child of the popup, so the screen position is converted; half its size is
    // taken off to centre it under the pointer.
    dragImage_->move(mapFromGlobal(globalPos) - QPoint(dragImage_->width() / 2, dragImage_->height() / 2));
    dragImage_->raise();
}

// Decides whether a drop removes the swatch. A widget does not count as its own ancestor, so the
// first test also handles the panel itself, which qualifies, while null and the header do not.
// Buttons, boxes and tabs are refused, so a drop there changes nothing.
bool TFMXColorSelection::IsDropSurface(const QWidget* widget) const
{
    // The panel and what lies on it without taking the mouse: labels, the
    // layouts, the custom grid's free cells and the current colour.
    if (!widget || !rectColorPopup_->isAncestorOf(widget))
        return widget == rectColorPopup_;
    return widget == layoutCustomColors_ || widget == layoutAlpha_ || widget == gridCustomColors_ ||
           widget == rectSelectedColor_ || qobject_cast<const QLabel*>(widget) != nullptr;
}

void TFMXColorSelection::SwatchDropped(TCustomColorSwatch* swatch, const QPoint& globalPos)
{
    // Goes before the checks so that no early return leaves the picture behind.
    delete dragImage_;
    dragImage_ = nullptr;
    const int from = gridCustomColors_->IndexOf(swatch);
    const QPoint pos = mapFromGlobal(globalPos);
    if (from < 0 || from >= SwatchCount() || !rect().contains(pos))
        return;
    QWidget* target = childAt(pos);
    // A null target fails this cast and is refused by IsDropSurface as well. A swatch dropped on
    // itself gives equal indices, which MoveCustomColor ignores.
    if (auto* onto = dynamic_cast<TCustomColorSwatch*>(target)) {
        MoveCustomColor(from, gridCustomColors_->IndexOf(onto));
        return;
    }
    if (IsDropSurface(target))
        RemoveCustomColor(from);
}
