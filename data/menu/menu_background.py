#!/usr/bin/env python3
"""Draws the frames of the menus' background movie.

    menu_background.py <out dir>

writes <out dir>/sfmenu_0.png ... sfmenu_7.png (64 x 48): a dark blue field crossed by
a lighter band that moves down one eighth of the height each frame, so the movie plays
round. The build turns them into Movies\\WII\\Sfmenu.thp (moviewrite).
"""
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402

WIDTH, HEIGHT, FRAMES = 64, 48, 8


def frame(n):
    band = n * HEIGHT // FRAMES
    rgba = bytearray()
    for y in range(HEIGHT):
        lit = (y - band) % HEIGHT < HEIGHT // 6
        for x in range(WIDTH):
            rgba += bytes((60, 90, 160, 255)) if lit else bytes((15, 25, 60, 255))
    return rgba


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for n in range(FRAMES):
        with open(os.path.join(out, "sfmenu_%d.png" % n), "wb") as f:
            f.write(png(WIDTH, HEIGHT, frame(n)))


if __name__ == "__main__":
    main()
