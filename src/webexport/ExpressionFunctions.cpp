/*
 * Implements the evaluator's built-in functions as tree nodes that own their parameter lists.
 * CreateBuiltInFunction looks a name up in the tables, and its position there becomes the node's
 * operator. Parameters are checked when a value is read, not when the node is built, so a wrong
 * call raises only on reading. Operators that a getter does not handle go to the conversion rules
 * of TExpression.
 */
#include "webexport/ExpressionFunctions.h"

#include "webexport/ExpressionNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The position is cast to TExprType and indexes the name in messages, so the order must match that
// enumeration. The next two tables are tied to TMF and TSF in the same way.
const char* const kCastNames[] = {"STRING", "FLOAT", "DATETIME", "INTEGER", "BOOLEAN"};
const char* const kMathNames[] = {"TRUNC", "ROUND", "ABS", "ARCTAN", "COS", "EXP", "FRAC",
                                  "INT",   "LN",    "PI",  "SIN",    "SQR", "SQRT", "POWER"};
const char* const kStringNames[] = {"UPPER", "LOWER", "COPY", "POS", "LENGTH"};

template <size_t N>
int IndexOfName(const char* const (&names)[N], const QString& name)
{
    // The match is exact: "sin" does not find "SIN", so names have to arrive in capitals.
    for (size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return int(i);
    return -1;
}

// The letters a to z (A to Z) changed, every other character kept.
QString ChangeAsciiCase(QString text, char16_t from, char16_t to)
{
    for (QChar& c : text)
        if (c.unicode() >= from && c.unicode() <= from + 25)
            c = QChar(char16_t(c.unicode() - from + to));
    return text;
}

// conditionDepth counts the OnBranch calls now running on this thread, conditionReads those made
// since the outermost one began.
thread_local int conditionDepth = 0;
thread_local int conditionReads = 0;

} // namespace

// --- TParameterList, TFunction ------------------------------------------------

const TExpression& TParameterList::GetParam(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return *items_[size_t(i)];
}

int TParameterList::Height() const
{
    // An empty list has height 0, which gives its function height 1, like a leaf.
    int tallest = 0;
    for (const auto& item : items_)
        tallest = std::max(tallest, item->Height());
    return tallest;
}

TFunction::TFunction(std::unique_ptr<TParameterList> parameterList)
    : parameterList_(std::move(parameterList))
{
    // Reads the member, since the argument has already been moved from. The list itself adds no
    // level to the tree.
    SetHeightAbove(parameterList_ ? parameterList_->Height() : 0);
}

const TExpression& TFunction::GetParam(int n) const
{
    // A call without a list raises the same error as a position outside one.
    if (!parameterList_)
        throw EListError(n);
    return parameterList_->GetParam(n);
}

void TFunction::RaiseInvalidParameter(const char* name)
{
    throw EExpression(QStringLiteral("Invalid parameter to %1").arg(QLatin1String(name)));
}

// --- TTypeCast ----------------------------------------------------------------

TTypeCast::TTypeCast(std::unique_ptr<TParameterList> parameterList, TExprType op)
    : TFunction(std::move(parameterList))
    , operator_(op)
{
}

const TExpression& TTypeCast::Parameter() const
{
    // Only a missing parameter is refused here; further ones are ignored.
    if (ParameterCount() == 0)
        RaiseInvalidParameter(kCastNames[operator_]);
    return GetParam(0);
}

// --- TMathExpression ----------------------------------------------------------

TMathExpression::TMathExpression(std::unique_ptr<TParameterList> parameterList, TMF op)
    : TFunction(std::move(parameterList))
    , operator_(op)
{
}

