#pragma once
// A shown view with its own selection layer and undo log on one slide, for
// the side panels' tests: shapes to select and the undo log's step count.
#include "../../editing/SelectionOperationsFixture.h"

#include "editing/KRVUndoStack.h"
#include "editing/View.h"

#include <QString>
#include <vector>

class TPanelViewFixture : public TOpsFixture {
public:
    TPanelViewFixture() : TOpsFixture()
    {
        saved_ = ViewMessageFunction();
        ViewMessageFunction() = [this](QWidget*, const QString& text) { messages.push_back(text); };
    }
    ~TPanelViewFixture()
    {
        view.reset();
        // Released editors go now, so that every test ends clean.
        TFmxObject::FreeReleased();
        ViewMessageFunction() = saved_;
    }
    int Steps() const { return view->UndoStack() ? view->UndoStack()->StepsDone() : -1; }
    void Undo() { view->Undo(); }

    std::vector<QString> messages;

private:
    TViewMessageFunction saved_;
};
