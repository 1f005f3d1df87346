/*
 * Checks that files handed over by another instance and a request to quit are held back while a
 * modal dialog is open, and carried out once it closes.
 */
#include "EventWaits.h"
#include "ShellTestSupport.h"

#include "shell/ModalGate.h"

#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ModalGate, RequestsAndQuitsWaitUntilTheModalDialogCloses)
{
    TWindowFixture f;
    const QString file = f.dir.filePath(QStringLiteral("late.pictx"));
    {
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
    TfrmMAIN& w = f.Make();
    w.show();
    QSignalSpy opened(&w, &TfrmMAIN::openRequested);
    int closingAsked = 0;
    // Answering false refuses the close, so the window is still visible at the end.
    w.CloseQuestion().SetClosingStep([&] {
        ++closingAsked;
        return false;
    });

    QDialog dialog(&w);
    // Starting at -1 tells a timer that never ran from a count of 0.
    int openedWhileModal = -1, askedWhileModal = -1;
    // exec blocks, so the requests are made from a timer that fires inside the dialog's own event
    // loop.
    QTimer::singleShot(0, &w, [&] {
        w.HandleInstanceRequest({file});
        w.RequestQuit();
        // Waits 300 ms so that requests wrongly let through would show, then takes both counts
        // before closing the dialog.
        QTimer::singleShot(300, &dialog, [&] {
            openedWhileModal = int(opened.size());
            askedWhileModal = closingAsked;
            dialog.reject();
        });
    });
    dialog.exec();
    EXPECT_EQ(openedWhileModal, 0);
    EXPECT_EQ(askedWhileModal, 0);
    WaitFor([&] { return closingAsked == 1; });
    ASSERT_EQ(closingAsked, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), file);
    EXPECT_TRUE(w.isVisible());
}
