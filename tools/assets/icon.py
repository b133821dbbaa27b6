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


def make_icon_sizes():
    """The icon for the desktop's icon theme: the 32 x 32 drawing as SVG
    (one square a pixel, so it stays crisp at any size) and as PNG at each
    size of ICON_SIZES, each pixel the area-weighted mean of the drawing
    under it (whole multiples stay exact; 16 and 24 average neighbours)."""
    g = icon_pixels()
    n = 32
    rects = []
    for y in range(n):
        x = 0
        while x < n:
            c = g[y][x]
            run = 1
            while x + run < n and g[y][x + run] == c:
                run += 1
            if c is not None:
                r, gg, b = VGA16[c]
                rects.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="#{r:02x}{gg:02x}{b:02x}"/>')
            x += run
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32" '
           'shape-rendering="crispEdges">\n' + "\n".join(rects) + "\n</svg>\n")
    folder = os.path.join(ASSETS, "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "vantorel.svg"), "w") as f:
        f.write(svg)
    for size in ICON_SIZES:
        rows = []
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
