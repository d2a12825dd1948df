#!/usr/bin/env python3
"""Draws the menu backgrounds' still pictures and the car makers' logos
(docs/formats/menu-backgrounds.md):

    make_menu_backgrounds.py <out dir>

writes into <out dir>, for the build to turn into GfxPak\\ of the disc:
  menubg.png, menubg.lib.rec: the one-picture layer "menubg", a page of one colour;
  menuq.png, menuq.lib.rec: the four-quarter layer "menuq": a page of four cells, the
      textures "menuqA" (top left), "menuqB" (top right), "menuqC", "menuqD" (below), one
      colour each;
  dialogbkg.png, dialogbkg.lib.rec: the one-picture layer "dialogbkg" under the start's
      save dialogs, a page of one colour;
  background.png, background.lib.rec: the one-picture layer "background" the menus lay
      under the car preview: one colour at alpha BACKGROUND_ALPHA, so the menus' film
      shows through it darkened;
  mask.png, mask.lib.rec: the one-picture layer "mask" the menus lay over the car preview:
      opaque side strips (the page's first and last columns of MASK_PAGE), clear between,
      so the car and the film show in the middle;
  BrandA.png, BrandA.lib.rec, BrandB.png, BrandB.lib.rec: the logos the sample cars name
      as their "BitmapName": a badge of one colour lettered with the maker's name
      (MAKER, two lines in LETTERING, clear of the badge's centre and corners); the
      texture archive <B>.bin (with .ptr and .res) holds the texture <B> the preview
      shows, the library <B>.lib names it.
The colours are those of COLOURS; tests that look at them keep the same table.
"""
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402
from make_gear_icons import qbid  # noqa: E402

# Opaque colours (R, G, B) of every picture.
COLOURS = {
    "menubg": (40, 80, 150),
    "menuqA": (200, 40, 40),
    "menuqB": (40, 200, 40),
    "menuqC": (40, 40, 200),
    "menuqD": (200, 200, 40),
    "dialogbkg": (30, 30, 45),
    "background": (10, 20, 40),
    "mask": (110, 60, 20),
    "BrandA": (235, 150, 30),
    "BrandB": (30, 170, 200),
}
LETTERING = (20, 26, 44)  # the logos' letters
# The maker the sample cars name (the dictionaries' "BRANDS" row 0), a line a word.
MAKER = ("RIDGE", "MOTORS")
# Its letters, 5 x 7 pixels each ("#" drawn), a pixel apart.
GLYPHS = {
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "I": (".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."),
    "D": ("####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."),
    "G": (".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "M": ("#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    "O": (".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "T": ("#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
    "S": (".####", "#....", "#....", ".###.", "....#", "....#", "####."),
}
# The lines' top rows: the first ends above the badge's middle row, the second starts
# below it.
MAKER_ROWS = (6, 18)
PAGE = 32          # side of a one-colour page
QUARTER = 16       # side of a cell of the four-quarter page
LOGO = (64, 32)    # the logos' size
BACKGROUND_ALPHA = 96
MASK_PAGE = 32     # the mask's page is MASK_PAGE x MASK_PAGE, its strips one column wide


def solid(width, height, colour):
    return png(width, height, bytes(colour + (255,)) * (width * height))


def logo(colour):
    """A LOGO-sized badge of colour with MAKER lettered on it, each line centred."""
    width, height = LOGO
    rgba = bytearray(bytes(colour + (255,)) * (width * height))
    for word, top in zip(MAKER, MAKER_ROWS):
        left = (width - (6 * len(word) - 1)) // 2
        for k, letter in enumerate(word):
            for dy, line in enumerate(GLYPHS[letter]):
                for dx, cell in enumerate(line):
                    if cell == "#":
                        i = 4 * ((top + dy) * width + left + 6 * k + dx)
                        rgba[i:i + 4] = bytes(LETTERING + (255,))
    return png(width, height, bytes(rgba))


def library(res, page, size, sprites):
    """The record source of a graphics library of one page: sprites are
    (name, x0, y0, x1, y1) cells of it."""
    lines = ["# Written by make_menu_backgrounds.py.",
             "key NumRes 1", "string szName %s" % res, "bool bStatic 0", "EndStruct",
             "key NumTex 1", "string szName %s" % page, "int iResNr 0",
             "int iSizeX %d" % size[0], "int iSizeY %d" % size[1], "EndStruct",
             "key NumSpr %d" % len(sprites)]
    for name, x0, y0, x1, y1 in sprites:
        ident = qbid(name)
        lines += ["# %s" % name, "int dwID %d" % (ident - (1 << 32) if ident >= 1 << 31 else ident),
                  "int iTexNr 0", "int aiX %d %d" % (x0, x1), "int aiY %d %d" % (y0, y1),
                  "bool bRot 0", "EndStruct"]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_menu_backgrounds.py <out dir>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {}
    files["menubg.png"] = solid(PAGE, PAGE, COLOURS["menubg"])
    files["menubg.lib.rec"] = library("menubg.bin", "menubg", (PAGE, PAGE), [("menubg", 0, 0, PAGE, PAGE)])
    side = 2 * QUARTER
    rgba = bytearray(side * side * 4)
    cells = []
    for k, letter in enumerate("ABCD"):
        x0, y0 = QUARTER * (k % 2), QUARTER * (k // 2)
        cells.append(("menuq" + letter, x0, y0, x0 + QUARTER, y0 + QUARTER))
        for y in range(y0, y0 + QUARTER):
            for x in range(x0, x0 + QUARTER):
                rgba[4 * (y * side + x):4 * (y * side + x) + 4] = bytes(COLOURS["menuq" + letter] + (255,))
    files["menuq.png"] = png(side, side, bytes(rgba))
    files["menuq.lib.rec"] = library("menuq.bin", "menuq", (side, side), cells)
    files["dialogbkg.png"] = solid(PAGE, PAGE, COLOURS["dialogbkg"])
    files["dialogbkg.lib.rec"] = library("dialogbkg.bin", "dialogbkg", (PAGE, PAGE),
                                         [("dialogbkg", 0, 0, PAGE, PAGE)])
    files["background.png"] = png(PAGE, PAGE, bytes(COLOURS["background"] + (BACKGROUND_ALPHA,)) * (PAGE * PAGE))
    files["background.lib.rec"] = library("background.bin", "background", (PAGE, PAGE),
                                          [("background", 0, 0, PAGE, PAGE)])
    strip = bytes(COLOURS["mask"] + (255,))
    clear = bytes((0, 0, 0, 0))
    row = strip + clear * (MASK_PAGE - 2) + strip
    files["mask.png"] = png(MASK_PAGE, MASK_PAGE, row * MASK_PAGE)
    files["mask.lib.rec"] = library("mask.bin", "mask", (MASK_PAGE, MASK_PAGE), [("mask", 0, 0, MASK_PAGE, MASK_PAGE)])
    for brand in ("BrandA", "BrandB"):
        files[brand + ".png"] = logo(COLOURS[brand])
        files[brand + ".lib.rec"] = library(brand + ".bin", brand, LOGO, [(brand, 0, 0, LOGO[0], LOGO[1])])
    for name, data in files.items():
        with open(os.path.join(out, name), "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)


if __name__ == "__main__":
    main()
