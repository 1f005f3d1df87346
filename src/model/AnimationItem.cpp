/*
 * Hands out item serials and defines two orderings: a three-way comparison that ends with the rank
 * of the kind, and a fixed-width text key.
 */
#include "model/AnimationItem.h"

#include <atomic>

uint64_t TKRVAnimationItem::NextAnimationItemSerial()
{
    // The atomic increment keeps threads from drawing the same number; the first serial is 1.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

int AnimationKindRank(TAnimationKind kind)
{
    switch (kind) {
    case TAnimationKind::MoveBy:
        return 0;
    case TAnimationKind::RotateBy:
        return 1;
    case TAnimationKind::ScaleBy:
        return 2;
    case TAnimationKind::FadeIn:
        return 3;
    case TAnimationKind::Show:
        return 4;
    case TAnimationKind::Hide:
        return 5;
    case TAnimationKind::FillColor:
        return 6;
    case TAnimationKind::StrokeColor:
        return 7;
    default:
        // Other kinds rank by their place in the enum, so moving an enumerator changes the sort
        // order.
        return int(kind);
    }
}

int CompareAnimationItems(const TKRVAnimationItem& a, const TKRVAnimationItem& b)
{
    if (a.Scope != b.Scope)
        return int(a.Scope) < int(b.Scope) ? -1 : 1;
    if (const int t = QString::compare(a.Trigger, b.Trigger, Qt::CaseInsensitive); t != 0)
        return t < 0 ? -1 : 1;
    const int ra = AnimationKindRank(a.Kind), rb = AnimationKindRank(b.Kind);
    return ra == rb ? 0 : (ra < rb ? -1 : 1);
}

QString AnimationSequenceKey(const TKRVAnimationItem& item)
{
    // A negative Index counts as 0. Padding to eight digits lets keys compare as text: FrameIn
    // with Index 5 and no StartWithPrev gives 5000, hex 1388, so "E000013880".
    const qint64 index = item.Index < 0 ? 0 : qint64(item.Index) * 1000;
    QString key = item.Scope == TAnimationScope::FrameOut ? QStringLiteral("X") : QStringLiteral("E");
    key += QStringLiteral("%1").arg(quint32(index), 8, 16, QLatin1Char('0')).toUpper();
    key += item.StartWithPrev ? QLatin1Char('1') : QLatin1Char('0');
    return key;
}
