/*
 * Turns choices made in the panel into changes of the elements' animation stacks. Adding and
 * deleting first work out what will change, because the undo step is given its kind and its
 * elements before the first write and then stays open while the items are altered. Changing a
 * trigger tests the whole group before it writes, so a refusal leaves nothing half done.
 * FindEqualAni is the duplicate test behind both adding and changing triggers. Playing works on
 * copies held by a child object of the view and opens no undo step.
 */
#include "panels/animation/AnimationCommands.h"

#include "panels/animation/AnimationEdits.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVObject.h"
#include "shell/CommandUndoStep.h"

#include <QObject>
#include <algorithm>

namespace {
// The copies a view's last play handed to its preview: a child of the view,
// so they go after the view has stopped and freed its previews.
class TPlayCopies : public QObject {
public:
    // PlayAnimations finds the store again by this object name, so both strings must stay the
    // same.
    explicit TPlayCopies(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("animationPlayCopies")); }
    std::vector<std::unique_ptr<TKRVAnimationItem>> items;
};

// Keeps the order of first appearance; null is dropped, so callers may pass an item's target
// unchecked.
void AddUnique(std::vector<TKRVObject*>& list, TKRVObject* o)
{
    if (o && std::find(list.begin(), list.end(), o) == list.end())
        list.push_back(o);
}
} // namespace

// The caller owns the result. It points at target but is not yet in that element's stack, and its
// scope and trigger are still to be set.
std::unique_ptr<TKRVAnimationItem> NewAnimationItem(int tag, TKRVObject* target)
{
    auto item = std::make_unique<TKRVAnimationItem>();
    item->Duration = 0.3f;
    item->Interpolation = TInterpolationType::Quadratic;
    item->Delay = 0;
    item->Target = target;
    // Value3 is a signed number, so opaque red 0xFFFF0000 is held as -65536 and white as -1.
    constexpr int32_t red = int32_t(0xFFFF0000), white = int32_t(0xFFFFFFFF);
    switch (tag) {
    case apPosition:
        item->Kind = TAnimationKind::MoveBy;
        item->Value1 = 10, item->Value2 = 10;
        break;
    case apScale:
        item->Kind = TAnimationKind::ScaleBy;
        // Scales are stored as factors, not percentages: 1.1 is shown in the list as 110 percent.
        item->Value1 = 1.1f, item->Value2 = 1.1f;
        break;
    case apRotation:
        item->Kind = TAnimationKind::RotateBy;
        item->Value1 = 45;
        break;
    case apOpacity:
        item->Kind = TAnimationKind::Opacity;
        item->Value1 = 1;
        break;
    case apFill:
        item->Kind = TAnimationKind::FillColor;
        item->Duration = 0;
        item->Value1 = 1, item->Value3 = red;
        break;
    case apOutline:
        item->Kind = TAnimationKind::StrokeColor;
        item->Duration = 0;
        item->Value1 = 1, item->Value2 = 1, item->Value3 = red;
        break;
    case apText:
        item->Kind = TAnimationKind::TextColor;
        item->Duration = 0;
        item->Value3 = white;
        break;
    case apShow:
        item->Kind = TAnimationKind::Show;
        item->Duration = 0;
        break;
    case apHide:
        item->Kind = TAnimationKind::Hide;
        item->Duration = 0;
        break;
    default:
        return nullptr;
    }
    return item;
}

TKRVAnimationItem* FindEqualAni(const TKRVAnimationItem& a)
{
    if (!a.Target)
        return nullptr;
    // The stack is searched from its front and the first match wins. Trigger text is compared as
    // stored, so an empty trigger does not equal the element's own name written out.
    for (TKRVAnimationItem* other : a.Target->AnimationStack())
        if (other->Scope == a.Scope && other->Kind == a.Kind && other->Trigger == a.Trigger)
            return other;
    return nullptr;
}

