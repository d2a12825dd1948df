// The video interface in lockstep: retrace callbacks, when frames and settings take effect,
// black output and PNG dumps of shown frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/DisplayWindow.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// Starts every test from a reset display in lockstep, configured for a 640 x 480 mode, with two
// buffers whose greys tell at once which one is shown.
class VILockstep : public ::testing::Test {
protected:
    // The settings are put in place before the reset and VIInit, so that the interface starts on
    // the lockstep clock, without a window and without dumps left from elsewhere.
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->dumpFrames.clear();
        m_settings->window = false;
        VIImpl::VIDisplay::Reset();
        VIInit();
        VIConfigure(&GXNtsc480Int);
        m_xfbA = Frame(40);
        m_xfbB = Frame(200);
    }
    // Runs while the fixture's members still exist, so the display is reset before the two buffers
    // it may be showing are freed.
    void TearDown() override {
        VIImpl::VIDisplay::Reset();
        Host::DisplayWindow::Close();  // a window one test asked for is not the next one's
    }

    // A display buffer of the mode, one grey level.
    static std::vector<u8> Frame(u8 grey) {
        // One row of RGB is enough, since it is encoded again for each of the 480 lines; the
        // stride, not the width, separates them in the buffer.
        std::vector<u8> rgb(640 * 3, grey);
        std::vector<u8> xfb(Host::XfbStride(640) * 480);
        for (u32 y = 0; y < 480; ++y) Host::EncodeXfbLine(rgb.data(), 640, xfb.data() + y * Host::XfbStride(640));
        return xfb;
    }
    // The grey of the picture shown (-1 when it is not one grey).
    static int ShownGrey() {
        std::vector<u8> rgb;
        u32 w = 0, h = 0;
        VIImpl::VIDisplay::ShownPicture(rgb, w, h);
        // A picture of another size gives -2, so a wrong mode can be told from a mixed picture.
        if (w != 640 || h != 480) return -2;
        for (u8 v : rgb)
            if (v != rgb[0]) return -1;
        return rgb[0];
    }

    // Declared first and so destroyed last, after the buffers.
    TestSupport::SettingsScope m_settings;
    std::vector<u8> m_xfbA, m_xfbB;
};

// Globals, because the callback is a plain function that receives nothing but the retrace count.
u32 g_postCalls = 0;
u32 g_lastCount = 0;
bool g_heldInterrupts = false;
void CountRetrace(u32 count) {
    ++g_postCalls;
    g_lastCount = count;
    // Overwritten at each call, so a test sees the lock's state during the latest retrace only.
    g_heldInterrupts = Host::InterruptLockDepth() > 0;
}

}  // namespace

TEST_F(VILockstep, PostRetraceCallbackRunsOncePerRetraceHoldingTheInterruptLock) {
    g_postCalls = 0;
    EXPECT_EQ(VISetPostRetraceCallback(&CountRetrace), nullptr);
    // The test counts from here rather than from zero, so it does not depend on where the retrace
    // counter stands when it starts.
    u64 before = Host::RetraceCount();
    for (int i = 0; i < 5; ++i) VIWaitForRetrace();
    EXPECT_EQ(g_postCalls, 5u);
    EXPECT_EQ(Host::RetraceCount(), before + 5);
    EXPECT_EQ(g_lastCount, static_cast<u32>(before + 5));
    EXPECT_EQ(VIGetRetraceCount(), static_cast<u32>(before + 5));
    EXPECT_TRUE(g_heldInterrupts);
    // Setting a callback returns the one it replaces: null the first time, this one now. The
    // retrace that follows must leave the count at 5.
    EXPECT_EQ(VISetPostRetraceCallback(nullptr), &CountRetrace);
    VIWaitForRetrace();
    EXPECT_EQ(g_postCalls, 5u);
}

