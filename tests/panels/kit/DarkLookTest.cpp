// The panels and views after a change from the light to the dark look, in
// the real main window: the paragraph and list pictures, the checked button,
// the ratio lock, the unfilled quick-format tiles, the name of a font that is
// not installed and the checkerboard behind an open document all show on
// the dark look's colours.
#include "../../shell/ShellTestSupport.h"

#include "panels/PanelServices.h"
#include "panels/kit/FormatPanesHost.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/objectformat/TextFormatControls.h"
#include "panels/slide/SlideFormatPanel.h"
#include "panels/themes/Quickformat.h"
#include "panels/themes/ThemeDelegates.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

namespace {

double Luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of a pixel of the area against the colour.
double MostContrast(const QImage& image, const QRect& area, const QColor& against)
{
    double most = 1;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            most = std::max(most, Contrast(image.pixelColor(x, y), against));
    return most;
}

// The picture of a tool button's icon in the button as shown, and the
// button's own colour beside it.
struct TButtonShot {
    QImage image;
    QRect icon;
    QColor background;
};

TButtonShot Shot(QToolButton* button)
{
    TButtonShot shot;
    shot.image = button->grab().toImage();
    const qreal ratio = shot.image.devicePixelRatio();
    const QSize size = button->iconSize() * ratio;
    shot.icon = QRect(QPoint((shot.image.width() - size.width()) / 2, (shot.image.height() - size.height()) / 2), size);
    shot.background = shot.image.pixelColor(shot.icon.left() - int(2 * ratio), shot.image.height() / 2);
    return shot;
}

struct TDarkLookWindow : TWindowFixture {
    TViewMessageFunction savedMessages;
    QPalette savedPalette = QApplication::palette();
    QString savedSheet = qApp->styleSheet();
    TDarkLookWindow()
    {
        settings.SetUserTheme(TSystemThemeKind::Light);
        InstallPanelServices(services);
        savedMessages = ViewMessageFunction();
        ViewMessageFunction() = [](QWidget*, const QString&) {};
    }
    ~TDarkLookWindow()
    {
        if (window)
            for (TfrmVIEW* v : window->Views())
                v->SetAnyChanges(false);
        window.reset();
        TFmxObject::FreeReleased();
        ViewMessageFunction() = savedMessages;
        qApp->setStyleSheet(savedSheet);
        QApplication::setPalette(savedPalette);
    }
    TFormatPanesHost& Host() { return *static_cast<TFormatPanesHost*>(services.panes.get()); }
    void GoDark()
    {
        window->Actions()["mnuViewUIDark"]->trigger();
        ASSERT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
    }
};

} // namespace

