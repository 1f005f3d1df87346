#!/usr/bin/python3
# Draws the share dialog's pictures with Pillow: one icon per share format
# (a page with a folded corner, a motif and the format's name on a coloured
# band) and the icons of the three share buttons (clipboard, file, temporary
# file). Drawn at four times their size and scaled down for smooth edges.
# Run from this folder: python3 make-icons.py
from PIL import Image, ImageDraw, ImageFont

FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'
S = 4  # oversampling


def font(size):
    return ImageFont.truetype(FONT, size * S)


def page(d, w, h, band):
    m = 10 * S
    fold = 22 * S
    x0, y0, x1, y1 = m, 4 * S, w - m, h - 4 * S
    outline = (90, 98, 110, 255)
    d.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=(255, 255, 255, 255),
              outline=outline, width=2 * S)
    d.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=(222, 226, 232, 255),
              outline=outline, width=2 * S)
    return x0, y0, x1, y1


def label(d, box, text, band):
    x0, y0, x1, y1 = box
    by0 = y1 - 34 * S
    d.rectangle([x0 - 6 * S, by0, x1 + 6 * S, by0 + 24 * S], fill=band)
    f = font(17 if len(text) <= 3 else 14)
    tw = d.textlength(text, font=f)
    d.text(((x0 + x1) / 2 - tw / 2, by0 + 3 * S), text, font=f, fill=(255, 255, 255, 255))


def picture_motif(d, box):
    x0, y0, x1, y1 = box
    top, bottom = y0 + 20 * S, y1 - 40 * S
    d.rectangle([x0 + 10 * S, top, x1 - 10 * S, bottom], fill=(203, 232, 250, 255))
    d.ellipse([x1 - 30 * S, top + 4 * S, x1 - 18 * S, top + 16 * S], fill=(250, 190, 40, 255))
    d.polygon([(x0 + 10 * S, bottom), (x0 + 28 * S, top + 12 * S), (x0 + 44 * S, bottom)], fill=(70, 150, 90, 255))
    d.polygon([(x0 + 30 * S, bottom), (x0 + 46 * S, top + 20 * S), (x1 - 10 * S, bottom)], fill=(40, 120, 70, 255))


def text_motif(d, box):
    x0, y0, x1, y1 = box
    for i, right in enumerate((44, 36, 44, 28)):
        y = y0 + (22 + i * 9) * S
        d.rectangle([x0 + 10 * S, y, x0 + (10 + right) * S, y + 4 * S], fill=(120, 128, 140, 255))


def code_motif(d, box, colour):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, y0 + 36 * S
    w = 5 * S
    d.line([(cx - 10 * S, cy - 12 * S), (cx - 22 * S, cy), (cx - 10 * S, cy + 12 * S)], fill=colour, width=w)
    d.line([(cx + 10 * S, cy - 12 * S), (cx + 22 * S, cy), (cx + 10 * S, cy + 12 * S)], fill=colour, width=w)
    d.line([(cx + 4 * S, cy - 14 * S), (cx - 4 * S, cy + 14 * S)], fill=colour, width=w)


def help_motif(d, box):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, y0 + 36 * S
    d.ellipse([cx - 18 * S, cy - 18 * S, cx + 18 * S, cy + 18 * S], fill=(0, 120, 190, 255))
    f = font(26)
    tw = d.textlength('?', font=f)
    d.text((cx - tw / 2, cy - 16 * S), '?', font=f, fill=(255, 255, 255, 255))


def format_icon(name, text, band, motif):
    w = h = 104 * S
    im = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    box = page(d, w, h, band)
    motif(d, box)
    label(d, box, text, band)
    im.resize((104, 104), Image.LANCZOS).save(name, optimize=True)


format_icon('share-png.png', 'PNG', (0, 140, 120, 255), picture_motif)
format_icon('share-jpg.png', 'JPG', (220, 120, 0, 255), picture_motif)
format_icon('share-bmp.png', 'BMP', (120, 80, 170, 255), picture_motif)
format_icon('share-svg.png', 'SVG', (230, 90, 40, 255), lambda d, b: code_motif(d, b, (230, 90, 40, 255)))
format_icon('share-rtf.png', 'RTF', (40, 90, 180, 255), text_motif)
format_icon('share-html.png', 'HTML', (200, 50, 60, 255), lambda d, b: code_motif(d, b, (200, 50, 60, 255)))
format_icon('share-qd.png', 'HELP', (0, 120, 190, 255), help_motif)


def button_icon(name, draw):
    w = h = 48 * S
    im = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    draw(ImageDraw.Draw(im), w, h)
    im.resize((48, 48), Image.LANCZOS).save(name, optimize=True)


DARK = (70, 78, 90, 255)
BLUE = (0, 120, 190, 255)


def clipboard(d, w, h):
    d.rounded_rectangle([8 * S, 8 * S, 40 * S, 44 * S], radius=4 * S, fill=(190, 140, 80, 255), outline=DARK,
                        width=2 * S)
    d.rectangle([13 * S, 14 * S, 35 * S, 40 * S], fill=(255, 255, 255, 255))
    d.rounded_rectangle([17 * S, 4 * S, 31 * S, 12 * S], radius=2 * S, fill=(150, 155, 165, 255), outline=DARK,
                        width=2 * S)
    for y in (20, 26, 32):
        d.rectangle([17 * S, y * S, 31 * S, (y + 2) * S], fill=BLUE)


def file(d, w, h):
    d.polygon([(10 * S, 4 * S), (30 * S, 4 * S), (38 * S, 12 * S), (38 * S, 44 * S), (10 * S, 44 * S)],
              fill=(255, 255, 255, 255), outline=DARK, width=2 * S)
    d.polygon([(30 * S, 4 * S), (30 * S, 12 * S), (38 * S, 12 * S)], fill=(222, 226, 232, 255), outline=DARK,
              width=2 * S)
    d.line([(24 * S, 18 * S), (24 * S, 36 * S)], fill=BLUE, width=4 * S)
    d.polygon([(16 * S, 28 * S), (32 * S, 28 * S), (24 * S, 38 * S)], fill=BLUE)


def temporary(d, w, h):
    d.ellipse([6 * S, 6 * S, 42 * S, 42 * S], fill=(255, 255, 255, 255), outline=DARK, width=3 * S)
    d.line([(24 * S, 24 * S), (24 * S, 12 * S)], fill=DARK, width=3 * S)
    d.line([(24 * S, 24 * S), (33 * S, 29 * S)], fill=BLUE, width=3 * S)
    d.ellipse([21 * S, 21 * S, 27 * S, 27 * S], fill=DARK)


button_icon('share-to-clipboard.png', clipboard)
button_icon('share-to-file.png', file)
button_icon('share-to-temp.png', temporary)
