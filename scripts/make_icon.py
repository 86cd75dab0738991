#!/usr/bin/python3
"""Draws the program's icon: a page with a code mark on a teal tile.

One shape table gives both packaging/icons/tivelle.svg and the PNG sizes the desktop
looks for (packaging/icons/NxN/tivelle.png), each drawn eight times larger and scaled
down so edges are smooth. Needs python3-pil. Run from anywhere:
    scripts/make_icon.py
"""

import os

from PIL import Image, ImageDraw

VIEW = 256
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SCALE = 8
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")

TILE = "#1f6f8b"
PAGE = "#ffffff"
FOLD = "#bfdbe4"
MARK = "#e8772e"
SLASH = "#1f6f8b"
LINES = "#9ab8c4"

# (kind, colour, geometry[, width]) in a 256 × 256 view.
SHAPES = (
    ("tile", TILE, (16, 16, 240, 240, 40)),
    ("polygon", PAGE, ((64, 36), (156, 36), (196, 76), (196, 220), (64, 220))),
    ("polygon", FOLD, ((156, 36), (156, 76), (196, 76))),
    ("stroke", MARK, ((108, 104), (82, 134), (108, 164)), 14),
    ("stroke", MARK, ((152, 104), (178, 134), (152, 164)), 14),
    ("stroke", SLASH, ((140, 100), (120, 168)), 12),
    ("stroke", LINES, ((86, 192), (174, 192)), 8),
    ("stroke", LINES, ((86, 206), (140, 206)), 8),
)


def svg():
    body = []
    for shape in SHAPES:
        kind, colour, geometry = shape[:3]
        if kind == "tile":
            x0, y0, x1, y1, radius = geometry
            body.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
                        f'rx="{radius}" fill="{colour}"/>')
        elif kind == "polygon":
            points = " ".join(f"{x},{y}" for x, y in geometry)
            body.append(f'<polygon points="{points}" fill="{colour}"/>')
        else:
            points = " ".join(f"{x},{y}" for x, y in geometry)
            body.append(f'<polyline points="{points}" fill="none" stroke="{colour}" '
                        f'stroke-width="{shape[3]}" stroke-linecap="round" '
                        f'stroke-linejoin="round"/>')
    lines = "\n  ".join(body)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{VIEW}" height="{VIEW}" '
            f'viewBox="0 0 {VIEW} {VIEW}">\n  {lines}\n</svg>\n')


def picture(size):
    big = VIEW * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    def scaled(points):
        return [(x * SCALE, y * SCALE) for x, y in points]

    for shape in SHAPES:
        kind, colour, geometry = shape[:3]
        if kind == "tile":
            x0, y0, x1, y1, radius = (value * SCALE for value in geometry)
            draw.rounded_rectangle((x0, y0, x1, y1), radius=radius, fill=colour)
        elif kind == "polygon":
            draw.polygon(scaled(geometry), fill=colour)
        else:
            width = shape[3] * SCALE
            points = scaled(geometry)
            draw.line(points, fill=colour, width=width, joint="curve")
            # Round caps and joins, as the SVG's stroke has them.
            for x, y in points:
                draw.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2),
                             fill=colour)
    return image.resize((size, size), Image.LANCZOS)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    with open(os.path.join(OUT_DIR, "tivelle.svg"), "w", encoding="utf-8") as out:
        out.write(svg())
    for size in SIZES:
        folder = os.path.join(OUT_DIR, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        picture(size).save(os.path.join(folder, "tivelle.png"), optimize=True)


if __name__ == "__main__":
    main()
