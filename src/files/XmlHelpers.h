#pragma once
// Number and text helpers of the document XML, also used by the SVG reader
// and writer. Numbers in files never depend on the user's locale.
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>

// --- Writing numbers ---

// A number for the document XML: rounded half away from zero to 6
// significant digits and at most 4 decimals, then written with exactly four
// decimals and a point: 12.5 gives "12.5000", 123.456789 gives "123.4570".
// Magnitudes of 1,000,000 or more keep the plain form ("1234570.0000"); a
// value that is no number or infinite is written "0.0000".
QString FloatToXML(float value);

// A number for display in the user's locale: Digits (clamped to 1..4)
// decimals, then trailing zeros and a trailing decimal separator removed
// (with 2 digits, 2.50 gives "2.5" and 3.0 gives "3").
QString FormatDecimal(int digits, float value);
// FormatDecimal followed by "px".
QString FormatPixels(int digits, float value);

// --- Reading attribute values ---

// A number attribute: "," counts as "."; the text must be a complete decimal
// number (leading blanks, sign, digits, one point, digits, optional exponent);
// anything else gives Default.
float XMLToFloat(const QString& text, float defaultValue);
// A decimal integer, optionally signed and surrounded by blanks, that fits;
// anything else gives Default.
int32_t XMLToInt(const QString& text, int32_t defaultValue);
int64_t XMLToInt64(const QString& text, int64_t defaultValue);
// The first character decides, ignoring case: "T", "Y", "1" True and "F",
// "N", "0" False; anything else gives Default.
bool XMLToBool(const QString& text, bool defaultValue);
// The Boolean as written: "true" or "false".
const char* BoolToXML(bool value);

// --- Texts ---
// The numbers inside points, rectangles and number lists are read leniently
// (StrToFloatLenient of the model: "12,5 px" and "12.5px" give 12.5).

// Escapes "&", "<", ">", the double quote and the apostrophe as entities.
QString XMLEscape(const QString& text);

// Splits a list of values. Separators are tab, line feed, carriage return,
// blank, "," and ";"; the first separator met outside parentheses is the one
// in use and any other is an ordinary character. A ")" that closes more than
// was opened ends the list. White space and control characters are trimmed
// from the front of every piece and from the end of the last one; pieces
// before a separator keep the rest as it is (so "1,,2" has an empty middle
// piece), and an empty last piece is dropped.
QStringList SplitValueList(const QString& text);

// "point(x,y)" (prefix ignoring case) or "x,y"; (0, 0) when there is no ",".
QPointF ParsePoint(const QString& text);
QList<QPointF> ParsePointList(const QString& text);
// "rect(left,top,right,bottom)" (prefix ignoring case); missing pieces and any
// other text give 0.
QRectF ParseRectF(const QString& text);
// The same with integers (a piece that is no integer gives 0). The QRect's
// left(), top(), right() and bottom() are the four values as stored.
QRect ParseRect(const QString& text);
QList<float> ParseFloatList(const QString& text);

// An object name from a file name: letters always, digits and "_" once two
// characters have been collected, everything else dropped; a leading "zto"
// (ignoring case) is removed. Default when the result has 4 characters or
// fewer or begins with a digit.
QString MakeObjectName(const QString& source, const QString& defaultName);
