/*
 * Converts shadow presets between their comma-separated settings text and TShadowPreset. Both
 * readers split the text and hand the fields to FromFields, which falls back or clamps field by
 * field; the strict one first insists on the field count. Writing rounds to whole numbers, so a
 * preset with fractions may not come back unchanged.
 */
#include "panels/themes/ShadowPresets.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

double Number(const QStringList& fields, int index, double fallback)
{
    if (index >= fields.size())
        return fallback;
    bool ok = false;
    const double v = fields.at(index).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

// A direction in degrees turned into 0..360 (360 itself stays).
float Direction(double degrees)
{
    // -45 becomes 315 and 725 becomes 5.
    if (degrees < 0 || degrees > 360) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees < 0)
            degrees += 360;
    }
    return float(degrees);
}

TAlphaColor Color(const QStringList& fields, int index, TAlphaColor fallback)
{
    if (index >= fields.size())
        return fallback;
    QString text = fields.at(index).trimmed();
    bool ok = false;
    uint32_t value = 0;
    if (text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1Char('#'))) {
        text = text.mid(1);
        value = text.size() <= 8 ? text.toUInt(&ok, 16) : 0;
    } else {
        // Without a prefix the text is a signed decimal: -16777216 is 0xFF000000.
        value = uint32_t(text.toInt(&ok));
    }
    return ok ? TAlphaColor(value) : fallback;
}

TShadowPreset FromFields(const QStringList& fields)
{
    const TShadowPreset defaults;
    TShadowPreset preset;
    preset.direction = Direction(Number(fields, 0, defaults.direction));
    preset.distance = float(std::clamp(Number(fields, 1, defaults.distance), 0.0, double(MaxShadowPresetDistance)));
    preset.color = Color(fields, 2, defaults.color);
    // The text holds tenths, so the fallback is 3, which divided by 10 matches the default
    // softness of 0.3.
    preset.softness = float(std::clamp(Number(fields, 3, 3), 0.0, double(MaxShadowPresetSoftness))) / 10.0f;
    return preset;
}

} // namespace

TShadowPreset ReadShadowPreset(const QString& text)
{
    // An empty text splits into one empty field and so yields the defaults.
    return FromFields(text.split(QLatin1Char(',')));
}

bool ReadShadowPresetStrict(const QString& text, TShadowPreset& preset)
{
    const QStringList fields = text.split(QLatin1Char(','));
    // The count is checked before preset is written; ",,," has four empty fields, so it passes and
    // gives the defaults.
    if (fields.size() != 4)
        return false;
    preset = FromFields(fields);
    return true;
}

QString WriteShadowPreset(const TShadowPreset& preset)
{
    // Padding to eight digits keeps the leading zeros of a low alpha. A softness of 0.25 is 2.5
    // tenths and is written as 2.
    return QStringLiteral("%1,%2,$%3,%4")
        .arg(RoundEven(preset.direction))
        .arg(RoundEven(preset.distance))
        .arg(QStringLiteral("%1").arg(preset.color, 8, 16, QLatin1Char('0')).toUpper())
        .arg(RoundEven(double(preset.softness) * 10));
}
