#!/usr/bin/env python3
"""Draws the menus' small pixel font and writes its files.

    menu_font.py <out dir>

writes <out dir>/Menu_Font.png (the glyph page, 512 x 16, white ink on transparent
texels), Menu_Font.met (the glyph rectangles) and Menu_Font.spc (the spacing); the
texture archive writer turns the page into Menu_Font.bin (docs/formats/menu-fonts.md).

Each glyph is 3 x 5 pixels drawn at twice their size in a cell of 8 x 12: six columns
and ten rows of ink, the rest of the cell left clear. Lower-case letters use the
capitals' cells.
"""
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402

NAME = "Menu_Font"
PAGE_WIDTH, PAGE_HEIGHT = 512, 16
CELL_WIDTH, CELL_HEIGHT = 8, 12
SCALE = 2
# Advance = width + height x spacing: 8 + 12 x 0.5 = 14 pixels a character.
SPACING = "0.5"

# Rows from the top, three pixels each (the left one is the highest bit).
GLYPHS = {
    " ": (0, 0, 0, 0, 0),
    "!": (2, 2, 2, 0, 2),
    "-": (0, 0, 7, 0, 0),
    ".": (0, 0, 0, 0, 2),
    ":": (0, 2, 0, 2, 0),
    "?": (7, 1, 2, 0, 2),
    "_": (0, 0, 0, 0, 7),
    "0": (7, 5, 5, 5, 7), "1": (2, 6, 2, 2, 7), "2": (7, 1, 7, 4, 7), "3": (7, 1, 7, 1, 7),
    "4": (5, 5, 7, 1, 1), "5": (7, 4, 7, 1, 7), "6": (7, 4, 7, 5, 7), "7": (7, 1, 1, 1, 1),
    "8": (7, 5, 7, 5, 7), "9": (7, 5, 7, 1, 7),
    "A": (2, 5, 7, 5, 5), "B": (6, 5, 6, 5, 6), "C": (3, 4, 4, 4, 3), "D": (6, 5, 5, 5, 6),
    "E": (7, 4, 6, 4, 7), "F": (7, 4, 6, 4, 4), "G": (3, 4, 5, 5, 3), "H": (5, 5, 7, 5, 5),
    "I": (7, 2, 2, 2, 7), "J": (1, 1, 1, 5, 2), "K": (5, 5, 6, 5, 5), "L": (4, 4, 4, 4, 7),
    "M": (5, 7, 7, 5, 5), "N": (6, 5, 5, 5, 5), "O": (2, 5, 5, 5, 2), "P": (6, 5, 6, 4, 4),
    "Q": (2, 5, 5, 6, 3), "R": (6, 5, 6, 5, 5), "S": (3, 4, 2, 1, 6), "T": (7, 2, 2, 2, 2),
    "U": (5, 5, 5, 5, 7), "V": (5, 5, 5, 5, 2), "W": (5, 5, 7, 7, 5), "X": (5, 5, 2, 5, 5),
    "Y": (5, 5, 2, 2, 2), "Z": (7, 1, 2, 4, 7),
    # Punctuation the dictionaries and the results' gaps ("+0:23") use; added after the
    # letters so that the cells above keep their places on the page.
    "+": (0, 2, 7, 2, 0), "'": (2, 2, 0, 0, 0), ",": (0, 0, 0, 2, 4), "/": (1, 1, 2, 4, 4),
    "(": (1, 2, 2, 2, 1), ")": (4, 2, 2, 2, 4), "%": (5, 1, 2, 4, 5), "&": (2, 5, 2, 5, 3),
    "#": (5, 7, 5, 7, 5), "*": (5, 2, 7, 2, 5), "@": (2, 5, 7, 4, 3), '"': (5, 5, 0, 0, 0),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: menu_font.py <out dir>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    page = bytearray(PAGE_WIDTH * PAGE_HEIGHT * 4)
    cells = {}
    for index, (char, rows) in enumerate(GLYPHS.items()):
        left = index * CELL_WIDTH
        cells[char] = left
        for y, bits in enumerate(rows):
            for x in range(3):
                if not bits & (4 >> x):
                    continue
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        p = ((y * SCALE + dy) * PAGE_WIDTH + left + x * SCALE + dx) * 4
                        page[p:p + 4] = b"\xff\xff\xff\xff"
    lines = []
    for char, left in cells.items():
        lines.append("%d %d 0 %d %d" % (ord(char), left, left + CELL_WIDTH, CELL_HEIGHT))
        if char.isalpha():
            lines.append("%d %d 0 %d %d" % (ord(char.lower()), left, left + CELL_WIDTH, CELL_HEIGHT))
    with open(os.path.join(out, NAME + ".png"), "wb") as f:
        f.write(png(PAGE_WIDTH, PAGE_HEIGHT, page))
    with open(os.path.join(out, NAME + ".met"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    with open(os.path.join(out, NAME + ".spc"), "wb") as f:
        f.write(("Menu Font: advance = width + height x spacing\n%s\n" % SPACING).encode("ascii"))


if __name__ == "__main__":
    main()
