#pragma once
// A slide: the container of one slide's objects. In the editor it shows as a
// dash-dot outline; it becomes a slide of the canvas through IsFrame.
#include "model/KRVObject.h"

class TKRVFrame : public TKRVGraphicObject {
public:
    explicit TKRVFrame(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVFrame"); }

    bool GetCanResize() const override { return false; }
    bool GetSizeProportional() const override { return true; }
    bool GetIsContainer() const override { return true; }
    void DrawObject(TCanvas& canvas) override;
};
