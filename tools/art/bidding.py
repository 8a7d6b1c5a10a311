#!/usr/bin/python3
"""Pictures of Yurarin, the marble bidding game.

Run with Debian's python3 (cairo, gi with Pango/PangoCairo) and ImageMagick's
`convert` on the PATH (for the JPEG card faces and the BMP pictures):

    /usr/bin/python3 tools/art/bidding.py

Writes every picture into bidding/pictures/img/, the folder the program reads
as "img\\" relative to its working directory. Sizes follow the screen layout:
buttons match their hit boxes, the marble pictures are BMP on black (black is
left out when they are drawn with transparency), and the pictures drawn
without transparency are fully opaque.
"""
import math
import os
import random
import subprocess
import tempfile

import cairo
import gi

gi.require_version('Pango', '1.0')
gi.require_version('PangoCairo', '1.0')
from gi.repository import Pango, PangoCairo  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, 'bidding', 'pictures', 'img')

CARD_W, CARD_H = 60, 84

# Palette.
INK = (0.17, 0.18, 0.26)
CREAM = (0.99, 0.96, 0.89)
CREAM_DARK = (0.93, 0.87, 0.74)
FELT_TOP = (0.13, 0.40, 0.42)
FELT_BOTTOM = (0.08, 0.28, 0.31)
CPU = (0.91, 0.45, 0.35)        # coral: the computer's side
CPU_DARK = (0.62, 0.24, 0.20)
YOU = (0.29, 0.64, 0.87)        # sky blue: the player's side
YOU_DARK = (0.15, 0.38, 0.60)
GOLD = (0.98, 0.76, 0.22)
GOLD_DARK = (0.72, 0.47, 0.06)
TEAL = (0.16, 0.62, 0.60)
TEAL_DARK = (0.07, 0.37, 0.38)

JP = 'IPAPGothic'
JP_MONO = 'IPAGothic'
LATIN = 'DejaVu Sans'


# ---------------------------------------------------------------- helpers

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_BEST)
    return s, c


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighter(col, t):
    return mix(col, (1, 1, 1), t)


def darker(col, t):
    return mix(col, (0, 0, 0), t)


