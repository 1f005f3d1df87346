#pragma once
// Value types of the rich-text engine: the enumerations of computed styles.
//
// The numeric values of TDisplayStyle are part of the interface: callers
// compare displays with them (block 1, table 4, table row 5, table cell 7,
// list item 8, flex 9).
#include "platform/Types.h"

#include <QString>
#include <QVector>

enum THAlign { thInherit, thLeft, thCenter, thRight, thJustify, thStart, thEnd, thXCenter };

enum TListStyleType {
    lstNone,
    lstDisc,
    lstCircle,
    lstSquare,
    lstDecimal,
    lstDecimalLeadingZero,
    lstLowerRoman,
    lstUpperRoman,
    lstLowerAlpha,
    lstUpperAlpha,
    lstLowerGreek
};

enum TDisplayStyle {
    dsInline = 0,
    dsBlock = 1,
    dsInlineBlock = 2,
    dsNone = 3,
    dsTable = 4,
    dsTableRow = 5,
    dsTableRowGroup = 6,
    dsTableCell = 7,
    dsListItem = 8,
    dsFlex = 9,
    dsTableColumn = 10,
    dsTableColumnGroup = 11,
    dsTableCaption = 12,
    dsInlineTable = 13
};

enum TLineStyle { lsNone, lsHidden, lsDotted, lsDashed, lsSolid, lsDouble, lsGroove, lsRidge, lsInset, lsOutset };

enum class THtVerticalAlign { Baseline, Top, Middle, Bottom, Sub, Super, TextTop, TextBottom };

enum TWhiteSpace { wsNormal, wsPre, wsNowrap, wsPreWrap, wsPreLine };

// The computed text style is a set of these bits.
enum TTextStyleFlag : uint8_t { tsBold = 1, tsItalic = 2, tsUnderline = 4, tsStrikeOut = 8 };
using TTextStyle = uint8_t;

enum class THtGradientKind { None, Linear, Radial };
// Direction of a linear gradient ("to top", "to bottom right", ...); Unknown
// for angles that are not a multiple of 45 degrees.
enum class THtGradientDirection { Unknown, Top, Left, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// A CSS length before it is resolved against a containing block.
struct THtLength {
    enum Unit : uint8_t { Auto, Px, Percent };
    Unit unit = Auto;
    float value = 0;
    bool IsAuto() const { return unit == Auto; }
    bool operator==(const THtLength&) const = default;
};
