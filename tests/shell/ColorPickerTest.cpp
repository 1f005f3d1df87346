// The colour picker popup driven as a user drives it: typing into the hex
// field, the opacity slider, the palette, and the custom row with its "+"
// button and swatches dragged by QTest mouse events.
#include "shell/ColorPicker.h"

#include "shell/ColorPickerParts.h"
#include "shell/Helpers.h"

#include "model/ValueHelpers.h"

#include "ShellTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {
struct TPickerFixture {
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    QPushButton* button = new QPushButton(QStringLiteral("Fill"), owner.get());
    TFMXColorSelection* picker = new TFMXColorSelection(owner.get());
    std::vector<TAlphaColor> picked;

    TPickerFixture()
    {
        owner->resize(400, 300);
        button->setGeometry(10, 10, 60, 24);
        owner->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    }
    ~TPickerFixture()
    {
        picker->close();
        owner.reset();
        // Swatches taken out of the row are freed by the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Open(TAlphaColor color, bool alpha)
    {
        picked.clear();
        picker->ColorDropdown(button, color, alpha, [this](TAlphaColor c) { picked.push_back(c); });
    }
    void TypeHex(const QString& text)
    {
        QLineEdit* hex = picker->HexEdit();
        hex->selectAll();
        QTest::keyClick(hex, Qt::Key_Backspace);
        QTest::keyClicks(hex, text);
    }
    std::vector<TAlphaColor> ShownRow() const
    {
        std::vector<TAlphaColor> row;
        for (int i = 0; picker->Swatch(i); ++i)
            row.push_back(picker->GetCustomColor(i));
        return row;
    }
};

// Presses the left button on a widget, moves by Delta with the button held
// and releases over the point Target (global), as a user's drag does.
void Drag(QWidget* from, const QPoint& delta, const QPoint& target)
{
    const QPoint start(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(from->mapToGlobal(start)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + delta), QPointF(from->mapToGlobal(start + delta)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from->mapFromGlobal(target)), QPointF(target),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(from, &release);
}

QPoint GlobalCentre(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

std::vector<TAlphaColor> Colors(int n, TAlphaColor base)
{
    std::vector<TAlphaColor> colors;
    for (int i = 0; i < n; ++i)
        colors.push_back(base + TAlphaColor(i) * 0x010203u);
    return colors;
}
} // namespace

TEST(ColorPicker, TypedHexFillsTheBoxesAndSelectsThePaletteCellOfItsColour)
{
    TPickerFixture f;
    f.Open(0xFF000000, false);
    EXPECT_TRUE(f.picker->isVisible());
    EXPECT_TRUE(f.picked.empty()) << "opening reports no colour";

    f.TypeHex(QStringLiteral("#1a2b3c"));
    EXPECT_EQ(f.picker->HexEdit()->text(), QStringLiteral("#1A2B3C")) << "the field shows upper case";
    EXPECT_EQ(f.picker->RedBox()->value(), 26);
    EXPECT_EQ(f.picker->GreenBox()->value(), 43);
    EXPECT_EQ(f.picker->BlueBox()->value(), 60);
    ASSERT_FALSE(f.picked.empty());
    EXPECT_EQ(f.picked.back(), 0xFF1A2B3Cu);
    EXPECT_EQ(f.picker->SelectedColor(), 0xFF1A2B3Cu);
    EXPECT_EQ(f.picker->PaletteGrid()->SelectedColumn(), -1) << "no palette cell has that colour";

    // A colour of the palette selects its cell; the field keeps the text.
    const std::vector<TAlphaColor> palette = f.picker->GetPaletteColors();
    struct TCase {
        int column, row;
    };
    for (TCase c : {TCase{3, 6}, TCase{0, 0}, TCase{11, 9}}) {
        const TAlphaColor color = palette[size_t(c.row * 12 + c.column)];
        const QString text = ColorToHtml(color).toLower();
        f.TypeHex(text);
        EXPECT_EQ(f.picker->PaletteGrid()->SelectedColumn(), c.column) << text.toStdString();
        EXPECT_EQ(f.picker->PaletteGrid()->SelectedRow(), c.row) << text.toStdString();
        EXPECT_EQ(f.picked.back(), color | 0xFF000000u);
        EXPECT_EQ(f.picker->HexEdit()->text(), text.toUpper());
    }

    // Groups that are missing give 0 (colours) and full opacity; letters
    // outside the hex digits never arrive.
    f.TypeHex(QStringLiteral("#12"));
    EXPECT_EQ(f.picked.back(), 0xFF120000u);
    f.TypeHex(QStringLiteral("#12xz3"));
    EXPECT_EQ(f.picker->HexEdit()->text(), QStringLiteral("#123"));
    EXPECT_EQ(f.picked.back(), 0xFF120300u) << "a lone digit is a group of its own";
    // Without opacity controls the alpha group moves the slider only.
    f.TypeHex(QStringLiteral("#12345678"));
    EXPECT_EQ(f.picked.back(), 0xFF123456u);
}

TEST(ColorPicker, HexTextHasEightDigitsOnlyWithAlphaOnAndNotOpaque)
{
    TPickerFixture f;
    struct TCase {
        bool alpha;
        TAlphaColor color;
        const char* hex;
        const char* opacity;
        TAlphaColor composed;
    };
    const TCase cases[] = {
        {true, 0x80FF0000, "#FF000080", "50%", 0x80FF0000},
        {false, 0x80FF0000, "#FF0000", "50%", 0xFFFF0000},
        {true, 0xFF1A2B3C, "#1A2B3C", "100%", 0xFF1A2B3C},
        {true, 0x7F00FF00, "#00FF007F", "50%", 0x7F00FF00},
        {true, 0x00000000, "#00000000", "0%", 0x00000000},
    };
    for (const TCase& c : cases) {
        f.picker->close();
        f.Open(c.color, c.alpha);
        EXPECT_EQ(f.picker->HexEdit()->text(), QString::fromLatin1(c.hex)) << c.hex;
        EXPECT_EQ(f.picker->AlphaEdit()->text(), QString::fromLatin1(c.opacity)) << c.hex;
        EXPECT_EQ(f.picker->AlphaLayout()->isVisible(), c.alpha);
        EXPECT_EQ(f.picker->SelectedColor(), c.composed) << c.hex;
    }

    // Moving the slider reports the colour with its opacity and shows it.
    f.picker->close();
    f.Open(0xFF0000FF, true);
    f.picker->AlphaTrackBar()->setValue(128);
    EXPECT_EQ(f.picker->AlphaEdit()->text(), QStringLiteral("50%"));
    ASSERT_FALSE(f.picked.empty());
    EXPECT_EQ(f.picked.back(), 0x800000FFu);
    EXPECT_EQ(f.picker->HexEdit()->text(), QStringLiteral("#0000FF80"));
}

TEST(ColorPicker, PaletteCellAndColorPanelReportTheirColourKeepingTheOpacity)
{
    TPickerFixture f;
    f.Open(0x40000000, true);
    TPaletteGrid* grid = f.picker->PaletteGrid();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(4, 2).center());
    const TAlphaColor cell = f.picker->GetPaletteColors()[2 * 12 + 4];
    ASSERT_FALSE(f.picked.empty());
    EXPECT_EQ(f.picked.back(), (cell & 0x00FFFFFFu) | 0x40000000u);
    EXPECT_EQ(f.picker->RedBox()->value(), int((cell >> 16) & 0xFF));
    EXPECT_EQ(grid->SelectedColumn(), 4);
    EXPECT_EQ(grid->SelectedRow(), 2);
    // The keys move the chosen cell.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(f.picked.back(), (f.picker->GetPaletteColors()[3 * 12 + 4] & 0x00FFFFFFu) | 0x40000000u);

    // The hue panel: the top right corner of the square is the full colour
    // of the hue shown; the top of the hue bar is red.
    f.picker->Tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    TColorPanel* panel = f.picker->ColorPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->HueRect().center().x(), 0));
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->QuadRect().topRight());
    EXPECT_EQ(f.picked.back(), 0x40FF0000u);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->QuadRect().bottomLeft());
    EXPECT_EQ(f.picked.back(), 0x40000000u);
    EXPECT_EQ(f.picker->HexEdit()->text(), QStringLiteral("#00000040"));
}

