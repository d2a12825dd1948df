// The loading picture: its icon quads, its grab of the frame buffer (inside the frame
// buffer and inside its texture whatever the corners), the icon cycle and the HOME
// notice on the lockstep clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/ITexture2d.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "tests/Main/Screens/Loading/LoadingRig.h"

namespace {

using LoadingTest::LoadingRig;
using NOX::NOX_LoadingHandler;

// The arguments are the four x, then the four y, each in corner order 0 to 3. With 0 top-left, 1
// bottom-left, 2 top-right and 3 bottom-right, an upright rectangle reads (left, left, right,
// right, top, bottom, top, bottom).
S_LOADINGCB Quad(u32 x0, u32 x1, u32 x2, u32 x3, u32 y0, u32 y1, u32 y2, u32 y3) {
    return S_LOADINGCB{{x0, x1, x2, x3}, {y0, y1, y2, y3}};
}

class LoadingHandler : public LoadingRig {
protected:
    // Both flags go in before the rig's own SetUp runs, as a value set after it would come too
    // late for that call.
    void SetUp() override {
        withCareer = false;
        withDevice = true;
        LoadingRig::SetUp();
    }
    // A frame buffer whose every pixel tells where it is.
    static u32 PatternAt(u32 x, u32 y) { return GXImpl::GXFrameBuffer::PackColor(x & 255, y & 255, (x >> 8) | 0x40, 255); }
    // The column is spread over two channels and the row kept modulo 256: pixel (300, 10) gets 44,
    // 10 and 0x41. Columns of the frame never share a colour within a row, but rows 256 apart do,
    // so a test that must tell such rows apart needs more than this pattern.
    static void FillPattern() {
        u32* color = GXImpl::GXFrameBuffer::Color();
        for (u32 y = 0; y < GXImpl::GXFrameBuffer::kHeight; ++y)
            for (u32 x = 0; x < GXImpl::GXFrameBuffer::kWidth; ++x) color[y * GXImpl::GXFrameBuffer::kWidth + x] = PatternAt(x, y);
    }
};

TEST_F(LoadingHandler, EachQuadIsTwoTrianglesOverCorners3_1_2_1_0_2) {
    S_LOADINGCB cbs[5] = {};
    // Each corner has its own x and y, so a vertex taken from the wrong corner cannot match by
    // chance. Slots 1, 2 and 4 stay zero for the empty quad check at the end.
    cbs[0] = Quad(10, 11, 12, 13, 20, 21, 22, 23);
    cbs[3] = Quad(100, 101, 102, 103, 200, 201, 202, 203);
    NOX_LoadingHandler& handler = Handler();
    handler.SetFullPos(cbs);
    // The two triangles share the diagonal from corner 1 to corner 2. Vertex 0 of quad 0 is corner
    // 3, so it must stand at (13, 23), and vertex 4 is corner 0, at (10, 20).
    const int corners[6] = {3, 1, 2, 1, 0, 2};
    for (int quad : {0, 3}) {
        for (int v = 0; v < 6; ++v) {
            EXPECT_EQ(handler.GetPosition(quad, v)[0], static_cast<float>(cbs[quad].x[corners[v]])) << quad << "/" << v;
            EXPECT_EQ(handler.GetPosition(quad, v)[1], static_cast<float>(cbs[quad].y[corners[v]])) << quad << "/" << v;
            EXPECT_EQ(handler.GetPosition(quad, v)[2], -1.0f);
        }
    }
    // The picture upright: each corner samples its own corner of the grab (0 top-left,
    // 1 bottom-left, 2 top-right, 3 bottom-right).
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(handler.GetTexCoord(0, v)[0], uv[corners[v]][0]) << v;
        EXPECT_EQ(handler.GetTexCoord(0, v)[1], uv[corners[v]][1]) << v;
    }
    // An unmeasured slot is an empty quad.
    for (int v = 0; v < 6; ++v) EXPECT_EQ(handler.GetPosition(1, v)[0] + handler.GetPosition(1, v)[1], 0.0f);
}

