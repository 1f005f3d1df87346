#!/usr/bin/python3
# Draws the two pictures of the colour picker popup (needs python3-pil; run
# from this folder):
#   COLORMAP.png     the palette: 12 columns x 10 rows of 18 x 18 cells. The
#                    popup reads one pixel 5 units inside each cell, so every
#                    cell is one flat colour; a hairline between the cells is
#                    only for looking at the file.
#   COLORPICKER.png  the eyedropper icon, 74 x 74 pixels (37 x 37 units at a
#                    device pixel ratio of 2).
import colorsys
from PIL import Image, ImageDraw

COLUMNS, ROWS, CELL = 12, 10, 18

# Column 0 is a grey ramp from white to black; columns 1 to 11 are hues, row 4
# their full colour, rows 0 to 3 tints towards white, rows 5 to 9 shades
# towards black.
HUES = [0, 25, 45, 58, 95, 135, 175, 200, 220, 270, 320]
GREYS = [0xFF, 0xF2, 0xD9, 0xBF, 0xA6, 0x80, 0x59, 0x40, 0x26, 0x00]
TINTS = [0.80, 0.60, 0.40, 0.20]
SHADES = [0.15, 0.30, 0.45, 0.60, 0.75]


def palette_colour(column, row):
    if column == 0:
        g = GREYS[row]
        return (g, g, g)
    r, g, b = colorsys.hsv_to_rgb(HUES[column - 1] / 360.0, 1.0, 1.0)
    if row < 4:
        t = TINTS[row]
        r, g, b = (c + (1 - c) * t for c in (r, g, b))
    elif row > 4:
        s = SHADES[row - 5]
        r, g, b = (c * (1 - s) for c in (r, g, b))
    return tuple(int(round(c * 255)) for c in (r, g, b))


def colour_map():
    image = Image.new('RGB', (COLUMNS * CELL, ROWS * CELL))
    draw = ImageDraw.Draw(image)
    for column in range(COLUMNS):
        for row in range(ROWS):
            x, y = column * CELL, row * CELL
            colour = palette_colour(column, row)
            draw.rectangle([x, y, x + CELL - 1, y + CELL - 1], fill=colour)
            # A hairline on the right and bottom edge, a little darker.
            edge = tuple(max(0, c - 24) for c in colour)
            draw.line([x + CELL - 1, y, x + CELL - 1, y + CELL - 1], fill=edge)
            draw.line([x, y + CELL - 1, x + CELL - 1, y + CELL - 1], fill=edge)
    image.save('COLORMAP.png', optimize=True)


def eyedropper():
    # Drawn four times larger and reduced, for smooth edges.
    scale, size = 4, 74
    big = size * scale
    image = Image.new('RGBA', (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    def p(x, y):
        return (x * big / 100.0, y * big / 100.0)

    outline = (40, 40, 40, 255)
    # The glass tube from the lower left to the middle, with a drop of colour.
    tube = [p(14, 78), p(52, 40), p(60, 48), p(22, 86)]
    draw.polygon(tube, fill=(235, 240, 245, 255), outline=outline)
    draw.line([p(14, 78), p(52, 40), p(60, 48), p(22, 86), p(14, 78)], fill=outline, width=3 * scale)
    draw.polygon([p(16, 80), p(34, 62), p(40, 68), p(22, 84)], fill=(0, 112, 192, 255))
    # The tip.
    draw.polygon([p(14, 78), p(22, 86), p(8, 94), p(6, 92)], fill=outline)
    # The collar and the rubber bulb at the upper right.
    draw.line([p(46, 36), p(64, 54)], fill=outline, width=7 * scale)
    draw.ellipse([p(56, 8), p(92, 44)], fill=(60, 60, 60, 255))
    draw.polygon([p(50, 38), p(66, 22), p(78, 34), p(62, 50)], fill=(60, 60, 60, 255))
    draw.ellipse([p(66, 15), p(76, 25)], fill=(150, 150, 150, 255))
    image = image.resize((size, size), Image.LANCZOS)
    image.save('COLORPICKER.png', optimize=True)


if __name__ == '__main__':
    colour_map()
    eyedropper()