void TMathExpression::CheckParameters() const
{
    // PI accepts whatever parameters it is given and never reads them.
    if (operator_ == mfPi)
        return;
    const int expected = operator_ == mfPower ? 2 : 1;
    // A wrong count keeps the loop from starting, so GetParam stays in range and the message names
    // the function instead of a list index.
    bool valid = ParameterCount() == expected;
    for (int i = 0; valid && i < expected; ++i)
        valid = GetParam(i).ExprType() != ttString;
    if (!valid)
        RaiseInvalidParameter(kMathNames[operator_]);
}

double TMathExpression::AsFloat() const
{
    CheckParameters();
    if (operator_ == mfTrunc || operator_ == mfRound)
        return TExpression::AsFloat();
    if (operator_ == mfPi)
        return M_PI;
    if (operator_ == mfPower) {
        // The exponent is read first, so its error is the one raised when both parameters fail.
        const double y = GetParam(1).AsFloat();
        return CheckedFloat(std::pow(GetParam(0).AsFloat(), y));
    }
    const double x = GetParam(0).AsFloat();
    double result = 0;
    switch (operator_) {
    case mfAbs:
        result = std::fabs(x);
        break;
    case mfArcTan:
        result = std::atan(x);
        break;
    case mfCos:
        result = std::cos(x);
        break;
    case mfExp:
        result = std::exp(x);
        break;
    case mfFrac:
        // The sign is kept: -1.25 gives -0.25.
        result = x - std::trunc(x);
        break;
    case mfInt:
        result = std::trunc(x);
        break;
    case mfLn:
        result = std::log(x);
        break;
    case mfSin:
        result = std::sin(x);
        break;
    case mfSqr:
        result = x * x;
        break;
    default: // mfSqrt
        result = std::sqrt(x);
        break;
    }
    // Bad arguments are caught by their result: SQRT of -1 gives NaN, LN of 0 minus infinity.
    return CheckedFloat(result);
}

int32_t TMathExpression::AsInteger() const
{
    CheckParameters();
    switch (operator_) {
    case mfTrunc:
        return TruncToInteger(GetParam(0).AsFloat());
    case mfRound:
        return RoundToInteger(GetParam(0).AsFloat());
    case mfAbs: {
        const int32_t value = GetParam(0).AsInteger();
        // Plain negation of -2147483648 would overflow int32_t, which is undefined.
        return value < 0 ? NegWrapped(value) : value;
    }
    default:
        return TExpression::AsInteger();
    }
}

// --- TStringExpression --------------------------------------------------------

TStringExpression::TStringExpression(std::unique_ptr<TParameterList> parameterList, TSF op)
    : TFunction(std::move(parameterList))
    , operator_(op)
{
}

void TStringExpression::CheckParameters() const
{
    // Indexed by the operator, in the order of kStringNames: COPY takes three parameters, POS two.
    static const int expectedCounts[] = {1, 1, 3, 2, 1};
    bool valid = ParameterCount() == expectedCounts[operator_];
    for (int i = 0; i < ParameterCount(); ++i) {
        const TExprType type = GetParam(i).ExprType();
        // COPY wants whole numbers for position and count; a float raises rather than being cut.
        if (operator_ == sfCopy && i > 0 && type != ttInteger && type != ttBoolean)
            valid = false;
    }
    if (!valid)
        RaiseInvalidParameter(kStringNames[operator_]);
}

QString TStringExpression::AsString() const
{
    CheckParameters();
    switch (operator_) {
    case sfUpper:
        return ChangeAsciiCase(GetParam(0).AsString(), u'a', u'A');
    case sfLower:
        return ChangeAsciiCase(GetParam(0).AsString(), u'A', u'a');
    case sfCopy: {
        const QString text = GetParam(0).AsString();
        // A position below 1 becomes 1 without shortening the count: COPY of "abcd" from -1 for 2
        // gives "ab".
        const int64_t index = std::max<int64_t>(GetParam(1).AsInteger(), 1);
        const int64_t count = GetParam(2).AsInteger();
        if (index > text.size() || count <= 0)
            return QString();
        // mid stops at the end of the text: "abcd" from 3 for 10 becomes mid(2, 4) and gives "cd".
        return text.mid(qsizetype(index - 1), qsizetype(std::min<int64_t>(count, text.size())));
    }
    default:
        return TExpression::AsString();
    }
}

