// Render device set-up: the video mode each TV format and scan mode choose, the size
// written back, the long retrace wait of some PAL-family sets, the display buffers and
// depth stencil it makes, and what the graphics processor receives.
#include <cstring>

#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

namespace {

using RenderTest::RenderDeviceTest;

// Runs the device's set-up under many television settings and compares what comes out: the chosen
// mode record, the size written back to the caller's parameters, the number of retraces spent, and
// the GX calls sent. Each row of the table gives the settings to apply and the results expected,
// and one parameterised test puts the video interface in the row's state before it makes the
// device. The remaining tests make a device with fixed settings and look at its buffers, depth
// stencil, copy set-up and swap interval. Tests that check set-up calls start recording before
// MakeDevice, since those calls happen inside it.
struct ModeCase {
    const char* name;
    const char* tvFormat;
    int scanMode;  // configured on the video interface before Initialize; -1 leaves it unconfigured
    bool progressiveSetting;
    u32 multiSample;
    const GXRenderModeObj* expected;
    u32 width, height;
    bool longWait;
};

// Only the TV mode field, which packs format and scan together, is set for the case; the other
// fields stay those of the 480-line NTSC record whatever the format.
GXRenderModeObj ScanModeRecord(u32 format, u32 scan) {
    GXRenderModeObj mode = GXNtsc480Int;
    mode.viTVmode = VI_TVMODE(format, scan);
    return mode;
}

u32 FormatOf(const char* tv) {
    if (!std::strcmp(tv, "pal")) return VI_PAL;
    if (!std::strcmp(tv, "mpal")) return VI_MPAL;
    if (!std::strcmp(tv, "eurgb60")) return VI_EURGB60;
    // Any string not matched above, \"ntsc\" included, counts as NTSC.
    return VI_NTSC;
}

class RenderDeviceModes : public RenderDeviceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RenderDeviceModes, PicksTheModeRecordWritesTheSizeBackAndWaitsOnlyWhenListed) {
    const ModeCase& c = GetParam();
    m_settings->tvFormat = c.tvFormat;
    m_settings->progressive = c.progressiveSetting;
    if (c.scanMode >= 0) {
        // What the set was left in before the program started.
        static GXRenderModeObj before;
        // Being static, the record outlives this block; each case that configures a scan mode
        // fills it again.
        before = ScanModeRecord(FormatOf(c.tvFormat), static_cast<u32>(c.scanMode));
        VIConfigure(&before);
        // New video settings take effect at a retrace after the flush, so the wait makes the scan
        // mode current before the device reads it.
        VIFlush();
        VIWaitForRetrace();
    }
    // Counting starts here so that the wait used to prepare the video interface is left out of the
    // total.
    u64 retracesBefore = Host::RetraceCount();
    NOX::CRenderDevice& device = MakeDevice(2, c.multiSample);
    u64 retraces = Host::RetraceCount() - retracesBefore;

    // The whole record is compared byte for byte, so a record of the right size but the wrong scan
    // or filter settings fails.
    EXPECT_EQ(std::memcmp(&device.GetRenderMode(), c.expected, sizeof(GXRenderModeObj)), 0);
    EXPECT_EQ(m_params.uiWidth, c.width);
    EXPECT_EQ(m_params.uiHeight, c.height);
    EXPECT_EQ(device.GetEngineParams().uiWidth, c.width);
    EXPECT_EQ(device.GetEngineParams().uiHeight, c.height);
    // Two after configuring, one after going black, and the long wait; the two
    // presentations of the set-up do not wait.
    EXPECT_EQ(retraces, c.longWait ? 103u : 3u);
}

