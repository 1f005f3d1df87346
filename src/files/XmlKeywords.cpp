/*
 * Translates between keywords and table indexes by linear search; unknown text or an index outside
 * the table falls back to the first entry.
 */
#include "files/XmlKeywords.h"

int KeywordIndex(const QString& text, TKeywordTable table)
{
    for (size_t i = 0; i < table.size(); ++i) {
        if (text.compare(QLatin1StringView(table[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return 0;
}

const char* KeywordName(TKeywordTable table, int index)
{
    if (table.empty())
        return "";
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : table[0];
}
