#pragma once
// The errors of the expression evaluator. Every error that parsing or
// reading an expression raises belongs to one family, EEvaluatorError, and
// TktEvaluator::Evaluate catches that family and nothing else.
#include <QString>
#include <stdexcept>

class EEvaluatorError : public std::runtime_error {
public:
    explicit EEvaluatorError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    // The message as raised (what() is its UTF-8 form).
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// The evaluator's own messages (syntax, types, parameters).
class EExpression : public EEvaluatorError {
public:
    using EEvaluatorError::EEvaluatorError;
};

// Integer DIV or MOD by zero.
class EDivByZero : public EEvaluatorError {
public:
    EDivByZero() : EEvaluatorError(QStringLiteral("Division by zero")) {}
};

// A result that is not a number, or a float too large to become an integer.
class EInvalidOp : public EEvaluatorError {
public:
    EInvalidOp() : EEvaluatorError(QStringLiteral("Invalid floating point operation")) {}
};

// An infinite result.
class EOverflow : public EEvaluatorError {
public:
    EOverflow() : EEvaluatorError(QStringLiteral("Floating point overflow")) {}
};

// A literal that does not fit its type, or a date-time outside the calendar.
class EConvertError : public EEvaluatorError {
public:
    using EEvaluatorError::EEvaluatorError;
    static EConvertError NotInteger(const QString& text)
    {
        return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    static EConvertError NotFloat(const QString& text)
    {
        return EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
    static EConvertError NotDate(const QString& text)
    {
        return EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    }
};

// A parameter position outside a parameter list.
class EListError : public EEvaluatorError {
public:
    explicit EListError(int index) : EEvaluatorError(QStringLiteral("List index out of bounds (%1)").arg(index)) {}
};
