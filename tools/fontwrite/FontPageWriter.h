// Menu fonts drawn from an outline font (docs/formats/menu-fonts.md): a font source names
// the font, its pixel size, the width of a dark edge round the ink and the characters it
// holds; FreeType draws each character once, at the size it is shown (the menus draw a
// glyph texel for screen pixel), and the glyphs are packed on one page. The page goes to
// a PNG that the texture archive writer turns into the font's ".bin"; the glyph
// rectangles and the spacing are the font's ".met" and ".spc".
//
// Use:
//     FontWrite::FontSource source;
//     FontWrite::ReadSource(text, source, error);
//     FontWrite::FontPage page;
//     FontWrite::DrawPage(source, "/usr/share/fonts/.../DejaVuSans-Bold.ttf", page, error);
//     FontWrite::WriteFontFiles(source, page, "out", error);  // out/Menu_Font.png, .met, .spc
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace FontWrite {

// What a font source (a text of "key value" lines, '#' comments) gives:
//     name Menu Font             the font's name as the movies give it
//     pixels 13                  the face's em in pixels
//     outline 1                  pixels of dark edge round the ink (0: none)
//     spacing 0                  the ".spc" value (advance = width + height x spacing)
//     page 512                   the page's width in pixels (a power of two)
//     chars 20-7E A0-FF 152      hexadecimal codes and ranges; may be given again
struct FontSource {
    std::string name;
    int pixels = 0;
    int outline = 0;
    std::string spacing = "0";
    uint32_t pageWidth = 512;
    std::vector<uint32_t> codes;  // in ascending order, each once
};

// False with a reason naming the line when a key is unknown, a value is not a number, a
// range runs backwards, or the name, the size or the characters are missing.
bool ReadSource(const std::string& text, FontSource& source, std::string& error);

// One glyph's rectangle on the page, in pixels (right and bottom exclusive).
struct Glyph {
    uint32_t code = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The drawn page: RGBA texels, rows from the top; white ink over its dark edge, clear
// elsewhere. Every glyph is as tall as the tallest ink of the whole set (the line's
// height), with the baseline at the same row, so that texts laid glyph after glyph stand
// on one line; its width is its advance, widened where the ink reaches past it.
struct FontPage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<Glyph> glyphs;  // in the source's code order
    int baseline = 0;           // rows from a glyph's top to its baseline
};

// Draws the source's characters with the face at facePath. False with a reason when the
// face does not load, lacks one of the characters, or the glyphs do not fit a page of the
// source's width and at most 1024 rows.
bool DrawPage(const FontSource& source, const std::string& facePath, FontPage& page, std::string& error);

// The ".met" text: "code left top right bottom", each line ended by CR LF.
std::string MetText(const FontPage& page);
// The ".spc" text: a comment line, then the spacing.
std::string SpcText(const FontSource& source);
// The files' base name: the font's name with '_' for every space ("Menu Font" ->
// "Menu_Font").
std::string FileName(const FontSource& source);

// Writes dir/<FileName>.png, .met and .spc; false with a reason.
bool WriteFontFiles(const FontSource& source, const FontPage& page, const std::string& dir, std::string& error);

}  // namespace FontWrite
