// The physical-resize dialog driven as a user does: the track bar, the
// width and height boxes, the preview and the buttons.
#include "panels/ResizeImageDialog.h"

#include "platform/Bitmap.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A single opaque blue with no red in it, which lets the preview test recognise fading and the red
// frame by colour alone.
TBitmap Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 255));
    return TBitmap(image);
}

// Finds the controls by object name. The pointers belong to the dialog and are valid only while it
// lives; a name that is not found gives null.
struct TDialogParts {
    QSlider* track;
    QSpinBox* width;
    QSpinBox* height;
    QLabel* resizeTo;
    QLabel* suggested;
    QPushButton* ok;
    TResizeImagePreview* preview;
    explicit TDialogParts(TFrmResizeImage& d)
        : track(d.findChild<QSlider*>(QStringLiteral("trackResize"))),
          width(d.findChild<QSpinBox*>(QStringLiteral("edWidth"))),
          height(d.findChild<QSpinBox*>(QStringLiteral("edHeight"))),
          resizeTo(d.findChild<QLabel*>(QStringLiteral("lblResizeTo"))),
          suggested(d.findChild<QLabel*>(QStringLiteral("lblSuggestedSize"))),
          ok(d.findChild<QPushButton*>(QStringLiteral("btnOK"))),
          preview(d.findChild<TResizeImagePreview*>(QStringLiteral("PaintBox")))
    {
    }
};

// Types a number into a box as a user does: select all, type, leave.
void TypeInto(QSpinBox* box, int value)
{
    box->setFocus();
    // Without this the digits would be added to the number already in the box.
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

TEST(ResizeImageDialog, ShowsTheSuggestedSizeAndTheFactorUpToFour)
{
    const TBitmap bitmap = Picture(4000, 3000);
    TFrmResizeImage dialog;
    dialog.Init(bitmap, QRectF(0, 0, 1000, 750), true);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    TDialogParts p(dialog);
    ASSERT_TRUE(p.track && p.width && p.height && p.resizeTo && p.suggested && p.ok && p.preview);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Physically Resize Image"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblPhysicalSize"))->text(),
              QStringLiteral("The physical size of this image is 4000 x 3000 pixels"));
    EXPECT_EQ(p.width->value(), 1000);
    EXPECT_EQ(p.height->value(), 750);
    EXPECT_EQ(dialog.Factor(), 1.0);
    // The limit is the physical size over the suggested one, 4000 / 1000, which here equals the
    // fixed ceiling of 4.
    EXPECT_EQ(dialog.MaximumFactor(), 4.0);
    EXPECT_EQ(p.resizeTo->text(), QStringLiteral("Resize to: 1000 x 750 (1 x)"));
    EXPECT_EQ(dialog.ReducedSize(), QRectF(0, 0, 1000, 750));
    // The white size label is as wide as its text.
    EXPECT_EQ(p.suggested->text(), QStringLiteral(" 1000 x 750 px "));
    EXPECT_GE(p.suggested->width(), QFontMetrics(p.suggested->font()).horizontalAdvance(p.suggested->text()));
    EXPECT_LT(p.suggested->width(), QFontMetrics(p.suggested->font()).horizontalAdvance(p.suggested->text()) + 20);

    // End moves the focused track bar to its maximum.
    p.track->setFocus();
    QTest::keyClick(p.track, Qt::Key_End);
    EXPECT_EQ(dialog.Factor(), 4.0);
    EXPECT_EQ(p.resizeTo->text(), QStringLiteral("Resize to: 4000 x 3000 (4 x)"));
    EXPECT_EQ(p.width->value(), 4000);
    EXPECT_EQ(p.height->value(), 3000);
    EXPECT_EQ(dialog.ReducedSize(), QRectF(0, 0, 4000, 3000));
    // Steps of a quarter while it has the focus, also for values between.
    QTest::keyClick(p.track, Qt::Key_Home);
    // Home goes to the minimum of 0.25, so one step of a quarter gives 0.5.
    QTest::keyClick(p.track, Qt::Key_Right);
    EXPECT_EQ(dialog.Factor(), 0.5);
    // The track bar counts in hundredths. 1.37 is pulled to 1.25, and the height of 750 * 1.25 =
    // 937.5 is shown rounded as 938.
    p.track->setValue(137);
    EXPECT_EQ(dialog.Factor(), 1.25);
    EXPECT_EQ(p.resizeTo->text(), QStringLiteral("Resize to: 1250 x 938 (1.25 x)"));
    // Without the focus the values are free.
    p.width->setFocus();
    p.track->setValue(137);
    EXPECT_EQ(dialog.Factor(), 1.37);
}

