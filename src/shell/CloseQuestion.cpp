#include "shell/CloseQuestion.h"

#include "shell/Userdata.h"

#include <QCoreApplication>
#include <exception>

TCloseQuestion::TCloseQuestion(TUserdata& settings, std::function<void()> storeState,
                               std::function<void(const QString&)> reportError)
    : settings_(settings), storeState_(std::move(storeState)), reportError_(std::move(reportError))
{
}

bool TCloseQuestion::Run()
{
    if (storeState_)
        storeState_();
    // A settings file that cannot be written is reported (once a run); the
    // quit goes on.
    QString message;
    if (!settings_.Save() && settings_.TakeErrorToReport(message) && reportError_)
        reportError_(message);

    bool closed = true;
    allViewsClosing_ = true;
    allViewsSaveChoice_ = -1;
    try {
        if (closingStep_)
            closed = closingStep_();
    } catch (const std::exception& e) {
        // Ending the program after a failure could lose modified documents.
        closed = false;
        if (reportError_)
            reportError_(QCoreApplication::translate("TfrmMAIN", "Closing failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        closed = false;
        if (reportError_)
            reportError_(QCoreApplication::translate("TfrmMAIN", "Closing failed."));
    }
    allViewsClosing_ = false;
    if (closed && afterClosing_)
        afterClosing_();
    return closed;
}
