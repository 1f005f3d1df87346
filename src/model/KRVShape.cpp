/*
 * Sets the starting side margins of a text shape from the theme's body size and allows point
 * editing for free paths alone.
 */
#include "model/KRVShape.h"

#include "model/KRVCanvas.h"

TKRVShape::TKRVShape(TComponent* owner) : TKRVShape(owner, QStringLiteral("TKRVShape")) {}

TKRVShape::TKRVShape(TComponent* owner, const QString& className) : TKRVTextShape(owner, className)
{
    int32_t bodySize = -1;
    if (const TKRVCanvas* canvas = Base())
        bodySize = canvas->ColorScheme().BodySize;
    if (bodySize == -1)
        bodySize = 36;
    // Integer halving comes first: a body size of 25 gives 12, not 12.5.
    const float side = float(bodySize / 2);
    QMarginsF m = Margins();
    m.setLeft(side);
    m.setRight(side);
    SetMargins(m);
}

bool TKRVShape::CanEditShape() const { return dynamic_cast<const TPath*>(Shape()) != nullptr; }
