/*
 * Checks the About dialog's pages, version text and dark colours. The first test switches pages
 * through the link and through ShowTab. The second applies the dark look to the whole application,
 * grabs the shown dialog as images and measures lightness, so the look in force before must be put
 * back at the end.
 */
#include "panels/AboutDialog.h"

#include "shell/Appearance.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

TEST(About, PagesAndVersion)
{
    TFrmAbout about;
    EXPECT_EQ(about.CurrentTab(), 0);
    EXPECT_TRUE(about.Version()->text().startsWith(QStringLiteral("Version ")));
    // "Version " alone has 8 characters, so something must follow it.
    EXPECT_GT(about.Version()->text().size(), 8);
    // "Give Pictova a Like..." turns to the rating page.
    Q_EMIT about.LikeLink()->linkActivated(QStringLiteral("#like"));
    EXPECT_EQ(about.CurrentTab(), 1);
    TFrmAbout liked;
    liked.ShowTab(1);
    EXPECT_EQ(liked.CurrentTab(), 1);
    liked.ShowTab(0);
    EXPECT_EQ(liked.CurrentTab(), 0);
}

// In the dark look the card is dark with light text, as the rest of the
// window: its colours come from the look's palette.
TEST(About, TheCardFollowsTheDarkLook)
{
    const QPalette palette = QApplication::palette();
    const QString sheet = qApp->styleSheet();
    ApplyAppearance(true);
    {
        // The inner block destroys the dialog before the old look returns.
        TFrmAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        auto* card = about.findChild<QWidget*>(QStringLiteral("card"));
        ASSERT_TRUE(card);
        const QImage shot = card->grab().toImage();
        const QColor background = shot.pixelColor(shot.width() - 6, shot.height() - 6);
        EXPECT_LT(background.lightness(), 100) << background.name().toStdString();
        auto* info = about.findChild<QLabel*>(QStringLiteral("lbInfo"));
        ASSERT_TRUE(info);
        const QImage text = info->grab().toImage();
        int lightest = 0;
        // Smoothed glyph edges are mixed with the background, so only the lightest pixel tells the
        // text colour.
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                lightest = std::max(lightest, text.pixelColor(x, y).lightness());
        EXPECT_GT(lightest, 180) << "the text is light on the dark card";
    }
    qApp->setStyleSheet(sheet);
    QApplication::setPalette(palette);
}
