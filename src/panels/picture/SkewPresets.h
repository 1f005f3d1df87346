#pragma once
// The skew presets of the picture panel: each stores the inward offsets of
// the four corners (top-left, top-right, bottom-right, bottom-left) in per
// cent of the picture's width (x) and height (y) as text, "x,y" per corner,
// blank-separated.
#include <QPointF>
#include <QString>
#include <array>
#include <vector>

struct TSkewPreset {
    const char* caption; // a resource string name
    const char* detail;  // empty: no skew
};
const std::vector<TSkewPreset>& SkewPresets();

// The four corners of a detail text. Each of the first four tokens is "x,y"
// read as whole numbers; a missing token, a token without comma and a number
// that does not read count as 0.
std::array<QPointF, 4> ParseSkewDetail(const QString& detail);
