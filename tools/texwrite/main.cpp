// texwrite: writes a texture archive (docs/formats/gfxlib.md) from PNG pages: a texture
// manager whose textures have the ids Hash64 of their names.
//
//   texwrite <out.bin> [name=]page.png ...
//
// A page without "name=" is named by its file's base name ("Icons.png" -> "Icons").
// Writes out.bin, out.ptr and out.res, or nothing (exit code 1, one line saying why).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/texwrite/TextureArchiveWriter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: texwrite <out.bin> [name=]page.png ...\n");
        return 2;
    }
    std::vector<TexWrite::Page> pages;
    std::string error;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        const std::string path = eq == std::string::npos ? arg : arg.substr(eq + 1);
        const std::string name = eq == std::string::npos ? std::filesystem::path(arg).stem().string() : arg.substr(0, eq);
        pages.emplace_back();
        if (!TexWrite::ReadPage(path, name, pages.back(), error)) {
            std::fprintf(stderr, "texwrite: %s\n", error.c_str());
            return 1;
        }
    }
    if (!TexWrite::WriteTextureArchive(pages, argv[1], error)) {
        std::fprintf(stderr, "texwrite: %s\n", error.c_str());
        return 1;
    }
    std::printf("texwrite: %s: %zu pages\n", argv[1], pages.size());
    return 0;
}
