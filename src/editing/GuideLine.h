#pragma once
// A guide line of the snapping: a one-pixel line along the left side
// (vertical) or the top side (horizontal) of the control.
#include "platform/Control.h"

class TGuideLine : public TControl {
public:
    enum class TKind { Vertical, Horizontal };
    explicit TGuideLine(TKind kind);
    QString ClassName() const override { return QStringLiteral("TGuideLine"); }
    TKind Kind() const { return kind_; }
    static constexpr float StrokeThickness = 1;

protected:
    void Paint(TCanvas& canvas) override;

private:
    TKind kind_;
};
