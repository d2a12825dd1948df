// Image test of bitmap-filled shapes on the lockstep clock: a movie written by the movie
// writer whose bitmaps are rectangles of a graphics library (a page written by the
// texture writer, a ".lib" by the library writer), drawn by the player's drawing world
// and compared with pixels computed here from the page's texels. The drawing world's
// camera shows movie x as screen x and movie y 31 pixels lower.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Runtime/CArchiveManager.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Shapes/CQW_ZSubPoly.h"
#include "QuibPlayer/Textures/CQW_ZBitmap.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/QuibPlayer/Support/GfxLibTestSupport.h"

using namespace QuibTest;

namespace {

constexpr int kCameraY = 31;
using FrameTest::kHeight;
using FrameTest::kWidth;

// Texture 100: page pixels 8..24 x 4..12 of a 64 x 32 page; 101: 32..48 x 0..32, stored
// turned (its bitmap is 32 wide and 16 high). Shape 3 shows bitmap 1 (texture 100) at
// four times its size from (40, 40); shape 4 shows bitmap 2 (texture 101) at twice its
// size from (200, 40). Both are placed, and the timeline stops on its first frame.
const char kMovie[] =
    "header rate=30 characters=8\n"
    "DefineBits id=1 texture=100 width=16 height=8\n"
    "DefineBits id=2 texture=101 width=32 height=16\n"
    "DefineShape id=3 bounds=40,40,104,72\nFillStyle bitmap kind=0x41 bitmap=1 matrix=4,4,0,0,40,40\n"
    "Contour 40,40 104,40 104,72 40,72 close fill0=1\nEndShape\n"
    "DefineShape id=4 bounds=200,40,264,72\nFillStyle bitmap kind=0x41 bitmap=2 matrix=2,2,0,0,200,40\n"
    "Contour 200,40 264,40 264,72 200,72 close fill0=1\nEndShape\n"
    "PlaceObject2 depth=1 id=3\nPlaceObject2 depth=2 id=4\nDoAction Stop\nShowFrame\nShowFrame\n";

struct Picture {
    std::vector<u8> rgb = std::vector<u8>(static_cast<size_t>(kWidth) * kHeight * 3, 0);
    void Set(int x, int y, const u8* texel) {
        u8* p = &rgb[(static_cast<size_t>(y + kCameraY) * kWidth + x) * 3];
        p[0] = texel[0], p[1] = texel[1], p[2] = texel[2];
    }
};

// Each pixel takes the texel its centre falls on (the pages are sampled point by point),
// found through the bitmap matrix and the texture's rectangle on the page.
std::vector<u8> Expected(const TexWrite::Page& page) {
    Picture p;
    const auto texel = [&page](int tx, int ty) { return &page.rgba[(static_cast<size_t>(ty) * page.width + tx) * 4]; };
    for (int y = 40; y < 72; ++y)
        for (int x = 40; x < 104; ++x) {
            // Bitmap pixel ((x - 40) / 4, (y - 40) / 4), from page pixel (8, 4) on.
            const float bx = (x + 0.5f - 40.0f) / 4.0f, by = (y + 0.5f - 40.0f) / 4.0f;
            p.Set(x, y, texel(8 + static_cast<int>(std::floor(bx)), 4 + static_cast<int>(std::floor(by))));
        }
    for (int y = 40; y < 72; ++y)
        for (int x = 200; x < 264; ++x) {
            // Bitmap pixel (bx, by) of 32 x 16; turned on the page, bitmap x runs down the
            // page from row 0 and bitmap y leftwards from column 48.
            const float bx = (x + 0.5f - 200.0f) / 2.0f, by = (y + 0.5f - 40.0f) / 2.0f;
            p.Set(x, y, texel(static_cast<int>(std::floor(48.0f - by)), static_cast<int>(std::floor(bx))));
        }
    return FrameTest::ThroughDisplayBuffer(p.rgb);
}

// Both shapes' rectangles white: bitmap fills drawn without a texture.
std::vector<u8> Untextured() {
    Picture p;
    const u8 white[3] = {255, 255, 255};
    for (int y = 40; y < 72; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x >= 40 && x < 104) || (x >= 200 && x < 264)) p.Set(x, y, white);
    return FrameTest::ThroughDisplayBuffer(p.rgb);
}

