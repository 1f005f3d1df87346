#pragma once
// Document texts that try to break out of the markup they are written into:
// quotes of both kinds, ampersands, angle brackets, the end of a CDATA
// section, the end of a script, the end of a comment, control characters and
// an attribute that would run script, and the braces and backslash of RTF. Each carries the marker element "pwn"
// or the attribute "onpwn": a writer that lets one through makes it appear
// in the parsed output.
#include <QString>
#include <vector>

inline const std::vector<QString>& HostileTexts()
{
    static const std::vector<QString> texts{
        QStringLiteral("A \"B\" & <C> <pwn/>"),
        QStringLiteral("it's 'quoted' x' onpwn='1"),
        QStringLiteral("x\" onpwn=\"1\" y=\""),
        QStringLiteral("]]></style></title><pwn/>"),
        QStringLiteral("</script><pwn/><script>"),
        QStringLiteral("--><pwn/><!--"),
        QStringLiteral("\\par} {\\b pwn"),
        QStringLiteral("bell\x07" "tab\t" "vt\x0B" "nul\x01" " end&amp;"),
    };
    return texts;
}

// The text as markup can carry it: characters XML 1.0 cannot hold dropped,
// runs of white space made one blank and the ends trimmed, for comparing
// what a parser reads back with what was written.
inline QString MarkupVisible(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        out += c;
    }
    return out.simplified();
}
