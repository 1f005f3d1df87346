/*
 * Builds a text box; the protected constructor lets a subclass pass its own class name.
 */
#include "model/KRVText.h"

TKRVText::TKRVText(TComponent* owner) : TKRVText(owner, QStringLiteral("TKRVText")) {}

TKRVText::TKRVText(TComponent* owner, const QString& className) : TKRVTextShape(owner, className)
{
    SetVAlign(TVerticalAlign::vaTop);
    Fill().IsStored = false;
}
