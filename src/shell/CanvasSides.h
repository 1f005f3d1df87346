#pragma once
// The sides a canvas may be given through the program's own controls (the
// slide panel's size boxes, the preferences' size of a new picture), in
// pixels; a default size read from the settings is brought into them.
constexpr int MinCanvasSide = 1;
constexpr int MaxCanvasSide = 10000;
