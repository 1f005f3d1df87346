#pragma once
// Area, parts and holes of outlines as Shapely measures them
// (shape_metrics.py beside this file, run by Debian's python3 with
// python3-shapely): an independent check of what combining produced.
#include "platform/PathData.h"

#include <vector>

struct TShapeMetrics {
    double Area = -1;
    int Parts = -1;
    int Holes = -1;
};

// One entry per outline; the outlines' curves are flattened first. A failed
// run of the script fails the calling test and answers an empty list.
std::vector<TShapeMetrics> MeasureOutlines(const std::vector<TPathData>& outlines);
