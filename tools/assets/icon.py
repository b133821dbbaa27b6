"""Application icon: a calculator whose display holds a long number."""

import math
import os
import struct

from .common import *  # noqa: F401,F403  (the helpers every picture uses)


VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

DIGITS_3x5 = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}


def icon_pixels():
    """Returns 32 x 32 palette indices, None where transparent."""
    BLACK, MAROON, NAVY, SILVER, GREY = 0, 1, 4, 7, 8
    RED, LIME, BLUE, WHITE = 9, 10, 12, 15
    g = [[None] * 32 for _ in range(32)]

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                g[y][x] = c

    # body: black outline with cut corners, raised bevel
    rect(2, 0, 29, 31, SILVER)
    for x in range(2, 30):
        g[0][x] = BLACK
        g[31][x] = BLACK
    for y in range(32):
        g[y][2] = BLACK
        g[y][29] = BLACK
    for (x, y) in ((2, 0), (29, 0), (2, 31), (29, 31)):
        g[y][x] = None
    for x in range(3, 29):
        g[1][x] = WHITE
        g[30][x] = GREY
    for y in range(1, 31):
        g[y][3] = WHITE
        g[y][28] = GREY
    # sunken display with a two-line number running to its edge
    rect(5, 3, 26, 17, BLACK)
    for x in range(5, 27):
        g[3][x] = GREY
        g[17][x] = WHITE
    for y in range(3, 18):
        g[y][5] = GREY
        g[y][26] = WHITE
    for top, text in ((5, "31415"), (11, "92653")):
        x = 7
        for ch in text:
            pat = DIGITS_3x5[ch]
            for dy in range(5):
                for dx in range(3):
                    if pat[dy][dx] == "#" and x + dx <= 25:
                        g[top + dy][x + dx] = LIME
            x += 4
    # keypad: three rows of digit keys, an operation key and a tall "=" key
    def key(x0, y0, x1, y1, face, dark):
        rect(x0, y0, x1, y1, face)
        for x in range(x0, x1 + 1):
            g[y1][x] = dark
        for y in range(y0, y1 + 1):
            g[y][x1] = dark

    for ky in (19, 23, 27):
        for kx in (5, 11, 17):
            key(kx, ky, kx + 3, ky + 2, WHITE, GREY)
    key(22, 19, 26, 21, BLUE, NAVY)
    key(22, 23, 26, 29, RED, MAROON)
    for x in (23, 24):
        g[25][x] = WHITE
        g[27][x] = WHITE
    return g


def small_icon_pixels(size):
    """The icon drawn again for 16 and 24 pixels, where the 32-pixel drawing
    scaled down turns its digits into noise: fewer and larger parts, each
    digit whole and one pixel apart, lime on black as on the display above."""
    BLACK, MAROON, NAVY, GREY = 0, 1, 4, 8
    RED, LIME, BLUE, WHITE, SILVER = 9, 10, 12, 15, 7
    g = [[None] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                g[y][x] = c

    def key(x0, y0, x1, y1, face, dark):
        rect(x0, y0, x1, y1, face)
        rect(x0, y1, x1, y1, dark)
        rect(x1, y0, x1, y1, dark)

    # (body left, right) ; display box ; digits' left and top ; key rows
    if size == 16:
        left, right = 1, 14
        display = (3, 2, 12, 8)
        digits, top = "31", (5, 3)
        keys = [(3, 10, 5, 12), (7, 10, 9, 12)]
        operation = None
        equals = (11, 10, 12, 13)
    else:
        left, right = 2, 21
        display = (4, 2, 19, 10)
        digits, top = "314", (6, 4)
        keys = [(x, y, x + 2, y + 2) for y in (12, 16) for x in (5, 9)]
        operation = (13, 12, 19, 14)
        equals = (13, 16, 19, 21)
    bottom = size - 1
    rect(left, 0, right, bottom, SILVER)
    rect(left, 0, right, 0, BLACK)
    rect(left, bottom, right, bottom, BLACK)
    rect(left, 0, left, bottom, BLACK)
    rect(right, 0, right, bottom, BLACK)
    for (x, y) in ((left, 0), (right, 0), (left, bottom), (right, bottom)):
        g[y][x] = None
    rect(left + 1, 1, right - 1, 1, WHITE)
    rect(left + 1, 1, left + 1, bottom - 1, WHITE)
    rect(left + 1, bottom - 1, right - 1, bottom - 1, GREY)
    rect(right - 1, 1, right - 1, bottom - 1, GREY)
    rect(*display, BLACK)
    x, y = top
    for ch in digits:
        pat = DIGITS_3x5[ch]
        for dy in range(5):
            for dx in range(3):
                if pat[dy][dx] == "#":
                    g[y + dy][x + dx] = LIME
        x += 4
    for k in keys:
        key(*k, WHITE, GREY)
    if operation:
        key(*operation, BLUE, NAVY)
    key(*equals, RED, MAROON)
    # the "=" on its key
    x0, y0, x1, y1 = equals
    middle = (y0 + y1) // 2
    rect(x0 + 1, middle - 1, x1 - 2, middle - 1, WHITE)
    rect(x0 + 1, middle + 1, x1 - 2, middle + 1, WHITE)
    return g


def make_icon():
    g = icon_pixels()
    w = h = 32
    xor = bytearray()
    andm = bytearray()
    for y in range(h - 1, -1, -1):             # bottom-up
        row = g[y]
        for x in range(0, w, 2):
            a = row[x] if row[x] is not None else 0
            b = row[x + 1] if row[x + 1] is not None else 0
            xor.append((a << 4) | b)
        while len(xor) % 4:
            xor.append(0)
        bits = 0
        mrow = bytearray()
        for x in range(w):
            bits = (bits << 1) | (1 if row[x] is None else 0)
            if x % 8 == 7:
                mrow.append(bits)
                bits = 0
        while len(mrow) % 4:
            mrow.append(0)
        andm += mrow
    palette = b"".join(struct.pack("<BBBB", b, gg, r, 0) for r, gg, b in VGA16)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0,
                       len(xor) + len(andm), 0, 0, 16, 0)
    image = info + palette + bytes(xor) + bytes(andm)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(image), 6 + 16)
    with open(os.path.join(ASSETS, "vantorel.ico"), "wb") as f:
        f.write(icondir + entry + image)
    run_convert([os.path.join(ASSETS, "vantorel.ico"), "-strip",
                 "-define", "png:exclude-chunks=date,time",
                 "png32:" + os.path.join(ASSETS, "vantorel.png")])


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


