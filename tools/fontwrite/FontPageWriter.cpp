/*
 * Turns a short text description of a font into a texture page of glyphs and the two text files
 * that go with it. ReadSource checks the text and fills a FontSource, DrawPage renders its codes
 * with FreeType and packs them into an RGBA FontPage, and WriteFontFiles saves the page as a PNG
 * beside the ".met" and ".spc" texts. The order matters: DrawPage relies on the limits ReadSource
 * has checked, such as a page width that is a power of two. Each step returns false with the error
 * set at the first thing it cannot accept.
 */
#include "tools/fontwrite/FontPageWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace FontWrite {
namespace {

// Glyphs stand a texel apart on the page, so that no glyph's quad ever samples its
// neighbour's ink.
constexpr int kGap = 1;
// Limits both sides: ReadSource holds the width to it, DrawPage the height that the rows come to.
constexpr uint32_t kMaxPageSide = 1024;

// The whole word must be a number. A sign is accepted, so callers check the range themselves.
bool ParseInt(const std::string& word, int base, long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, base);
    return *end == '\0';
}

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// v & (v - 1) clears the lowest set bit: 512 leaves 0 and passes, 768 leaves 512 and fails.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

struct Drawn {
    uint32_t code = 0;
    int width = 0;                 // the cell's width
    std::vector<uint8_t> coverage;  // the ink, width x cell height
};

// FT_Done_FreeType also frees the faces still open in the library, so the early returns in
// DrawPage need not close theirs.
struct FreeTypeDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

}  // namespace

// Takes one "key value" pair per line, in any order. A repeated key replaces the earlier value,
// except "chars", whose lines add up. After a failure source may be partly filled.
bool ReadSource(const std::string& text, FontSource& source, std::string& error) {
    source = FontSource();
    // The set drops codes named twice and sorts them, so the glyphs stand in ascending order on
    // the page and in the ".met" text.
    std::set<uint32_t> codes;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Counted before blank lines are skipped, so that errors name the line as an editor shows
        // it.
        ++number;
        // Everything from "#" on is a comment, wherever it stands; without one, find gives npos
        // and the line is kept whole. Trimming also removes the "\r" of a Windows line end.
        const std::string line = Trimmed(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const size_t space = line.find_first_of(" \t");
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : Trimmed(line.substr(space));
        const std::string where = "line " + std::to_string(number) + ": ";
        long n = 0;
        if (key == "name") {
            source.name = value;
        } else if (key == "pixels" || key == "outline" || key == "page") {
            if (!ParseInt(value, 10, n) || n < 0 || n > 65536) {
                error = where + "\"" + key + "\" wants a whole number, not \"" + value + "\"";
                return false;
            }
            if (key == "pixels") source.pixels = static_cast<int>(n);
            else if (key == "outline") source.outline = static_cast<int>(n);
            else source.pageWidth = static_cast<uint32_t>(n);
        } else if (key == "spacing") {
            // The number is only tested here. The text itself is kept, so SpcText writes the
            // spacing exactly as the source spells it.
            char* end = nullptr;
            std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0') {
                error = where + "\"spacing\" wants a number, not \"" + value + "\"";
                return false;
            }
            source.spacing = value;
        } else if (key == "chars") {
            std::istringstream words(value);
            std::string word;
            while (words >> word) {
                // Codes are hexadecimal: "41-5A" adds the 26 codes from 0x41 to 0x5A, and "E9" is
                // a range of one. A word that starts or ends with a dash fails, because ParseInt
                // refuses the empty side.
                const size_t dash = word.find('-');
                long first = 0, last = 0;
                const bool ok = dash == std::string::npos
                                    ? ParseInt(word, 16, first) && (last = first, true)
                                    : ParseInt(word.substr(0, dash), 16, first) && ParseInt(word.substr(dash + 1), 16, last);
                if (!ok || first < 0 || last > 0xFFFF || first > last) {
                    error = where + "\"" + word + "\" is not a code or a range of codes up to FFFF";
                    return false;
                }
                for (long c = first; c <= last; ++c) codes.insert(static_cast<uint32_t>(c));
            }
        } else {
            error = where + "unknown key \"" + key + "\"";
            return false;
        }
    }
    // Can only be judged after the last line, since the keys come in any order. This also catches
    // "pixels 0", which the range check above lets through.
    if (source.name.empty() || source.pixels <= 0 || codes.empty()) {
        error = "a font source needs \"name\", \"pixels\" and \"chars\"";
        return false;
    }
    if (!IsPowerOfTwo(source.pageWidth) || source.pageWidth > kMaxPageSide) {
        error = "the page's width must be a power of two up to 1024";
        return false;
    }
    source.codes.assign(codes.begin(), codes.end());
    return true;
}