TEST_F(LoadingHandler, TheGrabCopiesTheEvenRectangleTexelForPixel) {
    FillPattern();
    NOX_LoadingHandler& handler = Handler();
    // The odd left and top, 101 and 51, are expected to go up to the next even pixel, 102 and 52,
    // while the size stays 165 - 101 = 64 and 115 - 51 = 64.
    handler.InitAndGrabQuad(Quad(101, 101, 165, 165, 51, 115, 51, 115));
    u32 left, top, width, height;
    handler.GetGrabRect(&left, &top, &width, &height);
    EXPECT_EQ(left, 102u);
    EXPECT_EQ(top, 52u);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 64u);
    NOX::ITexture2d* grab = handler.GetGrabTexture();
    ASSERT_NE(grab, nullptr);
    const u8* texels = static_cast<const u8*>(grab->GetNativeSurface(0, 0));
    ASSERT_NE(texels, nullptr);
    int wrong = 0;
    for (u32 y = 0; y < 64; ++y) {
        for (u32 x = 0; x < 64; ++x) {
            // Four bytes a texel and rows of 64 texels with no gap: texel (1, 2) starts at byte 4
            // * (2 * 64 + 1) = 516.
            const u8* t = texels + 4 * (y * 64 + x);
            const u32 texel = GXImpl::GXFrameBuffer::PackColor(t[0], t[1], t[2], t[3]);
            // The count goes up at each mismatch, but only the first is reported by place, so a
            // shifted grab does not print 4096 failures.
            if (texel != PatternAt(102 + x, 52 + y) && wrong++ == 0) ADD_FAILURE() << "texel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The rectangle expected after rounding to even and cutting to the 640 x 480 frame. The left and
// top are compared only when the width is not zero.
struct GrabCase {
    const char* name;
    S_LOADINGCB quad;
    u32 left, top, width, height;
};

// The corners may come in any order, so the rectangle runs from their smallest to their largest
// coordinates. "beyond the frame" spans 600 to 700 by 450 to 520 and is cut to 640 - 600 = 40 by
// 480 - 450 = 30. "outside the frame" starts right of column 640, and its height must be 0 too
// although its rows lie inside.
const GrabCase kGrabCases[] = {
    // Corners 0 and 2 swapped: the right edge comes first.
    {"mirrored", Quad(165, 165, 101, 101, 51, 115, 51, 115), 102, 52, 64, 64},
    // Turned half round: the bottom-right corner first.
    {"turned", Quad(165, 165, 101, 101, 115, 51, 115, 51), 102, 52, 64, 64},
    // Two outline points: the last one repeated by the measure.
    {"two points", Quad(100, 160, 160, 160, 50, 110, 110, 110), 100, 50, 60, 60},
    {"beyond the frame", Quad(600, 600, 700, 700, 450, 520, 450, 520), 600, 450, 40, 30},
    {"outside the frame", Quad(700, 700, 764, 764, 10, 74, 10, 74), 700, 10, 0, 0},
    {"empty", Quad(0, 0, 0, 0, 0, 0, 0, 0), 0, 0, 0, 0},
};

class LoadingGrab : public LoadingHandler, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(LoadingGrab, StaysInsideTheFrameBufferAndItsTexture) {
    const GrabCase& c = GetParam();
    FillPattern();
    NOX_LoadingHandler& handler = Handler();
    handler.InitAndGrabQuad(c.quad);
    u32 left, top, width, height;
    handler.GetGrabRect(&left, &top, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // An empty grab has no last texel: height - 1 and width - 1 would wrap round in u32, so
    // nothing below may run for it.
    if (c.width) {
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_LE(left + width, 640u);
        EXPECT_LE(top + height, 480u);
        NOX::ITexture2d* grab = handler.GetGrabTexture();
        ASSERT_NE(grab, nullptr);
        EXPECT_LE(grab->GetWidth(0), 640u);
        EXPECT_LE(grab->GetHeight(0), 480u);
        // The last texel is the one that shows a wrong row length or a cut made on one side only.
        // Rows are packed at the grab's width, not the texture's: for 40 x 30 it is texel 29 * 40
        // + 39 = 1199, which must hold frame pixel (639, 479).
        const u8* t = static_cast<const u8*>(grab->GetNativeSurface(0, 0)) + 4 * ((height - 1) * width + width - 1);
        EXPECT_EQ(GXImpl::GXFrameBuffer::PackColor(t[0], t[1], t[2], t[3]),
                  PatternAt(left + width - 1, top + height - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, LoadingGrab, ::testing::ValuesIn(kGrabCases),
                         [](const ::testing::TestParamInfo<GrabCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "two points" becomes "two_points".
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) name += *p == ' ' ? '_' : *p;
                             return name;
                         });

TEST_F(LoadingHandler, ALargerGrabGetsALargerTexture) {
    FillPattern();
    NOX_LoadingHandler& handler = Handler();
    handler.InitAndGrabQuad(Quad(10, 10, 42, 42, 10, 42, 10, 42));
    ASSERT_NE(handler.GetGrabTexture(), nullptr);
    EXPECT_EQ(handler.GetGrabTexture()->GetWidth(0), 32u);
    handler.InitAndGrabQuad(Quad(100, 100, 228, 228, 100, 228, 100, 228));
    NOX::ITexture2d* grab = handler.GetGrabTexture();
    ASSERT_NE(grab, nullptr);
    EXPECT_GE(grab->GetWidth(0), 128u);
    EXPECT_GE(grab->GetHeight(0), 128u);
    // Texel (127, 127) of the 128 x 128 grab comes from pixel 100 + 127 = 227 both ways. It lies
    // far outside the first 32 x 32 grab, so it is right only if the second copy was made whole.
    const u8* t = static_cast<const u8*>(grab->GetNativeSurface(0, 0)) + 4 * (127 * 128 + 127);
    EXPECT_EQ(GXImpl::GXFrameBuffer::PackColor(t[0], t[1], t[2], t[3]), PatternAt(227, 227));
    // A smaller one keeps the texture.
    handler.InitAndGrabQuad(Quad(10, 10, 42, 42, 10, 42, 10, 42));
    EXPECT_EQ(handler.GetGrabTexture(), grab);
}

TEST_F(LoadingHandler, TheCurrentIconMovesOnAfterMoreThan0_9Seconds) {
    NOX_LoadingHandler& handler = Handler();
    handler.InitAndGrabQuad(Quad(10, 10, 42, 42, 10, 42, 10, 42));
    std::vector<u32> icons;
    // Five icons at 55 retraces each take 275, which brings the cycle back to icon 0; the one more
    // shows it staying there. Entry i of the list belongs to retrace i + 1.
    for (int retrace = 1; retrace <= 5 * 55 + 1; ++retrace) {
        Host::StepRetrace();
        handler.Update();
        icons.push_back(handler.GetCurrentIcon());
    }
    // 54 retraces are 0.9 s exactly: the 55th moves on, and so every 55 retraces.
    for (size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i], ((i + 1) / 55) % 5) << "retrace " << i + 1;
}

TEST_F(LoadingHandler, HoldingHomeFadesTheIconInShowsItAndFadesItOut) {
    NOX_LoadingHandler& handler = Handler();
    handler.InitAndGrabQuad(Quad(10, 10, 42, 42, 10, 42, 10, 42));
    Next("remote0 probe ok core\nremote0 hold HOME");
    std::vector<s32> states, alphas;
    std::vector<float> times;
    // One round takes about 16 + 61 + 15 + 1 = 93 updates, so 200 leave room for the second fade
    // that the last check looks at.
    for (int retrace = 0; retrace < 200; ++retrace) {
        Host::StepRetrace();
        handler.Update();
        states.push_back(handler.GetHomeState());
        alphas.push_back(handler.GetHomeAlpha());
        times.push_back(handler.GetHomeTime());
    }
    // Counted in updates of 1/60 s: the press, 15 fading in, 60 shown, 15 fading out,
    // one idle update (a press counts only there), and again.
    auto run = [&](size_t from, s32 state) {
        // Counts how many updates in a row, starting at `from`, were in that state. It stops at
        // the end of the record and gives 0 if the state at `from` is another one, so each phase
        // can start where the last one ended.
        size_t n = 0;
        while (from + n < states.size() && states[from + n] == state) ++n;
        return n;
    };
    // The lengths below are chained from this first entry, so the test stops here if the press did
    // not start the fade at once.
    ASSERT_EQ(states[0], NOX_LoadingHandler::HOME_FADING_IN);
    EXPECT_EQ(alphas[0], 0);
    const size_t in = run(0, NOX_LoadingHandler::HOME_FADING_IN);
    EXPECT_NEAR(static_cast<double>(in), 16.0, 1.0);
    for (size_t i = 1; i < in; ++i) {
        // The alpha is checked against the handler's own recorded time, not i / 60, so both sides
        // carry the same float rounding. It rises by about 17 an update, 255 / 15.
        EXPECT_EQ(alphas[i], static_cast<s32>(255.0f * times[i] / 0.25f)) << i;
        EXPECT_GT(alphas[i], alphas[i - 1]);
    }
    const size_t shown = run(in, NOX_LoadingHandler::HOME_SHOWN);
    EXPECT_NEAR(static_cast<double>(shown), 61.0, 1.0);
    EXPECT_EQ(alphas[in], 255);
    const size_t out = run(in + shown, NOX_LoadingHandler::HOME_FADING_OUT);
    EXPECT_NEAR(static_cast<double>(out), 15.0, 1.0);
    // Starts one update into the fade, since the alpha of its first update is not required to have
    // dropped below the shown icon's.
    for (size_t i = in + shown + 1; i < in + shown + out; ++i) EXPECT_LT(alphas[i], alphas[i - 1]) << i;
    const size_t idle = in + shown + out;
    EXPECT_EQ(states[idle], NOX_LoadingHandler::HOME_IDLE);
    EXPECT_EQ(states[idle + 1], NOX_LoadingHandler::HOME_FADING_IN);
}

TEST_F(LoadingHandler, AReleasedHomeStartsNoNewFade) {
    NOX_LoadingHandler& handler = Handler();
    handler.InitAndGrabQuad(Quad(10, 10, 42, 42, 10, 42, 10, 42));
    Next("remote0 probe ok core\nremote0 hold HOME");
    Host::StepRetrace();
    handler.Update();
    Next("remote0 hold none");
    // The one update with HOME held starts a notice, which is not cut short by the release and
    // lasts about 92 updates. The 120 here outlast it, and were HOME still counted as held, a
    // second notice would be under way by now instead of idle.
    for (int retrace = 0; retrace < 120; ++retrace) {
        Host::StepRetrace();
        handler.Update();
    }
    EXPECT_EQ(handler.GetHomeState(), NOX_LoadingHandler::HOME_IDLE);
    // Nothing answers on a remote that is not there.
    Next("remote0 probe none");
    // The button is asked for directly, with no Update between, so the answer does not depend on
    // the notice's state.
    Host::StepRetrace();
    EXPECT_FALSE(handler.HomeButtonIsPressed());
}

}  // namespace
