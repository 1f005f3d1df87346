/*
 * Condenses the selected list rows into shared values for the controls, and writes one control's
 * change back into items. AggregateRows serves the reading side; on the writing side ItemsTouched
 * picks the items, TargetsOf gives their elements, and ApplyAniEdit converts from the control's
 * units to the stored ones. Nothing here opens an undo step, so a caller that wants one has to
 * open it before applying the edit.
 */
#include "panels/animation/AnimationEdits.h"

#include "model/KRVObject.h"

#include <algorithm>
#include <cmath>

namespace {
// The tolerance is absolute up to 1 and relative above: 0.00001 for small values, 0.001 around
// 100. Floats pick this overload over the template, so rounding noise does not make a selection
// look mixed.
bool Same(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.f, std::fabs(a), std::fabs(b)}); }
template <class T> bool Same(const T& a, const T& b) { return a == b; }

// The first value sets the aggregate, a differing later one empties it.
template <class T> void Fold(std::optional<T>& agg, bool first, const T& value)
{
    // Once emptied, the aggregate stays empty, because first is true for the first contribution
    // alone: the values 1, 2, 1 end as mixed.
    if (first)
        agg = value;
    else if (agg && !Same(*agg, value))
        agg.reset();
}

void AddElement(std::vector<TKRVObject*>& list, TKRVObject* obj)
{
    if (obj && std::find(list.begin(), list.end(), obj) == list.end())
        list.push_back(obj);
}
} // namespace

TAniAggregate AggregateRows(const std::vector<TAniRow>& rows, const std::vector<bool>& selected)
{
    TAniAggregate a;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= selected.size() || !selected[i])
            continue;
        const TAniRow& row = rows[i];
        if (row.header) {
            ++a.selectedHeaders;
            AddElement(a.elements, row.triggerElement);
            // A header has no values of its own to show, so the item below it supplies the group's
            // scope and trigger.
            if (i + 1 < rows.size() && rows[i + 1].item) {
                const TKRVAnimationItem& next = *rows[i + 1].item;
                const bool first = a.selectedRows == 0;
                Fold(a.scope, first, next.Scope);
                Fold(a.triggerName, first, AniTriggerName(next));
            }
            ++a.selectedRows;
            continue;
        }
        if (!row.item)
            continue;
        const TKRVAnimationItem& it = *row.item;
        // Two notions of first are needed: headers feed scope and trigger, but not kind, timing or
        // values. With a header and then an item selected, the item is the second row yet the
        // first animation, so it must start the kind and be compared for the scope.
        const bool firstAni = a.selectedAnimations == 0;
        const bool firstRow = a.selectedRows == 0;
        Fold(a.kind, firstAni, it.Kind);
        Fold(a.scope, firstRow, it.Scope);
        Fold(a.triggerName, firstRow, AniTriggerName(it));
        Fold(a.duration, firstAni, it.Duration);
        Fold(a.delay, firstAni, it.Delay);
        Fold(a.interpolation, firstAni, it.Interpolation);
        Fold(a.value1, firstAni, it.Value1);
        Fold(a.value2, firstAni, it.Value2);
        Fold(a.value3, firstAni, it.Value3);
        Fold(a.value4, firstAni, it.Value4);
        AddElement(a.elements, it.Target);
        ++a.selectedAnimations;
        ++a.selectedRows;
    }
    return a;
}

bool IsTimingField(TAniField field)
{
    return field == TAniField::Duration || field == TAniField::Delay || field == TAniField::Timing;
}

std::vector<TKRVAnimationItem*> ItemsTouched(const std::vector<TAniRow>& rows, const std::vector<bool>& selected,
                                             TAniField field)
{
    // The flags may be fewer than the rows; a row without a flag is not selected.
    auto isSelected = [&](size_t i) { return i < selected.size() && selected[i]; };
    std::vector<const TKRVAnimationItem*> chosen;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].header && rows[i].item && isSelected(i))
            chosen.push_back(rows[i].item);
    std::vector<TKRVAnimationItem*> out;
    const bool spread = IsTimingField(field);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].header || !rows[i].item)
            continue;
        TKRVAnimationItem* item = rows[i].item;
        bool touched = isSelected(i);
        // If an element moves and changes its fill under one trigger and the move is selected, a
        // new duration touches both items, a new X offset just the move. Resolved trigger names
        // are compared, so an empty trigger matches the element's own name.
        if (!touched && spread) {
            const QString trigger = AniTriggerName(*item);
            touched = std::any_of(chosen.begin(), chosen.end(), [&](const TKRVAnimationItem* c) {
                return c->Target == item->Target && c->Scope == item->Scope && AniTriggerName(*c) == trigger;
            });
        }
        if (touched)
            out.push_back(item);
    }
    return out;
}

