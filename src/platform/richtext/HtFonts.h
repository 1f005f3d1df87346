#pragma once
// Font families for rich text: CSS names mapped to installed fonts of the
// same metrics where there are such (Arial and Helvetica to Liberation Sans,
// Times New Roman to Liberation Serif, Courier New to Liberation Mono), the
// rest to the nearest installed family.
#include <QFont>
#include <QString>
#include <QStringList>

// The families to try for a CSS font-family list, best first; never empty.
QStringList HtMapFontFamilies(const QString& cssFamilies);
// The first family of a CSS list without quotes ("'Segoe UI', Arial" gives
// "Segoe UI").
QString HtFirstFontFamily(const QString& cssFamilies);
// The height of a line with line-height "normal" for a font (ascent, descent
// and line gap, not rounded).
float HtNormalLineHeight(const QFont& font);
