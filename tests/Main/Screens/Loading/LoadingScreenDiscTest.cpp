// "Menu\loading_screen1.vxf" from the sample disc on the lockstep clock: the movie plays
// with the HOME menu forbidden, frames not cleared and pad messages off; when it closes
// the loading thread redraws the icons over the frozen frame, the grabbed picture moving
// from icon to icon every 0.9 s and the HOME icon answering HOME. The pictures expected
// are computed from the movie's shapes (data/menu/loading_screen1.txt) over the frozen
// frame read back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Core/TSingleton.h"
#include "Engine/Base/CThreadContainer.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/System/CWIISystemListener.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/VI/VI.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Screens/Loading/LoadingRig.h"

namespace {

using LoadingTest::LoadingRig;
using NOX::NOX_LoadingHandler;

constexpr int kW = 640, kH = 480;
// The movie: the picture's colour, the amber mark in the first icon's top-left quarter,
// the icons' top-left corners (64 x 64 each), in the movie's units.
constexpr u32 kPicture[3] = {30, 60, 120};
constexpr u32 kMark[3] = {240, 160, 40};
constexpr int kIconX[5] = {96, 192, 288, 384, 480};
constexpr int kIconY = 400, kIcon = 64, kMarkSize = 32;

// The screen row where the menus' camera shows a movie's y: it spans 420 lines for the
// picture's 388 and stands 45 - 14 x 388 / 420 units up.
int ScreenRow(int movieY) { return static_cast<int>((movieY + 45.0 - 14.0 * (388.0 / 420.0)) * (388.0 / 420.0)); }
// The disc's HOME icon: 32 x 32 of one colour, at (30, 30).
constexpr u32 kHome[3] = {0xD8, 0x3C, 0x3C};
constexpr int kHomeAt = 30, kHomeSize = 32;

typedef std::vector<u32> Picture;  // R | G << 8 | B << 16 per pixel, alpha dropped

Picture Efb() {
    Picture out(static_cast<size_t>(kW) * kH);
    const u32* color = GXImpl::GXFrameBuffer::Color();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) out[y * kW + x] = color[y * GXImpl::GXFrameBuffer::kWidth + x] & 0xFFFFFF;
    return out;
}

u32 Rgb(const u32 c[3]) { return c[0] | (c[1] << 8) | (c[2] << 16); }

void Fill(Picture& p, int x0, int y0, int w, int h, u32 rgb) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) p[y * kW + x] = rgb;
}

// A picture expected, and the pixels where either of two neighbours may show.
struct Expected {
    Picture rgb;
    std::vector<bool> either;
    void Loosen(int x0, int y0, int x1, int y1, int band) {
        for (int y = y0 - band; y <= y1 + band; ++y)
            for (int x = x0 - band; x <= x1 + band; ++x) {
                const bool edge = y < y0 + band || y > y1 - band || x < x0 + band || x > x1 - band;
                if (edge && x >= 0 && y >= 0 && x < kW && y < kH) either[y * kW + x] = true;
            }
    }
};

// The loading picture over the frozen frame: the icons' squares, where the movie showed
// them, white, but icon `current`, which shows what the frozen frame has in the first
// icon's square (grabbed from even rows and columns and stretched over the square: a
// pixel either side of its edges and of the mark's may show either neighbour).
Expected WithIcons(const Picture& frozen, int current) {
    Expected e{frozen, std::vector<bool>(frozen.size(), false)};
    const int top = ScreenRow(kIconY), bottom = ScreenRow(kIconY + kIcon);
    for (int i = 0; i < 5; ++i) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kIcon; ++x)
                e.rgb[y * kW + kIconX[i] + x] = i == current ? frozen[y * kW + kIconX[0] + x] : 0xFFFFFF;
        e.Loosen(kIconX[i], top, kIconX[i] + kIcon - 1, bottom - 1, 1);
        if (i == current)
            e.Loosen(kIconX[i], top, kIconX[i] + kMarkSize - 1, ScreenRow(kIconY + kMarkSize) - 1, 2);
    }
    return e;
}

