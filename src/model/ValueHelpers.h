#pragma once
// Value formatting helpers of the document model. Their exact
// output forms are part of the file formats (SVG, CSS, the document XML and
// the object snapshots), so every writer of numbers and colours in the model
// and the files layer goes through them.
//
// Numbers written by these helpers never depend on the user's locale: they
// use their own decimal arithmetic (std::to_chars for the digits), never
// printf, QString::arg with a locale or strtod. Only StrToFloatLenient reads
// in the user's locale: it parses what a person typed.
//
// The picture helpers (SaveBitmapToStream, FlipImageData,
// CreateResourceStream, LoadResourceBitmap) live in their own header.
#include "platform/PathData.h"
#include "platform/Types.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>

// --- numbers (NumberText.cpp) -------------------------------------------------

// Value with at most min(Decimals, 4) decimals, rounding the float's exact
// value to nearest with halves away from zero; trailing zeros and then a
// trailing point are dropped: (2, 0.125) -> "0.13", (2, 100) -> "100",
// (1, -2.26) -> "-2.3". A result that rounds to zero is "0" (never "-0");
// NaN and infinities give "0". Decimals below 1 (unused by callers) give a
// whole number.
QString FloatToSvgStr(int Decimals, float Value);

// "0" when |Value| < 0.0001; otherwise 15 significant digits of the single
// widened to double (halves away from zero), without trailing zeros: 12.5 ->
// "12.5", single 0.1 -> "0.100000001490116". Magnitudes with more than 15
// integer digits use the exponent form "1.00000002004088E20". NaN and
// infinities give "0".
QString PathNumberToStr(float Value);

// Keeps only ASCII digits, '-', and ',' and '.' (both turned into the user's
// decimal separator; any other character equal to that separator is kept
// too), then reads the result as a plain decimal number in the user's
// locale. The user's locale is the C library's LC_NUMERIC (localeconv()),
// which Qt sets from the environment when the application starts. An empty
// filtered text, a text that is not one number, or a value outside the
// single range answers Default: "12,5 px" and "12.5px" give 12.5, "1.234,5"
// gives Default.
float StrToFloatLenient(const QString& Text, float Default);

// --- colours (ColorText.cpp) --------------------------------------------------

TAlphaColor MakeAlphaColor(TAlphaColor RGB, uint8_t Alpha);
// "#RRGGBB"; with WithAlpha and an alpha other than 255 "#AARRGGBB".
QString ColorToHtml(TAlphaColor Color, bool WithAlpha = false);
inline QString ColorToHtmlAlpha(TAlphaColor Color) { return ColorToHtml(Color, true); }
// "#RRGGBB" when opaque, otherwise the CSS form "#RRGGBBAA" (alpha last).
QString ColorToCssHex(TAlphaColor Color);
// Nine characters: the first '#' becomes '$'; otherwise the first '#'
// becomes "$FF"; then the text is read as an integer: "$" and hex digits
// (at most $FFFFFFFF) or decimal digits (32-bit signed range), with an
// optional sign and leading blanks. Anything else answers 0.
// "#FFF" -> $000FFFFF; "#123456" -> $FF123456; "red" -> 0.
TAlphaColor HtmlToColor(const QString& Text);

// --- fonts (FontText.cpp) -----------------------------------------------------

// The CSS font stack of the 39-row table for FontName (letter case ignored);
// FontName itself when the table has no row for it.
QString GetCSSFontFamily(const QString& FontName);
// The same table as "name=stack" rows, in its order.
QStringList FontStackRows();
// A font name or list from a document, safe inside CSS: ; { } < > " \ and
// control characters, which could end a declaration or a style element,
// are dropped.
QString CssSafeFontList(const QString& fonts);
// Quotes the items of a comma list that contain a blank:
// "Arial Black, Gadget, sans-serif" -> "'Arial Black',Gadget,sans-serif".
QString QuoteFontFamilyList(const QString& List);
// The first name of a font-family list: "'Arial Black', Gadget" -> "Arial Black".
QString FirstFontFamily(const QString& List);
// Drops blanks and control characters (everything up to U+0020) at both ends.
QString TrimControls(const QString& s);

// --- geometry (GeometryHelpers.cpp) -------------------------------------------

// Bounds of R rotated by Angle degrees (clockwise on screen, y down) about
// Center, in R's coordinate system.
QRectF RotatedBoundsAboutPoint(const QRectF& R, QPointF Center, float Angle);
QRectF RotatedBounds(const QRectF& R, float Angle);
// The bounds of Path turned by Angle degrees about Center, curves flattened
// (the painted area of an outline at a rotation).
QRectF RotatedPathBounds(TPathData Path, QPointF Center, float Angle);
// Start and stop points in the unit square of a linear gradient running in
// the direction Angle (45-degree sectors).
void GradientDirectionPoints(int Angle, QPointF& StartPoint, QPointF& StopPoint);
// "M" x "," y " ", "L" x "," y " ", "C" + three points, "Z "; numbers by
// PathNumberToStr (so coordinates pass through single precision).
QString PathDataToSvg(const TPathData& Path);
// The same path text with each number written by NumberText.
QString PathDataToSvg(const TPathData& Path, QString (*NumberText)(float));
// Flattens Path in place (flatness 0.25) and sums its line-to segments and
// closing segments.
double PathLength(TPathData& Path);
