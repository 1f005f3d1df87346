/*
 * Paints its whole local rectangle in one solid colour at its absolute opacity, so painted pixels
 * show directly where the object lies; it starts as an opaque red square, 10 by 10.
 */
#pragma once
// A plain visible object for model tests: fills its rectangle.
#include "model/KRVObject.h"
#include "platform/Canvas.h"

class TTestShape : public TKRVGraphicObject {
public:
    explicit TTestShape(TComponent* owner, const QString& className = QStringLiteral("TKRVShape"))
        : TKRVGraphicObject(owner, className)
    {
        SetSize(10, 10);
    }
    QString ClassName() const override { return QStringLiteral("TKRVShape"); }
    TAlphaColor color = 0xFFFF0000;
    void DrawObject(TCanvas& c) override
    {
        c.Fill().SetKind(TBrushKind::Solid);
        c.Fill().SetColor(color);
        c.FillRect(LocalRect(), 0, 0, 0, AbsoluteOpacity());
    }
};
