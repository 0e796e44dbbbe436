"""Small helpers for writing the SVG pictures of the icon set by hand or by
script: shapes as SVG text, the icon palette's colours, and a stroke font
for the few words and numbers the pictures show (no system font is used, so
every machine draws the same pixels)."""

import math

# The icon palette (data/icons/palette.txt) as 8-bit RGB, index 0 first.
# Indexed icons (formats 3 and 4) must use these colours only.
PALETTE565 = [0x0000, 0x4208, 0x8410, 0xA510, 0xFFFF, 0xF800, 0xE400, 0xE600,
              0xE708, 0x0300, 0x07E0, 0x0008, 0x2210, 0x0318, 0x6418, 0x8618]


def rgb565_hex(c):
    r, g, b = (c >> 11) & 0x1F, (c >> 5) & 0x3F, c & 0x1F
    return "#%02x%02x%02x" % ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


P = [rgb565_hex(c) for c in PALETTE565]

# Interface colours of the menus (colour-table entries 35, 241, 237, 238).
WHITE = "#ffffff"
BLACK = "#000000"
AMBER = "#ffb821"
GREY = "#5a595a"
DARK = "#394142"
LIGHT = "#c6c7c6"
RED = "#e01010"
GREEN = "#20b030"
BLUE = "#2070e0"


def fmt(v):
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(fill=None, stroke=None, sw=None, opacity=None, cap=None, join=None, extra=""):
    out = []
    out.append('fill="%s"' % (fill if fill is not None else "none"))
    if stroke is not None:
        out.append('stroke="%s"' % stroke)
        out.append('stroke-width="%s"' % fmt(sw if sw is not None else 1))
        if cap:
            out.append('stroke-linecap="%s"' % cap)
        if join:
            out.append('stroke-linejoin="%s"' % join)
    if opacity is not None:
        out.append('opacity="%s"' % fmt(opacity))
    if extra:
        out.append(extra)
    return " ".join(out)


def rect(x, y, w, h, fill=None, stroke=None, sw=None, rx=0, **kw):
    r = ' rx="%s"' % fmt(rx) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s %s/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), r, attrs(fill, stroke, sw, **kw))


def circle(cx, cy, r, fill=None, stroke=None, sw=None, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (fmt(cx), fmt(cy), fmt(r), attrs(fill, stroke, sw, **kw))


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, sw=None, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
        fmt(cx), fmt(cy), fmt(rx), fmt(ry), attrs(fill, stroke, sw, **kw))


def pts(points):
    return " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points)


def polygon(points, fill=None, stroke=None, sw=None, **kw):
    return '<polygon points="%s" %s/>' % (pts(points), attrs(fill, stroke, sw, join=kw.pop("join", "round"), **kw))


def polyline(points, stroke, sw=1, cap="round", join="round", **kw):
    return '<polyline points="%s" %s/>' % (pts(points), attrs(None, stroke, sw, cap=cap, join=join, **kw))


def line(x1, y1, x2, y2, stroke, sw=1, cap="round", **kw):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (
        fmt(x1), fmt(y1), fmt(x2), fmt(y2), attrs(None, stroke, sw, cap=cap, **kw))


def path(d, fill=None, stroke=None, sw=None, **kw):
    return '<path d="%s" %s/>' % (d, attrs(fill, stroke, sw, join=kw.pop("join", "round"), **kw))


def group(children, transform=None, opacity=None, clip=None):
    a = ""
    if transform:
        a += ' transform="%s"' % transform
    if opacity is not None:
        a += ' opacity="%s"' % fmt(opacity)
    if clip:
        a += ' clip-path="url(#%s)"' % clip
    return "<g%s>%s</g>" % (a, "".join(children))


def linear_gradient(ident, x1, y1, x2, y2, stops, units="objectBoundingBox"):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        fmt(o), c, (' stop-opacity="%s"' % fmt(a)) if a is not None else "") for o, c, a in _stops(stops))
    return ('<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (ident, units, fmt(x1), fmt(y1), fmt(x2), fmt(y2), s))


def radial_gradient(ident, cx, cy, r, stops, units="objectBoundingBox"):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        fmt(o), c, (' stop-opacity="%s"' % fmt(a)) if a is not None else "") for o, c, a in _stops(stops))
    return ('<radialGradient id="%s" gradientUnits="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>'
            % (ident, units, fmt(cx), fmt(cy), fmt(r), s))


def _stops(stops):
    for s in stops:
        yield (s[0], s[1], s[2] if len(s) > 2 else None)


def arc_path(cx, cy, r, a0, a1):
    """An arc of radius r from a0 to a1 degrees, clockwise from straight up."""
    def at(a):
        t = math.radians(a)
        return cx + r * math.sin(t), cy - r * math.cos(t)
    x0, y0 = at(a0)
    x1, y1 = at(a1)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return "M %s %s A %s %s 0 %d 1 %s %s" % (fmt(x0), fmt(y0), fmt(r), fmt(r), large, fmt(x1), fmt(y1))