// Works in three passes: render all the ink, lay it into cells of one common height, then place
// and colour the cells. The height needs the tallest glyph of the whole set, so no cell can be
// made before the last glyph is rendered.
bool DrawPage(const FontSource& source, const std::string& facePath, FontPage& page, std::string& error) {
    page = FontPage();
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        error = "FreeType does not start";
        return false;
    }
    const std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter> library(raw);
    FT_Face face = nullptr;
    if (FT_New_Face(library.get(), facePath.c_str(), 0, &face) != 0) {
        error = "cannot load the face " + facePath;
        return false;
    }
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(source.pixels)) != 0) {
        error = "the face " + facePath + " has no size of " + std::to_string(source.pixels) + " pixels";
        return false;
    }
    // First the ink of every glyph, with its place against the pen and the baseline; the
    // line's height is the tallest ink above and below the baseline of the whole set.
    struct Ink {
        // left is the distance from the pen to the first ink column, negative when the ink starts
        // before the pen; top is how far the ink rises above the baseline.
        uint32_t code;
        int left, top, width, rows, advance;
        std::vector<uint8_t> coverage;
    };
    std::vector<Ink> inks;
    int above = 0, below = 0;
    for (uint32_t code : source.codes) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is the face's "missing glyph" picture. Stopping here keeps that picture from
        // being drawn in place of the real character.
        if (index == 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
            error = "the face " + facePath + " has no glyph for U+" + hex;
            return false;
        }
        // Light hinting: the baseline and the x-height on whole pixels, the shapes left as
        // drawn across.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0 ||
            face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            error = "FreeType does not draw the glyph of code " + std::to_string(code);
            return false;
        }
        // The face has a single slot, which the next FT_Load_Glyph overwrites, so the ink is
        // copied out of it.
        const FT_GlyphSlot slot = face->glyph;
        // The advance is in 64ths of a pixel; adding 32 before the shift rounds it to the nearest
        // pixel: 650 gives 10, 672 gives 11.
        Ink ink{code, slot->bitmap_left, slot->bitmap_top, static_cast<int>(slot->bitmap.width),
                static_cast<int>(slot->bitmap.rows), static_cast<int>((slot->advance.x + 32) >> 6), {}};
        ink.coverage.resize(static_cast<size_t>(ink.width) * ink.rows);
        // Copied row by row because a bitmap row may take more bytes (its pitch) than it has
        // pixels.
        for (int y = 0; y < ink.rows; ++y)
            std::copy_n(slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch, ink.width,
                        ink.coverage.begin() + static_cast<ptrdiff_t>(y) * ink.width);
        // A glyph without ink, such as a space, has no say in the line's height. Otherwise 12 rows
        // with top 9 reach 3 rows below the baseline.
        if (ink.rows > 0) {
            above = std::max(above, ink.top);
            below = std::max(below, ink.rows - ink.top);
        }
        inks.push_back(std::move(ink));
    }
    FT_Done_Face(face);

    const int edge = source.outline;
    // With 18 rows above, 5 below and an outline of 2, each cell is 27 high and its baseline is at
    // row 20.
    const int cellHeight = above + below + 2 * edge;
    page.baseline = above + edge;
    // Each cell: the advance, widened where the ink and its edge reach past it.
    std::vector<Drawn> cells;
    for (const Ink& ink : inks) {
        // x0 and x1 are the cell's sides measured from the pen. With left -1, ink width 12,
        // advance 10 and an outline of 2, they are -3 and 13: a cell 16 wide, its ink starting at
        // column 2, which leaves room for the edge.
        const int x0 = ink.rows > 0 ? std::min(0, ink.left - edge) : 0;
        const int x1 = ink.rows > 0 ? std::max(ink.advance, ink.left + ink.width + edge) : ink.advance;
        Drawn cell;
        cell.code = ink.code;
        // At least one column, so that a glyph with neither ink nor advance still gets a cell.
        cell.width = std::max(1, x1 - x0);
        cell.coverage.assign(static_cast<size_t>(cell.width) * cellHeight, 0);
        // The ink's top row lands at baseline - top. As top is at most "above", at least the
        // outline's rows stay free over it, and the index cannot go negative.
        for (int y = 0; y < ink.rows; ++y)
            for (int x = 0; x < ink.width; ++x)
                cell.coverage[static_cast<size_t>(page.baseline - ink.top + y) * cell.width + (ink.left - x0 + x)] =
                    ink.coverage[static_cast<size_t>(y) * ink.width + x];
        cells.push_back(std::move(cell));
    }

    // Rows of cells across the page, a gap between neighbours; the page as tall as the
    // power of two the rows need.
    page.width = source.pageWidth;
    // at[i] is the top left corner of cells[i]; the drawing loop below pairs them by index.
    std::vector<std::pair<int, int>> at;
    int x = 0, y = 0;
    for (const Drawn& cell : cells) {
        if (cell.width > static_cast<int>(page.width)) {
            error = "a glyph is wider than the page";
            return false;
        }
        // The gap after a cell is not counted: on a page 256 wide with x at 250, a cell of 6 still
        // fits and one of 7 starts a new row. Cells 27 high make rows at 0, 28 and 56.
        if (x + cell.width > static_cast<int>(page.width)) x = 0, y += cellHeight + kGap;
        at.push_back({x, y});
        x += cell.width + kGap;
    }
    // The last row needs no gap below it: rows at 0, 28 and 56 use 83, which makes the page 128
    // high.
    const uint32_t used = static_cast<uint32_t>(y + cellHeight);
    page.height = 1;
    while (page.height < used) page.height *= 2;
    if (page.height > kMaxPageSide) {
        error = "the glyphs need " + std::to_string(used) + " rows: more than a page of 1024";
        return false;
    }
    page.rgba.assign(static_cast<size_t>(page.width) * page.height * 4, 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Drawn& cell = cells[i];
        // Reads 0 outside the cell, so the edge search below can reach past the border without
        // clipping.
        const auto coverage = [&cell, cellHeight](int cx, int cy) -> int {
            if (cx < 0 || cy < 0 || cx >= cell.width || cy >= cellHeight) return 0;
            return cell.coverage[static_cast<size_t>(cy) * cell.width + cx];
        };
        for (int cy = 0; cy < cellHeight; ++cy)
            for (int cx = 0; cx < cell.width; ++cx) {
                // The ink over its dark edge: the edge as dense as the densest ink within
                // reach (corners a little lighter, so that it stays round).
                const double ink = coverage(cx, cy) / 255.0;
                double dark = 0.0;
                // Without an outline the loop must not run at all: its centre sample would make
                // dark equal to ink, and a half-covered pixel would come out with alpha 0.75
                // instead of 0.5.
                for (int dy = -edge; dy <= edge && edge > 0; ++dy)
                    for (int dx = -edge; dx <= edge; ++dx) {
                        const double weight = dx != 0 && dy != 0 ? 0.7 : 1.0;
                        dark = std::max(dark, weight * coverage(cx + dx, cy + dy) / 255.0);
                    }
                // White ink laid over a black edge. With ink 0.5 and dark 0.5, alpha is 0.75,
                // stored as 191, and the grey is 0.5 / 0.75, stored as 170.
                const double alpha = ink + dark * (1.0 - ink);
                // Leaves the texel fully transparent and keeps the division by alpha below away
                // from zero.
                if (alpha <= 0.0) continue;
                uint8_t* t = &page.rgba[(static_cast<size_t>(at[i].second + cy) * page.width + at[i].first + cx) * 4];
                // Divided by alpha because PNG colour is not premultiplied. alpha is never less
                // than ink, so the result stays within 255.
                const uint8_t grey = static_cast<uint8_t>(std::lround(255.0 * ink / alpha));
                t[0] = t[1] = t[2] = grey;
                t[3] = static_cast<uint8_t>(std::lround(255.0 * alpha));
            }
        // Right and bottom are one past the cell's last texel.
        page.glyphs.push_back({cell.code, at[i].first, at[i].second, at[i].first + cell.width, at[i].second + cellHeight});
    }
    return true;
}

