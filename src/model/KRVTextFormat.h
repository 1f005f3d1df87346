#pragma once
// The text format record with which the editing view, the side panels, the
// selection and the object copier read and apply fonts, sizes, colours,
// alignment and paragraph or list styles of text objects.
//
// -1 and the empty text mean "not set": a record read from an object holds
// what was found in its text, a record given to an apply operation changes
// only what is set, and a record describing a mixed selection leaves the
// differing fields unset, so one record both shows a mixed state and applies
// only what the user changed.
#include "platform/richtext/HtTypes.h"

#include <QString>
#include <cstdint>

struct TKRVTextFormat {
    // Block tag of the paragraphs ("p", "h1", "h2", "h3", "pre"), or "ol" /
    // "ul" to make every paragraph an item of one list. Read back it may also
    // be "li" or a path such as "html/body/p" (see NormalizeLineStyle).
    QString LineStyle;
    // A CSS font family (list).
    QString FontName;
    // Pixels.
    int32_t FontSize = -1;
    // 0 left, 1 centre, 2 right, 3 justify.
    int32_t Align = -1;
    // 1 on, 0 off.
    int32_t bold = -1;
    int32_t italic = -1;
    int32_t underline = -1;
    // A 32-bit ARGB colour in the low 32 bits.
    int64_t Color = -1;
    // When applying: drop the existing inline formatting (b, i, u, span) and
    // the blocks' own alignment, font, size and colour where the record
    // leaves them unset, instead of keeping them.
    bool ClearInline = false;

    bool operator==(const TKRVTextFormat&) const = default;

    // Whether a field holds a value an apply operation uses.
    bool HasFontSize() const { return FontSize > 0; }
    bool HasAlign() const { return Align >= 0 && Align <= 3; }
    bool HasColor() const { return Color >= 0; }
    static bool IsSet(int32_t flag) { return flag >= 0; }
    static bool IsOn(int32_t flag) { return flag > 0; }
};

// Every field back to "not set".
void InitTextFormat(TKRVTextFormat& format);

// The line style to apply for one read back or given: only "p", "h1", "h2",
// "h3", "pre", "ol" and "ul" (letter case ignored) are applied; a path is
// judged by its last tag, and a list item by its list (".../ul/li" gives
// "ul", ".../ol/li" "ol"). Anything else, a bare "li" among it, gives the
// empty text (not set).
QString NormalizeLineStyle(const QString& lineStyle);
// Whether a (normalised) line style makes lists: exactly "ol" or "ul".
bool IsListLineStyle(const QString& lineStyle);

// The format's alignment from a computed text alignment: right 2, centre 1,
// justify 3; inherit, start and left 0; -1 (not set) for end and x-center.
int32_t AlignFromHAlign(THAlign align);
// "text-align:center;", "text-align:right;", "text-align:justify;"; the
// empty text for left and for anything not set.
QString AlignCss(int32_t align);
// ";font-weight:bold", ";font-style:italic" and ";text-decoration:underline"
// for the styles the format has on, in this order (SVG text styles).
QString TextStyleFlagsCss(const TKRVTextFormat& format);
