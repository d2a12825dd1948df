#!/usr/bin/env python3
"""Draws the gear pictures of the sample items into the graphics library "iconsGear.lib".

    make_gear_icons.py <Items.xml> <out dir>

Every "BitmapName" and "TextureName" of the items becomes one texture of the library: an
8 x 8 cell of one colour in the page <out dir>/iconsGear.png (8 cells a row, the page's
height a power of two), whose id is the name's text-key identifier q (QBID, as the
screens look pictures up). The colour is 0xRRGGBB = (q x 0x9E3779B1 modulo 2^32) >> 8, so a test computes it from the name alone.
<out dir>/iconsGear.lib.rec is the library's record source for recwrite; the build turns
the page into the archive iconsGear.bin with texwrite, as the page "gear_icons".
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402

CELL = 8
COLUMNS = 8


def qbid(key):
    """The text-key identifier: the key upper-cased, read as little-endian words less
    "0000", weighted in turn by 1, 0x2F2F2F2F and 0x9DF44AA1, summed modulo 2^32."""
    data = bytearray(key.encode("ascii")[:128].upper())
    data += bytes(128 - len(data))
    weights = (1, 0x2F2F2F2F, 0x9DF44AA1)
    total = 0
    for i in range(32):
        word = int.from_bytes(data[4 * i:4 * i + 4], "little")
        total = (total + ((word - 0x30303030) & 0xFFFFFFFF) * weights[i % 3]) & 0xFFFFFFFF
        if i + 1 < 32 and data[4 * (i + 1)] == 0:
            break
    return total


def colour_of(name):
    """0xRRGGBB of the name's picture."""
    return (qbid(name) * 0x9E3779B1 & 0xFFFFFFFF) >> 8


def names(items_xml):
    out = []
    for item in ElementTree.parse(items_xml).getroot():
        for attribute in ("BitmapName", "TextureName"):
            name = item.get(attribute)
            if name and name not in out:
                out.append(name)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_gear_icons.py <Items.xml> <out dir>")
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    textures = names(sys.argv[1])
    colours = [colour_of(n) for n in textures]
    if len(set(colours)) != len(colours):
        sys.exit("make_gear_icons.py: two pictures would share a colour")
    rows = (len(textures) + COLUMNS - 1) // COLUMNS
    # Pages have sides of powers of two.
    width, height = CELL * COLUMNS, CELL
    while height < CELL * rows:
        height *= 2
    rgba = bytearray(width * height * 4)
    for k, colour in enumerate(colours):
        x0, y0 = CELL * (k % COLUMNS), CELL * (k // COLUMNS)
        for y in range(y0, y0 + CELL):
            for x in range(x0, x0 + CELL):
                at = 4 * (y * width + x)
                rgba[at:at + 4] = bytes((colour >> 16, colour >> 8 & 0xFF, colour & 0xFF, 255))
    with open(os.path.join(folder, "iconsGear.png"), "wb") as out:
        out.write(png(width, height, rgba))
    lines = ["# The gear pictures' library (written by make_gear_icons.py).",
             "key NumRes 1", "string szName iconsGear.bin", "bool bStatic 0", "EndStruct",
             "key NumTex 1", "string szName gear_icons", "int iResNr 0",
             "int iSizeX %d" % width, "int iSizeY %d" % height, "EndStruct",
             "key NumSpr %d" % len(textures)]
    for k, name in enumerate(textures):
        ident = qbid(name)
        x0, y0 = CELL * (k % COLUMNS), CELL * (k // COLUMNS)
        lines += ["# %s" % name,
                  "int dwID %d" % (ident - (1 << 32) if ident >= 1 << 31 else ident),
                  "int iTexNr 0", "int aiX %d %d" % (x0, x0 + CELL), "int aiY %d %d" % (y0, y0 + CELL),
                  "bool bRot 0", "EndStruct"]
    with open(os.path.join(folder, "iconsGear.lib.rec"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
