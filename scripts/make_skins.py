#!/usr/bin/env python3
"""Generates the 33 skin blocks resources/skins/01.she … 33.she from the palette table below.

A block is our own format, read by skinkit/SkinBlock.cpp:

    ".SHE"  version byte 1  UTF-8 text:
    crc32=XXXXXXXX          CRC-32 of every byte after this line
    key=value lines         name, family, the palette roles, extra colours
    (empty line)
    a Qt style sheet

Every colour pair that carries text is checked for contrast (WCAG ratio) before a block is
written, so each skin is legible by construction. Run without arguments to rewrite the
blocks; with --check to verify that the committed blocks are up to date.
"""

import argparse
import pathlib
import string
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT_DIR = ROOT / "resources" / "skins"
ARROW_DIR = ROOT / "skinkit" / "arrows"

# The kit's arrow glyphs (skinkit/arrows/, a resource of the kit): a skin names a set.
ARROW_SETS = {"dark": "#3c3c3c", "light": "#dcdcdc", "white": "#ffffff"}

# The snippet buttons are drawn on this face grey in every skin (their pictures share it).
FACE = "#d4d0c8"

# The editor's page stays white in every skin (the user may pick another background), and
# its plain text black: the tag marks are drawn under that text.
PAGE = "#ffffff"
PAGE_TEXT = "#000000"
# How much of a mark's colour the fill under the text takes (the editor's indicator alpha).
MARK_FILL = 90 / 255.0

# name, Chinese name, family, window, base, text, accent, radius, gradient, menu bar, tabs
#   menu bar: "plain" (the window colour) or "accent" (the highlight colour, white text)
#   tabs: "line" (selected tab marked by an accent line) or "fill" (selected tab filled)
SKINS = [
    ("Classic", "经典", "light", "#d4d0c8", "#ffffff", "#000000", "#0a246a", 0, False, "plain", "line"),
    ("Luna", "月光蓝", "light", "#ece9d8", "#ffffff", "#000000", "#316ac5", 3, True, "plain", "line"),
    ("Silver", "银色", "light", "#e3e2e8", "#ffffff", "#1e1e28", "#5f5f7a", 3, True, "plain", "line"),
    ("Olive", "橄榄", "light", "#ecead6", "#ffffff", "#1f2410", "#6b7f3a", 3, True, "plain", "line"),
    ("Porcelain", "青花", "light", "#e9eef6", "#ffffff", "#16243a", "#2f62b5", 3, True, "accent", "line"),
    ("Jade", "翡翠", "light", "#e6f0ea", "#ffffff", "#10261c", "#1f7a5a", 4, True, "plain", "line"),
    ("Rose", "玫瑰", "light", "#f6ecee", "#ffffff", "#2e151c", "#b03a5b", 4, False, "plain", "fill"),
    ("Amber", "琥珀", "light", "#f4eddc", "#fffdf7", "#2b1f0c", "#b0650f", 2, True, "accent", "line"),
    ("Lavender", "薰衣草", "light", "#eeebf6", "#ffffff", "#1f1833", "#5b3fa0", 5, False, "plain", "line"),
    ("Sky", "晴空", "light", "#e5eff8", "#ffffff", "#0f2233", "#1d6fb8", 0, False, "accent", "fill"),
    ("Sand", "沙岸", "light", "#ece3d2", "#fffcf5", "#2a2115", "#7a5a2f", 2, True, "plain", "line"),
    ("Mint", "薄荷", "light", "#e3f3ee", "#ffffff", "#0d2621", "#0f7d6e", 5, False, "accent", "line"),
    ("Coral", "珊瑚", "light", "#faede7", "#ffffff", "#301a12", "#c0472b", 3, True, "plain", "fill"),
    ("Steel", "钢青", "light", "#dce2e8", "#ffffff", "#141d26", "#3d5a73", 0, True, "accent", "line"),
    ("Paper", "素纸", "light", "#f7f7f7", "#ffffff", "#1a1a1a", "#444444", 0, False, "plain", "line"),
    ("Sakura", "樱花", "light", "#fbeef3", "#ffffff", "#33141f", "#c2185b", 6, False, "accent", "fill"),
    ("Tea", "茶园", "light", "#e9e5d4", "#fffef8", "#232612", "#5d6b2f", 2, True, "accent", "line"),
    ("Ocean", "海蓝", "light", "#e1edf3", "#ffffff", "#0c2230", "#0b5f8a", 4, True, "accent", "fill"),
    ("Violet", "紫罗兰", "light", "#f1edf8", "#ffffff", "#24143a", "#7b3fb3", 3, True, "accent", "line"),
    ("Crimson", "朱砂", "light", "#f3ebea", "#ffffff", "#2c1010", "#a31515", 0, False, "accent", "fill"),
    ("Graphite", "石墨", "light", "#e4e4e4", "#ffffff", "#181818", "#505a64", 4, True, "plain", "fill"),
    ("Midnight", "午夜", "dark", "#1e2430", "#151a22", "#e3e8ef", "#5b9bf0", 3, True, "plain", "line"),
    ("Charcoal", "炭黑", "dark", "#2b2b2b", "#1f1f1f", "#e8e8e8", "#f0a030", 0, False, "plain", "line"),
    ("Ink", "水墨", "dark", "#202124", "#17181a", "#e8eaed", "#8ab4f8", 4, False, "plain", "fill"),
    ("Forest", "林夜", "dark", "#1c2620", "#141c17", "#e2efe6", "#5fbf7f", 3, True, "accent", "line"),
    ("Plum", "紫夜", "dark", "#2a2030", "#1f1824", "#f0e6f5", "#c58af0", 5, False, "plain", "line"),
    ("Ember", "余烬", "dark", "#2a211d", "#1f1815", "#f3e7df", "#f07a3a", 2, True, "accent", "fill"),
    ("Abyss", "深海", "dark", "#0f1d26", "#0a141b", "#d9eef5", "#36b3c9", 0, True, "plain", "line"),
    ("Slate", "板岩", "dark", "#2e3440", "#262b35", "#eceff4", "#88c0d0", 3, False, "accent", "line"),
    ("Mocha", "摩卡", "dark", "#2d2621", "#221c18", "#f2e8de", "#d4a373", 4, True, "plain", "fill"),
    ("Neon", "霓虹", "dark", "#16161d", "#0f0f14", "#ececf4", "#e040fb", 6, False, "accent", "line"),
    ("Terminal", "终端", "dark", "#101410", "#0a0d0a", "#c4f2c4", "#3fcf5f", 0, False, "plain", "line"),
    ("Dusk", "黄昏", "dark", "#262a36", "#1d2029", "#eef0f6", "#ff8c69", 3, True, "accent", "fill"),
]

