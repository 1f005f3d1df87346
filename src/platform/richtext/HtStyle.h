#pragma once
// Computed styles and the cascade that makes them.
//
// The cascade: the engine's own default sheet, the attributes that stand for
// styles (align, bgcolor, valign, width, font color/face/size, ...), the
// document's style sheet (type, class, id, grouped, descendant and child
// selectors, ordered by specificity), the element's own style attribute, then
// "!important" declarations. Inherited properties come from the parent.
// Lengths are computed to pixels at 96 dpi (1pt = 4/3 px, 1em = font size).
#include "platform/richtext/HtTypes.h"

#include <QFont>
#include <QString>
#include <QVector>
#include <memory>

class THtNode;
class TCssRules;

struct THtBorderSide {
    float Width = 0; // 0 when the style is none or hidden
    TLineStyle Style = lsNone;
    TAlphaColor Color = TAlphaColors::Black;
};

struct THtBackground {
    bool HasColor = false;
    TAlphaColor Color = 0;
    THtGradientKind Gradient = THtGradientKind::None;
    THtGradientDirection Direction = THtGradientDirection::Bottom;
    QVector<TAlphaColor> Stops;
};

enum class THtLineHeightKind : uint8_t { Normal, Factor, Px };

enum THtSide { sdTop = 0, sdRight = 1, sdBottom = 2, sdLeft = 3 };

class TBaseElementStyle {
public:
    // --- text -------------------------------------------------------------
    // The font-family value as the CSS gives it (a whole list).
    QString FontFamily = QStringLiteral("Times New Roman");
    float FontSizePx = 16;
    int FontWeight = 400;
    bool Italic = false;
    TTextStyle Decorations = 0; // tsUnderline and tsStrikeOut
    TAlphaColor TextColor = TAlphaColors::Black;
    THAlign TextAlign = thStart;
    TListStyleType ListStyleType = lstDisc;
    TWhiteSpace WhiteSpace = wsNormal;
    float TextIndent = 0;
    THtLineHeightKind LineHeightKind = THtLineHeightKind::Normal;
    float LineHeightValue = 0; // factor or pixels, by LineHeightKind
    float LineHeightPx = 0;    // computed: the height of a line box in pixels
    THtVerticalAlign VerticalAlign = THtVerticalAlign::Baseline;

    // --- box --------------------------------------------------------------
    TDisplayStyle Display = dsInline;
    float Margin[4] = {0, 0, 0, 0}; // indexed by THtSide
    bool MarginAuto[4] = {false, false, false, false};
    float Padding[4] = {0, 0, 0, 0};
    THtBorderSide Border[4];
    THtBackground Background;
    THtLength Width;
    THtLength Height;
    bool BorderCollapse = false;
    float BorderSpacingH = 0;
    float BorderSpacingV = 0;

    // The size in whole pixels (halves to even).
    int FontSize() const;
    // tsBold (weight 600 and above), tsItalic, tsUnderline, tsStrikeOut.
    TTextStyle TextStyle() const;
    float LineHeight() const { return LineHeightPx; }
    bool BackgroundPresent() const;
    TAlphaColor BackgroundColor() const { return Background.Color; }
    float BorderTopWidthPx() const { return Border[sdTop].Width; }
    bool IsBlockLevel() const;
    // The font the layout uses: families mapped to installed fonts, the size
    // in whole pixels.
    QFont Font() const;
};

// Computes the styles of every element below root, and prepares the text
// nodes (text element or not, collapsed text).
void HtComputeStyles(THtNode* root, const TCssRules* authorRules);

// A length in pixels ("12px", "1.5em", "10pt", "0"); percentages of
// percentBase. False for anything else.
bool HtParseLength(QStringView text, float fontSize, float percentBase, float& pixels);