int32_t TStringExpression::AsInteger() const
{
    CheckParameters();
    switch (operator_) {
    case sfPos: {
        const QString sub = GetParam(0).AsString();
        const QString text = GetParam(1).AsString();
        // indexOf counts from 0 and answers -1 for no match, so adding 1 gives a position from 1,
        // or 0. Empty text is handled apart, because indexOf would find it at the start.
        return sub.isEmpty() ? 0 : int32_t(text.indexOf(sub) + 1);
    }
    case sfLength:
        // Counts UTF-16 units, so a character outside the basic plane counts as two.
        return int32_t(GetParam(0).AsString().size());
    default:
        return TExpression::AsInteger();
    }
}

// --- TConditional -------------------------------------------------------------

TConditional::TConditional(std::unique_ptr<TParameterList> parameterList)
    : TFunction(std::move(parameterList))
{
}

// All getters of a conditional, ExprType included, come through here. Each call reads the
// condition twice, for its type and its value, so an IF used as the condition of another is
// entered twice per read. The work can double with each level, which the height limit does not
// bound; the count of reads does.
template <typename T>
T TConditional::OnBranch(T (TExpression::*getter)() const) const
{
    struct Depth {
        Depth()
        {
            // Only the outermost conditional resets the count, so all those nested in it draw on
            // one allowance.
            if (conditionDepth++ == 0)
                conditionReads = 0;
        }
        // Runs on exceptions too; otherwise one raised error would leave the depth above 0 and the
        // count would never be reset.
        ~Depth() { --conditionDepth; }
    } depth;
    if (++conditionReads > kMaxConditionReads)
        throw EExpression(QStringLiteral("Expression too complex to evaluate"));
    // The count is tested first, so GetParam(0) is reached only when it exists.
    if (ParameterCount() != 3 || GetParam(0).ExprType() != ttBoolean)
        throw EExpression(QStringLiteral("Invalid parameters to If"));
    // Only the chosen branch is read; an error waiting in the other, such as a division by zero,
    // is not raised.
    const TExpression& branch = GetParam(0).AsBoolean() ? GetParam(1) : GetParam(2);
    return (branch.*getter)();
}

QString TConditional::AsString() const { return OnBranch(&TExpression::AsString); }
double TConditional::AsFloat() const { return OnBranch(&TExpression::AsFloat); }
int32_t TConditional::AsInteger() const { return OnBranch(&TExpression::AsInteger); }
bool TConditional::AsBoolean() const { return OnBranch(&TExpression::AsBoolean); }
double TConditional::AsDateTime() const { return OnBranch(&TExpression::AsDateTime); }
// The type is that of the chosen branch, so it can change whenever the condition does.
TExprType TConditional::ExprType() const { return OnBranch(&TExpression::ExprType); }

// --- built-in names -----------------------------------------------------------

std::unique_ptr<TExpression> CreateBuiltInFunction(const QString& name, std::unique_ptr<TParameterList>& parameterList)
{
    if (name == QLatin1String("IF"))
        return std::make_unique<TConditional>(std::move(parameterList));
    if (const int cast = IndexOfName(kCastNames, name); cast >= 0)
        return std::make_unique<TTypeCast>(std::move(parameterList), TExprType(cast));
    if (const int math = IndexOfName(kMathNames, name); math >= 0)
        return std::make_unique<TMathExpression>(std::move(parameterList), TMF(math));
    if (const int text = IndexOfName(kStringNames, name); text >= 0)
        return std::make_unique<TStringExpression>(std::move(parameterList), TSF(text));
    // The list is moved from only on a match, so for an unknown name the caller still owns it.
    return nullptr;
}
