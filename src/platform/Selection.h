#pragma once
// A rectangular frame with four corner grips: dragging a grip resizes the
// frame (never below MinSize, keeping the aspect ratio when Proportional),
// dragging inside it moves it. OnTrack reports each step of a move or
// resize, OnResize each change of size, OnChange the end of a drag.
#include "platform/SelectionPoint.h"

class TSelection : public TControl {
public:
    explicit TSelection(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TSelection"); }

    float MinSize() const { return minSize_; }
    void SetMinSize(float v);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v) { proportional_ = v; }
    // When set, drags keep the frame inside its parent's local rectangle.
    bool ParentBounds() const { return parentBounds_; }
    void SetParentBounds(bool v) { parentBounds_ = v; }
    float GripSize() const { return gripSize_; }
    void SetGripSize(float v);
    // The grips, clockwise from the top-left corner.
    TSelectionPoint* Grip(int index) const { return grips_[index]; }

    std::function<void(TSelection& sender)> OnTrack;
    std::function<void(TSelection& sender)> OnResize;
    std::function<void(TSelection& sender)> OnChange;

    bool TakesPointer() const override { return true; }
    void PointerDown(const TPointerEvent& e) override;
    void PointerMove(const TPointerEvent& e) override;
    void PointerUp(const TPointerEvent& e) override;

    // The frame that a drag of corner grip index to p (parent coordinates)
    // asks for, with the minimum size, proportions and parent bounds applied.
    QRectF TrackedRect(int index, QPointF p) const;

protected:
    void HandleSizeChanged() override;
    void Paint(TCanvas& canvas) override;

private:
    void PlaceGrips();
    QRectF Limited(QRectF r) const;

    float minSize_ = 15;
    float gripSize_ = 3;
    bool proportional_ = false;
    bool parentBounds_ = true;
    TSelectionPoint* grips_[4] = {};
    bool moving_ = false;
    QPointF moveStart_;
};
