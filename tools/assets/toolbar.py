"""Toolbar image list: 16 x 16 glyphs on the mask colour (192,192,192), and their 24 and 32 pixel versions."""

import math
import os

from .common import *  # noqa: F401,F403  (the helpers every picture uses)


MASK = (192, 192, 192)
GLYPH_COLOURS = {
    ".": MASK,
    "k": (0, 0, 0),
    "w": (255, 255, 255),
    "L": (224, 224, 224),
    "g": (128, 128, 128),
    "d": (64, 64, 64),
    "y": (255, 255, 0),
    "Y": (128, 128, 0),
    "b": (0, 0, 128),
    "B": (0, 0, 255),
    "r": (255, 0, 0),
    "R": (128, 0, 0),
    "c": (0, 255, 255),
    "C": (0, 128, 128),
    "G": (0, 128, 0),
    "l": (0, 255, 0),
}

GLYPHS = {
    1: [  # new page
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkwk....",
        "..kwwwwwwkwwk...",
        "..kwwwwwwkkkkk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kkkkkkkkkkkk..",
        "................",
    ],
    2: [  # open folder
        "................",
        "................",
        "................",
        ".kkkk...........",
        "kyyyyk..........",
        "kywyyykkkkkkk...",
        "kwyywyyyyyyyk...",
        "kywyywyyyyyyk...",
        "kwyykkkkkkkkkkkk",
        "kyykYYYYYYYYYYk.",
        "kykYYYYYYYYYYk..",
        "kkYYYYYYYYYYk...",
        "kYYYYYYYYYYk....",
        "kkkkkkkkkkk.....",
        "................",
        "................",
    ],
    3: [  # floppy disk
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kCkwwwwwwwwkCk.",
        ".kCkwwwwwwwwkCk.",
        ".kCkwggggggwkCk.",
        ".kCkwwwwwwwwkCk.",
        ".kCkwggggggwkCk.",
        ".kCCkkkkkkkkCCk.",
        ".kCCCCCCCCCCCCk.",
        ".kCCkkkkkkkkCCk.",
        ".kCCkLLLkddkCCk.",
        ".kCCkLLLkddkCCk.",
        ".kCCkLLLkddkCCk.",
        ".kCCkLLLLLLkCCk.",
        "..kkkkkkkkkkkkk.",
        "................",
    ],
    4: [  # printer
        "................",
        "....kkkkkkkk....",
        "....kwwwwwwk....",
        "....kwggggwk....",
        "....kwwwwwwk....",
        "..kkkkkkkkkkkk..",
        ".kLLLLLLLLLLLLk.",
        ".kLLLLLLLLLlGLk.",
        ".kLLLLLLLLLLLLk.",
        ".kggggggggggggk.",
        ".kkkkkkkkkkkkkk.",
        "..kdwwwwwwwwdk..",
        "...kwggggggwk...",
        "...kwwwwwwwwk...",
        "...kkkkkkkkkk...",
        "................",
    ],
    5: [  # scissors
        "................",
        "....k.....k.....",
        "....kk...kk.....",
        "....gk...kg.....",
        ".....kk.kk......",
        ".....gk.kg......",
        "......kkk.......",
        ".......k........",
        "......b.b.......",
        ".....bb.bb......",
        "..bbbb...bbbb...",
        ".bb..bb.bb..bb..",
        ".b....b.b....b..",
        ".bb..bb.bb..bb..",
        "..bbbb...bbbb...",
        "................",
    ],
    6: [  # copy: two overlapping pages
        "kkkkkkk.........",
        "kwwwwwkk........",
        "kwbbbwkwk.......",
        "kwwwwwkkkk......",
        "kwbbbbbbwk......",
        "kwwwwwkkkkkkk...",
        "kwbbbbkwwwwwkk..",
        "kwwwwwkwbbbwkwk.",
        "kwbbbbkwwwwwkkkk",
        "kwwwwwkwbbbbbbwk",
        "kkkkkkkwwwwwwwwk",
        "......kwbbbbbbwk",
        "......kwwwwwwwwk",
        "......kwbbbbbbwk",
        "......kwwwwwwwwk",
        "......kkkkkkkkkk",
    ],
    7: [  # paste: clipboard with a page
        "....kkkkk.......",
        ".kkkkgggkkkk....",
        "kYYkwwwwwkYYk...",
        "kYYkkkkkkkYYk...",
        "kYYYYYYYYYYYk...",
        "kYYYYYYYYYYYk...",
        "kYYYYYYkkkkkkk..",
        "kYYYYYYkwwwwwkk.",
        "kYYYYYYkwbbbwkwk",
        "kYYYYYYkwwwwwkkk",
        "kYYYYYYkwbbbbbwk",
        "kYYYYYYkwwwwwwwk",
        "kYYYYYYkwbbbbbwk",
        "kkkkkkkkwwwwwwwk",
        ".......kwbbbbbwk",
        ".......kkkkkkkkk",
    ],
    8: [  # delete
        "................",
        "................",
        "..RR.......RR...",
        "..RrR.....RrR...",
        "...RrR...RrR....",
        "....RrR.RrR.....",
        ".....RrRrR......",
        "......RrR.......",
        ".....RrRrR......",
        "....RrR.RrR.....",
        "...RrR...RrR....",
        "..RrR.....RrR...",
        "..RR.......RR...",
        "................",
        "................",
        "................",
    ],
    9: [  # undo
        "................",
        "................",
        "................",
        "....b...........",
        "...bb...........",
        "..bbbbbbbbbb....",
        ".bbbbbbbbbbbbb..",
        "..bbbbbbbbbbbbb.",
        "...bb......bbbb.",
        "....b.......bbb.",
        "............bbb.",
        "...........bbb..",
        ".........bbbb...",
        "........bbb.....",
        "................",
        "................",
    ],
    11: [  # find
        "................",
        "....kkkk........",
        "..kkwwcckk......",
        "..kwwcccck......",
        ".kwccccccck.....",
        ".kcccccccck.....",
        ".kcccccccck.....",
        ".kcccccccck.....",
        "..kcccccck......",
        "..kkcccckkd.....",
        "....kkkk.ddd....",
        "..........ddd...",
        "...........ddd..",
        "............ddd.",
        ".............dd.",
        "................",
    ],
    12: [  # help
        "................",
        ".....bbbbb......",
        "....bBBBBBb.....",
        "...bBBbbbBBb....",
        "...bBBb.bBBb....",
        "....bb..bBBb....",
        ".......bBBb.....",
        "......bBBb......",
        "......bBBb......",
        "......bBBb......",
        ".......bb.......",
        "......bbbb......",
        "......bBBb......",
        "......bBBb......",
        ".......bb.......",
        "................",
    ],
    13: [  # properties: a list on a card
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kbbbbbbbbbbbbk.",
        ".kkkkkkkkkkkkkk.",
        ".kwwwwwwwwwwwwk.",
        ".kwrrwkkkkkkwwk.",
        ".kwrrwwwwwwwwwk.",
        ".kwwwwwwwwwwwwk.",
        ".kwGGwkkkkkkkwk.",
        ".kwGGwwwwwwwwwk.",
        ".kwwwwwwwwwwwwk.",
        ".kwBBwkkkkkwwwk.",
        ".kwBBwwwwwwwwwk.",
        ".kwwwwwwwwwwwwk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
}
# redo is undo mirrored
GLYPHS[10] = [row[::-1] for row in GLYPHS[9]]


def make_toolbar():
    for n in range(1, 14):
        rows = GLYPHS[n]
        assert len(rows) == 16, n
        px = []
        for r in rows:
            assert len(r) == 16, (n, r)
            px.extend(GLYPH_COLOURS[ch] for ch in r)
        write_bmp24("iml%02d.bmp" % n, 16, 16, px)


def make_toolbar_sizes():
    """The toolbar's glyphs at 24 and 32 pixels as PNG with transparency, for
    screens scaled by 1.5 and 2: 32 doubles every pixel (the glyphs are pixel
    drawings), 24 takes each pixel's area-weighted mean of the glyph under it."""
    os.makedirs(os.path.join(ASSETS, "toolbar"), exist_ok=True)
    for n in range(1, 14):
        rows = GLYPHS[n]
        for size in (24, 32):
            scale_ = 16 / size
            out = []
            for y in range(size):
                row = bytearray()
                for x in range(size):
                    acc = [0.0, 0.0, 0.0, 0.0]
                    x0, x1, y0, y1 = x * scale_, (x + 1) * scale_, y * scale_, (y + 1) * scale_
                    for sy in range(int(y0), min(16, math.ceil(y1))):
                        wy = min(y1, sy + 1) - max(y0, sy)
                        for sx in range(int(x0), min(16, math.ceil(x1))):
                            wx = min(x1, sx + 1) - max(x0, sx)
                            c = GLYPH_COLOURS[rows[sy][sx]]
                            if c == MASK:
                                continue
                            w = wx * wy
                            acc[0] += c[0] * w
                            acc[1] += c[1] * w
                            acc[2] += c[2] * w
                            acc[3] += w
                    if acc[3] > 0:
                        row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                                      round(255 * acc[3] / (scale_ * scale_))))
                    else:
                        row += b"\x00\x00\x00\x00"
                out.append(row)
            write_png(os.path.join(ASSETS, "toolbar", "iml%02d-%d.png" % (n, size)), size, size, out)
