#include "model/KRVText.h"

TKRVText::TKRVText(TComponent* AOwner) : TKRVText(AOwner, QStringLiteral("TKRVText")) {}

TKRVText::TKRVText(TComponent* AOwner, const QString& AClassName) : TKRVTextShape(AOwner, AClassName)
{
    SetVAlign(TVerticalAlign::vaTop);
    Fill().IsStored = false;
}
