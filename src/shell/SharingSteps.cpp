/*
 * Gathers the step callouts below a parent, orders them by number and finds the text that
 * describes each one. The entries point to the callouts without owning them, so a list must not
 * outlive its document.
 */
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
    // Text that is no integer shares one high value and is then ordered by its characters: "B",
    // "10", "A", "2" sort as 2, 10, A, B.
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
    // The stable sort keeps callouts with identical text in the order they were collected.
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
    // Different spellings of one number still get a fixed order: "01" comes before "1".
    return a.compare(b, Qt::CaseSensitive);
}

namespace {

// Line ends and tabs become blanks; other control characters, which no
// share format can carry as text, are dropped.
QString WithoutControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Each character is treated alone, so a "\r\n" pair becomes two blanks.
    for (QChar c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            out += u' ';
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += c;
    }
    return out;
}

} // namespace

QString GetStepDescription(const TKRVStepCallout& callout)
{
    // The first text child decides even when its text is empty; the link title serves only
    // callouts without such a child.
    for (TFmxObject* child : callout.Children())
        if (auto* text = dynamic_cast<TKRVTextShape*>(child))
            return WithoutControls(text->GetPlainText(0));
    return WithoutControls(callout.HrefTitle());
}