TEST(ResizeImageDialog, TheFactorNeverPassesFourNorFallsBelowAQuarter)
{
    struct TCase {
        QSize bitmap;
        QSizeF suggested;
        double maximum;
    };
    // The ratios are 10, 2.5 and 0.1. The first is cut to 4, the second is used as it is and the
    // third is raised to the minimum of 0.25.
    const TCase cases[] = {
        {QSize(10000, 500), QSizeF(1000, 50), 4},
        {QSize(2500, 1000), QSizeF(1000, 400), 2.5},
        // Smaller than suggested: the range is the minimum alone.
        {QSize(100, 50), QSizeF(1000, 500), 0.25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bitmap.width());
        TFrmResizeImage dialog;
        // The dialog is not shown in this test; Init alone must set up the range and the buttons.
        dialog.Init(Picture(c.bitmap.width(), c.bitmap.height()), QRectF(QPointF(0, 0), c.suggested), false);
        TDialogParts p(dialog);
        EXPECT_EQ(dialog.MaximumFactor(), c.maximum);
        EXPECT_GE(p.track->maximum(), p.track->minimum());
        EXPECT_TRUE(p.ok->isEnabled());
    }
}

TEST(ResizeImageDialog, TypedSizesFollowInProportionAndAreCutToTheRange)
{
    TFrmResizeImage dialog;
    dialog.Init(Picture(4000, 3000), QRectF(0, 0, 1000, 750), false);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    TDialogParts p(dialog);

    // The factor is 2000 / 1000 = 2, so the height follows as 750 * 2 = 1500. Typing a height
    // works the other way: 375 / 750 = 0.5 gives a width of 500.
    TypeInto(p.width, 2000);
    EXPECT_EQ(p.height->value(), 1500);
    EXPECT_EQ(dialog.Factor(), 2.0);
    EXPECT_EQ(dialog.ReducedSize(), QRectF(0, 0, 2000, 1500));
    EXPECT_EQ(p.resizeTo->text(), QStringLiteral("Resize to: 2000 x 1500 (2 x)"));

    TypeInto(p.height, 375);
    EXPECT_EQ(p.width->value(), 500);
    EXPECT_EQ(dialog.ReducedSize(), QRectF(0, 0, 500, 375));

    // Beyond the track bar's range: the chosen size stops at the factor 4.
    TypeInto(p.width, 8000);
    // The boxes may show more than will be used: the height follows the typed 8000 in proportion,
    // while Factor and ReducedSize stop at 4. Code that needs the chosen size must read
    // ReducedSize, not the boxes.
    EXPECT_EQ(p.height->value(), 6000);
    EXPECT_EQ(dialog.Factor(), 4.0);
    EXPECT_EQ(dialog.ReducedSize(), QRectF(0, 0, 4000, 3000));
}

TEST(ResizeImageDialog, TheBannerAddsItsHeight)
{
    TFrmResizeImage with, without;
    with.Init(Picture(4000, 3000), QRectF(0, 0, 1000, 750), true);
    without.Init(Picture(4000, 3000), QRectF(0, 0, 1000, 750), false);
    // The banner makes the window taller instead of taking room from the controls, so without it
    // the height is exactly kPanelHeight.
    EXPECT_EQ(with.height() - without.height(), 57);
    EXPECT_EQ(without.height(), TFrmResizeImage::kPanelHeight);
}

