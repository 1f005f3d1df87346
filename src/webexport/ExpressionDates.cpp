/*
 * Converts between calendar dates, day-count doubles and text. Dates pass through a count of days
 * from 1970, which kEpoch shifts to the evaluator's day zero. Writing splits a double into day and
 * milliseconds and turns the day back into a date; reading parses digits, checks the date and only
 * then computes its number.
 */
#include "webexport/ExpressionDates.h"

#include "webexport/ExpressionErrors.h"
#include "webexport/ExpressionNumbers.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t kMsecsPerDay = 86400000;

// Days from 1 January 1970 of a proleptic Gregorian date, and back
// (H. Hinnant's civil calendar algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, which puts the leap day at the year's end; January and
    // February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days before the month, with March as month 0: April is month 1 and gives (153 + 2) / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080
    // - 719468 is 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    // Integer division cuts toward zero, so negative counts are shifted first to round down to the
    // era they lie in.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days. The last day of an era, doe 146096, gives 145999 / 365 =
    // 399; without them it would give year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Must stay above the next two constants, which subtract it. They come to -693593 and 2958465.
const int64_t kEpoch = DaysFromCivil(1899, 12, 30);
const int64_t kFirstDay = DaysFromCivil(1, 1, 1) - kEpoch;
const int64_t kLastDay = DaysFromCivil(9999, 12, 31) - kEpoch;

bool IsRealDate(int year, int month, int day)
{
    // The month is checked before it indexes the table of lengths.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Between minDigits and maxDigits decimal digits at pos, moved past them.
std::optional<int> ReadNumber(const QString& text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int count = 0;
    // Stops at maxDigits even if more digits follow; the caller's next Expect or its check for the
    // end of the text then fails.
    while (pos < text.size() && count < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    if (count < minDigits)
        return std::nullopt;
    return value;
}

bool Expect(const QString& text, qsizetype& pos, char16_t c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

} // namespace

double DateNumber(int year, int month, int day) { return double(DaysFromCivil(year, month, day) - kEpoch); }

double DateTimeNumber(const QDateTime& dateTime)
{
    const double day = double(DaysFromCivil(dateTime.date().year(), dateTime.date().month(), dateTime.date().day()) - kEpoch);
    const double time = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
    // 28 December 1899, 18:00 is -2 - 0.75 = -2.75. Adding the time would give -1.25, which is a
    // different moment on the 29th.
    return day < 0 ? day - time : day + time;
}

QString DateTimeText(double value)
{
    CheckedFloat(value);
    const double whole = std::trunc(value);
    // The range is compared as doubles before the cast, since converting a double that int64_t
    // cannot hold is undefined.
    int64_t day = whole >= double(kFirstDay) && whole <= double(kLastDay) ? int64_t(whole) : kFirstDay - 1;
    const double fraction = value - whole;
    int64_t msecs = int64_t(std::nearbyint(std::fabs(fraction) * double(kMsecsPerDay)));
    if (msecs >= kMsecsPerDay) {
        // A time that rounds up to midnight is the start of the next day.
        msecs -= kMsecsPerDay;
        day += 1;
    }
    if (day < kFirstDay || day > kLastDay)
        throw EConvertError::NotDate(GeneralNumberText(value));

    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    CivilFromDays(day + kEpoch, year, month, dayOfMonth);
    QString text = TwoDigits(dayOfMonth) + u'.' + TwoDigits(month) + u'.' + QString::number(year).rightJustified(4, u'0');
    if (fraction > 0) {
        // Whole seconds, the rest cut off: a fraction of 0.5 is 43200000 ms, 43200 seconds,
        // 12:00:00.
        const int64_t seconds = msecs / 1000;
        text += u' ' + TwoDigits(int(seconds / 3600)) + u':' + TwoDigits(int(seconds / 60 % 60)) + u':'
              + TwoDigits(int(seconds % 60));
    }
    return text;
}

std::optional<double> ReadDateText(const QString& input)
{
    const QString& text = input;
    qsizetype pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // A dash as the fifth character settles on the year-first form; a failure there does not fall
    // back to the other one.
    if (text.size() >= 5 && text[4] == u'-') {
        const auto y = ReadNumber(text, pos, 4, 4);
        if (!y || !Expect(text, pos, u'-'))
            return std::nullopt;
        const auto m = ReadNumber(text, pos, 2, 2);
        if (!m || !Expect(text, pos, u'-'))
            return std::nullopt;
        const auto d = ReadNumber(text, pos, 2, 2);
        if (!d)
            return std::nullopt;
        year = *y;
        month = *m;
        day = *d;
    } else {
        const auto d = ReadNumber(text, pos, 1, 2);
        if (!d || !Expect(text, pos, u'.'))
            return std::nullopt;
        const auto m = ReadNumber(text, pos, 1, 2);
        if (!m || !Expect(text, pos, u'.'))
            return std::nullopt;
        const auto y = ReadNumber(text, pos, 4, 4);
        if (!y)
            return std::nullopt;
        year = *y;
        month = *m;
        day = *d;
    }
    // The whole text must be used up, so "1.2.20201" or a trailing space answers nothing.
    // DateNumber does not check, so the date is checked here.
    if (pos != text.size() || !IsRealDate(year, month, day))
        return std::nullopt;
    return DateNumber(year, month, day);
}
