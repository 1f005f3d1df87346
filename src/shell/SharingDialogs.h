#pragma once
// The dialogs of the share command. The panels library supplies them;
// without them the share command stays disabled.
#include <QString>

class QWidget;
class TUserdata;

struct TShareChoice {
    int format = 3;  // see TShareFormat
    int target = -1; // see TShareTarget; -1 when the dialog was cancelled
};

class SharingDialogs {
public:
    virtual ~SharingDialogs() = default;
    // The share dialog, preset from the settings' ShareFormat, ShareScaleImage,
    // ShareNumberingTable and ShareOpen. After a share button it stores the
    // format and the states of the enabled check boxes back into Settings.
    virtual TShareChoice RunShare(QWidget* parent, TUserdata& settings) = 0;
    // Asks for the file to share into, starting at Suggested (folder and
    // name); Extension (with its dot) is the only type offered. Empty when
    // the user cancelled.
    virtual QString AskShareFile(QWidget* parent, const QString& suggested, const QString& extension) = 0;
    // Tells where a temporary share went, with the format's icon.
    virtual void RunShareTempInfo(QWidget* parent, const QString& text, int format) = 0;
};