QStringList AddAnimations(TfrmVIEW& view, const TAddAnimations& request)
{
    // The plan first: which items are new, so that the undo step knows
    // whether an element is hidden by a new Show item.
    struct TPlanned {
        std::unique_ptr<TKRVAnimationItem> item; // null: kept is the existing one
        TKRVAnimationItem* kept = nullptr;
    };
    std::vector<TPlanned> plan;
    bool hides = false;
    for (TKRVObject* element : request.elements) {
        if (!element)
            continue;
        QString trigger = request.trigger;
        // An element that triggers itself is stored with an empty trigger. The name is matched
        // without case, so "BOX" requested for the element "Box" also becomes empty; without this
        // step the exact comparisons below would miss its existing items.
        if (trigger.compare(element->Name(), Qt::CaseInsensitive) == 0)
            trigger.clear();
        // Timing from an item of the element under the same trigger.
        const TKRVAnimationItem* sibling = nullptr;
        // The first match in the stack decides the timing of all items planned for this element.
        // It replaces the defaults, so a new fill item takes 0.3 s from such a sibling instead of
        // its own 0.
        for (const TKRVAnimationItem* other : element->AnimationStack())
            if (other->Scope == request.scope && other->Trigger == trigger) {
                sibling = other;
                break;
            }
        for (int tag : request.properties) {
            std::unique_ptr<TKRVAnimationItem> item = NewAnimationItem(tag, element);
            if (!item)
                continue;
            item->Scope = request.scope;
            item->Trigger = trigger;
            if (sibling) {
                item->Duration = sibling->Duration;
                item->Delay = sibling->Delay;
                item->Interpolation = sibling->Interpolation;
            }
            TPlanned p;
            TKRVAnimationItem* equal = FindEqualAni(*item);
            // Planned items are not in any stack yet, so a property or element listed twice in the
            // request shows up here and not in FindEqualAni.
            if (!equal)
                for (const TPlanned& earlier : plan)
                    if (earlier.item && earlier.item->Target == element && earlier.item->Scope == item->Scope &&
                        earlier.item->Kind == item->Kind && earlier.item->Trigger == item->Trigger)
                        equal = earlier.item.get();
            if (equal) {
                // This may point to an item still owned by an earlier plan entry. It stays valid
                // because moving a unique_ptr does not move its item, and the second pass releases
                // the entries without deleting them.
                p.kept = equal;
            } else {
                hides = hides || item->Kind == TAnimationKind::Show;
                p.item = std::move(item);
            }
            plan.push_back(std::move(p));
        }
    }
    // Elements whose items were all kept are handed to the undo step too; null and repeated ones
    // are not.
    std::vector<TKRVObject*> elements;
    for (TKRVObject* e : request.elements)
        AddUnique(elements, e);
    QStringList keys;
    {
        // Hiding an element alters more than its animation data, so one new Show item raises the
        // whole step to uChanged. The inner block closes the step before the keys are returned.
        TUndoStep step(view, hides ? uChanged : uMetaChanged, elements, false, std::nullopt);
        for (TPlanned& p : plan) {
            if (p.item) {
                // Ownership leaves the plan here, while the raw pointer is still needed for the
                // display change and the key.
                TKRVAnimationItem* item = p.item.release();
                item->Target->AddAnimationItem(item);
                // An element with a new Show item starts out hidden, so that the animation has
                // something to reveal.
                if (item->Kind == TAnimationKind::Show)
                    item->Target->SetDisplay(false);
                p.kept = item;
            }
            const QString key = AniItemKey(*p.kept);
            // Two plan entries can stand for the same item, whose key is then answered once.
            if (!keys.contains(key))
                keys << key;
        }
    }
    return keys;
}

// A header's flag holds for the rows below it until the next header. With rows H A A H A and flags
// 1 0 0 0 1, the result is the first two items and the last one. Flags missing at the end count as
// not selected.
std::vector<TKRVAnimationItem*> ItemsToDelete(const std::vector<TAniRow>& rows, const std::vector<bool>& selected)
{
    std::vector<TKRVAnimationItem*> out;
    bool groupSelected = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool sel = i < selected.size() && selected[i];
        if (rows[i].header) {
            groupSelected = sel;
            // A header also carries an item, the first of its group, so it must be skipped here or
            // that item would be listed twice.
            continue;
        }
        if ((sel || groupSelected) && rows[i].item)
            out.push_back(rows[i].item);
    }
    return out;
}

