#include "shell/SharingSteps.h"

#include "model/KRVBase.h"
#include "model/KRVStepCallout.h"
#include "model/KRVTextShape.h"

#include <algorithm>

namespace {
int StepNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 999999;
}
} // namespace

std::vector<TStepEntry> CollectStepCallouts(const TKRVBase& parent)
{
    std::vector<TKRVStepCallout*> callouts;
    parent.GetChildObjectsByClass<TKRVStepCallout>(callouts);
    std::vector<TStepEntry> list;
    list.reserve(callouts.size());
    for (TKRVStepCallout* c : callouts)
        list.push_back({c->GetPlainText(0), c});
    std::stable_sort(list.begin(), list.end(), [](const TStepEntry& a, const TStepEntry& b) {
        return CompareStepNumbers(a.text, b.text) < 0;
    });
    return list;
}

int CompareStepNumbers(const QString& a, const QString& b)
{
    const int na = StepNumber(a);
    const int nb = StepNumber(b);
    if (na != nb)
        return na < nb ? -1 : 1;
    return a.compare(b, Qt::CaseSensitive);
}

QString GetStepDescription(const TKRVStepCallout& callout)
{
    for (TFmxObject* child : callout.Children())
        if (auto* text = dynamic_cast<TKRVTextShape*>(child))
            return text->GetPlainText(0);
    return callout.HrefTitle();
}