TEMPLATE = string.Template(r"""/* Skin $number: $name ($cn), $family. Generated by scripts/make_skins.py. */
/* Text and background colours of windows, labels, edit boxes and lists come from the palette
   in the header, so a colour a window sets on one of its own controls stays. */
QToolTip { color: $tipText; background-color: $tipBg; border: 1px solid $border; padding: 2px; }

QMenuBar { background-color: $barBg; background: $barFill; color: $barText; border-bottom: 1px solid $barLine; }
QMenuBar::item { background: transparent; color: $barText; padding: 3px 2px; }
QMenuBar::item:selected { background-color: $barHover; color: $barHoverText; border-radius: ${rs}px; }
QMenuBar::item:pressed { background-color: $menuBg; color: $menuText; border: 1px solid $border; border-bottom: none; border-radius: 0px; }
QMenu { background-color: $menuBg; color: $menuText; border: 1px solid $border; padding: 2px; }
QMenu::item { background: transparent; padding: 4px 24px 4px 20px; border-radius: ${rs}px; }
QMenu::item:selected { background-color: $hl; color: $hlText; }
QMenu::item:disabled { color: $menuDisabled; }
QMenu::item:disabled:selected { background-color: $menuDisabledSel; color: $menuDisabled; }
QMenu::right-arrow { image: url(:/skinkit/arrows/$menuArrows-right.png); right: 6px; }
QMenu::right-arrow:selected { image: url(:/skinkit/arrows/$hlArrows-right.png); }
QMenu::separator { height: 1px; background: $borderLight; margin: 3px 6px; }

QTabWidget::pane { border: 1px solid $border; background-color: $window; top: -1px; }
QTabWidget[tabPosition="South"]::pane { top: 0px; bottom: -1px; }
QTabWidget::tab-bar:top { left: 2px; }
QTabBar::tab { background: $tabFill; color: $tabText; border: 1px solid $border; padding: 2px 10px; }
QTabBar::tab:top { border-bottom-color: $border; border-top-left-radius: ${r}px; border-top-right-radius: ${r}px; margin-top: 3px; margin-right: 1px; }
QTabBar::tab:bottom { border-top-color: $border; border-bottom-left-radius: ${r}px; border-bottom-right-radius: ${r}px; margin-bottom: 3px; margin-right: 1px; padding: 1px 5px; min-width: 0px; }
QTabBar::tab:hover:!selected { background: $tabHover; color: $tabHoverText; }
QTabBar::tab:selected { background: $tabSelBg; color: $tabSelText; }
QTabBar::tab:top:selected { margin-top: 1px; border-top: 2px solid $tabMark; border-bottom-color: $tabSelBg; }
QTabBar::tab:bottom:selected { margin-bottom: 1px; border-bottom: 2px solid $tabMark; border-top-color: $tabSelBg; }
QTabBar QToolButton { background-color: $button; color: $buttonText; border: 1px solid $border; }
QTabBar QToolButton::left-arrow { image: url(:/skinkit/arrows/$arrows-left.png); }
QTabBar QToolButton::right-arrow { image: url(:/skinkit/arrows/$arrows-right.png); }

QPushButton { background-color: $button; background: $buttonFill; color: $buttonText; border: 1px solid $buttonBorder; border-radius: ${r}px; padding: 0px 1px; }
QPushButton:hover { background: $buttonHover; border-color: $accent; }
QPushButton:pressed { background: $buttonPressed; border-color: $accent; }
QPushButton:default { border: 1px solid $accent; }
QPushButton:focus { border-color: $accent; }
QPushButton:disabled { background: $buttonDisabled; color: $disabled; border-color: $borderLight; }
QDialogButtonBox QPushButton { min-width: 64px; padding: 3px 10px; }

QToolButton { background: transparent; border: 1px solid transparent; border-radius: ${rs}px; padding: 1px; }
QToolButton:hover { background: $buttonHover; border-color: $border; }
QToolButton:pressed, QToolButton:checked { background: $buttonPressed; border-color: $accent; }
QToolButton:disabled { color: $disabled; }
QTabWidget#新选择夹1 QToolButton { background-color: $face; color: #000000; border: 1px solid $faceBorder; border-radius: ${rs}px; padding: 0px; }
QTabWidget#新选择夹1 QToolButton:hover { border: 1px solid $faceMark; }
QTabWidget#新选择夹1 QToolButton:pressed { border: 1px solid $faceMark; padding-left: 1px; padding-top: 1px; }

QLineEdit, QPlainTextEdit, QTextEdit { border: 1px solid $border; border-radius: ${rs}px; }
QLineEdit { padding: 0px 2px; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: $accent; }

QComboBox { background-color: $button; background: $buttonFill; color: $buttonText; border: 1px solid $buttonBorder; border-radius: ${rs}px; padding: 0px 18px 0px 4px; selection-background-color: $hl; selection-color: $hlText; }
QComboBox:editable { background: $base; color: $text; }
QComboBox:hover, QComboBox:focus { border-color: $accent; }
QComboBox:disabled { color: $disabled; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 16px; border: none; border-left: 1px solid $borderLight; }
QComboBox::down-arrow { image: url(:/skinkit/arrows/$arrows-down.png); }
QComboBox QAbstractItemView { background-color: $base; color: $text; border: 1px solid $border; selection-background-color: $hl; selection-color: $hlText; outline: 0px; }

QListView, QTreeView, QTableView { border: 1px solid $border; }
QHeaderView::section { background: $buttonFill; color: $buttonText; border: none; border-right: 1px solid $borderLight; border-bottom: 1px solid $border; padding: 2px 4px; }

QGroupBox { border: 1px solid $border; border-radius: ${r}px; margin-top: 0px; }
QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px; color: $windowText; }

QStatusBar { background: $statusBg; color: $statusText; border-top: 1px solid $borderLight; }
QStatusBar::item { border: none; }
QStatusBar QLabel { color: $statusText; background-color: $statusPane; border: 1px solid $statusPaneBorder; padding: 0px 1px; }

QScrollBar:vertical { background: $groove; width: 14px; margin: 14px 0px 14px 0px; border: none; }
QScrollBar:horizontal { background: $groove; height: 14px; margin: 0px 14px 0px 14px; border: none; }
QScrollBar::handle { background: $handle; border-radius: ${rh}px; }
QScrollBar::handle:vertical { min-height: 20px; margin: 1px 2px; }
QScrollBar::handle:horizontal { min-width: 20px; margin: 2px 1px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: $handleHover; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QScrollBar::add-line, QScrollBar::sub-line { background: $groove; border: none; subcontrol-origin: margin; }
QScrollBar::add-line:hover, QScrollBar::sub-line:hover { background: $grooveHover; }
QScrollBar::add-line:vertical { height: 14px; subcontrol-position: bottom; }
QScrollBar::sub-line:vertical { height: 14px; subcontrol-position: top; }
QScrollBar::add-line:horizontal { width: 14px; subcontrol-position: right; }
QScrollBar::sub-line:horizontal { width: 14px; subcontrol-position: left; }
QScrollBar::up-arrow { image: url(:/skinkit/arrows/$arrows-up.png); }
QScrollBar::down-arrow { image: url(:/skinkit/arrows/$arrows-down.png); }
QScrollBar::left-arrow { image: url(:/skinkit/arrows/$arrows-left.png); }
QScrollBar::right-arrow { image: url(:/skinkit/arrows/$arrows-right.png); }
QAbstractScrollArea::corner { background: $groove; border: none; }
QSplitter::handle { background: $window; }
""")


