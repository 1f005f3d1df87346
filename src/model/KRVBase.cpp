/*
 * Collects the components whose names start with a prefix, ignoring case, appending to list
 * without clearing it.
 */
#include "model/KRVBase.h"

void TKRVBase::GetComponentList(std::vector<TComponent*>& list, const QString& prefix) const
{
    for (TComponent* c : Components())
        if (c->Name().startsWith(prefix, Qt::CaseInsensitive))
            list.push_back(c);
}
