#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

// Every test program runs inside one QApplication, headless unless a platform
// was chosen: painting, fonts and picture codecs need the application object.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