# ---------------------------------------------------------------- colour arithmetic

def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v))) for v in c)


def mix(a, b, t):
    """a blended towards b by t (0 = a, 1 = b)."""
    ca, cb = rgb(a), rgb(b)
    return hexc(tuple(ca[i] + (cb[i] - ca[i]) * t for i in range(3)))


def luminance(c):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb(c))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def until_contrast(colour, against, ratio, towards):
    """Moves colour towards `towards` until it reaches the contrast ratio against `against`."""
    for step in range(101):
        c = mix(colour, towards, step / 100.0)
        if contrast(c, against) >= ratio:
            return c
    return towards


def gradient(top, bottom):
    return "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %s, stop:1 %s)" % (top, bottom)


# ---------------------------------------------------------------- one skin

def derive(number, row):
    name, cn, family, window, base, text, accent, radius, grad, bar, tabs = row
    dark = family == "dark"
    white, black = "#ffffff", "#000000"
    v = dict(number="%02d" % number, name=name, cn=cn, family=family, window=window, base=base,
             text=text, windowText=text, accent=accent, face=FACE,
             r=str(radius), rs=str(min(radius, 3)), rh=str(min(radius, 4)))

    # Selections: the accent itself with dark text where that reads (the pale accents of
    # dark skins), else the accent darkened until white text reads on it.
    on_dark = mix(window, black, 0.5) if dark else black
    if dark and contrast(accent, on_dark) >= 6.0:
        v["hl"], v["hlText"] = accent, on_dark
    else:
        v["hl"], v["hlText"] = until_contrast(accent, white, 4.6, black), white
    v["hlDeep"] = until_contrast(accent, white, 4.6, black)
    v["border"] = mix(window, text, 0.34)
    v["borderLight"] = mix(window, text, 0.17)

    if dark:
        button = mix(window, white, 0.10)
        button_top = mix(button, white, 0.07) if grad else button
    else:
        button = mix(window, white, 0.45)
        button_top = mix(button, white, 0.75) if grad else button
    v["button"] = button
    v["buttonText"] = text
    v["buttonFill"] = gradient(button_top, button) if grad else button
    v["buttonBorder"] = mix(window, text, 0.40)
    v["buttonHover"] = mix(button, accent, 0.16)
    v["buttonPressed"] = mix(button, accent, 0.30)
    v["buttonDisabled"] = mix(window, button, 0.5)

    v["disabled"] = until_contrast(mix(text, window, 0.62), window, 2.6, text)
    v["menuBg"] = mix(window, white, 0.06) if dark else mix(base, window, 0.30)
    v["menuText"] = text
    v["menuDisabled"] = until_contrast(mix(text, v["menuBg"], 0.62), v["menuBg"], 2.6, text)
    v["menuDisabledSel"] = mix(v["menuBg"], text, 0.10)

    if bar == "accent":
        bar_bg = v["hlDeep"]
        v["barText"] = white
        v["barHover"] = until_contrast(mix(bar_bg, white, 0.18), white, 4.5, black)
        v["barHoverText"] = white
        v["barLine"] = mix(bar_bg, black, 0.25)
        bar_top = until_contrast(mix(bar_bg, white, 0.15), white, 4.5, black) if grad else bar_bg
    else:
        bar_bg = window
        v["barText"] = text
        v["barHover"] = v["hl"]
        v["barHoverText"] = v["hlText"]
        v["barLine"] = v["borderLight"]
        bar_top = mix(window, white, 0.08 if dark else 0.55) if grad else bar_bg
    v["barBg"] = bar_bg
    v["barFill"] = gradient(bar_top, bar_bg) if grad else bar_bg

    tab_bg = mix(window, black, 0.22) if dark else mix(window, text, 0.07)
    v["tabBg"] = tab_bg
    v["tabFill"] = gradient(mix(tab_bg, white, 0.05 if dark else 0.35), tab_bg) if grad else tab_bg
    v["tabText"] = until_contrast(mix(text, tab_bg, 0.12), tab_bg, 4.5, text)
    v["tabHover"] = mix(tab_bg, accent, 0.18)
    v["tabHoverText"] = until_contrast(text, v["tabHover"], 4.5, white if dark else black)
    if tabs == "fill":
        v["tabSelBg"] = v["hl"]
        v["tabSelText"] = v["hlText"]
        v["tabMark"] = mix(v["hl"], black, 0.25)
    else:
        v["tabSelBg"] = window
        v["tabSelText"] = text
        v["tabMark"] = accent

    v["faceBorder"] = mix(FACE, black, 0.42)
    v["faceMark"] = until_contrast(accent, FACE, 3.0, black)

    v["arrows"] = "light" if dark else "dark"
    v["menuArrows"] = "light" if dark else "dark"
    v["hlArrows"] = "white" if v["hlText"] == white else "dark"
    v["groove"] = mix(window, text, 0.05)
    v["grooveHover"] = mix(window, text, 0.12)
    v["handle"] = mix(window, text, 0.30 if dark else 0.26)
    v["handleHover"] = mix(v["handle"], accent, 0.55)
    v["statusBg"] = window
    v["statusText"] = text
    v["statusPane"] = window
    v["statusPaneBorder"] = mix(window, text, 0.22)
    v["tipBg"] = mix(base, accent, 0.08)
    v["tipText"] = text
    v["link"] = until_contrast(accent, base, 4.5, white if dark else black)

    # The editor's line-number margin beside the document.
    v["margin"] = mix(window, black, 0.18) if dark else mix(window, text, 0.04)
    v["marginText"] = until_contrast(mix(text, v["margin"], 0.40), v["margin"], 4.5, text)

    # The marks of a matching tag pair (the skin's accent) and of a tag without a partner (a
    # red leaning to the accent), outlined clearly enough to see on the page.
    v["tagPair"] = until_contrast(accent, PAGE, 3.0, black)
    v["tagUnpartnered"] = until_contrast(mix("#d42a2a", accent, 0.15), PAGE, 3.0, black)
    v["tagPairFill"] = mix(PAGE, v["tagPair"], MARK_FILL)
    v["tagUnpartneredFill"] = mix(PAGE, v["tagUnpartnered"], MARK_FILL)
    v["pageText"] = PAGE_TEXT

    return v


