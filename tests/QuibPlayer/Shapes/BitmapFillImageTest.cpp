// Image test of bitmap-filled shapes on the lockstep clock: a movie written by the movie
// writer whose bitmaps are rectangles of a graphics library (a page written by the
// texture writer, a ".lib" by the library writer), drawn by the player's drawing world
// and compared with pixels computed here from the page's texels, nearest or, for a shape
// the game asks to smooth, bilinear. The drawing world's camera shows movie x as screen
// x and movie y 31 pixels lower.
#include <gtest/gtest.h>

#include <algorithm>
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

// The page's texel at (tx, ty), clamped to the page as the strips address it.
const u8* ClampedTexel(const TexWrite::Page& page, int tx, int ty) {
    tx = std::min(std::max(tx, 0), static_cast<int>(page.width) - 1);
    ty = std::min(std::max(ty, 0), static_cast<int>(page.height) - 1);
    return &page.rgba[(static_cast<size_t>(ty) * page.width + tx) * 4];
}

// The page sampled at (u, v) in texels: nearest takes the texel the point falls on;
// bilinear blends the four texels round the point less half a texel, with weights in
// 1/256 (the fraction's 256ths truncated) and each channel rounded to nearest.
void Sample(const TexWrite::Page& page, float u, float v, bool bilinear, u8* out) {
    if (!bilinear) {
        const u8* t = ClampedTexel(page, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
        out[0] = t[0], out[1] = t[1], out[2] = t[2];
        return;
    }
    const int x0 = static_cast<int>(std::floor(u - 0.5f)), y0 = static_cast<int>(std::floor(v - 0.5f));
    const u32 fx = static_cast<u32>((u - 0.5f - static_cast<float>(x0)) * 256.0f);
    const u32 fy = static_cast<u32>((v - 0.5f - static_cast<float>(y0)) * 256.0f);
    const u32 w11 = (fx * fy) >> 8, w10 = (fx * (256 - fy)) >> 8, w01 = ((256 - fx) * fy) >> 8;
    const u32 w00 = 256 - w10 - w01 - w11;
    const u8 *c00 = ClampedTexel(page, x0, y0), *c10 = ClampedTexel(page, x0 + 1, y0);
    const u8 *c01 = ClampedTexel(page, x0, y0 + 1), *c11 = ClampedTexel(page, x0 + 1, y0 + 1);
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<u8>((c00[c] * w00 + c10[c] * w10 + c01[c] * w01 + c11[c] * w11 + 128) >> 8);
}

// Both shapes of kMovie, shape 3 from pageA and shape 4 (turned) from pageB, each
// sampled at its pixels' centres, nearest or bilinear: shape 3 shows page pixel
// (8 + (x - 40) / 4, 4 + (y - 40) / 4); turned on its page, shape 4's bitmap x runs
// down the page from row 0 and its bitmap y leftwards from column 48.
std::vector<u8> Sampled(const TexWrite::Page& pageA, bool smoothA, const TexWrite::Page& pageB, bool smoothB) {
    Picture p;
    u8 rgb[3];
    for (int y = 40; y < 72; ++y)
        for (int x = 40; x < 104; ++x) {
            Sample(pageA, 8.0f + (x + 0.5f - 40.0f) / 4.0f, 4.0f + (y + 0.5f - 40.0f) / 4.0f, smoothA, rgb);
            p.Set(x, y, rgb);
        }
    for (int y = 40; y < 72; ++y)
        for (int x = 200; x < 264; ++x) {
            Sample(pageB, 48.0f - (y + 0.5f - 40.0f) / 2.0f, (x + 0.5f - 200.0f) / 2.0f, smoothB, rgb);
            p.Set(x, y, rgb);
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
    void CheckSmoothing(bool onePage);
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
        EXPECT_TRUE(Matches(picture, Sampled(page, false, page, false))) << "frame " << frame;
    }
}

// Shapes 3 and 4 of kMovie drawn smoothed or not, frame after frame: the shape the game
// asks to smooth samples its bitmap bilinearly, the other keeps the nearest texel, as
// every shape did before. With onePage both bitmaps lie on one page, whose bind the
// device would otherwise keep, with the first draw's filter, for the draws after it
// (across frames too).
void BitmapFillImage::CheckSmoothing(bool onePage) {
    const TexWrite::Page pageA = CoordinatePage("IconsA", 64, 32);
    TexWrite::Page pageB = CoordinatePage("IconsB", 64, 32);
    // Told apart from the first page by its blue.
    for (size_t i = 2; i < pageB.rgba.size(); i += 4) pageB.rgba[i] = 200;
    PutTextureArchive(disc, "Icons", {pageA, pageB});
    TexWrite::GfxLibrary library;
    library.resources.push_back({"Icons.tga", false});
    library.pages.push_back({"IconsA", 0, 64, 32});
    library.pages.push_back({"IconsB", 0, 64, 32});
    library.textures = {{100, 0, 8, 24, 4, 12, false}, {101, onePage ? 0 : 1, 32, 48, 0, 32, true}};
    PutLibrary(disc, "Bits.lib", library);
    disc.Put("Menu\\Bits.vxf", Movie(kMovie));
    const u32 index = player->Load("Menu\\Bits.vxf");
    ASSERT_NE(index, 0u);
    // The first frame defines the shapes; the timeline stops there.
    player->Frame(1.0f / 30.0f);
    CQW_ZCharacterMng& characters = *player->GetFile(index)->GetCharacterMng();
    CQW_ZShape* shape3 = static_cast<CQW_ZShape*>(characters.GetCharacter(3));
    CQW_ZShape* shape4 = static_cast<CQW_ZShape*>(characters.GetCharacter(4));
    ASSERT_NE(shape3, nullptr);
    ASSERT_NE(shape4, nullptr);
    const struct {
        bool smooth3, smooth4;
    } cases[] = {{true, false}, {false, true}, {false, false}, {true, true}, {false, false}};
    FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
    for (const auto& c : cases) {
        shape3->EnableFiltering(c.smooth3);
        shape4->EnableFiltering(c.smooth4);
        player->Frame(1.0f / 30.0f);
        const std::vector<u8> picture = FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), settings, dir);
        EXPECT_TRUE(Matches(picture, Sampled(pageA, c.smooth3, onePage ? pageA : pageB, c.smooth4)))
            << "smoothed " << c.smooth3 << c.smooth4;
    }
    // The strips keep their own filter: smoothing is chosen when they are drawn.
    for (const CQW_ZShape* shape : {shape3, shape4})
        EXPECT_EQ(shape->GetPolygonSubPoly(0)->GetFilter(), NOX::eTEXTUREFILTER_POINT);
}

TEST_F(BitmapFillImage, SmoothedShapesAreSampledBilinearlyTheOthersTexelForTexel) { CheckSmoothing(false); }

TEST_F(BitmapFillImage, SmoothingHoldsForShapesWhoseBitmapsShareAPage) { CheckSmoothing(true); }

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
