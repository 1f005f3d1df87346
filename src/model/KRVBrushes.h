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
    bool IsStored = false;
    QString Imagename;
    QRectF FillRect;
    QRectF SourceRect;
};