def check_legibility(v):
    pairs = [
        ("windowText", "window", 7.0), ("text", "base", 7.0), ("buttonText", "button", 4.5),
        ("hlText", "hl", 4.5), ("menuText", "menuBg", 4.5), ("barText", "barBg", 4.5),
        ("barHoverText", "barHover", 4.5), ("tabText", "tabBg", 4.5), ("tabSelText", "tabSelBg", 4.5),
        ("tabHoverText", "tabHover", 4.5), ("statusText", "statusPane", 4.5),
        ("marginText", "margin", 4.5), ("link", "base", 4.5), ("tipText", "tipBg", 4.5),
        ("pageText", "tagPairFill", 7.0), ("pageText", "tagUnpartneredFill", 7.0),
        ("menuDisabled", "menuBg", 2.5), ("disabled", "window", 2.5), ("disabled", "base", 2.0),
    ]
    problems = []
    for fg, bg, ratio in pairs:
        got = contrast(v[fg], v[bg])
        if got < ratio:
            problems.append("%s on %s: %.2f < %.1f" % (fg, bg, got, ratio))
    if contrast("#000000", FACE) < 7.0:
        problems.append("black on the button face")
    # Disabled text must stay distinguishable from normal text.
    if contrast(v["menuDisabled"], v["menuBg"]) > 0.7 * contrast(v["menuText"], v["menuBg"]):
        problems.append("disabled menu text looks enabled")
    return problems


