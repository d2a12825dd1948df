// The seeds of the graphics library fuzz target, written by the library writer (both
// record forms, and a file that names a page it does not have), and a movie of bitmaps
// and bitmap fills for the movie fuzz target.
#include <gtest/gtest.h>

#include "tests/QuibPlayer/Support/GfxLibTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace QuibTest;

TEST(GfxLibSeeds, WrittenByTheWriters) {
    TexWrite::GfxLibrary library =
        OnePageLibrary("Icons", "Icons", 64, 32, {{100, 0, 8, 24, 4, 12, false}, {101, 0, 32, 48, 0, 32, true}});
    library.resources.push_back({"Other.bin", true});
    library.pages.push_back({"Other", 1, 16, 16});
    library.textures.push_back({100, 1, 0, 16, 0, 16, false});
    TestSupport::MatchSeed("gfx_library", "binary.lib", LibraryBytes(library, 3));
    TestSupport::MatchSeed("gfx_library", "text.lib", LibraryBytes(library, 2));
    library.textures[1].page = 5;
    TestSupport::MatchSeed("gfx_library", "page-beyond.lib", LibraryBytes(library, 3));
    TestSupport::MatchSeed("gfx_library", "empty.lib", LibraryBytes(TexWrite::GfxLibrary(), 3));
    TestSupport::MatchSeed("vxf", "bitmaps.vxf",
                           Movie("header rate=30 characters=8\n"
                                 "DefineBits id=1 texture=100 width=16 height=8\n"
                                 "DefineBits id=1 texture=7 width=1 height=1 repeat=yes\n"
                                 "DefineBits id=2 texture=-1 width=0 height=0\n"
                                 "DefineShape id=3 bounds=0,0,64,32\nFillStyle bitmap kind=0x41 bitmap=1 matrix=4,4,0,0,0,0\n"
                                 "FillStyle bitmap bitmap=2\nFillStyle bitmap bitmap=3\n"
                                 "Contour 0,0 64,0 64,32 0,32 close fill0=1\nStyle fill0=2\nEdge 5,5\nEndShape\n"
                                 "PlaceObject2 depth=1 id=3\nShowFrame\nShowFrame\n"));
}
