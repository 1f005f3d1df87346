/*
 * Turns an expression text into a tree and answers typed reads from that tree. Evaluate and
 * FillFieldList both go through Parse, whose callback sends identifiers to ResolveIdentifier while
 * the text is being parsed, not when a value is read. Evaluate keeps the tree for the As methods,
 * so it has to run before they give more than their defaults. FillFieldList drops the tree and
 * steers the same resolver through findFields_ and fieldList_. lastError_ is written by a failed
 * parse and also by an unresolved identifier, so it can hold a message although Evaluate returned
 * true.
 */
#include "webexport/KtEvaluator.h"

#include "webexport/EvaluatorRegistries.h"
#include "webexport/ExpressionDates.h"
#include "webexport/ExpressionLiterals.h"
#include "webexport/ExpressionNumbers.h"
#include "webexport/ExpressionParser.h"

#include <cmath>

namespace {

// Reads a node once in its own type; the value is not kept.
void ReadInOwnType(const TExpression& node)
{
    // The point is the evaluation itself: an error in a parameter is raised here, during parsing,
    // and so reaches Evaluate's catch instead of a later read.
    switch (node.ExprType()) {
    case ttString:
        (void)node.AsString();
        break;
    case ttFloat:
        (void)node.AsFloat();
        break;
    case ttDateTime:
        (void)node.AsDateTime();
        break;
    case ttInteger:
        (void)node.AsInteger();
        break;
    case ttBoolean:
        (void)node.AsBoolean();
        break;
    }
}

// The value of a "name=value" line: after the first "=", up to the next.
std::optional<QString> DirectParamValue(const QStringList& lines, const QString& name)
{
    // The first matching line wins. "a=1=2" gives "1", and "a=" gives an empty text, which is a
    // found value and differs from nullopt. A line that starts with "=" has no name and is passed
    // over.
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).section(u'=', 0, 0);
    }
    return std::nullopt;
}

bool SameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

TktEvaluator::TktEvaluator()
    : clock_([] { return QDateTime::currentDateTime(); })
{
}

TktEvaluator::~TktEvaluator() = default;

std::unique_ptr<TExpression> TktEvaluator::Parse(const QString& expression)
{
    // An empty text goes to the parser as a quoted empty string, so it yields a tree and no parse
    // error.
    return ParseExpression(expression.isEmpty() ? QStringLiteral("''") : expression,
                           [this](const QString& identifier, std::unique_ptr<TParameterList>& parameterList) {
                               return ResolveIdentifier(identifier, parameterList);
                           });
}

bool TktEvaluator::Evaluate(const QString& expression)
{
    // Both are cleared before parsing, so a failed parse cannot leave the previous tree readable.
    lastError_.clear();
    expression_.reset();
    try {
        expression_ = Parse(expression.isEmpty() ? exprText_ : expression);
        return true;
    } catch (const EEvaluatorError& error) {
        lastError_ = error.Message();
        return false;
    }
}

QString TktEvaluator::AsString() const { return expression_ ? expression_->AsString() : QString(); }
double TktEvaluator::AsFloat() const { return expression_ ? expression_->AsFloat() : 0; }
double TktEvaluator::AsDateTime() const { return expression_ ? expression_->AsFloat() : 0; }
int32_t TktEvaluator::AsInteger() const { return expression_ ? expression_->AsInteger() : 0; }
bool TktEvaluator::AsBoolean() const { return expression_ ? expression_->AsBoolean() : false; }
TExprType TktEvaluator::ExprType() const { return expression_ ? expression_->ExprType() : ttString; }

TEvaluatorVariant TktEvaluator::AsVariant() const
{
    // The cast picks the one-byte alternative; a plain 1 would be stored as int32_t, and the
    // caller could not tell a missing tree from an integer result.
    if (!expression_)
        return uint8_t(1);
    switch (expression_->ExprType()) {
    case ttString:
        return expression_->AsString();
    case ttFloat:
        return expression_->AsFloat();
    case ttDateTime:
        // Wrapped in its own type, because a bare double would look like a ttFloat result.
        return TVariantDateTime{expression_->AsDateTime()};
    case ttInteger:
        return expression_->AsInteger();
    default:
        return expression_->AsBoolean();
    }
}

