#pragma once
// Markers: shapes without fill whose outline and stroke make their look; the
// fill can be neither edited nor copied to other shapes. A marker line is a
// marker drawn at 40 per cent opacity.
#include "model/KRVCustomShape.h"

class TKRVMarker : public TKRVCustomShape {
public:
    explicit TKRVMarker(TComponent* owner = nullptr) : TKRVMarker(owner, QStringLiteral("TKRVMarker")) {}
    QString ClassName() const override { return QStringLiteral("TKRVMarker"); }

    bool CanEditFill(bool) const override { return false; }

protected:
    TKRVMarker(TComponent* owner, const QString& className);
};

class TKRVMarkerLine : public TKRVMarker {
public:
    explicit TKRVMarkerLine(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVMarkerLine"); }
};
