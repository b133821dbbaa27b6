"""background.jpg: a quiet landscape (sky, misty hill ridges, meadow)."""

import math

from .common import *  # noqa: F401,F403  (the helpers every picture uses)


def make_background(ratio=1):
    """At `ratio` device pixels a pixel (2: background@2x.jpg): every position
    is sampled at the centre of its device pixel, in the 1x picture's units."""
    w, h = 527, 450
    W, H = w * ratio, h * ratio
    sky_noise = ValueNoise(11)
    ridge_noise = ValueNoise(12)
    tex_noise = ValueNoise(13)

    sky_top = (146, 166, 186)
    sky_low = (222, 220, 210)
    haze = (208, 210, 204)
    horizon = 250.0

    # (base row, amplitude, frequency, colour, texture strength); far to near
    layers = [
        (228.0, 34.0, 1 / 150.0, (170, 180, 192), 0.02),
        (262.0, 26.0, 1 / 115.0, (146, 160, 170), 0.035),
        (300.0, 24.0, 1 / 95.0, (120, 140, 134), 0.05),
        (352.0, 10.0, 1 / 220.0, (132, 146, 110), 0.05),
    ]
    ridges = []
    for i, (base, amp, freq, _, _) in enumerate(layers):
        row = []
        for X in range(W):
            x = (X + 0.5) / ratio - 0.5
            n = ridge_noise.fbm(x * freq + 40.0 * i, 7.3 * i + 3.1, octaves=5)
            r = base + amp * (n - 0.5) * 2.0
            if i == 3:
                # a ragged hedge line where the meadow meets the hills
                r -= 3.5 * ridge_noise.fbm(x / 4.0, 91.0, octaves=2)
            row.append(r)
        ridges.append(row)

    sun_x, sun_y = 410.0, 205.0
    px = []
    for Y in range(H):
        y = (Y + 0.5) / ratio - 0.5
        t = clamp(y / horizon)
        sky_row = mix(sky_top, sky_low, t ** 0.85)
        for X in range(W):
            x = (X + 0.5) / ratio - 0.5
            c = sky_row
            # thin, soft cloud bands
            cl = sky_noise.fbm(x / 170.0, y / 38.0, octaves=5)
            c = mix(c, (238, 236, 230), smoothstep(0.52, 0.78, cl) * 0.35 * (1.0 - t))
            # a faint glow where the sun sits behind the haze
            d2 = (x - sun_x) ** 2 + (y - sun_y) ** 2
            c = mix(c, (252, 240, 218), 0.28 * math.exp(-d2 / (2 * 85.0 ** 2)))
            for li, (base, amp, freq, col, tex) in enumerate(layers):
                r = ridges[li][X]
                cover = clamp((y - r) * ratio + 0.5)
                if cover <= 0.0:
                    continue
                below = y - r
                lc = col
                # woods and grass: fine brightness variation
                if li < 3:
                    n = tex_noise.fbm(x / (9.0 - 2 * li), y / (7.0 - 1.5 * li), octaves=3)
                else:
                    n = tex_noise.fbm(x / 3.0, y / 14.0, octaves=3)
                lc = scale(lc, 1.0 + tex * (n - 0.5) * 4.0)
                if li < 3:
                    # mist collects in the valleys below each ridge
                    lc = mix(lc, haze, clamp(below / 70.0) * 0.45)
                else:
                    # the meadow darkens gently towards the viewer
                    lc = scale(lc, 1.0 - 0.22 * clamp((y - 352.0) / 100.0))
                    lc = scale(lc, 1.0 - 0.16 * clamp(1.0 - below / 6.0))
                c = mix(c, lc, cover)
            # overall softening: a little desaturation and film grain
            lum = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
            c = mix(c, (lum, lum, lum), 0.12)
            g = (hash01(X, Y, 14) - 0.5) * 5.0
            px.append((c[0] + g, c[1] + g, c[2] + g))
    write_jpeg("background%s.jpg" % ("@%dx" % ratio if ratio > 1 else ""), W, H, px, 90)


def make_background_2x():
    make_background(2)
