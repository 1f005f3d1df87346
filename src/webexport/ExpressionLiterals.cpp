/*
 * Text forms of the float and date-time literals, handed to the shared formatters.
 */
#include "webexport/ExpressionLiterals.h"

#include "webexport/ExpressionDates.h"
#include "webexport/ExpressionNumbers.h"

QString TFloatLiteral::AsString() const { return GeneralNumberText(asFloat_); }

QString TDateTimeLiteral::AsString() const { return asDateTime_ > 0 ? DateTimeText(asDateTime_) : QString(); }
