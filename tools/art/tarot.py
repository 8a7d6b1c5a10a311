#!/usr/bin/python3
"""Draws Mekurin's 47 pictures into tarot/pictures/.

Run from anywhere with Debian's Python (python3-cairo and gir1.2-pango with
PangoCairo):  /usr/bin/python3 tools/art/tarot.py

- 44 cards, 160 x 280 with rounded transparent corners: "<n> <NAME> N.png"
  is the upright card, "<n> <NAME> M.png" the same picture turned upside
  down (the game draws every picture unrotated).
- "Mekurinスタート画面3.png" (title), "Mekurin背景.png" (explanation
  background, dark where the white explanation text lies: x 50..600,
  y 50..180) and "Mekurinエンド画面1.png" (end), each 640 x 480.
"""
import math
import os
import random

import cairo
import gi

gi.require_version('Pango', '1.0')
gi.require_version('PangoCairo', '1.0')
from gi.repository import Pango, PangoCairo  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'tarot', 'pictures'))

CARD_W, CARD_H = 160, 280
SCREEN_W, SCREEN_H = 640, 480

ROMAN = ['0', 'I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X',
         'XI', 'XII', 'XIII', 'XIV', 'XV', 'XVI', 'XVII', 'XVIII', 'XIX',
         'XX', 'XXI']
# English names exactly as the game's card table spells them.
NAMES = ['THE FOOL', 'THE MAGICIAN', 'THE HIGE PRIESTESS', 'THE EMPRESS',
         'THE EMPEROR', 'THE HIEROPHANT', 'THE LOVERS', 'THE CHARIOT',
         'STRENGTH', 'THE HERMIT', 'WHELL of FORTUNE', 'JUSTICE',
         'THE HANGED MAN', 'DEATH', 'TEMPERANCE', 'THE DEVIL', 'THE TOWER',
         'THE STAR', 'THE MOON', 'THE SUN', 'JUDGEMENT', 'THE WORLD']

# Sky of each card's picture window: top colour, bottom colour.
SKIES = [
    ((0.98, 0.85, 0.45), (0.45, 0.70, 0.95)),  # fool: bright morning
    ((0.55, 0.10, 0.15), (0.20, 0.03, 0.08)),  # magician
    ((0.10, 0.18, 0.45), (0.03, 0.05, 0.18)),  # high priestess
    ((0.35, 0.60, 0.30), (0.10, 0.28, 0.12)),  # empress
    ((0.85, 0.40, 0.15), (0.40, 0.10, 0.05)),  # emperor
    ((0.55, 0.12, 0.20), (0.22, 0.04, 0.10)),  # hierophant
    ((0.98, 0.75, 0.80), (0.45, 0.65, 0.95)),  # lovers
    ((0.25, 0.45, 0.80), (0.08, 0.12, 0.35)),  # chariot
    ((0.98, 0.75, 0.30), (0.70, 0.35, 0.10)),  # strength
    ((0.15, 0.18, 0.32), (0.03, 0.04, 0.10)),  # hermit
    ((0.45, 0.65, 0.95), (0.30, 0.20, 0.55)),  # wheel
    ((0.40, 0.15, 0.45), (0.15, 0.04, 0.20)),  # justice
    ((0.25, 0.55, 0.55), (0.06, 0.20, 0.22)),  # hanged man
    ((0.35, 0.35, 0.40), (0.05, 0.05, 0.07)),  # death
    ((0.55, 0.80, 0.98), (0.20, 0.40, 0.70)),  # temperance
    ((0.25, 0.05, 0.05), (0.02, 0.00, 0.00)),  # devil
    ((0.20, 0.18, 0.30), (0.04, 0.03, 0.08)),  # tower
    ((0.08, 0.12, 0.38), (0.02, 0.03, 0.12)),  # star
    ((0.12, 0.10, 0.35), (0.03, 0.02, 0.12)),  # moon
    ((1.00, 0.88, 0.45), (0.95, 0.55, 0.20)),  # sun
    ((0.60, 0.75, 0.95), (0.35, 0.45, 0.70)),  # judgement
    ((0.35, 0.20, 0.60), (0.08, 0.05, 0.25)),  # world
]

GOLD = (0.93, 0.78, 0.36)
IVORY = (0.98, 0.95, 0.86)
RED = (0.80, 0.12, 0.15)
DARK = (0.10, 0.08, 0.12)


# ---------------------------------------------------------------- helpers

def gold(ctx, y0, y1, x0=0, x1=0):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    g.add_color_stop_rgb(0.0, 1.00, 0.95, 0.70)
    g.add_color_stop_rgb(0.45, 0.90, 0.72, 0.28)
    g.add_color_stop_rgb(1.0, 0.58, 0.40, 0.10)
    ctx.set_source(g)


def vgrad(ctx, y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    ctx.set_source(g)


def rgba(ctx, c, a=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], a)


def rounded(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def star_path(ctx, cx, cy, ro, ri, n=5, rot=-math.pi / 2):
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = rot + i * math.pi / n
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def glow(ctx, cx, cy, r, color, a=0.6):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0, color[0], color[1], color[2], a)
    g.add_color_stop_rgba(1, color[0], color[1], color[2], 0)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def fill_stroke(ctx, fill, stroke=DARK, width=1.2, alpha=1.0):
    rgba(ctx, fill, alpha)
    ctx.fill_preserve()
    rgba(ctx, stroke)
    ctx.set_line_width(width)
    ctx.stroke()


def text(ctx, s, family, size, cx, cy, color, weight='Bold', max_w=None,
         outline=None, outline_w=3.0, anchor='center'):
    """Draws one line of text centred on (cx, cy); shrinks it to max_w."""
    layout = PangoCairo.create_layout(ctx)
    while True:
        desc = Pango.FontDescription('%s %s %.1f' % (family, weight, size))
        desc.set_absolute_size(size * Pango.SCALE)
        layout.set_font_description(desc)
        layout.set_text(s, -1)
        ink, logical = layout.get_pixel_extents()
        if max_w is None or logical.width <= max_w or size < 5:
            break
        size -= 0.25
    x = cx - logical.width / 2 if anchor == 'center' else cx
    y = cy - logical.height / 2
    ctx.move_to(x, y)
    PangoCairo.layout_path(ctx, layout)
    if outline:
        rgba(ctx, outline[:3], outline[3] if len(outline) > 3 else 1)
        ctx.set_line_width(outline_w)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    if callable(color):
        color(ctx, y, y + logical.height)
    else:
        rgba(ctx, color[:3], color[3] if len(color) > 3 else 1)
    ctx.fill()
    return logical.width


def starfield(ctx, w, h, n, seed, alpha=0.8, x0=0, y0=0):
    rnd = random.Random(seed)
    for _ in range(n):
        x, y = x0 + rnd.uniform(0, w), y0 + rnd.uniform(0, h)
        r = rnd.choice([0.5, 0.6, 0.8, 1.0, 1.3])
        ctx.set_source_rgba(1, 1, 0.9, alpha * rnd.uniform(0.3, 1.0))
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.fill()


def sparkle(ctx, x, y, r, color=IVORY, a=1.0):
    rgba(ctx, color, a)
    star_path(ctx, x, y, r, r * 0.22, 4, 0)
    ctx.fill()


# ---------------------------------------------------------------- emblems
# Each emblem draws around (0, 0) in a window of about 128 x 192 pixels.

def em_fool(ctx):
    # Morning sun, the cliff edge, the traveller's staff and bundle, a rose.
    glow(ctx, 30, -62, 40, (1, 0.95, 0.6), 0.9)
    for i in range(16):
        a = i * math.pi / 8
        ctx.move_to(30 + 16 * math.cos(a), -62 + 16 * math.sin(a))
        ctx.line_to(30 + 27 * math.cos(a + 0.1), -62 + 27 * math.sin(a + 0.1))
        ctx.line_to(30 + 16 * math.cos(a + 0.2), -62 + 16 * math.sin(a + 0.2))
    gold(ctx, -90, -35)
    ctx.fill()
    ctx.arc(30, -62, 15, 0, 2 * math.pi)
    fill_stroke(ctx, (1, 0.85, 0.3), (0.75, 0.5, 0.1))
    # distant mountains
    ctx.move_to(-64, 40)
    for x, y in [(-40, 10), (-20, 28), (5, 0), (30, 26), (50, 12), (64, 30), (64, 96), (-64, 96)]:
        ctx.line_to(x, y)
    ctx.close_path()
    rgba(ctx, (0.55, 0.65, 0.85))
    ctx.fill()
    # cliff
    ctx.move_to(-64, 55)
    ctx.curve_to(-20, 48, 10, 60, 38, 62)
    ctx.line_to(30, 75)
    ctx.line_to(40, 96)
    ctx.line_to(-64, 96)
    ctx.close_path()
    vgrad(ctx, 50, 96, (0.55, 0.45, 0.30), (0.30, 0.22, 0.14))
    ctx.fill()
    # staff
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(4)
    rgba(ctx, (0.45, 0.28, 0.12))
    ctx.move_to(-42, 70)
    ctx.line_to(12, -40)
    ctx.stroke()
    # bundle
    ctx.save()
    ctx.translate(16, -40)
    ctx.rotate(0.5)
    ctx.move_to(-14, -4)
    ctx.curve_to(-16, 18, 16, 18, 14, -4)
    ctx.curve_to(8, -14, -8, -14, -14, -4)
    ctx.close_path()
    g = cairo.RadialGradient(-3, 0, 2, 0, 2, 18)
    g.add_color_stop_rgb(0, 0.95, 0.35, 0.3)
    g.add_color_stop_rgb(1, 0.55, 0.08, 0.10)
    ctx.set_source(g)
    ctx.fill_preserve()
    rgba(ctx, DARK)
    ctx.set_line_width(1)
    ctx.stroke()
    gold(ctx, -14, 14)
    ctx.arc(0, 4, 3.5, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
    # white rose
    flower(ctx, 22, 40, 12, IVORY, (0.95, 0.85, 0.4))
    ctx.set_line_width(2)
    rgba(ctx, (0.2, 0.5, 0.2))
    ctx.move_to(22, 52)
    ctx.curve_to(24, 62, 18, 70, 20, 78)
    ctx.stroke()


def flower(ctx, cx, cy, r, petal, heart, n=5):
    for i in range(n):
        a = i * 2 * math.pi / n - math.pi / 2
        px, py = cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a)
        ctx.arc(px, py, r * 0.5, 0, 2 * math.pi)
        fill_stroke(ctx, petal, (0.5, 0.45, 0.4), 0.8)
    ctx.arc(cx, cy, r * 0.3, 0, 2 * math.pi)
    fill_stroke(ctx, heart, (0.5, 0.35, 0.1), 0.8)