TEST(DarkLook, PanelPicturesAndSwatchesShowOnTheDarkLook)
{
    TDarkLookWindow f;
    TfrmMAIN& w = f.Shown(1200, 800);
    TKRVObject* slide = nullptr;
    TfrmVIEW* view = TWindowFixture::NewEmptyDocument(w, slide);
    ASSERT_TRUE(view);
    // A shape whose text is in a font that is not installed, the slide panel
    // shown first.
    auto* text = new TKRVShape(view->CNV());
    text->SetParent(slide);
    text->SetBoundsRect(QRectF(40, 40, 300, 80));
    text->SetShape(new TRectangle(text));
    text->SetHTML(QStringLiteral("<body><p style=\"font-family:NoSuchFontAtAll;font-size:20px;text-align:center\">"
                                 "Text</p></body>"));
    w.UpdateControls(1);
    auto* slidePanel = dynamic_cast<TfrmFormatFrame*>(f.Host().Panel(TFormatPaneKind::Slide));
    ASSERT_TRUE(slidePanel);
    view->Selector()->AddOrRemoveObject(text, false);
    w.UpdateControls(1);
    ASSERT_EQ(f.Host().ShownKind(), TFormatPaneKind::Object);
    auto* panel = dynamic_cast<TfrmFormatObject*>(f.Host().Panel(TFormatPaneKind::Object));
    ASSERT_TRUE(panel);
    panel->TextSection().header->SetExpanded(true);
    TTextFormatControls* t = panel->Text();
    ASSERT_TRUE(t->btnAlignCenter->isChecked());

    f.GoDark();
    QApplication::processEvents();

    // Each paragraph and list picture stands out from its button, and the
    // checked button from the others.
    for (QToolButton* b : {t->btnAlignLeft, t->btnAlignCenter, t->btnAlignRight, t->btnBullets, t->btnNumbers}) {
        const TButtonShot shot = Shot(b);
        EXPECT_GE(MostContrast(shot.image, shot.icon, shot.background), 3.0) << b->objectName().toStdString();
    }
    const QColor checked = Shot(t->btnAlignCenter).background, unchecked = Shot(t->btnAlignLeft).background;
    EXPECT_GE(Contrast(checked, unchecked), 1.6)
        << checked.name().toStdString() << " " << unchecked.name().toStdString();

    // The missing font's name is red that reads on the dark box.
    ASSERT_EQ(t->cbFormatFontname->currentIndex(), 0);
    {
        const QImage box = t->cbFormatFontname->grab().toImage();
        const QColor ground = box.pixelColor(int(4 * box.devicePixelRatio()), box.height() / 2);
        double red = 1;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (const QColor c = box.pixelColor(x, y); c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                    red = std::max(red, Contrast(c, ground));
        EXPECT_GE(red, 4.0) << "the red name on " << ground.name().toStdString();
    }

    // The tiles without a fill show their outline and their "A".
    const TTileShape& shape = panel->QuickFormats()->TileShape();
    ASSERT_FALSE(shape.path.isEmpty());
    const QColor ground = QApplication::palette().color(QPalette::Base);
    for (TAlphaColor color : {0xFF000000u, 0xFF134E6Fu, 0xFF272643u}) {
        TKRVQuickformat tile(TKRVQuickformat::TKind::Color);
        SetColorTile(tile, 0, color);
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        {
            QPainter p(&image);
            QuickformatItemPaint(p, tile, image.rect(), shape);
        }
        ASSERT_FALSE(shape.textRect.isEmpty());
        const QRect letter = shape.textRect.toAlignedRect();
        const QColor inside = image.pixelColor(letter.left() + 1, letter.top() + 1);
        EXPECT_GE(MostContrast(image, image.rect(), ground), 3.0) << std::hex << color;
        EXPECT_GE(MostContrast(image, letter, inside), 3.0) << "the letter of " << std::hex << color;
    }

    // The ratio lock's shackle (the upper part of the padlock) shows.
    view->Selector()->ClearSelection(true);
    w.UpdateControls(1);
    ASSERT_EQ(f.Host().ShownKind(), TFormatPaneKind::Slide);
    QApplication::processEvents();
    for (bool locked : {false, true}) {
        slidePanel->LockButton()->setChecked(locked);
        const TButtonShot shot = Shot(slidePanel->LockButton());
        const QRect shackle(shot.icon.topLeft(), QSize(shot.icon.width(), shot.icon.height() * 13 / 32));
        EXPECT_GE(MostContrast(shot.image, shackle, shot.background), 3.0) << locked;
    }
}

TEST(DarkLook, AnOpenDocumentShowsTheNewLooksCheckerboard)
{
    TDarkLookWindow f;
    TfrmMAIN& w = f.Shown(1000, 700);
    TKRVObject* slide = nullptr;
    TfrmVIEW* view = TWindowFixture::NewEmptyDocument(w, slide);
    ASSERT_TRUE(view);
    view->CNV()->SetBackgroundColor(0x00000000);
    auto corner = [&] {
        const QImage shot = view->grab().toImage();
        return shot.pixelColor(int(3 * shot.devicePixelRatio()), int(3 * shot.devicePixelRatio()));
    };
    EXPECT_GT(corner().lightness(), 200);
    f.GoDark();
    EXPECT_EQ(view->CheckeredBackground(), 2);
    EXPECT_LT(corner().lightness(), 160);
    // A document opened now has it too.
    TKRVObject* second = nullptr;
    TfrmVIEW* later = TWindowFixture::NewEmptyDocument(w, second);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->CheckeredBackground(), 2);
}