size_t Count(const Picture& p, u32 rgb) {
    size_t n = 0;
    for (u32 c : p) n += c == rgb;
    return n;
}

::testing::AssertionResult Same(const Picture& shown, const Expected& expected) {
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < expected.rgb.size(); ++i) {
        const int x = static_cast<int>(i % kW), y = static_cast<int>(i / kW);
        bool fits = shown[i] == expected.rgb[i];
        // A pixel of a loose band may show what one of its neighbours is expected to.
        for (int dy = -1; !fits && expected.either[i] && dy <= 1; ++dy)
            for (int dx = -1; !fits && dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < kW && y + dy >= 0 && y + dy < kH)
                    fits = shown[i] == expected.rgb[(y + dy) * kW + x + dx];
        if (!fits && wrong++ == 0) first = i;
    }
    if (!wrong) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ, the first at " << first % kW << ", "
                                         << first / kW << ": " << std::hex << shown[first] << " for "
                                         << expected.rgb[first];
}

class LoadingDisc : public LoadingRig {
protected:
    void SetUp() override {
        withCareer = false;
        withDevice = true;
        LoadingRig::SetUp();
        m_listener = NOX::TSingleton<NOX::CWIISystemListener>::GetInstance();
        m_savedMask = m_listener->GetEnabled();
        m_listener->SetEnabled(NOX::CWIISystemListener::ENABLE_ALL);
    }
    void TearDown() override {
        m_listener->SetEnabled(m_savedMask);
        LoadingRig::TearDown();
    }

    // Plays the movie two frames and closes it; the loading thread has drawn its first
    // frame and sleeps when this returns.
    void PlayAndClose() {
        const u32 index = Open("Menu\\loading_screen1.vxf");
        DrawnFrame();
        DrawnFrame();
        // While it plays: no HOME menu, no clearing, no pad messages.
        EXPECT_EQ(m_listener->GetEnabled(), NOX::CWIISystemListener::ENABLE_ALL & ~NOX::CWIISystemListener::ENABLE_HOME_BUTTON);
        EXPECT_EQ(engine->GetRenderDevice()->GetClearFlags(), 0u);
        EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
        // The movie's frame: the picture, the mark (scaled by the menus' camera), no icon
        // square (each is measured and hidden).
        m_frozen = Efb();
        EXPECT_EQ(m_frozen[240 * kW + 320], Rgb(kPicture));
        const size_t mark = Count(m_frozen, Rgb(kMark));
        EXPECT_GT(mark, static_cast<size_t>(kMarkSize * kMarkSize) * 3 / 4);
        EXPECT_LT(mark, static_cast<size_t>(kMarkSize * kMarkSize) * 5 / 4);
        EXPECT_EQ(Count(m_frozen, 0xFFFFFF), 0u);
        const u32 rendered = Handler().GetRenderedFrames();
        Close(index);
        EXPECT_EQ(m_listener->GetEnabled(), static_cast<u32>(NOX::CWIISystemListener::ENABLE_ALL));
        EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 1);
        EXPECT_TRUE(NOX::TSingleton<NOX::CThreadContainer>::GetInstance()->Contains(&CDUX_ZVLoadingScreenBase::s_oAT3Thread));
        m_closedAt = Host::RetraceCount();
        // The thread's first frame comes before its first sleep.
        for (int i = 0; i < 2000 && (Handler().GetRenderedFrames() == rendered || Host::LockstepSchedule::Waiting() == 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(Handler().GetRenderedFrames(), rendered);
    }
    // The clock moves on to that many retraces after the close: one frame of the thread
    // each.
    void RetracesAfterClose(u64 n) {
        while (Host::RetraceCount() < m_closedAt + n) VIWaitForRetrace();
    }

    NOX::CWIISystemListener* m_listener = nullptr;
    u32 m_savedMask = 0;
    u64 m_closedAt = 0;
    Picture m_frozen;
};

TEST_F(LoadingDisc, TheGrabbedPictureMovesFromIconToIconOverTheFrozenFrame) {
    PlayAndClose();
    EXPECT_TRUE(Same(Efb(), WithIcons(m_frozen, 0)));
    // 0.9 s are 54 retraces: the first frame after them shows the picture in the next icon.
    const int steps[] = {54, 55, 110, 165, 220, 275};
    const int icons[] = {0, 1, 2, 3, 4, 0};
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        RetracesAfterClose(static_cast<u64>(steps[i]));
        EXPECT_EQ(Handler().GetCurrentIcon(), static_cast<u32>(icons[i])) << steps[i];
        EXPECT_TRUE(Same(Efb(), WithIcons(m_frozen, icons[i]))) << "after " << steps[i] << " retraces";
    }
    const u32 rendered = Handler().GetRenderedFrames();
    CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_oAT3Thread.IsRunning());
    EXPECT_FALSE(NOX::TSingleton<NOX::CThreadContainer>::GetInstance()->Contains(&CDUX_ZVLoadingScreenBase::s_oAT3Thread));
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());
    EXPECT_EQ(engine->GetRenderDevice()->GetClearFlags(), 0xFFFFFFFFu);
    EXPECT_LE(Handler().GetRenderedFrames(), rendered + 1);
}

