#pragma once
// What every side panel shares: its root widget, the view it was last
// loaded from, the UpdatingControls flag and the one path through which a
// control's change reaches the selected objects as one undo step.
#include "panels/kit/FormatPanel.h"
#include "panels/kit/UpdatingGuard.h"

#include "editing/UndoStepType.h"
#include "editing/ViewSelection.h"

#include <QPointer>
#include <functional>
#include <vector>

class QObject;
class TKRVObject;
class TKRVSelection;

// How an apply step ends besides the after-record.
struct TApplyOptions {
    // The redisplay after the change.
    TKRVSelectionChangedScope display = TKRVSelectionChangedScope::selChanged;
    // Also TfrmVIEW::SelectionDelayedUpdate (fills, outlines, shadows).
    bool delayedUpdate = false;
};

class TPanelBase : public TFormatPanel {
public:
    explicit TPanelBase(const TPanelContext& context) : context_(context) {}
    // Frees the root widget when it still exists (the tools pane may have
    // freed it first).
    ~TPanelBase() override;
    QWidget* Widget() override { return root_; }

    const TPanelContext& Context() const { return context_; }
    // The view of the last Init, null without one or once it is gone.
    TfrmVIEW* View() const { return view_; }
    // Its selection layer (null without a view or without the full layer).
    TKRVSelection* Selection() const;
    bool UpdatingControls() const { return updatingControls_; }
    // The control whose change was applied last (merges its next change).
    const QObject* LastPropertyMod() const { return lastPropertyMod_; }

    // The one apply path. Nothing happens while UpdatingControls is set or
    // without a view (answers false). Otherwise, with UpdatingControls set:
    // the before-record of Kind over Objects (merged into the previous step
    // when Sender made the last change too), Change, then in every case the
    // after-record; LastPropertyMod := Sender; UpdatingControls cleared;
    // DisplaySelection(options.display, true), the view's AnyChanges and,
    // when asked, SelectionDelayedUpdate. An exception from Change reaches
    // ViewMessageFunction() once the step is closed (answers false).
    bool ApplyStep(const QObject* sender, TUndoStepType kind, const std::vector<TKRVObject*>& objects,
                   const std::function<void()>& change, TApplyOptions options = {});
    // The next change starts a step of its own even from the same control
    // (a colour picker opened again, a slider pressed again).
    void NewGesture() { lastPropertyMod_ = nullptr; }

    // Raise UpdatingControls for a scope (also for the parts a panel
    // delegates to).
    [[nodiscard]] TUpdatingGuard Updating() { return TUpdatingGuard(updatingControls_); }
    bool& UpdatingFlag() { return updatingControls_; }

protected:
    // The panel's root widget, freed with the panel.
    void SetRoot(QWidget* root) { root_ = root; }
    void SetView(TfrmVIEW* view);

private:
    TPanelContext context_;
    QPointer<QWidget> root_;
    QPointer<TfrmVIEW> view_;
    bool updatingControls_ = false;
    const QObject* lastPropertyMod_ = nullptr;
};
