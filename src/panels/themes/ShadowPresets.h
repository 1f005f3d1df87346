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

// A preset text; a field that is missing or not a number takes its default
// (45, 3, $FF000000, 3 tenths).
TShadowPreset ReadShadowPreset(const QString& text);
// Only a text of exactly four fields gives a preset (each field that is not
// a number its default); false for any other, leaving Preset alone.
bool ReadShadowPresetStrict(const QString& text, TShadowPreset& preset);
// "%d,%d,$%s,%d": direction, distance, eight hex digits, softness x 10,
// the numbers rounded half to even.
QString WriteShadowPreset(const TShadowPreset& preset);
