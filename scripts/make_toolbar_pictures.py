#!/usr/bin/python3
"""Draws the toolbar button pictures into resources/toolbar/.

Every picture is drawn eight times larger on the button-face grey and scaled down, so
edges are smoothed against the face they are shown on; each is also written at twice its
size, as name@2x, which Qt shows on a screen scaled by two or more. BMP files are 24-bit and
uncompressed; GIF files are GIF89a, single frame, with the face grey as their one
transparent colour where the button asks for it.

Needs python3-pil and the DejaVu fonts (fonts-dejavu-core). Run from anywhere:
    scripts/make_toolbar_pictures.py
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

FACE = (212, 208, 200)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (64, 64, 64)
SHADOW = (128, 128, 128)
NAVY = (0, 0, 128)
BLUE = (40, 90, 200)
SKY = (150, 200, 245)
RED = (200, 30, 30)
GREEN = (40, 140, 40)
PAPER = (250, 240, 200)

SCALE = 8
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "toolbar")


def font(size, bold=True, serif=False):
    name = "DejaVuSerif" if serif else "DejaVuSans"
    if bold:
        name += "-Bold"
    return ImageFont.truetype(os.path.join(FONT_DIR, name + ".ttf"), size * SCALE)


class Canvas:
    """A drawing surface in picture pixels; every coordinate is scaled up."""

    def __init__(self, width, height):
        self.size = (width, height)
        self.image = Image.new("RGB", (width * SCALE, height * SCALE), FACE)
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _s(values):
        """Scales a box (x0, y0, x1, y1) or a list of points (x, y)."""
        if isinstance(values[0], tuple):
            return [(round(x * SCALE), round(y * SCALE)) for x, y in values]
        return [round(v * SCALE) for v in values]

    def rect(self, box, fill=None, outline=None, width=1.0):
        self.draw.rectangle(self._s(box), fill=fill, outline=outline, width=round(width * SCALE))

    def rounded(self, box, radius, fill=None, outline=None, width=1.0):
        self.draw.rounded_rectangle(self._s(box), round(radius * SCALE), fill=fill,
                                    outline=outline, width=round(width * SCALE))

    def ellipse(self, box, fill=None, outline=None, width=1.0):
        self.draw.ellipse(self._s(box), fill=fill, outline=outline, width=round(width * SCALE))

    def line(self, points, fill, width=1.0):
        self.draw.line(self._s(points), fill=fill, width=round(width * SCALE), joint="curve")

    def polygon(self, points, fill, outline=None):
        self.draw.polygon(self._s(points), fill=fill, outline=outline)

    def arc(self, box, start, end, fill, width=1.0):
        self.draw.arc(self._s(box), start, end, fill=fill, width=round(width * SCALE))

    def text(self, centre, text, size, fill=BLACK, bold=True, serif=False):
        self.draw.text(self._s(centre), text, font=font(size, bold, serif), fill=fill, anchor="mm")

    def sunken(self, box, fill=WHITE):
        """A field pressed into the face: dark top and left edges, light bottom and right."""
        x0, y0, x1, y1 = box
        self.rect(box, fill=fill)
        self.line([(x0, y1), (x0, y0), (x1, y0)], SHADOW)
        self.line([(x0, y1), (x1, y1), (x1, y0)], WHITE)

    def raised(self, box, fill=FACE):
        x0, y0, x1, y1 = box
        self.rect(box, fill=fill)
        self.line([(x0, y1), (x0, y0), (x1, y0)], WHITE)
        self.line([(x0, y1), (x1, y1), (x1, y0)], DARK)

    def result(self):
        """The drawing and the picture's size, for the savers to scale."""
        return self.image, self.size


# Pictures of the page "常用" ---------------------------------------------------------

def chain_link():
    c = Canvas(18, 18)
    link = Image.new("L", (18 * SCALE, 18 * SCALE), 0)
    d = ImageDraw.Draw(link)
    for x0 in (1.5, 7.5):
        d.rounded_rectangle([round(v * SCALE) for v in (x0, 6.5, x0 + 9, 11.5)], 2.5 * SCALE,
                            outline=255, width=round(2 * SCALE))
    link = link.rotate(40, resample=Image.BICUBIC)
    c.image.paste(Image.new("RGB", link.size, NAVY), mask=link)
    return c.result()


def envelope():
    c = Canvas(28, 28)
    c.rect((2, 6, 25, 21), fill=WHITE, outline=DARK)
    c.line([(2.5, 6.5), (13.5, 15), (24.5, 6.5)], DARK, 1.2)
    c.line([(2.5, 20.5), (10, 13)], SHADOW)
    c.line([(24.5, 20.5), (17, 13)], SHADOW)
    c.rect((20, 8, 23, 11), fill=RED)
    return c.result()


def anchor():
    c = Canvas(26, 26)
    c.ellipse((10.5, 2, 15.5, 7), outline=NAVY, width=1.6)
    c.line([(13, 7), (13, 22.5)], NAVY, 2)
    c.line([(8, 10), (18, 10)], NAVY, 2)
    c.arc((4, 10, 22, 23.5), 20, 160, NAVY, 2)
    c.polygon([(3, 13.5), (7.5, 15.5), (4, 17.5)], NAVY)
    c.polygon([(23, 13.5), (18.5, 15.5), (22, 17.5)], NAVY)
    return c.result()


