// The view's undo log: made with the view when its selection layer keeps
// one, reached by the layer, and driven by the Undo and Redo commands.
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/View.h"

void TfrmVIEW::CreateUndoLog()
{
    auto* selection = dynamic_cast<TKRVSelection*>(selector_);
    if (!selection)
        return;
    try {
        undoStack_ = std::make_unique<TKRVUndoStack>(selection);
    } catch (const std::exception& e) {
        // The document still opens; only undo is missing.
        ShowViewMessage(this, QString::fromUtf8(e.what()));
        return;
    }
    selection->SetUndoStack(undoStack_.get());
    undoStack_->OnMessage = [this](const QString& text) { ShowViewMessage(this, text); };
    undoStack_->OnStateChanged = [this] { Q_EMIT undoStateChanged(); };
}

bool TfrmVIEW::CanUndo() const
{
    return undoStack_ && undoStack_->CanUndo();
}

bool TfrmVIEW::CanRedo() const
{
    return undoStack_ && undoStack_->CanRedo();
}

void TfrmVIEW::Undo()
{
    if (!CanUndo())
        return;
    Guarded([this] { undoStack_->Undo(); });
    SetAnyChanges(true);
}

void TfrmVIEW::Redo()
{
    if (!CanRedo())
        return;
    Guarded([this] { undoStack_->Redo(); });
    SetAnyChanges(true);
}
