/*
 * Builds the panel's rows from the elements on a canvas: items are gathered from the control tree,
 * sorted, and then split into groups with a header each. Grouping compares neighbours alone, so
 * the list must be sorted first, as AnimationRowsOf does. A stored trigger is empty for the
 * element itself, "*" for the root, or a name, and the trigger helpers turn these forms into a
 * name or an object. Row keys are built from scope and serial number, so a row can be found again
 * after the list is rebuilt.
 */
#include "panels/animation/AnimationList.h"

#include "files/XmlHelpers.h"
#include "model/KRVFrame.h"
#include "model/KRVObject.h"
#include "platform/ResourceStrings.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Leading and trailing blanks and control characters go.
QString TrimTrigger(const QString& text)
{
    // Works inwards from both ends; blanks inside the name stay, and a text of nothing but blanks
    // comes out empty.
    qsizetype b = 0, e = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f; };
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QString TargetName(const TKRVAnimationItem& item) { return item.Target ? item.Target->Name() : QString(); }

void Collect(const TControl* parent, std::vector<TKRVAnimationItem*>& out)
{
    for (TControl* c : parent->Controls()) {
        if (auto* obj = dynamic_cast<TKRVObject*>(c)) {
            for (TKRVAnimationItem* item : obj->AnimationStack())
                if (item->Scope == TAnimationScope::Hover || item->Scope == TAnimationScope::Click) {
                    // Gathering also writes: the item's target is set to the element whose stack
                    // holds it, and sorting, grouping and names all read it afterwards.
                    item->Target = obj;
                    out.push_back(item);
                }
        }
        // Goes on below controls that are no TKRVObject too, so items on elements nested inside
        // them are still found.
        Collect(c, out);
    }
}
void ListElements(const TControl* parent, int level,
                  const std::function<void(TKRVObject*, const QString&)>& f)
{
    for (TControl* c : parent->Controls()) {
        auto* obj = dynamic_cast<TKRVObject*>(c);
        // Unlike in Collect, a control of another type ends the walk here and its children are not
        // listed.
        if (!obj)
            continue;
        // A frame is not listed itself; its children appear at the level the frame would have had.
        if (dynamic_cast<TKRVFrame*>(obj)) {
            ListElements(c, level, f);
            continue;
        }
        // Three blanks per level, so an element two levels down is indented by six.
        f(obj, QString(level * 3, QLatin1Char(' ')) + obj->Name());
        ListElements(c, level + 1, f);
    }
}
} // namespace

void ForEachListedElement(const TControl* canvas, const std::function<void(TKRVObject*, const QString&)>& f)
{
    if (canvas)
        ListElements(canvas, 0, f);
}

QString AniTriggerName(const TKRVAnimationItem& item)
{
    // The root has no name to show, so it answers an empty text, as does an item without trigger
    // and target.
    if (item.Trigger == QLatin1String("*"))
        return QString();
    if (!item.Trigger.isEmpty())
        return TrimTrigger(item.Trigger);
    return TargetName(item);
}

TKRVObject* AniTriggerObject(const TKRVAnimationItem& item, const TControl* canvas)
{
    if (item.Trigger.isEmpty())
        return item.Target;
    // Null has two meanings here, the root or a name that was not resolved, so callers must test
    // for "*" themselves to tell them apart.
    if (item.Trigger == QLatin1String("*") || !canvas)
        return nullptr;
    const QString name = TrimTrigger(item.Trigger);
    return name.isEmpty() ? nullptr : dynamic_cast<TKRVObject*>(canvas->FindComponent(name));
}

