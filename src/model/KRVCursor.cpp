/*
 * Stores a new hotspot before announcing it, so code run by Changed reads the new point.
 */
#include "model/KRVCursor.h"

void TKRVCursor::SetHotspot(const QPointF& value)
{
    if (SamePoint(value, hotspot_))
        return;
    hotspot_ = value;
    Changed(this);
}
