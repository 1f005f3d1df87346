#pragma once
// A text box: a text shape whose text starts at the top and whose fill is
// neither stored nor edited.
#include "model/KRVTextShape.h"

class TKRVText : public TKRVTextShape {
public:
    explicit TKRVText(TComponent* AOwner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVText"); }

    bool CanEditFill(bool APictureFill) const override { return false; }
};