def table_grid():
    c = Canvas(26, 27)
    c.rect((2, 4, 23, 23), fill=WHITE, outline=DARK)
    c.rect((2, 4, 23, 9), fill=BLUE, outline=DARK)
    for x in (9, 16):
        c.line([(x, 4), (x, 23)], DARK)
    for y in (9, 14, 19):
        c.line([(2, y), (23, y)], DARK)
    return c.result()


def picture():
    c = Canvas(26, 25)
    c.rect((2, 3, 23, 21), fill=SKY, outline=DARK, width=1.2)
    c.ellipse((15, 5, 20, 10), fill=(250, 200, 40))
    c.polygon([(3, 20.5), (10, 10), (15, 17), (18, 13), (22.5, 20.5)], GREEN)
    return c.result()


def flash_symbol():
    c = Canvas(23, 22)
    c.rounded((1, 1, 21, 20), 4, fill=RED)
    c.text((12, 11), "f", 17, fill=WHITE, serif=True)
    return c.result()


def script_scroll():
    c = Canvas(26, 25)
    c.rect((5, 4, 21, 20), fill=PAPER, outline=DARK)
    c.rounded((3, 2, 23, 6), 2, fill=(230, 210, 150), outline=DARK)
    c.rounded((3, 18, 23, 22), 2, fill=(230, 210, 150), outline=DARK)
    for y, end in ((8.5, 18), (11, 15), (13.5, 19), (16, 13)):
        c.line([(8, y), (end, y)], NAVY, 1)
    return c.result()


def horizontal_rule():
    c = Canvas(30, 28)
    for y, end in ((5, 24), (8, 18)):
        c.line([(4, y), (end, y)], DARK, 1)
    c.rect((2, 12, 27, 15), fill=BLACK)
    c.line([(2, 16), (27, 16)], WHITE, 1)
    for y, end in ((20, 22), (23, 15)):
        c.line([(4, y), (end, y)], DARK, 1)
    return c.result()


def calendar():
    c = Canvas(26, 29)
    c.rect((3, 5, 22, 25), fill=WHITE, outline=DARK)
    c.rect((3, 5, 22, 10), fill=RED, outline=DARK)
    for x in (8, 17):
        c.rect((x - 0.8, 3, x + 0.8, 7), fill=DARK)
    for row in range(3):
        for col in range(4):
            x = 6 + col * 4.5
            y = 13 + row * 4
            c.rect((x - 1, y - 1, x + 1, y + 1), fill=SHADOW if (row, col) != (1, 2) else RED)
    return c.result()


def comment_bubble():
    c = Canvas(27, 25)
    c.rounded((2, 3, 24, 17), 5, fill=WHITE, outline=DARK, width=1.2)
    c.polygon([(7, 16.5), (6, 22), (12, 16.5)], WHITE)
    c.line([(7, 16.8), (6, 22), (12, 16.8)], DARK, 1.2)
    for x in (8, 13, 18):
        c.ellipse((x - 1.3, 8.7, x + 1.3, 11.3), fill=DARK)
    return c.result()


# Pictures of the page "表单": each fills the whole 32 x 32 face -------------------------

def form_area():
    c = Canvas(32, 32)
    c.raised((1, 1, 30, 30))
    c.rect((4, 5, 27, 26), outline=RED, width=1)
    for x in range(4, 27, 4):
        c.line([(x + 2, 5), (x + 3.5, 5)], FACE, 1)
        c.line([(x + 2, 26), (x + 3.5, 26)], FACE, 1)
    c.sunken((7, 9, 24, 14))
    c.raised((13, 18, 24, 23))
    return c.result()


def push_button():
    c = Canvas(32, 32)
    c.raised((3, 8, 28, 23))
    c.line([(4, 22), (27, 22), (27, 9)], SHADOW)
    c.text((15.5, 15.5), "OK", 9)
    return c.result()


def text_field():
    c = Canvas(32, 32)
    c.sunken((2, 9, 29, 22))
    c.text((11, 15.5), "abc", 8, fill=BLACK, bold=False)
    c.line([(20, 11.5), (20, 19.5)], BLACK, 1)
    c.line([(18.5, 11.5), (21.5, 11.5)], BLACK, 0.8)
    c.line([(18.5, 19.5), (21.5, 19.5)], BLACK, 0.8)
    return c.result()


def radio_button():
    c = Canvas(32, 32)
    c.ellipse((3, 10, 14, 21), fill=WHITE, outline=SHADOW, width=1.2)
    c.ellipse((6, 13, 11, 18), fill=BLACK)
    c.line([(17, 15.5), (29, 15.5)], DARK, 1.5)
    return c.result()


def check_box():
    c = Canvas(32, 32)
    c.sunken((3, 10, 14, 21))
    c.line([(5.5, 15.5), (8, 18.5), (12.5, 12)], BLACK, 1.8)
    c.line([(17, 15.5), (29, 15.5)], DARK, 1.5)
    return c.result()