// Each loading and unloading picture covers the whole screen the menus' camera shows: no
// black band above or below it (the camera shows the movie's y from about -32 to 487).
TEST_F(LoadingDisc, EachLoadingPictureFillsTheScreen) {
    const struct {
        const char* movie;
        u8 colour[3];
    } cases[] = {
        {"Menu\\loading_screen1.vxf", {30, 60, 120}}, {"Menu\\loading_screen2.vxf", {40, 110, 60}},
        {"Menu\\loading_screen3.vxf", {110, 40, 70}}, {"Menu\\loading_start.vxf", {20, 20, 20}},
        {"Menu\\end_loading.vxf", {60, 60, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        const u32 index = Open(c.movie);
        DrawnFrame();
        const std::vector<u8> shown = DrawnFrame();
        Close(index);
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
        const std::vector<u8> picture = ShownColour(c.colour[0], c.colour[1], c.colour[2]);
        for (int y : {0, kH / 2, kH - 1}) {
            int wrong = 0;
            for (int x = 0; x < kW; ++x) wrong += PixelAt(shown, x, y) != picture;
            EXPECT_EQ(wrong, 0) << "row " << y;
        }
    }
}

TEST_F(LoadingDisc, HomeShowsTheHomeIconAndItsEndPutsBackWhatWasUnderIt) {
    Next("remote0 probe ok core");
    PlayAndClose();
    Next("remote0 hold HOME");
    // Fading in, then shown: the icon over the frozen frame at (30, 30).
    u64 k = 1;
    for (; k < 40 && Handler().GetHomeState() != NOX_LoadingHandler::HOME_SHOWN; ++k) RetracesAfterClose(k);
    ASSERT_EQ(Handler().GetHomeState(), NOX_LoadingHandler::HOME_SHOWN);
    Expected expected = WithIcons(m_frozen, Handler().GetCurrentIcon());
    Fill(expected.rgb, kHomeAt, kHomeAt, kHomeSize, kHomeSize, Rgb(kHome));
    EXPECT_TRUE(Same(Efb(), expected));
    // Released: the notice runs its course and the picture under it comes back.
    Next("remote0 hold none");
    for (; k < 200 && Handler().GetHomeState() != NOX_LoadingHandler::HOME_IDLE; ++k) RetracesAfterClose(k);
    ASSERT_EQ(Handler().GetHomeState(), NOX_LoadingHandler::HOME_IDLE);
    RetracesAfterClose(k + 1);
    EXPECT_TRUE(Same(Efb(), WithIcons(m_frozen, Handler().GetCurrentIcon())));
}

}  // namespace
