/*
 * Turns the text of an expression into a tree of TExpression nodes; nothing is evaluated here.
 * ParseExpression sets up a TExpressionParser for one text, and Parse starts at the loosest
 * operator level. ParseLevel goes down level by level until ParseFactor reads a literal, an
 * identifier, a unary operator or a parenthesis, and parentheses and parameter lists lead back to
 * the loosest level. The methods share pos_, which only moves forward, and depth_, which limits
 * the recursion. Errors leave as exceptions, and the unique_ptrs on the way free the nodes built
 * so far.
 */
#include "webexport/ExpressionParser.h"

#include "webexport/ExpressionDates.h"
#include "webexport/ExpressionLiterals.h"
#include "webexport/ExpressionNumbers.h"
#include "webexport/ExpressionOperators.h"

#include <cmath>
#include <optional>

namespace {

constexpr qsizetype kMaxLiteralLength = 4096;
// Counts digits, point, E and the minus of the exponent together.
constexpr qsizetype kMaxNumberLength = 28;

// Code unit 0 must not count as blank: At answers 0 past the end, and SkipBlanks would otherwise
// never stop there.
bool IsBlank(char16_t c) { return c >= 1 && c <= 32; }
// ParseLevel stops at these without an error; its caller decides whether a ")" or "," is in place.
bool IsTermEnd(char16_t c) { return c == 0 || c == u')' || c == u','; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// The point counts as a start, so ".5" is read as an identifier and not as a number; a number has
// to begin with a digit.
bool IsIdentifierStart(char16_t c) { return c == u'.' || c == u'_' || IsLetter(c); }
bool IsIdentifierChar(char16_t c) { return IsIdentifierStart(c) || IsDigit(c); }
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

[[noreturn]] void Raise(const char* message) { throw EExpression(QString::fromLatin1(message)); }

// From loosest to tightest. ParseOperand adds 1 to reach the next tighter level, so the order of
// the enumerators is the precedence.
enum TLevel { lvRelational, lvSum, lvProduct, lvPower, lvFactor };

TLevel LevelOf(TOperator op)
{
    switch (op) {
    case opPlus:
    case opMinus:
    case opOr:
    case opXor:
        return lvSum;
    case opMult:
    case opDivide:
    case opDiv:
    case opMod:
    // AND binds like "*" and OR like "+", both tighter than comparisons. "a<1 AND b<2" is
    // therefore read as (a<(1 AND b))<2, and conditions to be joined need parentheses.
    case opAnd:
    case opShl:
    case opShr:
        return lvProduct;
    case opExp:
        return lvPower;
    case opNot:
        return lvFactor;
    default:
        return lvRelational;
    }
}

class TExpressionParser {
public:
    TExpressionParser(const QString& text, const TIdentifierFunction& callback)
        : text_(text)
        , end_(text.indexOf(QChar(0)) >= 0 ? text.indexOf(QChar(0)) : text.size())
        , callback_(callback)
    {
    }

    std::unique_ptr<TExpression> Parse()
    {
        auto tree = ParseLevel(lvRelational);
        // ParseLevel stops quietly at what it cannot use, so leftovers show up here: "1 2" fails
        // at the 2 and "1)" at the parenthesis.
        if (pos_ < end_)
            throw EExpression(QStringLiteral("%1 not appropriate").arg(text_[pos_]));
        return tree;
    }

private:
    // Parentheses, unary operators and parameter lists nest at most
    // kMaxExpressionDepth deep.
    class TNesting {
    public:
        explicit TNesting(int& depth)
            : depth_(depth)
        {
            if (++depth_ > kMaxExpressionDepth) {
                // A constructor that throws gets no destructor call, so the count is taken back by
                // hand.
                --depth_;
                RaiseNestedTooDeeply();
            }
        }
        ~TNesting() { --depth_; }

    private:
        int& depth_;
    };

    // Reading past the end gives 0, which lets callers look one character ahead without a check of
    // their own.
    char16_t At(qsizetype pos) const { return pos < end_ ? text_[pos].unicode() : u'\0'; }
    char16_t Current() const { return At(pos_); }

    void SkipBlanks()
    {
        while (IsBlank(Current()))
            ++pos_;
    }

    // The operator at pos, which moves past it; nothing (pos unchanged) when
    // none stands there.
    std::optional<TOperator> ReadOperator(qsizetype& pos) const
    {
        const char16_t c = At(pos);
        const char16_t next = At(pos + 1);
        switch (c) {
        case u'*': ++pos; return opMult;
        case u'+': ++pos; return opPlus;
        case u'-': ++pos; return opMinus;
        case u'/': ++pos; return opDivide;
        case u'=': ++pos; return opEq;
        case u'^': ++pos; return opExp;
        case u'<':
            pos += next == u'=' || next == u'>' ? 2 : 1;
            return next == u'=' ? opLTE : next == u'>' ? opNEQ : opLT;
        case u'>':
            pos += next == u'=' ? 2 : 1;
            return next == u'=' ? opGTE : opGT;
        default:
            break;
        }
        // The first letters of all the operator words, a quick way out before a word is collected.
        if (!QStringView(u"ADMNOSX").contains(QChar(Upper(c))))
            return std::nullopt;
        // Up to four word characters; only a word of two or three that is an
        // operator counts (ORDER, ANDY, AN are no operators).
        QString word;
        // The fourth character shows that a word goes on: "DIV2" gives DIV2, matches no entry and
        // stays an identifier.
        for (qsizetype p = pos; word.size() < 4 && (IsIdentifierChar(At(p))); ++p)
            word += QChar(Upper(At(p)));
        static const struct {
            const char* word;
            TOperator op;
        } words[] = {{"NOT", opNot}, {"DIV", opDiv}, {"MOD", opMod}, {"AND", opAnd},
                     {"SHL", opShl}, {"SHR", opShr}, {"OR", opOr},   {"XOR", opXor}};
        for (const auto& entry : words) {
            if (word == QLatin1String(entry.word)) {
                pos += word.size();
                return entry.op;
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<TExpression> ParseOperand(TLevel level)
    {
        return level == lvPower ? ParseFactor() : ParseLevel(TLevel(level + 1));
    }

    // Each turn makes the tree so far the left operand of the next operator: "8-3-2" becomes
    // (8-3)-2, and "2^3^2" becomes (2^3)^2.
    std::unique_ptr<TExpression> ParseLevel(TLevel level)
    {
        auto left = ParseOperand(level);
        for (;;) {
            SkipBlanks();
            if (IsTermEnd(Current()))
                break;
            qsizetype pos = pos_;
            const auto op = ReadOperator(pos);
            // pos_ has not moved past the operator yet, so an outer level can read it again. In
            // "2*3+4" the product level stops at "+" and the sum level takes it. NOT has the
            // factor level and never matches here.
            if (!op || LevelOf(*op) != level)
                break;
            pos_ = pos;
            auto right = ParseOperand(level);
            if (level == lvRelational)
                left = std::make_unique<TRelationalOp>(*op, std::move(left), std::move(right));
            else
                left = std::make_unique<TBinaryOp>(*op, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<TExpression> ParseFactor()
    {
        SkipBlanks();
        qsizetype pos = pos_;
        if (const auto op = ReadOperator(pos)) {
            // Only these three can stand before an operand; "*3" ends here.
            if (*op != opNot && *op != opPlus && *op != opMinus)
                throw EExpression(QStringLiteral("%1 not allowed here").arg(OperatorName(*op)));
            pos_ = pos;
            TNesting nesting(depth_);
            // The operand is a factor, not a whole power, so a sign binds tighter than "^": "-2^2"
            // becomes (-2)^2.
            return std::make_unique<TUnaryOp>(*op, ParseFactor());
        }
        const char16_t c = Current();
        if (c == u'\'')
            return ParseString();
        if (c == u'$')
            return ParseHex();
        if (c == u'#')
            return ParseDate();
        if (IsDigit(c))
            return ParseNumber();
        if (c == u'(') {
            TNesting nesting(depth_);
            ++pos_;
            auto inner = ParseLevel(lvRelational);
            if (!inner)
                Raise("invalid sub-expression");
            // ParseLevel has already skipped the blanks after its last operand, so the parenthesis
            // can be tested directly. "(1,2)" fails here at the comma.
            if (Current() != u')')
                Raise(" ) expected");
            ++pos_;
            return inner;
        }
        if (IsIdentifierStart(c))
            return ParseIdentifier();
        Raise(IsTermEnd(c) ? "Unexpected end of factor" : "Syntax error");
    }

    std::unique_ptr<TExpression> ParseString()
    {
        ++pos_;
        QString text;
        for (;;) {
            if (pos_ >= end_)
                Raise("Unterminated string");
            // A quote ends the string unless a second one follows, which then stands for one quote
            // in the text: 'it''s' gives it's, and '' gives an empty string.
            if (Current() == u'\'') {
                ++pos_;
                if (Current() != u'\'')
                    break;
            }
            if (text.size() > kMaxLiteralLength)
                Raise("String too long");
            text += QChar(Current());
            ++pos_;
        }
        return std::make_unique<TStringLiteral>(text);
    }

    std::unique_ptr<TExpression> ParseHex()
    {
        ++pos_;
        QString digits = QStringLiteral("$");
        // Stops at the first character that is no hex digit. "$1G" yields the literal for $1, and
        // the G is then refused by Parse.
        while (IsHexDigit(Current())) {
            digits += QChar(Current());
            ++pos_;
            if (digits.size() - 1 > kMaxLiteralLength)
                Raise("Hex string too long");
        }
        const auto value = ReadIntegerText(digits);
        if (!value)
            Raise("Invalid char in hex number");
        return std::make_unique<TIntegerLiteral>(*value);
    }

    std::unique_ptr<TExpression> ParseDate()
    {
        ++pos_;
        QString text;
        for (;;) {
            if (pos_ >= end_)
                Raise("Unterminated date");
            const char16_t c = Current();
            ++pos_;
            if (c == u'#')
                break;
            text += QChar(c);
            if (text.size() > kMaxLiteralLength)
                Raise("Date string too long");
        }
        std::optional<double> value;
        // A hook that is set replaces ReadDateText completely: when it throws or gives an infinite
        // or NaN value, the built-in formats are not tried.
        if (const TConvertDate& hook = DateConversionHook()) {
            try {
                value = hook(text);
            } catch (const std::exception&) {
                value.reset();
            }
            if (value && !std::isfinite(*value))
                value.reset();
        } else {
            value = ReadDateText(text);
        }
        if (!value)
            Raise("Invalid char in date value");
        return std::make_unique<TDateTimeLiteral>(*value);
    }

    std::unique_ptr<TExpression> ParseNumber()
    {
        QString text;
        bool point = false;
        bool exponent = false;
        for (;;) {
            const char16_t c = Current();
            if (IsDigit(c)) {
                text += QChar(c);
                ++pos_;
            } else if (c == u'.') {
                if (point || exponent)
                    Raise("Bad numeric format");
                text += QChar(c);
                point = true;
                ++pos_;
            } else if (c == u'e' || c == u'E') {
                if (exponent)
                    Raise("Bad numeric format");
                text += u'E';
                exponent = true;
                ++pos_;
                if (Current() == u'-') {
                    text += u'-';
                    ++pos_;
                }
                // A digit must follow the E or its minus sign, so "1E5" and "1E-5" pass while "1E"
                // and "1E+5" fail.
                if (!IsDigit(Current()))
                    Raise("Bad numeric format");
            } else {
                break;
            }
            if (text.size() > kMaxNumberLength)
                Raise("Bad numeric format");
        }
        // Without point and exponent the literal is an integer. One that ReadIntegerText refuses
        // raises an error and is not tried as a float.
        if (!point && !exponent) {
            const auto value = ReadIntegerText(text);
            if (!value)
                throw EConvertError::NotInteger(text);
            return std::make_unique<TIntegerLiteral>(*value);
        }
        const auto value = ReadFloatText(text);
        if (!value)
            throw EConvertError::NotFloat(text);
        return std::make_unique<TFloatLiteral>(*value);
    }

    std::unique_ptr<TExpression> ParseIdentifier()
    {
        QString name;
        while (IsIdentifierChar(Current())) {
            name += QChar(Upper(Current()));
            ++pos_;
        }
        // Tested before any parenthesis is looked for, so TRUE and FALSE never take parameters and
        // reach neither the built-in functions nor the callback.
        if (name == QLatin1String("TRUE") || name == QLatin1String("FALSE"))
            return std::make_unique<TBooleanLiteral>(name == QLatin1String("TRUE"));
        SkipBlanks();
        std::unique_ptr<TParameterList> parameters;
        if (Current() == u'(') {
            TNesting nesting(depth_);
            parameters = std::make_unique<TParameterList>();
            do {
                // Steps over the "(" on the first turn and over a "," on later ones. Each turn
                // needs an expression, so "F()" raises an error; a call without parameters is
                // written without parentheses, and parameters then stays null.
                ++pos_;
                parameters->Add(ParseLevel(lvRelational));
            } while (Current() == u',');
            if (Current() != u')')
                Raise("Incorrectly formed parameters");
            ++pos_;
        }
        // Built-in functions come first, so the callback cannot redefine one.
        if (auto function = CreateBuiltInFunction(name, parameters))
            return function;
        if (callback_) {
            if (auto node = callback_(name, parameters))
                return node;
        }
        throw EExpression(QStringLiteral("Unknown Identifier %1").arg(name));
    }

    // A reference, like callback_: both arguments must outlive the parser, which ParseExpression
    // ensures by using it within a single statement.
    const QString& text_;
    const qsizetype end_;
    const TIdentifierFunction& callback_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

} // namespace

TConvertDate& DateConversionHook()
{
    // Created empty on the first call. An empty function tests as false, which sends ParseDate to
    // ReadDateText.
    static TConvertDate hook;
    return hook;
}

std::unique_ptr<TExpression> ParseExpression(const QString& text, const TIdentifierFunction& callback)
{
    return TExpressionParser(text, callback).Parse();
}