def png(width, height, pixels):
    """A minimal RGBA PNG; pixels is a list of rows of (r, g, b, a)."""
    def chunk(kind, data):
        body = kind + data
        return len(data).to_bytes(4, "big") + body + (zlib.crc32(body) & 0xFFFFFFFF).to_bytes(4, "big")
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 6, 0, 0, 0])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def arrow(direction, colour):
    """A small anti-aliased triangle pointing in the direction, 9 x 6 (or 6 x 9)."""
    w, h, n = 9, 6, 4
    tri = [(0.5, 0.8), (8.5, 0.8), (4.5, 5.2)]  # pointing down

    def inside(x, y):
        (x1, y1), (x2, y2), (x3, y3) = tri
        d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
        d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
        d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    cover = [[sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n) for i in range(n) for j in range(n))
              / (n * n) for x in range(w)] for y in range(h)]
    if direction == "up":
        cover = cover[::-1]
    elif direction in ("left", "right"):
        cover = [list(col) for col in zip(*cover)]  # now pointing right
        if direction == "left":
            cover = [row[::-1] for row in cover]
    r, g, b = rgb(colour)
    pixels = [[(r, g, b, round(255 * c)) for c in row] for row in cover]
    return png(len(pixels[0]), len(pixels), pixels)


def arrow_files():
    files = {}
    for name, colour in ARROW_SETS.items():
        for direction in ("up", "down", "left", "right"):
            files["%s-%s.png" % (name, direction)] = arrow(direction, colour)
    qrc = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '  <qresource prefix="/skinkit">']
    qrc += ['    <file>arrows/%s</file>' % f for f in sorted(files)]
    qrc += ['  </qresource>', '</RCC>', '']
    return files, "\n".join(qrc).encode("ascii")