// One line per glyph, the code in decimal and then its box: code 65 in a 16 x 27 cell at the
// page's corner gives "65 0 0 16 27".
std::string MetText(const FontPage& page) {
    std::string text;
    for (const Glyph& g : page.glyphs)
        text += std::to_string(g.code) + " " + std::to_string(g.left) + " " + std::to_string(g.top) + " " +
                std::to_string(g.right) + " " + std::to_string(g.bottom) + "\r\n";
    return text;
}

std::string SpcText(const FontSource& source) {
    return source.name + ": advance = width + height x spacing\n" + source.spacing + "\n";
}

std::string FileName(const FontSource& source) {
    std::string name = source.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Writes the PNG, then ".met", then ".spc", and stops at the first failure, leaving the files
// already written. The directory must exist, as nothing here creates it.
bool WriteFontFiles(const FontSource& source, const FontPage& page, const std::string& dir, std::string& error) {
    const std::string base = dir + "/" + FileName(source);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = page.width;
    image.height = page.height;
    image.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&image, (base + ".png").c_str(), 0, page.rgba.data(),
                                           static_cast<png_int_32>(page.width * 4), nullptr);
    png_image_free(&image);
    if (!ok) {
        error = "cannot write " + base + ".png";
        return false;
    }
    for (const auto& file : {std::make_pair(std::string(".met"), MetText(page)),
                             std::make_pair(std::string(".spc"), SpcText(source))}) {
        // Binary mode keeps the line ends as the texts have them, "\r\n" in one and "\n" in the
        // other.
        std::ofstream out(base + file.first, std::ios::binary);
        out << file.second;
        // The flush pushes out the buffered text, so that a full disk is noticed here and not lost
        // in the destructor.
        if (!out.flush()) {
            error = "cannot write " + base + file.first;
            return false;
        }
    }
    return true;
}

}  // namespace FontWrite