SEGMENTS = {  # seven-segment digits: a top, b c right, d bottom, e f left, g middle
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def icon_svg():
    """The 32 x 32 drawing as vector shapes: the body and its bevel as
    polygons, the display's digits as seven-segment strokes, the keys as
    rectangles over their shadows. Scales to any size without steps."""
    hexc = {name: f"#{r:02x}{g:02x}{b:02x}" for name, (r, g, b) in
            zip(("black", "maroon", "navy", "silver", "grey", "red", "lime", "blue", "white"),
                (VGA16[i] for i in (0, 1, 4, 7, 8, 9, 10, 12, 15)))}
    parts = [
        # body: black outline, silver face, raised bevel
        f'<rect x="2" y="0" width="28" height="32" rx="1" fill="{hexc["black"]}"/>',
        f'<rect x="3" y="1" width="26" height="30" fill="{hexc["silver"]}"/>',
        f'<path d="M3 1H29L28 2H4V30L3 31Z" fill="{hexc["white"]}"/>',
        f'<path d="M29 1V31H3L4 30H28V2Z" fill="{hexc["grey"]}"/>',
        # display, sunken
        f'<rect x="5" y="3" width="22" height="15" fill="{hexc["grey"]}"/>',
        f'<path d="M27 3V18H5L6 17H26V4Z" fill="{hexc["white"]}"/>',
        f'<rect x="6" y="4" width="20" height="13" fill="{hexc["black"]}"/>',
    ]
    strokes = []
    for top, text in ((5, "31415"), (11, "92653")):
        for i, ch in enumerate(text):
            x0, x1 = 7.5 + 4 * i, 9.5 + 4 * i
            y0, y1, y2 = top + 0.5, top + 2.5, top + 4.5
            lines = {"a": (x0, y0, x1, y0), "b": (x1, y0, x1, y1), "c": (x1, y1, x1, y2),
                     "d": (x0, y2, x1, y2), "e": (x0, y1, x0, y2), "f": (x0, y0, x0, y1),
                     "g": (x0, y1, x1, y1)}
            for seg in SEGMENTS[ch]:
                xa, ya, xb, yb = lines[seg]
                strokes.append(f"M{xa:g} {ya:g}L{xb:g} {yb:g}")
    parts.append(f'<path d="{"".join(strokes)}" fill="none" stroke="{hexc["lime"]}" '
                 'stroke-width="1" stroke-linecap="square"/>')

    def key(x0, y0, x1, y1, face, dark):
        parts.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0 + 1}" height="{y1 - y0 + 1}" fill="{hexc[dark]}"/>')
        parts.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{hexc[face]}"/>')

    for ky in (19, 23, 27):
        for kx in (5, 11, 17):
            key(kx, ky, kx + 3, ky + 2, "white", "grey")
    key(22, 19, 26, 21, "blue", "navy")
    key(22, 23, 26, 29, "red", "maroon")
    parts.append(f'<path d="M23 25H25V26H23ZM23 27H25V28H23Z" fill="{hexc["white"]}"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n'
            + "\n".join(parts) + "\n</svg>\n")


def make_icon_sizes():
    """The icon for the desktop's icon theme: the 32 x 32 drawing as vector
    shapes (SVG), redrawn for 16 and 24 pixels, and at each larger size of
    ICON_SIZES each pixel the area-weighted mean of the drawing under it
    (whole multiples stay exact)."""
    g = icon_pixels()
    n = 32
    svg = icon_svg()
    folder = os.path.join(ASSETS, "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "vantorel.svg"), "w") as f:
        f.write(svg)
    for size in ICON_SIZES:
        rows = []
        if size < n:
            for row in small_icon_pixels(size):
                rows.append(b"".join(bytes(VGA16[c]) + b"\xff" if c is not None else b"\x00\x00\x00\x00"
                                     for c in row))
            write_png(os.path.join(folder, f"vantorel-{size}.png"), size, size, rows)
            continue
        scale = n / size
        for y in range(size):
            row = bytearray()
            for x in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                x0, x1, y0, y1 = x * scale, (x + 1) * scale, y * scale, (y + 1) * scale
                for sy in range(int(y0), min(n, math.ceil(y1))):
                    wy = min(y1, sy + 1) - max(y0, sy)
                    for sx in range(int(x0), min(n, math.ceil(x1))):
                        wx = min(x1, sx + 1) - max(x0, sx)
                        c = g[sy][sx]
                        if c is None:
                            continue
                        w = wx * wy
                        r, gg, b = VGA16[c]
                        acc[0] += r * w
                        acc[1] += gg * w
                        acc[2] += b * w
                        acc[3] += w
                area = scale * scale
                alpha = acc[3] / area
                if acc[3] > 0:
                    row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                                  round(255 * alpha)))
                else:
                    row += b"\x00\x00\x00\x00"
            rows.append(row)
        write_png(os.path.join(folder, f"vantorel-{size}.png"), size, size, rows)