bool AnimationName(TAnimationKind kind, QString& text, int& imageIndex)
{
    const char* name = nullptr;
    // An unknown kind gives false, an empty text and image -1, so the outputs are set in either
    // case.
    imageIndex = -1;
    switch (kind) {
    case TAnimationKind::MoveBy: name = "crAnimationMove"; imageIndex = aiMove; break;
    case TAnimationKind::RotateBy: name = "crAnimationRotate"; imageIndex = aiRotate; break;
    case TAnimationKind::ScaleBy: name = "crAnimationScale"; imageIndex = aiScale; break;
    case TAnimationKind::Opacity: name = "crAnimationOpacity"; imageIndex = aiOpacity; break;
    case TAnimationKind::FillColor: name = "crAnimationFill"; imageIndex = aiFill; break;
    case TAnimationKind::StrokeColor: name = "crAnimationStroke"; imageIndex = aiOutline; break;
    case TAnimationKind::TextColor: name = "crAnimationText"; imageIndex = aiText; break;
    case TAnimationKind::Show: name = "crAnimationShow"; imageIndex = aiShow; break;
    case TAnimationKind::Hide: name = "crAnimationHide"; imageIndex = aiHide; break;
    default: break;
    }
    text = name ? ResStr(name) : QString();
    return name != nullptr;
}

int AniKindSortPosition(TAnimationKind kind)
{
    switch (kind) {
    case TAnimationKind::RotateBy: return 1;
    case TAnimationKind::ScaleBy: return 2;
    case TAnimationKind::Opacity: return 3;
    case TAnimationKind::Show: return 4;
    case TAnimationKind::Hide: return 5;
    case TAnimationKind::FillColor: return 6;
    case TAnimationKind::StrokeColor: return 7;
    case TAnimationKind::TextColor: return 8;
    // Moves share position 0 with unknown kinds and so come first.
    default: return 0;
    }
}

std::vector<TKRVAnimationItem*> CollectAnimations(const TControl* canvas)
{
    std::vector<TKRVAnimationItem*> out;
    if (canvas)
        Collect(canvas, out);
    return out;
}

void SortAnimations(std::vector<TKRVAnimationItem*>& items)
{
    // The keys are made once per item, not once per comparison.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct TKeyed {
        TKRVAnimationItem* item;
        QCollatorSortKey trigger;
        long tenths;
        QCollatorSortKey target;
        int kind;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(items.size());
    for (TKRVAnimationItem* item : items)
        keyed.push_back({item, collator.sortKey(AniTriggerName(*item).toCaseFolded()),
                         std::lround(std::nearbyint(double(item->Delay) * 10)),
                         collator.sortKey(TargetName(*item).toCaseFolded()), AniKindSortPosition(item->Kind)});
    // Orders by scope with hover first, then trigger, delay, target and kind. Trigger has to
    // precede the rest, or a group's items would not lie side by side. Full ties keep the order in
    // which they were gathered.
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        const bool aHover = a.item->Scope == TAnimationScope::Hover, bHover = b.item->Scope == TAnimationScope::Hover;
        if (aHover != bHover)
            return aHover;
        if (const int c = a.trigger.compare(b.trigger); c != 0)
            return c < 0;
        if (a.tenths != b.tenths)
            return a.tenths < b.tenths;
        if (const int c = a.target.compare(b.target); c != 0)
            return c < 0;
        return a.kind < b.kind;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].item;
}

bool StartsNewGroup(const TKRVAnimationItem* prev, const TKRVAnimationItem& cur)
{
    if (!prev || prev->Scope != cur.Scope)
        return true;
    // Two empty triggers each mean the item's own element, so equal text is not enough and the
    // targets decide.
    if (prev->Trigger.isEmpty() && cur.Trigger.isEmpty())
        return prev->Target != cur.Target;
    // An element's own trigger may be stored empty while other items spell out its name. After an
    // item of "Box" with an empty trigger, an item triggered by "Box" stays in the same group.
    // These comparisons respect case.
    return prev->Trigger != cur.Trigger && prev->Trigger != TargetName(cur) && cur.Trigger != TargetName(*prev);
}

// Scope, id and header must be set before this is called. With scope value 1 and id 42 a header
// gets "H1:42" and an animation "A1:42", so the letter keeps the two apart. The trigger text is
// appended after arg() has run, so a percent sign in a name is not taken for a placeholder.
void TAniRow::MakeKey()
{
    // A header without an element: its trigger text tells it apart.
    if (header && id == 0)
        key = QStringLiteral("H%1:t").arg(int(scope)) + (item ? item->Trigger : QString());
    else
        key = QStringLiteral("%1%2:%3").arg(header ? QLatin1Char('H') : QLatin1Char('A')).arg(int(scope)).arg(id);
}

