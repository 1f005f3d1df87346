// Pictova's entry: the application object, then the program's start.
#include "app/Pictova.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunPictova(app);
}
