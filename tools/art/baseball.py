#!/usr/bin/python3
"""Draws Pitchora's pictures into baseball/pictures/画像/.

Run with Debian's python3 (cairo and gi with Pango/PangoCairo):
    /usr/bin/python3 tools/art/baseball.py

Every picture is a 32-bit PNG with alpha. The game draws them all with
transparency on, so the overlays (batters, strike zone, outcome captions)
keep their empty parts fully transparent.

Fixed places the game relies on:
  * screens are 960 x 704 and drawn at (0, 0);
  * the batters are drawn at (570, 270);
  * the ball leaves the pitcher's hand at pixel (430, 210) (top-left of its
    32 x 32 cell), the first cell of ball.png;
  * the score texts are drawn in black at (0, 100) and (0, 150), so that
    corner of both play backgrounds stays light;
  * the prompts "何を投げるか選んでね" (400, 300) and "どこに投げるか選んでね"
    (380, 400) are drawn in black on the play background;
  * HOMERUN.png is drawn at (280, 202);
  * a swing at square k is judged when the ball's top-left pixel lies inside
    its box (below); the overlay draws each square where the ball's centre
    then is, 16 pixels further right and down.
"""

import math
import os
import random

import cairo
import gi

gi.require_version('Pango', '1.0')
gi.require_version('PangoCairo', '1.0')
from gi.repository import Pango, PangoCairo  # noqa: E402

W, H = 960, 704
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'baseball', 'pictures', '画像'))

PLAYER = (0.84, 0.20, 0.20)     # red: the player's side
COMPUTER = (0.17, 0.36, 0.80)   # blue: the computer's side

# Ball centre = box + 16; the columns and rows of the grid in screen pixels.
GRID_X = [396, 466, 531, 596]
GRID_Y = [446, 506, 566, 626]


# ---------------------------------------------------------------- helpers

def surface(w=W, h=H):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    return s, cairo.Context(s)


def save(s, name):
    os.makedirs(OUT, exist_ok=True)
    s.write_to_png(os.path.join(OUT, name))


