#!/usr/bin/env python3
"""Draws the nitro trail's radial mask.

    nitro_mask.py <out dir>

writes <out dir>/sfumaCirc.png, 64 x 64 white texels whose alpha is 0 inside a circle of
a quarter of the side round the centre and rises smoothly to 255 at half the side and
beyond, so that the trail shows towards the screen's edges and leaves its middle (the
car) clear. The texture writer turns it into Gfx/AfterEffects/Pictures/sfumaCirc.tpl.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402

SIDE = 64
INNER = 0.25  # of the side: fully clear inside
OUTER = 0.5   # of the side: fully shown beyond


def alpha(x, y):
    centre = (SIDE - 1) / 2.0
    r = math.hypot(x - centre, y - centre) / SIDE
    t = min(1.0, max(0.0, (r - INNER) / (OUTER - INNER)))
    return int(round(255 * t * t * (3 - 2 * t)))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rgba = []
    for y in range(SIDE):
        for x in range(SIDE):
            rgba += [255, 255, 255, alpha(x, y)]
    with open(os.path.join(out, "sfumaCirc.png"), "wb") as f:
        f.write(png(SIDE, SIDE, rgba))


if __name__ == "__main__":
    main()
