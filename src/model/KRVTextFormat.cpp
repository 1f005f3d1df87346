/*
 * Converts paragraph styles, alignments and text styles between the forms found in a document and
 * those kept in the format record. Values with no counterpart become "not set", an empty text or
 * -1, so callers can join the CSS pieces without checking each one.
 */
#include "model/KRVTextFormat.h"

#include <QStringList>

void InitTextFormat(TKRVTextFormat& format) { format = TKRVTextFormat(); }

namespace {
bool IsAppliedLineStyle(const QString& tag)
{
    static const char* const applied[] = {"p", "h1", "h2", "h3", "pre", "ol", "ul"};
    for (const char* a : applied)
        if (tag == QLatin1String(a))
            return true;
    return false;
}
} // namespace

QString NormalizeLineStyle(const QString& lineStyle)
{
    // Splitting an empty text still yields one empty tag, so last() is valid and the result is
    // empty.
    const QStringList tags = lineStyle.trimmed().toLower().split(u'/');
    const QString& tag = tags.last();
    if (tag == u"li") {
        // A list item stands for its list.
        const QString list = tags.size() > 1 ? tags.at(tags.size() - 2) : QString();
        // The parent must itself be a list: "div/li" gives the empty text.
        return IsListLineStyle(list) ? list : QString();
    }
    return IsAppliedLineStyle(tag) ? tag : QString();
}

bool IsListLineStyle(const QString& lineStyle) { return lineStyle == u"ol" || lineStyle == u"ul"; }

int32_t AlignFromHAlign(THAlign align)
{
    switch (align) {
    case thRight:
        return 2;
    case thCenter:
        return 1;
    case thJustify:
        return 3;
    case thInherit:
    case thStart:
    case thLeft:
        return 0;
    case thEnd:
    case thXCenter:
        break;
    }
    return -1;
}

QString AlignCss(int32_t align)
{
    switch (align) {
    case 1:
        return QStringLiteral("text-align:center;");
    case 2:
        return QStringLiteral("text-align:right;");
    case 3:
        return QStringLiteral("text-align:justify;");
    default:
        return QString();
    }
}

// Each piece starts with a semicolon so it can follow other declarations. Only 1 adds anything; 0
// and -1 both write nothing.
QString TextStyleFlagsCss(const TKRVTextFormat& format)
{
    QString css;
    if (format.bold == 1)
        css += QStringLiteral(";font-weight:bold");
    if (format.italic == 1)
        css += QStringLiteral(";font-style:italic");
    if (format.underline == 1)
        css += QStringLiteral(";text-decoration:underline");
    return css;
}
