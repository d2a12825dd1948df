#!/usr/bin/env python3
"""Draws the career screens' medal libraries: "iconsMedalsBig.lib" (a season race's medal:
gold, silver, bronze, none, locked) and "iconsMedalsCh.lib" (a challenge's state: failed,
locked, open, passed).

    make_medal_icons.py <out dir>

Each texture is an 8 x 8 cell of one colour (the table below) in the library's page
<out dir>/<library>.png, 8 cells wide; its id is the name's text-key identifier (QBID, as
the screens look pictures up). <out dir>/<library>.lib.rec is the library's record source
for recwrite; the build turns the page into <library>.bin with texwrite, as the page
"<library>".
"""
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402
from make_gear_icons import qbid  # noqa: E402

CELL = 8
COLUMNS = 8

LIBRARIES = {
    "iconsMedalsBig": [("medal1_big", 0xE8B830), ("medal2_big", 0xC0C0C8), ("medal3_big", 0xB06830),
                       ("medal4_big", 0x406080), ("medal5_big", 0x602020)],
    "iconsMedalsCh": [("icona_fail", 0xC02020), ("icona_nd", 0x505050), ("icona_d", 0x3070D0),
                      ("icona_pass", 0x30B040)],
}


def write(folder, library, textures):
    width, height = CELL * COLUMNS, CELL
    rgba = bytearray(width * height * 4)
    for k, (_, colour) in enumerate(textures):
        for y in range(CELL):
            for x in range(CELL * k, CELL * (k + 1)):
                at = 4 * (y * width + x)
                rgba[at:at + 4] = bytes((colour >> 16, colour >> 8 & 0xFF, colour & 0xFF, 255))
    with open(os.path.join(folder, library + ".png"), "wb") as out:
        out.write(png(width, height, rgba))
    lines = ["# The library %s.lib (written by make_medal_icons.py)." % library,
             "key NumRes 1", "string szName %s.bin" % library, "bool bStatic 0", "EndStruct",
             "key NumTex 1", "string szName %s" % library, "int iResNr 0",
             "int iSizeX %d" % width, "int iSizeY %d" % height, "EndStruct",
             "key NumSpr %d" % len(textures)]
    for k, (name, _) in enumerate(textures):
        ident = qbid(name)
        lines += ["# %s" % name,
                  "int dwID %d" % (ident - (1 << 32) if ident >= 1 << 31 else ident),
                  "int iTexNr 0", "int aiX %d %d" % (CELL * k, CELL * (k + 1)), "int aiY 0 %d" % CELL,
                  "bool bRot 0", "EndStruct"]
    with open(os.path.join(folder, library + ".lib.rec"), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_medal_icons.py <out dir>")
    os.makedirs(sys.argv[1], exist_ok=True)
    for library, textures in LIBRARIES.items():
        write(sys.argv[1], library, textures)


if __name__ == "__main__":
    main()
