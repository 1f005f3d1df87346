#pragma once
// What a quick-format tile does to one selected object.
#include <QString>
#include <array>

class TKRVObject;
class TKRVQuickformat;
class TKRVSelection;

// Colour tiles: the fill of shapes (not of plain text boxes), the text
// colour of texts on a slide or in a group (black for a shape that prefers
// black text), the outline; shadow tiles: the preset (its direction relative
// to the object's rotation) or no shadow; shape tiles: the sample's shape.
// Selection applies rich-text colours.
void ApplyQuickFormat(const TKRVQuickformat& tile, TKRVObject& object, TKRVSelection& selection,
                      bool preferTextBlack, const std::array<QString, 5>& shadowPresets);
