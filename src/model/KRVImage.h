#pragma once
// The picture object that users insert: a picture that can take the outline
// of a shape as its clip outline.
#include "model/KRVCustomImage.h"

class TKRVImage : public TKRVCustomImage {
public:
    explicit TKRVImage(TComponent* owner = nullptr) : TKRVCustomImage(owner, QStringLiteral("TKRVImage")) {}
    QString ClassName() const override { return QStringLiteral("TKRVImage"); }

    // Besides the common attributes, CopyShape takes a custom shape's
    // outline as the clip outline: a rounded rectangle (corner radii of a
    // tenth of the picture's smaller side), an ellipse or the shape's path;
    // a square-cornered rectangle or any other shape removes the clip
    // outline. The bitmap is rebuilt afterwards.
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
};
