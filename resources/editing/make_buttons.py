#!/usr/bin/env python3
# Draws the 24-pixel pictures of the selection's edit buttons (white on
# transparent; the button paints its own background): a padlock for the
# locked mark, a pencil for the Edit button, and a check mark and a cross for
# the Apply Changes and Cancel Editing buttons of the in-place editors. Run
# from this folder.
import struct, zlib

def png(name, pixels):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in pixels)
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 24, 24, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    open(name, 'wb').write(data)

def canvas():
    return [[(0, 0, 0, 0)] * 24 for _ in range(24)]

W = (255, 255, 255, 255)

lock = canvas()
for y in range(11, 21):
    for x in range(5, 19):
        lock[y][x] = W
for y in range(4, 11):                      # the shackle
    for x in (7, 8, 15, 16):
        lock[y][x] = W
for x in range(9, 15):
    lock[3][x] = W
    lock[4][x] = W
for y in range(14, 18):                     # the keyhole
    lock[y][11] = (0, 0, 0, 0)
    lock[y][12] = (0, 0, 0, 0)
png('KRVBTNEDITLOCKED.png', lock)

pencil = canvas()
for i in range(4, 17):                      # the shaft, a diagonal band
    for d in range(-2, 3):
        x, y = i + d, 20 - i + d
        if 0 <= x < 24 and 0 <= y < 24:
            pencil[y][x] = W
for i in range(17, 20):                     # the cap, a little apart
    for d in range(-2, 3):
        x, y = i + d + 1, 20 - i + d - 1
        if 0 <= x < 24 and 0 <= y < 24:
            pencil[y][x] = W
for (x, y) in [(2, 21), (3, 21), (2, 20), (3, 20), (4, 21), (2, 19)]:   # the tip
    pencil[y][x] = W
png('KRVBTNEDIT.png', pencil)


def stroke(segments, width):
    """White strokes along the segments, edges smoothed by 4 x 4 samples a pixel."""
    img = canvas()
    half = width / 2
    def dist(px, py, a, b):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5
    for y in range(24):
        for x in range(24):
            hits = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if any(dist(px, py, a, b) <= half for a, b in segments):
                        hits += 1
            if hits:
                img[y][x] = (255, 255, 255, round(255 * hits / 16))
    return img

png('KRVBTNEDITOK.png', stroke([((5, 12.5), (10, 17.5)), ((10, 17.5), (19, 6.5))], 3))
png('KRVBTNEDITCANCEL.png', stroke([((6.5, 6.5), (17.5, 17.5)), ((17.5, 6.5), (6.5, 17.5))], 3))
