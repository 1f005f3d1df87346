#pragma once
// The five shadow presets of the quick formats, kept in the settings as
// texts "direction,distance,$AARRGGBB,softness x 10" ("45,3,$FF000000,3";
// a distance of 0 is a shadow all around).
#include "platform/Types.h"

#include <QString>

struct TShadowPreset {
    float direction = 45;
    float distance = 3;
    TAlphaColor color = 0xFF000000;
    float softness = 0.3f;
    bool operator==(const TShadowPreset&) const = default;
};

// What the custom theme dialog's controls can set: a distance of 0 to 20
// and a softness of 0 to 10 tenths; a direction lies in 0..360.
constexpr int MaxShadowPresetDistance = 20;
constexpr int MaxShadowPresetSoftness = 10;

// A preset text; a field that is missing or not a number takes its default
// (45, 3, $FF000000, 3 tenths). Numbers are brought into the dialog's
// ranges: the distance and softness clamped, the direction turned into
// 0..360.
TShadowPreset ReadShadowPreset(const QString& text);
// Only a text of exactly four fields gives a preset (each field that is not
// a number its default); false for any other, leaving Preset alone.
bool ReadShadowPresetStrict(const QString& text, TShadowPreset& preset);
// "%d,%d,$%s,%d": direction, distance, eight hex digits, softness x 10,
// the numbers rounded half to even.
QString WriteShadowPreset(const TShadowPreset& preset);
