/*
 * Sets up markers without a fill; the marker line shares that constructor and adds its opacity.
 */
#include "model/KRVMarker.h"

TKRVMarker::TKRVMarker(TComponent* owner, const QString& className) : TKRVCustomShape(owner, className)
{
    SetFillDefault(false);
    SetFillType(TFillType::None);
}

TKRVMarkerLine::TKRVMarkerLine(TComponent* owner) : TKRVMarker(owner, QStringLiteral("TKRVMarkerLine"))
{
    SetOpacity(0.4f);
}
