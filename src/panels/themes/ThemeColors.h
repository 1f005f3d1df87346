#pragma once
// Colour themes of the quick formats: five colours each, in a text form of
// five signed decimal ARGB values joined by "," ("-15512977,-22494,..."),
// the colour arithmetic the tiles are made with, and the built-in themes.
#include "platform/Types.h"

#include <QString>
#include <array>
#include <vector>

using TThemeColors = std::array<TAlphaColor, 5>;

// Adds n to red, green and blue, each kept within 0..255; alpha stays.
TAlphaColor ShiftColor(TAlphaColor color, int n);
// The rounded-down average of each of red, green and blue; the alpha of a.
TAlphaColor MixColors(TAlphaColor a, TAlphaColor b);
// The relative luminance of sRGB, of the channels divided by the alpha. A
// colour of alpha 0 is measured by its channels as if it were opaque (the
// division has no value there).
double ColorLuminance(TAlphaColor color);

// The text form: each colour as a signed 32-bit decimal, joined by ",".
QString ThemeText(const TThemeColors& colors);
// A theme text as the gallery reads it: a part that is missing or not a
// number is 0 (transparent black).
TThemeColors ThemeColorsForGallery(const QString& text);
// As the theme list reads it: such a part is -1 ($FFFFFFFF).
TThemeColors ThemeColorsForList(const QString& text);
// Every part of a text (as many as it has), a part that is not a number as
// Fallback: what the theme entries' stripes show.
std::vector<TAlphaColor> ThemeTextParts(const QString& text, TAlphaColor fallback);

// The built-in theme groups, in the theme list's order after the custom
// themes: modern (bit 1 of DefaultThemes), classic (bit 2), colorful (bit 4).
enum class TThemeGroup { Custom, Modern, Classic, Colorful };
const std::vector<TThemeColors>& BuiltInThemes(TThemeGroup group);
// The DefaultThemes bit of a built-in group.
int ThemeGroupBit(TThemeGroup group);
// The built-in groups the list shows for DefaultThemes: the modern group
// whenever none would be shown and there are no custom themes.
std::vector<TThemeGroup> ShownThemeGroups(int defaultThemes, bool anyCustom);
