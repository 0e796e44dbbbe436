#!/usr/bin/env python3
"""Writes the SVG pictures of the built-in icon set (data/icons/svg/).

The SVG files are the sources of the icon set: review and edit them as
pictures. This script drew the first version of each, so that families of
similar icons (battery levels, gain steps, rotated arrows, waypoint symbols)
stay consistent; it writes only pictures that are missing, unless --force or
names are given. It is not part of the build.

    tools/icons/author_svgs.py                  # draw missing pictures
    tools/icons/author_svgs.py NAME ...         # redraw these
    tools/icons/author_svgs.py --force          # redraw all
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gen_icons  # noqa: E402
from svgkit import (AMBER, BLACK, BLUE, DARK, GREEN, GREY, LIGHT, P, RED, WHITE,  # noqa: E402
                    annulus_sector, arc_path, circle, ellipse, group, line, linear_gradient, mix,
                    outlined_text, path, polygon, polyline, radial_gradient, rect, rgb565_hex, star, svg,
                    text, tick)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRAW = {}


def draws(*names):
    def register(fn):
        for n in names:
            DRAW[n] = fn
        return fn
    return register


# ============================================================================
# Menu controls


def tri(points, fill, outline=BLACK, sw=1.5):
    return polygon(points, fill, outline, sw)


def side_arrow(w, h, points, left, fill, outline, sw):
    """A triangle that points right, mirrored when the icon points left."""
    if left:
        points = [(w - x, y) for x, y in points]
    return svg(w, h, [tri(points, fill, outline, sw)])


@draws("OV_Zanto_Action_Arrow", "OV_Zanto_Action_Arrow_Left")
def action_arrow(name, w, h):
    return side_arrow(w, h, [(10, 6), (22, 15), (10, 24)], name.endswith("Left"), WHITE, DARK, 1.5)


@draws("arrow_left_highlight_icon", "arrow_right_highlight_icon")
def highlight_arrow(name, w, h):
    return side_arrow(w, h, [(8, 6), (22, 16), (8, 26)], "left" in name, AMBER, WHITE, 2)


@draws("OV_Zanto_Selection_Arrow_Left", "OV_Zanto_Selection_Arrow_Right")
def selection_arrow(name, w, h):
    return side_arrow(w, h, [(10, 8), (19, 14.5), (10, 21)], name.endswith("Left"), WHITE, DARK, 1)


@draws("OV_Zanto_Slider_Tray")
def slider_tray(name, w, h):
    # The fill columns are drawn 8 to 17 rows above the tray's bottom: the
    # groove holds them; the ticks below mark tenths of the scale.
    body = [rect(0, 0, w, 14, P[2], rx=6), rect(2, 2, w - 4, 10, P[0], rx=4)]
    for k in range(11):
        x = 3 + k * (w - 7) / 10.0
        body.append(rect(int(x), 15, 2, 5 if k % 5 == 0 else 3, P[3]))
    return svg(w, h, body, crisp=True)


@draws("OV_Zanto_Slider_Fill")
def slider_fill(name, w, h):
    return svg(w, h, [rect(0, 0, w, h, P[7])], crisp=True)


@draws("Zanto_9_10_Radio_On", "Zanto_9_10_Radio_Off")
def radio(name, w, h):
    body = [circle(27, 27, 11, DARK, WHITE, 2.5)]
    if name.endswith("On"):
        body.append(circle(27, 27, 6, AMBER))
    return svg(w, h, body)


@draws("OV_Zanto_9_10_Checkbox_On", "OV_Zanto_9_10_Checkbox_Off")
def checkbox(name, w, h):
    body = [rect(16, 16, 22, 22, DARK, WHITE, 2.5, rx=3)]
    if name.endswith("On"):
        body.append(polyline([(20, 27), (25, 32), (34, 20)], AMBER, 4))
    return svg(w, h, body)


@draws("OV_Zanto_Footer_Up", "OV_Zanto_Footer_Down", "OV_Zanto_Footer_Both")
def footer(name, w, h):
    up = [(21, 9), (28, 2), (35, 9)]
    down = [(21, 12), (28, 19), (35, 12)]
    body = []
    if name.endswith("Up"):
        body.append(polygon([(20, 14), (28, 5), (36, 14)], P[4]))
    elif name.endswith("Down"):
        body.append(polygon([(20, 6), (28, 15), (36, 6)], P[4]))
    else:
        body += [polygon(up, P[4]), polygon(down, P[4])]
    return svg(w, h, body, crisp=True)


@draws("OV_Zanto_9_Mask")
def menu_mask(name, w, h):
    # Darkens the diagnostic and review views behind a menu.
    return svg(w, h, [rect(0, 0, w, h, BLACK, opacity=0.6)])


def route_glyph(w, h, pad):
    s = (w - 2 * pad) / 24.0
    q = lambda x, y: (pad + x * s, pad + y * s)
    nodes = [q(3, 20), q(10, 9), q(17, 15), q(21, 4)]
    body = [polyline(nodes, BLACK, 4.5 * s), polyline(nodes, AMBER, 2.5 * s)]
    for k, (x, y) in enumerate(nodes):
        body.append(circle(x, y, 2.6 * s, WHITE if k < 3 else GREEN, BLACK, 1.2 * s))
    return body


@draws("route_icon_menu", "route_icon")
def route_icon(name, w, h):
    return svg(w, h, route_glyph(w, h, 3))


def pin_shape(cx, tip_y, r, fill, outline=BLACK, sw=1.5, hole=None, drop=None):
    """A map pin: a disc of radius r whose point is at (cx, tip_y), its
    centre drop pixels above the point (2.3 r unless given)."""
    cy = tip_y - (drop if drop is not None else 2.3 * r)
    d = ("M %.2f %.2f L %.2f %.2f A %.2f %.2f 0 1 1 %.2f %.2f Z"
         % (cx, tip_y, cx - r * 0.8, cy + r * 0.6, r, r, cx + r * 0.8, cy + r * 0.6))
    out = [path(d, fill, outline, sw)]
    if hole:
        out.append(circle(cx, cy, r * 0.4, hole))
    return out


@draws("OV_Zanto_Cursor_Wpt")
def cursor_wpt(name, w, h):
    body = [circle(18, 18, 12, None, WHITE, 2), line(18, 1, 18, 9, WHITE, 2), line(18, 27, 18, 35, WHITE, 2),
            line(1, 18, 9, 18, WHITE, 2), line(27, 18, 35, 18, WHITE, 2)]
    body += pin_shape(18, 24, 5, AMBER, BLACK, 1, hole=BLACK)
    return svg(w, h, body)


@draws("OV_Zanto_Last_Saved_Wpt")
def last_saved_wpt(name, w, h):
    body = pin_shape(15, 33, 9, AMBER, BLACK, 1.5, hole=BLACK)
    body.append(polygon(star(27, 9, 3, 7), WHITE, BLACK, 1))
    return svg(w, h, body)


def bluetooth_rune(cx, cy, s, colour):
    pts_ = [(-5, -5), (5, 5), (0, 10), (0, -10), (5, -5), (-5, 5)]
    return polyline([(cx + x * s, cy + y * s) for x, y in pts_], colour, 2.2, cap="round")


@draws("Bluetooth_Connected_icon", "Bluetooth_Paired_icon")
def bluetooth(name, w, h):
    connected = "Connected" in name
    body = [circle(15, 15, 13, BLUE if connected else GREY, WHITE, 1.5), bluetooth_rune(15, 15, 0.85, WHITE)]
    if connected:
        body.append(circle(24, 24, 4.5, GREEN, WHITE, 1.2))
    return svg(w, h, body)


# ============================================================================
# Main-menu tabs: a light glyph, amber when the tab is highlighted


def tab_glyph(kind, c):
    """The tab glyphs, drawn in a 36 x 30 box in colour c."""
    d = DARK
    if kind == "ViewTab":
        return [rect(5, 4, 12, 10, None, c, 2), rect(19, 4, 12, 10, None, c, 2), rect(5, 16, 26, 10, c, None)]
    if kind == "Alarm":
        return [path("M 18 3 C 11 3 10 9 10 14 L 10 19 L 6 23 L 30 23 L 26 19 L 26 14 C 26 9 25 3 18 3 Z", c),
                circle(18, 26, 3, c)]
    if kind in ("Setup", "System"):
        teeth = []
        for k in range(8):
            teeth.append(tick(18, 15, 8, 12, k * 45, c, 4.5, cap="butt"))
        if kind == "System":
            return [rect(8, 5, 20, 20, None, c, 2.5, rx=2), rect(13, 10, 10, 10, c)] + [
                line(x, 1, x, 5, c, 2) for x in (12, 18, 24)] + [line(x, 25, x, 29, c, 2) for x in (12, 18, 24)]
        return teeth + [circle(18, 15, 9, c), circle(18, 15, 3.5, d)]
    if kind == "acc":
        return [rect(12, 3, 12, 12, c, rx=2), line(15, 0, 15, 4, c, 2.5), line(21, 0, 21, 4, c, 2.5),
                path("M 18 15 L 18 21 C 18 27 9 27 8 29", None, c, 3)]
    if kind == "SonarTab":
        return [path("M 4 6 C 10 4 26 4 32 6", None, c, 2), path("M 4 12 C 10 10 26 10 32 12", None, c, 2),
                path("M 3 27 L 9 22 L 15 25 L 22 20 L 27 24 L 33 21 L 33 28 L 3 28 Z", c),
                path("M 14 17 C 16 14 20 14 22 17", None, c, 2.5)]
    if kind == "ChartTab":
        return [polygon([(4, 6), (13, 3), (23, 6), (32, 3), (32, 25), (23, 28), (13, 25), (4, 28)], None, c, 2),
                line(13, 3, 13, 25, c, 1.5), line(23, 6, 23, 28, c, 1.5), circle(18, 15, 3, c)]
    if kind == "Navtab":
        return [polygon([(18, 2), (28, 27), (18, 21), (8, 27)], c)]
    if kind == "NetworkTab":
        return [line(18, 8, 8, 23, c, 2), line(18, 8, 28, 23, c, 2), line(8, 23, 28, 23, c, 2),
                circle(18, 7, 5, c), circle(8, 23, 5, c), circle(28, 23, 5, c)]
    if kind == "PlatTab":
        return [polygon([(9, 5), (27, 5), (33, 12), (18, 27), (3, 12)], c),
                polyline([(3, 12), (33, 12)], d, 1.5), polyline([(13, 5), (18, 12), (23, 5)], d, 1.5),
                polyline([(18, 12), (18, 27)], d, 1.2)]
    if kind == "Orvane_Cartography":
        return [polygon([(4, 6), (13, 3), (23, 6), (32, 3), (32, 25), (23, 28), (13, 25), (4, 28)], c),
                path("M 7 20 C 12 14 16 24 22 16 C 25 12 28 14 30 11", None, d, 1.6),
                path("M 7 13 C 11 9 15 15 20 9", None, d, 1.6)]
    if kind == "Radar":
        return [circle(18, 15, 12, None, c, 2), circle(18, 15, 6, None, c, 1.5),
                path("M 18 15 L 18 3 A 12 12 0 0 1 28.4 9 Z", c), circle(24, 21, 2, c)]
    if kind == "NMEA2K":
        return [line(3, 8, 33, 8, c, 3)] + [line(x, 8, x, 20, c, 2) for x in (9, 18, 27)] + [
            rect(x - 4, 20, 8, 7, c, rx=1) for x in (9, 18, 27)]
    raise KeyError(kind)


TAB_KINDS = ["ViewTab", "Alarm", "Setup", "acc", "SonarTab", "ChartTab", "Navtab", "NetworkTab", "PlatTab",
             "Orvane_Cartography"]


def _tab_names():
    names = []
    for k in TAB_KINDS:
        base = k + ("_icon" if k not in ("Alarm", "Setup", "acc") else "_icon")
        names += [base, base + "_over"]
    return names + ["System_icon_over", "Radar_icon_over", "NMEA2K_icon_over"]


@draws(*_tab_names())
def tab_icon(name, w, h):
    over = name.endswith("_over")
    kind = name[:-len("_icon_over")] if over else name[:-len("_icon")]
    colour = AMBER if over else LIGHT
    return svg(w, h, tab_glyph(kind, colour))


# ============================================================================
# Start-up, jig charge, views and dialogs


@draws("OV_Zanto9_Startup_Screen_Model")
def startup_screen(name, w, h):
    defs = (linear_gradient("sky", 0, 0, 0, 1, [(0, "#0b1a3a"), (1, "#2c5a9a")]) +
            linear_gradient("sea", 0, 0, 0, 1, [(0, "#0e3c6e"), (1, "#020a1a")]) +
            radial_gradient("glow", 0.5, 0.5, 0.5, [(0, "#ffb821", 0.55), (1, "#ffb821", 0)]))
    body = [rect(0, 0, w, 200, "url(#sky)"), rect(0, 200, w, 280, "url(#sea)"),
            ellipse(400, 200, 260, 40, "url(#glow)")]
    # Sonar cone and echo arcs under the boat.
    body.append(polygon([(400, 214), (250, 480), (550, 480)], "#4aa0ff", opacity=0.12))
    for k in range(1, 6):
        body.append(path(arc_path(400, 214, 45 * k, 150, 210), None, "#7fc4ff", 2, opacity=0.45 - 0.06 * k))
    # Bottom contour.
    body.append(path("M 0 440 C 120 410 220 455 330 430 C 450 400 560 450 680 425 C 740 412 780 420 800 418"
                     " L 800 480 L 0 480 Z", "#2a1e10"))
    # The boat on the horizon.
    body.append(path("M 340 198 L 462 198 L 446 214 L 354 214 Z", WHITE))
    body.append(path("M 372 198 L 380 180 L 420 180 L 432 198 Z", "#d8dde4"))
    body.append(rect(386, 184, 30, 7, "#2c5a9a"))
    for k in range(12):
        body.append(circle(60 + 61 * k, 120 + 25 * math.sin(k), 1.2, WHITE, opacity=0.6))
    return svg(w, h, body, defs)


@draws("OV_Zanto_7_VOZIR_DI_G2", "OV_Zanto_7x_VOZIR_DI_G2")
def model_name(name, w, h):
    words = "ZANTO 7%s VOZIR DI G2" % ("X" if "7x" in name else "")
    return svg(w, h, [outlined_text(words, w / 2, 32, 24, WHITE, "#0b1a3a", 3, anchor="middle")])


@draws("CursorKey")
def cursor_key(name, w, h):
    body = [circle(40, 40, 36, "#2a2d31", LIGHT, 3), circle(40, 40, 12, "#3c4046", GREY, 1.5)]
    for k, (dx, dy) in enumerate([(0, -1), (1, 0), (0, 1), (-1, 0)]):
        cx, cy = 40 + dx * 24, 40 + dy * 24
        pts_ = [(cx + dx * 7, cy + dy * 7), (cx - dx * 3 + dy * 7, cy - dy * 3 + dx * 7),
                (cx - dx * 3 - dy * 7, cy - dy * 3 - dx * 7)]
        body.append(polygon(pts_, AMBER if (dx, dy) == (1, 0) else LIGHT))
    return svg(w, h, body)


@draws("Jig_Charge_Background_800x480")
def jig_background(name, w, h):
    defs = (linear_gradient("bg", 0, 0, 0, 1, [(0, "#0a1530"), (1, "#1d3a6b")]) +
            linear_gradient("glow", 0, 0, 1, 0, [(0, "#ffb821", 0), (0.5, "#ffb821", 0.35), (1, "#ffb821", 0)]))
    body = [rect(0, 0, w, h, "url(#bg)"), rect(0, 0, w, 48, "#000000", opacity=0.45),
            rect(0, h - 56, w, 56, "#000000", opacity=0.45), rect(0, 212, w, 56, "url(#glow)")]
    # A jig lure on its line, charging in the light band.
    body.append(line(400, 48, 400, 175, LIGHT, 2))
    body.append(path("M 400 175 C 430 190 440 240 400 300 C 360 240 370 190 400 175 Z", "#9ad04a", WHITE, 3))
    body.append(circle(400, 215, 9, WHITE))
    body.append(circle(400, 215, 4, BLACK))
    body.append(path("M 400 300 C 404 318 396 330 386 326", None, LIGHT, 3))
    # Lightning bolts either side.
    for cx in (250, 550):
        body.append(polygon([(cx + 8, 190), (cx - 14, 250), (cx + 2, 250), (cx - 8, 300), (cx + 16, 236),
                             (cx, 236)], AMBER, WHITE, 2))
    return svg(w, h, body, defs)


@draws("active_pane_icon")
def active_pane(name, w, h):
    return svg(w, h, [rect(3, 3, 24, 24, AMBER, WHITE, 2, rx=5), polygon([(10, 8), (21, 15), (10, 22)], WHITE)])


@draws("select_active_side")
def select_active_side(name, w, h):
    return svg(w, h, [rect(3, 7, 16, 26, None, LIGHT, 2), rect(21, 7, 16, 26, AMBER, WHITE, 2),
                      polygon([(24, 20), (33, 14), (33, 26)], DARK)])


@draws("adjust_screen_size")
def adjust_screen_size(name, w, h):
    return svg(w, h, [rect(3, 7, 34, 26, None, LIGHT, 2), line(20, 7, 20, 33, AMBER, 3),
                      polyline([(9, 20), (31, 20)], WHITE, 2), polygon([(6, 20), (11, 16), (11, 24)], WHITE),
                      polygon([(34, 20), (29, 16), (29, 24)], WHITE)])


@draws("confirm_icon")
def confirm(name, w, h):
    return svg(w, h, [circle(12, 12, 11, AMBER, WHITE, 1.5), text("?", 12, 18, 12, DARK, 2.2, anchor="middle")])


def handset(colour):
    return path("M 4 8 C 4 5 6 3 8 3 L 10 7 L 8 9 C 9 12 12 15 15 16 L 17 14 L 21 16 C 21 18 19 20 16 20 "
                "C 9 19 5 15 4 8 Z", colour, BLACK, 1)


@draws("Incoming_Call_icon", "Missed_Call_icon", "Message_icon", "Attachment_icon")
def notification(name, w, h):
    if name.startswith("Incoming"):
        body = [handset(GREEN), polyline([(14, 4), (14, 10), (20, 10)], WHITE, 2), line(20, 4, 14, 10, WHITE, 2)]
    elif name.startswith("Missed"):
        body = [handset(RED), line(14, 3, 21, 10, WHITE, 2), line(21, 3, 14, 10, WHITE, 2)]
    elif name.startswith("Message"):
        body = [rect(2, 5, 20, 14, WHITE, BLACK, 1, rx=1.5), polyline([(2.5, 5.5), (12, 13), (21.5, 5.5)], DARK, 1.5)]
    else:
        body = [rect(2, 5, 20, 14, WHITE, BLACK, 1, rx=1.5), polyline([(2.5, 5.5), (12, 13), (21.5, 5.5)], DARK, 1.5),
                path("M 17 22 L 17 6 C 17 2 22 2 22 6 L 22 18", None, AMBER, 1.8)]
    return svg(w, h, body)


@draws("Cursor_icon", "WhiteCursor_icon")
def cursor(name, w, h):
    fg, bg = (WHITE, BLACK) if name.startswith("White") else (BLACK, WHITE)
    segs = [(15.5, 1, 15.5, 11), (15.5, 20, 15.5, 30), (1, 15.5, 11, 15.5), (20, 15.5, 30, 15.5)]
    body = [line(*s, bg, 4, cap="square") for s in segs] + [circle(15.5, 15.5, 4, None, bg, 4)]
    body += [line(*s, fg, 2, cap="butt") for s in segs] + [circle(15.5, 15.5, 4, None, fg, 2)]
    return svg(w, h, body)


# ============================================================================
# Sonar views


@draws("manual_icon")
def manual(name, w, h):
    return svg(w, h, [rect(0.5, 0.5, 15, 15, AMBER, DARK, 1, rx=2), text("M", 8, 12.5, 9, DARK, 1.6, anchor="middle")])


def fish_path(length, height, facing_left=False, vertical=False):
    """A fish outline in a box length x height: body ellipse, tail fork."""
    L, H = float(length), float(height)
    body_end = L * 0.72
    # Tail: the polygon closes back through the body; a second path adds it.
    tail = "M %.2f %.2f L %.2f %.2f L %.2f %.2f Z" % (body_end - 1, H / 2, L - 1, 1, L - 1, H - 1)
    head = ("M %.2f %.2f C %.2f %.2f %.2f %.2f %.2f %.2f C %.2f %.2f %.2f %.2f %.2f %.2f Z"
            % (1, H / 2, L * 0.2, 0.5, body_end * 0.8, 0.5, body_end, H / 2,
               body_end * 0.8, H - 0.5, L * 0.2, H - 0.5, 1, H / 2))
    t = []
    if facing_left is False:
        t.append("translate(%.2f 0) scale(-1 1)" % L)
    transform = " ".join(t) if t else None
    return head, tail, transform


FISH_COLOURS = {"Clr": "#ffcc22", "plain": "#5ab4ff", "l": "#40d060", "r": "#ff5a4a", "Vert": WHITE}


@draws("SmfishClr_icon", "MedfishClr_icon", "LrgfishClr_icon", "Smfish_icon", "Medfish_icon", "Lrgfish_icon",
       "fish_scl_icon", "fish_mcl_icon", "fish_lcl_icon", "fish_scr_icon", "fish_mcr_icon", "fish_lcr_icon",
       "VertFishS_icon", "VertFishM_icon", "VertFishL_icon")
def fish_symbol(name, w, h):
    if name.startswith("Vert"):
        colour, left, vertical = FISH_COLOURS["Vert"], True, True
    elif name.startswith("fish_"):
        side = name[7]
        colour, left, vertical = FISH_COLOURS[side], side == "l", False
    elif "Clr" in name:
        colour, left, vertical = FISH_COLOURS["Clr"], True, False
    else:
        colour, left, vertical = FISH_COLOURS["plain"], True, False
    L, H = (h, w) if vertical else (w, h)
    head, tail, flip = fish_path(L, H, facing_left=left)
    eye_x = L * 0.16
    parts = [path(tail, colour, BLACK, 1), path(head, colour, BLACK, 1), circle(eye_x, H * 0.42, max(0.8, H * 0.08), BLACK)]
    inner = group(parts, transform=flip)
    if vertical:
        # Head up: turn the left-facing fish a quarter turn clockwise.
        inner = group([inner], transform="translate(%d 0) rotate(90)" % w)
    return svg(w, h, [inner])


def bars(x, y, n, lit, width, height, step, on=AMBER, off="#55595e"):
    out = []
    for k in range(n):
        bh = height * (k + 1) / n
        out.append(rect(x + k * step, y + height - bh, width, bh, on if k < lit else off))
    return out


@draws(*["Ice_Flasher_VOZIR_Icon_2D_%d" % k for k in range(1, 7)])
def vozir_2d(name, w, h):
    level = int(name[-1])
    body = [rect(0.5, 0.5, w - 1, h - 1, "#1c2330", LIGHT, 1, rx=4), text("IR", 6, 16, 10, WHITE, 1.8)]
    body += bars(26, 4, 6, level, 4, 14, 6)
    return svg(w, h, body)


# ============================================================================
# Circular flasher


FLASHER_RADII = (115, 178, 235)


def flasher_face(w, h, cx, cy):
    """The dial around the ring: dark face, circles and ticks, with the ring
    band (radius 182 to 235) left transparent for the echo sectors."""
    r1 = FLASHER_RADII[1] + 4
    r2 = FLASHER_RADII[2]
    defs = radial_gradient("face", 0.5, 0.5, 0.5, [(0, "#1a2940"), (1, "#05080e")])
    outside = ("M 0 0 H %d V %d H 0 Z M %.1f %.1f A %d %d 0 1 0 %.1f %.1f A %d %d 0 1 0 %.1f %.1f Z"
               % (w, h, cx - r2, cy, r2, r2, cx + r2, cy, r2, r2, cx - r2, cy))
    inner_disc = circle(cx, cy, r1, "url(#face)")
    body = [path(outside, "#05080e", extra='fill-rule="evenodd"'), inner_disc]
    for r in FLASHER_RADII:
        body.append(circle(cx, cy, r + 2, None, "#9aa3ad", 4))
    # Ten tick marks where the depth labels stand.
    for k in range(10):
        body.append(tick(cx, cy, 102, 113, 36 * k, "#9aa3ad", 3))
    # Readout panels in the corners of the full layout.
    return body, defs


@draws("Ice_Flasher_Full_Background", "Ice_Flasher_Half_Background")
def flasher_background(name, w, h):
    cx = 400 if w == 800 else 247
    body, defs = flasher_face(w, h, cx, 240)
    if w == 800:
        for x, y, pw, ph in [(14, 120, 100, 230), (686, 120, 100, 230), (14, 396, 190, 76), (686, 4, 108, 60)]:
            body.append(rect(x, h - y - ph, pw, ph, "#101a28", "#3a4656", 2, rx=8))
    else:
        body.append(rect(4, 4, 100, 60, "#101a28", "#3a4656", 2, rx=8))
    return svg(w, h, body, defs)


def badge_box(w, h, fill, edge, rx=5):
    return rect(1, 1, w - 2, h - 2, fill, edge, 2, rx=rx)


@draws("Ice_Flasher_Zoom_Background", "Ice_Flasher_Zoom_Background_4x", "Ice_Flasher_Zoom_Background_8x")
def flasher_zoom_background(name, w, h):
    factor = {"Background": "2X", "4x": "4X", "8x": "8X"}[name.split("_")[-1]]
    return svg(w, h, [badge_box(w, h, P[11], P[3]), text("ZOOM", 8, 21, 12, P[4], 2),
                      text(factor, w - 8, 21, 12, P[8], 2, anchor="end")], crisp=True)


@draws(*["Ice_Flasher_Zoom_Ring_%d" % a for a in range(0, 181, 18)])
def flasher_zoom_ring(name, w, h):
    start = int(name.split("_")[-1])
    c = w / 2.0
    body = [path(annulus_sector(c, c, 140, 151, start, start + 180), P[7])]
    for a in (start, start + 180):
        body.append(tick(c, c, 132, 152, a, P[4], 3, cap="butt"))
    return svg(w, h, body, crisp=True)


BATTERY_LEVELS = [0, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100]


@draws(*["Ice_Flasher_Battery_%d" % b for b in BATTERY_LEVELS])
def flasher_battery(name, w, h):
    level = int(name.split("_")[-1])
    colour = "#e02020" if level <= 20 else ("#f0c020" if level <= 50 else "#30c040")
    body = [rect(1.5, 3.5, 40, 19, "#101418", WHITE, 2, rx=3), rect(42, 9, 4, 8, WHITE, rx=1)]
    if level:
        body.append(rect(4, 6, 35 * level / 100.0, 14, colour, rx=1))
    return svg(w, h, body)


@draws(*["Ice_Flasher_Gain_%d" % g for g in range(1, 21)])
def flasher_gain(name, w, h):
    g = int(name.split("_")[-1])
    body = [text("GAIN", 2, 12, 10, LIGHT, 1.6), outlined_text(str(g), w - 2, 16, 14, WHITE, BLACK, 2, anchor="end")]
    for k in range(20):
        colour = "#30c040" if k < 12 else ("#f0c020" if k < 17 else "#e02020")
        body.append(rect(2 + 4 * k, 22, 3, 12, colour if k < g else "#3a3f46"))
    return svg(w, h, body)


# The 2-D sonar palettes (entries 1-31) by "SSPL" value, and the background
# of each value; the pictures are numbered in the menu's list order.
SONAR_PALETTES = {
    1: "0000 0007 0009 000C 100F 2812 3812 5012 6012 780F 880B A007 B003 C800 D800 F000 F880 F8E0 F960 F9E0 FA60 FB60 FBE0 FC60 FCE0 FD60 FDE0 FE60 FEE0 FF60 FFE0",
    2: "1003 1005 1807 1808 180A 280C 280E 2810 3011 30AF 318C 2A8A 1B27 13C5 0C02 0500 1540 25A0 3DE0 4E40 66E0 7F80 8FE0 A7E0 B7E0 CFE0 D7E0 DFE0 E7E0 F7E0 FFE0",
    3: "0009 000C 000F 00CF 018F 022F 032F 03EF 1BEC 24AC 2D8C 362C 4709 4FE6 67E3 7FE0 97E0 AFE0 CFE0 E7E0 FFE0 F700 FE40 FD60 FCA0 FBE0 FB20 FA40 E240 C980 9000",
    4: "07FF 073F 06BF 065F 05FC 0577 04F2 0550 05AE 05EC 062A 0668 06A6 4EC3 6F00 9740 B780 D7C0 F7E0 FFE0 FF80 FF00 FE60 FDC0 FD00 FC60 FBA0 F2A0 D9A0 C000 A800",
    5: "F79E EF5D E71C DEDB D69A CE59 C618 BDD7 B596 AD56 A514 9CD3 9492 8C51 8410 7BCF 738E 6B4D 630C 5ACB 528A 4A49 4208 39C7 3186 2945 2104 18C3 1082 0841 0000",
    7: "0040 0080 00C0 0100 0140 0180 01C0 0200 0240 0280 02C0 0300 0340 0380 03C0 0400 0440 0480 04C0 0500 0540 0580 05C0 0600 0640 0680 06C0 0700 0740 0780 07C0",
    6: "0000 0841 1082 18C3 2104 2945 3186 39C7 4208 4A49 528A 5ACB 630C 6B4D 738E 7BCF 8410 8C51 9492 9CD3 A514 AD56 B596 BDD7 C618 CE59 D69A DEDB E71C EF5D F79E",
    18: "0003 0005 0006 0008 0009 000A 000C 000D 000F 0010 0011 0013 0014 0016 0017 0019 001A 001C 001D 001F FFE0 1FE0 37E0 57E0 6FE0 8FE0 A7E0 C7E0 DFE0 FFE0 F800",
    15: "1860 28A0 30E0 4140 5180 59C0 6A20 7A60 82A0 92E0 A340 AB80 BBC0 CC20 D460 DCA0 DCE0 DD21 DD41 E581 E5C2 E602 EE43 EE63 EEA4 EEE4 F724 F765 F7A5 FFE6 FFFF",
    16: "1020 2080 38C0 4900 5940 7180 81C0 9200 AA40 BAA0 D2C0 E320 FB60 FBC0 FC20 FC81 FCE1 FD42 FDA2 FE03 FE63 FEC4 FF24 FF85 FFE5 FFE8 FFEB FFED FFF0 FFF3 FFF9",
    17: "7800 8000 8800 9000 9800 A000 A800 B000 B800 C000 C800 D000 D800 E000 E800 F800 E080 D100 C1A0 B220 9AC0 8B40 7BE0 6C60 5D00 4580 3620 26A0 1740 07E0 FFE0",
    20: " ".join(["07E0"] * 10 + ["FFE0"] * 10 + ["F800"] * 11),
    21: " ".join(["FFE0"] * 10 + ["07E0"] * 10 + ["F800"] * 11),
    22: " ".join(["01FF"] * 6 + ["07FE"] * 5 + ["0FE0"] * 5 + ["FFE0"] * 5 + ["FC80"] * 5 + ["F800"] * 5),
}
SONAR_PALETTE_ALIAS = {8: 1, 9: 2, 10: 3, 11: 4, 12: 5, 13: 6, 14: 7, 19: 18}
WHITE_BACKGROUND = {1, 2, 3, 4, 5, 6, 7, 18}
MENU_ORDER = [1, 8, 2, 9, 3, 10, 4, 11, 5, 12, 7, 14, 6, 13, 15, 16, 17, 18, 19]


def palette_strip(w, h, background, colours, frame=LIGHT):
    body = [rect(0, 0, w, h, background)]
    x0, x1 = 6, w - 2
    n = len(colours)
    for k, c in enumerate(colours):
        a = x0 + (x1 - x0) * k / float(n)
        b = x0 + (x1 - x0) * (k + 1) / float(n)
        body.append(rect(a, 1, b - a + 0.4, h - 2, c))
    body.append(rect(0.5, 0.5, w - 1, h - 1, None, frame, 1))
    return body


@draws(*["Ice_Flasher_Color_Palette_%s" % p for p in [str(k) for k in range(1, 20)] + ["F1", "F2", "F3"]])
def sonar_palette(name, w, h):
    tag = name.split("_")[-1]
    value = {"F1": 20, "F2": 21, "F3": 22}.get(tag) or MENU_ORDER[int(tag) - 1]
    colours = [rgb565_hex(int(c, 16)) for c in SONAR_PALETTES[SONAR_PALETTE_ALIAS.get(value, value)].split()]
    background = WHITE if value in WHITE_BACKGROUND else BLACK
    return svg(w, h, palette_strip(w, h, background, colours))


IMAGING_PALETTES = {
    1: "FFDF F79E EF5D E71C DEDB D69A CE59 C618 BDD7 B596 AD56 A514 9CD3 9492 8C51 8410 7BCF 738E 6B4D 630C 5ACB 528A 4A49 4208 39C7 3186 2945 2104 18C3 1082 0841 0000",
    2: "0000 0841 1082 18C3 2104 2945 3186 39C7 4208 4A49 528A 5ACB 630C 6B4D 738E 7BCF 8410 8C51 9492 9CD3 A514 AD56 B596 BDD7 C618 CE59 D69A DEDB E71C EF5D F79E FFFF",
    3: "FFFF FFFC FFFA FFF6 FFF0 FFEB FFE5 FFE0 E7E0 BFE0 AFE0 7FE0 6FE0 47E0 27E0 07E0 0780 0720 06E0 0680 0640 05A0 0500 0460 03C0 0320 0280 0220 01E0 0180 00E0 0000",
    4: "FFFF F79A F716 E692 E60E D58A D526 C4E2 C4C0 B480 B460 A420 A400 93C0 9380 8360 8320 72E0 72C0 6280 6260 5220 5200 41C0 4180 3160 3120 20E0 20C0 1080 1060 0000",
    5: "FFBF F79F EF5F E71E DEDE D69E CE5D C61D BDDD B59C AD5C A51C 9CDA 949A 8C58 8418 7BD6 7396 6B54 6314 5AD2 5292 4A50 4210 39CE 318E 294C 210C 18CA 108A 0848 0008",
    6: "FFFF FFF5 FFF1 FFED FFEA FFE6 F6E3 EEA0 EE60 EE40 EE00 E5E0 E5A0 E580 E540 DD20 DCE0 DCC0 DC80 D460 C3E0 B360 A2E0 9280 8220 71C0 6160 5120 40C0 3080 2060 1020",
    7: "FFFF FFF5 FFF1 FFED FFEA FFE6 F6E3 EEA0 EE60 EE40 FE40 FDE0 FDA0 FD80 FD40 FD20 FCE0 FCC0 FC80 FC40 FBE0 FB60 E2E0 CA80 CA20 A9C0 9160 9120 7880 6080 3060 0000",
    8: " ".join(["F800"] * 16 + ["07E0"] * 15 + ["0000"]),
    9: "FFEF FFE0 07E0 06C0 0680 0621 05E1 05A1 0561 0522 04C2 0482 0442 03C3 0344 02C5 0265 01E6 0167 00E8 0068 0009 0008 0007 0007 0006 0005 0804 0803 0802 0801 0000",
    10: "FFFF FFE0 FF00 FE40 FD60 FCA0 FBE0 FB20 FA40 F980 F8C0 F800 E801 D802 C803 B804 B005 A007 9008 8009 700A 680C 580A 5009 4808 4007 3006 2805 2004 1803 0801 0000",
    11: "6000 B060 B0E0 B960 C1E0 C260 CAE0 CB60 D3E0 D460 DCE0 E560 E5E0 EE60 EEE0 F760 FFE0 E740 D6C0 C640 B5C0 A541 94A1 8421 73A1 6322 52A2 4202 3182 2103 0863 0003",
    12: "FFE0 EF80 E720 D6C0 CE80 C621 BDC1 AD81 A521 9CC2 8C82 8422 7BC2 6B83 6323 5AC3 4A84 4A44 4224 3A04 39C4 31A4 2984 2944 2125 18E5 18C5 10A5 0865 0845 0025 0006",
}


@draws(*["SI_Palette_%d" % k for k in range(1, 13)] + ["DI_Palette_%d" % k for k in range(1, 13)])
def imaging_palette(name, w, h):
    number = int(name.split("_")[-1])
    colours = [rgb565_hex(int(c, 16)) for c in IMAGING_PALETTES[number].split()]
    # Weakest echo first; the picture shows the strongest echoes at the edges
    # (side-looking: both swaths from the centre line) or at the right.
    body = [rect(0, 0, w, h, colours[0])]
    n = len(colours)
    if name.startswith("SI"):
        half = (w - 4) / 2.0
        for k, c in enumerate(colours):
            a = half * k / n
            body.append(rect(w / 2.0 + a, 2, half / n + 0.4, h - 4, c))
            body.append(rect(w / 2.0 - a - half / n, 2, half / n + 0.4, h - 4, c))
        body.append(line(w / 2.0, 2, w / 2.0, h - 2, BLACK, 1))
    else:
        for k, c in enumerate(colours):
            body.append(rect(2 + (w - 4) * k / float(n), 2, (w - 4) / float(n) + 0.4, h - 4, c))
    body.append(rect(0.5, 0.5, w - 1, h - 1, None, LIGHT, 1))
    return svg(w, h, body)


def cone(w, h, top, half_angle, fill, opacity):
    cx = w / 2.0
    dx = (h - top) * math.tan(math.radians(half_angle))
    return polygon([(cx, top), (cx - dx, h), (cx + dx, h)], fill, opacity=opacity)


@draws("Ice_Flasher_Cone_Angle_Narrow", "Ice_Flasher_Cone_Angle_Wide", "Ice_Flasher_Cone_Angle_Dual",
       "Ice_Flasher_Half_Cone_Angle_Narrow", "Ice_Flasher_Half_Cone_Angle_Wide", "Ice_Flasher_Half_Cone_Angle_Dual")
def flasher_cone(name, w, h):
    kind = name.split("_")[-1]
    top = 9 if h > 60 else 6
    narrow, wide = 8, 16
    body = []
    if kind in ("Wide", "Dual"):
        body.append(cone(w, h, top, wide, "#5ab4ff", 0.45))
    if kind in ("Narrow", "Dual"):
        body.append(cone(w, h, top, narrow, "#9ad8ff", 0.8))
    body.append(ellipse(w / 2.0, top - 1, 9 if h > 60 else 7, 4 if h > 60 else 3, "#4a4f57", WHITE, 1.5))
    return svg(w, h, body)


@draws("Ice_Flasher_Range_Mode_Auto", "Ice_Flasher_Range_Mode_Manual")
def flasher_range_mode(name, w, h):
    word = "AUTO" if name.endswith("Auto") else "MAN"
    return svg(w, h, [badge_box(w, h, P[12], P[3], 4), text(word, w / 2.0, 13, 9, P[4], 2, anchor="middle")],
               crisp=True)


def vozir_panel(w, h, level, big=False):
    body = [rect(1, 1, w - 2, h - 2, "#101a28", "#3a4656", 2, rx=6)]
    if big:
        body += [text("IR", 12, h / 2.0 + 9, 18, AMBER, 3),
                 path(arc_path(56, h / 2.0, 8, 45, 135), None, WHITE, 2),
                 path(arc_path(56, h / 2.0, 14, 45, 135), None, WHITE, 2),
                 path(arc_path(56, h / 2.0, 20, 45, 135), None, WHITE, 2)]
        return body
    size = 10 if h >= 36 else 8
    body.append(text("IR", 8, 8 + size, size, WHITE, 1.8))
    if level is None:
        body.append(text("OFF", w - 8, 8 + size, size, LIGHT, 1.8, anchor="end"))
        body += bars(8, h - 16, 6, 0, (w - 26) / 6.0, 10, (w - 16) / 6.0)
    else:
        body.append(text(str(level), w - 8, 8 + size, size, AMBER, 1.8, anchor="end"))
        body += bars(8, h - 16, 6, level, (w - 26) / 6.0, 10, (w - 16) / 6.0)
    return body


@draws(*["Ice_Flasher_VOZIR_Icon_Full_%s" % k for k in list(range(1, 7)) + ["Off", "Large"]] +
       ["Ice_Flasher_VOZIR_Icon_Half_%s" % k for k in list(range(1, 7)) + ["Off", "Small"]])
def vozir_flasher(name, w, h):
    tag = name.split("_")[-1]
    if tag in ("Large", "Small"):
        return svg(w, h, vozir_panel(w, h, None, big=True) if tag == "Large" else
                   [rect(1, 1, w - 2, h - 2, "#101a28", "#3a4656", 2, rx=6), text("IR", w / 2.0, 22, 14, AMBER, 2.5,
                                                                                 anchor="middle")])
    return svg(w, h, vozir_panel(w, h, None if tag == "Off" else int(tag)))


@draws("Ice_Flasher_Zoom_Icon_2x", "Ice_Flasher_Zoom_Icon_4x", "Ice_Flasher_Zoom_Icon_6x", "Ice_Flasher_Zoom_Icon_8x")
def zoom_level(name, w, h):
    factor = name.split("_")[-1][0] + "X"
    return svg(w, h, [rect(1, 1, w - 2, h - 2, "#1c2330", LIGHT, 1.5, rx=6, opacity=0.9),
                      text(factor, w / 2.0, 23, 16, AMBER, 3, anchor="middle")])


def boat_top(cx, top, length, beam, fill, outline=BLACK, sw=1.5):
    """A hull seen from above, bow up, length along y."""
    half = beam / 2.0
    bottom = top + length
    d = ("M %.2f %.2f C %.2f %.2f %.2f %.2f %.2f %.2f L %.2f %.2f L %.2f %.2f L %.2f %.2f "
         "C %.2f %.2f %.2f %.2f %.2f %.2f Z"
         % (cx, top, cx + half * 0.8, top + length * 0.15, cx + half, top + length * 0.35, cx + half,
            top + length * 0.5, cx + half, bottom - 1, cx - half, bottom - 1, cx - half, top + length * 0.5,
            cx - half, top + length * 0.35, cx - half * 0.8, top + length * 0.15, cx, top))
    return path(d, fill, outline, sw)


@draws("Zanto_12_360_boat_icon")
def side_view_boat(name, w, h):
    return svg(w, h, [boat_top(18, 3, 50, 26, WHITE, BLACK, 2), rect(11, 28, 14, 12, "#8aa0b8", BLACK, 1, rx=2)])


# ============================================================================
# Sonar menu icons


@draws("Sensitivity_icon")
def sensitivity(name, w, h):
    body = [path(arc_path(20, 26, 15, -90, 90), None, LIGHT, 3)]
    for k in range(7):
        body.append(tick(20, 26, 15, 19, -90 + 30 * k, LIGHT, 2))
    body += [line(20, 26, 30, 15, AMBER, 3), circle(20, 26, 3.5, AMBER)]
    return svg(w, h, body)


@draws("ChartSpeed_icon")
def chart_speed(name, w, h):
    return svg(w, h, [rect(4, 8, 32, 24, None, LIGHT, 2, rx=2),
                      path("M 6 24 L 12 20 L 18 23 L 24 18 L 30 21 L 34 19", None, "#5ab4ff", 2),
                      polygon([(8, 13), (14, 16.5), (8, 20)], AMBER), polygon([(15, 13), (21, 16.5), (15, 20)], AMBER),
                      polygon([(22, 13), (28, 16.5), (22, 20)], AMBER)])


@draws("Palette_icon")
def palette_icon(name, w, h):
    d = ("M 20 4 C 9 4 3 12 3 20 C 3 29 10 36 18 36 C 22 36 22 33 20 30 C 18 27 20 25 24 25 L 29 25 "
         "C 34 25 37 22 37 17 C 37 10 29 4 20 4 Z")
    body = [path(d, LIGHT, DARK, 1.5)]
    for (x, y, c) in [(11, 14, "#e02020"), (19, 10, "#f0c020"), (28, 13, "#30c040"), (10, 24, "#2070e0")]:
        body.append(circle(x, y, 3.5, c))
    return svg(w, h, body)


def lock(x, y, s, colour):
    return [path("M %.1f %.1f L %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f L %.1f %.1f"
                 % (x + 2 * s, y + 5 * s, x + 2 * s, y + 3 * s, 3 * s, 3 * s, x + 8 * s, y + 3 * s, x + 8 * s,
                    y + 5 * s), None, colour, 1.8 * s),
            rect(x, y + 5 * s, 10 * s, 7 * s, colour, rx=1)]


@draws("BottomLock_icon")
def bottom_lock(name, w, h):
    body = [path("M 2 30 L 8 26 L 14 29 L 20 24 L 26 28 L 32 25 L 38 27 L 38 38 L 2 38 Z", "#a07040", LIGHT, 1.5)]
    body += lock(14, 2, 1.2, AMBER)
    return svg(w, h, body)


def ruler(colour):
    out = [line(8, 4, 8, 36, colour, 2.5)]
    for k in range(5):
        y = 4 + 8 * k
        out.append(line(8, y, 14 if k % 2 == 0 else 12, y, colour, 2))
    return out


@draws("UpDepthRange_icon", "LowDepthRange_icon")
def depth_range(name, w, h):
    body = ruler(LIGHT)
    if name.startswith("Up"):
        body += [line(26, 12, 26, 34, AMBER, 3), polygon([(18, 14), (26, 4), (34, 14)], AMBER)]
    else:
        body += [line(26, 6, 26, 28, AMBER, 3), polygon([(18, 26), (26, 36), (34, 26)], AMBER)]
    return svg(w, h, body)


@draws("SideView_icon")
def side_view(name, w, h):
    return svg(w, h, [polygon([(20, 12), (2, 36), (14, 38)], "#5ab4ff", opacity=0.7),
                      polygon([(20, 12), (38, 36), (26, 38)], "#5ab4ff", opacity=0.7),
                      boat_top(20, 2, 16, 9, WHITE, BLACK, 1)])


@draws("SIEnhance_icon")
def si_enhance(name, w, h):
    body = [rect(3, 3, 26, 26, "#4a3a18", LIGHT, 1.5)]
    for k in range(5):
        body.append(line(5, 7 + 5 * k, 27, 7 + 5 * k, "#f0c040", 1.5, opacity=0.4 + 0.12 * k))
    body += [circle(25, 25, 9, None, WHITE, 3), line(31, 31, 37, 37, WHITE, 4)]
    return svg(w, h, body)


@draws("Zoom_icon")
def zoom_icon(name, w, h):
    return svg(w, h, [circle(17, 17, 12, None, LIGHT, 3.5), line(26, 26, 36, 36, LIGHT, 5),
                      line(11, 17, 23, 17, AMBER, 3), line(17, 11, 17, 23, AMBER, 3)])


@draws("BottomRange_icon")
def bottom_range(name, w, h):
    return svg(w, h, [path("M 2 28 L 10 24 L 18 27 L 26 22 L 38 26 L 38 38 L 2 38 Z", "#a07040", LIGHT, 1.5),
                      line(20, 7, 20, 19, AMBER, 2.5), polygon([(14, 8), (20, 2), (26, 8)], AMBER),
                      polygon([(14, 18), (20, 24), (26, 18)], AMBER)])


@draws("FishAlarm_Off_icon", "FishAlarm_Small_icon", "FishAlarm_Medium_icon", "FishAlarm_Large_icon")
def fish_alarm(name, w, h):
    kind = name.split("_")[1]
    bell = [path("M 10 4 C 6 4 5 8 5 11 L 5 15 L 3 18 L 17 18 L 15 15 L 15 11 C 15 8 14 4 10 4 Z", LIGHT),
            circle(10, 20, 2, LIGHT)]
    if kind == "Off":
        return svg(w, h, bell + [line(2, 24, 18, 2, RED, 2.5), text("OFF", 34, 19, 10, LIGHT, 1.8, anchor="middle")])
    scale = {"Small": 0.55, "Medium": 0.75, "Large": 1.0}[kind]
    fw, fh = 26 * scale, 16 * scale
    head, tail, flip = fish_path(fw, fh, facing_left=True)
    fish = group([path(tail, "#ffcc22", BLACK, 1), path(head, "#ffcc22", BLACK, 1)],
                 transform="translate(%.1f %.1f)" % (34 - fw / 2, 14 - fh / 2))
    return svg(w, h, bell + [fish])


# ============================================================================
# Navigation express menus and data screens


def x_mark(cx, cy, r, colour=RED, sw=3):
    return [line(cx - r, cy - r, cx + r, cy + r, WHITE, sw + 2), line(cx + r, cy - r, cx - r, cy + r, WHITE, sw + 2),
            line(cx - r, cy - r, cx + r, cy + r, colour, sw), line(cx + r, cy - r, cx - r, cy + r, colour, sw)]


@draws("Mark_icon")
def mark_icon(name, w, h):
    body = pin_shape(16, 37, 10, AMBER, BLACK, 1.5, hole=BLACK)
    body += [circle(31, 9, 7, GREEN, WHITE, 1.5), line(27.5, 9, 34.5, 9, WHITE, 2.2), line(31, 5.5, 31, 12.5, WHITE, 2.2)]
    return svg(w, h, body)


@draws("Save_icon")
def save_icon(name, w, h):
    return svg(w, h, [path("M 5 4 L 31 4 L 36 9 L 36 36 L 5 36 Z", "#2c5aa0", LIGHT, 1.5),
                      rect(11, 4, 16, 10, LIGHT), rect(21, 6, 4, 6, "#2c5aa0"), rect(10, 20, 21, 14, WHITE, rx=1),
                      line(13, 25, 28, 25, GREY, 1.5), line(13, 29, 28, 29, GREY, 1.5)])


@draws("clear_icon")
def clear_icon(name, w, h):
    body = [circle(6 + 5 * k, 30 - 4 * math.sin(k * 0.9), 2, "#5ab4ff") for k in range(4)]
    body += [group([rect(16, 10, 20, 12, "#f08080", LIGHT, 1.5, rx=2), rect(16, 10, 7, 12, LIGHT, rx=1)],
                   transform="rotate(-35 26 16)")]
    return svg(w, h, body)


@draws("RemoveTarg_icon")
def remove_target(name, w, h):
    body = [circle(18, 20, 15, None, LIGHT, 2), circle(18, 20, 9, None, LIGHT, 2), circle(18, 20, 3, LIGHT)]
    return svg(w, h, body + x_mark(31, 9, 5))


@draws("RemoveGrid_icon")
def remove_grid(name, w, h):
    body = [rect(4, 8, 28, 28, None, LIGHT, 2)]
    for k in (1, 2, 3):
        body += [line(4 + 7 * k, 8, 4 + 7 * k, 36, LIGHT, 1.2), line(4, 8 + 7 * k, 32, 8 + 7 * k, LIGHT, 1.2)]
    return svg(w, h, body + x_mark(31, 9, 5))


@draws("CursorTo_icon")
def cursor_to(name, w, h):
    body = [circle(12, 28, 8, None, WHITE, 2), line(12, 17, 12, 22, WHITE, 2), line(12, 34, 12, 39, WHITE, 2),
            line(1, 28, 6, 28, WHITE, 2), line(18, 28, 23, 28, WHITE, 2),
            line(17, 22, 28, 11, AMBER, 2.5), polygon([(24, 9), (32, 7), (30, 15)], AMBER)]
    body += pin_shape(33, 16, 5, AMBER, BLACK, 1, hole=BLACK)
    return svg(w, h, body)


@draws("CancelNav_icon")
def cancel_nav(name, w, h):
    body = route_glyph(w, h, 2)
    return svg(w, h, body + x_mark(30, 30, 6))


@draws("wpt_mngmnt_group_icon")
def group_folder(name, w, h):
    return svg(w, h, [path("M 4 10 L 16 10 L 20 14 L 40 14 L 40 36 L 4 36 Z", "#d89a20", BLACK, 1.5),
                      rect(4, 18, 36, 18, AMBER, BLACK, 1.5)])


@draws("wpt_mngmnt_route_icon")
def group_route(name, w, h):
    return svg(w, h, route_glyph(w, h, 4))


@draws("wpt_mngmnt_track_icon")
def group_track(name, w, h):
    body = []
    for k in range(9):
        t = k / 8.0
        x = 6 + 30 * t
        y = 34 - 18 * t + 7 * math.sin(t * 6)
        body.append(circle(x, y, 2.2, WHITE, BLACK, 0.8))
    body.append(boat_top(36, 4, 14, 8, AMBER, BLACK, 1))
    return svg(w, h, body)


@draws("OV_Zanto_Text_Editor_Highlight")
def editor_highlight(name, w, h):
    return svg(w, h, [rect(1, 1, w - 2, h - 2, AMBER, WHITE, 1, rx=4)])


@draws("OV_Zanto_Text_Editor_CheckKey")
def editor_check(name, w, h):
    return svg(w, h, [rect(2, 2, 36, 26, "#2a2d31", LIGHT, 2, rx=5), polyline([(11, 15), (17, 21), (29, 9)], GREEN, 4)])


@draws("OV_Zanto_Track_Color_Tray")
def track_tray(name, w, h):
    d = "M 0 4 A 4 4 0 0 1 4 0 L 60 0 A 4 4 0 0 1 64 4 L 64 26 A 4 4 0 0 1 60 30 L 4 30 A 4 4 0 0 1 0 26 Z " \
        "M 7 7 L 7 23 L 57 23 L 57 7 Z"
    return svg(w, h, [path(d, "#8a8d92", extra='fill-rule="evenodd"'), rect(7, 7, 50, 16, None, "#2a2d31", 1)])


TRACK_COLOURS = {"Black": "#000000", "Dark_Red": "#8b0000", "Light_Green": "#90ee90", "Beige": "#f5e6c4",
                 "Navy": "#000080", "Maroon": "#800000", "Light_Blue": "#9ccfee", "Gray": "#808080",
                 "Dark_Gray": "#404040", "Red": "#ff0000", "Lime": "#00ff00", "Yellow": "#ffff00",
                 "Bright_Blue": "#1080ff", "Magenta": "#ff00ff", "Teal": "#008080", "White": "#ffffff"}


@draws(*["OV_Zanto_Track_Color_%s" % c for c in TRACK_COLOURS])
def track_colour(name, w, h):
    colour = TRACK_COLOURS[name[len("OV_Zanto_Track_Color_"):]]
    return svg(w, h, [rect(0.5, 0.5, w - 1, h - 1, colour, LIGHT, 1, rx=2)])


@draws("OV_Zanto_Track_Style_Dot_Large", "OV_Zanto_Track_Style_Dot_Small", "OV_Zanto_Track_Style_Line_Small",
       "OV_Zanto_Track_Style_Line_Large")
def track_style(name, w, h):
    kind = name[len("OV_Zanto_Track_Style_"):]
    if kind == "Dot_Large":
        body = [circle(6 + 12 * k, 10, 3.5, WHITE, BLACK, 1) for k in range(5)]
    elif kind == "Dot_Small":
        body = [line(3 + 9 * k, 10, 8 + 9 * k, 10, WHITE, 3, cap="butt") for k in range(7)]
    elif kind == "Line_Small":
        body = [line(3, 10, 57, 10, WHITE, 2)]
    else:
        body = [line(3, 10, 57, 10, WHITE, 6)]
    return svg(w, h, body)


# ============================================================================
# Large waypoint icons: a pictogram on a disc coloured by category


CATEGORY_COLOURS = {"environment": "#2e8b3a", "fish": "#1f6fd1", "recreation": "#e07b00", "navigation": "#1b3a8c",
                    "supplies": "#7b3fa0", "alerts": "#d01818", "ice": "#3a9fd8", "other": "#505860"}
CATEGORY = {}
for _cat, _names in {
        "environment": "Duck1_icon timber_icon Weed1_icon Wreck1_icon stump drop_off reef_icon good_catch sand_bar "
                       "Rocks1_icon gravel sand turkey grouse mud grass",
        "fish": "Fish1_icon bass panfish trout striper redfish sailfish mackeral lobster",
        "recreation": "Camp1_icon Restaurant1_icon playground beach water_ski swim_area picnic",
        "navigation": "Anchor1_icon Airport1_icon BoatRamp1_icon Bridge_icon Buoy1_icon Home1_icon Moor1_icon "
                      "Pier1_icon Slip1_icon coast_guard car dam information beacon Waypoint_snapshot_icon "
                      "Waypoint_recording_icon",
        "supplies": "Beverage1_icon Gas1_icon Phone1_icon Shower_icon Water_icon",
        "alerts": "Danger1_icon no_anchor no_horn MOB_icon restricted_area",
        "ice": "bad_ice_hole crack_in_ice ice thin_ice ATV Snowmobile Snowflake Ice_shack good_ice_hole Ice_trout "
               "Ice_crappie Ice_perch Ice_pike Ice_walleye Ice_fishing"}.items():
    for _n in _names.split():
        CATEGORY[_n] = _cat


def fish_glyph(kind, c=WHITE, d=None):
    """Fish pictograms in a 24 x 24 box, head left."""
    d = d or "#00000080"
    out = []
    if kind == "panfish" or kind == "crappie":
        out.append(path("M 3 12 C 5 5 14 4 17 12 C 14 20 5 19 3 12 Z", c))
        out.append(polygon([(16, 12), (22, 6), (22, 18)], c))
    elif kind == "pike":
        out.append(path("M 1 12 C 4 9 14 9 18 12 C 14 15 4 15 1 12 Z", c))
        out.append(polygon([(17, 12), (23, 8), (23, 16)], c))
    elif kind == "sailfish":
        out.append(path("M 1 14 L 5 13 C 8 11 15 11 18 14 C 15 17 8 17 5 15 Z", c))
        out.append(path("M 7 12 C 8 4 13 3 16 12 Z", c))
        out.append(polygon([(17, 14), (23, 9), (23, 19)], c))
    elif kind == "lobster":
        out.append(ellipse(12, 14, 4, 7, c))
        out.append(path("M 9 8 C 4 7 3 3 6 2 C 8 3 9 5 10 7", None, c, 2))
        out.append(path("M 15 8 C 20 7 21 3 18 2 C 16 3 15 5 14 7", None, c, 2))
        out.append(polygon([(12, 20), (8, 23), (16, 23)], c))
        return out
    else:
        out.append(path("M 2 12 C 5 6 14 6 18 12 C 14 18 5 18 2 12 Z", c))
        out.append(polygon([(17, 12), (23, 6), (23, 18)], c))
    out.append(circle(5.5, 11, 1.2, "#203040"))
    if kind == "bass":
        out.append(path("M 2 12 L 6 13.5", None, "#203040", 1.3))
        out.append(path("M 6 12 L 16 12", None, "#203040", 1.2))
    elif kind in ("trout", "Ice_trout"):
        out += [circle(x, y, 0.9, "#203040") for x, y in [(8, 10), (11, 13), (13, 10), (15, 13), (10, 9)]]
    elif kind == "striper":
        out += [line(6, y, 16, y, "#203040", 1) for y in (10, 12, 14)]
    elif kind == "redfish":
        out.append(circle(15.5, 11, 1.4, "#c03010"))
    elif kind == "mackeral":
        out.append(path("M 7 10 C 9 8 11 11 13 9 C 15 7 16 10 17 10", None, "#203040", 1))
    elif kind == "perch":
        out += [line(x, 8.5, x, 15.5, "#203040", 1.2) for x in (8, 11, 14)]
    elif kind == "walleye":
        out.append(circle(5.5, 11, 2.2, "#f0e060"))
        out.append(circle(5.5, 11, 1, "#203040"))
    elif kind == "crappie":
        out += [circle(x, y, 0.8, "#203040") for x, y in [(7, 9), (10, 13), (12, 9), (14, 12), (9, 15)]]
    elif kind == "good_catch":
        pass
    return out


def pictogram(name):
    """White pictograms in a 24 x 24 box for the waypoint discs."""
    c = WHITE
    k = "#203040"
    if name == "Home1_icon":
        return [polygon([(12, 3), (22, 12), (19, 12), (19, 21), (5, 21), (5, 12), (2, 12)], c), rect(10, 14, 4, 7, k)]
    if name in ("Fish1_icon", "bass", "panfish", "trout", "striper", "redfish", "sailfish", "mackeral", "lobster"):
        return fish_glyph("Fish" if name == "Fish1_icon" else name)
    if name.startswith("Ice_") and name[4:] in ("walleye", "pike", "perch", "trout", "crappie"):
        return fish_glyph(name[4:])
    if name == "Duck1_icon":
        return [ellipse(12, 15, 8, 5, c), circle(6, 8, 3.5, c), polygon([(2.5, 8), (0, 9.5), (3, 10)], "#f0b000"),
                circle(5.5, 7, 0.9, k), path("M 2 20 C 8 22 16 22 22 20", None, c, 1.5)]
    if name == "Buoy1_icon":
        return [polygon([(8, 18), (10, 6), (14, 6), (16, 18)], c), rect(8, 10, 8, 3, "#d01818"),
                line(12, 2, 12, 6, c, 1.5), polygon([(9, 3), (12, 0.5), (15, 3)], c),
                path("M 2 20 C 6 18 9 22 12 20 C 15 18 18 22 22 20", None, c, 1.5)]
    if name in ("Anchor1_icon", "no_anchor"):
        out = [circle(12, 4.5, 2.2, None, c, 1.8), line(12, 6.5, 12, 21, c, 2.2), line(7, 9, 17, 9, c, 2),
               path("M 4 14 C 5 20 10 21 12 21 C 14 21 19 20 20 14", None, c, 2.2),
               polygon([(2.5, 15), (5.5, 12.5), (6, 16)], c), polygon([(21.5, 15), (18.5, 12.5), (18, 16)], c)]
        if name == "no_anchor":
            out += [circle(12, 12, 11, None, "#ff4040", 2.2), line(4, 4, 20, 20, "#ff4040", 2.2)]
        return out
    if name == "Airport1_icon":
        return [path("M 12 1 C 13.5 1 13.5 3 13.5 5 L 13.5 9 L 22 14 L 22 16 L 13.5 13.5 L 13.5 19 L 16 21 "
                     "L 16 22.5 L 12 21.5 L 8 22.5 L 8 21 L 10.5 19 L 10.5 13.5 L 2 16 L 2 14 L 10.5 9 "
                     "L 10.5 5 C 10.5 3 10.5 1 12 1 Z", c)]
    if name == "Camp1_icon":
        return [polygon([(12, 3), (22, 21), (2, 21)], c), polygon([(12, 11), (15.5, 21), (8.5, 21)], k)]
    if name == "Danger1_icon":
        return [polygon([(12, 2), (23, 21), (1, 21)], c), rect(11, 8, 2, 7, k), rect(11, 17, 2, 2, k)]
    if name == "Gas1_icon":
        return [rect(4, 4, 11, 17, c, rx=1.5), rect(6, 6, 7, 5, k), path("M 15 8 L 19 11 L 19 18 C 19 20 21 20 21 18 "
                                                                          "L 21 9 L 18 6", None, c, 1.6)]
    if name in ("Rocks1_icon", "rock_pile"):
        if name == "rock_pile":
            return [path("M 3 21 L 5 15 L 10 14 L 12 18 L 12 21 Z", c), path("M 12 21 L 13 15 L 19 14 L 21 21 Z", c),
                    path("M 7 14 L 9 8 L 15 7 L 17 13 L 11 13.5 Z", c)]
        return [path("M 2 20 L 5 12 L 11 10 L 13 15 L 13 20 Z", c), path("M 12 20 L 15 8 L 20 7 L 22 20 Z", c)]
    if name == "Weed1_icon":
        return [path("M %d 22 C %d 16 %d 12 %d 4" % (x, x - 3, x + 3, x), None, c, 2) for x in (6, 12, 18)]
    if name == "Wreck1_icon":
        return [group([path("M 2 13 L 22 13 L 19 19 L 5 19 Z", c), line(10, 13, 10, 3, c, 2), line(10, 5, 16, 9, c, 1.2)],
                      transform="rotate(-18 12 12)"), path("M 1 22 C 6 20 10 23 14 21 C 17 20 20 22 23 21", None, c, 1.5)]
    if name == "Phone1_icon":
        return [group([handset(c)], transform="translate(0 1)")]
    if name == "Restaurant1_icon":
        return [line(7, 3, 7, 21, c, 2), line(5, 3, 5, 8, c, 1.4), line(9, 3, 9, 8, c, 1.4),
                path("M 5 8 C 5 10 9 10 9 8", None, c, 1.4),
                path("M 16 21 L 16 3 C 19 4 20 8 19 13 L 16 13", c)]
    if name == "Beverage1_icon":
        return [polygon([(6, 6), (18, 6), (16, 21), (8, 21)], c), line(14, 6, 17, 1, c, 1.5), rect(7, 9, 10, 3, k)]
    if name == "Moor1_icon":
        return [rect(9, 9, 6, 12, c), rect(4, 7, 16, 3, c, rx=1.5), rect(3, 20, 18, 2, c)]
    if name == "Pier1_icon":
        return [rect(2, 8, 20, 3, c)] + [rect(x, 11, 2, 11, c) for x in (4, 11, 18)] + [
            path("M 1 17 C 5 15 8 19 12 17 C 16 15 19 19 23 17", None, c, 1.3)]
    if name == "Slip1_icon":
        return [path("M 3 3 L 3 21 L 21 21 L 21 3 L 17 3 L 17 17 L 7 17 L 7 3 Z", c), boat_top(12, 4, 12, 6, c, None, 0)]
    if name == "BoatRamp1_icon":
        return [polygon([(1, 21), (23, 21), (23, 12)], c), group([path("M 6 8 L 18 4 L 17 8 L 8 11 Z", c)],
                                                                transform="rotate(0)"),
                path("M 1 22 C 4 20 7 23 10 22", None, c, 1.2)]
    if name == "Circle_icon":
        return []
    if name == "Pattern_icon":
        return []
    if name == "Shower_icon":
        return [path("M 4 4 L 12 4 L 12 8", None, c, 2), path("M 7 8 L 17 8 L 15 12 L 9 12 Z", c)] + [
            line(x, 14, x - 1, 19, c, 1.4) for x in (9, 12, 15)]
    if name == "Water_icon":
        return [path("M 12 2 C 16 9 19 12 19 15 C 19 19 16 22 12 22 C 8 22 5 19 5 15 C 5 12 8 9 12 2 Z", c)]
    if name == "timber_icon":
        return [polygon([(12, 2), (19, 11), (15, 11), (20, 17), (4, 17), (9, 11), (5, 11)], c), rect(10.5, 17, 3, 5, c)]
    if name == "Waypoint_recording_icon":
        return [circle(12, 12, 8, None, c, 2), circle(12, 12, 4.5, "#ff3030")]
    if name == "Waypoint_snapshot_icon":
        return [rect(2, 7, 20, 13, c, rx=2), rect(8, 4, 8, 4, c), circle(12, 13.5, 4.5, k), circle(12, 13.5, 2.5, c)]
    if name == "MOB_icon":
        return [circle(12, 13, 9, None, c, 4), circle(12, 13, 9, None, "#d01818", 4, extra='stroke-dasharray="4.7 4.7"'),
                circle(12, 5, 3, c), line(12, 8, 12, 14, c, 3)]
    if name in ("bad_ice_hole", "good_ice_hole"):
        out = [ellipse(12, 15, 9, 5, "#0a3050", c, 2)]
        if name == "bad_ice_hole":
            out += [line(7, 2, 17, 10, "#ff4040", 2.5), line(17, 2, 7, 10, "#ff4040", 2.5)]
        else:
            out += [polyline([(6, 6), (10, 10), (18, 2)], "#40e060", 2.5)]
        return out
    if name == "beach":
        return [path("M 3 11 C 4 4 20 4 21 11 Z", c), line(12, 9, 12, 21, c, 1.8), rect(2, 20, 20, 2, c)]
    if name == "beacon":
        return [polygon([(9, 6), (15, 6), (17, 21), (7, 21)], c), rect(8, 12, 8, 2.5, "#d01818"),
                rect(9, 2, 6, 4, "#f0e060"), line(4, 3, 7, 4, c, 1.2), line(20, 3, 17, 4, c, 1.2)]
    if name == "car":
        return [path("M 2 16 L 3 11 L 7 10 L 9 6 L 16 6 L 19 10 L 22 11 L 22 16 Z", c), circle(7, 17, 2.8, c),
                circle(17, 17, 2.8, c), circle(7, 17, 1.2, k), circle(17, 17, 1.2, k), rect(10, 7.5, 5, 3, k)]
    if name == "coast_guard":
        return [path("M 12 2 L 21 5 C 21 13 17 19 12 22 C 7 19 3 13 3 5 Z", c), rect(10.5, 6, 3, 12, "#d01818"),
                rect(6, 10.5, 12, 3, "#d01818")]
    if name == "crack_in_ice":
        return [rect(2, 6, 20, 14, "#bfe6ff", rx=2), polyline([(4, 6), (8, 12), (6, 15), (11, 17), (13, 20)], k, 1.8),
                polyline([(8, 12), (15, 10), (20, 13)], k, 1.4)]
    if name == "dam":
        return [polygon([(10, 3), (14, 3), (20, 21), (4, 21)], c), path("M 1 9 L 9 9", None, c, 1.5),
                path("M 15 17 L 23 17", None, c, 1.5)]
    if name == "drop_off":
        return [path("M 1 6 L 10 6 L 12 9 L 13 18 L 23 18 L 23 22 L 1 22 Z", c)]
    if name == "Fine_Cross":
        return []
    if name == "good_catch":
        return fish_glyph("Fish") + [polyline([(14, 19), (17, 22), (23, 14)], "#40e060", 2.5)]
    if name == "grass":
        return [path("M %d 21 C %d 15 %d 10 %d 4" % (x, x, x + d, x + 2 * d), None, c, 1.6)
                for x, d in [(4, -1), (8, 1), (12, -1), (16, 1), (20, -1)]]
    if name == "gravel":
        return [circle(x, y, r, c) for x, y, r in [(5, 18, 2.2), (10, 19, 1.6), (15, 17, 2.4), (20, 19, 1.8),
                                                   (7, 13, 1.7), (13, 12, 2), (18, 12, 1.5), (11, 7, 1.8)]]
    if name == "grouse":
        return [ellipse(11, 14, 8, 6, c), circle(18, 7, 3.5, c), polygon([(21, 7), (23.5, 8), (21, 9)], "#f0b000"),
                polygon([(3, 12), (0, 8), (1, 15)], c), line(10, 20, 9, 23, c, 1.5), line(13, 20, 13, 23, c, 1.5)]
    if name == "ice":
        return [polygon([(12, 2), (21, 7), (21, 17), (12, 22), (3, 17), (3, 7)], "#bfe6ff", c, 1.5),
                line(12, 2, 12, 22, c, 1.2), line(3, 7, 21, 17, c, 1.2), line(21, 7, 3, 17, c, 1.2)]
    if name == "information":
        return [circle(12, 5, 2.5, c), rect(10, 9, 4, 12, c), rect(8, 9, 4, 2, c), rect(8, 19, 8, 2, c)]
    if name == "mud":
        return [path("M 2 12 C 6 8 9 14 13 10 C 17 7 20 12 22 10 L 22 22 L 2 22 Z", "#8a6030", c, 1.5),
                circle(8, 17, 1.5, c), circle(15, 15, 1.3, c), circle(18, 19, 1.2, c)]
    if name == "no_horn":
        return [path("M 3 9 L 8 9 L 16 3 L 16 21 L 8 15 L 3 15 Z", c), circle(12, 12, 11, None, "#ff4040", 2.2),
                line(4, 4, 20, 20, "#ff4040", 2.2)]
    if name == "picnic":
        return [rect(3, 7, 18, 3, c), line(7, 10, 4, 21, c, 2), line(17, 10, 20, 21, c, 2), rect(2, 14, 20, 2, c)]
    if name == "playground":
        return [polyline([(2, 21), (6, 3), (18, 3), (22, 21)], c, 2), line(10, 3, 10, 14, c, 1.2),
                line(14, 3, 14, 14, c, 1.2), rect(9, 14, 6, 2, c)]
    if name == "reef_icon":
        return [path("M 12 22 L 12 12 M 12 15 L 7 9 L 7 4 M 7 9 L 4 7 M 12 12 L 17 7 L 17 3 M 17 7 L 20 6 M 12 17 L 16 14",
                     None, "#ff9090", 2.4), path("M 2 22 L 22 22", None, c, 2)]
    if name == "restricted_area":
        return [circle(12, 12, 10, None, c, 3), line(5, 5, 19, 19, c, 3)]
    if name == "sand":
        return [circle(x, y, 1.1, c) for x, y in [(4, 18), (8, 16), (12, 19), (16, 17), (20, 19), (6, 12), (10, 10),
                                                  (14, 13), (18, 11), (9, 6), (15, 7)]]
    if name == "sand_bar":
        return [path("M 1 20 C 6 10 18 10 23 20 Z", "#f0d890"), path("M 1 8 C 5 6 8 10 12 8 C 16 6 19 10 23 8",
                                                                     None, c, 1.5)]
    if name == "stump":
        return [path("M 6 21 L 8 9 L 16 9 L 18 21 Z", c), ellipse(12, 9, 4, 1.8, "#c8a070"),
                path("M 6 21 L 2 23 M 18 21 L 22 23", None, c, 1.5)]
    if name == "swim_area":
        return [circle(17, 6, 2.6, c), path("M 3 13 L 10 9 L 15 11 L 19 10", None, c, 2.5),
                path("M 1 17 C 5 15 8 19 12 17 C 16 15 19 19 23 17", None, c, 1.8),
                path("M 1 21 C 5 19 8 23 12 21 C 16 19 19 23 23 21", None, c, 1.8)]
    if name == "thin_ice":
        return [rect(2, 10, 20, 5, "#bfe6ff", rx=1), polyline([(6, 10), (9, 13), (8, 15)], k, 1.2),
                polygon([(12, 1), (17, 8), (7, 8)], "#f0e060"), rect(11.4, 3.5, 1.2, 2.5, k),
                path("M 1 19 C 5 17 8 21 12 19 C 16 17 19 21 23 19", None, c, 1.5)]
    if name == "turkey":
        return [path("M 4 14 C 3 6 12 2 16 9 C 10 7 7 10 4 14 Z", "#c87030"), ellipse(13, 15, 6, 5, c),
                circle(19, 9, 2.5, c), polygon([(21, 9), (23, 10), (21, 11)], "#f0b000"),
                line(12, 20, 11, 23, c, 1.5), line(15, 20, 15, 23, c, 1.5)]
    if name == "water_ski":
        return [circle(14, 4, 2.5, c), path("M 14 7 L 12 14 L 16 18", None, c, 2.5), line(13, 9, 19, 8, c, 2),
                line(19, 8, 23, 6, c, 1), line(4, 20, 20, 19, c, 2)]
    if name == "Bridge_icon":
        return [rect(1, 7, 22, 3, c), path("M 3 22 L 3 15 C 3 11 9 10 12 10 C 15 10 21 11 21 15 L 21 22 L 18 22 "
                                           "L 18 16 C 18 14 15 13 12 13 C 9 13 6 14 6 16 L 6 22 Z", c)]
    if name == "Ice_fishing":
        return [ellipse(12, 19, 7, 3, "#0a3050", c, 1.5), line(4, 16, 17, 4, c, 2), line(17, 4, 17, 18, c, 0.8),
                rect(3, 14, 4, 4, c, rx=1)]
    if name == "Snowflake":
        out = []
        for a in range(0, 180, 60):
            out.append(group([line(12, 2, 12, 22, c, 1.8), polyline([(9, 4), (12, 7), (15, 4)], c, 1.4),
                              polyline([(9, 20), (12, 17), (15, 20)], c, 1.4)], transform="rotate(%d 12 12)" % a))
        return out
    if name == "Ice_shack":
        return [polygon([(12, 3), (22, 10), (2, 10)], c), rect(4, 10, 16, 11, c), rect(10, 14, 4, 7, k),
                rect(15, 12, 3, 3, "#f0e060")]
    if name == "Snowmobile":
        return [path("M 2 14 L 7 10 L 13 10 L 16 6 L 19 6 L 20 10 L 22 12 L 22 15 L 4 15 Z", c),
                path("M 1 19 L 11 19", None, c, 1.8), path("M 13 19 L 20 19 C 22 19 23 17 22 16", None, c, 1.8),
                line(5, 15, 5, 19, c, 1.5), line(17, 15, 17, 19, c, 1.5)]
    if name == "ATV":
        return [path("M 4 14 L 6 9 L 11 9 L 13 6 L 16 6 L 17 9 L 21 10 L 21 14 Z", c), circle(6, 17, 4, c),
                circle(18, 17, 4, c), circle(6, 17, 1.5, k), circle(18, 17, 1.5, k)]
    raise KeyError(name)


SHAPE_ICONS = {"Waypoint1_icon", "Waypoint_ice", "Cross1_icon", "Circle_icon", "Diamond_icon", "Flag_icon",
               "Pattern_icon", "Fine_Cross"}


def shape_icon(name):
    """The geometry waypoint icons: the shape itself, dark-outlined."""
    if name in ("Waypoint1_icon", "Waypoint_ice"):
        fill = "#d01818" if name == "Waypoint1_icon" else "#3a9fd8"
        return [circle(22, 22, 15, fill, WHITE, 3), circle(22, 22, 15, None, BLACK, 1), circle(22, 22, 5, WHITE),
                circle(22, 22, 5, None, BLACK, 1)]
    if name == "Cross1_icon":
        return x_mark(22, 22, 13, "#d01818", 6)
    if name == "Fine_Cross":
        return [line(22, 5, 22, 39, WHITE, 4), line(5, 22, 39, 22, WHITE, 4), line(22, 5, 22, 39, BLACK, 2),
                line(5, 22, 39, 22, BLACK, 2)]
    if name == "Circle_icon":
        return [circle(22, 22, 15, None, WHITE, 7), circle(22, 22, 15, None, "#1b3a8c", 4)]
    if name == "Diamond_icon":
        return [polygon([(22, 4), (40, 22), (22, 40), (4, 22)], "#f0c020", BLACK, 2),
                polygon([(22, 12), (32, 22), (22, 32), (12, 22)], WHITE)]
    if name == "Flag_icon":
        return [line(12, 4, 12, 41, BLACK, 4), line(12, 4, 12, 41, WHITE, 2),
                path("M 13 5 L 38 11 L 13 20 Z", "#d01818", BLACK, 1.5)]
    if name == "Pattern_icon":
        return [path("M 6 36 L 6 10 L 14 10 L 14 34 L 22 34 L 22 10 L 30 10 L 30 34 L 38 34 L 38 8", None, BLACK, 5),
                path("M 6 36 L 6 10 L 14 10 L 14 34 L 22 34 L 22 10 L 30 10 L 30 34 L 38 34 L 38 8", None, "#f0c020", 3)]
    raise KeyError(name)


def waypoint_names():
    names = []
    with open(os.path.join(ROOT, "data", "icons", "icons.txt"), encoding="utf-8") as f:
        on = False
        for raw in f:
            if raw.startswith("# Large waypoint icons"):
                on = True
                continue
            if on and raw.startswith("#"):
                break
            if on and raw.strip():
                names.append(raw.split()[0])
    return names


def waypoint_icon(name, w, h):
    if name in SHAPE_ICONS:
        return svg(w, h, shape_icon(name))
    colour = CATEGORY_COLOURS[CATEGORY.get(name, "other")]
    disc = [circle(22, 22, 20, BLACK), circle(22, 22, 19, WHITE), circle(22, 22, 17, colour)]
    return svg(w, h, disc + [group(pictogram(name), transform="translate(10 10)")])


for _n in waypoint_names():
    DRAW[_n] = waypoint_icon


# ============================================================================
# Plotter and highway view


@draws("Waypoint_dctr_icon")
def declutter_dot(name, w, h):
    return svg(w, h, [circle(4, 4, 3.2, "#d01818", WHITE, 1.2)])


@draws("WaypointStart_icon")
def waypoint_start(name, w, h):
    return svg(w, h, [circle(22, 22, 20, BLACK), circle(22, 22, 19, WHITE), circle(22, 22, 17, "#1f8a3a"),
                      line(16, 10, 16, 35, WHITE, 2.5), path("M 17 11 L 32 15 L 17 21 Z", WHITE)])


@draws("Wpt_pin_icon")
def pin_plain(name, w, h):
    # Ball-headed pin standing on its bottom centre.
    return svg(w, h, [line(10, 10, 10, 26, WHITE, 4), line(10, 10, 10, 26, BLACK, 2), circle(10, 8, 7, WHITE),
                      circle(10, 8, 5.5, BLACK)])


@draws("Wpt_pin_start_icon")
def pin_start(name, w, h):
    return svg(w, h, [line(27, 2, 27, 36, WHITE, 4), line(27, 2, 27, 36, BLACK, 2),
                      path("M 28 3 L 50 9 L 28 16 Z", "#20b030", WHITE, 1.5)])


@draws("Wpt_pin_end_icon")
def pin_end(name, w, h):
    return svg(w, h, [line(14, 16, 14, 41, WHITE, 4), line(14, 16, 14, 41, BLACK, 2), circle(14, 12, 10, WHITE),
                      circle(14, 12, 8.5, "#2070e0")])


@draws("PostSm_icon", "PostLrg_icon")
def compass_post(name, w, h):
    rows = 13 if name.startswith("PostSm") else 20
    return svg(w, h, [rect(3, h - rows, 4, rows, BLACK, WHITE, 1)])


def hull_top(cx, cy, length, beam, fill, outline, sw, rim=WHITE):
    top = cy - length / 2.0
    out = [boat_top(cx, top, length, beam, rim, rim, sw + 2)] if rim else []
    out.append(boat_top(cx, top, length, beam, fill, outline, sw))
    return out


@draws("boat_icon_0", "boat_icon_0_medium", "boat_icon_0_small")
def boat_moving(name, w, h):
    beam, length = {"boat_icon_0": (20, 41), "boat_icon_0_medium": (18, 35), "boat_icon_0_small": (16, 29)}[name]
    body = hull_top(25, 25, length, beam, "#8a9098", BLACK, 1.5)
    top = 25 - length / 2.0
    body += [circle(25 - beam * 0.3, top + length * 0.25, 2, "#ff2020"),
             circle(25 + beam * 0.3, top + length * 0.25, 2, "#20e020")]
    return svg(w, h, body)


@draws("boat_icon_ice_0", "boat_icon_ice_0_medium", "boat_icon_ice_0_small")
def boat_ice(name, w, h):
    bw, bh = {"boat_icon_ice_0": (38, 42), "boat_icon_ice_0_medium": (32, 35), "boat_icon_ice_0_small": (28, 30)}[name]
    top = 30 - bh / 2.0
    p = [(30, top), (30 + bw / 2.0, top + bh), (30, top + bh * 0.72), (30 - bw / 2.0, top + bh)]
    return svg(w, h, [polygon(p, BLACK, BLACK, 5), polygon(p, BLACK, WHITE, 2.5)])


@draws("boat_icon_stationary", "boat_icon_no_gps")
def boat_stationary(name, w, h):
    body = [circle(25, 25, 14, None, WHITE, 6), circle(25, 25, 14, None, BLACK, 3.5)]
    if name.endswith("no_gps"):
        body += x_mark(25, 25, 5, "#ff2020", 2.5)
    else:
        body += [line(21, 25, 29, 25, BLACK, 2), line(25, 21, 25, 29, BLACK, 2)]
    return svg(w, h, body)


@draws("Ice_icon_stationary")
def ice_stationary(name, w, h):
    # 22 x 30 with its point 5 pixels below the centre of the canvas.
    return svg(w, h, pin_shape(25, 30, 10.3, BLACK, WHITE, 1.5, hole=WHITE, drop=18.5))


@draws("NupBox")
def nup_box(name, w, h):
    defs = linear_gradient("shade", 0, 0, 1, 0, [(0, "#505458"), (1, "#000000")])
    return svg(w, h, [rect(0.5, 0.5, w - 1, h - 1, "url(#shade)", "#8a8d92", 1, rx=4)], defs)


@draws("NupArrow")
def nup_arrow(name, w, h):
    return svg(w, h, [circle(23, 23, 21, "#20262e"), circle(23, 23, 19, None, WHITE, 2),
                      polygon([(23, 7), (33, 33), (23, 27), (13, 33)], "#ffe040", BLACK, 1)])


@draws("XTE_boat_icon", "XTE_boat_inverted_icon", "XTE_boat_red_icon")
def xte_boat(name, w, h):
    if "inverted" in name:
        fill, edge, rim = WHITE, BLACK, None
    elif "red" in name:
        fill, edge, rim = "#e02020", BLACK, WHITE
    else:
        fill, edge, rim = BLACK, WHITE, None
    return svg(w, h, hull_top(20, 30, 54, 26, fill, edge, 2, rim))


@draws("Bearing_needle_icon")
def bearing_needle(name, w, h):
    return svg(w, h, [polygon([(10, 39), (2, 3), (10, 9), (18, 3)], AMBER, BLACK, 1.5)])


AIS_FAMILY_COLOURS = {"dredge": "#8b5a2b", "cargo": "#2e9a40", "passenger": "#f4f4f4", "tug": "#f08020",
                      "law": "#f0d020", "tow": "#20c8d8", "sail": "#9040c0", "unknown": "#505860"}


def ais_variant(name):
    if name.endswith("red0") or name.endswith("_red"):
        return "alarm"
    if name.endswith("grey0") or name.endswith("_grey"):
        return "stale"
    return "normal"


def ais_top(family, variant):
    colour = AIS_FAMILY_COLOURS[family]
    if variant == "stale":
        colour = mix(colour, "#9a9a9a", 0.65)
    p = [(21, 4), (29, 16), (29, 36), (13, 36), (13, 16)]
    edge = "#ff1010" if variant == "alarm" else BLACK
    body = [polygon(p, WHITE, WHITE, 5), polygon(p, colour, edge, 2.5 if variant == "alarm" else 1.2)]
    if family == "sail":
        body.append(line(21, 12, 21, 32, WHITE if variant != "stale" else "#dddddd", 1.5))
    return body


def ais_side(family, variant):
    colour = AIS_FAMILY_COLOURS[family]
    if variant == "stale":
        colour = mix(colour, "#9a9a9a", 0.65)
    edge = "#ff1010" if variant == "alarm" else BLACK
    sw = 2.5 if variant == "alarm" else 1.2
    hull = [(3, 19), (40, 17), (32, 30), (5, 30)]  # square stern left, raked bow right
    body = [rect(20, 30, 3, 12, BLACK), polygon(hull, WHITE, WHITE, 4), polygon(hull, colour, edge, sw)]
    if family == "sail":
        body.append(polygon([(21, 4), (21, 19), (33, 19)], colour, edge, sw))
    else:
        body.append(rect(12, 13, 14, 7, colour, edge, sw))
    return body


def _ais_names():
    out = []
    for f in AIS_FAMILY_COLOURS:
        out += ["%s_boat_0" % f, "%s_boat_grey0" % f, "%s_boat_red0" % f,
                "%s_boat_birds_eye" % f, "%s_boat_birds_eye_grey" % f, "%s_boat_birds_eye_red" % f]
    return out


@draws(*_ais_names())
def ais_symbol(name, w, h):
    family = name.split("_")[0]
    variant = ais_variant(name)
    return svg(w, h, ais_side(family, variant) if "birds_eye" in name else ais_top(family, variant))


@draws("AIS_circle")
def ais_circle(name, w, h):
    return svg(w, h, [circle(21, 21, 4.5, BLACK, WHITE, 2)])


@draws("red_x_icon")
def red_x(name, w, h):
    return svg(w, h, x_mark(21, 21, 8, "#ff1010", 4))


@draws(*["birdseyearrow_%d" % (10 * k) for k in range(36)])
def birdseye_arrow(name, w, h):
    angle = int(name.split("_")[-1])
    p = [(37.5, 10), (59.5, 65), (37.5, 52), (15.5, 65)]
    return svg(w, h, [group([polygon(p, "#20c040", BLACK, 2)], transform="rotate(%d 37.5 37.5)" % angle)])


def track_point_colours(first, middle, last, step):
    """The outer blocks of track point step (0-10): each block turns from
    first through middle to last, the sweep running from the top right
    corner to the bottom left."""
    order = sorted([(r, c) for r in range(3) for c in range(3) if (r, c) != (1, 1)],
                   key=lambda rc: (-(rc[1] - rc[0]), rc[0]))
    front = round(step * 1.2)
    turned_once = min(8, front)
    turned_twice = max(0, front - 4)
    colours = {}
    for i, rc in enumerate(order):
        colours[rc] = last if i < turned_twice else (middle if i < turned_once else first)
    return colours


@draws(*["Wpt_Temp%d" % k for k in range(1, 12)] + ["Wpt_Save%d" % k for k in range(1, 12)])
def track_point(name, w, h):
    temp = name.startswith("Wpt_Temp")
    step = int(name[len("Wpt_Temp"):] if temp else name[len("Wpt_Save"):]) - 1
    first, middle, last = (4, 15, 14) if temp else (3, 2, 1)
    colours = track_point_colours(first, middle, last, step)
    body = [rect(2, 2, 2, 2, P[0])]
    for (r, c), index in colours.items():
        body.append(rect(2 * c, 2 * r, 2, 2, P[index]))
    return svg(w, h, body, crisp=True)


@draws("PBox_R", "PBox_L", "PBox_Middle", "PBox_End_R", "PBox_End_L")
def proximity_flag(name, w, h):
    # The flag body is the top 24 rows: navy with white edges, the text
    # written on it in white. The pole piece carries the pole at its outer
    # edge and the start of the body.
    body = []
    if name in ("PBox_R", "PBox_L"):
        body += [rect(2, 0, w - 2, 24, P[11]), rect(2, 0, w - 2, 1, P[4]), rect(2, 23, w - 2, 1, P[4]),
                 rect(2, 0, 1, 24, P[4]), rect(0, 0, 2, h, P[1])]
    elif name == "PBox_Middle":
        body += [rect(0, 0, w, 24, P[11]), rect(0, 0, w, 1, P[4]), rect(0, 23, w, 1, P[4])]
    else:
        body += [polygon([(0, 0), (w - 1, 12), (0, 24)], P[11]), polyline([(0, 0.5), (w - 1, 12), (0, 23.5)], P[4], 1)]
    mirror = name.endswith("_L")
    inner = group(body, transform="translate(%d 0) scale(-1 1)" % w) if mirror else group(body)
    return svg(w, h, [inner], crisp=True)


# ============================================================================
# Readouts: sun and moon, trip log; Bluetooth remote


def moon(c, r, phase, lit="#f4f0d0", dark="#303a48"):
    cx = cy = c
    out = [circle(cx, cy, r, dark, LIGHT, 1)]
    if phase == "Full":
        out.append(circle(cx, cy, r - 0.5, lit))
    elif phase == "First":
        out.append(path("M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f Z" % (cx, cy - r + 0.5, r - 0.5, r - 0.5, cx,
                                                                      cy + r - 0.5), lit))
    elif phase == "Third":
        out.append(path("M %.1f %.1f A %.1f %.1f 0 0 0 %.1f %.1f Z" % (cx, cy - r + 0.5, r - 0.5, r - 0.5, cx,
                                                                      cy + r - 0.5), lit))
    return out


@draws(*["OV_Moon_Phase_%s" % p for p in ("New", "First", "Full", "Third")] +
       ["OV_Zanto_9_Moon_Phase_Databox_%s" % p for p in ("New", "First", "Full", "Third")])
def moon_phase(name, w, h):
    return svg(w, h, moon(w / 2.0, w / 2.0 - 2, name.split("_")[-1]))


def sunrise(w, h, colour, outline):
    cx, base = w / 2.0, h - 6
    out = [path("M %.1f %.1f A 9 9 0 0 1 %.1f %.1f Z" % (cx - 9, base, cx + 9, base), colour, outline, 1)]
    for a in (-60, -30, 0, 30, 60):
        out.append(tick(cx, base, 12, 16, a, colour, 2))
    out.append(line(2, base + 2, w - 2, base + 2, colour, 2))
    return out


@draws("OV_Sunrise_Sunset_Icon")
def sunrise_databox(name, w, h):
    body = sunrise(w, h - 8, "#ffb821", None)
    body += [polygon([(8, 35), (13, 30), (18, 35)], WHITE), polygon([(26, 30), (31, 35), (36, 30)], WHITE)]
    return svg(w, h, body)


@draws("OV_Sunrise_Sunset_Icon_Zanto_9", "OV_Sunrise_Sunset_Icon_Zanto_9_White")
def sunrise_overlay(name, w, h):
    colour = WHITE if name.endswith("White") else "#ffb821"
    return svg(w, h, sunrise(w, h, colour, None))


@draws("triplog_icon")
def triplog(name, w, h):
    body = [path(arc_path(20, 24, 15, -120, 120), None, LIGHT, 3)]
    for k in range(9):
        body.append(tick(20, 24, 12, 15, -120 + 30 * k, LIGHT, 1.5))
    body += [line(20, 24, 28, 15, AMBER, 2.5), circle(20, 24, 2.5, AMBER), rect(12, 30, 16, 7, "#20262e", LIGHT, 1),
             text("0", 16, 35.5, 4, WHITE, 1), text("0", 20, 35.5, 4, WHITE, 1), text("0", 24, 35.5, 4, WHITE, 1)]
    return svg(w, h, body)


@draws("Remote_Battery_Symbol")
def remote_battery(name, w, h):
    p = [(21, 2), (6, 27), (16, 27), (12, 46), (28, 19), (18, 19), (24, 2)]
    return svg(w, h, [polygon(p, WHITE, BLACK, 2)])


@draws("Remote_Sync_Graphic")
def remote_sync(name, w, h):
    body = [rect(35, 30, 70, 180, "#2a2d31", LIGHT, 3, rx=24), rect(47, 45, 46, 26, "#101418", GREY, 1.5, rx=4),
            circle(70, 112, 24, "#3c4046", GREY, 1.5),
            polygon([(52, 112), (60, 105), (60, 119)], AMBER), polygon([(88, 112), (80, 105), (80, 119)], AMBER),
            polygon([(70, 94), (63, 101), (77, 101)], LIGHT), polygon([(70, 130), (63, 123), (77, 123)], LIGHT),
            circle(55, 160, 9, "#3c4046", GREY, 1.5), circle(85, 160, 9, "#3c4046", GREY, 1.5),
            text("+", 85, 164.5, 9, AMBER, 2.2, anchor="middle"), text("-", 55, 164.5, 9, LIGHT, 2.2, anchor="middle"),
            circle(70, 190, 6, "#3c4046", GREY, 1)]
    for k in range(1, 4):
        body.append(path(arc_path(70, 30, 8 * k + 4, -40, 40), None, "#5ab4ff", 2.5))
    return svg(w, h, body)


# ============================================================================


def main(argv=None):
    parser = argparse.ArgumentParser(description="Draws the SVG pictures of the icon set.")
    parser.add_argument("names", nargs="*", help="icons to redraw (default: every missing picture)")
    parser.add_argument("--force", action="store_true", help="redraw every picture")
    args = parser.parse_args(argv)
    icons, _ = gen_icons.parse_list(os.path.join(ROOT, "data", "icons", "icons.txt"))
    out_dir = os.path.join(ROOT, "data", "icons", "svg")
    os.makedirs(out_dir, exist_ok=True)
    wanted = set(args.names)
    unknown = wanted - set(i.name for i in icons)
    if unknown:
        sys.exit("not listed: %s" % " ".join(sorted(unknown)))
    missing = []
    written = 0
    for icon in icons:
        if icon.src != icon.name:
            continue
        target = os.path.join(out_dir, icon.name + ".svg")
        if wanted and icon.name not in wanted:
            continue
        if not (args.force or wanted) and os.path.exists(target):
            continue
        fn = DRAW.get(icon.name)
        if fn is None:
            missing.append(icon.name)
            continue
        with open(target, "w", encoding="utf-8") as f:
            f.write(fn(icon.name, icon.width, icon.height))
        written += 1
    print("wrote %d pictures" % written)
    if missing:
        print("no drawing for: %s" % " ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
