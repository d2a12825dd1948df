// Texture archives: a serialized engine archive whose root is a texture manager (the
// texture list of worlds, class 0x0D5EB885) holding 2D textures, each named so that its
// 64-bit id is NOX::Hash64 of the name. Graphics libraries (".lib") cut their pictures
// from the pages of such archives, and a font's ".bin" is one (its glyph page named by
// the font's name with '_' for spaces). Format: docs/formats/gfxlib.md.
//
// Use:
//     std::vector<TexWrite::Page> pages(1);
//     TexWrite::ReadPage("font.png", "Big_Title", pages[0], error);   // or fill rgba yourself
//     TexWrite::WriteTextureArchive(pages, "out/Big_Title.bin", error); // .bin, .ptr, .res
//
// Pages are stored as 32-bit RGBA texels (GX_TF_RGBA8), exactly as given, so that a
// picture drawn from a page shows the page's own colours.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/worldbuild/WorldAssembly.h"

namespace TexWrite {

// One page: its name (its id is Hash64 of it; case does not matter) and its texels,
// width x height RGBA bytes, rows from the top. Sides are powers of two from 1 to
// kMaxPageSide: rectangles are cut from pages in pixels, so pages are never resampled.
struct Page {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

constexpr uint32_t kMaxPageSide = 1024;

// The three files of an archive, as bytes (".bin", ".ptr", ".res"), as worlds have them.
using TextureArchiveFiles = WorldBuild::ArchiveFiles;

// Reads a PNG (or JPEG) file into page, named name; false with a reason naming the file.
bool ReadPage(const std::string& path, const std::string& name, Page& page, std::string& error);

// Builds the archive of pages (in that order in the manager) into memory; false with a
// reason (a page of a size the graphics processor cannot take, texels missing, a name
// given twice, an empty list).
bool BuildTextureArchive(const std::vector<Page>& pages, TextureArchiveFiles& files, std::string& error);

// Builds the archive and writes "dir/name.bin", "dir/name.ptr" and "dir/name.res" for
// output "dir/name.<any extension>" (folders made as needed). False with a reason, in
// which case none of the three files was created or changed.
bool WriteTextureArchive(const std::vector<Page>& pages, const std::string& output, std::string& error);

}  // namespace TexWrite