std::unique_ptr<TExpression> TktEvaluator::ResolveIdentifier(const QString& identifier,
                                                             std::unique_ptr<TParameterList>& parameterList)
{
    // The hook comes first and can therefore replace a built-in function. A null node means it
    // does not know the identifier, and the chain goes on.
    if (const auto& hook = GlobalEvaluationHook()) {
        if (auto node = hook(identifier, parameterList))
            return node;
    }
    if (parameterList) {
        for (int i = 0; i < parameterList->Count(); ++i)
            ReadInOwnType(parameterList->GetParam(i));
    } else {
        const bool date = identifier == QLatin1String("DATE") || identifier == QLatin1String("DATENUM");
        const bool now = identifier == QLatin1String("NOW") || identifier == QLatin1String("NOWNUM");
        if (date || now) {
            // The clock is read while parsing and its value goes into a literal: later reads of
            // the same tree give the same time until Evaluate runs again.
            const QDateTime clock = clock_();
            const double value = date ? DateNumber(clock.date().year(), clock.date().month(), clock.date().day())
                                      : DateTimeNumber(clock);
            // DATENUM and NOWNUM carry the same number as DATE and NOW, but as a float.
            if (identifier.endsWith(QLatin1String("NUM")))
                return std::make_unique<TFloatLiteral>(value);
            return std::make_unique<TDateTimeLiteral>(value);
        }
    }

    // A missing list counts as 0 parameters. A special check may then replace the count, so that
    // calls with differing counts can reach one registered entry; the lookup needs name and count
    // to match.
    int32_t count = parameterList ? parameterList->Count() : 0;
    const auto& checks = SpecialCheckRegistry();
    if (const auto check = checks.find(identifier); check != checks.end())
        count = check->second(count);
    const auto& functions = FunctionRegistry();
    if (const auto function = functions.find(TRegIndex(identifier, count)); function != functions.end()) {
        if (auto node = function->second(*this, parameterList))
            return node;
    }

    // Stands before the conversions, OnEvaluate and the direct parameters, so these are not asked
    // while fields are collected. An identifier with parameters is answered but not listed. The
    // integer 1 lets the parse go on.
    if (findFields_ && fieldList_) {
        if (!parameterList && !fieldList_->contains(identifier, Qt::CaseInsensitive))
            fieldList_->append(identifier);
        return std::make_unique<TIntegerLiteral>(1);
    }

    // The parameter is converted now and stored as a literal; text that is no number gives 0.
    if (parameterList && parameterList->Count() == 1) {
        if (SameName(identifier, "AsInteger"))
            return std::make_unique<TIntegerLiteral>(ReadIntegerText(parameterList->GetAsString(0)).value_or(0));
        if (SameName(identifier, "AsFloat") || SameName(identifier, "AsDouble"))
            return std::make_unique<TFloatLiteral>(ReadFloatText(parameterList->GetAsString(0)).value_or(0));
    }

    if (OnEvaluate) {
        if (auto node = OnEvaluate(identifier, parameterList))
            return node;
    }

    if (!parameterList) {
        if (const auto value = DirectParamValue(directParams_, identifier))
            return std::make_unique<TStringLiteral>(*value);
    }

    // No exception: the parse succeeds, and an unknown NAME shows as "#NAME#". With several
    // unknown identifiers the message names the one met last.
    lastError_ = QStringLiteral("Identifier %1 could not be interpreted").arg(identifier);
    return std::make_unique<TStringLiteral>(u'#' + identifier + u'#');
}

bool TktEvaluator::FillFieldList(const QString& expression, QStringList& fieldList)
{
    // The destructor ends field mode also when Parse raises an error. Otherwise the next Evaluate
    // would still answer with 1 and write to a list that may be gone.
    struct TFieldMode {
        TktEvaluator& evaluator;
        TFieldMode(TktEvaluator& e, QStringList& list)
            : evaluator(e)
        {
            evaluator.findFields_ = true;
            evaluator.fieldList_ = &list;
        }
        ~TFieldMode()
        {
            evaluator.findFields_ = false;
            evaluator.fieldList_ = nullptr;
        }
    } fieldMode(*this, fieldList);
    // Field mode answers every identifier that reaches it, so the placeholder
    // never sets LastError here.
    Parse(expression);
    // Failure shows as an exception, not as false.
    return true;
}

QString TktEvaluator::GetFields(const QString& expression)
{
    QStringList fields;
    FillFieldList(expression, fields);
    return fields.join(u',');
}

void TktEvaluator::AddFieldValue(const QString& identifier, const QString& value)
{
    for (qsizetype i = 0; i < fieldValues_.size(); ++i) {
        // An earlier line of the same name is removed and the new one is appended, so a changed
        // value moves to the end. An empty value just removes the line.
        if (fieldValues_[i].section(u'=', 0, 0).compare(identifier, Qt::CaseInsensitive) == 0) {
            fieldValues_.removeAt(i);
            break;
        }
    }
    if (!value.isEmpty())
        fieldValues_.append(identifier + u'=' + value);
}
