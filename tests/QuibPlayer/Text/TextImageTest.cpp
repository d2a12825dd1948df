// Image test of an edit text on the lockstep clock: a movie written by the movie writer
// shows, over a grey rectangle, an edit text in the sample disc's generated font with a
// drop shadow and an alpha multiply of 128. The expected picture is computed here from
// the font's glyph rectangles (its ".met"), its spacing (its ".spc") and its page's texels
// (the font writer's PNG): each texel's colour tints the text's colour.
// The drawing world shows movie x as screen x and movie y 31 pixels lower.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Runtime/WIIRegistrations.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"
#include "tests/QuibPlayer/Text/TextTestSupport.h"
#include "tools/texwrite/TextureArchiveWriter.h"

using namespace QuibTest;

namespace {

// A grey rectangle, and over it the field (200 x 20, left aligned, yellow) placed at
// (40, 100) with the drop shadow ("O_") and half opacity. The font's height 40 gives a
// shadow offset of 40 / 20 + 1 on both axes.
const char kMovie[] =
    "header rate=30 characters=20\n"
    "DefineShape id=1 bounds=30,90,260,130\nFillStyle solid color=100,100,100,255\n"
    "Contour 30,90 260,90 260,130 30,130 close fill0=1\nEndShape\n"
    "DefineEditText id=2 bounds=0,0,200,20 font=\"Menu Font\" height=40 color=255,255,0,255 text=SCORE\n"
    "PlaceObject2 depth=1 id=1\n"
    "PlaceObject2 depth=2 id=2 name=O_score matrix=1,1,0,0,40,100 cxform=256,256,256,128,0,0,0,0\n"
    "DoAction Stop\nShowFrame\nShowFrame\n";

constexpr int kCameraY = 31;
constexpr int kShadow = 3;
using FrameTest::kHeight;
using FrameTest::kWidth;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Rect {
    int left, top, right, bottom;
};

// The spacing of a ".spc" text: the number after its first line.
float Spacing(const std::string& spc) {
    const size_t line = spc.find('\n');
    return line == std::string::npos ? 0.0f : std::strtof(spc.c_str() + line + 1, nullptr);
}

// The glyph rectangles of a ".met" text by code.
std::map<int, Rect> GlyphRects(const std::string& met) {
    std::map<int, Rect> rects;
    std::istringstream lines(met);
    std::string line;
    while (std::getline(lines, line, '\r')) {
        std::istringstream values(line);
        int code, l, t, r, b;
        if (values >> code >> l >> t >> r >> b) rects[code] = {l, t, r, b};
    }
    return rects;
}

struct Picture {
    std::vector<float> rgb = std::vector<float>(static_cast<size_t>(kWidth) * kHeight * 3, 0.0f);
    float* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * kWidth + x) * 3]; }
    // Colour c of opacity a over what is there, at movie (x, y).
    void Blend(int x, int y, const float c[3], float a) {
        float* p = At(x, y + kCameraY);
        for (int i = 0; i < 3; ++i) p[i] = c[i] * a + p[i] * (1.0f - a);
    }
    std::vector<u8> Bytes() const {
        std::vector<u8> out(rgb.size());
        for (size_t i = 0; i < rgb.size(); ++i) out[i] = static_cast<u8>(std::lround(rgb[i]));
        return out;
    }
};

class TextImage : public PlayerTest {
protected:
    TextImage() { withDevice = true; }
    TestSupport::SettingsScope settings;
    TestSupport::TempDir dir;
};

TEST_F(TextImage, EditTextWithDropShadowAndHalfOpacity) {
    NOX::RegisterPlatformClasses();
    const std::string fonts = std::string(RR_FONT_DISC) + "/Menu/Font/Menu_Font";
    for (const char* extension : {".bin", ".ptr", ".res", ".met", ".spc"})
        disc.Put(std::string("Menu\\Font\\Menu_Font") + extension, ReadFile(fonts + extension));
    disc.Put("Menu\\Text\\img.zti", Dictionary("SCORE\n  HI 42\n"));
    disc.Put("Menu\\img.vxf", Movie(kMovie));
    TexWrite::Page page;
    std::string error;
    ASSERT_TRUE(TexWrite::ReadPage(std::string(RR_FONT_DIR) + "/Menu_Font.png", "Menu_Font", page, error)) << error;
    const std::map<int, Rect> glyphs = GlyphRects(ReadFile(fonts + ".met"));
    ASSERT_FALSE(glyphs.empty());

    ASSERT_NE(player->Load("Menu\\img.vxf"), 0u);
    FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
    player->Frame(1.0f / 30.0f);
    const std::vector<u8> picture = FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), settings, dir);

    Picture expected;
    const float grey[3] = {100, 100, 100}, black[3] = {0, 0, 0}, yellow[3] = {255, 255, 0};
    for (int y = 90; y < 130; ++y)
        for (int x = 30; x < 260; ++x) expected.Blend(x, y, grey, 1.0f);
    // The vertex alpha: 255 x 128 >> 8.
    const float alpha = 127.0f / 255.0f;
    // Left aligned at the box's left, centred in its 20 rows (the player's vertical scale is
    // 1 here); the pen starts at half the line height times the spacing and moves on by
    // width plus height times spacing a character, the space included.
    const float spacing = Spacing(ReadFile(fonts + ".spc"));
    const std::u16string text = u"HI 42";
    const Rect& first = glyphs.at(text[0]);
    const int lineHeight = first.bottom - first.top;
    const int penStart = static_cast<int>(0.5f * lineHeight * spacing);
    const int qy0 = 100 + (20 - lineHeight) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        const int dx = pass == 0 ? kShadow : 0;
        int pen = 40 + penStart;
        for (size_t k = 0; k < text.size(); ++k) {
            const Rect& r = glyphs.at(text[k]);
            const int qx = pen + dx, qy = qy0 + dx;
            pen += r.right - r.left + static_cast<int>((r.bottom - r.top) * spacing);
            for (int gy = 0; gy < r.bottom - r.top; ++gy)
                for (int gx = 0; gx < r.right - r.left; ++gx) {
                    const u8* t = &page.rgba[(static_cast<size_t>(r.top + gy) * page.width + r.left + gx) * 4];
                    if (t[3] == 0) continue;
                    const float* colour = pass == 0 ? black : yellow;
                    const float tinted[3] = {colour[0] * t[0] / 255.0f, colour[1] * t[1] / 255.0f,
                                             colour[2] * t[2] / 255.0f};
                    expected.Blend(qx + gx, qy + gy, tinted, alpha * t[3] / 255.0f);
                }
        }
    }
    const std::vector<u8> want = FrameTest::ThroughDisplayBuffer(expected.Bytes());
    ASSERT_EQ(picture.size(), want.size());
    int worst = 0, inked = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const int d = std::abs(picture[i] - want[i]);
        if (d > worst) worst = d;
    }
    for (int y = 100; y < 120; ++y)
        for (int x = 40; x < 120; ++x) inked += picture[(static_cast<size_t>(y + kCameraY) * kWidth + x) * 3] > 150;
    // Blending rounds either way by a step; the display buffer's shared colours may add one.
    EXPECT_LE(worst, 3);
    EXPECT_GT(inked, 10);
}

}  // namespace
