// The animation list of a document object and the numbering of a slide's
// entry and exit animations.
#include "model/KRVObject.h"

#include <algorithm>

// The list takes ownership: items are deleted by RemoveAnimationItem, ClearAnimationStack or the
// destructor. Null is ignored.
void TKRVObject::AddAnimationItem(TKRVAnimationItem* item)
{
    if (item)
        animationStack_.push_back(item);
}

void TKRVObject::RemoveAnimationItem(TKRVAnimationItem* item)
{
    auto it = std::find(animationStack_.begin(), animationStack_.end(), item);
    if (it != animationStack_.end())
        animationStack_.erase(it);
    // The item is deleted even when it was not in the list, so the caller's pointer is dead
    // afterwards.
    delete item;
}

void TKRVObject::ClearAnimationStack(TAnimationScopes scopes)
{
    // Zero means the whole list, not nothing; the destructor relies on this.
    if (scopes == 0) {
        for (TKRVAnimationItem* item : animationStack_)
            delete item;
        animationStack_.clear();
        return;
    }
    // Runs backwards, so erasing an entry does not shift those still to be visited.
    for (int i = int(animationStack_.size()) - 1; i >= 0; --i) {
        TKRVAnimationItem* item = animationStack_[size_t(i)];
        if (scopes & ScopeBit(item->Scope)) {
            animationStack_.erase(animationStack_.begin() + i);
            delete item;
        }
    }
}

void TKRVObject::SortAnimationStack()
{
    // Stable, so items that compare equal keep the order in which they were added.
    std::stable_sort(animationStack_.begin(), animationStack_.end(),
                     [](const TKRVAnimationItem* a, const TKRVAnimationItem* b) {
                         return CompareAnimationItems(*a, *b) < 0;
                     });
}

TKRVAnimationItem* TKRVObject::GetAnimationItem(TAnimationScope scope) const
{
    for (TKRVAnimationItem* item : animationStack_)
        if (item->Scope == scope)
            return item;
    return nullptr;
}

// The first entry or exit animation in list order stands for the object in the slide sequence;
// items of other scopes are passed over.
TKRVAnimationItem* TKRVObject::GetAnimationItem() const
{
    for (TKRVAnimationItem* item : animationStack_)
        if (item->Scope == TAnimationScope::FrameIn || item->Scope == TAnimationScope::FrameOut)
            return item;
    return nullptr;
}

namespace {
void CollectSequence(const TKRVObject* obj, TAnimatedObjectList& list)
{
    for (TControl* c : obj->Controls()) {
        auto* child = dynamic_cast<TKRVObject*>(c);
        if (!child)
            continue;
        if (TKRVAnimationItem* item = child->GetAnimationItem())
            list.emplace_back(AnimationSequenceKey(*item), child);
        // A nested slide can take part with its own animation, but the objects inside it belong to
        // its own sequence.
        if (!child->GetIsFrame())
            CollectSequence(child, list);
    }
}
} // namespace

void TKRVObject::GetAnimatedChildObjects(TAnimatedObjectList& list) const
{
    CollectSequence(this, list);
    // Sorts the whole list, including anything the caller had put in it before. Equal keys keep
    // the order of the child tree.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
}

void TKRVObject::ReorderFrameAnimations(const TAnimatedObjectList* list)
{
    TAnimatedObjectList own;
    if (!list) {
        GetAnimatedChildObjects(own);
        list = &own;
    }
    int counter = -1;
    for (size_t j = 0; j < list->size(); ++j) {
        const QString& key = (*list)[j].first;
        // Numbering restarts at the first key with X that follows one without: three other keys
        // and then two with X get 0, 1, 2, 0, 1.
        if (j > 0 && key.startsWith(QLatin1Char('X')) && !(*list)[j - 1].first.startsWith(QLatin1Char('X')))
            counter = -1;
        ++counter;
        TKRVObject* obj = (*list)[j].second;
        TKRVAnimationItem* item = obj->GetAnimationItem();
        if (!item)
            continue;
        const bool withPrev = key.endsWith(QLatin1Char('1'));
        // Unchanged items are skipped, so that renumbering reports just the objects it really
        // altered.
        if (item->Index == counter && item->StartWithPrev == withPrev)
            continue;
        item->Index = counter;
        item->StartWithPrev = withPrev;
        obj->Changed(this);
        obj->Repaint();
    }
}
