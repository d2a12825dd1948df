// fontwrite: draws a menu font from an outline font (docs/formats/menu-fonts.md).
//
//   fontwrite <source.txt> <face.ttf> <out dir>
//
// writes <out dir>/<name>.png (the glyph page, for texwrite), <name>.met and <name>.spc,
// the name being the source's font name with '_' for spaces; or nothing useful (exit
// code 1, one line saying why).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/fontwrite/FontPageWriter.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontwrite <source.txt> <face.ttf> <out dir>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fontwrite: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FontWrite::FontSource source;
    FontWrite::FontPage page;
    std::string error;
    std::error_code made;
    std::filesystem::create_directories(argv[3], made);
    if (!FontWrite::ReadSource(text, source, error) || !FontWrite::DrawPage(source, argv[2], page, error) ||
        !FontWrite::WriteFontFiles(source, page, argv[3], error)) {
        std::fprintf(stderr, "fontwrite: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("fontwrite: %s: %zu glyphs on a %u x %u page\n", FontWrite::FileName(source).c_str(),
                page.glyphs.size(), page.width, page.height);
    return 0;
}
