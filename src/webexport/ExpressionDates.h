#pragma once
// Date-time values of the expression evaluator: doubles counting days since
// 30 December 1899, the fraction being the time of day (for days before that
// the time counts away from zero: -1.25 is 29 December 1899, 06:00). The
// calendar arithmetic is our own, proleptic Gregorian, years 1 to 9999.
#include <QDateTime>
#include <QString>
#include <optional>

// "dd.mm.yyyy hh:nn:ss" when the value has a time of day above zero,
// otherwise "dd.mm.yyyy". The day is that of the value truncated, the time
// rounded to the millisecond. Raises EConvertError for a day outside the
// years 1 to 9999 (EInvalidOp, EOverflow for NaN and infinities).
QString DateTimeText(double value);

// A date literal's text: "dd.mm.yyyy" (day and month of one or two digits)
// or "yyyy-mm-dd", a real date in the years 1 to 9999. Anything else
// answers nothing.
std::optional<double> ReadDateText(const QString& text);

// The date number of a day of the calendar (no check).
double DateNumber(int year, int month, int day);
// The date-time number of a local date and time, to the millisecond.
double DateTimeNumber(const QDateTime& dateTime);