def drop_down():
    c = Canvas(32, 32)
    c.sunken((2, 4, 29, 12))
    c.raised((22, 5, 28.5, 11.5))
    c.polygon([(23.5, 7.3), (27, 7.3), (25.25, 9.6)], BLACK)
    c.line([(4, 8), (16, 8)], DARK, 1.2)
    c.rect((2, 13, 22, 28), fill=WHITE, outline=DARK)
    c.rect((3, 18, 21, 22), fill=NAVY)
    for y, colour in ((15.5, DARK), (20, WHITE), (24.5, DARK)):
        c.line([(5, y), (16, y)], colour, 1)
    return c.result()


def group_box():
    c = Canvas(32, 32)
    c.rect((3, 9, 28, 27), outline=DARK)
    c.rect((4, 10, 29, 28), outline=WHITE)
    c.rect((6, 6, 19, 12), fill=FACE)
    c.text((12.5, 9), "ab", 7)
    c.line([(8, 17), (24, 17)], BLACK, 1.2)
    c.line([(8, 22), (20, 22)], BLACK, 1.2)
    return c.result()


# Pictures of the page "特殊字符": the sign in black ------------------------------------

def sign(text, width, height, size, serif=False):
    c = Canvas(width, height)
    c.text((width / 2, height / 2), text, size, serif=serif)
    return c.result()


# Pictures of the page "媒体" -----------------------------------------------------------

def media_player():
    c = Canvas(23, 22)
    c.ellipse((1.5, 1, 21.5, 21), fill=BLUE, outline=NAVY)
    c.polygon([(8.5, 6), (8.5, 16), (16.5, 11)], WHITE)
    return c.result()


def music_note():
    c = Canvas(16, 16)
    c.ellipse((1.5, 10.5, 6.5, 14.5), fill=NAVY)
    c.ellipse((9, 9, 14, 13), fill=NAVY)
    c.line([(6, 12.5), (6, 3)], NAVY, 1.3)
    c.line([(13.5, 11), (13.5, 1.5)], NAVY, 1.3)
    c.polygon([(5.4, 2.6), (14.1, 1), (14.1, 3.8), (5.4, 5.4)], NAVY)
    return c.result()


def at_scales(drawn, name):
    """The picture at its own size and at twice it, each with its file name."""
    image, (width, height) = drawn
    stem, ext = os.path.splitext(name)
    for factor, file in ((1, name), (2, stem + "@2x" + ext)):
        yield image.resize((width * factor, height * factor), Image.LANCZOS), file


def save_bmp(drawn, name):
    for image, file in at_scales(drawn, name):
        image.convert("RGB").save(os.path.join(OUT_DIR, file), format="BMP")


def save_gif(drawn, name, transparent):
    for image, file in at_scales(drawn, name):
        save_gif_file(image, file, transparent)


def save_gif_file(image, name, transparent):
    indexed = image.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    options = {}
    if transparent:
        options["transparency"] = indexed.getpixel((0, 0))
    else:
        indexed.info["version"] = b"89a"
    indexed.save(os.path.join(OUT_DIR, name), format="GIF", optimize=False, **options)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    save_gif(chain_link(), "link.gif", transparent=True)
    save_bmp(envelope(), "email.bmp")
    save_bmp(anchor(), "anchor.bmp")
    save_bmp(table_grid(), "table.bmp")
    save_bmp(picture(), "image.bmp")
    save_gif(flash_symbol(), "flash.gif", transparent=False)
    save_bmp(script_scroll(), "script.bmp")
    save_bmp(horizontal_rule(), "rule.bmp")
    save_bmp(calendar(), "calendar.bmp")
    save_bmp(comment_bubble(), "comment.bmp")

    save_bmp(form_area(), "form.bmp")
    save_bmp(push_button(), "button.bmp")
    save_bmp(text_field(), "textfield.bmp")
    save_bmp(radio_button(), "radio.bmp")
    save_bmp(check_box(), "checkbox.bmp")
    save_bmp(drop_down(), "dropdown.bmp")
    save_bmp(group_box(), "groupbox.bmp")

    save_bmp(sign("TM", 26, 25, 13), "trademark.bmp")
    save_bmp(sign("\u00ae", 26, 25, 21), "registered.bmp")
    save_bmp(sign("\u00a9", 30, 28, 24), "copyright.bmp")
    save_bmp(sign("\u00b6", 26, 25, 19), "pilcrow.bmp")
    save_bmp(sign("\u00a3", 26, 25, 20), "pound.bmp")
    save_bmp(sign("\u00a2", 26, 25, 20), "cent.bmp")
    save_bmp(sign("\u00a5", 30, 28, 22), "yen.bmp")
    save_bmp(sign("\u00a7", 26, 25, 20), "section.bmp")
    save_bmp(sign("\u2030", 26, 25, 17), "permille.bmp")

    save_gif(media_player(), "mediaplayer.gif", transparent=True)
    save_gif(music_note(), "music.gif", transparent=True)


if __name__ == "__main__":
    main()
