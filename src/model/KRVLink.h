#pragma once
// A link area: a rectangle or ellipse that carries the link properties and
// draws nothing in any output; the editor shows it tinted and dashed.
#include "model/KRVObject.h"

class TKRVLink : public TKRVGraphicObject {
public:
    enum class TLinkShape { lsRectangle, lsEllipse };

    explicit TKRVLink(TComponent* owner = nullptr) : TKRVGraphicObject(owner, QStringLiteral("TKRVLink")) {}
    QString ClassName() const override { return QStringLiteral("TKRVLink"); }

    TLinkShape LinkShape() const { return linkShape_; }
    void SetLinkShape(TLinkShape v)
    {
        linkShape_ = v;
        Repaint();
    }
    void DrawObject(TCanvas& canvas) override;

private:
    TLinkShape linkShape_ = TLinkShape::lsRectangle;
};