TEST(ColorPicker, PaletteIsSampledFromTheColourMapAtItsPoints)
{
    // Each pixel of a synthetic map tells where it lies: red x, green y.
    for (QSize size : {QSize(216, 180), QSize(222, 185), QSize(250, 200)}) {
        QImage map(size, QImage::Format_RGB32);
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                map.setPixel(x, y, qRgb(x, y, 7));
        const auto palette = TFMXColorSelection::SamplePalette(map);
        for (int c = 0; c < 12; ++c)
            for (int r = 0; r < 10; ++r) {
                const TAlphaColor color = palette[size_t(c * 10 + r)];
                // Round halves to even: 222 / 12 * 1 = 18.5 gives 18, * 3 = 55.5 gives 56.
                EXPECT_EQ(qRed(color), int(std::nearbyint(size.width() / 12.0 * c)) + 5) << c << "," << r;
                EXPECT_EQ(qGreen(color), int(std::nearbyint(size.height() / 10.0 * r)) + 5) << c << "," << r;
            }
    }
    QImage odd(222, 185, QImage::Format_RGB32);
    for (int y = 0; y < odd.height(); ++y)
        for (int x = 0; x < odd.width(); ++x)
            odd.setPixel(x, y, qRgb(x, y, 7));
    EXPECT_EQ(qRed(TFMXColorSelection::SamplePalette(odd)[1 * 10]), 23);
    EXPECT_EQ(qRed(TFMXColorSelection::SamplePalette(odd)[3 * 10]), 61);
    EXPECT_EQ(TFMXColorSelection::SamplePalette(QImage())[0], 0xFF000000u) << "no map: black";

    // Our own map: 120 opaque colours, all different, white to black in the
    // first column; GetPaletteColors lists them row by row.
    TPickerFixture f;
    const std::vector<TAlphaColor> colors = f.picker->GetPaletteColors();
    ASSERT_EQ(colors.size(), 120u);
    EXPECT_EQ(std::set<TAlphaColor>(colors.begin(), colors.end()).size(), 120u);
    EXPECT_EQ(colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(colors[9 * 12], 0xFF000000u);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(colors[size_t(r * 12 + c)], f.picker->PaletteGrid()->CellColor(c, r));
}

TEST(ColorPicker, AddingToAFullRowReplacesTheLastColourInTheRowAndTheList)
{
    TPickerFixture f;
    EXPECT_EQ(f.picker->GetCustomColors(), std::vector<TAlphaColor>(TFMXColorSelection::kDefaultCustomColors.begin(),
                                                                     TFMXColorSelection::kDefaultCustomColors.end()));
    EXPECT_EQ(f.picker->CustomColorCapacity(), 15);
    // The grid has a cell for each and one for the "+" button.
    EXPECT_EQ(f.picker->CustomColorGrid()->Capacity(), 16);
    const std::vector<TAlphaColor> fifteen = Colors(15, 0xFF102030);
    f.picker->SetCustomColors(fifteen);
    QSignalSpy changed(f.picker, &TFMXColorSelection::customColorsChanged);
    f.Open(0xFFABCDEF, false);
    QTest::mouseClick(f.picker->AddButton(), Qt::LeftButton);
    std::vector<TAlphaColor> expected(fifteen.begin(), fifteen.end() - 1);
    expected.push_back(0xFFABCDEF);
    EXPECT_EQ(f.picker->GetCustomColors(), expected);
    EXPECT_EQ(f.ShownRow(), expected) << "shown and stored rows agree";
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.picker->Swatch(14)->toolTip(), QStringLiteral("#ABCDEF"));

    // A seventeenth replaces the sixteenth.
    f.picker->HexEdit()->setText(QStringLiteral("#010101"));
    QTest::mouseClick(f.picker->AddButton(), Qt::LeftButton);
    expected.back() = 0xFF010101;
    EXPECT_EQ(f.picker->GetCustomColors(), expected);
    EXPECT_EQ(f.ShownRow(), expected);
    // A colour already in a full row moves to the end and nothing is lost.
    f.picker->HexEdit()->setText(ColorToHtml(expected[2]));
    QTest::mouseClick(f.picker->AddButton(), Qt::LeftButton);
    std::vector<TAlphaColor> moved = expected;
    moved.erase(moved.begin() + 2);
    moved.push_back(expected[2]);
    EXPECT_EQ(f.picker->GetCustomColors(), moved);
    EXPECT_EQ(f.ShownRow(), moved);
}

