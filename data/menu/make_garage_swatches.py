#!/usr/bin/env python3
"""Draws the garage's graphics library "garage.lib": nine paintwork swatches
"garage_paint0"-"garage_paint8" (one per team paintwork) and the frame
"garage_frame" that the movie's swatch shape shows until the view puts a swatch in.

    make_garage_swatches.py <out dir>

Each texture is an 8 x 8 cell of one colour in the page <out dir>/garage.png (16 cells
wide, as page sides are powers of two; the first ten used); paintwork p is drawn in
(30 + 25 p, 220 - 20 p, 40 + 24 p), the frame in grey (128, 128, 128). Its id is the name's text-key identifier (QBID, as the view looks the
swatches up). <out dir>/garage.lib.rec is the library's record source for recwrite; the
build turns the page into garage.bin with texwrite, as the page "garage".
"""
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402
from make_gear_icons import qbid  # noqa: E402

CELL = 8
SWATCHES = [("garage_paint%d" % p, (30 + 25 * p, 220 - 20 * p, 40 + 24 * p)) for p in range(9)]
TEXTURES = SWATCHES + [("garage_frame", (128, 128, 128))]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_garage_swatches.py <out dir>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    width, height = CELL * 16, CELL
    rgba = bytearray(width * height * 4)
    for k, (_, colour) in enumerate(TEXTURES):
        for y in range(CELL):
            for x in range(CELL * k, CELL * (k + 1)):
                at = 4 * (y * width + x)
                rgba[at:at + 4] = bytes(colour + (255,))
    with open(os.path.join(folder, "garage.png"), "wb") as out:
        out.write(png(width, height, rgba))
    lines = ["# The library garage.lib (written by make_garage_swatches.py).",
             "key NumRes 1", "string szName garage.bin", "bool bStatic 0", "EndStruct",
             "key NumTex 1", "string szName garage", "int iResNr 0",
             "int iSizeX %d" % width, "int iSizeY %d" % height, "EndStruct",
             "key NumSpr %d" % len(TEXTURES)]
    for k, (name, _) in enumerate(TEXTURES):
        ident = qbid(name)
        lines += ["# %s" % name,
                  "int dwID %d" % (ident - (1 << 32) if ident >= 1 << 31 else ident),
                  "int iTexNr 0", "int aiX %d %d" % (CELL * k, CELL * (k + 1)), "int aiY 0 %d" % CELL,
                  "bool bRot 0", "EndStruct"]
    with open(os.path.join(folder, "garage.lib.rec"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
