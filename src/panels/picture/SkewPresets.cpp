/*
 * Holds the table of skew presets and turns a preset's text into four corner points. The table is
 * built on the first call and lives until the program ends, so references to it stay valid.
 */
#include "panels/picture/SkewPresets.h"

#include <QStringList>

const std::vector<TSkewPreset>& SkewPresets()
{
    static const std::vector<TSkewPreset> presets = {
        {"crSkewNone", ""},
        {"crSkewLeft1", "0,0 0,10 0,20 0,0"},
        {"crSkewLeft2", "0,0 0,0 0,20 0,0"},
        {"crSkewLeft3", "0,10 0,0 0,20 0,0"},
        {"crSkewLeft4", "0,20 0,0 0,20 0,0"},
        {"crSkewRight1", "0,10 0,0 0,0 0,20"},
        {"crSkewRight2", "0,0 0,0 0,0 0,20"},
        {"crSkewRight3", "0,0 0,10 0,0 0,20"},
        {"crSkewRight4", "0,0 0,20 0,0 0,20"},
        {"crSkewBottom1", "20,0 20,0 0,0 0,0"},
        {"crSkewBottom2", "20,0 0,0 0,0 0,0"},
        {"crSkewBottom3", "0,0 20,0 0,0 0,0"},
        {"crSkewTop1", "0,0 0,0 20,0 20,0"},
        {"crSkewTop2", "0,0 0,0 20,0 0,0"},
        {"crSkewTop3", "0,0 0,0 0,0 20,0"},
    };
    return presets;
}

std::array<QPointF, 4> ParseSkewDetail(const QString& detail)
{
    std::array<QPointF, 4> corners{};
    const QStringList tokens = detail.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The index counts skipped tokens too, so a bad token leaves its own corner at 0 and doesn't
    // shift the later ones: "0,10 x 0,20" gives y 10 for the first corner and 20 for the third.
    // Tokens after the fourth are ignored.
    for (int i = 0; i < 4 && i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        const qsizetype comma = token.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        bool okX = false, okY = false;
        const int x = token.left(comma).toInt(&okX);
        const int y = token.mid(comma + 1).toInt(&okY);
        corners[size_t(i)] = QPointF(okX ? x : 0, okY ? y : 0);
    }
    return corners;
}