TEST(ColorPicker, AColourAlreadyInTheRowMovesToTheEnd)
{
    TPickerFixture f;
    f.Open(0xFFFF0000, false);
    QTest::mouseClick(f.picker->AddButton(), Qt::LeftButton);
    const std::vector<TAlphaColor> expected{0xFF940000, 0xFFFDBC00, 0xFFF5EE00, 0xFF01BB00,
                                            0xFF0070C0, 0xFF002060, 0xFFFF0000};
    EXPECT_EQ(f.picker->GetCustomColors(), expected);
    EXPECT_EQ(f.ShownRow(), expected);

    // Inserting before the copy keeps the place; after it moves it back.
    f.picker->AddCustomColor(0xFF002060, 1);
    EXPECT_EQ(f.picker->GetCustomColors(), (std::vector<TAlphaColor>{0xFF940000, 0xFF002060, 0xFFFDBC00, 0xFFF5EE00,
                                                                     0xFF01BB00, 0xFF0070C0, 0xFFFF0000}));
    f.picker->AddCustomColor(0xFF940000, 3);
    EXPECT_EQ(f.picker->GetCustomColors(), (std::vector<TAlphaColor>{0xFF002060, 0xFFFDBC00, 0xFF940000, 0xFFF5EE00,
                                                                     0xFF01BB00, 0xFF0070C0, 0xFFFF0000}));
    EXPECT_EQ(f.ShownRow(), f.picker->GetCustomColors());
}

