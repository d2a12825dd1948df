// Graphics library files (".lib", docs/formats/gfxlib.md): record files naming the
// texture archives a library loads (resources), the pages inside them, and the
// rectangles cut from the pages (textures) with the ids movies know them by. Written
// with the record writer, in the binary form by default.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace TexWrite {

struct LibResource {
    std::string name;       // a texture archive under the graphics folder; its extension becomes ".bin"
    bool isStatic = false;  // read by the player, not used
};

struct LibPage {
    std::string name;  // the page texture's name inside its archive (its id is Hash64 of it)
    int resource = 0;  // index into the resources
    int width = 0;     // the page's size in pixels, which texture coordinates divide by
    int height = 0;
};

struct LibTexture {
    int32_t id = 0;
    int page = 0;                        // index into the pages
    int left = 0, right = 0;             // pixels
    int top = 0, bottom = 0;             // pixels
    bool turned = false;                 // stored a quarter turn round in the page
};

struct GfxLibrary {
    std::vector<LibResource> resources;
    std::vector<LibPage> pages;
    std::vector<LibTexture> textures;
};

// The bytes of the library's ".lib" file in a record format (CRWStruct::eFormat_*;
// "BIN1" = 3 by default, "TXT1" = 2). Indices are written as given, so that files a
// player must refuse can be written too. False only when a name does not fit its record
// (259 characters).
bool BuildGfxLibrary(const GfxLibrary& library, std::string& bytes, int format = 3);

}  // namespace TexWrite
