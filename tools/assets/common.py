"""Colour arithmetic, deterministic noise and the file writers every picture uses."""

import math
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")


# ---------------------------------------------------------------------------
# Small helpers: colour arithmetic, deterministic noise, file writers
# ---------------------------------------------------------------------------

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t,
            a[1] + (b[1] - a[1]) * t,
            a[2] + (b[2] - a[2]) * t)


def scale(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def hash_u32(x, y, seed):
    """A fixed 32-bit integer hash of (x, y, seed)."""
    h = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h = ((h ^ (h >> 16)) * 2246822519) & 0xFFFFFFFF
    return h ^ (h >> 15)


def hash01(x, y, seed):
    return hash_u32(x, y, seed) / 4294967296.0


class ValueNoise:
    """Smooth value noise over a 256 x 256 lattice that wraps around."""

    SIZE = 256

    def __init__(self, seed):
        n = self.SIZE
        self.t = [hash01(i % n, i // n, seed) for i in range(n * n)]

    def at(self, x, y):
        xf = math.floor(x)
        yf = math.floor(y)
        fx = x - xf
        fy = y - yf
        fx = fx * fx * (3.0 - 2.0 * fx)
        fy = fy * fy * (3.0 - 2.0 * fy)
        xi = int(xf) & 255
        yi = int(yf) & 255
        x1 = (xi + 1) & 255
        y0 = yi << 8
        y1 = ((yi + 1) & 255) << 8
        t = self.t
        a = t[y0 + xi] + (t[y0 + x1] - t[y0 + xi]) * fx
        b = t[y1 + xi] + (t[y1 + x1] - t[y1 + xi]) * fx
        return a + (b - a) * fy

    def fbm(self, x, y, octaves=4, gain=0.5):
        total = 0.0
        amp = 1.0
        norm = 0.0
        for o in range(octaves):
            total += amp * self.at(x, y)
            norm += amp
            amp *= gain
            x = x * 2.03 + 17.1 * (o + 1)
            y = y * 2.03 + 9.7 * (o + 1)
        return total / norm


def to_bytes(pixels):
    out = bytearray()
    for r, g, b in pixels:
        out += bytes((int(clamp(r, 0, 255) + 0.5),
                      int(clamp(g, 0, 255) + 0.5),
                      int(clamp(b, 0, 255) + 0.5)))
    return bytes(out)


def run_convert(args):
    subprocess.run(["convert"] + args, check=True)


def write_jpeg(name, w, h, pixels, quality):
    """Encodes an RGB pixel list as a baseline JPEG through ImageMagick."""
    assert len(pixels) == w * h
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "in.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h))
            f.write(to_bytes(pixels))
        run_convert([ppm, "-strip", "-interlace", "none",
                     "-sampling-factor", "1x1", "-quality", str(quality),
                     "jpg:" + os.path.join(ASSETS, name)])


def write_bmp24(name, w, h, pixels):
    """Uncompressed 24-bit BMP: BITMAPINFOHEADER, bottom-up rows padded to 4 bytes."""
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = pixels[y * w + x]
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        data += row
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data),
                       2835, 2835, 0, 0)
    with open(os.path.join(ASSETS, name), "wb") as f:
        f.write(header + info + bytes(data))


def write_png(path, w, h, rgba):
    """Writes 8-bit RGBA rows (bytes of 4 w each) as a PNG, without metadata."""
    import zlib

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + bytes(row) for row in rgba)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))