TEST(ColorPicker, SetCustomColorsRaisesNoEventAndKeepsTheLastOfDuplicates)
{
    TPickerFixture f;
    QSignalSpy changed(f.picker, &TFMXColorSelection::customColorsChanged);
    const std::vector<TAlphaColor> eight = Colors(8, 0xFF203040);
    f.picker->SetCustomColors(eight);
    EXPECT_EQ(f.picker->GetCustomColors(), eight);
    EXPECT_EQ(f.ShownRow(), eight);
    f.picker->SetCustomColors({0xFFFF0000, 0xFF00FF00, 0xFFFF0000});
    EXPECT_EQ(f.picker->GetCustomColors(), (std::vector<TAlphaColor>{0xFF00FF00, 0xFFFF0000}));
    // More than the row holds: each one past the end replaces the last.
    const std::vector<TAlphaColor> twenty = Colors(20, 0xFF304050);
    f.picker->SetCustomColors(twenty);
    std::vector<TAlphaColor> expected(twenty.begin(), twenty.begin() + 14);
    expected.push_back(twenty.back());
    EXPECT_EQ(f.picker->GetCustomColors(), expected);
    EXPECT_EQ(f.ShownRow(), expected);
    // A long list makes swatches only for what the row keeps.
    const std::vector<TAlphaColor> many = Colors(100000, 0xFF000000);
    const qsizetype swatchesBefore = f.picker->findChildren<TCustomColorSwatch*>().size();
    f.picker->SetCustomColors(many);
    expected.assign(many.begin(), many.begin() + 14);
    expected.push_back(many.back());
    EXPECT_EQ(f.picker->GetCustomColors(), expected);
    EXPECT_EQ(f.ShownRow(), expected);
    // (Swatches that left the row go after the current event.)
    EXPECT_EQ(f.picker->findChildren<TCustomColorSwatch*>().size() - swatchesBefore, 15);
    f.picker->SetCustomColors({});
    EXPECT_TRUE(f.picker->GetCustomColors().empty());
    EXPECT_EQ(f.picker->Swatch(0), nullptr);
    EXPECT_EQ(changed.count(), 0);
}

