#pragma once
// The undo step of a command: the before-record at once; the after-record,
// the modified mark and (when asked) the selection shown again when the
// scope ends, also on an exception.
#include "editing/UndoStepType.h"
#include "editing/View.h"

#include <optional>
#include <vector>

class TKRVObject;

class TUndoStep {
public:
    TUndoStep(TfrmVIEW& view, TUndoStepType kind, std::vector<TKRVObject*> objects, bool repeatLast,
              std::optional<TKRVSelectionChangedScope> display)
        : view_(view), kind_(kind), objects_(std::move(objects)), repeatLast_(repeatLast), display_(display)
    {
        view_.Selector()->WriteUndo(kind_, objects_, true, repeatLast_);
    }
    ~TUndoStep()
    {
        try {
            view_.Selector()->WriteUndo(kind_, objects_, false, repeatLast_);
            if (display_)
                view_.Selector()->DisplaySelection(*display_, true);
            view_.SetAnyChanges(true);
        } catch (...) {
        }
    }
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

private:
    TfrmVIEW& view_;
    TUndoStepType kind_;
    std::vector<TKRVObject*> objects_;
    bool repeatLast_;
    std::optional<TKRVSelectionChangedScope> display_;
};
