/*
 * Does the arithmetic behind the position dialog without touching a widget or changing an element.
 * ReadPositionValues folds the selection into one record, widening each field's range element by
 * element and blanking a flag at the first disagreement. The spin and ratio functions go the other
 * way, from a field's text to a number, and share ReadNumber so that both accept the same input.
 */
#include "panels/find/PositionValues.h"

#include "shell/MainCommands.h"

#include "files/XmlHelpers.h"
#include "model/KRVObject.h"
#include "platform/Types.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace {

const QString kHideOffline = QStringLiteral("ztohideoffline");

// A number as the user typed it, in their locale or with a point; none
// for text that is no finite number.
std::optional<double> ReadNumber(const QString& text)
{
    bool ok = false;
    // The locale goes first, so text that both readings would accept takes the locale's meaning.
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

bool TPositionValues::RatioLockable() const
{
    // With neither side mixed, the maximum stands for every element's size. An empty selection
    // counts as mixed and is refused too.
    return !Mixed(pfWidth) && !Mixed(pfHeight) && !SameValue(maximum[pfWidth], 0)
        && !SameValue(maximum[pfHeight], 0);
}

QString FormatPositionNumber(float value) { return FormatDecimal(2, value); }

TPositionValues ReadPositionValues(const std::vector<TKRVObject*>& objects)
{
    TPositionValues v;
    v.count = int(objects.size());
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    bool first = true;
    for (TKRVObject* o : objects) {
        // Only the sizes are scaled; position and rotation are taken as they are. A width of 100
        // at scale 0.5 reads as 50.
        const float f = ScaleToSlide(*o);
        const std::array<float, pfCount> values = {float(o->Position().x()), float(o->Position().y()),
                                                   o->Width() * f, o->Height() * f, o->RotationAngle()};
        const QString magnetic = flag(o->Magnetic());
        const QString displayNone = flag(!o->Display());
        const QString hideOffline = flag(o->HtmlClasses().contains(kHideOffline));
        if (first) {
            // The first element seeds both ends; starting from the zeros of a new record would
            // pull every minimum down to 0 or below.
            v.minimum = values;
            v.maximum = values;
            v.magnetic = magnetic;
            v.displayNone = displayNone;
            v.hideOffline = hideOffline;
            if (objects.size() == 1)
                v.name = o->Name();
            first = false;
            continue;
        }
        for (int i = 0; i < pfCount; ++i) {
            v.minimum[size_t(i)] = std::min(v.minimum[size_t(i)], values[size_t(i)]);
            v.maximum[size_t(i)] = std::max(v.maximum[size_t(i)], values[size_t(i)]);
        }
        // Once blank a flag stays blank, since later elements bring "1" or "0", never an empty
        // string.
        if (v.magnetic != magnetic)
            v.magnetic.clear();
        if (v.displayNone != displayNone)
            v.displayNone.clear();
        if (v.hideOffline != hideOffline)
            v.hideOffline.clear();
    }
    // Without the count test an empty selection, whose ranges are all 0 to 0, would show "0"
    // everywhere and look unrotated.
    for (int i = 0; i < pfCount && v.count > 0; ++i)
        if (SameValue(v.minimum[size_t(i)], v.maximum[size_t(i)]))
            v.text[size_t(i)] = FormatPositionNumber(v.minimum[size_t(i)]);
    return v;
}

int SpinPositionValue(const QString& text, float minimum, float maximum, bool up, bool rotation)
{
    // Whole numbers stepped as doubles and made an int last, saturating: a
    // typed 1e20 or a range beyond int (or NaN) converts safely.
    const std::optional<double> typed = ReadNumber(text);
    // Halves round to the even number, so 12.5 goes up to 13, by way of 12. A mixed range of 50 to
    // 80 steps up to 81 and down to 49.
    double value = std::nearbyint(typed ? *typed : double(up ? maximum : minimum));
    value += up ? 1 : -1;
    // One down from 0 gives -1 and so 359; one up from 359 gives 360 and so 0.
    if (rotation) {
        if (value < 0)
            value += 360;
        if (value >= 360)
            value -= 360;
    }
    return RoundEven(value);
}

QString LockedRatioText(const QString& typed, float maximumTyped, float maximumOther)
{
    const std::optional<double> value = ReadNumber(typed);
    if (!value || SameValue(maximumTyped, 0))
        return QString();
    // The 'f' format keeps large results out of exponent notation.
    return QString::number(std::nearbyint(*value / maximumTyped * maximumOther), 'f', 0);
}