// A buffer passes through three stages: set, flushed, and shown by the next retrace. The test
// looks at the picture after each one, first from black and then from one buffer to another.
TEST_F(VILockstep, FrameChangesOnlyAtTheRetraceAfterFlush) {
    VISetNextFrameBuffer(m_xfbA.data());
    VISetBlack(FALSE);
    EXPECT_EQ(ShownGrey(), 0);  // nothing flushed yet: black
    VIFlush();
    EXPECT_EQ(ShownGrey(), 0);  // flushed, no retrace yet
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 40);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), m_xfbA.data());

    VISetNextFrameBuffer(m_xfbB.data());
    // The getter already reports the pending buffer while the picture is still the old one.
    EXPECT_EQ(VIGetNextFrameBuffer(), m_xfbB.data());
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 40);  // not flushed
    VIFlush();
    EXPECT_EQ(ShownGrey(), 40);
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 200);
}

TEST_F(VILockstep, BlackWhileSetBlack) {
    VISetNextFrameBuffer(m_xfbB.data());
    VISetBlack(FALSE);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 200);
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 0);
    // Black lasts over further retraces without another flush.
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 0);
    // The buffer is not set again: black only covered it, and lifting black brings it back.
    VISetBlack(FALSE);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 200);
}

TEST_F(VILockstep, PngOfARequestedFrameMatchesTheDisplayBuffer) {
    TestSupport::TempDir dir;
    // A picture with colour: the left half the frame from GX, drawn and copied out.
    GXInit(nullptr, 0);
    // Red follows x, green follows y and blue is constant, so a shifted, flipped or
    // channel-swapped picture differs. The pixel at x 100, y 10 is 100, 10, 0x40.
    for (u16 y = 0; y < 480; ++y)
        for (u16 x = 0; x < 640; ++x) GXPokeARGB(x, y, 0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | 0x40);
    std::vector<u8> xfb(Host::XfbStride(640) * 480);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXSetDispCopyYScale(1.0f);
    GXCopyDisp(xfb.data(), GX_FALSE);

    VISetNextFrameBuffer(xfb.data());
    VISetBlack(FALSE);
    VIFlush();
    // The picture first appears at next - 1 and is unchanged at next. A frame requested by its
    // number is therefore written even when it shows nothing new, unlike with "all".
    u64 next = Host::RetraceCount() + 2;
    m_settings->dumpFrames = std::to_string(next);
    m_settings->dumpDir = dir.Path();
    VIWaitForRetrace();  // next - 1: not requested
    VIWaitForRetrace();  // next
    std::vector<u8> png;
    u32 w = 0, h = 0;
    char name[32];
    // The number is padded to six digits, so retrace 7 would be frame_000007.png.
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(next - 1));
    EXPECT_FALSE(Host::ReadPng(dir.Join(name), png, w, h));
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(next));
    ASSERT_TRUE(Host::ReadPng(dir.Join(name), png, w, h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    std::vector<u8> expected(640 * 480 * 3);
    Host::DecodeXfb(xfb.data(), 640, 480, expected.data());
    // Compared inside EXPECT_TRUE so that a failure does not print the vectors, 921600 bytes each.
    EXPECT_TRUE(png == expected);
    // And the picture is the frame buffer's, to within the display buffer's colour precision.
    EXPECT_NEAR(png[3 * (10 * 640 + 100)], 100, 4);
    EXPECT_NEAR(png[3 * (10 * 640 + 100) + 1], 10, 4);
    EXPECT_NEAR(png[3 * (10 * 640 + 100) + 2], 0x40, 4);
}

TEST_F(VILockstep, DumpAllWritesEachNewPictureOnce) {
    TestSupport::TempDir dir;
    m_settings->dumpFrames = "all";
    m_settings->dumpDir = dir.Path();
    VISetNextFrameBuffer(m_xfbA.data());
    VISetBlack(FALSE);
    VIFlush();
    // Taken before any wait, so the three retraces below are first, first + 1 and first + 2.
    u64 first = Host::RetraceCount() + 1;
    VIWaitForRetrace();  // new picture: written
    VIWaitForRetrace();  // same picture: not written
    VISetNextFrameBuffer(m_xfbB.data());
    VIFlush();
    VIWaitForRetrace();  // new picture: written
    std::vector<u8> png;
    u32 w, h;
    // Besides telling whether the file can be read, each successful call leaves that frame's
    // pixels in png.
    auto exists = [&](u64 frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
        return Host::ReadPng(dir.Join(name), png, w, h);
    };
    EXPECT_TRUE(exists(first));
    EXPECT_FALSE(exists(first + 1));
    EXPECT_TRUE(exists(first + 2));
    // The last successful read was first + 2, so this is the second buffer's grey; the calls above
    // must keep their order.
    EXPECT_EQ(png[0], 200);
}

TEST_F(VILockstep, ModeQueries) {
    struct Case {
        const char* setting;
        u32 format;
    };
    const Case cases[] = {{"ntsc", VI_NTSC}, {"pal", VI_PAL}, {"mpal", VI_MPAL}, {"eurgb60", VI_EURGB60}, {"", VI_NTSC}};
    for (const Case& c : cases) {
        // Changed after VIInit and read back at once: the query follows the setting itself, with
        // no flush or retrace.
        m_settings->tvFormat = c.setting;
        EXPECT_EQ(VIGetTvFormat(), c.format) << c.setting;
    }
    // Before any configuration the scan mode follows the progressive setting.
    VIImpl::VIDisplay::Reset();
    // The reset has dropped the mode configured in SetUp, which would otherwise decide the scan
    // mode.
    m_settings->progressive = true;
    EXPECT_EQ(VIGetScanMode(), static_cast<u32>(VI_PROGRESSIVE));
    EXPECT_EQ(VIGetDTVStatus(), 1u);
    m_settings->progressive = false;
    EXPECT_EQ(VIGetScanMode(), static_cast<u32>(VI_INTERLACE));
    EXPECT_EQ(VIGetDTVStatus(), 0u);
    // An interlaced mode alternates the field at every retrace.
    VIConfigure(&GXPal528IntDf);
    // A new mode, like a new buffer, takes effect at the retrace after a flush.
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(VIGetScanMode(), static_cast<u32>(VI_INTERLACE));
    // Only the change is checked, since which field comes first depends on the retraces already
    // run.
    u32 field = VIGetNextField();
    VIWaitForRetrace();
    EXPECT_EQ(VIGetNextField(), field ^ 1u);
    // The PAL picture is the display buffer's 574 lines.
    std::vector<u8> rgb;
    u32 w = 0, h = 0;
    VIImpl::VIDisplay::ShownPicture(rgb, w, h);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 574u);
}

