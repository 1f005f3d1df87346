/*
 * Carries a control's change to the selected objects as one undo step, and holds the view and the
 * root widget by guarded pointers. ApplyStep writes the before-record, runs the change, writes the
 * after-record and then has the selection redisplayed. Meanwhile updatingControls_ turns away
 * changes set off by the one in progress, and lastPropertyMod_ tells whether the same control is
 * at work again.
 */
#include "panels/kit/PanelBase.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"

#include <QCoreApplication>
#include <exception>

TPanelBase::~TPanelBase()
{
    // Widgets may emit signals while they are deleted; with the flag up, ApplyStep refuses any
    // change these ask for.
    updatingControls_ = true;
    delete root_.data();
}

TKRVSelection* TPanelBase::Selection() const
{
    return view_ ? dynamic_cast<TKRVSelection*>(view_->Selector()) : nullptr;
}

void TPanelBase::SetView(TfrmVIEW* view)
{
    view_ = view;
}

bool TPanelBase::ApplyStep(const QObject* sender, TUndoStepType kind, const std::vector<TKRVObject*>& objects,
                           const std::function<void()>& change, TApplyOptions options)
{
    TfrmVIEW* view = view_;
    if (updatingControls_ || !view)
        return false;
    TUpdatingGuard updating(updatingControls_);
    TViewSelection* selection = view->Selector();
    // A null sender never merges, even when lastPropertyMod_ is null after NewGesture.
    const bool repeatLast = sender && sender == lastPropertyMod_;
    QString failure;
    bool failed = false;
    selection->WriteUndo(kind, objects, true, repeatLast);
    try {
        change();
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
    }
    // Runs after a failed change too, since the step opened above has to be closed. The message of
    // the first failure is kept.
    try {
        selection->WriteUndo(kind, objects, false, repeatLast);
    } catch (const std::exception& e) {
        if (!failed)
            failure = QString::fromUtf8(e.what());
        failed = true;
    }
    lastPropertyMod_ = sender;
    updating.Release();
    selection->DisplaySelection(options.display, true);
    view->SetAnyChanges(true);
    if (options.delayedUpdate)
        view->SelectionDelayedUpdate();
    if (failed)
        ShowViewMessage(view, failure.isEmpty()
                                  ? QCoreApplication::translate("TPanelBase", "The change could not be applied.")
                                  : failure);
    return !failed;
}
