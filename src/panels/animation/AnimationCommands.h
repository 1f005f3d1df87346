#pragma once
// What the animation panel's commands do to a document: add animations of
// the chosen kinds to elements, delete rows or whole groups, change a
// group's trigger and hand copies of a group to the canvas preview. Each
// change is one undo step of the view and answers the selection keys of
// the rows to select afterwards.
#include "panels/animation/AnimationList.h"

#include <QStringList>
#include <memory>
#include <vector>

class TfrmVIEW;
class TKRVObject;

// The wizard's property rows (their Tag).
enum TAniPropertyTag {
    apPosition = 0,
    apScale = 1,
    apRotation = 2,
    apOpacity = 3,
    apFill = 4,
    apOutline = 5,
    apText = 6,
    apShow = 7,
    apHide = 8
};

// A new item with the defaults of a property row, for target; null for an
// unknown tag.
std::unique_ptr<TKRVAnimationItem> NewAnimationItem(int tag, TKRVObject* target);
// The first item of a's target equal to a (scope, kind and trigger text,
// case-sensitive), possibly a itself; null when none.
TKRVAnimationItem* FindEqualAni(const TKRVAnimationItem& a);

struct TAddAnimations {
    std::vector<TKRVObject*> elements;
    std::vector<int> properties; // TAniPropertyTag, in list order
    TAnimationScope scope = TAnimationScope::Hover;
    QString trigger; // "*", a name (an element's own name is stored empty) or empty
};
// Adds one item per element and property (an equal item already there is
// kept instead); answers the keys of the new or kept items.
QStringList AddAnimations(TfrmVIEW& view, const TAddAnimations& request);

// Deletes the items (their Show items shown again where they hid the
// element); one undo step over their targets.
void DeleteAnimations(TfrmVIEW& view, const std::vector<TKRVAnimationItem*>& items);
// The items of selected rows and of rows under a selected header.
std::vector<TKRVAnimationItem*> ItemsToDelete(const std::vector<TAniRow>& rows, const std::vector<bool>& selected);

// False (nothing changed) when the group is empty or an item would equal
// another item of its element; else sets scope and trigger on every item
// and answers their keys in keys.
bool ChangeGroupTrigger(TfrmVIEW& view, const std::vector<TKRVAnimationItem*>& group, TAnimationScope scope,
                        const QString& trigger, QStringList& keys);
// The animation items of the group that starts at or contains row.
std::vector<int> GroupRows(const std::vector<TAniRow>& rows, int row);

// Plays copies of the items on the view's canvas, each starting with the
// one before it; the stored items stay as they are. The copies live with
// the view until its next play. False when it stopped a running preview
// instead (or found nothing to play).
bool PlayAnimations(TfrmVIEW& view, const std::vector<TKRVAnimationItem*>& items, const std::vector<int>& rowIndexes);
