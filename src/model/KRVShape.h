#pragma once
// A shape with text: a text shape whose text keeps half the theme's body
// font size away from the left and right edges.
#include "model/KRVTextShape.h"

class TKRVShape : public TKRVTextShape {
public:
    explicit TKRVShape(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVShape"); }

    // A free path outline can be edited point by point.
    bool CanEditShape() const override;

protected:
    TKRVShape(TComponent* owner, const QString& className);
};