::testing::AssertionResult Matches(const std::vector<u8>& picture, const std::vector<u8>& expected) {
    if (picture.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3 + c;
                if (picture[i] != expected[i])
                    return ::testing::AssertionFailure() << "pixel " << x << ", " << y - kCameraY << " (movie) channel "
                                                         << c << ": " << int(picture[i]) << " for " << int(expected[i]);
            }
    return ::testing::AssertionSuccess();
}

class BitmapFillImage : public GfxLibTest {
protected:
    BitmapFillImage() { withDevice = true; }
    TestSupport::SettingsScope settings;
    TestSupport::TempDir dir;
};

TEST_F(BitmapFillImage, BitmapFilledShapesShowTheirRectanglesTexelForTexel) {
    const TexWrite::Page page = CoordinatePage("Icons", 64, 32);
    PutTextureArchive(disc, "Icons", {page});
    PutLibrary(disc, "Bits.lib",
               OnePageLibrary("Icons", "Icons", 64, 32, {{100, 0, 8, 24, 4, 12, false}, {101, 0, 32, 48, 0, 32, true}}));
    disc.Put("Menu\\Bits.vxf", Movie(kMovie));
    ASSERT_NE(player->Load("Menu\\Bits.vxf"), 0u);
    FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
    for (int frame = 0; frame < 2; ++frame) {
        player->Frame(1.0f / 30.0f);
        const std::vector<u8> picture = FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), settings, dir);
        EXPECT_TRUE(Matches(picture, Expected(page))) << "frame " << frame;
    }
}

// The player's cache unloaded under a movie that shows its bitmaps: the shape drawn
// before, and the one first shown after (whose fill took its texture when it was
// defined), draw nothing of the freed library, even once its pages are gone, and the
// bitmaps, fills and strips keep no texture of it.
TEST_F(BitmapFillImage, AfterTheCacheIsUnloadedTheMovieDrawsNothingOfTheFreedLibrary) {
    const TexWrite::Page page = CoordinatePage("Icons", 64, 32);
    PutTextureArchive(disc, "Icons", {page});
    PutLibrary(disc, "Bits.lib",
               OnePageLibrary("Icons", "Icons", 64, 32, {{100, 0, 8, 24, 4, 12, false}, {101, 0, 32, 48, 0, 32, true}}));
    std::string movie = kMovie;
    // Shape 4 appears on the second frame only.
    const std::string place4 = "PlaceObject2 depth=2 id=4\n";
    movie.replace(movie.find(place4), place4.size(), "ShowFrame\n" + place4);
    disc.Put("Menu\\Bits.vxf", Movie(movie));
    const u32 index = player->Load("Menu\\Bits.vxf");
    ASSERT_NE(index, 0u);
    FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
    player->Frame(1.0f / 30.0f);
    FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), settings, dir);
    player->GetTxtMng().UnloadLibraries();
    // The pages go when the next frame starts.
    engine->GetArchiveManager()->ReleaseArchives();
    for (int frame = 0; frame < 2; ++frame) {
        player->Frame(1.0f / 30.0f);
        const std::vector<u8> picture = FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), settings, dir);
        EXPECT_TRUE(Matches(picture, Untextured())) << "frame " << frame;
    }
    CQW_ZCharacterMng& characters = *player->GetFile(index)->GetCharacterMng();
    for (u16 id : {1, 2}) {
        ASSERT_NE(characters.GetCharacter(id), nullptr);
        EXPECT_EQ(static_cast<CQW_ZBitmap*>(characters.GetCharacter(id))->GetZTexture(), nullptr) << id;
    }
    for (u16 id : {3, 4}) {
        const CQW_ZShape* shape = static_cast<const CQW_ZShape*>(characters.GetCharacter(id));
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->GetPolygonCount(), 1) << id;
        EXPECT_EQ(shape->GetPolygonSubPoly(0)->GetTexture(), nullptr) << id;
    }
}

}  // namespace
