#include "model/KRVText.h"

TKRVText::TKRVText(TComponent* AOwner) : TKRVTextShape(AOwner, QStringLiteral("TKRVText"))
{
    SetVAlign(TVerticalAlign::vaTop);
    Fill().IsStored = false;
}
