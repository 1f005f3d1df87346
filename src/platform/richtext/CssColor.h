#pragma once
// CSS colour values: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (alpha last, as CSS
// has it, unlike QColor), rgb()/rgba(), hsl()/hsla(), the named colours and
// "transparent".
#include "platform/Types.h"

#include <QString>
#include <QStringView>

// Answers false and leaves color alone for anything that is not a colour
// ("currentcolor" and "inherit" included: the cascade resolves those).
bool CssParseColor(QStringView text, TAlphaColor& color);

// "#RRGGBB" when opaque, else "#RRGGBBAA" (alpha last).
QString CssColorToHex(TAlphaColor color);
