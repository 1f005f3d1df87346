#!/usr/bin/python3
"""Draws the player's page icons: favicon.png (32 x 32) and favicon.ico
(16, 32 and 48 pixels): a rounded blue square with a white play triangle.
Run from this folder: python3 make-icons.py (needs python3-pil)."""
from PIL import Image, ImageDraw

def icon(size):
    scale = 8
    big = size * scale
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, big - 1, big - 1), radius=big // 5, fill=(33, 99, 186, 255))
    draw.polygon([(big * 0.36, big * 0.25), (big * 0.36, big * 0.75), (big * 0.78, big * 0.5)], fill=(255, 255, 255, 255))
    return image.resize((size, size), Image.LANCZOS)

if __name__ == "__main__":
    icon(32).save("favicon.png")
    icon(48).save("favicon.ico", sizes=[(16, 16), (32, 32), (48, 48)])