def lemniscate(ctx, cx, cy, a, width, color=None):
    ctx.new_path()
    for i in range(121):
        t = i / 120 * 2 * math.pi
        d = 1 + math.sin(t) ** 2
        x = cx + a * math.cos(t) / d
        y = cy + a * math.sin(t) * math.cos(t) / d
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()
    ctx.set_line_width(width)
    if color:
        rgba(ctx, color)
    else:
        gold(ctx, cy - a / 2, cy + a / 2)
    ctx.stroke()


def em_magician(ctx):
    glow(ctx, 0, -10, 70, (1, 0.5, 0.3), 0.45)
    lemniscate(ctx, 0, -72, 26, 4)
    # wand raised high, white with gold ends
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(6)
    rgba(ctx, IVORY)
    ctx.move_to(0, -50)
    ctx.line_to(0, 30)
    ctx.stroke()
    for y in (-52, 32):
        ctx.arc(0, y, 5, 0, 2 * math.pi)
        gold(ctx, y - 5, y + 5)
        ctx.fill()
    sparkle(ctx, 0, -52, 13, (1, 1, 0.85))
    # the table and the four tools on it
    rounded(ctx, -58, 48, 116, 14, 3)
    vgrad(ctx, 48, 62, (0.80, 0.55, 0.25), (0.45, 0.28, 0.10))
    ctx.fill()
    # cup
    ctx.move_to(-50, 30)
    ctx.curve_to(-50, 42, -36, 42, -36, 30)
    ctx.close_path()
    gold(ctx, 30, 42)
    ctx.fill()
    ctx.rectangle(-44.5, 41, 3, 5)
    ctx.rectangle(-49, 45, 12, 3)
    ctx.fill()
    # pentacle
    ctx.arc(-14, 40, 8, 0, 2 * math.pi)
    gold(ctx, 32, 48)
    ctx.fill()
    rgba(ctx, RED)
    star_path(ctx, -14, 40, 6.5, 2.6)
    ctx.fill()
    # sword
    rgba(ctx, (0.85, 0.88, 0.95))
    ctx.move_to(14, 46)
    ctx.line_to(14 - 2.5, 24)
    ctx.line_to(14, 18)
    ctx.line_to(14 + 2.5, 24)
    ctx.close_path()
    ctx.fill()
    gold(ctx, 40, 48)
    ctx.rectangle(8, 40, 12, 2.5)
    ctx.fill()
    # wand
    ctx.set_line_width(4)
    rgba(ctx, (0.55, 0.35, 0.15))
    ctx.move_to(36, 46)
    ctx.line_to(48, 22)
    ctx.stroke()
    rgba(ctx, (0.3, 0.65, 0.3))
    ctx.arc(47, 24, 3, 0, 2 * math.pi)
    ctx.fill()
    # red roses below
    for x in (-40, -14, 14, 40):
        flower(ctx, x, 80, 9, (0.85, 0.15, 0.2), (0.95, 0.8, 0.3))


def em_priestess(ctx):
    # the veil between the pillars
    rounded(ctx, -34, -70, 68, 120, 4)
    vgrad(ctx, -70, 50, (0.35, 0.55, 0.80), (0.15, 0.25, 0.50))
    ctx.fill()
    rnd = random.Random(2)
    for _ in range(9):
        x, y = rnd.uniform(-26, 26), rnd.uniform(-60, 40)
        ctx.arc(x, y, 4, 0, 2 * math.pi)
        fill_stroke(ctx, (0.85, 0.2, 0.3), (0.4, 0.05, 0.1), 0.7)
    for x, fill, letter_c, letter in ((-46, (0.12, 0.12, 0.15), IVORY, 'B'),
                                      (46, (0.95, 0.93, 0.88), DARK, 'J')):
        rounded(ctx, x - 11, -80, 22, 150, 3)
        fill_stroke(ctx, fill, (0.6, 0.5, 0.3), 1.2)
        ctx.rectangle(x - 14, -86, 28, 8)
        ctx.rectangle(x - 14, 68, 28, 8)
        gold(ctx, -86, 76)
        ctx.fill()
        text(ctx, letter, 'DejaVu Serif', 16, x, -50, letter_c)
    # moon crown: waxing, full, waning
    ctx.arc(0, -58, 11, 0, 2 * math.pi)
    fill_stroke(ctx, IVORY, (0.6, 0.6, 0.7), 1)
    crescent(ctx, -21, -58, 9, 5, IVORY, angle=math.pi)
    crescent(ctx, 21, -58, 9, 5, IVORY, angle=0)
    # the scroll of wisdom
    rounded(ctx, -16, -10, 32, 40, 4)
    fill_stroke(ctx, (0.95, 0.90, 0.75), (0.55, 0.45, 0.25), 1)
    for y in range(-2, 26, 6):
        ctx.move_to(-10, y)
        ctx.line_to(10, y)
    rgba(ctx, (0.55, 0.45, 0.3))
    ctx.set_line_width(1)
    ctx.stroke()
    # crescent moon at her feet
    crescent(ctx, 0, 74, 18, 9, (0.95, 0.95, 0.85), angle=-math.pi / 2)


def crescent(ctx, cx, cy, r, shift, color, a=1.0, angle=-math.pi / 4):
    """A crescent: a disc with a disc of 0.85 r cut out of it, that one
    moved by shift towards angle (upper right by default)."""
    ctx.push_group()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    rgba(ctx, color, a)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.arc(cx + shift * math.cos(angle), cy + shift * math.sin(angle), r * 0.85, 0, 2 * math.pi)
    ctx.fill()
    ctx.pop_group_to_source()
    ctx.paint()


def em_empress(ctx):
    glow(ctx, 0, -20, 70, (1, 1, 0.7), 0.4)
    # crown of twelve stars
    for i in range(12):
        a = math.pi + (i + 0.5) * math.pi / 12
        x, y = 40 * math.cos(a), -40 + 22 * math.sin(a)
        star_path(ctx, x, y, 5, 2.2)
        gold(ctx, y - 5, y + 5)
        ctx.fill()
    # heart-shaped shield with the sign of Venus
    ctx.move_to(0, 52)
    ctx.curve_to(-50, 20, -44, -28, -22, -30)
    ctx.curve_to(-10, -31, -2, -24, 0, -14)
    ctx.curve_to(2, -24, 10, -31, 22, -30)
    ctx.curve_to(44, -28, 50, 20, 0, 52)
    ctx.close_path()
    g = cairo.RadialGradient(-10, -10, 4, 0, 5, 55)
    g.add_color_stop_rgb(0, 0.98, 0.65, 0.60)
    g.add_color_stop_rgb(1, 0.70, 0.15, 0.22)
    ctx.set_source(g)
    ctx.fill_preserve()
    gold(ctx, -30, 52)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.set_line_width(3.5)
    rgba(ctx, IVORY)
    ctx.arc(0, -2, 11, 0, 2 * math.pi)
    ctx.stroke()
    ctx.move_to(0, 9)
    ctx.line_to(0, 32)
    ctx.move_to(-9, 21)
    ctx.line_to(9, 21)
    ctx.stroke()
    # wheat
    for side in (-1, 1):
        ctx.set_line_width(1.6)
        rgba(ctx, (0.85, 0.7, 0.3))
        ctx.move_to(side * 40, 92)
        ctx.curve_to(side * 44, 70, side * 50, 60, side * 52, 44)
        ctx.stroke()
        for j in range(6):
            t = j / 6
            x = side * (44 + 8 * t)
            y = 70 - 26 * t
            for s in (-1, 1):
                ctx.save()
                ctx.translate(x, y)
                ctx.rotate(s * 0.6)
                ctx.scale(1, 2)
                ctx.arc(0, -2.2, 2.2, 0, 2 * math.pi)
                ctx.restore()
                gold(ctx, y - 6, y + 6)
                ctx.fill()


def em_emperor(ctx):
    # red mountains behind the stone throne
    ctx.move_to(-64, 10)
    for x, y in [(-40, -40), (-22, -10), (0, -60), (24, -15), (42, -45), (64, 0), (64, 96), (-64, 96)]:
        ctx.line_to(x, y)
    ctx.close_path()
    vgrad(ctx, -60, 96, (0.75, 0.35, 0.20), (0.35, 0.12, 0.06))
    ctx.fill()
    rounded(ctx, -40, -36, 80, 120, 4)
    vgrad(ctx, -36, 84, (0.75, 0.72, 0.68), (0.40, 0.38, 0.36))
    ctx.fill_preserve()
    rgba(ctx, DARK)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # ram heads on the corners
    for side in (-1, 1):
        cx, cy = side * 40, -36
        ctx.new_path()
        for i in range(60):
            t = i / 59 * 4 * math.pi
            r = 12 * (1 - t / (5 * math.pi))
            x = cx + side * r * math.cos(t)
            y = cy + r * math.sin(t)
            if i == 0:
                ctx.move_to(x, y)
            else:
                ctx.line_to(x, y)
        ctx.set_line_width(3)
        gold(ctx, cy - 12, cy + 12)
        ctx.stroke()
    # ankh sceptre and orb
    ctx.set_line_width(5)
    gold(ctx, -30, 60)
    ctx.arc(0, -14, 9, 0, 2 * math.pi)
    ctx.stroke()
    ctx.move_to(0, -5)
    ctx.line_to(0, 56)
    ctx.move_to(-14, 4)
    ctx.line_to(14, 4)
    ctx.stroke()
    ctx.arc(0, 66, 12, 0, 2 * math.pi)
    g = cairo.RadialGradient(-4, 62, 2, 0, 66, 13)
    g.add_color_stop_rgb(0, 1, 0.95, 0.7)
    g.add_color_stop_rgb(1, 0.7, 0.5, 0.1)
    ctx.set_source(g)
    ctx.fill()
    rgba(ctx, RED)
    ctx.set_line_width(1.5)
    ctx.move_to(-12, 66)
    ctx.line_to(12, 66)
    ctx.stroke()
    # the crown over all
    crown(ctx, 0, -66, 34, 18)