// The pointers must not be null and their items must still exist, as they are read before the step
// opens.
void DeleteAnimations(TfrmVIEW& view, const std::vector<TKRVAnimationItem*>& items)
{
    std::vector<TKRVObject*> targets;
    bool shows = false;
    for (const TKRVAnimationItem* item : items) {
        AddUnique(targets, item->Target);
        // Looks ahead for elements that the loop below will show again, since the step's kind has
        // to be known first.
        shows = shows || (item->Kind == TAnimationKind::Show && item->Target && !item->Target->Display());
    }
    if (items.empty())
        return;
    TUndoStep step(view, shows ? uChanged : uMetaChanged, targets, false, std::nullopt);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TKRVAnimationItem* item = *it;
        TKRVObject* target = item->Target;
        if (!target)
            continue;
        // Asked again for each item: when an element loses two Show items, the first one handled
        // reveals it and the second finds nothing to do.
        if (item->Kind == TAnimationKind::Show && !target->Display())
            target->SetDisplay(true);
        target->RemoveAnimationItem(item);
    }
}

// Any row of a group gives the same answer. With rows H A A H A, row 0 and row 2 both yield 1 and
// 2; a row out of range yields nothing.
std::vector<int> GroupRows(const std::vector<TAniRow>& rows, int row)
{
    std::vector<int> out;
    if (row < 0 || row >= int(rows.size()))
        return out;
    int start = row;
    if (!rows[size_t(row)].header)
        while (start > 0 && !rows[size_t(start)].header)
            --start;
    for (int i = rows[size_t(start)].header ? start + 1 : start; i < int(rows.size()) && !rows[size_t(i)].header; ++i)
        out.push_back(i);
    return out;
}

bool ChangeGroupTrigger(TfrmVIEW& view, const std::vector<TKRVAnimationItem*>& group, TAnimationScope scope,
                        const QString& trigger, QStringList& keys)
{
    if (group.empty())
        return false;
    for (const TKRVAnimationItem* item : group) {
        // The probe stands for the item as it would be after the change, so the stack can be
        // searched without touching the item itself.
        TKRVAnimationItem probe;
        probe.Scope = scope;
        probe.Kind = item->Kind;
        probe.Trigger = trigger;
        probe.Target = item->Target;
        const TKRVAnimationItem* equal = FindEqualAni(probe);
        // Finding the item itself is no conflict; it merely has the wanted scope and trigger
        // already.
        if (equal && equal != item)
            return false;
    }
    std::vector<TKRVObject*> elements;
    for (const TKRVAnimationItem* item : group)
        AddUnique(elements, item->Target);
    TUndoStep step(view, uMetaChanged, elements, false, std::nullopt);
    for (TKRVAnimationItem* item : group) {
        item->Scope = scope;
        item->Trigger = trigger;
        // The scope is part of the key, so the key is made after the write. Keys are appended to
        // whatever the caller's list holds.
        keys << AniItemKey(*item);
    }
    return true;
}

bool PlayAnimations(TfrmVIEW& view, const std::vector<TKRVAnimationItem*>& items, const std::vector<int>& rowIndexes)
{
    auto* selection = dynamic_cast<TKRVSelection*>(view.Selector());
    if (!selection)
        return false;
    auto* store = view.findChild<TPlayCopies*>(QStringLiteral("animationPlayCopies"), Qt::FindDirectChildrenOnly);
    // The view owns the store as its QObject child and deletes it, so nothing here frees it.
    if (!store)
        store = new TPlayCopies(&view);
    // Copies still played by a running preview stay until the next play.
    const bool running = selection->IsAnimating();
    std::vector<std::unique_ptr<TKRVAnimationItem>> copies;
    std::vector<TKRVSelection::TPreviewEntry> list;
    for (size_t i = 0; i < items.size(); ++i) {
        // The copy lets the index and the start flag be set for the preview without changing the
        // document.
        auto copy = std::make_unique<TKRVAnimationItem>(*items[i]);
        copy->Index = i < rowIndexes.size() ? rowIndexes[i] : int(i);
        copy->StartWithPrev = true;
        list.push_back({copy->Target, copy.get()});
        copies.push_back(std::move(copy));
    }
    // The old copies must not be replaced while the preview still uses them. The new ones are
    // local and die when this returns.
    if (running)
        return selection->AnimateSelection(list); // stops the running preview
    // The store must own the copies before the preview starts, as they have to outlive this
    // function. Moving the vector leaves the items in place, so the pointers in list stay good.
    store->items = std::move(copies);
    return selection->AnimateSelection(list);
}
