"""image1.jpg: a pebble beach seen from close up, focused in the middle."""

import math

from .common import *  # noqa: F401,F403  (the helpers every picture uses)


def box_blur_row(row, radius):
    """Running-mean blur of one list of RGB tuples, clamped at the ends."""
    if radius <= 0:
        return row
    n = len(row)
    k = 2 * radius + 1
    sr = sg = sb = 0.0
    for i in range(-radius, radius + 1):
        c = row[min(max(i, 0), n - 1)]
        sr += c[0]
        sg += c[1]
        sb += c[2]
    out = []
    for i in range(n):
        out.append((sr / k, sg / k, sb / k))
        a = row[min(i + radius + 1, n - 1)]
        b = row[max(i - radius, 0)]
        sr += a[0] - b[0]
        sg += a[1] - b[1]
        sb += a[2] - b[2]
    return out


def make_pebbles(ratio=1):
    """At `ratio` device pixels a pixel (2: image1@2x.jpg), as the background."""
    w, h = 586, 725
    W, H = w * ratio, h * ratio
    y_h = -300.0          # horizon row, above the picture
    A = 15900.0           # depth scale
    B = 9.3               # lateral scale
    cx = w / 2.0
    tex = ValueNoise(21)
    sand_noise = ValueNoise(22)

    palette = [(152, 150, 144), (178, 162, 138), (122, 128, 136),
               (162, 124, 100), (204, 198, 186), (100, 100, 104),
               (140, 136, 120), (186, 176, 160)]
    lx, lz = -0.6, 0.8    # light from the upper left (in ground coordinates)
    RIM = 0.15            # stones end where F2 - F1 drops below this: the sand gap

    cell_cache = {}

    def cell(i, j):
        key = (i, j)
        v = cell_cache.get(key)
        if v is None:
            u = hash_u32(i & 0xFFFF, j & 0xFFFF, 23)
            px_ = i + 0.15 + 0.7 * ((u & 0xFFFF) / 65536.0)
            pz_ = j + 0.15 + 0.7 * ((u >> 16) / 65536.0)
            col = palette[hash_u32(i & 0xFFFF, j & 0xFFFF, 24) % len(palette)]
            col = scale(col, 0.86 + 0.26 * hash01(i & 0xFFFF, j & 0xFFFF, 25))
            v = (px_, pz_, col)
            cell_cache[key] = v
        return v

    rows = []
    for YD in range(H):
        y = (YD + 0.5) / ratio - 0.5
        dy = y - y_h
        Z = A / dy
        hscale = dy / B               # pixels per ground unit across
        row = []
        for XD in range(W):
            x = (XD + 0.5) / ratio - 0.5
            X = (x - cx) / hscale + 0.37
            Zs = Z * 1.25             # stones a little shorter than wide
            ix = math.floor(X)
            iz = math.floor(Zs)
            f1 = f2 = 9.0
            best = None
            for j in (iz - 1, iz, iz + 1):
                for i in (ix - 1, ix, ix + 1):
                    c = cell(i, j)
                    ddx = X - c[0]
                    ddz = Zs - c[1]
                    d = ddx * ddx + ddz * ddz
                    if d < f1:
                        f2 = f1
                        f1 = d
                        best = (c, ddx, ddz)
                    elif d < f2:
                        f2 = d
            f1 = math.sqrt(f1)
            f2 = math.sqrt(f2)
            e = f2 - f1
            c, ddx, ddz = best
            # sand between the stones
            sn = sand_noise.at(X * 9.0, Zs * 9.0)
            sand = scale((112, 100, 86), 0.75 + 0.35 * sn)
            # domed stone: height from the distance to its edge
            hgt = math.sqrt(clamp((e - RIM) / 0.38))
            rad = (f1 + f2) * 0.5
            nx = ddx / rad
            nz = ddz / rad
            diffuse = 0.86 + 0.34 * (nx * lx + nz * lz) * 1.2
            sx = nx - 0.35 * lx
            sz = nz - 0.35 * lz
            gloss = math.exp(-(sx * sx + sz * sz) / 0.03) * 0.22
            t = tex.fbm(X * 5.0, Zs * 5.0, octaves=3)
            stone = scale(c[2], diffuse * (0.55 + 0.45 * hgt) * (0.9 + 0.2 * t))
            stone = mix(stone, (255, 250, 240), gloss)
            # anti-alias the stone's rim against the sand
            aa = 0.5 / (hscale * ratio) + 0.01
            m = smoothstep(RIM - aa, RIM + aa, e)
            col = mix(sand, stone, m)
            # contact shadow on the sand, away from the light
            if m < 1.0:
                sh = clamp(1.0 - (RIM - e) / RIM) * clamp(0.6 - 0.6 * (nx * lx + nz * lz))
                col = scale(col, 1.0 - 0.35 * sh * (1.0 - m))
            row.append(col)
        rows.append(row)

    # depth of field: far rows strongly blurred, near rows slightly
    def radius_for(y):
        if y < 300:
            return int(round(ratio * 6.0 * (1.0 - y / 300.0) ** 1.5))
        if y > 560:
            return int(round(ratio * 2.5 * (y - 560) / 165.0))
        return 0

    radii = [radius_for((YD + 0.5) / ratio - 0.5) for YD in range(H)]
    rows = [box_blur_row(rows[y], radii[y]) for y in range(H)]
    # vertical pass, per column, with the row's radius
    cols_out = [[None] * H for _ in range(W)]
    for x in range(W):
        col = [rows[y][x] for y in range(H)]
        # prefix sums for a variable-radius vertical mean
        pr = [0.0]
        pg = [0.0]
        pb = [0.0]
        for c in col:
            pr.append(pr[-1] + c[0])
            pg.append(pg[-1] + c[1])
            pb.append(pb[-1] + c[2])
        for y in range(H):
            r = radii[y]
            a = max(0, y - r)
            b = min(H, y + r + 1)
            n = b - a
            cols_out[x][y] = ((pr[b] - pr[a]) / n, (pg[b] - pg[a]) / n, (pb[b] - pb[a]) / n)

    px = []
    for YD in range(H):
        y = (YD + 0.5) / ratio - 0.5
        haze = 0.38 * (1.0 - y / 260.0) if y < 260 else 0.0
        for XD in range(W):
            x = (XD + 0.5) / ratio - 0.5
            c = cols_out[XD][YD]
            c = mix(c, (206, 200, 188), clamp(haze))
            # warm light and a soft vignette
            vx = (x - w / 2) / (w / 2)
            vy = (y - h * 0.45) / (h * 0.6)
            v = 1.0 - 0.22 * clamp(vx * vx + vy * vy)
            c = (c[0] * v * 1.04, c[1] * v * 1.0, c[2] * v * 0.94)
            g = (hash01(XD, YD, 26) - 0.5) * 4.0
            px.append((c[0] + g, c[1] + g, c[2] + g))
    write_jpeg("image1%s.jpg" % ("@%dx" % ratio if ratio > 1 else ""), W, H, px, 90)


def make_pebbles_2x():
    make_pebbles(2)