TEST(ColorPicker, SwatchesAreReorderedAndRemovedByDraggingAndPickedByClicking)
{
    TPickerFixture f;
    const TAlphaColor a = 0xFF111111, b = 0xFF222222, c = 0xFF333333, d = 0xFF444444;
    f.picker->SetCustomColors({a, b, c, d});
    f.Open(0xFF000000, false);
    QSignalSpy changed(f.picker, &TFMXColorSelection::customColorsChanged);

    // A onto C: A takes C's place.
    Drag(f.picker->Swatch(0), QPoint(4, 0), GlobalCentre(f.picker->Swatch(2)));
    EXPECT_EQ(f.picker->GetCustomColors(), (std::vector<TAlphaColor>{b, c, a, d}));
    EXPECT_EQ(f.ShownRow(), f.picker->GetCustomColors());
    EXPECT_EQ(changed.count(), 1);
    // D onto B (backwards).
    Drag(f.picker->Swatch(3), QPoint(0, -3), GlobalCentre(f.picker->Swatch(0)));
    EXPECT_EQ(f.picker->GetCustomColors(), (std::vector<TAlphaColor>{d, b, c, a}));
    EXPECT_EQ(f.ShownRow(), f.picker->GetCustomColors());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(f.picked.empty()) << "a drag is no click";

    // Onto the OK button, itself or outside the popup: nothing.
    Drag(f.picker->Swatch(1), QPoint(5, 5), GlobalCentre(f.picker->OKButton()));
    Drag(f.picker->Swatch(1), QPoint(3, 0), GlobalCentre(f.picker->Swatch(1)));
    Drag(f.picker->Swatch(1), QPoint(3, 0), f.picker->mapToGlobal(QPoint(-20, -20)));
    EXPECT_EQ(f.picker->GetCustomColors(), (std::vector<TAlphaColor>{d, b, c, a}));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(f.picker->isVisible());

    // Onto the panel beside the row: the colour leaves the row.
    Drag(f.picker->Swatch(1), QPoint(3, 3), GlobalCentre(f.picker->SelectedColorRect()));
    EXPECT_EQ(f.picker->GetCustomColors(), (std::vector<TAlphaColor>{d, c, a}));
    EXPECT_EQ(f.ShownRow(), f.picker->GetCustomColors());
    EXPECT_EQ(changed.count(), 3);

    // A short move stays a click: the swatch's colour is chosen.
    QTest::mouseClick(f.picker->Swatch(1), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(f.picked.empty());
    EXPECT_EQ(f.picked.back(), c);
    EXPECT_EQ(f.picker->HexEdit()->text(), QStringLiteral("#333333"));

    // The picker closes by OK and forgets its callback.
    QTest::mouseClick(f.picker->OKButton(), Qt::LeftButton);
    EXPECT_FALSE(f.picker->isVisible());
    f.picked.clear();
    f.picker->HexEdit()->setText(QStringLiteral("#123456"));
    EXPECT_TRUE(f.picked.empty());
}

TEST(ColorPicker, ColorButtonDropdownTakesOnlyColourButtons)
{
    TPickerFixture f;
    QLabel label(QStringLiteral("not a button"));
    EXPECT_THROW(f.picker->ColorButtonDropdown(&label, true), EArgumentException);
    EXPECT_THROW(f.picker->ColorButtonDropdown(f.button, true), EArgumentException) << "a button without a swatch";
    EXPECT_FALSE(f.picker->isVisible());

    auto* swatch = new TColorSwatch(f.button);
    swatch->SetColor(QColor::fromRgba(0x80336699));
    f.picker->ColorButtonDropdown(f.button, true);
    EXPECT_TRUE(f.picker->isVisible());
    EXPECT_EQ(f.picker->SelectedColor(), 0x80336699u);
    EXPECT_TRUE(f.picker->Header()->parentWidget()->isHidden()) << "no header";
    EXPECT_EQ(f.picker->height(), TFMXColorSelection::kPanelHeight);
    f.TypeHex(QStringLiteral("#FF000040"));
    EXPECT_EQ(swatch->Color().rgba(), 0x40FF0000u);
    EXPECT_EQ(f.button->toolTip(), QStringLiteral("#ff0000"));

    // A header text shows above the panel.
    f.picker->close();
    f.picker->ColorDropdown(f.button, 0xFF000000, false, nullptr, QStringLiteral("Line colour"));
    EXPECT_FALSE(f.picker->Header()->parentWidget()->isHidden());
    EXPECT_EQ(f.picker->Header()->text(), QStringLiteral("Line colour"));
    EXPECT_EQ(f.picker->height(), TFMXColorSelection::kPanelHeight + TFMXColorSelection::kHeaderHeight);
    // Below the button (within the margins a platform may give a window).
    const QPoint below = f.button->mapToGlobal(QPoint(0, f.button->height()));
    EXPECT_LE((f.picker->geometry().topLeft() - below).manhattanLength(), 8) << "below the button";
}

TEST(ColorPicker, MainWindowSharesItsCustomRowWithTheSettingsAndOtherPickers)
{
    TWindowFixture f;
    f.settings.SetCustomColors({0xFF010203, 0xFF040506});
    TfrmMAIN& w = f.Make();
    TFMXColorSelection* shared = w.ColorSelection();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetCustomColors(), (std::vector<TAlphaColor>{0xFF010203, 0xFF040506}));

    shared->AddCustomColor(0xFF070809, 2);
    EXPECT_EQ(f.settings.CustomColors(), (std::vector<TAlphaColor>{0xFF010203, 0xFF040506, 0xFF070809}));

    // Another picker (a dialog's own) hands its row to the shared one.
    TFMXColorSelection other(nullptr);
    QObject::connect(&other, &TFMXColorSelection::customColorsChanged, &w, &TfrmMAIN::CustomColorsChanged);
    other.SetCustomColors(shared->GetCustomColors());
    other.RemoveCustomColor(0);
    EXPECT_EQ(shared->GetCustomColors(), (std::vector<TAlphaColor>{0xFF040506, 0xFF070809}));
    EXPECT_EQ(f.settings.CustomColors(), shared->GetCustomColors());

    // Nothing stored: the seven default colours.
    TWindowFixture empty;
    EXPECT_EQ(empty.Make().ColorSelection()->GetCustomColors().size(), 7u);
}