def tick(cx, cy, r0, r1, a, stroke, sw=1, **kw):
    """A radial line from radius r0 out to r1 at a degrees, clockwise from
    straight up (the ticks of dials and gear teeth)."""
    t = math.radians(a)
    return line(cx + r0 * math.sin(t), cy - r0 * math.cos(t), cx + r1 * math.sin(t), cy - r1 * math.cos(t),
                stroke, sw, **kw)


def annulus_sector(cx, cy, r0, r1, a0, a1):
    """A closed ring sector between radii r0 < r1, angles clockwise from up."""
    def at(r, a):
        t = math.radians(a)
        return cx + r * math.sin(t), cy - r * math.cos(t)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    p0 = at(r1, a0)
    p1 = at(r1, a1)
    p2 = at(r0, a1)
    p3 = at(r0, a0)
    return ("M %s %s A %s %s 0 %d 1 %s %s L %s %s A %s %s 0 %d 0 %s %s Z"
            % (fmt(p0[0]), fmt(p0[1]), fmt(r1), fmt(r1), large, fmt(p1[0]), fmt(p1[1]),
               fmt(p2[0]), fmt(p2[1]), fmt(r0), fmt(r0), large, fmt(p3[0]), fmt(p3[1])))


def star(cx, cy, r0, r1, n=5, rot=0):
    out = []
    for k in range(2 * n):
        r = r1 if k % 2 == 0 else r0
        t = math.radians(rot + 180.0 * k / n)
        out.append((cx + r * math.sin(t), cy - r * math.cos(t)))
    return out


def mix(c1, c2, t):
    """Colour between two #rrggbb colours, t = 0 gives c1."""
    a = [int(c1[k:k + 2], 16) for k in (1, 3, 5)]
    b = [int(c2[k:k + 2], 16) for k in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


# ----------------------------------------------------------------------------
# Stroke font: glyphs 4 units wide and 6 high (y down), drawn as polylines.

GLYPHS = {
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.7, 4), (3.3, 4)]],
    "B": [[(0, 3), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3)]],
    "C": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    "D": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 1), (3, 0), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3), (2, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(1, 0), (3, 0)], [(2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "J": [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 3.6)], [(1.3, 2.5), (4, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "P": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]],
    "Q": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)], [(2.5, 4.5), (4, 6)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2, 3), (4, 6)]],
    "S": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 3), (3, 6), (4, 0)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    "0": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (0, 6), (4, 6)]],
    "3": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1.5, 3)], [(3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "4": [[(3, 6), (3, 0), (0, 4), (4, 4)]],
    "5": [[(4, 0), (0, 0), (0, 3), (3, 3), (4, 4), (4, 5), (3, 6), (0, 6)]],
    "6": [[(3.5, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]],
    "7": [[(0, 0), (4, 0), (1.5, 6)]],
    "8": [[(1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1, 3), (0, 4), (0, 5), (1, 6), (3, 6),
           (4, 5), (4, 4), (3, 3)]],
    "9": [[(4, 3), (1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (0.5, 6)]],
    "x": [[(0.5, 2.5), (3.5, 6)], [(3.5, 2.5), (0.5, 6)]],
    "-": [[(0.5, 3), (3.5, 3)]],
    "+": [[(0.5, 3), (3.5, 3)], [(2, 1.5), (2, 4.5)]],
    ".": [[(2, 5.8), (2, 6)]],
    "?": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (2, 3.5), (2, 4.2)], [(2, 5.8), (2, 6)]],
    "!": [[(2, 0), (2, 4)], [(2, 5.8), (2, 6)]],
    "%": [[(4, 0), (0, 6)], [(0.6, 0.6), (0.6, 1.4)], [(3.4, 4.6), (3.4, 5.4)]],
}
ADVANCE = 5.5


def text_width(s, size):
    return (len(s) * ADVANCE - 1.5) * size / 6.0


def text(s, x, y, size, stroke, sw=None, anchor="start", opacity=None):
    """s in the stroke font, cap height size, its baseline-left at (x, y)
    (y down; the cap top is y - size). anchor start, middle or end."""
    k = size / 6.0
    if anchor == "middle":
        x -= text_width(s, size) / 2
    elif anchor == "end":
        x -= text_width(s, size)
    top = y - size
    parts = []
    for i, ch in enumerate(s):
        for stroke_pts in GLYPHS.get(ch, GLYPHS.get(ch.upper(), [])):
            parts.append(polyline([(x + (i * ADVANCE + px) * k, top + py * k) for px, py in stroke_pts],
                                  stroke, sw if sw is not None else max(1.0, size / 7.0)))
    return group(parts, opacity=opacity)


def outlined_text(s, x, y, size, fill, outline, sw=None, anchor="start"):
    """Text with a darker outline under it, readable on any background."""
    w = sw if sw is not None else max(1.0, size / 7.0)
    return text(s, x, y, size, outline, w + 2, anchor) + text(s, x, y, size, fill, w, anchor)


def svg(width, height, body, defs="", crisp=False):
    """A whole SVG document of the given pixel size. crisp turns off
    anti-aliasing, for the indexed icons whose pixels must each take one
    palette colour."""
    extra = ' shape-rendering="crispEdges"' if crisp else ""
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"%s>\n%s%s\n</svg>\n'
            % (width, height, width, height, extra, d, "\n".join(body) if isinstance(body, list) else body))