def skins_qrc():
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '  <qresource prefix="/skins">']
    lines += ['    <file>%02d.she</file>' % n for n in range(1, len(SKINS) + 1)]
    lines += ['  </qresource>', '</RCC>', '']
    return "\n".join(lines).encode("ascii")


HEADER_KEYS = ["name", "family", "window", "windowText", "base", "text", "button", "buttonText",
               "highlight", "highlightedText", "accent", "disabledText", "link", "toolTipBase",
               "toolTipText", "margin", "marginText", "tagPair", "tagUnpartnered"]


def block(number, row):
    v = derive(number, row)
    problems = check_legibility(v)
    if problems:
        raise SystemExit("skin %d (%s): %s" % (number, row[0], "; ".join(problems)))
    values = dict(v, name="%s %s" % (v["name"], v["cn"]), highlight=v["hl"],
                  highlightedText=v["hlText"], disabledText=v["disabled"],
                  toolTipBase=v["tipBg"], toolTipText=v["tipText"])
    header = "".join("%s=%s\n" % (k, values[k]) for k in HEADER_KEYS)
    body = (header + "\n" + TEMPLATE.substitute(v)).encode("utf-8")
    crc = "crc32=%08x\n" % (zlib.crc32(body) & 0xFFFFFFFF)
    return b".SHE" + bytes([1]) + crc.encode("ascii") + body


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="verify the committed blocks")
    args = parser.parse_args()
    if len(SKINS) != 33:
        raise SystemExit("the table must hold 33 skins, not %d" % len(SKINS))
    outputs = {OUT_DIR / ("%02d.she" % n): block(n, row) for n, row in enumerate(SKINS, start=1)}
    outputs[OUT_DIR / "skins.qrc"] = skins_qrc()
    arrows, arrows_qrc = arrow_files()
    outputs.update({ARROW_DIR / name: data for name, data in arrows.items()})
    outputs[ROOT / "skinkit" / "skinkit.qrc"] = arrows_qrc
    stale = []
    for path, data in outputs.items():
        if path.exists() and path.read_bytes() == data:
            continue
        if args.check:
            stale.append(str(path.relative_to(ROOT)))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
