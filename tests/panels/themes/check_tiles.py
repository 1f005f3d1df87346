#!/usr/bin/env python3
"""Checks the quick-format colour tiles written by the panels' tests against
this script's own arithmetic. Each input line is one tile:
row column colour fillkind fill1 fill2 strokekind stroke text hint
(colours as 8 hex digits, kinds as words, the hint after a tab).
Prints every tile that differs and exits 1 when any does."""
import math
import sys


def channels(c):
    return (c >> 24) & 255, (c >> 16) & 255, (c >> 8) & 255, c & 255


def make(a, r, g, b):
    return (a << 24) | (r << 16) | (g << 8) | b


def shift(c, n):
    a, r, g, b = channels(c)
    clamp = lambda v: max(0, min(255, v + n))
    return make(a, clamp(r), clamp(g), clamp(b))


def mix(x, y):
    ax, rx, gx, bx = channels(x)
    _, ry, gy, by = channels(y)
    return make(ax, (rx + ry) // 2, (gx + gy) // 2, (bx + by) // 2)


def luminance(c):
    a, r, g, b = channels(c)
    alpha = 1.0 if a == 0 else a / 255.0

    def lin(v):
        v = v / 255.0 / alpha
        return v / 12.92 if v < 0.04045 else ((v + 0.055) / 1.055) ** 2.4

    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def html(c):
    a, r, g, b = channels(c)
    return "#" + ("%02X" % a if a != 255 else "") + "%02X%02X%02X" % (r, g, b)


def expected(row, c):
    fill_kind, stroke_kind = "Solid", "Solid"
    fill1 = fill2 = c
    stroke = shift(c, -32)
    if row == 0:
        fill_kind, fill1 = "None", 0xFFFFFFFF
        hint = "Colored outline: %s, no fill" % html(stroke)
    elif row == 1:
        hint = "Colored fill: %s, darker outline" % html(fill1)
    elif row == 2:
        stroke = 0xFFFFFFFF
        hint = "Colored fill: %s, white outline" % html(fill1)
    elif row in (3, 4):
        fill2 = c
        if luminance(c) >= 0.7:
            fill2 = shift(c, -125)
        else:
            fill1 = shift(c, 125)
        fill_kind = "Gradient"
        if row == 3:
            stroke = c
            hint = "Gradient fill: %s, dark outline" % html(fill1)
        else:
            stroke_kind = "None"
            hint = "Gradient fill: %s, no outline" % html(fill1)
    elif row == 5:
        stroke, stroke_kind = c, "None"
        hint = "Colored fill: %s, no outline" % html(fill1)
    else:
        fill1 = fill2 = (0xB2 << 24) | (c & 0xFFFFFF)
        stroke, stroke_kind = fill1, "None"
        hint = "Semitransparent fill: %s, 70%% opaque" % html(fill1)
    measured = mix(fill1, fill2) if fill_kind == "Gradient" else fill1
    lum = luminance(measured)
    if math.isnan(lum) or math.isinf(lum):
        return None
    text = 0xFFFFFFFF if lum < 0.5 else 0xFF000000
    return fill_kind, fill1, fill2, stroke_kind, stroke, text, hint


def main(path):
    bad = 0
    count = 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            fields, hint = line.split("\t")
            p = fields.split()
            row, column, c = int(p[0]), int(p[1]), int(p[2], 16)
            got = (p[3], int(p[4], 16), int(p[5], 16), p[6], int(p[7], 16), int(p[8], 16), hint)
            want = expected(row, c)
            count += 1
            if got != want:
                bad += 1
                print("row %d column %d colour %08X: got %r, want %r" % (row, column, c, got, want))
    print("%d tiles checked, %d differ" % (count, bad))
    return 1 if bad or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
