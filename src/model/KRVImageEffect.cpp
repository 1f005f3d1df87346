/*
 * Copies picture effects by value, so that two lists never share an effect object.
 */
#include "model/KRVImageEffect.h"

void TKRVImageEffect::Assign(const TKRVImageEffect* source)
{
    if (source && source != this)
        *this = *source;
}

void AssignImageEffects(TKRVImageEffectList& dest, const TKRVImageEffectList& source)
{
    // Clearing dest would otherwise destroy the effects about to be copied.
    if (&dest == &source)
        return;
    dest.clear();
    dest.reserve(source.size());
    for (const auto& e : source)
        if (e)
            dest.push_back(std::make_unique<TKRVImageEffect>(*e));
}