TEST(ResizeImageDialog, ASuggestionWithoutSizeOffersNothing)
{
    TFrmResizeImage dialog;
    // A suggested size of 0 by 0 leaves nothing to divide by, so no factor can be formed. The
    // controls are disabled and the size text is empty, but the track bar's range must still be in
    // order.
    dialog.Init(Picture(4000, 3000), QRectF(0, 0, 0, 0), true);
    TDialogParts p(dialog);
    EXPECT_FALSE(p.ok->isEnabled());
    EXPECT_FALSE(p.track->isEnabled());
    EXPECT_GE(p.track->maximum(), p.track->minimum());
    EXPECT_TRUE(p.resizeTo->text().isEmpty());
}

TEST(ResizeImageDialog, PreviewFadesAllButTheSuggestedPartInADottedRedFrame)
{
    TFrmResizeImage dialog;
    dialog.Init(Picture(4000, 2000), QRectF(0, 0, 1000, 500), true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TDialogParts p(dialog);
    const QRectF picture = p.preview->PictureRect();
    const QRectF part = p.preview->SuggestedRect();
    ASSERT_FALSE(picture.isEmpty());
    // The suggested 1000 by 500 is a quarter of 4000 by 2000 on each side, whatever scale the
    // preview uses.
    EXPECT_NEAR(part.width(), picture.width() / 4, 0.01);
    EXPECT_NEAR(part.height(), picture.height() / 4, 0.01);
    EXPECT_EQ(p.suggested->pos(), QPoint(0, 0));

    p.suggested->hide(); // the label covers the corner
    const QImage shot = p.preview->grab().toImage();
    // Taken four pixels above the part's lower edge to stay clear of the frame. The second sample,
    // at three quarters of the picture both ways, lies well outside the part.
    const QColor inside = shot.pixelColor(int(part.width() / 2), int(part.height() - 4));
    const QColor outside = shot.pixelColor(int(picture.width() * 3 / 4), int(picture.height() * 3 / 4));
    EXPECT_EQ(inside, QColor(0, 0, 255));
    // Fading mixes in the background, so blue drops below 255 and red, which the picture lacks,
    // appears.
    EXPECT_LT(outside.blue(), 255);
    EXPECT_GT(outside.red(), 0) << "faded over the background";
    // The frame: red dots along the part's right edge.
    int red = 0, blue = 0;
    // Rounding decides which pixel column the frame falls on, so three are tried and the one with
    // the most red is kept. The rows near the top and bottom are skipped so that the horizontal
    // edges do not count.
    for (int x = int(part.right()) - 2; x <= int(part.right()); ++x) {
        int r = 0, b = 0;
        for (int y = 2; y < int(part.height()) - 2; ++y) {
            const QColor c = shot.pixelColor(x, y);
            r += c.red() > 200 && c.blue() < 80;
            b += c.blue() > 200 && c.red() < 80;
        }
        if (r > red) {
            red = r;
            // Blue is taken from the same column as the red, so it counts the gaps between the
            // dots and not the plain picture beside the frame.
            blue = b;
        }
    }
    EXPECT_GT(red, 3);
    EXPECT_GT(blue, 3) << "dotted, not solid";
}

TEST(ResizeImageDialog, ThePromptAnswersTheChosenSizeOnResizeAndNothingOnKeep)
{
    TResizeImagePrompt prompt;
    const TBitmap bitmap = Picture(4000, 3000);
    // Return is "Resize Image", Escape "Keep Original".
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Queued before Run, which blocks until the dialog closes; the function then runs inside
        // the dialog's event loop.
        QTimer::singleShot(0, [key] {
            auto* dialog = qobject_cast<TFrmResizeImage*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            TDialogParts p(*dialog);
            // The size is changed in both rounds, so Escape has to discard a real choice, while
            // Return answers 2000 by 1500 and not the suggested 1000 by 750.
            TypeInto(p.width, 2000);
            QTest::keyClick(dialog, key);
        });
        const std::optional<QSizeF> answer = prompt.Run(nullptr, bitmap, QSizeF(1000, 750), true);
        if (key == Qt::Key_Return) {
            ASSERT_TRUE(answer);
            EXPECT_EQ(*answer, QSizeF(2000, 1500));
        } else {
            EXPECT_FALSE(answer);
        }
    }
}
