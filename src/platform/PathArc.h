#pragma once
// Internal helpers of TPathData: arcs as cubic curves. Not part of the
// framework layer's public face; PathData.cpp and PathDataText.cpp share them.
#include "platform/PathData.h"

#include <vector>

namespace PathArc {

// Sine and cosine of an angle in degrees, exact for multiples of 90 degrees
// so that arcs built from whole quadrants end on exact coordinates.
void SinCosDeg(double degrees, double& s, double& c);

// The point at `angleDeg` on the ellipse about `center` with radii (rx, ry)
// whose x axis is turned by `phiDeg` (all clockwise on screen, y down).
QPointF EllipsePoint(QPointF center, double rx, double ry, double phiDeg, double angleDeg);

// Appends the arc from startDeg sweeping sweepDeg as cubic curves of at most
// 90 degrees each (three CurveTo points per curve). The arc's start point is
// not appended: the caller has put the current point there.
void AppendArc(std::vector<TPathPoint>& out, QPointF center, double rx, double ry, double phiDeg, double startDeg,
               double sweepDeg);

} // namespace PathArc
