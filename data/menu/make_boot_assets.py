#!/usr/bin/env python3
"""Draws the pictures of the boot screens.

    make_boot_assets.py <out dir>

writes, 32 x 32 and one solid colour each, the wrist-strap reminder's pictures (the
texture writer makes GfxPak\\NTSC\\<name>.bin of each, its texture named <name>):

    StrapA_English    (200, 40, 40)     StrapB_English    (40, 160, 60)
    StrapA_French     (40, 60, 200)     StrapB_French     (220, 200, 40)
    StrapA_Spanish_US (200, 40, 200)    StrapB_Spanish_US (40, 200, 200)

and the frames of the two sample films (64 x 48, 8 a second; moviewrite makes
Movies\\WII\\intro.thp and IntTeam.thp): intro_0 ... intro_7, a field that brightens
from dark red step by step, and IntTeam_0 ... IntTeam_7, a dark green field with a
light bar that moves right one eighth of the width a frame.
"""
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402

STRAPS = {
    "StrapA_English": (200, 40, 40),
    "StrapB_English": (40, 160, 60),
    "StrapA_French": (40, 60, 200),
    "StrapB_French": (220, 200, 40),
    "StrapA_Spanish_US": (200, 40, 200),
    "StrapB_Spanish_US": (40, 200, 200),
}
FILM_WIDTH, FILM_HEIGHT, FILM_FRAMES = 64, 48, 8


def solid(width, height, colour):
    return bytes(colour + (255,)) * (width * height)


def intro_frame(n):
    return solid(FILM_WIDTH, FILM_HEIGHT, (80 + 20 * n, 20, 20))


def team_frame(n):
    bar = n * FILM_WIDTH // FILM_FRAMES
    rgba = bytearray()
    for _ in range(FILM_HEIGHT):
        for x in range(FILM_WIDTH):
            lit = bar <= x < bar + FILM_WIDTH // FILM_FRAMES
            rgba += bytes((180, 230, 180, 255)) if lit else bytes((20, 70, 30, 255))
    return rgba


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, colour in STRAPS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(32, 32, solid(32, 32, colour)))
    for n in range(FILM_FRAMES):
        with open(os.path.join(out, "intro_%d.png" % n), "wb") as f:
            f.write(png(FILM_WIDTH, FILM_HEIGHT, intro_frame(n)))
        with open(os.path.join(out, "IntTeam_%d.png" % n), "wb") as f:
            f.write(png(FILM_WIDTH, FILM_HEIGHT, team_frame(n)))


if __name__ == "__main__":
    main()
