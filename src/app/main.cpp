// Pictova's entry: module start-up, the application object, the main window
// and the event loop.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Pictova"));
    QApplication::setOrganizationDomain(QStringLiteral("mavrenlabs.com"));
    QApplication app(argc, argv);

    // Until the main window's commands exist, the window is an empty frame.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pictova"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
