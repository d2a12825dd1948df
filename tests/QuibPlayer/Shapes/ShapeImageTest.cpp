// Image test of a movie of shapes on the lockstep clock: a movie written by the movie
// writer, played and drawn by the player's drawing world, compared frame by frame with
// pixels computed here from the movie's own coordinates. The drawing world's camera
// shows movie x as screen x and movie y 31 pixels lower (its translation, 14 - 45).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

// Depth 1 a solid rectangle; 2 a linear gradient from grey 64 to white across 128
// units; 3 a line of width 4; 4 a mask whose scope (up to depth 6) holds the green
// rectangle at depth 5 but not the blue one at 6; 7 a sprite of two frames, moved by
// (20, 10), that shows a yellow square and then a cyan one. The main timeline stops on
// its first frame (a movie that reaches its end closes).
const char kMovie[] =
    "header rate=30 characters=20\n"
    "DefineShape id=1 bounds=40,40,140,120\nFillStyle solid color=255,0,0,255\n"
    "Contour 40,40 140,40 140,120 40,120 close fill0=1\nEndShape\n"
    "DefineShape id=2 bounds=200,40,328,120\n"
    "FillStyle linear matrix=0.00390625,0.00390625,0,0,264,0 stops=0,64,64,64,255,255,255,255,255,255\n"
    "Contour 200,40 328,40 328,120 200,120 close fill0=1\nEndShape\n"
    "DefineShape id=3 bounds=40,198,140,202\nLineStyle width=4 color=255,255,255,255\n"
    "Contour 40,200 140,200 line=1\nEndShape\n"
    "DefineShape id=4 bounds=400,40,460,120\nFillStyle solid color=255,0,255,255\n"
    "Contour 400,40 460,40 460,120 400,120 close fill0=1\nEndShape\n"
    "DefineShape id=5 bounds=380,60,500,100\nFillStyle solid color=0,255,0,255\n"
    "Contour 380,60 500,60 500,100 380,100 close fill0=1\nEndShape\n"
    "DefineShape id=6 bounds=380,140,500,160\nFillStyle solid color=0,0,255,255\n"
    "Contour 380,140 500,140 500,160 380,160 close fill0=1\nEndShape\n"
    "DefineShape id=8 bounds=40,300,100,360\nFillStyle solid color=255,255,0,255\n"
    "Contour 40,300 100,300 100,360 40,360 close fill0=1\nEndShape\n"
    "DefineShape id=9 bounds=120,300,180,360\nFillStyle solid color=0,255,255,255\n"
    "Contour 120,300 180,300 180,360 120,360 close fill0=1\nEndShape\n"
    "DefineSprite id=10\nPlaceObject2 depth=1 id=8\nShowFrame\nRemoveObject2 depth=1\nPlaceObject2 depth=1 id=9\n"
    "ShowFrame\nEndSprite\n"
    "PlaceObject2 depth=1 id=1\nPlaceObject2 depth=2 id=2\nPlaceObject2 depth=3 id=3\n"
    "PlaceObject2 depth=4 id=4 clip=6\nPlaceObject2 depth=5 id=5\nPlaceObject2 depth=6 id=6\n"
    "PlaceObject2 depth=7 id=10 matrix=1,1,0,0,20,10\n"
    "DoAction Stop\nShowFrame\nShowFrame\n";

constexpr int kCameraY = 31;  // 14 x 1 - 45, taken away by the view
using FrameTest::kHeight;
using FrameTest::kWidth;

struct Picture {
    std::vector<u8> rgb = std::vector<u8>(static_cast<size_t>(kWidth) * kHeight * 3, 0);
    u8* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * kWidth + x) * 3]; }
    // Movie rectangle [l, r) x [t, b): the pixels whose centres it covers.
    void Fill(int l, int t, int r, int b, u8 red, u8 green, u8 blue) {
        for (int y = t + kCameraY; y < b + kCameraY; ++y)
            for (int x = l; x < r; ++x) {
                u8* p = At(x, y);
                p[0] = red, p[1] = green, p[2] = blue;
            }
    }
};

// The picture of a frame showing the sprite's frame 1 or 2.
std::vector<u8> Expected(int spriteFrame) {
    Picture p;
    p.Fill(40, 40, 140, 120, 255, 0, 0);
    // The gradient's corners are grey 64 on the left and white on the right; between,
    // colours run linearly with the pixel centre.
    for (int x = 200; x < 328; ++x) {
        const float t = (x + 0.5f - 200.0f) / 128.0f;
        const u8 v = static_cast<u8>(64.0f + t * (255.0f - 64.0f) + 0.5f);
        p.Fill(x, 40, x + 1, 120, v, v, v);
    }
    p.Fill(40, 198, 140, 202, 255, 255, 255);  // width 4: 2 to each side
    p.Fill(400, 60, 460, 100, 0, 255, 0);      // the green rectangle, inside the mask only
    p.Fill(380, 140, 500, 160, 0, 0, 255);     // outside the mask's scope: whole
    if (spriteFrame == 1) p.Fill(60, 310, 120, 370, 255, 255, 0);
    else p.Fill(140, 310, 200, 370, 0, 255, 255);
    return FrameTest::ThroughDisplayBuffer(p.rgb);
}

// Interpolated colours may round either way: one step of slack over the gradient (and
// the pixel pairs the display buffer's shared colour ties to it), none elsewhere.
::testing::AssertionResult Matches(const std::vector<u8>& picture, const std::vector<u8>& expected) {
    if (picture.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool gradient = x >= 198 && x < 330 && y >= 40 + kCameraY && y < 120 + kCameraY;
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3 + c;
                if (std::abs(picture[i] - expected[i]) > (gradient ? 2 : 0))
                    return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " channel " << c << ": "
                                                         << int(picture[i]) << " for " << int(expected[i]);
            }
        }
    return ::testing::AssertionSuccess();
}

class ShapeImage : public PlayerTest {
protected:
    ShapeImage() { withDevice = true; }
    TestSupport::SettingsScope settings;
    TestSupport::TempDir dir;
};

TEST_F(ShapeImage, ShapesGradientLineMaskAndLoopingSprite) {
    disc.Put("Menu\\img.vxf", Movie(kMovie));
    ASSERT_NE(player->Load("Menu\\img.vxf"), 0u);
    FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
    CQW_ZFlashFile* movie = player->GetFile(1);
    ASSERT_NE(movie, nullptr);
    std::vector<int> shown;
    for (int frame = 0; frame < 4; ++frame) {
        player->Frame(1.0f / 30.0f);
        CQW_ZPlacedObj* sprite = movie->GetDisplayList()->GetFirstObj();
        while (sprite && sprite->GetCharacterID() != 10) sprite = sprite->GetNext();
        ASSERT_NE(sprite, nullptr);
        const int spriteFrame = sprite->GetBookMark()->GetFrame();
        shown.push_back(spriteFrame);
        const std::vector<u8> picture = FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), settings, dir);
        EXPECT_TRUE(Matches(picture, Expected(spriteFrame))) << "frame " << frame;
    }
    // The sprite loops at the movie's rate, one frame a call; the frame that places it
    // frames it too, so the first picture shows its second frame.
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 2, 1}));
}

}  // namespace
