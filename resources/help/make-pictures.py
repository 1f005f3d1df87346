#!/usr/bin/env python3
"""Draws the pictures of the help topics (plain rectangles, no libraries).

Run from this folder: python3 make-pictures.py; the PNG files go to images/.
"""
import os
import struct
import zlib


def png(path, width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


class Picture:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.pixels = bytearray(background * (width * height))

    def rect(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(self.height, y + h)):
            start = (yy * self.width + max(0, x)) * 3
            end = (yy * self.width + min(self.width, x + w)) * 3
            self.pixels[start:end] = bytes(colour) * ((end - start) // 3)

    def frame(self, x, y, w, h, colour):
        self.rect(x, y, w, 1, colour)
        self.rect(x, y + h - 1, w, 1, colour)
        self.rect(x, y, 1, h, colour)
        self.rect(x + w - 1, y, 1, h, colour)

    def save(self, path):
        png(path, self.width, self.height, self.pixels)


GREY = (200, 200, 205)
DARK = (90, 90, 100)
BLUE = (70, 130, 200)
WHITE = (255, 255, 255)
ORANGE = (240, 150, 40)


def main_window():
    # Toolbar across the top, document tabs on the left, tools pane on the
    # right, status line at the bottom.
    p = Picture(480, 300, (235, 235, 240))
    p.frame(0, 0, 480, 300, DARK)
    p.rect(1, 1, 478, 36, GREY)
    for i in range(9):
        p.rect(12 + i * 40, 8, 24, 22, BLUE)
    p.rect(8, 44, 340, 20, GREY)
    p.rect(10, 46, 90, 18, WHITE)
    p.rect(8, 64, 340, 210, WHITE)
    p.rect(60, 100, 180, 120, ORANGE)
    p.rect(356, 44, 116, 230, GREY)
    for i in range(6):
        p.rect(364, 54 + i * 34, 100, 22, WHITE)
    p.rect(8, 280, 340, 12, GREY)
    return p


def shared_page():
    # A picture and the text beside it, as shared into a document.
    p = Picture(320, 160, WHITE)
    p.frame(0, 0, 320, 160, DARK)
    p.rect(16, 16, 140, 128, ORANGE)
    for i in range(6):
        p.rect(172, 24 + i * 20, 130 - (i % 3) * 20, 8, DARK)
    return p


if __name__ == "__main__":
    os.makedirs("images", exist_ok=True)
    main_window().save("images/main-window.png")
    shared_page().save("images/sharing.png")