def rounded(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def vgrad(y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    return g


def layout(c, text, family, size, weight=Pango.Weight.NORMAL, width=None, spacing=0,
           align=Pango.Alignment.LEFT):
    lay = PangoCairo.create_layout(c)
    fd = Pango.FontDescription()
    fd.set_family(family)
    fd.set_absolute_size(size * Pango.SCALE)
    fd.set_weight(weight)
    lay.set_font_description(fd)
    if width is not None:
        lay.set_width(int(width * Pango.SCALE))
        lay.set_wrap(Pango.WrapMode.WORD_CHAR)
    lay.set_alignment(align)
    if spacing:
        lay.set_spacing(int(spacing * Pango.SCALE))
    lay.set_text(text, -1)
    return lay


def text_size(c, text, family, size, weight=Pango.Weight.NORMAL):
    lay = layout(c, text, family, size, weight)
    ink, logical = lay.get_pixel_extents()
    return logical.width, logical.height


def draw_text(c, text, x, y, family, size, color, weight=Pango.Weight.NORMAL,
              anchor='lt', outline=None, outline_width=3.0, width=None, spacing=0,
              align=Pango.Alignment.LEFT, shadow=None):
    """Draws text with its anchor point ('l','c','r' x 't','m','b') at (x, y)."""
    lay = layout(c, text, family, size, weight, width, spacing, align)
    ink, logical = lay.get_pixel_extents()
    w, h = logical.width, logical.height
    if anchor[0] == 'c':
        x -= w / 2
    elif anchor[0] == 'r':
        x -= w
    if anchor[1] == 'm':
        y -= h / 2
    elif anchor[1] == 'b':
        y -= h
    if shadow:
        c.save()
        c.move_to(x + shadow[0], y + shadow[1])
        PangoCairo.layout_path(c, lay)
        c.set_source_rgba(*shadow[2])
        if outline:
            c.set_line_width(outline_width)
            c.set_line_join(cairo.LINE_JOIN_ROUND)
            c.stroke_preserve()
        c.fill()
        c.restore()
    c.move_to(x, y)
    PangoCairo.layout_path(c, lay)
    if outline:
        c.set_source_rgb(*outline)
        c.set_line_width(outline_width)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
    if isinstance(color, cairo.Pattern):
        c.set_source(color)
    else:
        c.set_source_rgb(*color)
    c.fill()
    c.new_path()
    return w, h


BOLD = Pango.Weight.BOLD
HEAVY = Pango.Weight.HEAVY


def marble(c, cx, cy, r, col, outline=True):
    """One glass marble with a swirl, a highlight and a dark rim."""
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, *lighter(col, 0.65))
    g.add_color_stop_rgb(0.55, *col)
    g.add_color_stop_rgb(1, *darker(col, 0.45))
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source(g)
    c.fill_preserve()
    if outline:
        c.set_source_rgb(*darker(col, 0.7))
        c.set_line_width(max(0.9, r * 0.16))
        c.stroke()
    else:
        c.new_path()
    # swirl inside the glass
    c.save()
    c.arc(cx, cy, r * 0.85, 0, 2 * math.pi)
    c.clip()
    c.set_line_width(max(0.8, r * 0.22))
    c.set_source_rgba(*lighter(col, 0.85), 0.55)
    c.move_to(cx - r * 0.7, cy + r * 0.35)
    c.curve_to(cx - r * 0.2, cy - r * 0.3, cx + r * 0.2, cy + r * 0.6, cx + r * 0.75, cy - r * 0.1)
    c.stroke()
    c.restore()
    # highlight
    c.arc(cx - r * 0.35, cy - r * 0.38, r * 0.26, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.fill()


def save_png(s, name):
    path = os.path.join(OUT, name)
    s.write_to_png(path)
    return path


def convert(s, name, args, prefix=''):
    with tempfile.NamedTemporaryFile(suffix='.png', delete=False) as tmp:
        s.write_to_png(tmp.name)
    try:
        subprocess.run(['convert', tmp.name] + args + [prefix + os.path.join(OUT, name)],
                       check=True)
    finally:
        os.unlink(tmp.name)


def save_jpg(s, name):
    convert(s, name, ['-background', 'white', '-alpha', 'remove', '-alpha', 'off',
                      '-quality', '95', '-sampling-factor', '1x1'])


def save_bmp_on_black(s, name):
    """24-bit BMP: fully transparent pixels become pure black (left out when
    drawn with transparency); every other pixel is lifted off pure black."""
    s.flush()
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    data = bytearray(s.get_data())
    for y in range(h):
        for x in range(w):
            i = y * stride + x * 4
            b, g, r, a = data[i], data[i + 1], data[i + 2], data[i + 3]
            if a < 40:
                data[i:i + 4] = b'\x00\x00\x00\xff'
            else:
                # un-premultiply over black is the premultiplied value itself;
                # keep a visible colour so no drawn pixel reads as black
                data[i] = max(b, 1)
                data[i + 1] = max(g, 1)
                data[i + 2] = max(r, 1)
                data[i + 3] = 255
    out = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, stride)
    convert(out, name, ['-alpha', 'off', '-type', 'TrueColor'], prefix='BMP3:')


def felt(c, w, h, top=FELT_TOP, bottom=FELT_BOTTOM, seed=1):
    c.rectangle(0, 0, w, h)
    c.set_source(vgrad(0, h, top, bottom))
    c.fill()
    rnd = random.Random(seed)
    for _ in range(w * h // 60):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        c.rectangle(x, y, 1, 1)
        c.set_source_rgba(1, 1, 1, rnd.uniform(0.01, 0.05))
        c.fill()
    v = cairo.RadialGradient(w / 2, h / 2, min(w, h) * 0.3, w / 2, h / 2, max(w, h) * 0.75)
    v.add_color_stop_rgba(0, 0, 0, 0, 0)
    v.add_color_stop_rgba(1, 0, 0, 0, 0.35)
    c.rectangle(0, 0, w, h)
    c.set_source(v)
    c.fill()


def shadow_box(c, x, y, w, h, r, alpha=0.35, blur=4):
    for i in range(blur, 0, -1):
        rounded(c, x - i + 2, y - i + 4, w + 2 * i - 4 + 2, h + 2 * i - 4 + 2, r + i)
        c.set_source_rgba(0, 0, 0, alpha / (blur * 1.6))
        c.fill()


def panel(c, x, y, w, h, r, fill_top, fill_bottom, border, border_width=2.5):
    rounded(c, x, y, w, h, r)
    c.set_source(vgrad(y, y + h, fill_top, fill_bottom))
    c.fill_preserve()
    c.set_source_rgb(*border)
    c.set_line_width(border_width)
    c.stroke()


# ---------------------------------------------------------------- pictures

def title():
    W, H = 640, 480
    s, c = surface(W, H)
    # dreamy sky
    g = cairo.LinearGradient(0, 0, 0, H)
    g.add_color_stop_rgb(0, 0.80, 0.88, 0.99)
    g.add_color_stop_rgb(0.55, 0.96, 0.90, 0.97)
    g.add_color_stop_rgb(1, 1.00, 0.96, 0.88)
    c.rectangle(0, 0, W, H)
    c.set_source(g)
    c.fill()
    # soft swaying waves
    for k, (col, a, base) in enumerate([(YOU, 0.18, 380), (TEAL, 0.16, 410), (CPU, 0.12, 440)]):
        c.move_to(0, H)
        c.line_to(0, base)
        for x in range(0, W + 1, 8):
            c.line_to(x, base + 14 * math.sin(x / 70.0 + k * 1.7))
        c.line_to(W, H)
        c.close_path()
        c.set_source_rgba(*col, a)
        c.fill()
    # floating marbles, translucent and large in the background
    rnd = random.Random(7)
    palette = [YOU, CPU, GOLD, TEAL, (0.60, 0.45, 0.85), (0.35, 0.75, 0.45)]
    spots = [(70, 90, 34), (560, 70, 28), (600, 300, 40), (40, 330, 26), (510, 200, 16),
             (130, 230, 14), (470, 420, 20), (170, 430, 18), (320, 40, 12), (590, 430, 12)]
    for i, (x, y, r) in enumerate(spots):
        c.save()
        c.push_group()
        marble(c, x, y, r, palette[i % len(palette)])
        c.pop_group_to_source()
        c.paint_with_alpha(0.85 if r < 20 else 0.7)
        c.restore()
    # logo
    grad = cairo.LinearGradient(0, 70, 0, 170)
    grad.add_color_stop_rgb(0, 0.35, 0.75, 0.98)
    grad.add_color_stop_rgb(0.5, 0.53, 0.45, 0.92)
    grad.add_color_stop_rgb(1, 0.95, 0.45, 0.55)
    draw_text(c, 'ゆらりん', 320, 125, JP, 92, grad, HEAVY, 'cm', outline=(1, 1, 1),
              outline_width=10, shadow=(3, 5, (0.2, 0.15, 0.35, 0.35)))
    draw_text(c, 'Y U R A R I N', 320, 185, LATIN, 22, (0.36, 0.33, 0.55), BOLD, 'cm',
              outline=(1, 1, 1), outline_width=4)
    # subtitle ribbon
    rounded(c, 170, 205, 300, 30, 15)
    c.set_source_rgba(1, 1, 1, 0.75)
    c.fill()
    draw_text(c, 'ビー玉で競るカードゲーム', 320, 220, JP, 18, INK, BOLD, 'cm')
    # soft plate behind the buttons
    rounded(c, 200, 240, 240, 112, 20)
    c.set_source_rgba(1, 1, 1, 0.45)
    c.fill()
    draw_text(c, 'マウスで遊びます', 320, 372, JP, 15, (0.35, 0.33, 0.5), BOLD, 'cm',
              outline=(1, 1, 1), outline_width=3)
    # a row of small marbles as decoration
    for i, col in enumerate(palette):
        marble(c, 250 + i * 28, 400, 9, col)
    save_png(s, 'title.png')


def menu_button(name, label, lit):
    W, H = 200, 40
    s, c = surface(W, H)
    if lit:
        # outer glow
        for i in range(4, 0, -1):
            rounded(c, 2 - i / 2, 2 - i / 2, W - 4 + i, H - 4 + i, 18 + i)
            c.set_source_rgba(*GOLD, 0.12)
            c.fill()
        g = vgrad(3, H - 3, lighter(GOLD, 0.45), GOLD)
        rounded(c, 3, 3, W - 6, H - 6, 17)
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgb(*GOLD_DARK)
        c.set_line_width(2.5)
        c.stroke()
        # shine
        rounded(c, 10, 6, W - 20, 12, 6)
        c.set_source_rgba(1, 1, 1, 0.45)
        c.fill()
        marble(c, 26, H / 2, 9, CPU)
        marble(c, W - 26, H / 2, 9, YOU)
        draw_text(c, label, W / 2, H / 2, JP, 21, (1, 1, 1), HEAVY, 'cm',
                  outline=GOLD_DARK, outline_width=4)
    else:
        g = vgrad(3, H - 3, (1, 1, 1), CREAM_DARK)
        rounded(c, 3, 3, W - 6, H - 6, 17)
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgb(*TEAL_DARK)
        c.set_line_width(2.5)
        c.stroke()
        rounded(c, 10, 6, W - 20, 12, 6)
        c.set_source_rgba(1, 1, 1, 0.6)
        c.fill()
        draw_text(c, label, W / 2, H / 2, JP, 20, TEAL_DARK, BOLD, 'cm')
    save_png(s, name)


def ok_button(name, lit):
    W, H = 80, 35
    s, c = surface(W, H)
    if lit:
        top, bottom, border, textcol, outline = lighter(GOLD, 0.5), GOLD, GOLD_DARK, (1, 1, 1), GOLD_DARK
    else:
        top, bottom, border, textcol, outline = lighter(TEAL, 0.35), TEAL_DARK, darker(TEAL_DARK, 0.3), (1, 1, 1), darker(TEAL_DARK, 0.3)
    rounded(c, 2, 3, W - 4, H - 4, 12)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    rounded(c, 2, 1, W - 4, H - 4, 12)
    c.set_source(vgrad(1, H - 3, top, bottom))
    c.fill_preserve()
    c.set_source_rgb(*border)
    c.set_line_width(2)
    c.stroke()
    rounded(c, 8, 4, W - 16, 10, 5)
    c.set_source_rgba(1, 1, 1, 0.35)
    c.fill()
    draw_text(c, 'OK', W / 2, H / 2 - 1, LATIN, 19, textcol, HEAVY, 'cm', outline=outline,
              outline_width=3)
    save_png(s, name)


def card_colour(n):
    # cool for the cheap low cards, hot for the costly high ones
    t = (n - 1) / 14.0
    stops = [(0.0, (0.25, 0.62, 0.90)), (0.35, (0.30, 0.72, 0.55)), (0.6, (0.96, 0.74, 0.20)),
             (0.8, (0.95, 0.50, 0.22)), (1.0, (0.86, 0.22, 0.30))]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


def card_face(n):
    W, H = CARD_W, CARD_H
    s, c = surface(W, H)
    col = card_colour(n)
    c.rectangle(0, 0, W, H)
    c.set_source_rgb(*darker(col, 0.55))
    c.fill()
    rounded(c, 1, 1, W - 2, H - 2, 4)
    c.set_source_rgb(*CREAM)
    c.fill()
    # coloured centre panel
    rounded(c, 6, 20, W - 12, H - 40, 5)
    c.set_source(vgrad(20, H - 20, lighter(col, 0.25), darker(col, 0.1)))
    c.fill_preserve()
    c.set_source_rgb(*darker(col, 0.4))
    c.set_line_width(1.2)
    c.stroke()
    size = 30 if n < 10 else 26
    draw_text(c, str(n), W / 2, H / 2 + 1, LATIN, size, (1, 1, 1), HEAVY, 'cm',
              outline=darker(col, 0.55), outline_width=3.2)
    # corner indices: top-left shows in the computer's row, bottom-right in the player's
    idx = 15 if n < 10 else 13
    idx_col = darker(col, 0.45)
    draw_text(c, str(n), 3, 1, 'DejaVu Sans Condensed', idx, idx_col, BOLD, 'lt')
    draw_text(c, str(n), W - 3, H - 1, 'DejaVu Sans Condensed', idx, idx_col, BOLD, 'rb')
    save_jpg(s, 'card_%d.jpg' % n)


def card_back():
    W, H = CARD_W, CARD_H
    s, c = surface(W, H)
    c.rectangle(0, 0, W, H)
    c.set_source_rgb(*darker(INK, 0.3))
    c.fill()
    rounded(c, 1, 1, W - 2, H - 2, 4)
    c.set_source_rgb(*CREAM)
    c.fill()
    rounded(c, 4, 4, W - 8, H - 8, 3)
    c.set_source(vgrad(4, H - 4, (0.22, 0.28, 0.55), (0.12, 0.15, 0.36)))
    c.fill()
    # diamond lattice
    c.save()
    rounded(c, 4, 4, W - 8, H - 8, 3)
    c.clip()
    c.set_line_width(1)
    c.set_source_rgba(*GOLD, 0.45)
    for k in range(-H, W + H, 10):
        c.move_to(k, 0)
        c.line_to(k + H, H)
        c.move_to(k, H)
        c.line_to(k + H, 0)
    c.stroke()
    c.restore()
    c.arc(W / 2, H / 2, 14, 0, 2 * math.pi)
    c.set_source_rgb(*CREAM)
    c.fill()
    marble(c, W / 2, H / 2, 11, (0.55, 0.45, 0.90))
    save_bmp_on_black(s, 'card.bmp')


def frame():
    """The number panel behind each side's card points, marbles and total."""
    W, H = 200, 150
    s, c = surface(W, H)
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(0, H, (0.36, 0.24, 0.16), (0.26, 0.16, 0.10)))
    c.fill()
    # wood grain
    rnd = random.Random(3)
    for _ in range(26):
        y = rnd.uniform(0, H)
        c.move_to(0, y)
        c.curve_to(60, y + rnd.uniform(-4, 4), 140, y + rnd.uniform(-4, 4), W, y + rnd.uniform(-3, 3))
        c.set_source_rgba(0, 0, 0, 0.12)
        c.set_line_width(rnd.uniform(0.6, 1.6))
        c.stroke()
    rounded(c, 4, 4, W - 8, H - 8, 9)
    c.set_source(vgrad(4, H - 4, CREAM, (0.96, 0.91, 0.80)))
    c.fill_preserve()
    c.set_source_rgb(*GOLD_DARK)
    c.set_line_width(1.5)
    c.stroke()
    # faint row guides for the three numbers (rows at 10, 50 and 110)
    for y in (8, 48, 108):
        rounded(c, 130, y, 58, 34, 5)
        c.set_source_rgba(*CREAM_DARK, 0.65)
        c.fill()
    # the sum rule: marbles less card points gives the total
    c.set_source_rgb(*INK)
    c.set_line_width(1.4)
    for y in (94, 98):
        c.move_to(12, y)
        c.line_to(W - 12, y)
        c.stroke()
    save_png(s, '枠.png')


def digit(n_text, name, w):
    H = 30
    s, c = surface(w, H)
    draw_text(c, n_text, w / 2, H / 2, 'DejaVu Sans', 27, INK, HEAVY, 'cm',
              outline=(1, 1, 1), outline_width=3)
    save_png(s, name)


def label(text, name, icon):
    W, H = 98, 30
    s, c = surface(W, H)
    if icon == 'card':
        c.save()
        c.translate(13, 15)
        c.rotate(-0.15)
        rounded(c, -7, -10, 14, 20, 2)
        c.set_source_rgb(*CPU)
        c.fill_preserve()
        c.set_source_rgb(*INK)
        c.set_line_width(1.2)
        c.stroke()
        c.restore()
    elif icon == 'marble':
        marble(c, 13, 15, 8, YOU)
    else:
        c.arc(13, 15, 9.5, 0, 2 * math.pi)
        c.set_source_rgb(*GOLD)
        c.fill_preserve()
        c.set_source_rgb(*GOLD_DARK)
        c.set_line_width(1.2)
        c.stroke()
        draw_text(c, '=', 13, 14.5, LATIN, 14, INK, HEAVY, 'cm')
    draw_text(c, text, 27, H / 2, JP, 17, INK, BOLD, 'lm')
    save_png(s, name)


def marble_picture(name, count):
    # every picture is 38 pixels high so the rows line up; black is left out
    if count == 1:
        W = 18
        spots = [(9, 19, 7.5)]
        col = YOU
    elif count == 5:
        W = 28
        r = 6.2
        spots = [(7.5, 8, r), (20.5, 8, r), (14, 19, r), (7.5, 30, r), (20.5, 30, r)]
        col = (0.35, 0.78, 0.45)
    else:
        W = 38
        r = 4.4
        spots = []
        # a rack of 4-3-2-1, the apex at the bottom
        for row, k in enumerate((4, 3, 2, 1)):
            y = 7 + row * 8.2
            for j in range(k):
                x = 19 + (j - (k - 1) / 2) * 9.1
                spots.append((x, y, r))
        # plus a little dish under the rack so it reads as one bundle of ten
        col = GOLD
    s, c = surface(W, 38)
    if count == 10:
        rounded(c, 1, 1, W - 2, 36, 8)
        c.set_source_rgba(0.98, 0.95, 0.85, 1)
        c.fill_preserve()
        c.set_source_rgb(*GOLD_DARK)
        c.set_line_width(1.5)
        c.stroke()
    for (x, y, rr) in spots:
        marble(c, x, y, rr, col)
    save_bmp_on_black(s, name)


def arrow(name, up):
    W = H = 50
    s, c = surface(W, H)
    col = (0.30, 0.72, 0.45) if up else CPU
    c.arc(W / 2, H / 2 + 1.5, 22, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    c.arc(W / 2, H / 2, 22, 0, 2 * math.pi)
    g = cairo.RadialGradient(W / 2 - 7, H / 2 - 9, 2, W / 2, H / 2, 22)
    g.add_color_stop_rgb(0, *lighter(col, 0.55))
    g.add_color_stop_rgb(1, *col)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(*darker(col, 0.45))
    c.set_line_width(2)
    c.stroke()
    # triangle pointing up or down with the sign inside
    c.save()
    c.translate(W / 2, H / 2)
    if not up:
        c.scale(1, -1)
    c.move_to(0, -15)
    c.line_to(14, 8)
    c.line_to(-14, 8)
    c.close_path()
    c.set_source_rgb(1, 1, 1)
    c.fill_preserve()
    c.set_source_rgb(*darker(col, 0.45))
    c.set_line_width(1.5)
    c.stroke()
    c.restore()
    sign_y = H / 2 + (3 if up else -3)
    c.set_source_rgb(*darker(col, 0.5))
    c.set_line_width(3)
    c.move_to(W / 2 - 5, sign_y)
    c.line_to(W / 2 + 5, sign_y)
    if up:
        c.move_to(W / 2, sign_y - 5)
        c.line_to(W / 2, sign_y + 5)
    c.stroke()
    save_png(s, name)


def bid_panel():
    """The bid screen, 210 x 180 at (250, 160): arrows at the left, the bid's
    marble rows from x 310, OK at the bottom."""
    W, H = 210, 180
    s, c = surface(W, H)
    c.rectangle(0, 0, W, H)
    c.set_source_rgb(*darker(FELT_BOTTOM, 0.2))
    c.fill()
    rounded(c, 1.5, 1.5, W - 3, H - 3, 10)
    c.set_source(vgrad(0, H, CREAM, (0.95, 0.89, 0.76)))
    c.fill_preserve()
    c.set_source_rgb(*YOU_DARK)
    c.set_line_width(3)
    c.stroke()
    # header
    rounded(c, 6, 6, W - 12, 44, 7)
    c.set_source(vgrad(6, 50, lighter(YOU, 0.2), YOU_DARK))
    c.fill()
    draw_text(c, 'あなたの入札', W / 2, 19, JP, 17, (1, 1, 1), BOLD, 'cm',
              outline=darker(YOU_DARK, 0.3), outline_width=3)
    draw_text(c, '少ない方がカードを取る', W / 2, 39, JP, 12, (1, 1, 1), BOLD, 'cm')
    # tray for the marble rows (x 310.. on screen = 60.. here, y 220..298 = 60..138)
    rounded(c, 57, 56, 148, 84, 8)
    c.set_source_rgba(*darker(CREAM_DARK, 0.12), 1)
    c.fill_preserve()
    c.set_source_rgba(*darker(CREAM_DARK, 0.35), 1)
    c.set_line_width(1)
    c.stroke()
    draw_text(c, 'ビー玉', 196, 136, JP, 11, darker(CREAM_DARK, 0.45), BOLD, 'rb')
    save_png(s, 'marble_set.png')


def bid_card(name, text, col, w, tray_x):
    """Panels of the bid result screen, 140 high from y 160; the marble rows go
    at y 220 and 260."""
    H = 140
    s, c = surface(w, H)
    c.rectangle(0, 0, w, H)
    c.set_source_rgb(*darker(FELT_TOP, 0.25))
    c.fill()
    rounded(c, 1.5, 1.5, w - 3, H - 3, 10)
    c.set_source(vgrad(0, H, CREAM, (0.95, 0.89, 0.76)))
    c.fill_preserve()
    c.set_source_rgb(*darker(col, 0.35))
    c.set_line_width(3)
    c.stroke()
    rounded(c, 6, 6, w - 12, 42, 7)
    c.set_source(vgrad(6, 48, lighter(col, 0.2), darker(col, 0.25)))
    c.fill()
    draw_text(c, text, w / 2, 27, JP, 18, (1, 1, 1), BOLD, 'cm', outline=darker(col, 0.5),
              outline_width=3)
    # tray for the marble rows, which start 45 (computer) or 65 (player)
    # pixels from the left edge at y 220 and 260 on screen (60 and 100 here)
    tx = tray_x
    rounded(c, tx - 4, 56, 143, 80, 8)
    c.set_source_rgba(*darker(CREAM_DARK, 0.12), 1)
    c.fill_preserve()
    c.set_source_rgba(*darker(CREAM_DARK, 0.35), 1)
    c.set_line_width(1)
    c.stroke()
    draw_text(c, 'ビー玉', tx + 135, 132, JP, 11, darker(CREAM_DARK, 0.45), BOLD, 'rb')
    save_png(s, name)


def compare(name, symbol, w):
    H = 50
    s, c = surface(w, H)
    cx, cy, r = w / 2, H / 2, 21
    c.arc(cx, cy + 1.5, r, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.3)
    c.fill()
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source(vgrad(cy - r, cy + r, (1, 1, 1), CREAM_DARK))
    c.fill_preserve()
    c.set_source_rgb(*GOLD_DARK)
    c.set_line_width(2.5)
    c.stroke()
    draw_text(c, symbol, cx, cy - 1, LATIN, 30, INK, HEAVY, 'cm')
    save_png(s, name)


def background():
    W, H = 640, 480
    s, c = surface(W, H)
    felt(c, W, H)
    # the computer's band at the top, the player's at the bottom
    for (y0, y1, col) in ((0, 164, CPU), (244, 480, YOU)):
        c.rectangle(0, y0, W, y1 - y0)
        c.set_source_rgba(*col, 0.10)
        c.fill()
        c.move_to(0, y1 if y0 == 0 else y0)
        c.line_to(W, y1 if y0 == 0 else y0)
        c.set_source_rgba(*lighter(col, 0.3), 0.55)
        c.set_line_width(2)
        c.stroke()
    # trays: the pools and the card rows
    for (x, y, w, h, col) in ((196, 0, 282, 44, CPU), (196, 416, 282, 46, YOU),
                              (202, 68, 352, 92, CPU), (202, 244, 352, 92, YOU)):
        rounded(c, x, y, w, h, 10)
        c.set_source_rgba(0, 0, 0, 0.18)
        c.fill_preserve()
        c.set_source_rgba(*lighter(col, 0.4), 0.5)
        c.set_line_width(1.5)
        c.set_dash([5, 4])
        c.stroke()
        c.set_dash([])
    # side name tags at the right of each band
    for (y, h, col, name, sub) in ((8, 148, CPU, 'CPU', 'コンピュータ'), (250, 222, YOU, 'YOU', 'あなた')):
        rounded(c, 564, y, 70, h, 10)
        c.set_source(vgrad(y, y + h, lighter(col, 0.1), darker(col, 0.35)))
        c.fill_preserve()
        c.set_source_rgba(1, 1, 1, 0.6)
        c.set_line_width(1.5)
        c.stroke()
        draw_text(c, name, 599, y + 26, LATIN, 18, (1, 1, 1), HEAVY, 'cm',
                  outline=darker(col, 0.5), outline_width=3)
        draw_text(c, sub, 599, y + 50, JP, 11 if len(sub) > 3 else 14, (1, 1, 1), BOLD, 'cm')
        marble(c, 599, y + h - 40, 16, col)
    draw_text(c, '取ったカード', 378, 56, JP, 11, lighter(CPU, 0.6), BOLD, 'cm')
    draw_text(c, '取ったカード', 378, 338, JP, 11, lighter(YOU, 0.6), BOLD, 'ct')
    # the pile's place and name
    rounded(c, 6, 143, 84, 120, 8)
    c.set_source_rgba(0, 0, 0, 0.18)
    c.fill()
    draw_text(c, '山札', 48, 266, JP, 14, CREAM, BOLD, 'ct', outline=darker(FELT_BOTTOM, 0.3),
              outline_width=3)
    # quiet game name in the middle band
    draw_text(c, 'ゆらりん', 600, 204, JP, 22, (1, 1, 1), HEAVY, 'cm')
    c.set_source_rgba(0, 0, 0, 0)
    save_png(s, 'back.png')


def help_page(name, page, heading, body):
    W, H = 640, 480
    s, c = surface(W, H)
    g = cairo.LinearGradient(0, 0, 0, H)
    g.add_color_stop_rgb(0, 0.86, 0.92, 0.99)
    g.add_color_stop_rgb(1, 0.99, 0.95, 0.88)
    c.rectangle(0, 0, W, H)
    c.set_source(g)
    c.fill()
    for i, (x, y, r, col) in enumerate([(40, 40, 18, YOU), (600, 44, 14, CPU), (610, 440, 20, GOLD),
                                         (30, 448, 12, TEAL)]):
        marble(c, x, y, r, col)
    # heading ribbon
    rounded(c, 70, 16, 500, 52, 26)
    c.set_source(vgrad(16, 68, lighter(TEAL, 0.25), TEAL_DARK))
    c.fill()
    draw_text(c, heading, 320, 42, JP, 26, (1, 1, 1), HEAVY, 'cm', outline=darker(TEAL_DARK, 0.3),
              outline_width=4)
    draw_text(c, 'あそびかた %d / 3' % page, 560, 78, JP, 13, TEAL_DARK, BOLD, 'rt')
    # white sheet
    shadow_box(c, 30, 96, 580, 330, 14)
    rounded(c, 30, 96, 580, 330, 14)
    c.set_source_rgb(1, 1, 1)
    c.fill_preserve()
    c.set_source_rgb(*TEAL)
    c.set_line_width(2)
    c.stroke()
    body(c)
    # footer
    hint = 'Enter でゲームスタート' if page == 3 else 'Enter で次のページへ'
    rounded(c, 200, 436, 240, 32, 16)
    c.set_source(vgrad(436, 468, lighter(GOLD, 0.4), GOLD))
    c.fill_preserve()
    c.set_source_rgb(*GOLD_DARK)
    c.set_line_width(1.5)
    c.stroke()
    draw_text(c, hint, 320, 452, JP, 16, INK, BOLD, 'cm')
    save_png(s, name)


def bullet(c, y, text, size=16, x=58, width=520, col=INK):
    marble(c, x - 14, y + size * 0.62, 6, TEAL)
    _, h = draw_text(c, text, x, y, JP, size, col, BOLD, 'lt', width=width, spacing=2)
    return y + h


def small_card(c, x, y, n, scale=0.6):
    w, h = CARD_W * scale, CARD_H * scale
    col = card_colour(n)
    rounded(c, x, y, w, h, 3)
    c.set_source_rgb(*CREAM)
    c.fill_preserve()
    c.set_source_rgb(*darker(col, 0.5))
    c.set_line_width(1.2)
    c.stroke()
    rounded(c, x + 3, y + h * 0.2, w - 6, h * 0.6, 3)
    c.set_source_rgb(*col)
    c.fill()
    draw_text(c, str(n), x + w / 2, y + h / 2, LATIN, 15, (1, 1, 1), HEAVY, 'cm',
              outline=darker(col, 0.5), outline_width=2.5)


def help1_body(c):
    y = 112
    y = bullet(c, y, '1〜15 のカードが 1 枚ずつ、ばらばらの順番で出てきます。') + 8
    y = bullet(c, y, 'あなたとコンピュータは、ビー玉（はじめは 20 個ずつ）を賭けて、'
               'そのカードを入札します。') + 8
    y = bullet(c, y, '賭けたビー玉が少ない方がカードを引き取ります。'
               'カードは点数がマイナスになる「いらないもの」です。', col=CPU_DARK) + 8
    y = bullet(c, y, '同じ数なら、直前のカードを取らなかった方が引き取ります'
               '（最初の 1 枚はコンピュータ）。') + 10
    # example: 3 against 5
    top = max(y, 300)
    rounded(c, 60, top, 520, 106, 10)
    c.set_source_rgba(*lighter(YOU, 0.8), 1)
    c.fill()
    draw_text(c, '例', 76, top + 8, JP, 14, YOU_DARK, BOLD, 'lt')
    small_card(c, 98, top + 22, 9, 0.75)
    draw_text(c, 'あなた', 190, top + 20, JP, 15, YOU_DARK, BOLD, 'lt')
    for i in range(3):
        marble(c, 198 + i * 20, top + 56, 8, YOU)
    draw_text(c, 'コンピュータ', 330, top + 20, JP, 15, CPU_DARK, BOLD, 'lt')
    for i in range(5):
        marble(c, 338 + i * 20, top + 56, 8, CPU)
    draw_text(c, '5', 434, top + 56, LATIN, 16, CPU_DARK, HEAVY, 'lm')
    draw_text(c, '3', 250, top + 56, LATIN, 16, YOU_DARK, HEAVY, 'lm')
    draw_text(c, '<', 292, top + 56, LATIN, 22, INK, HEAVY, 'cm')
    draw_text(c, '3 < 5 なので、あなたが 9 を引き取ります。', 190, top + 80, JP, 15, INK, BOLD, 'lt')


def help2_body(c):
    y = 112
    y = bullet(c, y, '入札したビー玉は、どちらがカードを取っても相手に渡ります。') + 8
    y = bullet(c, y, '例：あなたが 3 個、コンピュータが 5 個なら、あなたはカードを取り、'
               '3 個を渡して 5 個をもらいます。') + 14
    # controls
    rounded(c, 60, y, 520, 140, 10)
    c.set_source_rgba(*lighter(TEAL, 0.82), 1)
    c.fill()
    draw_text(c, '入札のしかた', 78, y + 10, JP, 16, TEAL_DARK, HEAVY, 'lt')
    rows = [('＋', (0.30, 0.72, 0.45), 'ビー玉を 1 個ふやす'),
            ('−', CPU, 'ビー玉を 1 個へらす'),
            ('OK', TEAL, '入札を決める（0 個でも入札できます）')]
    for i, (sym, col, txt) in enumerate(rows):
        yy = y + 44 + i * 30
        rounded(c, 82, yy - 12, 44, 24, 12)
        c.set_source_rgb(*col)
        c.fill()
        draw_text(c, sym, 104, yy, LATIN if sym == 'OK' else JP, 15, (1, 1, 1), HEAVY, 'cm')
        draw_text(c, txt, 140, yy, JP, 15, INK, BOLD, 'lm')
    y += 152
    bullet(c, y, 'コンピュータの入札は結果の画面でわかります。OK で次のカードへ。')


def help3_body(c):
    y = 112
    y = bullet(c, y, '取ったカードは点数になります。ただし、数字が続いているカードは、'
               'いちばん小さいカードだけを数えます。') + 12
    examples = [([5, 6, 7], '5 点'), ([5, 7], '5 + 7 = 12 点'), ([14, 15], '14 点')]
    for i, (cards, pts) in enumerate(examples):
        yy = y + i * 52
        for j, n in enumerate(cards):
            small_card(c, 80 + j * 40, yy, n, 0.55)
        draw_text(c, '→', 220, yy + 22, JP, 18, INK, BOLD, 'lm')
        draw_text(c, pts, 250, yy + 22, JP, 18, CPU_DARK, HEAVY, 'lm')
    y += 3 * 52 + 6
    y = bullet(c, y, '15 枚が終わったら「ビー玉 − カードの点数」を比べて、'
               '多い方の勝ちです。', col=YOU_DARK) + 6
    bullet(c, y, '画面の上がコンピュータ、下があなたです。')


def verdict(name, text, sub, top, bottom, ink):
    W, H = 640, 70
    s, c = surface(W, H)
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(0, H, top, bottom))
    c.fill()
    rnd = random.Random(len(name))
    for _ in range(40):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(1, 2.5)
        c.arc(x, y, r, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, rnd.uniform(0.2, 0.6))
        c.fill()
    c.rectangle(0, H - 4, W, 4)
    c.set_source_rgb(*darker(bottom, 0.35))
    c.fill()
    draw_text(c, text, 300, 32, JP, 36, (1, 1, 1), HEAVY, 'cm', outline=ink, outline_width=6,
              shadow=(2, 3, (0, 0, 0, 0.3)))
    draw_text(c, sub, 626, 62, JP, 13, (1, 1, 1), BOLD, 'rb', outline=ink, outline_width=3)
    marble(c, 40, 35, 18, YOU if 'me' in name else CPU)
    marble(c, 80, 38, 11, GOLD)
    save_png(s, name)


def main():
    os.makedirs(OUT, exist_ok=True)
    title()
    menu_button('start_q.png', 'スタート', False)
    menu_button('start_e.png', 'スタート', True)
    menu_button('help_q.png', 'あそびかた', False)
    menu_button('help_e.png', 'あそびかた', True)
    frame()
    ok_button('button_ok.png', False)
    background()
    ok_button('button_ok_2.png', True)
    for n in range(1, 16):
        card_face(n)
    for d in range(10):
        digit(str(d), 'num_%d.png' % d, 24)
    digit('−', 'num_-.png', 22)
    label('カード点', 'num_card.png', 'card')
    label('ビー玉', 'num_point.png', 'marble')
    label('合計', 'num_sum.png', 'sum')
    card_back()
    bid_panel()
    marble_picture('marble_10.bmp', 10)
    marble_picture('marble_5.bmp', 5)
    marble_picture('marble_1.bmp', 1)
    arrow('arrow_plus.png', True)
    arrow('arrow_minus.png', False)
    bid_card('player.png', 'あなたの入札', YOU, 210, 65)
    bid_card('cpu.png', 'コンピュータの入札', CPU, 200, 45)
    compare('shou.png', '<', 44)
    compare('equal2.png', '=', 50)
    compare('dai.png', '>', 56)
    help_page('help.png', 1, '少ない入札がカードを取る', help1_body)
    help_page('help2.png', 2, 'ビー玉は相手に渡る', help2_body)
    help_page('help3.png', 3, '続いたカードは小さい数だけ', help3_body)
    verdict('mewin.png', 'あなたの勝ち！', 'Enter でタイトルへ', lighter(GOLD, 0.3), GOLD_DARK,
            darker(GOLD_DARK, 0.4))
    verdict('enwin.png', 'コンピュータの勝ち…', 'Enter でタイトルへ', (0.50, 0.55, 0.72),
            (0.22, 0.25, 0.40), (0.12, 0.13, 0.25))


if __name__ == '__main__':
    main()
