#include "shell/Sharing.h"

#include "files/XmlHelpers.h"

namespace {
QString Code(int code, TGlyphMode mode)
{
    return mode == TGlyphMode::Rtf ? QStringLiteral("\\u%1?").arg(code) : QStringLiteral("&#%1;").arg(code);
}

// The signed 16-bit value RTF's \u control word takes.
int RtfUnit(char16_t unit) { return unit >= 0x8000 ? int(unit) - 65536 : int(unit); }
} // namespace

QString StepNumberGlyph(const QString& stepText, TGlyphMode mode)
{
    bool isNumber = false;
    const int number = stepText.toInt(&isNumber);
    if (isNumber && number >= 1 && number <= 10)
        return Code(number + 10101, mode);
    if (isNumber && number >= 11 && number <= 20)
        return Code(number + 9440, mode);
    // Only a single letter has a glyph: "DE" is written as text.
    if (stepText.size() == 1) {
        const QChar c = stepText.at(0);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            const int p = c.unicode() - 'A' + 1;
            if (mode == TGlyphMode::Rtf)
                return QStringLiteral("\\u-10180?\\u-%1?").arg(8881 - p);
            return QStringLiteral("&#%1;").arg(127311 + p);
        }
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return Code(c.unicode() - 'a' + 1 + 9423, mode);
    }
    return mode == TGlyphMode::Rtf ? RtfEncodeText(stepText) : XMLEscape(stepText);
}

QString RtfEncodeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 128) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                out += QLatin1Char('\\');
            out += c;
        } else {
            out += QStringLiteral("{\\u%1}").arg(RtfUnit(unit));
        }
    }
    return out;
}
