/*
 * Ties the keywords in files to enumeration values purely by position: KeywordIndex turns a name
 * into its index in one of these tables, and KeywordName turns the index back. The order of a
 * table is therefore part of its meaning, and its first entry is also what unknown text is read
 * as. Changing a spelling makes files with the old one fall back to that entry. TKeywordTable only
 * refers to the names; the tables themselves live as long as the program.
 */
#pragma once
// Keyword tables of the document XML: enumerations are stored by name, each
// table lists the names in the enumeration's order (index 0 first).
#include <QString>
#include <array>
#include <span>

using TKeywordTable = std::span<const char* const>;

// The index of the first name that equals Text ignoring letter case; 0 when
// none does (also for an empty text).
int KeywordIndex(const QString& text, TKeywordTable table);
// The name at Index; the first name when Index is outside the table.
const char* KeywordName(TKeywordTable table, int index);

inline constexpr auto FrameAlignNames = std::to_array<const char*>(
    {"none", "grid", "zigzag", "horizontal", "horizontalspaced", "vertical", "verticalspaced", "spiralout",
     "spiralin"});
inline constexpr auto BackgroundModeNames = std::to_array<const char*>({"fill", "tile"});
inline constexpr auto BackgroundAudioStartNames
    = std::to_array<const char*>({"start", "slide2", "autoplay", "autoplayonly"});
// The order matches the conversion of bool to int, false being 0 and true 1. Through KeywordIndex
// only the full words match, so "1" gives 0, unlike in XMLToBool.
inline constexpr auto BooleanNames = std::to_array<const char*>({"false", "true"});
inline constexpr auto DashNames
    = std::to_array<const char*>({"solid", "dash", "dot", "dashdot", "dashdotdot", "custom"});
inline constexpr auto FillTypeNames = std::to_array<const char*>(
    {"none", "color", "gradientlinear", "gradientradial", "bitmap", "effectblur", "effectpixelate",
     "effectmagnify"});
// "zigzag" is index 4 here but 2 in FrameAlignNames, so a name has a meaning only together with
// its own table.
inline constexpr auto LineStyleNames
    = std::to_array<const char*>({"curved", "bent", "smoothcurved", "scurved", "zigzag"});
inline constexpr auto LineCapNames = std::to_array<const char*>({"none", "circle", "square", "diamond", "arrow"});
// "normal" is the small cap and "small" the default one, then large and
// extra large.
inline constexpr auto CapSizeNames = std::to_array<const char*>({"normal", "small", "large", "extralarge"});
inline constexpr auto AnimationScopeNames = std::to_array<const char*>({"framein", "frameout", "hover", "click"});
// A name inserted in the middle shifts the index of each one after it, so the enumeration has to
// change at the same place.
inline constexpr auto AnimationKindNames = std::to_array<const char*>(
    {"show",          "hide",           "fadein",          "fadeout",          "scale",
     "scaleby",       "rotate",         "rotateby",        "stroke",           "typetext",
     "counttext",     "play",           "moveleft",        "moveright",        "movetop",
     "movebottom",    "moveby",         "cursorclick",     "cursormove",       "cursormoveclick",
     "cursorclickmove", "cursordrag",   "cursordragmarquee", "cursordblclick", "cursorrightclick",
     "spotlightzoomin", "spotlightzoomout", "spotlightmove", "spotlightchain", "spotlightcursor",
     "strokecolor",   "fillcolor",      "textcolor",       "opacity",          "movepath",
     "svgstroke",     "svgdraw"});
inline constexpr auto InterpolationNames = std::to_array<const char*>(
    {"linear", "quadratic", "cubic", "quartic", "quintic", "sinusoidal", "exponential", "circular", "elastic",
     "back", "bounce"});
inline constexpr auto SlidePositionNames = std::to_array<const char*>({"fit", "margin", "fill"});
inline constexpr auto SlideTransitionNames
    = std::to_array<const char*>({"none", "panrotate", "zoomout", "strongzoomout"});
inline constexpr auto TextKindNames
    = std::to_array<const char*>({"text", "title", "ctrtitle", "subtitle", "list", "datetime", "slidenum"});
inline constexpr auto VerticalAlignNames = std::to_array<const char*>({"top", "middle", "bottom"});
inline constexpr auto StepTypeNames
    = std::to_array<const char*>({"stepdrop", "stepdropeye", "stepcircle", "steprect", "stepcustom"});
inline constexpr auto ImageEffectKindNames = std::to_array<const char*>(
    {"contrast", "saturation", "paint", "highlight", "blur", "pixelate", "magnify", "invert", "sharpen", "sepia",
     "paper", "pencil", "cartoon"});
// Reading ignores letter case, but KeywordName returns the spelling as it stands here, so
// "roundRect" keeps its capital.
inline constexpr auto EffectShapeNames = std::to_array<const char*>({"rectangle", "roundRect", "oval", "ellipse"});

// Stops the build when a name is added to or lost from one of these tables without the count being
// updated. It compares sizes only; two swapped names pass.
static_assert(FrameAlignNames.size() == 9 && AnimationKindNames.size() == 37 && InterpolationNames.size() == 11
              && ImageEffectKindNames.size() == 13 && FillTypeNames.size() == 8);