std::vector<TKRVObject*> TargetsOf(const std::vector<TKRVAnimationItem*>& items)
{
    std::vector<TKRVObject*> out;
    for (const TKRVAnimationItem* item : items)
        AddElement(out, item->Target);
    return out;
}

std::optional<QRgb> AniColorFromText(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // Both spellings of a colour are accepted: -65536 and 4294901760 each give 0xFFFF0000, since
    // the cast wraps modulo 2^32. Numbers outside the two ranges are refused, not cut down.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return QRgb(uint32_t(int64_t(v)));
}

void ApplyAniEdit(TKRVAnimationItem& item, const TAniEdit& e)
{
    // Direction 3 gives 135 degrees; anything outside 0 to 7 gives 0.
    auto gradientAngle = [](int direction) { return direction >= 0 && direction < 8 ? float(direction * 45) : 0.f; };
    switch (e.field) {
    case TAniField::Duration:
        item.Duration = std::max(0.f, e.number);
        break;
    case TAniField::Delay:
        item.Delay = std::max(0.f, e.number);
        break;
    case TAniField::Timing:
        // A negative type leaves the interpolation as it is.
        if (e.type >= 0)
            item.Interpolation = e.type == 0 ? TInterpolationType::Linear : TInterpolationType::Quadratic;
        break;
    case TAniField::MoveX:
    case TAniField::Rotate:
        item.Value1 = e.number;
        break;
    case TAniField::MoveY:
        item.Value2 = e.number;
        break;
    case TAniField::ScaleX:
        // The control shows a percentage and the item stores a factor: 110 becomes 1.1.
        item.Value1 = e.number / 100;
        break;
    case TAniField::ScaleY:
        item.Value2 = e.number / 100;
        break;
    case TAniField::Opacity:
        item.Value1 = e.number / 100;
        break;
    case TAniField::FillType:
        // None and solid have no use for an angle or end colour, so both are wiped; a negative
        // type counts as none.
        if (e.type < 2) {
            item.Value1 = float(std::max(0, e.type));
            item.Value2 = 0;
            item.Value4.clear();
        } else {
            // Direction and end colour from their controls when they show one
            // value, else each item keeps its own.
            int direction = e.direction.value_or(-1);
            // Reads the item's own direction back from its stored form: Value1 of 3 is radial and
            // gives 8, otherwise an angle of 135 gives 3. An item that was solid has angle 0 and
            // so gets direction 0.
            if (direction < 0)
                direction = int(item.Value1) == 3 ? 8 : int(std::nearbyint(item.Value2 / 45));
            item.Value1 = direction > 7 ? 3 : 2;
            item.Value2 = item.Value1 == 2 ? gradientAngle(direction) : 0;
            // Without a usable end colour the start colour is taken, so the new gradient looks
            // flat until an end colour is chosen.
            if (e.endColor)
                item.Value4 = AniColorText(*e.endColor);
            else if (!AniColorFromText(item.Value4))
                item.Value4 = QString::number(item.Value3);
        }
        break;
    case TAniField::FillColor:
        item.Value3 = AniColorValue(e.color);
        break;
    case TAniField::FillEndColor:
        item.Value4 = AniColorText(e.color);
        break;
    case TAniField::FillDirection: {
        // Choosing a direction turns any fill into a gradient, linear (2) or radial (3). A mixed
        // direction counts as 0 here, unlike in the fill type case, where each item keeps its own.
        const int direction = e.direction.value_or(0);
        item.Value1 = direction > 7 ? 3 : 2;
        item.Value2 = item.Value1 == 2 ? gradientAngle(direction) : 0;
        if (!AniColorFromText(item.Value4))
            item.Value4 = QString::number(item.Value3);
        break;
    }
    case TAniField::OutlineType:
        if (e.type >= 0)
            item.Value1 = float(e.type);
        break;
    case TAniField::OutlineWidth:
        item.Value2 = e.number;
        break;
    case TAniField::OutlineColor:
    case TAniField::TextColor:
        item.Value3 = AniColorValue(e.color);
        break;
    }
}