TEST(VIModes, ModeRecordsFitTheFrameBuffer) {
    const GXRenderModeObj* modes[] = {&GXNtsc480Int, &GXNtsc480IntDf, &GXNtsc480IntAa,
                                      &GXPal528Int,  &GXPal528IntDf,  &GXPal524IntAa};
    for (const GXRenderModeObj* m : modes) {
        EXPECT_EQ(m->fbWidth, 640);
        EXPECT_LE(m->efbHeight, 528);
        // The scale worked out from the two heights must give back exactly the display height.
        // Rounding could lose or add a line, and a copy would then not fill the buffer or run past
        // it.
        EXPECT_EQ(GXGetNumXfbLines(m->efbHeight, GXGetYScaleFactor(m->efbHeight, m->xfbHeight)), m->xfbHeight);
        int sum = 0;
        // The filter weights differ between modes but share one sum, so no mode comes out brighter
        // or darker than another.
        for (u8 f : m->vfilter) sum += f;
        EXPECT_EQ(sum, 64);
    }
    EXPECT_EQ(GXNtsc480IntAa.aa, 1);
    // A TV mode is the format shifted left by two plus the scan mode, so the shift leaves the
    // format alone.
    EXPECT_EQ(GXPal528Int.viTVmode >> 2, static_cast<u32>(VI_PAL));
}

// The window path runs without a display through SDL's dummy video driver.
TEST_F(VILockstep, WindowShowsFramesWhenAskedFor) {
    // The last argument keeps a driver already chosen in the environment; the variable has to be
    // set before SDL opens its first window.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    VISetNextFrameBuffer(m_xfbA.data());
    VISetBlack(FALSE);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_FALSE(Host::DisplayWindow::IsOpen());  // headless unless asked
    m_settings->window = true;
    // The setting is looked at during the retrace: the window opens here with no new buffer and no
    // flush.
    VIWaitForRetrace();
    EXPECT_TRUE(Host::DisplayWindow::IsOpen());
    VISetNextFrameBuffer(m_xfbB.data());
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(ShownGrey(), 200);
}