QString AniItemKey(const TKRVAnimationItem& item)
{
    // A temporary row goes through MakeKey, so the key matches the one the item's row gets in
    // BuildAnimationRows.
    TAniRow row;
    row.scope = item.Scope;
    row.id = item.Serial();
    row.MakeKey();
    return row.Key();
}

QString AniGroupHeaderText(const TKRVAnimationItem& item, const TControl* canvas)
{
    const bool root = item.Trigger == QLatin1String("*");
    const QString who = item.Trigger.isEmpty() ? TargetName(item) : item.Trigger;
    QString text;
    if (item.Scope == TAnimationScope::Hover)
        text = root ? ResStr("crAniMouseOverRoot") : ResStr("crAniMouseOverObject").arg(who);
    else
        text = ResStr("crAniUserClickObject").arg(who);
    // The root resolves to no object by design, so it is left out of the test for a missing
    // trigger.
    if (!root && !AniTriggerObject(item, canvas))
        text += QLatin1Char(' ') + ResStr("crAniTriggerMissing");
    return text;
}

std::vector<TAniRow> BuildAnimationRows(const std::vector<TKRVAnimationItem*>& sorted, const TControl* canvas)
{
    std::vector<TAniRow> rows;
    // An estimate of one header per two items: 10 items reserve 16 rows. More groups just make the
    // vector grow.
    rows.reserve(sorted.size() + sorted.size() / 2 + 1);
    const TKRVAnimationItem* prev = nullptr;
    for (TKRVAnimationItem* item : sorted) {
        // With no previous item this is true, so a list that is not empty starts with a header.
        if (StartsNewGroup(prev, *item)) {
            TAniRow header;
            header.header = true;
            header.scope = item->Scope;
            // The header borrows the first item of its group, so code that takes items from rows
            // has to check the header flag as well.
            header.item = item;
            header.triggerElement = AniTriggerObject(*item, canvas);
            header.text = AniGroupHeaderText(*item, canvas);
            // An id of 0 makes MakeKey fall back on the trigger text, which serves the root and
            // names that resolve to nothing.
            header.id = header.triggerElement ? header.triggerElement->Serial() : 0;
            header.MakeKey();
            rows.push_back(std::move(header));
        }
        TAniRow row;
        row.scope = item->Scope;
        row.item = item;
        row.id = item->Serial();
        row.MakeKey();
        rows.push_back(std::move(row));
        prev = item;
    }
    return rows;
}

std::vector<TAniRow> AnimationRowsOf(const TControl* canvas)
{
    std::vector<TKRVAnimationItem*> items = CollectAnimations(canvas);
    SortAnimations(items);
    return BuildAnimationRows(items, canvas);
}

// Label and duration come first, then the values that matter for the kind. Fill, text colour, show
// and hide add nothing more.
QString AniDescription(const TKRVAnimationItem& item)
{
    QString label;
    int icon = -1;
    AnimationName(item.Kind, label, icon);
    auto num = [](float v) { return FormatDecimal(1, v); };
    QString text = label + QLatin1Char(' ') + num(item.Duration) + QLatin1Char('s');
    switch (item.Kind) {
    case TAnimationKind::ScaleBy:
        text += QLatin1Char(' ') + num(item.Value1 * 100) + QLatin1Char('%');
        // The second factor is added when it differs: 1.1 and 1.1 show one percentage, 1.1 and 1.2
        // show two.
        if (item.Value2 != item.Value1)
            text += QLatin1Char(' ') + num(item.Value2 * 100) + QLatin1Char('%');
        break;
    case TAnimationKind::RotateBy:
        text += QLatin1Char(' ') + num(item.Value1) + QChar(0x00B0);
        break;
    case TAnimationKind::MoveBy:
        text += QLatin1Char(' ') + num(item.Value1) + QLatin1Char(' ') + num(item.Value2);
        break;
    case TAnimationKind::Opacity:
        text += QLatin1Char(' ') + num(item.Value1 * 100) + QLatin1Char('%');
        break;
    case TAnimationKind::StrokeColor:
        // An outline type of 0 is named as none; other types are not described.
        if (int(item.Value1) == 0)
            text += QLatin1Char(' ') + ResStr("crNone");
        break;
    default:
        break;
    }
    return text;
}