// The scan mode picks the double-strike records and a sample count of 4 the antialiased ones,
// which for PAL lowers the height from 528 to 524. MPAL and EURGB60 use the PAL records here, and
// a progressive PAL set still gets the interlaced one. The long wait is expected for PAL found in
// progressive scan and for EURGB60 in either scan state listed, in both cases only while the
// progressive setting is off.
INSTANTIATE_TEST_SUITE_P(
    TvFormats, RenderDeviceModes,
    ::testing::Values(
        ModeCase{"ntsc", "ntsc", -1, false, 0, &GXNtsc480Int, 640, 480, false},
        ModeCase{"ntsc_double_strike", "ntsc", VI_NON_INTERLACE, false, 0, &GXNtsc480IntDf, 640, 480, false},
        ModeCase{"ntsc_antialiased", "ntsc", -1, false, 4, &GXNtsc480IntAa, 640, 480, false},
        ModeCase{"pal", "pal", -1, false, 0, &GXPal528Int, 640, 528, false},
        ModeCase{"pal_antialiased", "pal", -1, false, 4, &GXPal524IntAa, 640, 524, false},
        ModeCase{"pal_progressive_scan", "pal", VI_PROGRESSIVE, false, 0, &GXPal528Int, 640, 528, true},
        ModeCase{"pal_progressive_scan_with_dtv", "pal", VI_PROGRESSIVE, true, 0, &GXPal528Int, 640, 528, false},
        ModeCase{"mpal", "mpal", -1, false, 0, &GXPal528Int, 640, 528, false},
        ModeCase{"mpal_double_strike", "mpal", VI_NON_INTERLACE, false, 0, &GXPal528IntDf, 640, 528, false},
        ModeCase{"eurgb60", "eurgb60", -1, false, 0, &GXPal528Int, 640, 528, true},
        ModeCase{"eurgb60_double_strike", "eurgb60", VI_NON_INTERLACE, false, 0, &GXPal528IntDf, 640, 528, true},
        ModeCase{"eurgb60_with_dtv", "eurgb60", -1, true, 0, &GXPal528Int, 640, 528, false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(RenderDeviceModeDeathTest, AnInvalidTvFormatStopsTheConsole) {
    // The threadsafe style runs the test binary again for the child process, instead of going on
    // from a fork in which the parent's other threads are missing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(NOX::CRenderDevice::ChooseRenderMode(VI_DEBUG, 0, false), ::testing::ExitedWithCode(84),
                "VIGetTvFormat\\(\\)t: invalid TV format");
}

TEST_F(RenderDeviceTest, MakesTheDisplayBuffersAndDepthStencilAsTargets) {
    NOX::CRenderDevice& device = MakeDevice();
    NOX::CWIIDisplayBuffer* back = device.GetBackDisplayBuffer();
    NOX::CWIIDisplayBuffer* front = device.GetFrontDisplayBuffer();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_NE(back, front);
    EXPECT_EQ(back->GetBufferType(), NOX::eDISPLAYBUFFER_BACK);
    EXPECT_EQ(front->GetBufferType(), NOX::eDISPLAYBUFFER_FRONT);
    EXPECT_EQ(back->GetWidth(0), 640u);
    EXPECT_EQ(back->GetHeight(0), 480u);
    // A target index other than 0 still gives the back buffer.
    EXPECT_EQ(device.GetRenderTarget(5), back);

    NOX::IDepthStencil* depth = device.GetDepthRenderTarget();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetClassId(), NOX::CWIIDepthStencil::kClassId);
    EXPECT_EQ(depth->GetFormat(), NOX::eTEXTUREFORMAT_GX_Z24);
    EXPECT_EQ(depth->GetDepthBits(), 24);
    EXPECT_EQ(depth->GetWidth(0), 640u);
    EXPECT_EQ(depth->GetHeight(0), 480u);
}

TEST_F(RenderDeviceTest, AntiAliasingTakesTheSixteenBitPixelAndDepthFormats) {
    // The recorder must exist before MakeDevice, because the pixel format is sent during set-up.
    RenderTest::GXCalls calls;
    NOX::CRenderDevice& device = MakeDevice(2, 4);
    EXPECT_EQ(calls.Named("SetPixelFmt"), std::vector<std::string>{"SetPixelFmt(2, 0)"});
    EXPECT_EQ(device.GetDepthRenderTarget()->GetFormat(), NOX::eTEXTUREFORMAT_GX_Z16);
    EXPECT_EQ(device.GetDepthRenderTarget()->GetDepthBits(), 16);
}

TEST_F(RenderDeviceTest, SetUpProgramsTheCopyAndSendsEveryDefaultState) {
    RenderTest::GXCalls calls;
    MakeDevice();
    EXPECT_EQ(calls.Named("SetPixelFmt"), std::vector<std::string>{"SetPixelFmt(1, 0)"});
    // Comparing with a one-element list also proves that the call was made exactly once.
    EXPECT_EQ(calls.Named("SetDispCopySrc"), std::vector<std::string>{"SetDispCopySrc(0, 0, 640, 480)"});
    EXPECT_EQ(calls.Named("SetDispCopyDst"), std::vector<std::string>{"SetDispCopyDst(640, 480)"});
    EXPECT_EQ(calls.Named("SetCopyClamp"), std::vector<std::string>{"SetCopyClamp(1)"});
    EXPECT_EQ(calls.Named("SetDispCopyGamma"), std::vector<std::string>{"SetDispCopyGamma(0)"});
    EXPECT_EQ(calls.Named("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 640, 480, 0, 1)"});
    EXPECT_EQ(calls.Named("SetScissor"), std::vector<std::string>{"SetScissor(0, 0, 640, 480)"});
    // The defaults reach the graphics processor once each, then two presentations.
    EXPECT_EQ(calls.Named("SetCullMode"), std::vector<std::string>{"SetCullMode(0)"});
    EXPECT_EQ(calls.Named("CopyDisp").size(), 2u);
}

TEST_F(RenderDeviceTest, ASwapIntervalOfZeroBehavesAsOne) {
    NOX::CRenderDevice& device = MakeDevice(0);
    // The zero is already replaced in the stored interval, not just treated as one while waiting.
    EXPECT_EQ(device.GetSwapInterval(), 1u);
    u64 before = Host::RetraceCount();
    const NOX::ePresentParam wait = NOX::ePRESENT_WAIT;
    device.Present(wait);
    EXPECT_EQ(Host::RetraceCount() - before, 1u);
}

TEST_F(RenderDeviceTest, TheVideoOutputTurnsOnDuringSetUp) {
    MakeDevice();
    // The output change shows only from a retrace on, so one has to pass before the picture is
    // read.
    VIWaitForRetrace();
    std::vector<u8> rgb;
    u32 w = 0, h = 0;
    VIImpl::VIDisplay::ShownPicture(rgb, w, h);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), m_device->GetShowFrameBuffer(m_device->GetFrameBufferIndex()));
}

}  // namespace
