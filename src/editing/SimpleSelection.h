#pragma once
// A plain selection layer without handles, editors or an undo log: keeps the
// selected objects, fits its frame around them, moves, turns and resizes
// them, and hands undo records to OnWriteUndo. A view makes it when
// TfrmVIEW::SelectionFactory is set to make one (the view tests do).
#include "editing/ViewSelection.h"

class TSimpleSelection : public TViewSelection {
public:
    explicit TSimpleSelection(TKRVCanvas* base);
    QString ClassName() const override { return QStringLiteral("TSimpleSelection"); }

    const std::vector<TKRVObject*>& Objects() const override { return objects_; }
    void ClearSelection(bool notify) override;
    int AddOrRemoveObject(TKRVObject* obj, bool toggle) override;
    void DisplaySelection(TKRVSelectionChangedScope scope, bool rebuild) override;
    void MoveSelection(float x, float y) override;
    void RotateSelection(float newAngle) override;
    void ResizeSelection(const QRectF& r) override;
    void WriteUndo(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                   bool repeatLast) override;

    std::function<void(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before, bool repeatLast)>
        OnWriteUndo;

protected:
    void Paint(TCanvas& canvas) override;

private:
    // Runs f for each selected object whose parents are not selected, with
    // the map from its parent's coordinates to the canvas's.
    void ForEachTopLevel(const std::function<void(TKRVObject*, const QTransform&)>& f) const;
    // Maps between the host (the layer's parent) and the canvas.
    QTransform HostToCanvas() const;

    std::vector<TKRVObject*> objects_;
};
