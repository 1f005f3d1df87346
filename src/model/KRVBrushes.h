#pragma once
// The brushes of document objects.
#include "platform/Brush.h"

#include <QRectF>
#include <QString>

// The outline brush of every document object.
class TKRVOutlineBrush : public TStrokeBrush {
public:
    TKRVOutlineBrush(TBrushKind kind, TAlphaColor color) : TStrokeBrush(kind, color) {}
};

// The fill brush of shapes: a brush with the name of its picture, the
// picture's target and source insets, and whether it is stored.
class TKRVFillBrush : public TBrush {
public:
    TKRVFillBrush(TBrushKind kind, TAlphaColor color) : TBrush(kind, color) {}
    // Copies the picture name and insets too when the source is a fill brush.
    void Assign(const TBrush& source) override
    {
        if (auto* f = dynamic_cast<const TKRVFillBrush*>(&source)) {
            IsStored = f->IsStored;
            Imagename = f->Imagename;
            FillRect = f->FillRect;
            SourceRect = f->SourceRect;
        }
        TBrush::Assign(source);
    }
    bool IsStored = true;
    QString Imagename;
    QRectF FillRect;
    QRectF SourceRect;
};
