#pragma once
// The rule of the colour picker's custom colour row, on plain lists: the
// row holds at most CustomColorRowCapacity colours and no colour twice.
#include "platform/Types.h"

#include <vector>

// The swatches beside the "+" button: the 160 x 50 grid of 20-pixel cells
// less the button's own cell.
constexpr int CustomColorRowCapacity = 15;

// Puts Color into Row at Index: a colour already in the row moves there
// instead of appearing twice (only its copies before Index move the place
// back); a full row drops its last colour first. Answers where it went.
int AddToColorRow(std::vector<TAlphaColor>& row, TAlphaColor color, int index);

// The row that adding Colors to an empty row leaves, each at its own index:
// of duplicates only the last stays, and only as many as the row holds.
std::vector<TAlphaColor> ColorRowOf(const std::vector<TAlphaColor>& colors);
