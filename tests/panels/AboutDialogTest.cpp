#include "panels/AboutDialog.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(About, PagesAndVersion)
{
    TFrmAbout about;
    EXPECT_EQ(about.CurrentTab(), 0);
    EXPECT_TRUE(about.Version()->text().startsWith(QStringLiteral("Version ")));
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
