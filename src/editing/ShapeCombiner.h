#pragma once
// The geometry of combining shapes: outlines flattened into polygons and
// clipped with the even-odd rule by Clipper 6, whose integer coordinates hold
// hundredths of a pixel. Nothing here knows of objects or undo: the selection
// maps the outlines into the subject's coordinates first and applies the
// result afterwards.
#include "platform/PathData.h"

#include <QPointF>
#include <cstdint>
#include <vector>

// Clipper's clip types in their own order (the Combine Shapes commands pass
// their menu tag).
enum class TClipMode : uint16_t { Intersection = 0, Union = 1, Difference = 2, Xor = 3 };

namespace ShapeCombiner {

// About one polygon point per quarter pixel of curve, never finer than 0.05 px.
constexpr double Flatness = 0.25;
constexpr double MinFlatness = 0.05;
// Integer coordinates are hundredths of a pixel.
constexpr double CoordinateScale = 100;
// Points of the result beyond this (in hundredths of a pixel) are dropped.
constexpr int64_t CoordinateLimit = 15'999'999;
// No curve is split into more segments than this, however long.
constexpr int MaxCurveSegments = 10000;

// One closed figure of a flattened outline.
using TFigure = std::vector<QPointF>;
using TFigures = std::vector<TFigure>;

// The path's figures as polygons: line-tos kept, each cubic curve split into
// about one point per `flatness` pixels of its length (a short curve into its
// two end points), a close returning to the figure's start. A point equal to
// the one before it (within 0.001) is left out, and a move-to that another
// move-to follows starts no figure.
TFigures FlattenPathToFigures(const TPathData& path, double flatness = Flatness);

// The subject combined with the clips (all in the same coordinates), as path
// data of closed line figures. The figures of one outline fill by the
// even-odd rule (a figure inside another is a hole); the clips together
// cover what any of them covers. False, leaving result empty, when the
// result is empty, a coordinate is not finite or out of Clipper's range, or
// Clipper fails or raises.
bool Combine(const TPathData& subject, const std::vector<TPathData>& clips, TClipMode mode, TPathData& result);

} // namespace ShapeCombiner