def crown(ctx, cx, cy, w, h, points=5):
    ctx.move_to(cx - w / 2, cy + h / 2)
    for i in range(points * 2 + 1):
        x = cx - w / 2 + i * w / (points * 2)
        y = cy - h / 2 if i % 2 == 0 else cy + h / 6
        ctx.line_to(x, y)
    ctx.line_to(cx + w / 2, cy + h / 2)
    ctx.close_path()
    gold(ctx, cy - h / 2, cy + h / 2)
    ctx.fill_preserve()
    rgba(ctx, (0.5, 0.3, 0.05))
    ctx.set_line_width(1)
    ctx.stroke()
    for i in range(points):
        x = cx - w / 2 + (2 * i + 0.0) * w / (points * 2) + w / (points * 2)
        ctx.arc(x, cy + h / 3, 1.8, 0, 2 * math.pi)
        rgba(ctx, RED)
        ctx.fill()


def em_hierophant(ctx):
    glow(ctx, 0, -40, 60, (1, 0.85, 0.5), 0.4)
    # grey pillars
    for x in (-48, 48):
        rounded(ctx, x - 8, -70, 16, 160, 2)
        vgrad(ctx, -70, 90, (0.70, 0.68, 0.66), (0.35, 0.33, 0.32))
        ctx.fill()
    # triple tiara
    for i, (w, y) in enumerate(((40, -38), (32, -52), (24, -66))):
        rounded(ctx, -w / 2, y - 7, w, 14, 5)
        gold(ctx, y - 7, y + 7)
        ctx.fill_preserve()
        rgba(ctx, (0.5, 0.3, 0.05))
        ctx.set_line_width(1)
        ctx.stroke()
        for j in range(3):
            ctx.arc(-w / 3 + j * w / 3, y, 1.8, 0, 2 * math.pi)
            rgba(ctx, RED)
            ctx.fill()
    ctx.move_to(0, -84)
    ctx.line_to(0, -74)
    ctx.move_to(-4, -80)
    ctx.line_to(4, -80)
    ctx.set_line_width(2)
    gold(ctx, -86, -72)
    ctx.stroke()
    # crossed keys, gold and silver
    for ang, metal in ((0.6, 'gold'), (-0.6, 'silver')):
        ctx.save()
        ctx.translate(0, 34)
        ctx.rotate(ang)
        if metal == 'gold':
            gold(ctx, -50, 50)
        else:
            vgrad(ctx, -50, 50, (0.95, 0.95, 1.0), (0.55, 0.58, 0.65))
        ctx.arc(0, -40, 10, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc_negative(0, -40, 5, 2 * math.pi, 0)
        ctx.rectangle(-2.5, -31, 5, 66)
        ctx.rectangle(2.5, 22, 10, 5)
        ctx.rectangle(2.5, 30, 7, 5)
        ctx.fill()
        ctx.restore()


def heart(ctx, cx, cy, s):
    ctx.move_to(cx, cy + s)
    ctx.curve_to(cx - 1.3 * s, cy + 0.2 * s, cx - s, cy - 0.9 * s, cx, cy - 0.35 * s)
    ctx.curve_to(cx + s, cy - 0.9 * s, cx + 1.3 * s, cy + 0.2 * s, cx, cy + s)
    ctx.close_path()


def wing(ctx, cx, cy, side, span):
    for i in range(5):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(side, 1)
        ctx.rotate(-0.9 + i * 0.28)
        ctx.move_to(0, 0)
        ctx.curve_to(span * 0.3, -8, span * 0.8, -6, span, 0)
        ctx.curve_to(span * 0.8, 6, span * 0.3, 8, 0, 0)
        ctx.restore()
        vgrad(ctx, cy - span, cy + 10, (1, 1, 1), (0.85, 0.75, 0.95))
        ctx.fill_preserve()
        rgba(ctx, (0.6, 0.5, 0.6))
        ctx.set_line_width(0.7)
        ctx.stroke()


def em_lovers(ctx):
    glow(ctx, 0, -62, 40, (1, 0.95, 0.6), 0.9)
    for i in range(12):
        a = i * math.pi / 6
        ctx.move_to(0, -62)
        ctx.line_to(26 * math.cos(a - 0.12), -62 + 26 * math.sin(a - 0.12))
        ctx.line_to(26 * math.cos(a + 0.12), -62 + 26 * math.sin(a + 0.12))
        ctx.close_path()
    gold(ctx, -90, -35)
    ctx.fill()
    ctx.arc(0, -62, 13, 0, 2 * math.pi)
    fill_stroke(ctx, (1, 0.85, 0.35), (0.8, 0.5, 0.1))
    wing(ctx, 0, -18, -1, 55)
    wing(ctx, 0, -18, 1, 55)
    # two hearts, one leaning on the other
    heart(ctx, -14, 30, 26)
    g = cairo.RadialGradient(-20, 20, 2, -14, 30, 30)
    g.add_color_stop_rgb(0, 1.0, 0.55, 0.6)
    g.add_color_stop_rgb(1, 0.75, 0.08, 0.2)
    ctx.set_source(g)
    ctx.fill_preserve()
    gold(ctx, 0, 60)
    ctx.set_line_width(2)
    ctx.stroke()
    heart(ctx, 16, 38, 22)
    g = cairo.RadialGradient(10, 30, 2, 16, 38, 26)
    g.add_color_stop_rgb(0, 1.0, 0.8, 0.85)
    g.add_color_stop_rgb(1, 0.9, 0.35, 0.5)
    ctx.set_source(g)
    ctx.fill_preserve()
    gold(ctx, 10, 60)
    ctx.stroke()
    # green ground with a tree on each side
    ctx.move_to(-64, 78)
    ctx.curve_to(-20, 68, 20, 68, 64, 78)
    ctx.line_to(64, 96)
    ctx.line_to(-64, 96)
    ctx.close_path()
    rgba(ctx, (0.35, 0.6, 0.3))
    ctx.fill()


def em_chariot(ctx):
    # canopy of stars
    ctx.move_to(-48, -40)
    ctx.curve_to(-40, -80, 40, -80, 48, -40)
    ctx.line_to(48, -34)
    ctx.line_to(-48, -34)
    ctx.close_path()
    vgrad(ctx, -80, -34, (0.15, 0.2, 0.55), (0.05, 0.08, 0.3))
    ctx.fill_preserve()
    gold(ctx, -80, -34)
    ctx.set_line_width(2)
    ctx.stroke()
    for x, y in ((-30, -46), (-12, -60), (8, -52), (26, -62), (34, -42), (-2, -40)):
        sparkle(ctx, x, y, 5, (1, 0.95, 0.7))
    # poles and body of the chariot
    for x in (-44, 44):
        ctx.rectangle(x - 2, -34, 4, 50)
    gold(ctx, -34, 16)
    ctx.fill()
    rounded(ctx, -48, 14, 96, 34, 4)
    vgrad(ctx, 14, 48, (0.78, 0.76, 0.72), (0.45, 0.43, 0.42))
    ctx.fill_preserve()
    rgba(ctx, DARK)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # winged sun disk on the front
    ctx.arc(0, 31, 7, 0, 2 * math.pi)
    rgba(ctx, RED)
    ctx.fill()
    for side in (-1, 1):
        ctx.move_to(side * 8, 29)
        ctx.curve_to(side * 20, 20, side * 34, 22, side * 40, 26)
        ctx.curve_to(side * 30, 30, side * 20, 34, side * 8, 34)
        ctx.close_path()
        gold(ctx, 20, 36)
        ctx.fill()
    # wheels
    for x in (-36, 36):
        ctx.arc(x, 52, 12, 0, 2 * math.pi)
        rgba(ctx, (0.3, 0.2, 0.1))
        ctx.set_line_width(3)
        ctx.stroke()
        for i in range(4):
            a = i * math.pi / 4
            ctx.move_to(x - 12 * math.cos(a), 52 - 12 * math.sin(a))
            ctx.line_to(x + 12 * math.cos(a), 52 + 12 * math.sin(a))
        ctx.set_line_width(1.5)
        ctx.stroke()
    # black and white sphinxes lying in front
    for x, fill in ((-26, (0.14, 0.13, 0.16)), (26, (0.95, 0.93, 0.88))):
        edge = (0.55, 0.48, 0.35)
        ctx.save()
        ctx.translate(x, 82)
        ctx.scale(1, 0.45)
        ctx.arc(0, 0, 17, 0, 2 * math.pi)
        ctx.restore()
        fill_stroke(ctx, fill, edge, 1)
        ctx.rectangle(x - 15, 82, 10, 5)      # front paws
        ctx.rectangle(x + 5, 82, 10, 5)
        fill_stroke(ctx, fill, edge, 1)
        # head with its striped headdress
        ctx.move_to(x - 9, 78)
        ctx.line_to(x - 6, 62)
        ctx.curve_to(x - 4, 57, x + 4, 57, x + 6, 62)
        ctx.line_to(x + 9, 78)
        ctx.close_path()
        fill_stroke(ctx, fill, edge, 1)
        ctx.arc(x, 67, 4.5, 0, 2 * math.pi)
        rgba(ctx, (0.85, 0.68, 0.45))
        ctx.fill()
        gold(ctx, 60, 78)
        ctx.set_line_width(1)
        for dx in (-6.5, 6.5):
            ctx.move_to(x + dx, 64)
            ctx.line_to(x + dx * 1.3, 77)
        ctx.stroke()


def em_strength(ctx):
    lemniscate(ctx, 0, -74, 24, 3.5)
    # mane
    for i in range(18):
        a = i * 2 * math.pi / 18
        ctx.save()
        ctx.translate(0, 4)
        ctx.rotate(a)
        ctx.move_to(-9, -26)
        ctx.curve_to(-6, -52, 6, -52, 9, -26)
        ctx.close_path()
        ctx.restore()
        g = cairo.RadialGradient(0, 4, 20, 0, 4, 52)
        g.add_color_stop_rgb(0, 0.95, 0.55, 0.15)
        g.add_color_stop_rgb(1, 0.65, 0.25, 0.05)
        ctx.set_source(g)
        ctx.fill_preserve()
        rgba(ctx, (0.45, 0.18, 0.03))
        ctx.set_line_width(0.8)
        ctx.stroke()
    # face
    ctx.arc(0, 6, 28, 0, 2 * math.pi)
    g = cairo.RadialGradient(-6, 0, 4, 0, 6, 30)
    g.add_color_stop_rgb(0, 1.0, 0.85, 0.5)
    g.add_color_stop_rgb(1, 0.85, 0.58, 0.25)
    ctx.set_source(g)
    ctx.fill()
    for side in (-1, 1):   # ears
        ctx.arc(side * 20, -18, 7, 0, 2 * math.pi)
        fill_stroke(ctx, (0.9, 0.62, 0.28), (0.5, 0.25, 0.05), 1)
        ctx.save()   # eyes
        ctx.translate(side * 10, 0)
        ctx.scale(1.4, 1)
        ctx.arc(0, 0, 3.2, 0, 2 * math.pi)
        ctx.restore()
        rgba(ctx, (0.25, 0.15, 0.05))
        ctx.fill()
        ctx.arc(side * 9.5, -0.8, 1, 0, 2 * math.pi)
        rgba(ctx, IVORY)
        ctx.fill()
    ctx.arc(0, 6, 28, 0, 2 * math.pi)
    rgba(ctx, (0.5, 0.25, 0.05))
    ctx.set_line_width(1)
    ctx.stroke()
    # muzzle and nose
    for side in (-1, 1):
        ctx.arc(side * 6, 18, 8, 0, 2 * math.pi)
        rgba(ctx, (1.0, 0.92, 0.75))
        ctx.fill()
    ctx.move_to(-6, 10)
    ctx.line_to(6, 10)
    ctx.line_to(0, 17)
    ctx.close_path()
    rgba(ctx, (0.45, 0.2, 0.15))
    ctx.fill()
    ctx.move_to(0, 17)
    ctx.line_to(0, 22)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # garland of flowers below
    for i, x in enumerate(range(-48, 49, 16)):
        flower(ctx, x, 72 + 6 * math.cos(i), 8,
               (0.95, 0.85, 0.9) if i % 2 else (0.9, 0.35, 0.4), (1, 0.85, 0.3))


def em_hermit(ctx):
    # snowy peaks
    ctx.move_to(-64, 96)
    for x, y in [(-64, 60), (-36, 30), (-18, 52), (8, 20), (34, 56), (64, 38), (64, 96)]:
        ctx.line_to(x, y)
    ctx.close_path()
    vgrad(ctx, 20, 96, (0.85, 0.88, 0.95), (0.35, 0.40, 0.55))
    ctx.fill()
    # staff
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(4)
    rgba(ctx, (0.55, 0.40, 0.22))
    ctx.move_to(-30, -84)
    ctx.line_to(-40, 92)
    ctx.stroke()
    # lantern hanging from a hooked arm
    ctx.set_line_width(2)
    gold(ctx, -84, -40)
    ctx.move_to(-31, -70)
    ctx.curve_to(-10, -82, 10, -76, 14, -58)
    ctx.stroke()
    ctx.move_to(14, -58)
    ctx.line_to(14, -46)
    ctx.stroke()
    glow(ctx, 14, -14, 60, (1, 0.9, 0.5), 0.85)
    ctx.move_to(0, -40)
    ctx.line_to(28, -40)
    ctx.line_to(22, -48)
    ctx.line_to(6, -48)
    ctx.close_path()
    gold(ctx, -48, -40)
    ctx.fill()
    rounded(ctx, 0, -40, 28, 40, 3)
    rgba(ctx, (1, 0.95, 0.7), 0.55)
    ctx.fill_preserve()
    gold(ctx, -40, 0)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.rectangle(-1, 0, 30, 5)
    ctx.fill()
    # six-pointed star inside the lantern
    for rot in (-math.pi / 2, math.pi / 2):
        ctx.move_to(14 + 9 * math.cos(rot), -20 + 9 * math.sin(rot))
        for i in (1, 2):
            a = rot + i * 2 * math.pi / 3
            ctx.line_to(14 + 9 * math.cos(a), -20 + 9 * math.sin(a))
        ctx.close_path()
    rgba(ctx, (1, 1, 0.9))
    ctx.fill()


def em_wheel(ctx):
    for cx, cy in ((-44, -72), (44, -72), (-44, 74), (44, 74)):
        for dx, dy, r in ((-8, 2, 9), (0, -3, 11), (9, 2, 9)):
            ctx.arc(cx + dx, cy + dy, r, 0, 2 * math.pi)
            rgba(ctx, (1, 1, 1), 0.8)
            ctx.fill()
    glow(ctx, 0, 0, 70, (1, 0.9, 0.6), 0.5)
    ctx.arc(0, 0, 50, 0, 2 * math.pi)
    gold(ctx, -50, 50)
    ctx.fill()
    ctx.arc(0, 0, 42, 0, 2 * math.pi)
    vgrad(ctx, -42, 42, (0.85, 0.45, 0.25), (0.55, 0.18, 0.12))
    ctx.fill()
    ctx.arc(0, 0, 30, 0, 2 * math.pi)
    rgba(ctx, (0.95, 0.9, 0.8))
    ctx.fill()
    ctx.set_line_width(2.5)
    gold(ctx, -30, 30)
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(8 * math.cos(a), 8 * math.sin(a))
        ctx.line_to(30 * math.cos(a), 30 * math.sin(a))
    ctx.stroke()
    ctx.arc(0, 0, 8, 0, 2 * math.pi)
    gold(ctx, -8, 8)
    ctx.fill()
    for i, letter in enumerate('TARO'):
        a = -math.pi / 2 + i * math.pi / 2
        text(ctx, letter, 'DejaVu Serif', 10, 36 * math.cos(a), 36 * math.sin(a), IVORY)
    for i in range(4):
        a = -math.pi / 4 + i * math.pi / 2
        sparkle(ctx, 36 * math.cos(a), 36 * math.sin(a), 4, (1, 0.95, 0.6))


def em_justice(ctx):
    # purple curtain between two pillars
    ctx.rectangle(-44, -80, 88, 170)
    vgrad(ctx, -80, 90, (0.55, 0.25, 0.60), (0.25, 0.08, 0.30))
    ctx.fill()
    for x in (-50, 50):
        rounded(ctx, x - 7, -84, 14, 176, 2)
        vgrad(ctx, -84, 92, (0.78, 0.76, 0.72), (0.40, 0.38, 0.36))
        ctx.fill()
    # upright sword
    ctx.move_to(0, -84)
    ctx.line_to(-5, -70)
    ctx.line_to(-5, 10)
    ctx.line_to(5, 10)
    ctx.line_to(5, -70)
    ctx.close_path()
    vgrad(ctx, -84, 10, (0.98, 0.98, 1.0), (0.65, 0.68, 0.75))
    ctx.fill()
    ctx.rectangle(-18, 10, 36, 5)
    ctx.rectangle(-3, 15, 6, 22)
    gold(ctx, 10, 40)
    ctx.fill()
    ctx.arc(0, 40, 4.5, 0, 2 * math.pi)
    ctx.fill()
    # scales hanging from the crossguard
    ctx.set_line_width(2.5)
    gold(ctx, -40, -30)
    ctx.move_to(-40, -34)
    ctx.line_to(40, -34)
    ctx.stroke()
    ctx.arc(0, -34, 4, 0, 2 * math.pi)
    ctx.fill()
    for x in (-40, 40):
        ctx.set_line_width(1)
        rgba(ctx, GOLD)
        ctx.move_to(x, -34)
        ctx.line_to(x - 12, 0)
        ctx.move_to(x, -34)
        ctx.line_to(x + 12, 0)
        ctx.stroke()
        ctx.move_to(x - 15, 0)
        ctx.curve_to(x - 12, 14, x + 12, 14, x + 15, 0)
        ctx.close_path()
        gold(ctx, 0, 12)
        ctx.fill()
    # marble floor
    ctx.rectangle(-64, 64, 128, 32)
    vgrad(ctx, 64, 96, (0.85, 0.80, 0.70), (0.55, 0.50, 0.45))
    ctx.fill()


def em_hanged(ctx):
    # living wood in the shape of a tau
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    vgrad(ctx, -80, 96, (0.55, 0.38, 0.20), (0.35, 0.22, 0.10))
    ctx.set_line_width(9)
    ctx.move_to(-50, -74)
    ctx.line_to(50, -74)
    ctx.move_to(-40, -74)
    ctx.line_to(-40, 96)
    ctx.move_to(40, -74)
    ctx.line_to(40, 96)
    ctx.stroke()
    for x, y in ((-50, -80), (48, -80), (-36, -40), (44, -10), (-44, 30), (38, 50)):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(0.8 if x > 0 else -0.8)
        ctx.scale(1, 0.5)
        ctx.arc(0, 0, 7, 0, 2 * math.pi)
        ctx.restore()
        rgba(ctx, (0.35, 0.65, 0.3))
        ctx.fill()
    # rope
    ctx.set_line_width(2)
    rgba(ctx, (0.85, 0.75, 0.5))
    ctx.move_to(0, -70)
    ctx.line_to(0, -56)
    ctx.stroke()
    # the man, upside down: legs crossed in a figure four
    ctx.set_line_width(6)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    rgba(ctx, (0.75, 0.15, 0.18))
    ctx.move_to(0, -58)
    ctx.line_to(-2, -14)
    ctx.stroke()
    ctx.move_to(4, -16)
    ctx.line_to(20, -34)
    ctx.line_to(2, -40)
    ctx.stroke()
    rgba(ctx, (0.85, 0.70, 0.35))
    for x, y in ((0, -60), (0, -41)):
        ctx.arc(x, y, 3.5, 0, 2 * math.pi)
        ctx.fill()
    # tunic
    ctx.move_to(-12, -14)
    ctx.line_to(12, -14)
    ctx.line_to(15, 30)
    ctx.line_to(-15, 30)
    ctx.close_path()
    vgrad(ctx, -14, 30, (0.30, 0.45, 0.80), (0.15, 0.25, 0.55))
    ctx.fill()
    ctx.set_line_width(3)
    gold(ctx, -14, 30)
    ctx.move_to(-13, 4)
    ctx.line_to(13, 4)
    ctx.stroke()
    # halo and head
    glow(ctx, 0, 44, 30, (1, 0.95, 0.5), 0.95)
    ctx.arc(0, 44, 16, 0, 2 * math.pi)
    gold(ctx, 28, 60)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.arc(0, 42, 9, 0, 2 * math.pi)
    rgba(ctx, (0.98, 0.85, 0.7))
    ctx.fill()
    ctx.arc(0, 49, 9, 0, math.pi)
    rgba(ctx, (0.95, 0.8, 0.3))
    ctx.fill()


def em_death(ctx):
    # sunrise between two towers
    glow(ctx, 0, 64, 50, (1, 0.8, 0.4), 0.9)
    ctx.arc(0, 66, 18, math.pi, 2 * math.pi)
    rgba(ctx, (1, 0.85, 0.45))
    ctx.fill()
    for x in (-44, 44):
        ctx.rectangle(x - 9, 30, 18, 40)
        vgrad(ctx, 30, 70, (0.45, 0.43, 0.45), (0.20, 0.19, 0.22))
        ctx.fill()
        for j in range(3):
            ctx.rectangle(x - 9 + j * 7, 25, 4, 6)
        ctx.fill()
    ctx.rectangle(-64, 66, 128, 30)
    vgrad(ctx, 66, 96, (0.25, 0.35, 0.45), (0.08, 0.12, 0.18))
    ctx.fill()
    # black banner on a pole
    ctx.set_line_width(3)
    gold(ctx, -88, 40)
    ctx.move_to(-36, -84)
    ctx.line_to(-36, 40)
    ctx.stroke()
    ctx.move_to(-36, -78)
    ctx.curve_to(-10, -84, 20, -70, 46, -78)
    ctx.line_to(46, -6)
    ctx.curve_to(20, 2, -10, -12, -36, -6)
    ctx.close_path()
    vgrad(ctx, -84, 0, (0.16, 0.15, 0.18), (0.03, 0.03, 0.04))
    ctx.fill_preserve()
    gold(ctx, -84, 0)
    ctx.set_line_width(1.5)
    ctx.stroke()
    # white rose of renewal
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        ctx.arc(5 + 10 * math.cos(a), -42 + 10 * math.sin(a), 10, 0, 2 * math.pi)
        fill_stroke(ctx, IVORY, (0.55, 0.55, 0.6), 0.8)
    for i in range(5):
        a = -math.pi / 2 + (i + 0.5) * 2 * math.pi / 5
        ctx.arc(5 + 5 * math.cos(a), -42 + 5 * math.sin(a), 5, 0, 2 * math.pi)
        fill_stroke(ctx, (1, 1, 0.96), (0.6, 0.6, 0.65), 0.6)
    ctx.arc(5, -42, 4, 0, 2 * math.pi)
    rgba(ctx, (0.95, 0.8, 0.3))
    ctx.fill()


def chalice(ctx, cx, cy, s, tilt=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(tilt)
    ctx.scale(s, s)
    ctx.move_to(-12, -14)
    ctx.curve_to(-12, 6, 12, 6, 12, -14)
    ctx.close_path()
    ctx.rectangle(-2, 2, 4, 10)
    ctx.move_to(-9, 16)
    ctx.line_to(9, 16)
    ctx.line_to(3, 11)
    ctx.line_to(-3, 11)
    ctx.close_path()
    ctx.restore()
    gold(ctx, cy - 14 * s, cy + 16 * s)
    ctx.fill()


def em_temperance(ctx):
    glow(ctx, 0, -20, 60, (1, 1, 1), 0.5)
    # path to the rising sun crown
    ctx.move_to(-4, 96)
    ctx.curve_to(-20, 60, 30, 20, 40, -60)
    ctx.set_line_width(3)
    rgba(ctx, (0.95, 0.9, 0.6), 0.6)
    ctx.stroke()
    crown(ctx, 40, -70, 24, 12)
    # the angel: red wings, white robe, the sun on her brow
    for side in (-1, 1):
        ctx.move_to(side * 6, -30)
        ctx.curve_to(side * 40, -70, side * 60, -40, side * 56, 10)
        ctx.curve_to(side * 40, -10, side * 24, -6, side * 10, 0)
        ctx.close_path()
        vgrad(ctx, -70, 10, (0.95, 0.45, 0.35), (0.65, 0.15, 0.15))
        ctx.fill()
    ctx.move_to(-12, -34)
    ctx.line_to(12, -34)
    ctx.line_to(24, 62)
    ctx.line_to(-24, 62)
    ctx.close_path()
    vgrad(ctx, -34, 62, (1, 1, 1), (0.80, 0.82, 0.90))
    ctx.fill()
    ctx.arc(0, -44, 9, 0, 2 * math.pi)
    rgba(ctx, (0.98, 0.85, 0.72))
    ctx.fill()
    glow(ctx, 0, -50, 14, (1, 0.95, 0.5), 0.9)
    ctx.arc(0, -51, 2.5, 0, 2 * math.pi)
    gold(ctx, -54, -48)
    ctx.fill()
    # triangle in a square on the robe
    ctx.rectangle(-8, -22, 16, 16)
    gold(ctx, -22, -6)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.move_to(0, -20)
    ctx.line_to(6, -9)
    ctx.line_to(-6, -9)
    ctx.close_path()
    gold(ctx, -20, -9)
    ctx.fill()
    # water flowing from cup to cup
    chalice(ctx, -40, -26, 1.2, -0.5)
    chalice(ctx, 32, 46, 1.2, 0.2)
    ctx.move_to(-30, -36)
    ctx.curve_to(-20, 10, 40, -10, 32, 32)
    ctx.set_line_width(4)
    vgrad(ctx, -60, 30, (0.75, 0.92, 1.0), (0.35, 0.65, 0.95))
    ctx.stroke()
    for x, y in ((-16, -8), (14, -2), (34, 14)):
        sparkle(ctx, x, y, 3, (1, 1, 1))
    # irises at the water's edge
    for x in (-40, -26):
        ctx.set_line_width(1.5)
        rgba(ctx, (0.3, 0.6, 0.3))
        ctx.move_to(x, 92)
        ctx.line_to(x + 2, 60)
        ctx.stroke()
        flower(ctx, x + 2, 56, 9, (0.55, 0.4, 0.9), (1, 0.85, 0.3), 3)
    ctx.move_to(-64, 86)
    ctx.curve_to(-20, 80, 20, 92, 64, 84)
    ctx.line_to(64, 96)
    ctx.line_to(-64, 96)
    ctx.close_path()
    rgba(ctx, (0.3, 0.55, 0.85))
    ctx.fill()


def em_devil(ctx):
    glow(ctx, 0, -30, 70, (0.9, 0.2, 0.1), 0.55)
    # horns
    for side in (-1, 1):
        ctx.move_to(side * 18, -46)
        ctx.curve_to(side * 30, -60, side * 44, -70, side * 40, -90)
        ctx.curve_to(side * 54, -70, side * 40, -46, side * 28, -38)
        ctx.close_path()
        vgrad(ctx, -90, -38, (0.95, 0.9, 0.8), (0.55, 0.45, 0.35))
        ctx.fill()
    # inverted pentagram in a ring
    ctx.arc(0, -18, 30, 0, 2 * math.pi)
    gold(ctx, -48, 12)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.new_path()
    for i in range(5):
        a = math.pi / 2 + i * 4 * math.pi / 5
        x, y = 27 * math.cos(a), -18 + 27 * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()
    ctx.set_line_width(2.2)
    gold(ctx, -48, 12)
    ctx.stroke()
    # pedestal and chains
    rounded(ctx, -30, 40, 60, 24, 2)
    vgrad(ctx, 40, 64, (0.35, 0.3, 0.3), (0.12, 0.1, 0.1))
    ctx.fill()
    ctx.arc(0, 44, 3, 0, 2 * math.pi)
    rgba(ctx, (0.7, 0.7, 0.75))
    ctx.fill()
    ctx.set_line_width(2)
    for side in (-1, 1):
        for j in range(6):
            t = j / 5
            x = side * (4 + 36 * t)
            y = 46 + 30 * t * t + 4
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(side * 0.7 + (j % 2) * 1.2)
            ctx.scale(1.0, 0.55)
            ctx.arc(0, 0, 5, 0, 2 * math.pi)
            ctx.restore()
            rgba(ctx, (0.75, 0.75, 0.80))
            ctx.stroke()
    # torch
    ctx.set_line_width(3.5)
    rgba(ctx, (0.5, 0.3, 0.15))
    ctx.move_to(44, 30)
    ctx.line_to(52, -10)
    ctx.stroke()
    flame(ctx, 53, -18, 10)


def flame(ctx, cx, cy, s):
    ctx.move_to(cx, cy - 1.6 * s)
    ctx.curve_to(cx + s, cy - 0.5 * s, cx + s, cy + s, cx, cy + s)
    ctx.curve_to(cx - s, cy + s, cx - s, cy - 0.4 * s, cx, cy - 1.6 * s)
    ctx.close_path()
    g = cairo.RadialGradient(cx, cy + 0.4 * s, 1, cx, cy, 1.6 * s)
    g.add_color_stop_rgb(0, 1, 1, 0.7)
    g.add_color_stop_rgb(0.5, 1, 0.65, 0.1)
    g.add_color_stop_rgb(1, 0.85, 0.15, 0.05)
    ctx.set_source(g)
    ctx.fill()


def em_tower(ctx):
    # rock
    ctx.move_to(-64, 96)
    ctx.curve_to(-50, 70, -30, 60, 0, 58)
    ctx.curve_to(30, 60, 50, 70, 64, 96)
    ctx.close_path()
    vgrad(ctx, 58, 96, (0.45, 0.40, 0.38), (0.20, 0.18, 0.17))
    ctx.fill()
    # tower
    ctx.move_to(-20, 62)
    ctx.line_to(-16, -40)
    ctx.line_to(16, -40)
    ctx.line_to(20, 62)
    ctx.close_path()
    g = cairo.LinearGradient(-20, 0, 20, 0)
    g.add_color_stop_rgb(0, 0.55, 0.52, 0.50)
    g.add_color_stop_rgb(0.5, 0.80, 0.77, 0.72)
    g.add_color_stop_rgb(1, 0.45, 0.42, 0.40)
    ctx.set_source(g)
    ctx.fill()
    rgba(ctx, (0.25, 0.22, 0.22))
    ctx.set_line_width(0.6)
    for y in range(-30, 62, 10):
        ctx.move_to(-19, y)
        ctx.line_to(19, y)
    ctx.stroke()
    # windows with fire
    for x, y in ((-7, -20), (7, -20), (0, 10), (-6, 36)):
        rounded(ctx, x - 3.5, y - 6, 7, 12, 3)
        rgba(ctx, (0.1, 0.05, 0.05))
        ctx.fill()
        flame(ctx, x, y - 4, 4.5)
    # the crown blown off the top
    ctx.save()
    ctx.translate(22, -56)
    ctx.rotate(0.6)
    crown(ctx, 0, 0, 26, 14)
    ctx.restore()
    flame(ctx, -6, -46, 9)
    flame(ctx, 8, -44, 7)
    # lightning
    ctx.move_to(-54, -92)
    for x, y in ((-30, -70), (-38, -66), (-10, -44), (-22, -52), (-44, -72), (-36, -76)):
        ctx.line_to(x, y)
    ctx.close_path()
    glow(ctx, -30, -66, 30, (1, 1, 0.6), 0.6)
    ctx.move_to(-54, -92)
    for x, y in ((-26, -70), (-34, -66), (-6, -42), (-24, -56), (-16, -58), (-44, -80)):
        ctx.line_to(x, y)
    ctx.close_path()
    rgba(ctx, (1, 0.95, 0.5))
    ctx.fill()
    # falling sparks
    rnd = random.Random(16)
    for _ in range(10):
        x, y = rnd.uniform(-60, 60), rnd.uniform(-60, 50)
        if abs(x) > 24:
            flame(ctx, x, y, 3)


def em_star(ctx):
    glow(ctx, 0, -40, 55, (1, 1, 0.8), 0.7)
    star_path(ctx, 0, -40, 40, 12, 8, -math.pi / 2)
    gold(ctx, -80, 0)
    ctx.fill()
    star_path(ctx, 0, -40, 26, 10, 8, -math.pi / 2 + math.pi / 8)
    rgba(ctx, (1, 0.97, 0.8))
    ctx.fill()
    for x, y in ((-50, -78), (50, -78), (-56, -40), (56, -40), (-46, -4), (46, -4), (0, 6)):
        star_path(ctx, x, y, 7, 2.5, 8)
        rgba(ctx, IVORY)
        ctx.fill()
    # the pool and the jug pouring into it
    ctx.move_to(-64, 50)
    ctx.curve_to(-20, 44, 20, 54, 64, 48)
    ctx.line_to(64, 96)
    ctx.line_to(-64, 96)
    ctx.close_path()
    vgrad(ctx, 44, 96, (0.30, 0.55, 0.90), (0.08, 0.20, 0.50))
    ctx.fill()
    rgba(ctx, (0.8, 0.9, 1), 0.6)
    ctx.set_line_width(1)
    for i, y in enumerate((62, 72, 84)):
        ctx.save()
        ctx.translate(-10, y)
        ctx.scale(1, 0.25)
        ctx.arc(0, 0, 14 + i * 10, 0, 2 * math.pi)
        ctx.restore()
        ctx.stroke()
    ctx.save()
    ctx.translate(22, 22)
    ctx.rotate(-0.9)
    ctx.move_to(-7, -10)
    ctx.curve_to(-14, 4, -10, 14, 0, 14)
    ctx.curve_to(10, 14, 14, 4, 7, -10)
    ctx.close_path()
    ctx.rectangle(-5, -16, 10, 6)
    ctx.restore()
    vgrad(ctx, 8, 36, (0.95, 0.70, 0.45), (0.65, 0.35, 0.20))
    ctx.fill()
    ctx.move_to(10, 14)
    ctx.curve_to(0, 20, -6, 40, -10, 56)
    ctx.set_line_width(3)
    rgba(ctx, (0.8, 0.92, 1), 0.9)
    ctx.stroke()


def em_moon(ctx):
    # two towers and the path between them
    for x in (-46, 46):
        ctx.rectangle(x - 9, 14, 18, 50)
        vgrad(ctx, 14, 64, (0.55, 0.55, 0.62), (0.25, 0.25, 0.32))
        ctx.fill()
        ctx.move_to(x - 11, 14)
        ctx.line_to(x, 0)
        ctx.line_to(x + 11, 14)
        ctx.close_path()
        rgba(ctx, (0.35, 0.33, 0.45))
        ctx.fill()
        rounded(ctx, x - 3, 28, 6, 10, 3)
        rgba(ctx, (1, 0.9, 0.5))
        ctx.fill()
    ctx.move_to(-64, 64)
    ctx.curve_to(-20, 58, 20, 58, 64, 64)
    ctx.line_to(64, 96)
    ctx.line_to(-64, 96)
    ctx.close_path()
    vgrad(ctx, 58, 96, (0.25, 0.35, 0.30), (0.08, 0.12, 0.10))
    ctx.fill()
    ctx.move_to(-4, 64)
    ctx.curve_to(10, 74, -14, 84, 4, 96)
    ctx.line_to(12, 96)
    ctx.curve_to(-4, 84, 20, 74, 4, 64)
    ctx.close_path()
    rgba(ctx, (0.85, 0.80, 0.65), 0.8)
    ctx.fill()
    # the moon: full disc, rays and a crescent with a face
    glow(ctx, 0, -46, 60, (0.8, 0.85, 1), 0.8)
    for i in range(24):
        a = i * math.pi / 12
        r1, r2 = 30, 38 if i % 2 else 44
        ctx.move_to(r1 * math.cos(a - 0.08), -46 + r1 * math.sin(a - 0.08))
        ctx.line_to(r2 * math.cos(a), -46 + r2 * math.sin(a))
        ctx.line_to(r1 * math.cos(a + 0.08), -46 + r1 * math.sin(a + 0.08))
    rgba(ctx, (0.95, 0.92, 0.70))
    ctx.fill()
    ctx.arc(0, -46, 30, 0, 2 * math.pi)
    g = cairo.RadialGradient(-8, -54, 4, 0, -46, 32)
    g.add_color_stop_rgb(0, 0.85, 0.88, 1.0)
    g.add_color_stop_rgb(1, 0.45, 0.50, 0.78)
    ctx.set_source(g)
    ctx.fill()
    ctx.arc(0, -46, 27, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(10, -46, 24, 0, 2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rgba(ctx, (1, 0.97, 0.82))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.arc(-6, -52, 2, 0, 2 * math.pi)
    rgba(ctx, (0.35, 0.35, 0.55))
    ctx.fill()
    ctx.arc(-6, -38, 5, 0.3, 1.6)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # falling dew
    for x, y in ((-20, -6), (-6, 2), (10, -4), (24, 6), (-30, 10)):
        ctx.move_to(x, y - 5)
        ctx.curve_to(x + 3, y, x + 3, y + 4, x, y + 4)
        ctx.curve_to(x - 3, y + 4, x - 3, y, x, y - 5)
        gold(ctx, y - 5, y + 4)
        ctx.fill()


def em_sun(ctx):
    glow(ctx, 0, -30, 80, (1, 1, 0.8), 0.9)
    for i in range(16):
        a = i * math.pi / 8
        if i % 2 == 0:
            ctx.move_to(30 * math.cos(a - 0.12), -30 + 30 * math.sin(a - 0.12))
            ctx.line_to(58 * math.cos(a), -30 + 58 * math.sin(a))
            ctx.line_to(30 * math.cos(a + 0.12), -30 + 30 * math.sin(a + 0.12))
        else:
            pts = []
            for j in range(9):
                r = 30 + j * 3
                w = 0.09 * math.sin(j * 1.4)
                pts.append((r * math.cos(a + w), -30 + r * math.sin(a + w)))
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            ctx.set_line_width(3)
            gold(ctx, -90, 30)
            ctx.stroke()
    gold(ctx, -90, 30)
    ctx.fill()
    ctx.arc(0, -30, 30, 0, 2 * math.pi)
    g = cairo.RadialGradient(-8, -38, 4, 0, -30, 32)
    g.add_color_stop_rgb(0, 1, 0.98, 0.75)
    g.add_color_stop_rgb(1, 1, 0.70, 0.15)
    ctx.set_source(g)
    ctx.fill()
    # smiling face
    rgba(ctx, (0.65, 0.35, 0.05))
    ctx.set_line_width(1.8)
    for side in (-1, 1):
        ctx.arc(side * 10, -34, 4, math.pi + 0.3, 2 * math.pi - 0.3)
        ctx.stroke()
        ctx.arc(side * 16, -24, 4, 0, 2 * math.pi)
        rgba(ctx, (1, 0.55, 0.35), 0.5)
        ctx.fill()
        rgba(ctx, (0.65, 0.35, 0.05))
    ctx.arc(0, -24, 9, 0.3, math.pi - 0.3)
    ctx.stroke()
    # wall and sunflowers
    ctx.rectangle(-64, 56, 128, 40)
    vgrad(ctx, 56, 96, (0.85, 0.70, 0.55), (0.60, 0.45, 0.35))
    ctx.fill()
    rgba(ctx, (0.5, 0.35, 0.25))
    ctx.set_line_width(0.8)
    for y in (66, 76, 86):
        ctx.move_to(-64, y)
        ctx.line_to(64, y)
    ctx.stroke()
    for x in (-42, -14, 14, 42):
        ctx.set_line_width(2)
        rgba(ctx, (0.3, 0.55, 0.2))
        ctx.move_to(x, 70)
        ctx.line_to(x, 48)
        ctx.stroke()
        for i in range(12):
            a = i * math.pi / 6
            ctx.save()
            ctx.translate(x, 40)
            ctx.rotate(a)
            ctx.move_to(0, 0)
            ctx.curve_to(-3, 4, -3, 10, 0, 12)
            ctx.curve_to(3, 10, 3, 4, 0, 0)
            ctx.restore()
        rgba(ctx, (1, 0.82, 0.1))
        ctx.fill()
        ctx.arc(x, 40, 5, 0, 2 * math.pi)
        rgba(ctx, (0.45, 0.25, 0.05))
        ctx.fill()


def em_judgement(ctx):
    # rays from the clouds
    for i in range(9):
        a = math.pi / 2 + (i - 4) * 0.16
        ctx.move_to(-10, -60)
        ctx.line_to(-10 + 200 * math.cos(a - 0.04), -60 + 200 * math.sin(a - 0.04))
        ctx.line_to(-10 + 200 * math.cos(a + 0.04), -60 + 200 * math.sin(a + 0.04))
        ctx.close_path()
    rgba(ctx, (1, 1, 0.85), 0.35)
    ctx.fill()
    for dx, dy, r in ((-40, -74, 16), (-20, -80, 20), (4, -76, 18), (26, -80, 16), (46, -72, 14), (-4, -64, 16)):
        ctx.arc(dx, dy, r, 0, 2 * math.pi)
        rgba(ctx, (1, 1, 1), 0.95)
        ctx.fill()
    # the angel's trumpet, sounding downward
    ctx.save()
    ctx.translate(-20, -52)
    ctx.rotate(1.0)
    ctx.move_to(0, -3)
    ctx.line_to(70, -3)
    ctx.line_to(84, -12)
    ctx.line_to(84, 12)
    ctx.line_to(70, 3)
    ctx.line_to(0, 3)
    ctx.close_path()
    gold(ctx, -12, 12, 0, 0)
    ctx.fill()
    ctx.restore()
    # banner with its cross hanging from the trumpet
    ctx.move_to(2, -20)
    ctx.line_to(30, 2)
    ctx.line_to(14, 24)
    ctx.line_to(-12, 2)
    ctx.close_path()
    fill_stroke(ctx, IVORY, (0.6, 0.5, 0.4), 0.8)
    ctx.set_line_width(3.5)
    rgba(ctx, RED)
    ctx.move_to(9, -9)
    ctx.line_to(9, 14)
    ctx.move_to(-1, 2)
    ctx.line_to(19, 2)
    ctx.stroke()
    sparkle(ctx, 34, 30, 6)
    sparkle(ctx, -30, 12, 4)
    # blue mountains and the sea below
    ctx.move_to(-64, 60)
    for x, y in [(-40, 34), (-24, 50), (0, 28), (22, 48), (44, 30), (64, 52), (64, 96), (-64, 96)]:
        ctx.line_to(x, y)
    ctx.close_path()
    vgrad(ctx, 28, 96, (0.92, 0.95, 1.0), (0.45, 0.55, 0.75))
    ctx.fill()
    ctx.rectangle(-64, 74, 128, 22)
    vgrad(ctx, 74, 96, (0.35, 0.50, 0.80), (0.15, 0.25, 0.50))
    ctx.fill()
    # three figures rising, arms raised
    for x in (-30, 0, 30):
        ctx.arc(x, 62, 4, 0, 2 * math.pi)
        rgba(ctx, (0.9, 0.85, 0.8))
        ctx.fill()
        ctx.move_to(x - 5, 86)
        ctx.line_to(x - 4, 67)
        ctx.line_to(x + 4, 67)
        ctx.line_to(x + 5, 86)
        ctx.close_path()
        ctx.fill()
        ctx.set_line_width(2)
        ctx.move_to(x - 4, 69)
        ctx.line_to(x - 9, 56)
        ctx.move_to(x + 4, 69)
        ctx.line_to(x + 9, 56)
        ctx.stroke()


def em_world(ctx):
    # creatures of the four corners as bright clouds
    for cx, cy in ((-50, -80), (50, -80), (-50, 80), (50, 80)):
        for dx, dy, r in ((-6, 2, 8), (2, -3, 10), (9, 3, 7)):
            ctx.arc(cx + dx, cy + dy, r, 0, 2 * math.pi)
            rgba(ctx, (1, 1, 1), 0.85)
            ctx.fill()
    glow(ctx, 0, 0, 70, (0.8, 0.9, 1), 0.6)
    # laurel wreath
    rx, ry = 40, 66
    for i in range(40):
        t = i / 40 * 2 * math.pi
        x, y = rx * math.cos(t), ry * math.sin(t)
        tang = math.atan2(ry * math.cos(t), -rx * math.sin(t))
        for side in (-1, 1):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(tang + side * 0.7)
            ctx.scale(1, 0.45)
            ctx.arc(5, 0, 5, 0, 2 * math.pi)
            ctx.restore()
            vgrad(ctx, y - 5, y + 5, (0.45, 0.75, 0.35), (0.15, 0.45, 0.15))
            ctx.fill()
    # red ribbons tied as the sign of eternity, top and bottom
    for cy in (-66, 66):
        lemniscate(ctx, 0, cy, 16, 3, RED)
    # the world within
    ctx.arc(0, 0, 26, 0, 2 * math.pi)
    g = cairo.RadialGradient(-8, -8, 3, 0, 0, 28)
    g.add_color_stop_rgb(0, 0.60, 0.85, 1.0)
    g.add_color_stop_rgb(1, 0.10, 0.30, 0.70)
    ctx.set_source(g)
    ctx.fill()
    ctx.save()
    ctx.arc(0, 0, 26, 0, 2 * math.pi)
    ctx.clip()
    rgba(ctx, (0.35, 0.70, 0.35))
    for x, y, r in ((-10, -8, 10), (12, 10, 9), (-4, 14, 6), (14, -14, 5)):
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.fill()
    ctx.restore()
    star_path(ctx, 0, -36, 6, 2.4, 5)
    gold(ctx, -42, -30)
    ctx.fill()


EMBLEMS = [em_fool, em_magician, em_priestess, em_empress, em_emperor,
           em_hierophant, em_lovers, em_chariot, em_strength, em_hermit,
           em_wheel, em_justice, em_hanged, em_death, em_temperance,
           em_devil, em_tower, em_star, em_moon, em_sun, em_judgement,
           em_world]


# ---------------------------------------------------------------- cards

def draw_card(ctx, arcanum):
    w, h = CARD_W, CARD_H
    # gold edge and the dark face of the card
    rounded(ctx, 0.5, 0.5, w - 1, h - 1, 10)
    gold(ctx, 0, h, 0, w)
    ctx.fill()
    rounded(ctx, 4, 4, w - 8, h - 8, 7)
    vgrad(ctx, 4, h - 4, (0.14, 0.10, 0.26), (0.05, 0.04, 0.12))
    ctx.fill()
    rounded(ctx, 7.5, 7.5, w - 15, h - 15, 5)
    gold(ctx, 0, h)
    ctx.set_line_width(1)
    ctx.stroke()
    for x, y in ((13, 13), (w - 13, 13), (13, h - 13), (w - 13, h - 13)):
        sparkle(ctx, x, y, 4, GOLD)

    # numeral
    text(ctx, ROMAN[arcanum], 'DejaVu Serif', 15, w / 2, 23, gold,
         outline=(0.05, 0.03, 0.1), outline_w=2.5)
    for side in (-1, 1):
        ctx.move_to(w / 2 + side * 22, 23)
        ctx.line_to(w / 2 + side * 50, 23)
    gold(ctx, 20, 26)
    ctx.set_line_width(0.8)
    ctx.stroke()

    # picture window
    px, py, pw, ph = 16, 38, w - 32, 194
    rounded(ctx, px, py, pw, ph, 5)
    ctx.save()
    ctx.clip()
    top, bottom = SKIES[arcanum]
    vgrad(ctx, py, py + ph, top, bottom)
    ctx.paint()
    if sum(top) < 1.5:
        starfield(ctx, pw, ph, 40, arcanum, 0.8, px, py)
    ctx.translate(px + pw / 2, py + ph / 2)
    EMBLEMS[arcanum](ctx)
    ctx.restore()
    rounded(ctx, px, py, pw, ph, 5)
    gold(ctx, py, py + ph)
    ctx.set_line_width(1.5)
    ctx.stroke()

    # name on a ribbon
    ry, rh = 240, 24
    ctx.move_to(10, ry)
    ctx.line_to(w - 10, ry)
    ctx.line_to(w - 16, ry + rh / 2)
    ctx.line_to(w - 10, ry + rh)
    ctx.line_to(10, ry + rh)
    ctx.line_to(16, ry + rh / 2)
    ctx.close_path()
    vgrad(ctx, ry, ry + rh, (0.98, 0.93, 0.78), (0.86, 0.76, 0.55))
    ctx.fill_preserve()
    gold(ctx, ry, ry + rh)
    ctx.set_line_width(1.2)
    ctx.stroke()
    text(ctx, NAMES[arcanum], 'DejaVu Serif Condensed', 11, w / 2, ry + rh / 2,
         (0.25, 0.12, 0.08), max_w=w - 38)


def card_surface(arcanum, reversed_=False):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, CARD_W, CARD_H)
    ctx = cairo.Context(surf)
    if reversed_:
        ctx.translate(CARD_W, CARD_H)
        ctx.rotate(math.pi)
    draw_card(ctx, arcanum)
    return surf


def card_back(ctx, x, y, w, h, angle=0.0):
    """The back of a card, for the title and end screens."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.translate(-w / 2, -h / 2)
    ctx.save()
    ctx.translate(4, 6)
    rounded(ctx, 0, 0, w, h, 9)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    ctx.restore()
    rounded(ctx, 0, 0, w, h, 9)
    gold(ctx, 0, h, 0, w)
    ctx.fill()
    rounded(ctx, 4, 4, w - 8, h - 8, 6)
    vgrad(ctx, 0, h, (0.30, 0.12, 0.40), (0.12, 0.04, 0.20))
    ctx.fill()
    rounded(ctx, 8, 8, w - 16, h - 16, 4)
    gold(ctx, 0, h)
    ctx.set_line_width(1)
    ctx.stroke()
    cx, cy = w / 2, h / 2
    for i in range(12):
        a = i * math.pi / 6
        ctx.move_to(cx, cy)
        ctx.line_to(cx + w * 0.36 * math.cos(a - 0.1), cy + w * 0.36 * math.sin(a - 0.1))
        ctx.line_to(cx + w * 0.36 * math.cos(a + 0.1), cy + w * 0.36 * math.sin(a + 0.1))
        ctx.close_path()
    gold(ctx, cy - w * 0.36, cy + w * 0.36)
    ctx.fill()
    ctx.arc(cx, cy, w * 0.17, 0, 2 * math.pi)
    rgba(ctx, (0.20, 0.08, 0.30))
    ctx.fill()
    crescent(ctx, cx, cy, w * 0.14, w * 0.06, GOLD)
    for fy in (0.16, 0.84):
        star_path(ctx, cx, h * fy, w * 0.09, w * 0.035, 5)
        gold(ctx, h * fy - 8, h * fy + 8)
        ctx.fill()
    ctx.restore()


def place_card(ctx, arcanum, x, y, angle, scale=1.0):
    """A card face, centred on (x, y), turned by angle, with a shadow."""
    surf = card_surface(arcanum)
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.scale(scale, scale)
    ctx.translate(-CARD_W / 2, -CARD_H / 2)
    ctx.save()
    ctx.translate(5, 7)
    rounded(ctx, 0, 0, CARD_W, CARD_H, 10)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.fill()
    ctx.restore()
    ctx.set_source_surface(surf, 0, 0)
    ctx.paint()
    ctx.restore()


# ---------------------------------------------------------------- screens

def night_sky(ctx, seed):
    g = cairo.LinearGradient(0, 0, 0, SCREEN_H)
    g.add_color_stop_rgb(0, 0.04, 0.03, 0.12)
    g.add_color_stop_rgb(0.6, 0.12, 0.06, 0.24)
    g.add_color_stop_rgb(1, 0.22, 0.08, 0.30)
    ctx.set_source(g)
    ctx.paint()
    starfield(ctx, SCREEN_W, SCREEN_H, 220, seed)
    rnd = random.Random(seed + 1)
    for _ in range(14):
        sparkle(ctx, rnd.uniform(0, SCREEN_W), rnd.uniform(0, SCREEN_H),
                rnd.uniform(3, 7), (1, 0.97, 0.85), rnd.uniform(0.5, 1))


def ornament_line(ctx, cx, y, half):
    ctx.move_to(cx - half, y)
    ctx.line_to(cx - 12, y)
    ctx.move_to(cx + 12, y)
    ctx.line_to(cx + half, y)
    gold(ctx, y - 2, y + 2)
    ctx.set_line_width(1.2)
    ctx.stroke()
    star_path(ctx, cx, y, 7, 2.6, 4, 0)
    ctx.fill()


def press_badge(ctx, cx, cy, line1, line2):
    rounded(ctx, cx - 170, cy - 30, 340, 62, 14)
    ctx.set_source_rgba(0.05, 0.03, 0.12, 0.75)
    ctx.fill_preserve()
    gold(ctx, cy - 30, cy + 32)
    ctx.set_line_width(1.5)
    ctx.stroke()
    text(ctx, line1, 'DejaVu Serif', 22, cx, cy - 10, gold,
         outline=(0.1, 0.05, 0.0), outline_w=2)
    text(ctx, line2, 'IPAPGothic', 15, cx, cy + 16, IVORY, weight='')


def title_screen():
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, SCREEN_W, SCREEN_H)
    ctx = cairo.Context(surf)
    night_sky(ctx, 3)
    crescent(ctx, 560, 70, 34, 14, (1, 0.95, 0.75))
    glow(ctx, 320, 250, 230, (0.9, 0.6, 1.0), 0.25)
    # a fan of cards
    for i, (arc, ang) in enumerate(((17, -0.42), (0, -0.21), (21, 0.0), (19, 0.21), (18, 0.42))):
        place_card(ctx, arc, 320 + 260 * math.sin(ang), 550 - 260 * math.cos(ang), ang, 0.72)
    text(ctx, 'Mekurin', 'DejaVu Serif', 64, 320, 86, gold,
         outline=(0.12, 0.04, 0.15), outline_w=6)
    ornament_line(ctx, 320, 132, 170)
    text(ctx, 'めくりん タロット占い', 'IPAPGothic', 24, 320, 158, IVORY, weight='',
         outline=(0.1, 0.03, 0.15), outline_w=4)
    press_badge(ctx, 320, 430, 'PUSH ENTER', 'ENTERキーを押してください　ESCキーで終了')
    return surf


def explanation_screen():
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, SCREEN_W, SCREEN_H)
    ctx = cairo.Context(surf)
    night_sky(ctx, 5)
    # a dark panel under the explanation text (x 50..600, y 50..180)
    rounded(ctx, 30, 34, 580, 160, 14)
    ctx.set_source_rgba(0.02, 0.01, 0.06, 0.88)
    ctx.fill_preserve()
    gold(ctx, 34, 194)
    ctx.set_line_width(1.5)
    ctx.stroke()
    rounded(ctx, 35, 39, 570, 150, 11)
    rgba(ctx, GOLD, 0.35)
    ctx.set_line_width(0.8)
    ctx.stroke()
    # a crystal ball on its stand, with three cards laid out
    glow(ctx, 320, 330, 120, (0.7, 0.6, 1.0), 0.45)
    ctx.move_to(270, 410)
    ctx.curve_to(280, 380, 360, 380, 370, 410)
    ctx.line_to(382, 440)
    ctx.line_to(258, 440)
    ctx.close_path()
    gold(ctx, 380, 440)
    ctx.fill()
    ctx.arc(320, 330, 66, 0, 2 * math.pi)
    g = cairo.RadialGradient(296, 300, 6, 320, 330, 68)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.95)
    g.add_color_stop_rgba(0.35, 0.75, 0.65, 1.0, 0.8)
    g.add_color_stop_rgba(1, 0.30, 0.15, 0.55, 0.9)
    ctx.set_source(g)
    ctx.fill()
    sparkle(ctx, 300, 305, 10, (1, 1, 1))
    sparkle(ctx, 342, 350, 6, (1, 1, 1), 0.8)
    card_back(ctx, 120, 360, 88, 140, -0.18)
    card_back(ctx, 520, 360, 88, 140, 0.18)
    for x, y in ((200, 420), (440, 420), (90, 240), (550, 240)):
        sparkle(ctx, x, y, 6, GOLD)
    return surf


def end_screen():
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, SCREEN_W, SCREEN_H)
    ctx = cairo.Context(surf)
    night_sky(ctx, 9)
    glow(ctx, 320, 200, 220, (1.0, 0.8, 0.5), 0.18)
    crescent(ctx, 90, 80, 30, 12, (1, 0.95, 0.75))
    place_card(ctx, 17, 320, 190, 0.0, 0.8)
    for a in range(8):
        ang = a * math.pi / 4
        sparkle(ctx, 320 + 110 * math.cos(ang), 190 + 130 * math.sin(ang), 5, GOLD, 0.9)
    text(ctx, 'ご利用ありがとうございました', 'IPAPGothic', 28, 320, 330, IVORY,
         weight='', outline=(0.1, 0.03, 0.15), outline_w=4)
    text(ctx, '貴方に素敵な運命が訪れますように', 'IPAPGothic', 18, 320, 364, gold,
         weight='', outline=(0.1, 0.03, 0.15), outline_w=3)
    press_badge(ctx, 320, 430, 'PUSH ENTER', 'ENTERキーでタイトルへ　ESCキーで終了')
    return surf


def main():
    os.makedirs(OUT, exist_ok=True)
    for k in range(44):
        arcanum, rev = k % 22, k >= 22
        name = '%d %s %s.png' % (arcanum, NAMES[arcanum], 'M' if rev else 'N')
        card_surface(arcanum, rev).write_to_png(os.path.join(OUT, name))
    title_screen().write_to_png(os.path.join(OUT, 'Mekurinスタート画面3.png'))
    explanation_screen().write_to_png(os.path.join(OUT, 'Mekurin背景.png'))
    end_screen().write_to_png(os.path.join(OUT, 'Mekurinエンド画面1.png'))
    print('wrote 47 pictures to', OUT)


if __name__ == '__main__':
    main()
