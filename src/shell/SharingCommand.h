#pragma once
// The share command: the share dialog, then the chosen format of the current
// document delivered to the clipboard, a chosen file or a temporary file.
#include "shell/Sharing.h"

#include <QObject>

class TfrmMAIN;

class TShareCommand : public QObject {
    Q_OBJECT
public:
    explicit TShareCommand(TfrmMAIN& window);

    // The toolbar's Share: the dialog, the choices stored, then ShareAs.
    void ShareClick();
    // Produces the format (TShareFormat) of the current view's document and
    // delivers it to the target (TShareTarget); opens a shared file with
    // openFile, else tells where a temporary file went. A failure is
    // reported to the user. Answers whether the content was delivered
    // (false without a view, and when the user cancelled the file question).
    bool ShareAs(int format, int target, bool scaleImage, bool numberingTable, bool openFile);

    // The run's folder of temporary shares (the window's).
    TShareTempFolder& TempFolder();

private:
    bool Deliver(int format, int target, const QByteArray& content, const QString& outputName, bool openFile);

    TfrmMAIN& window_;
};