def rgb(hexstr):
    hexstr = hexstr.lstrip('#')
    return tuple(int(hexstr[i:i + 2], 16) / 255 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighter(c, t):
    return mix(c, (1, 1, 1), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


def rounded_rect(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, col in stops:
        if len(col) == 3:
            g.add_color_stop_rgb(off, *col)
        else:
            g.add_color_stop_rgba(off, *col)
    return g


def layout(cr, text, size, family='IPAGothic', weight=Pango.Weight.BOLD, spacing=0):
    lay = PangoCairo.create_layout(cr)
    fd = Pango.FontDescription()
    fd.set_family(family)
    fd.set_weight(weight)
    fd.set_absolute_size(size * Pango.SCALE)
    lay.set_font_description(fd)
    if spacing:
        attrs = Pango.AttrList()
        attrs.insert(Pango.attr_letter_spacing_new(int(spacing * Pango.SCALE)))
        lay.set_attributes(attrs)
    lay.set_text(text, -1)
    return lay


def text_size(cr, text, size, **kw):
    lay = layout(cr, text, size, **kw)
    ink, logical = lay.get_pixel_extents()
    return logical.width, logical.height


def draw_text(cr, text, x, y, size, fill=(0, 0, 0), outline=None, outline_w=0,
              anchor='left', shadow=None, gradient=None, **kw):
    """Draws text with its logical box's top at y; anchor picks x's meaning."""
    lay = layout(cr, text, size, **kw)
    ink, logical = lay.get_pixel_extents()
    if anchor == 'center':
        x -= logical.width / 2
    elif anchor == 'right':
        x -= logical.width
    if shadow:
        cr.save()
        cr.move_to(x + shadow[0], y + shadow[1])
        PangoCairo.layout_path(cr, lay)
        cr.set_source_rgba(*shadow[2])
        if outline_w:
            cr.set_line_width(outline_w)
            cr.set_line_join(cairo.LINE_JOIN_ROUND)
            cr.stroke_preserve()
        cr.fill()
        cr.restore()
    cr.move_to(x, y)
    PangoCairo.layout_path(cr, lay)
    if outline:
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.set_line_width(outline_w)
        cr.set_source_rgba(*(outline if len(outline) == 4 else outline + (1,)))
        cr.stroke_preserve()
    if gradient:
        g = vgrad(y + logical.height * 0.15, y + logical.height * 0.9, gradient)
        cr.set_source(g)
    else:
        cr.set_source_rgba(*(fill if len(fill) == 4 else fill + (1,)))
    cr.fill()
    cr.new_path()
    return logical.width, logical.height


def ellipse(cr, cx, cy, rx, ry):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def limb(cr, pts, width, color):
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_width(width)
    cr.set_source_rgb(*color)
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.stroke()


# ------------------------------------------------------------------ ball

def draw_ball(cr, cx, cy, r, turn=0.0):
    """A baseball; turn (0..1) spins the stitches round."""
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(0.7, 0.94, 0.93, 0.90)
    g.add_color_stop_rgb(1, 0.74, 0.72, 0.68)
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgba(0.35, 0.33, 0.30, 0.9)
    cr.set_line_width(max(0.8, r * 0.07))
    cr.stroke()
    cr.save()
    cr.arc(cx, cy, r - 0.5, 0, 2 * math.pi)
    cr.clip()
    a = turn * 2 * math.pi
    for side in (-1, 1):
        # a seam is an arc bulging towards the middle of the ball
        ox = cx + side * r * 1.25 * math.cos(a)
        oy = cy + side * r * 1.25 * math.sin(a) * 0.35
        rr = r * 0.85
        cr.set_source_rgb(0.80, 0.12, 0.12)
        cr.set_line_width(max(0.9, r * 0.08))
        cr.arc(ox, oy, rr, 0, 2 * math.pi)
        cr.stroke()
        for k in range(-4, 5):
            t = math.atan2(cy - oy, cx - ox) + k * 0.22
            px = ox + rr * math.cos(t)
            py = oy + rr * math.sin(t)
            nx, ny = math.cos(t), math.sin(t)
            tx, ty = -ny, nx
            s = r * 0.12
            cr.move_to(px - nx * s - tx * s * 0.6, py - ny * s - ty * s * 0.6)
            cr.line_to(px + nx * s + tx * s * 0.6, py + ny * s + ty * s * 0.6)
            cr.set_line_width(max(0.6, r * 0.05))
            cr.stroke()
    cr.restore()


def make_ball_sheet():
    s, cr = surface(128, 128)
    for i in range(16):
        cx = (i % 4) * 32 + 16
        cy = (i // 4) * 32 + 16
        draw_ball(cr, cx, cy, 13.5, turn=i / 16)
    save(s, 'ball.png')


# ------------------------------------------------------ play backgrounds

def draw_stands(cr, rnd):
    # the stands behind the outfield, a sea of caps under the sky
    cr.rectangle(0, 60, W, 92)
    cr.set_source(vgrad(60, 152, [(0, rgb('#4d5a70')), (1, rgb('#2e3646'))]))
    cr.fill()
    for row in range(9):
        y = 66 + row * 9.5
        for i in range(150):
            x = rnd.uniform(0, W)
            c = rnd.choice([rgb('#f2f2f2'), rgb('#e2c48a'), PLAYER, COMPUTER,
                            rgb('#f0d24a'), rgb('#9fb4cf'), rgb('#ffffff')])
            cr.arc(x, y + rnd.uniform(-1.5, 1.5), rnd.uniform(1.6, 2.6), 0, 2 * math.pi)
            cr.set_source_rgba(*c, 0.75)
            cr.fill()
    # roof shade and light poles
    cr.rectangle(0, 58, W, 6)
    cr.set_source_rgb(*rgb('#222833'))
    cr.fill()
    for x in (90, 870):
        cr.rectangle(x - 2, 0, 4, 60)
        cr.set_source_rgb(*rgb('#5b6370'))
        cr.fill()
        rounded_rect(cr, x - 26, 4, 52, 22, 4)
        cr.set_source_rgb(*rgb('#3d4450'))
        cr.fill()
        for i in range(4):
            for j in range(2):
                cr.arc(x - 18 + i * 12, 10 + j * 10, 3.6, 0, 2 * math.pi)
                cr.set_source_rgb(1, 0.98, 0.86)
                cr.fill()


def draw_outfield(cr):
    # fence, warning track and mown grass, seen over the pitcher's shoulder
    cr.rectangle(0, 150, W, 26)
    cr.set_source(vgrad(150, 176, [(0, rgb('#1f5a3a')), (1, rgb('#174a2f'))]))
    cr.fill()
    cr.rectangle(0, 150, W, 3)
    cr.set_source_rgb(*rgb('#f1c232'))
    cr.fill()
    for x, label in ((320, 'PITCHORA'), (640, 'STADIUM'), (850, 'PITCHORA')):
        draw_text(cr, label, x, 152, 15, fill=(1, 1, 1, 0.55),
                  family='DejaVu Sans', anchor='center')
    cr.rectangle(0, 176, W, 10)
    cr.set_source_rgb(*rgb('#b98b5a'))
    cr.fill()
    cr.rectangle(0, 186, W, H - 186)
    cr.set_source(vgrad(186, H, [(0, rgb('#4f9a45')), (1, rgb('#6fbf5b'))]))
    cr.fill()
    # mowing stripes fanning out from a point far behind the plate
    vx, vy = 480, -900
    for k in range(-12, 13, 2):
        x0 = 480 + k * 90
        cr.move_to(vx + (x0 - vx) * (186 - vy) / (H - vy), 186)
        cr.line_to(x0, H)
        x1 = 480 + (k + 1) * 90
        cr.line_to(x1, H)
        cr.line_to(vx + (x1 - vx) * (186 - vy) / (H - vy), 186)
        cr.close_path()
    cr.set_source_rgba(1, 1, 1, 0.06)
    cr.fill()


def draw_infield(cr):
    # the dirt arc behind the bases
    cr.save()
    cr.translate(480, 700)
    cr.scale(1.0, 0.36)
    cr.arc(0, 0, 1240, math.pi, 2 * math.pi)
    cr.restore()
    cr.close_path()
    cr.set_source(vgrad(250, 700, [(0, rgb('#c9a06c')), (1, rgb('#d9b482'))]))
    cr.fill()
    # infield grass, a diamond seen from behind home plate
    cr.move_to(480, 262)      # towards second base
    cr.line_to(1010, 470)     # first base side
    cr.line_to(480, 760)      # home
    cr.line_to(-50, 470)      # third base side
    cr.close_path()
    cr.set_source(vgrad(262, 704, [(0, rgb('#7cc06a')), (1, rgb('#9ad383'))]))
    cr.fill()
    # checker mowing on the infield grass
    cr.save()
    cr.move_to(480, 262)
    cr.line_to(1010, 470)
    cr.line_to(480, 760)
    cr.line_to(-50, 470)
    cr.close_path()
    cr.clip()
    for k in range(-10, 11):
        if k % 2:
            continue
        cr.move_to(480 + k * 60, 262)
        cr.line_to(480 + k * 60 + 600, 760)
        cr.line_to(480 + k * 60 + 660, 760)
        cr.line_to(480 + k * 60 + 60, 262)
        cr.close_path()
    cr.set_source_rgba(1, 1, 1, 0.07)
    cr.fill()
    cr.restore()
    # base paths and bases
    for (x, y) in ((1010, 470), (-50, 470)):
        cr.move_to(480, 262)
        cr.line_to(x, y)
        cr.set_source_rgba(*rgb('#d6b080'), 1)
        cr.set_line_width(10)
        cr.stroke()
    for (x, y, s) in ((480, 258, 7), (880, 420, 11), (80, 420, 11)):
        cr.save()
        cr.translate(x, y)
        cr.scale(1, 0.5)
        cr.rotate(math.pi / 4)
        cr.rectangle(-s, -s, 2 * s, 2 * s)
        cr.restore()
        cr.set_source_rgb(0.97, 0.97, 0.95)
        cr.fill()
    # foul lines from home plate
    for x in (-700, 1660):
        cr.move_to(480, 690)
        cr.line_to(x, 190)
        cr.set_source_rgba(1, 1, 1, 0.9)
        cr.set_line_width(4)
        cr.stroke()
    # the pitcher's mound
    ellipse(cr, 462, 270, 120, 30)
    cr.set_source(vgrad(240, 300, [(0, rgb('#d8b27c')), (1, rgb('#c59863'))]))
    cr.fill()
    ellipse(cr, 462, 266, 70, 14)
    cr.set_source_rgba(1, 1, 1, 0.12)
    cr.fill()
    cr.rectangle(446, 262, 34, 5)
    cr.set_source_rgb(0.97, 0.97, 0.95)
    cr.fill()
    # home plate circle, batter's boxes and the plate
    ellipse(cr, 480, 712, 360, 92)
    cr.set_source(vgrad(620, 704, [(0, rgb('#d2aa74')), (1, rgb('#c49560'))]))
    cr.fill()
    cr.set_source_rgba(1, 1, 1, 0.85)
    cr.set_line_width(3)
    # the boxes either side of the plate, opening towards the camera
    for side in (-1, 1):
        inner, outer = 480 + side * 96, 480 + side * 300
        cr.move_to(inner, 704)
        cr.line_to(inner + side * 6, 648)
        cr.line_to(outer - side * 10, 648)
        cr.line_to(outer, 704)
        cr.stroke()
    cr.move_to(420, 676)
    cr.line_to(540, 676)
    cr.line_to(548, 690)
    cr.line_to(480, 704)
    cr.line_to(412, 690)
    cr.close_path()
    cr.set_source_rgb(0.98, 0.98, 0.96)
    cr.fill_preserve()
    cr.set_source_rgba(0.4, 0.35, 0.3, 0.6)
    cr.set_line_width(1.5)
    cr.stroke()


def draw_pitcher(cr, team):
    """The pitcher on the mound, facing the plate, the ball hand at the release point."""
    skin = rgb('#f0c8a0')
    pants = rgb('#eeeeea')
    shade = darker(team, 0.35)
    # shadow
    ellipse(cr, 470, 268, 34, 6)
    cr.set_source_rgba(0, 0, 0, 0.25)
    cr.fill()
    # legs (white pants, team socks, black shoes)
    limb(cr, [(462, 214), (456, 240), (452, 262)], 13, pants)
    limb(cr, [(480, 214), (488, 240), (492, 262)], 13, pants)
    limb(cr, [(454, 250), (452, 262)], 11, team)
    limb(cr, [(490, 250), (492, 262)], 11, team)
    for x in (450, 494):
        ellipse(cr, x, 266, 9, 4.5)
        cr.set_source_rgb(0.12, 0.12, 0.14)
        cr.fill()
    # belt and jersey
    cr.rectangle(457, 208, 29, 6)
    cr.set_source_rgb(0.15, 0.15, 0.18)
    cr.fill()
    rounded_rect(cr, 454, 168, 35, 44, 9)
    cr.set_source(vgrad(168, 212, [(0, lighter(team, 0.15)), (1, team)]))
    cr.fill()
    draw_text(cr, '1', 471.5, 176, 18, fill=(1, 1, 1), family='DejaVu Sans', anchor='center')
    # glove arm across the chest
    limb(cr, [(486, 176), (498, 192), (486, 200)], 9, team)
    ellipse(cr, 480, 197, 11, 10)
    cr.set_source(vgrad(187, 207, [(0, rgb('#a4652c')), (1, rgb('#6f3f18'))]))
    cr.fill()
    # throwing arm: shoulder to the hand at the release point
    limb(cr, [(458, 176), (447, 196), (446, 222)], 9, team)
    limb(cr, [(446, 216), (446, 224)], 8, skin)
    cr.arc(446, 228, 5.5, 0, 2 * math.pi)
    cr.set_source_rgb(*skin)
    cr.fill()
    # head and cap
    cr.rectangle(467, 158, 9, 12)
    cr.set_source_rgb(*darker(skin, 0.1))
    cr.fill()
    cr.arc(471.5, 150, 11, 0, 2 * math.pi)
    cr.set_source_rgb(*skin)
    cr.fill()
    cr.arc(471.5, 146, 11.5, math.pi, 2 * math.pi)
    cr.close_path()
    cr.set_source_rgb(*shade)
    cr.fill()
    ellipse(cr, 471.5, 147, 15, 3.5)
    cr.set_source_rgb(*shade)
    cr.fill()
    for x in (467, 476):
        cr.arc(x, 152, 1.4, 0, 2 * math.pi)
        cr.set_source_rgb(0.15, 0.1, 0.08)
        cr.fill()


def draw_score_board(cr):
    # a light plaque under the two black score lines at (0, 100) and (0, 150)
    cr.save()
    rounded_rect(cr, -20, 62, 232, 122, 14)
    cr.set_source_rgba(0, 0, 0, 0.35)
    cr.translate(3, 4)
    cr.fill()
    cr.restore()
    rounded_rect(cr, -20, 62, 228, 120, 14)
    cr.set_source(vgrad(62, 182, [(0, rgb('#fffdf6')), (1, rgb('#efe8d4'))]))
    cr.fill_preserve()
    cr.set_source_rgb(*rgb('#7a6a4a'))
    cr.set_line_width(3)
    cr.stroke()
    rounded_rect(cr, -20, 62, 228, 30, 14)
    cr.set_source_rgb(*rgb('#27324a'))
    cr.fill()
    cr.rectangle(-20, 80, 228, 12)
    cr.fill()
    draw_text(cr, 'SCOREBOARD', 104, 66, 16, fill=(1, 0.93, 0.6), family='DejaVu Sans',
              anchor='center', spacing=2)
    # team marks at the right end of each line
    for y, col in ((108, PLAYER), (158, COMPUTER)):
        cr.arc(188, y, 7, 0, 2 * math.pi)
        cr.set_source_rgb(*col)
        cr.fill()
    cr.move_to(8, 134)
    cr.line_to(196, 134)
    cr.set_source_rgba(0.48, 0.42, 0.29, 0.5)
    cr.set_line_width(1)
    cr.stroke()


def make_background(name, pitcher_team, batting_label, batting_color):
    s, cr = surface()
    cr.rectangle(0, 0, W, 70)
    cr.set_source(vgrad(0, 70, [(0, rgb('#7fb8ea')), (1, rgb('#cfe6f7'))]))
    cr.fill()
    rnd = random.Random(7)
    draw_stands(cr, rnd)
    draw_outfield(cr)
    draw_infield(cr)
    draw_pitcher(cr, pitcher_team)
    draw_score_board(cr)
    # which side is at bat, top right, away from the flight of the ball
    rounded_rect(cr, 760, 76, 188, 40, 10)
    cr.set_source_rgba(0.1, 0.12, 0.18, 0.78)
    cr.fill()
    cr.arc(784, 96, 9, 0, 2 * math.pi)
    cr.set_source_rgb(*batting_color)
    cr.fill()
    draw_text(cr, batting_label, 800, 84, 20, fill=(1, 1, 1))
    save(s, name)


# ------------------------------------------------------------- batters

def make_batter(name, team):
    """A left-handed batter in the box on the right of the plate, facing it."""
    s, cr = surface(390, 434)
    skin = rgb('#eec39a')
    pants = rgb('#f2f2ee')
    pants_shade = rgb('#cfcfc8')
    helmet = darker(team, 0.1)
    # Coordinates below are screen pixels 30 to the right of where they show
    # (the picture is drawn at (570, 270)).
    ox, oy = -600, -270
    cr.translate(ox, oy)

    # shadow on the dirt
    ellipse(cr, 745, 690, 95, 14)
    cr.set_source_rgba(0, 0, 0, 0.28)
    cr.fill()
    # back leg (right, away from the plate) and front leg, knees bent
    limb(cr, [(770, 520), (800, 600), (790, 680)], 34, pants_shade)
    limb(cr, [(735, 520), (700, 600), (706, 680)], 34, pants)
    limb(cr, [(792, 640), (790, 676)], 30, team)
    limb(cr, [(704, 640), (706, 676)], 30, team)
    for x, d in ((786, 1), (700, -1)):
        ellipse(cr, x + d * 6, 686, 26, 11)
        cr.set_source_rgb(0.1, 0.1, 0.12)
        cr.fill()
    # belt
    rounded_rect(cr, 722, 506, 70, 16, 5)
    cr.set_source_rgb(0.12, 0.12, 0.15)
    cr.fill()
    # torso, turned a little towards the pitcher
    cr.move_to(716, 420)
    cr.curve_to(712, 460, 716, 500, 722, 512)
    cr.line_to(794, 512)
    cr.curve_to(802, 480, 804, 440, 798, 418)
    cr.curve_to(780, 402, 736, 402, 716, 420)
    cr.close_path()
    cr.set_source(vgrad(404, 512, [(0, lighter(team, 0.18)), (1, darker(team, 0.12))]))
    cr.fill()
    # jersey trim and number
    cr.move_to(744, 410)
    cr.line_to(758, 430)
    cr.line_to(772, 410)
    cr.set_source_rgb(1, 1, 1)
    cr.set_line_width(3)
    cr.stroke()
    draw_text(cr, '51', 758, 448, 30, fill=(1, 1, 1, 0.95), family='DejaVu Sans',
              anchor='center', outline=darker(team, 0.4), outline_w=2)
    # arms up by the back shoulder, hands together on the bat
    limb(cr, [(722, 426), (748, 450), (782, 420)], 20, team)
    limb(cr, [(792, 424), (806, 404), (796, 388)], 20, darker(team, 0.08))
    for x, y in ((786, 400), (794, 386)):
        cr.arc(x, y, 10, 0, 2 * math.pi)
        cr.set_source_rgb(0.95, 0.95, 0.95)
        cr.fill()
    # the bat, held high over the back shoulder, pointing up and back
    cr.save()
    cr.translate(790, 392)
    cr.rotate(math.radians(-38))
    grad = cairo.LinearGradient(0, -8, 0, 8)
    grad.add_color_stop_rgb(0, *rgb('#e9c48c'))
    grad.add_color_stop_rgb(0.5, *rgb('#c9934f'))
    grad.add_color_stop_rgb(1, *rgb('#8d5d2a'))
    cr.move_to(-18, -4)
    cr.line_to(60, -5.5)
    cr.curve_to(110, -9, 140, -11, 158, -10)
    cr.arc(158, 0, 10, -math.pi / 2, math.pi / 2)
    cr.curve_to(140, 11, 110, 9, 60, 5.5)
    cr.line_to(-18, 4)
    cr.close_path()
    cr.set_source(grad)
    cr.fill()
    cr.arc(-18, 0, 6, 0, 2 * math.pi)
    cr.set_source_rgb(*rgb('#8d5d2a'))
    cr.fill()
    cr.restore()
    # neck, head and helmet with its ear flap towards the pitcher
    cr.rectangle(746, 384, 22, 26)
    cr.set_source_rgb(*darker(skin, 0.12))
    cr.fill()
    ellipse(cr, 752, 364, 27, 30)
    cr.set_source_rgb(*skin)
    cr.fill()
    cr.arc(748, 372, 2.5, 0, 2 * math.pi)
    cr.set_source_rgb(0.15, 0.1, 0.08)
    cr.fill()
    cr.move_to(722, 366)
    cr.curve_to(718, 326, 746, 322, 760, 324)
    cr.curve_to(788, 326, 794, 350, 790, 372)
    cr.line_to(772, 384)
    cr.line_to(770, 362)
    cr.line_to(728, 360)
    cr.close_path()
    cr.set_source(vgrad(320, 386, [(0, lighter(helmet, 0.35)), (0.45, helmet), (1, darker(helmet, 0.3))]))
    cr.fill()
    ellipse(cr, 718, 362, 16, 5)
    cr.set_source_rgb(*darker(helmet, 0.35))
    cr.fill()
    ellipse(cr, 760, 334, 12, 5)
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.fill()
    save(s, name)


# ---------------------------------------------------------- strike zone

def make_strike_zone():
    s, cr = surface()
    x0, x1 = GRID_X[0], GRID_X[-1]
    y0, y1 = GRID_Y[0], GRID_Y[-1]
    # a soft glow round the zone
    rounded_rect(cr, x0 - 6, y0 - 6, x1 - x0 + 12, y1 - y0 + 12, 8)
    cr.set_source_rgba(1, 1, 1, 0.10)
    cr.fill()
    for row in range(3):
        for col in range(3):
            xa, xb = GRID_X[col], GRID_X[col + 1]
            ya, yb = GRID_Y[row], GRID_Y[row + 1]
            cr.rectangle(xa + 2, ya + 2, xb - xa - 4, yb - ya - 4)
            cr.set_source_rgba(1, 1, 1, 0.12 if (row + col) % 2 else 0.20)
            cr.fill()
            draw_text(cr, str(row * 3 + col + 1), xa + 6, ya + 3, 15,
                      fill=(1, 1, 1, 0.85), family='DejaVu Sans',
                      outline=(0, 0, 0, 0.45), outline_w=2.5)
    # grid lines, dark under light so they read on grass and dirt
    for width, colour in ((4.5, (0, 0, 0, 0.35)), (2, (1, 1, 1, 0.9))):
        cr.set_line_width(width)
        cr.set_source_rgba(*colour)
        for x in GRID_X:
            cr.move_to(x, y0)
            cr.line_to(x, y1)
        for y in GRID_Y:
            cr.move_to(x0, y)
            cr.line_to(x1, y)
        cr.stroke()
    # corner marks
    cr.set_line_width(4)
    cr.set_source_rgba(1, 0.85, 0.25, 0.95)
    for (x, y, dx, dy) in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        cr.move_to(x + dx * 16, y)
        cr.line_to(x, y)
        cr.line_to(x, y + dy * 16)
        cr.stroke()
    save(s, 'ストライクゾーン.png')


# ------------------------------------------------------------ captions

def banner(cr, y, h, colour):
    # a slanted ribbon right across the screen
    cr.move_to(0, y + 14)
    cr.line_to(W, y)
    cr.line_to(W, y + h - 14)
    cr.line_to(0, y + h)
    cr.close_path()
    cr.set_source(vgrad(y, y + h, [(0, (*darker(colour, 0.55), 0.80)),
                                   (0.5, (*darker(colour, 0.25), 0.86)),
                                   (1, (*darker(colour, 0.6), 0.80))]))
    cr.fill()
    for yy, d in ((y + 14, -14), (y + h, -14)):
        cr.move_to(0, yy)
        cr.line_to(W, yy + d)
        cr.set_source_rgba(*lighter(colour, 0.5), 0.95)
        cr.set_line_width(4)
        cr.stroke()


def enter_hint(cr, x, y):
    w, h = text_size(cr, 'Enter ▶ 次へ', 18)
    rounded_rect(cr, x - w - 28, y, w + 28, h + 10, (h + 10) / 2)
    cr.set_source_rgba(0, 0, 0, 0.6)
    cr.fill()
    draw_text(cr, 'Enter ▶ 次へ', x - 14, y + 5, 18, fill=(1, 1, 1), anchor='right')


def make_caption(name, word, kana, colour, fill_stops):
    s, cr = surface()
    banner(cr, 262, 132, colour)
    draw_text(cr, word, W / 2, 262, 86, family='DejaVu Sans', anchor='center',
              outline=darker(colour, 0.75), outline_w=9, gradient=fill_stops,
              shadow=(4, 5, (0, 0, 0, 0.45)), spacing=4)
    draw_text(cr, kana, W / 2, 362, 24, anchor='center', fill=(1, 1, 1),
              outline=(0, 0, 0, 0.6), outline_w=4)
    enter_hint(cr, 944, 404)
    save(s, name)


def make_home_run():
    s, cr = surface()
    # rays bursting from behind the caption
    cx, cy = 480, 258
    for i in range(28):
        a0 = i * 2 * math.pi / 28
        a1 = a0 + math.pi / 28
        cr.move_to(cx, cy)
        cr.line_to(cx + 1300 * math.cos(a0), cy + 1300 * math.sin(a0))
        cr.line_to(cx + 1300 * math.cos(a1), cy + 1300 * math.sin(a1))
        cr.close_path()
    g = cairo.RadialGradient(cx, cy, 40, cx, cy, 620)
    g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.55)
    g.add_color_stop_rgba(1, 1, 0.8, 0.3, 0.0)
    cr.set_source(g)
    cr.fill()
    # fireworks
    rnd = random.Random(3)
    for (fx, fy, col) in ((150, 230, rgb('#ff6b6b')), (810, 210, rgb('#6bc7ff')),
                          (700, 480, rgb('#ffd84a')), (230, 500, rgb('#9bff7a'))):
        for k in range(24):
            a = k * 2 * math.pi / 24 + rnd.uniform(-0.05, 0.05)
            r0, r1 = 14, rnd.uniform(58, 80)
            cr.move_to(fx + r0 * math.cos(a), fy + r0 * math.sin(a))
            cr.line_to(fx + r1 * math.cos(a), fy + r1 * math.sin(a))
            cr.set_source_rgba(*col, 0.9)
            cr.set_line_width(3)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke()
            cr.arc(fx + (r1 + 6) * math.cos(a), fy + (r1 + 6) * math.sin(a), 2.6, 0, 2 * math.pi)
            cr.set_source_rgba(*lighter(col, 0.5), 1)
            cr.fill()
    # the Japanese line under the caption
    rounded_rect(cr, 300, 326, 360, 64, 32)
    cr.set_source_rgba(0.45, 0.08, 0.02, 0.82)
    cr.fill_preserve()
    cr.set_source_rgba(1, 0.85, 0.3, 1)
    cr.set_line_width(3)
    cr.stroke()
    draw_text(cr, 'ホームラン！', W / 2, 333, 40, anchor='center', fill=(1, 1, 1),
              outline=(0.35, 0.05, 0, 1), outline_w=4)
    enter_hint(cr, 944, 404)
    save(s, 'ホームラン.png')


def make_home_run_caption():
    s, cr = surface(400, 112)
    rounded_rect(cr, 6, 8, 388, 96, 22)
    cr.set_source(vgrad(8, 104, [(0, (0.55, 0.08, 0.05, 0.92)), (1, (0.32, 0.03, 0.02, 0.92))]))
    cr.fill_preserve()
    cr.set_source_rgb(1, 0.84, 0.3)
    cr.set_line_width(4)
    cr.stroke()
    draw_text(cr, 'HOME RUN', 200, 14, 62, family='DejaVu Sans', anchor='center',
              gradient=[(0, rgb('#fff6c0')), (0.5, rgb('#ffd23a')), (1, rgb('#d88a00'))],
              outline=(0.25, 0.05, 0, 1), outline_w=6, spacing=1)
    save(s, 'HOMERUN.png')


# ------------------------------------------------------ full screens

def stadium_night(cr):
    cr.rectangle(0, 0, W, H)
    cr.set_source(vgrad(0, H, [(0, rgb('#0b1633')), (0.55, rgb('#1c3366')), (1, rgb('#12391f'))]))
    cr.fill()
    rnd = random.Random(11)
    for _ in range(90):
        cr.arc(rnd.uniform(0, W), rnd.uniform(0, 260), rnd.uniform(0.6, 1.6), 0, 2 * math.pi)
        cr.set_source_rgba(1, 1, 1, rnd.uniform(0.3, 0.9))
        cr.fill()
    # floodlight beams
    for (x, a) in ((60, 0.55), (900, math.pi - 0.55)):
        cr.move_to(x, 40)
        cr.line_to(x + 1400 * math.cos(a - 0.12), 40 + 1400 * math.sin(a - 0.12))
        cr.line_to(x + 1400 * math.cos(a + 0.12), 40 + 1400 * math.sin(a + 0.12))
        cr.close_path()
        g = cairo.RadialGradient(x, 40, 10, x, 40, 900)
        g.add_color_stop_rgba(0, 1, 1, 0.85, 0.35)
        g.add_color_stop_rgba(1, 1, 1, 0.85, 0.0)
        cr.set_source(g)
        cr.fill()
        rounded_rect(cr, x - 34, 22, 68, 30, 5)
        cr.set_source_rgb(0.2, 0.22, 0.28)
        cr.fill()
        for i in range(5):
            for j in range(2):
                cr.arc(x - 26 + i * 13, 30 + j * 13, 4.5, 0, 2 * math.pi)
                cr.set_source_rgb(1, 1, 0.9)
                cr.fill()
    # a field at the bottom
    cr.move_to(0, 560)
    cr.curve_to(300, 520, 660, 520, W, 560)
    cr.line_to(W, H)
    cr.line_to(0, H)
    cr.close_path()
    cr.set_source(vgrad(520, H, [(0, rgb('#3d8f3c')), (1, rgb('#1f5a25'))]))
    cr.fill()
    ellipse(cr, 480, 640, 300, 44)
    cr.set_source(vgrad(600, 690, [(0, rgb('#c89a63')), (1, rgb('#a57744'))]))
    cr.fill()


def panel(cr, x, y, w, h, r=18, alpha=0.72):
    rounded_rect(cr, x, y, w, h, r)
    cr.set_source_rgba(0.03, 0.06, 0.14, alpha)
    cr.fill_preserve()
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.set_line_width(2)
    cr.stroke()


def key_cap(cr, x, y, label, size=26, colour=(0.95, 0.95, 0.92)):
    w, h = text_size(cr, label, size, family='DejaVu Sans')
    bw = max(w + 22, h + 10)
    rounded_rect(cr, x, y + 4, bw, h + 10, 8)
    cr.set_source_rgba(0, 0, 0, 0.45)
    cr.fill()
    rounded_rect(cr, x, y, bw, h + 10, 8)
    cr.set_source(vgrad(y, y + h + 10, [(0, colour), (1, darker(colour, 0.22))]))
    cr.fill()
    draw_text(cr, label, x + bw / 2, y + 5, size, fill=(0.12, 0.12, 0.16),
              family='DejaVu Sans', anchor='center')
    return bw


def make_title():
    s, cr = surface()
    stadium_night(cr)
    # big ball behind the name
    draw_ball(cr, 480, 250, 150, turn=0.1)
    cr.arc(480, 250, 150, 0, 2 * math.pi)
    cr.set_source_rgba(0.05, 0.1, 0.25, 0.35)
    cr.fill()
    draw_text(cr, 'Pitchora', W / 2, 150, 132, family='DejaVu Serif', anchor='center',
              gradient=[(0, rgb('#fff7d0')), (0.55, rgb('#ffc93c')), (1, rgb('#e07b00'))],
              outline=rgb('#3a1400'), outline_w=10, shadow=(6, 8, (0, 0, 0, 0.55)))
    draw_text(cr, '白熱の野球対決  ―  あなた vs コンピューター', W / 2, 330, 28, anchor='center',
              fill=(1, 1, 1), outline=(0, 0, 0, 0.7), outline_w=5)
    # press Enter, on a glowing plate
    rounded_rect(cr, 300, 424, 360, 72, 36)
    cr.set_source(vgrad(424, 496, [(0, rgb('#d83a3a')), (1, rgb('#8e1616'))]))
    cr.fill_preserve()
    cr.set_source_rgb(1, 0.85, 0.4)
    cr.set_line_width(4)
    cr.stroke()
    draw_text(cr, 'Enterキーでスタート', W / 2, 441, 34, anchor='center', fill=(1, 1, 1),
              outline=(0.3, 0, 0, 1), outline_w=4)
    draw_text(cr, 'Escキーでおわる', W / 2, 512, 20, anchor='center', fill=(1, 1, 1, 0.85))
    # bats crossed under the plate
    for side in (-1, 1):
        cr.save()
        cr.translate(480 + side * 250, 650)
        cr.rotate(side * math.radians(-20))
        cr.move_to(-120, -5)
        cr.line_to(60, -8)
        cr.curve_to(100, -12, 120, -13, 130, -12)
        cr.arc(130, 0, 12, -math.pi / 2, math.pi / 2)
        cr.curve_to(120, 13, 100, 12, 60, 8)
        cr.line_to(-120, 5)
        cr.close_path()
        g = cairo.LinearGradient(0, -12, 0, 12)
        g.add_color_stop_rgb(0, *rgb('#f0cf98'))
        g.add_color_stop_rgb(1, *rgb('#9b6a32'))
        cr.set_source(g)
        cr.fill()
        cr.restore()
    draw_ball(cr, 480, 640, 24, turn=0.3)
    save(s, 'title.png')


def make_difficulty():
    s, cr = surface()
    stadium_night(cr)
    draw_text(cr, '難易度をえらんでね', W / 2, 28, 46, anchor='center',
              gradient=[(0, rgb('#ffffff')), (1, rgb('#ffd84a'))],
              outline=rgb('#1a1030'), outline_w=7, shadow=(3, 5, (0, 0, 0, 0.5)))
    cards = [
        ('Z', 'やさしい', '相手の球種は3つ', 'X・C・7 の球だけ', rgb('#4caf50')),
        ('X', 'ふつう', '相手の球種は5つ', 'A・S・X・C・7 の球', rgb('#f0a020')),
        ('C', 'むずかしい', '相手の球種は8つ', 'すべての球が来る', rgb('#e04040')),
    ]
    for i, (key, name, line1, line2, col) in enumerate(cards):
        x = 60 + i * 290
        y = 112
        rounded_rect(cr, x, y, 260, 212, 20)
        cr.set_source(vgrad(y, y + 212, [(0, (*lighter(col, 0.1), 0.95)), (1, (*darker(col, 0.45), 0.95))]))
        cr.fill_preserve()
        cr.set_source_rgba(1, 1, 1, 0.8)
        cr.set_line_width(3)
        cr.stroke()
        kw, kh = text_size(cr, key, 34, family='DejaVu Sans')
        key_cap(cr, x + 130 - max(kw + 22, kh + 10) / 2, y + 16, key, size=34)
        draw_text(cr, name, x + 130, y + 80, 34, anchor='center', fill=(1, 1, 1),
                  outline=(0, 0, 0, 0.6), outline_w=5)
        draw_text(cr, line1, x + 130, y + 136, 20, anchor='center', fill=(1, 1, 1))
        draw_text(cr, line2, x + 130, y + 166, 18, anchor='center', fill=(1, 1, 1, 0.9),
                  weight=Pango.Weight.NORMAL)
    # how to play
    panel(cr, 60, 348, 840, 300)
    draw_text(cr, 'あそびかた', 90, 360, 26, fill=rgb('#ffd84a'))
    draw_text(cr, '3イニングの対決。あなたが先攻です。', 260, 364, 20, fill=(1, 1, 1),
              weight=Pango.Weight.NORMAL)
    rows = [
        ('打つとき', [('Space', '相手が投げる'), ('1〜9', 'ボールが来たマスでスイング')]),
        ('投げるとき', [('A S D F Z X C 7', '球種をえらぶ'), ('1〜9', 'コースをえらんで投げる')]),
        ('結果の画面', [('Enter', '次へ進む'), ('Esc', 'ゲームをおわる')]),
    ]
    y = 408
    for title, items in rows:
        draw_text(cr, title, 90, y + 8, 22, fill=(1, 1, 1))
        x = 240
        for key, what in items:
            bw = key_cap(cr, x, y, key, size=20)
            tw, _ = draw_text(cr, what, x + bw + 10, y + 8, 19, fill=(1, 1, 1, 0.92),
                              weight=Pango.Weight.NORMAL)
            x += bw + tw + 36
        y += 58
    draw_text(cr, 'スイングは、ボールがそのマスの中にあるときだけ当たります。', W / 2, 590, 19,
              anchor='center', fill=(1, 1, 1, 0.85), weight=Pango.Weight.NORMAL)
    draw_text(cr, 'Z・X・Cキーで難易度をえらぶと試合開始', W / 2, 660, 24, anchor='center',
              fill=rgb('#ffd84a'), outline=(0, 0, 0, 0.7), outline_w=4)
    save(s, '難易度.png')


def make_result(name, headline, english, stops, glow, mood):
    s, cr = surface()
    stadium_night(cr)
    g = cairo.RadialGradient(480, 250, 20, 480, 250, 420)
    g.add_color_stop_rgba(0, *glow, 0.55)
    g.add_color_stop_rgba(1, *glow, 0.0)
    cr.rectangle(0, 0, W, H)
    cr.set_source(g)
    cr.fill()
    if mood == 'win':
        rnd = random.Random(5)
        for _ in range(140):
            x, y = rnd.uniform(0, W), rnd.uniform(0, 520)
            cr.save()
            cr.translate(x, y)
            cr.rotate(rnd.uniform(0, math.pi))
            cr.rectangle(-5, -2.5, 10, 5)
            cr.restore()
            cr.set_source_rgba(*rnd.choice([rgb('#ff5c5c'), rgb('#ffd84a'), rgb('#5cc8ff'),
                                            rgb('#8cff6a'), rgb('#ffffff')]), 0.9)
            cr.fill()
    elif mood == 'lose':
        rnd = random.Random(6)
        cr.set_line_width(1.5)
        for _ in range(120):
            x, y = rnd.uniform(0, W), rnd.uniform(0, 560)
            cr.move_to(x, y)
            cr.line_to(x - 6, y + 22)
            cr.set_source_rgba(0.7, 0.8, 1.0, 0.35)
            cr.stroke()
    draw_text(cr, headline, W / 2, 140, 150, anchor='center', gradient=stops,
              outline=(0.1, 0.05, 0.05, 1), outline_w=10, shadow=(6, 8, (0, 0, 0, 0.55)))
    draw_text(cr, english, W / 2, 330, 44, family='DejaVu Sans', anchor='center',
              fill=(1, 1, 1), outline=(0, 0, 0, 0.7), outline_w=5, spacing=6)
    rounded_rect(cr, 270, 440, 420, 66, 33)
    cr.set_source_rgba(0, 0, 0, 0.55)
    cr.fill_preserve()
    cr.set_source_rgba(1, 1, 1, 0.6)
    cr.set_line_width(2)
    cr.stroke()
    draw_text(cr, 'F1キーでもう一度あそぶ', W / 2, 455, 30, anchor='center', fill=(1, 1, 1))
    draw_text(cr, 'Escキーでおわる', W / 2, 520, 20, anchor='center', fill=(1, 1, 1, 0.8))
    save(s, name)


def main():
    make_ball_sheet()
    make_background('pitcher2.png', COMPUTER, '攻撃：あなた', PLAYER)
    make_background('pitcher.png', PLAYER, '攻撃：あいて', COMPUTER)
    make_batter('バッター赤左打ち.png', PLAYER)
    make_batter('バッター青左打ち.png', COMPUTER)
    make_strike_zone()
    make_caption('STRIKE.png', 'STRIKE!', 'ストライク', rgb('#e8b400'),
                 [(0, rgb('#fffbe0')), (0.5, rgb('#ffe04a')), (1, rgb('#e89a00'))])
    make_caption('SINGLEHIT.png', 'SINGLE HIT', 'ヒット！  バッターは一塁へ', rgb('#1e9e5a'),
                 [(0, rgb('#f2fff4')), (0.5, rgb('#8cf0a8')), (1, rgb('#2fb860'))])
    make_caption('TWOBASE.png', 'TWO BASE', 'ツーベースヒット！', rgb('#1d8fb8'),
                 [(0, rgb('#f0fbff')), (0.5, rgb('#8ad8ff')), (1, rgb('#2a96d8'))])
    make_caption('THREEBASE.png', 'THREE BASE', 'スリーベースヒット！', rgb('#7a3fc0'),
                 [(0, rgb('#fbf2ff')), (0.5, rgb('#d4a6ff')), (1, rgb('#9a52e0'))])
    make_caption('OUT.png', 'OUT', 'アウト', rgb('#c62828'),
                 [(0, rgb('#fff0f0')), (0.5, rgb('#ff8a80')), (1, rgb('#d32f2f'))])
    make_caption('change.png', 'CHANGE', 'スリーアウト  チェンジ', rgb('#2f4fa8'),
                 [(0, rgb('#ffffff')), (0.5, rgb('#c8d6ff')), (1, rgb('#7890e0'))])
    make_home_run()
    make_home_run_caption()
    make_title()
    make_difficulty()
    make_result('勝利.png', '勝利！', 'YOU WIN', [(0, rgb('#fffbe0')), (0.5, rgb('#ffd23a')), (1, rgb('#e07b00'))],
                (1.0, 0.85, 0.3), 'win')
    make_result('敗北.png', '敗北', 'YOU LOSE', [(0, rgb('#e8f0ff')), (0.5, rgb('#9db4e8')), (1, rgb('#4a66a8'))],
                (0.35, 0.45, 0.8), 'lose')
    make_result('引き分け.png', '引き分け', 'DRAW', [(0, rgb('#ffffff')), (0.5, rgb('#d8e8d0')), (1, rgb('#8fb08a'))],
                (0.6, 0.8, 0.6), 'tie')


if __name__ == '__main__':
    main()
