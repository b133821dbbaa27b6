"""Operation buttons: light bevelled face, accent colour, bold dark symbol."""

from .common import *  # noqa: F401,F403  (the helpers every picture uses)


def seg_dist2(px_, py_, ax, ay, bx, by):
    dx = bx - ax
    dy = by - ay
    t = ((px_ - ax) * dx + (py_ - ay) * dy) / (dx * dx + dy * dy)
    t = clamp(t)
    ex = px_ - (ax + dx * t)
    ey = py_ - (ay + dy * t)
    return ex * ex + ey * ey


def in_triangle(px_, py_, a, b, c):
    def side(p1, p2):
        return (px_ - p2[0]) * (p1[1] - p2[1]) - (p1[0] - p2[0]) * (py_ - p2[1])
    d1 = side(a, b)
    d2 = side(b, c)
    d3 = side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


class Shape:
    """A symbol made of strokes (segments with a width), dots and triangles."""

    def __init__(self):
        self.strokes = []     # (ax, ay, bx, by, half width)
        self.dots = []        # (cx, cy, r)
        self.tris = []        # (a, b, c)

    def stroke(self, ax, ay, bx, by, width):
        self.strokes.append((ax, ay, bx, by, width / 2.0))

    def dot(self, x, y, r):
        self.dots.append((x, y, r))

    def tri(self, a, b, c):
        self.tris.append((a, b, c))

    def inside(self, x, y):
        for ax, ay, bx, by, r in self.strokes:
            if seg_dist2(x, y, ax, ay, bx, by) <= r * r:
                return True
        for cx, cy, r in self.dots:
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                return True
        for a, b, c in self.tris:
            if in_triangle(x, y, a, b, c):
                return True
        return False

    def coverage(self, x, y, ss=4, size=1.0):
        """The share of the square of side `size` at (x, y) the shape covers."""
        hits = 0
        for j in range(ss):
            for i in range(ss):
                if self.inside(x + (i + 0.5) / ss * size, y + (j + 0.5) / ss * size):
                    hits += 1
        return hits / (ss * ss)


def button_symbol(name, w, h):
    s = Shape()
    cx = w / 2.0
    cy = h / 2.0
    if name == "addition":
        s.stroke(cx - 7.5, cy, cx + 7.5, cy, 3.4)
        s.stroke(cx, cy - 7.5, cx, cy + 7.5, 3.4)
    elif name == "subtraktion":
        s.stroke(cx - 8.0, cy, cx + 8.0, cy, 3.4)
    elif name == "multi":
        d = 5.6
        s.stroke(cx - d, cy - d, cx + d, cy + d, 3.3)
        s.stroke(cx - d, cy + d, cx + d, cy - d, 3.3)
    elif name == "division":
        s.dot(cx, cy - 5.0, 2.9)
        s.dot(cx, cy + 5.0, 2.9)
    elif name == "powerof":
        # a small x on the baseline and a raised, smaller y
        x0 = cx - 4.0
        y0 = cy + 2.5
        d = 4.4
        s.stroke(x0 - d, y0 - d, x0 + d, y0 + d, 2.8)
        s.stroke(x0 - d, y0 + d, x0 + d, y0 - d, 2.8)
        yx = cx + 6.5
        yt = cy - 9.0
        s.stroke(yx - 3.0, yt, yx, yt + 5.0, 2.0)
        s.stroke(yx + 3.0, yt, yx - 1.6, yt + 8.6, 2.0)
    elif name == "change":
        # arrow up: the result goes back into field 1
        ax = cx - 3.0
        s.stroke(ax, cy + 11.0, ax, cy - 2.0, 3.6)
        s.tri((ax, cy - 12.5), (ax - 8.0, cy - 3.0), (ax + 8.0, cy - 3.0))
        # a small "1" beside it
        ox = cx + 11.0
        s.stroke(ox, cy - 2.0, ox, cy + 9.5, 2.0)
        s.stroke(ox, cy - 2.0, ox - 2.6, cy + 0.8, 1.8)
        s.stroke(ox - 2.6, cy + 9.5, ox + 2.6, cy + 9.5, 1.8)
    else:
        raise ValueError(name)
    return s


BUTTONS = [
    # name, width, height, accent colour
    ("addition", 66, 26, (52, 150, 82)),
    ("subtraktion", 66, 25, (206, 66, 54)),
    ("multi", 67, 27, (52, 104, 204)),
    ("division", 65, 26, (222, 150, 28)),
    ("powerof", 67, 27, (138, 74, 186)),
    ("change", 65, 34, (0, 146, 150)),
]


def make_button(name, w, h, accent, pressed, ratio=1):
    """The button at `ratio` device pixels a pixel (2 for <name>@2x.jpg): the
    bevel and the face's shading per logical pixel, the symbol sampled at the
    device pixels, so that it stays sharp on a screen scaled by 2."""
    white = (255, 255, 255)
    ink = scale(accent, 0.32)                      # dark symbol in the button's hue
    top = mix(white, accent, 0.14)
    bottom = mix(white, accent, 0.42)
    border = mix((60, 60, 60), accent, 0.25)
    light = mix(white, accent, 0.04)
    shade = mix((120, 120, 120), accent, 0.35)
    if pressed:
        top, bottom = scale(bottom, 0.86), scale(top, 0.90)
        light, shade = mix(shade, (40, 40, 40), 0.3), mix(white, accent, 0.25)
    sym = button_symbol(name, w, h)
    off = 1 if pressed else 0
    px = []
    for Y in range(h * ratio):
        y = Y // ratio
        t = y / (h - 1)
        # a slight glossy break across the upper half
        face = mix(top, bottom, t)
        if not pressed and t < 0.45:
            face = mix(face, white, 0.18 * (1.0 - t / 0.45))
        for X in range(w * ratio):
            x = X // ratio
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge == 0:
                c = border
            elif edge <= 2 and (x <= 2 or y <= 2) and not (x >= w - 3 or y >= h - 3):
                c = mix(face, light, 0.85 if edge == 1 else 0.45)
            elif edge <= 2 and (x >= w - 3 or y >= h - 3):
                c = mix(face, shade, 0.85 if edge == 1 else 0.45)
            else:
                c = face
            if pressed and edge >= 1 and (x <= 4 or y <= 4):
                # inset: the face sinks under a soft shadow at the top left
                k = min(x, y)
                c = scale(c, 0.92 + 0.02 * min(k, 4))
            sx = X / ratio - off
            sy = Y / ratio - off
            # a light relief line under the symbol, then the symbol itself
            hl = sym.coverage(sx, sy - 1, size=1.0 / ratio)
            cv = sym.coverage(sx, sy, size=1.0 / ratio)
            if hl > 0.0:
                c = mix(c, white, 0.55 * hl)
            if cv > 0.0:
                c = mix(c, ink, cv)
            px.append(c)
    suffix = ("_down" if pressed else "") + ("@%dx" % ratio if ratio > 1 else "")
    write_jpeg(name + suffix + ".jpg", w * ratio, h * ratio, px, 95)


def make_buttons():
    for name, w, h, accent in BUTTONS:
        make_button(name, w, h, accent, False)
        make_button(name, w, h, accent, True)


def make_buttons_2x():
    for name, w, h, accent in BUTTONS:
        make_button(name, w, h, accent, False, 2)
        make_button(name, w, h, accent, True, 2)
