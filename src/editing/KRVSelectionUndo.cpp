// The selection layer's side of the undo log: every operation records its
// changes through WriteUndo and GroupUndo, which reach the log the view owns.
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "model/KRVObject.h"

void TKRVSelection::WriteUndo(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                              bool repeatLast)
{
    if (undoStack_)
        undoStack_->WriteUndoStep(kind, objects, before, repeatLast);
}

void TKRVSelection::GroupUndo(int steps)
{
    if (undoStack_)
        undoStack_->GroupUndo(steps);
}

void TKRVSelection::ReleaseObjects()
{
    if (IsEditing())
        EndEdit(true);
    objects_.clear();
    objectSet_.clear();
    selectedObjects_.clear();
    FreeHandles();
    selectionType_ = TSelectionType::None;
}

void TKRVSelection::SetRestoredObjects(std::vector<TKRVObject*> objects)
{
    ReleaseObjects();
    for (TKRVObject* o : objects)
        if (o && objectSet_.insert(o).second)
            objects_.push_back(o);
    SortInTreeOrder(objects_);
    UpdateSelectionType();
    UpdateSelectionState();
}
