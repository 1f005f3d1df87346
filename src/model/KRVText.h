#pragma once
// A text box: a text shape whose text starts at the top and whose fill is
// neither stored nor edited.
#include "model/KRVTextShape.h"

class TKRVText : public TKRVTextShape {
public:
    explicit TKRVText(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVText"); }

    bool CanEditFill(bool pictureFill) const override { return false; }

protected:
    TKRVText(TComponent* owner, const QString& className);
};

// Text boxes (and the tables built on them) keep their own fill and outline
// when attributes are copied to or from them.
inline bool IsTextBox(const TKRVObject* o) { return dynamic_cast<const TKRVText*>(o) != nullptr; }
