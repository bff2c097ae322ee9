#!/usr/bin/python3
"""Draws the Atlas's pictures into resources/: the ten shape masks (masks/1.png to 10.png, 140 x
140, only the alpha channel counts), the shape buttons' pictures (shapes/1.png to 10.png: each mask
filled with one slate colour) and one default picture per category preset of
resources/category_presets.json (category_defaults/<name>.png): a two-tone ground with the
category's initial. Run again after changing a shape, a colour or the presets; needs Pillow
(Debian's python3-pil) and the book fonts that tools/fonts.sh fetches."""
import colorsys
import json
import math
import pathlib

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "resources"
SIDE = 140
SUPERSAMPLE = 4  # drawn large and reduced, for smooth edges
PICTURE_SIDE = 280
FONT = RESOURCES / "fonts" / "Lora" / "Lora-Medium.ttf"


def regular_polygon(corners, radius, rotation=0.0, centre=SIDE / 2):
    return [(centre + radius * math.cos(rotation + 2 * math.pi * i / corners),
             centre + radius * math.sin(rotation + 2 * math.pi * i / corners)) for i in range(corners)]


def star(points, outer, inner, centre=SIDE / 2):
    corners = []
    for i in range(2 * points):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + math.pi * i / points
        corners.append((centre + radius * math.cos(angle), centre + radius * math.sin(angle)))
    return corners


def shield():
    return [(14, 12), (126, 12), (126, 70), (118, 98), (96, 120), (70, 132), (44, 120), (22, 98), (14, 70)]


# Each shape draws itself on a 140 x 140 canvas; the mask is opaque inside it.
SHAPES = {
    1: lambda d: d.ellipse((4, 4, 136, 136), fill=255),
    2: lambda d: d.rounded_rectangle((8, 8, 132, 132), radius=24, fill=255),
    3: lambda d: d.polygon([(70, 2), (138, 70), (70, 138), (2, 70)], fill=255),
    4: lambda d: d.polygon(regular_polygon(6, 68, math.pi / 6), fill=255),
    5: lambda d: d.polygon(shield(), fill=255),
    6: lambda d: d.polygon(regular_polygon(8, 69, math.pi / 8), fill=255),
    7: lambda d: d.polygon(star(5, 70, 34, centre=72), fill=255),
    8: lambda d: d.polygon(regular_polygon(3, 76, -math.pi / 2, centre=78), fill=255),
    9: lambda d: d.rounded_rectangle((4, 24, 136, 116), radius=46, fill=255),
    10: lambda d: d.polygon(regular_polygon(5, 68, -math.pi / 2, centre=74), fill=255),
}


class Scaled:
    """An ImageDraw whose coordinates are given at the mask's size."""

    def __init__(self, draw, factor):
        self.draw, self.factor = draw, factor

    def _s(self, points):
        return [(x * self.factor, y * self.factor) for x, y in points]

    def ellipse(self, box, fill):
        self.draw.ellipse([v * self.factor for v in box], fill=fill)

    def rounded_rectangle(self, box, radius, fill):
        self.draw.rounded_rectangle([v * self.factor for v in box], radius=radius * self.factor, fill=fill)

    def polygon(self, points, fill):
        self.draw.polygon(self._s(points), fill=fill)


def make_mask(number):
    alpha = Image.new("L", (SIDE * SUPERSAMPLE, SIDE * SUPERSAMPLE), 0)
    SHAPES[number](Scaled(ImageDraw.Draw(alpha), SUPERSAMPLE))
    alpha = alpha.resize((SIDE, SIDE), Image.LANCZOS)
    mask = Image.new("RGBA", (SIDE, SIDE), (255, 255, 255, 0))
    mask.putalpha(alpha)
    mask.save(RESOURCES / "masks" / f"{number}.png", optimize=True)


SHAPE_BUTTON_COLOUR = (0x5b, 0x6e, 0x62)


def make_shape_picture(number):
    mask = Image.open(RESOURCES / "masks" / f"{number}.png")
    picture = Image.new("RGBA", mask.size, SHAPE_BUTTON_COLOUR + (0,))
    picture.putalpha(mask.getchannel("A"))
    (RESOURCES / "shapes").mkdir(exist_ok=True)
    picture.save(RESOURCES / "shapes" / f"{number}.png", optimize=True)


def colour(hue, lightness, saturation=0.45):
    r, g, b = colorsys.hls_to_rgb(hue, lightness, saturation)
    return int(r * 255), int(g * 255), int(b * 255)


def make_default_picture(index, count, singular):
    hue = index / count
    top, bottom = colour(hue, 0.62), colour((hue + 0.08) % 1.0, 0.38)
    picture = Image.new("RGB", (PICTURE_SIDE, PICTURE_SIDE))
    draw = ImageDraw.Draw(picture)
    for y in range(PICTURE_SIDE):
        t = y / (PICTURE_SIDE - 1)
        draw.line([(0, y), (PICTURE_SIDE, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    ring = colour(hue, 0.78, 0.35)
    for radius in range(150, 40, -36):
        draw.ellipse((PICTURE_SIDE / 2 - radius, PICTURE_SIDE / 2 - radius,
                      PICTURE_SIDE / 2 + radius, PICTURE_SIDE / 2 + radius), outline=ring, width=3)
    font = ImageFont.truetype(str(FONT), 150)
    draw.text((PICTURE_SIDE / 2, PICTURE_SIDE / 2 + 6), singular[:1].upper(), font=font, anchor="mm",
              fill=(255, 255, 255))
    name = singular.lower().replace(" ", "_")
    picture.save(RESOURCES / "category_defaults" / f"{name}.png", optimize=True)


def main():
    for number in SHAPES:
        make_mask(number)
        make_shape_picture(number)
    presets = json.loads((RESOURCES / "category_presets.json").read_text(encoding="utf-8"))
    for index, preset in enumerate(presets):
        make_default_picture(index, len(presets), preset["singular"])


if __name__ == "__main__":
    main()
