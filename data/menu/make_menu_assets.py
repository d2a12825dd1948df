#!/usr/bin/env python3
"""Draws the sample menu's pictures and synthesises its sounds.

    make_menu_assets.py <out dir>

writes <out dir>/logo.png (the menu's logo page, 64 x 32: two bands and a frame),
common.png (the common library's page, 16 x 16: a checker), click.wav (the focus click,
a short 2 kHz blip), press.wav (the press, a falling tone) and swish.wav (the menu's own
sound, a soft noise burst). The build turns the pages into texture archives (texwrite)
and the sounds into wave banks (bankwrite).
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png, write_wav  # noqa: E402

RATE = 32000


def logo():
    # An orange band over a white one inside a dark frame two pixels wide.
    width, height = 64, 32
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            if x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
                rgba += bytes((20, 20, 30, 255))
            elif y < height // 2:
                rgba += bytes((240, 140, 30, 255))
            else:
                rgba += bytes((245, 245, 245, 255))
    return width, height, rgba


def checker():
    width, height = 16, 16
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            light = ((x // 4) + (y // 4)) % 2 == 0
            rgba += bytes((200, 200, 200, 255) if light else (90, 90, 90, 255))
    return width, height, rgba


def click():
    n = int(0.06 * RATE)
    return [14000.0 * math.sin(2 * math.pi * 2000.0 * i / RATE) * (1.0 - i / n) for i in range(n)]


def press():
    n = int(0.2 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        hz = 900.0 - 500.0 * i / n
        phase += 2 * math.pi * hz / RATE
        out.append(16000.0 * math.sin(phase) * min(1.0, i / 200.0) * (1.0 - i / n))
    return out


def swish():
    # A fixed pseudo-random sequence, so that the build is reproducible.
    n, seed, out = int(0.25 * RATE), 12345, []
    for i in range(n):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(((seed >> 8) % 16001 - 8000) * math.sin(math.pi * i / n))
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_menu_assets.py <out dir>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (width, height, rgba) in (("logo", logo()), ("common", checker())):
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(width, height, rgba))
    write_wav(os.path.join(folder, "click.wav"), RATE, click())
    write_wav(os.path.join(folder, "press.wav"), RATE, press())
    write_wav(os.path.join(folder, "swish.wav"), RATE, swish())


if __name__ == "__main__":
    main()
