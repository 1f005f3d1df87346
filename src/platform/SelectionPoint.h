#pragma once
// A round grip the user drags: it lies with its centre on a point of its
// parent and reports every drag step through OnChangeTrack with the proposed
// centre (in the parent's coordinates), which the handler may change; the
// grip then moves to where the handler left the point.
#include "platform/Control.h"
#include "platform/PointerRouting.h"

#include <functional>

class TSelectionPoint : public TControl {
public:
    explicit TSelectionPoint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TSelectionPoint"); }

    // Radius of the grip around the centre.
    float GripSize() const { return gripSize_; }
    void SetGripSize(float v);
    // When set, a drag keeps the centre inside the parent's local rectangle.
    bool ParentBounds() const { return parentBounds_; }
    void SetParentBounds(bool v) { parentBounds_ = v; }
    // The grip keeps the pointer from its press until the release (the
    // pointer router captures every press; without AutoCapture the grip gives
    // the capture up again and no drag follows).
    bool AutoCapture() const { return autoCapture_; }
    void SetAutoCapture(bool v) { autoCapture_ = v; }

    // The centre in the parent's coordinates.
    QPointF Centre() const;
    void SetCentre(const QPointF& p);
    bool IsMouseOver() const { return mouseOver_; }
    bool Pressed() const { return pressed_; }

    std::function<void(TSelectionPoint& sender, float& x, float& y)> OnChangeTrack;
    std::function<void(TSelectionPoint& sender, const TPointerEvent& e)> OnMouseDown;
    std::function<void(TSelectionPoint& sender, const TPointerEvent& e)> OnMouseMove;
    std::function<void(TSelectionPoint& sender, const TPointerEvent& e)> OnMouseUp;

    bool TakesPointer() const override { return true; }
    QRectF HitTestBounds() const override { return GripRect(); }
    bool PointInObjectLocal(float x, float y) const override;
    void PointerDown(const TPointerEvent& e) override;
    void PointerMove(const TPointerEvent& e) override;
    void PointerUp(const TPointerEvent& e) override;
    void PointerEnter() override;
    void PointerLeave() override;

protected:
    // The square of the grip about the local centre.
    QRectF GripRect() const;
    void Paint(TCanvas& canvas) override;

private:
    float gripSize_ = 3;
    bool parentBounds_ = true;
    bool autoCapture_ = true;
    bool mouseOver_ = false;
    bool pressed_ = false;
    // The pointer's offset from the centre at the press.
    QPointF pressOffset_;
};
