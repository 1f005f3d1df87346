#pragma once
// The animation list of a document: the mouse-over and click items of every
// element, sorted and grouped by what triggers them, as the animation panel
// lists them. Plain functions over the model; the panel's list model shows
// the rows they build.
#include "model/AnimationItem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TControl;
class TKRVObject;

// The name of what triggers an item: empty for "*" (anywhere over the
// picture), the trimmed trigger text, else the name of the item's target.
QString AniTriggerName(const TKRVAnimationItem& item);
// The element that triggers an item: its target for an empty trigger, none
// for "*", else the component of the trigger's name owned by the canvas
// (none when the canvas holds no such element).
TKRVObject* AniTriggerObject(const TKRVAnimationItem& item, const TControl* canvas);

// Every document element below canvas that is not a slide, depth first in
// child order, with its name indented by three blanks per nesting level
// (slides add no level), as the trigger lists show them.
void ForEachListedElement(const TControl* canvas,
                          const std::function<void(TKRVObject* element, const QString& indentedName)>& f);

// Label and icon of the kinds the panel edits; false (empty label, icon -1)
// for every other kind.
bool AnimationName(TAnimationKind kind, QString& text, int& imageIndex);
// Position of a kind inside a group of one element and one delay.
int AniKindSortPosition(TAnimationKind kind);

// The Hover and Click items of every document object below canvas, depth
// first in child order, each item in its list order; sets each item's Target.
std::vector<TKRVAnimationItem*> CollectAnimations(const TControl* canvas);
// Scope (mouse-over first), trigger name, delay in tenths, element name
// (both names locale-aware, ignoring case), kind position. Stable.
void SortAnimations(std::vector<TKRVAnimationItem*>& items);
// Whether cur starts a new trigger group after prev (null: the first item).
bool StartsNewGroup(const TKRVAnimationItem* prev, const TKRVAnimationItem& cur);

// Icon indexes of the image list.
enum TAniIcon {
    aiMove,
    aiRotate,
    aiScale,
    aiOpacity,
    aiFill,
    aiOutline,
    aiText,
    aiShow,
    aiHide,
    aiMouseOver,
    aiClick,
    aiAdd,
    aiRepeat,
    aiPlay,
    aiStop,
    aiDelete,
    AniIconCount
};

// One row of the list: a group header or an animation.
struct TAniRow {
    bool header = false;
    TAnimationScope scope = TAnimationScope::Hover;
    // The animation of an animation row; the group's first item for a header.
    TKRVAnimationItem* item = nullptr;
    // A header's trigger element (none for "*" and for a missing element).
    TKRVObject* triggerElement = nullptr;
    // A header's text.
    QString text;
    // The serial of the item (animation rows) or of the trigger element
    // (headers, 0 for none), taken when the row was built.
    uint64_t id = 0;

    // The key that finds the row again after a rebuild: the scope number and
    // the identity of the row's item or trigger element (a header without
    // an element: its trigger text); headers and animation rows have keys of
    // their own ("H…", "A…"). Made when the row is built (MakeKey), so it
    // never reads the item again.
    QString key;
    const QString& Key() const { return key; }
    void MakeKey();
};

// The header text of the group an item starts.
QString AniGroupHeaderText(const TKRVAnimationItem& item, const TControl* canvas);
// Header and animation rows of sorted items.
std::vector<TAniRow> BuildAnimationRows(const std::vector<TKRVAnimationItem*>& sorted, const TControl* canvas);
// The key of an animation item's row.
QString AniItemKey(const TKRVAnimationItem& item);
// Collect, sort and build in one go.
std::vector<TAniRow> AnimationRowsOf(const TControl* canvas);

// The one-line description of an animation row: label, duration and the
// kind's values ("Scale 0.3s 110% 120%").
QString AniDescription(const TKRVAnimationItem& item);
