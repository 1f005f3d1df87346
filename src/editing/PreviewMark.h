#pragma once
// The red mark of a pointer click (a disc, or for a right click the right
// half of one) and the rubber band of a marquee drag, drawn by the animation
// preview into the pointer's parent just below the pointer.
#include "platform/Control.h"

class TPreviewMark : public TControl {
public:
    enum class TShape { Disc, HalfDisc, Band };
    explicit TPreviewMark(TShape shape) : shape_(shape) { SetHitTest(false); }
    QString ClassName() const override { return QStringLiteral("TPreviewMark"); }

protected:
    void Paint(TCanvas& canvas) override;

private:
    TShape shape_;
};
