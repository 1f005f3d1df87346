#pragma once
// A document's theme: default looks of the object families, the theme's
// background colour, the body and heading text settings and custom colours.
#include "platform/Brush.h"
#include "platform/Types.h"

#include <QString>
#include <array>
#include <vector>

// The default look of one object family.
struct TKRVCanvasStyleset {
    TAlphaColor FillColor = 0xFFFFFFFF;
    TBrushKind Kind = TBrushKind::None;
    TAlphaColor Color = 0x00000000;
    float Thickness = 0;
    TStrokeDash Dash = TStrokeDash::Solid;

    bool operator==(const TKRVCanvasStyleset&) const = default;
};

class TKRVCanvasColorScheme {
public:
    enum StylesetIndex { ssDefault = 0, ssLine = 1, ssText = 2, ssPicture = 3, ssCallout = 4, ssSpotlight = 5 };

    std::array<TKRVCanvasStyleset, 6> Stylesets;
    QString Name;
    TAlphaColor BackgroundColor = 0xFFFFFFFF;
    QString BodyFont;
    QString HeadingFont;
    int32_t BodySize = -1;
    int32_t HeadingSize = -1;
    // Colours with -1 for "not set"; only the low 32 bits are a colour.
    int64_t BodyColor = -1;
    int64_t HeadingColor = -1;
    int32_t BodyWeight = -1;
    int32_t HeadingWeight = -1;
    bool BodyUppercase = false;
    bool HeadingUppercase = false;
    std::vector<TAlphaColor> BackgroundCustomColors;

    // Copies everything but Name and BackgroundCustomColors.
    void Assign(const TKRVCanvasColorScheme& source);
    // The style set of an object class, by its exact class name (the
    // class's ClassName(), not its ancestry): a class derived from
    // TKRVCalloutShape, such as TKRVStepCallout, gets the default set.
    TKRVCanvasStyleset& GetStyleset(const QString& className);
    const TKRVCanvasStyleset& GetStyleset(const QString& className) const;
    static int StylesetIndexFor(const QString& className);
    // The CSS fragment for the body and heading settings ("" when none is
    // set). Font lists come from documents and land in exported SVG: their
    // ; { } < > " \ and control characters are dropped.
    QString AddOnCSS() const;
};

// The default theme.
void ResetColorScheme(TKRVCanvasColorScheme& scheme);
