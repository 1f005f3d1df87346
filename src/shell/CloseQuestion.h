#pragma once
// What closing the main window asks and does, whichever way the quit came
// (close button, Quit, a signal, the session manager): the settings are
// stored and written first, also when the quit is then cancelled; then the
// closing step closes the documents, which may cancel the quit.
#include <QString>
#include <functional>

class TUserdata;

class TCloseQuestion {
public:
    using TStep = std::function<bool()>;

    TCloseQuestion(TUserdata& settings, std::function<void()> storeState,
                   std::function<void(const QString&)> reportError);

    // Closes the documents (the tabs, last to first); false cancels the quit.
    void SetClosingStep(TStep step) { closingStep_ = std::move(step); }
    // Runs after the documents closed (closes help).
    void SetAfterClosing(std::function<void()> after) { afterClosing_ = std::move(after); }

    // True when the window may close.
    bool Run();

    // True only while one quit attempt closes the documents.
    bool AllViewsClosing() const { return allViewsClosing_; }
    // The "apply to all tabs" answer of this quit: -1 none, 0 don't save, 1 save.
    int AllViewsSaveChoice() const { return allViewsSaveChoice_; }
    void SetAllViewsSaveChoice(int choice) { allViewsSaveChoice_ = choice; }

private:
    TUserdata& settings_;
    std::function<void()> storeState_;
    std::function<void(const QString&)> reportError_;
    TStep closingStep_;
    std::function<void()> afterClosing_;
    bool allViewsClosing_ = false;
    int allViewsSaveChoice_ = -1;
};
