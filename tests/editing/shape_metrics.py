#!/usr/bin/env python3
"""Area, parts and holes of outlines, measured by Shapely (GEOS), which has
nothing in common with the code that combined them.

Reads JSON from standard input: a list of outlines, each a list of closed
figures, each a list of [x, y] points. The figures of one outline are filled
with the even-odd rule. Writes one JSON object per outline, one per line:
{"area": ..., "parts": ..., "holes": ...}.
"""
import json
import sys

from shapely.geometry import MultiPolygon, Polygon
from shapely.ops import unary_union


def even_odd(figures):
    shape = Polygon()
    for figure in figures:
        if len(figure) < 3:
            continue
        # buffer(0) mends self-touching rings; the symmetric difference of
        # all rings is the even-odd fill.
        shape = shape.symmetric_difference(Polygon(figure).buffer(0))
    return unary_union([shape])


def metrics(shape):
    polygons = list(shape.geoms) if isinstance(shape, MultiPolygon) else ([shape] if not shape.is_empty else [])
    polygons = [p for p in polygons if isinstance(p, Polygon) and p.area > 1e-9]
    return {
        "area": shape.area,
        "parts": len(polygons),
        "holes": sum(len(p.interiors) for p in polygons),
    }


def main():
    for outline in json.load(sys.stdin):
        print(json.dumps(metrics(even_odd(outline))))


if __name__ == "__main__":
    main()
