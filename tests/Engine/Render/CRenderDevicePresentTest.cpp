// Presentation: the two display buffers alternate, the swap interval paces the frames on
// the lockstep retrace, clear flags 0 keep the picture, and scenes set and clear the
// busy flag.
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

namespace {

using RenderTest::RenderDeviceTest;

// Each test makes a fresh device through the fixture and calls Present on it, then judges the
// result from outside: by the host's retrace counter, by pixels read back from the frame, or by
// the recorded GX calls. The two constants choose between a Present that paces itself on the
// retrace and one that returns at once, which keeps tests about buffers and clearing independent
// of timing. The last two tests leave presentation and check the render target stack and the scope
// object that pushes and pops it.
const NOX::ePresentParam kWait = NOX::ePRESENT_WAIT;
const NOX::ePresentParam kNoWait = NOX::ePRESENT_NOWAIT;

TEST_F(RenderDeviceTest, SuccessivePresentsAlternateTheTwoDisplayBuffers) {
    NOX::CRenderDevice& device = MakeDevice();
    void* xfb0 = device.GetDrawFrameBuffer(0);
    void* xfb1 = device.GetDrawFrameBuffer(1);
    ASSERT_NE(xfb0, nullptr);
    ASSERT_NE(xfb1, nullptr);
    ASSERT_NE(xfb0, xfb1);

    RenderTest::GXCalls calls;
    void* shown[4];
    for (void*& s : shown) {
        NOX::CWIIDisplayBuffer* back = device.GetBackDisplayBuffer();
        // The pointer is taken before Present, because afterwards GetBackDisplayBuffer already
        // returns the other buffer.
        void* filled = back->GetNativeSurfacePointer();
        device.Present(kNoWait);
        s = VIGetNextFrameBuffer();
        EXPECT_EQ(s, filled);
        // The buffer just shown is the front one now; the back one is the other.
        EXPECT_EQ(device.GetFrontDisplayBuffer()->GetNativeSurfacePointer(), s);
        EXPECT_NE(device.GetBackDisplayBuffer()->GetNativeSurfacePointer(), s);
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[1], shown[3]);
    // The last argument of CopyDisp is the clear flag: with the default clear flags each copy out
    // of the frame also clears it.
    std::vector<std::string> copies = calls.Named("CopyDisp");
    ASSERT_EQ(copies.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copies[i], "CopyDisp(" + RenderTest::PointerText(shown[i]) + ", 1)");
}

TEST_F(RenderDeviceTest, WaitingPresentReturnsAfterExactlyTheSwapInterval) {
    NOX::CRenderDevice& device = MakeDevice(2);
    device.Present(kWait);  // the retraces of the set-up are counted until a waiting Present
    for (int frame = 0; frame < 3; ++frame) {
        u64 before = Host::RetraceCount();
        device.Present(kWait);
        EXPECT_EQ(Host::RetraceCount() - before, 2u) << "frame " << frame;
        EXPECT_EQ(device.GetRetraceCount(), 2u);
        // The counter is back at zero after a waiting Present, so each frame's pacing starts
        // afresh and no retrace is counted twice.
        EXPECT_EQ(NOX::s_iVBCounter.load(), 0u);
    }
    u64 before = Host::RetraceCount();
    device.Present(kNoWait);
    EXPECT_EQ(Host::RetraceCount() - before, 0u);
}

TEST_F(RenderDeviceTest, ASlowFrameStillWaitsForOneRetrace) {
    NOX::CRenderDevice& device = MakeDevice(2);
    device.Present(kWait);
    for (int i = 0; i < 5; ++i) VIWaitForRetrace();  // the frame took five retraces to draw
    u64 before = Host::RetraceCount();
    // With an interval of 2, the five retraces already overrun the frame, yet Present still waits
    // for the next one: 5 + 1 gives the count of 6 read below.
    device.Present(kWait);
    EXPECT_EQ(Host::RetraceCount() - before, 1u);
    EXPECT_EQ(device.GetRetraceCount(), 6u);
}

TEST_F(RenderDeviceTest, ClearFlagsZeroKeepThePicture) {
    NOX::CRenderDevice& device = MakeDevice();
    device.SetClearColor(NOX::GColor(200, 10, 10, 255));
    device.Present(kNoWait);  // copies, then clears the frame to red
    EXPECT_EQ(GXHost::ReadColor(10, 10).r, 200);

    device.SetClearColor(NOX::GColor(10, 10, 200, 255));
    device.SetClearFlags(0);
    GXPokeARGB(20, 20, 0xFF00FF00u);  // something drawn this frame
    // The clear colour is now blue, but with flags 0 the copy leaves the frame alone, so the red
    // of the first Present and the green pixel both survive.
    device.Present(kNoWait);
    EXPECT_EQ(GXHost::ReadColor(10, 10).r, 200) << "the frame is not cleared";
    EXPECT_EQ(GXHost::ReadColor(20, 20).g, 255);

    device.SetClearFlags(0xFFFFFFFFu);
    device.Present(kNoWait);
    EXPECT_EQ(GXHost::ReadColor(20, 20).b, 200) << "clearing again";
}

TEST_F(RenderDeviceTest, ScenesSetTheBusyFlagAndPresentClearsIt) {
    NOX::CRenderDevice& device = MakeDevice();
    EXPECT_FALSE(device.IsBusy());
    EXPECT_FALSE(device.IsInScene());
    device.BeginScene("frame");
    EXPECT_TRUE(device.IsBusy());
    EXPECT_TRUE(device.IsInScene());
    // Ending the scene only closes it; the busy flag stays up until Present.
    device.EndScene();
    EXPECT_TRUE(device.IsBusy());
    EXPECT_FALSE(device.IsInScene());
    device.Present(kNoWait);
    EXPECT_FALSE(device.IsBusy());
}

TEST_F(RenderDeviceTest, TheRenderTargetStackIsOneLevelDeep) {
    NOX::CRenderDevice& device = MakeDevice();
    NOX::CRenderDeviceTargetContext context(&device);  // outside a scene: pushes nothing
    EXPECT_FALSE(context.HasPushed());
    // The context pushed nothing itself, so this call takes the only level: a second push and a
    // second pop both answer -1.
    EXPECT_EQ(device.PushRenderTargets(context), 1);
    EXPECT_EQ(device.PushRenderTargets(context), -1);
    EXPECT_EQ(device.PopRenderTargets(context), 1);
    EXPECT_EQ(device.PopRenderTargets(context), -1);
    EXPECT_EQ(device.SetRenderTarget(nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(device.ResetRenderTargets(0), -1);
    EXPECT_EQ(context.SetRenderTarget(nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(context.ResetRenderTargets(0), -1);
}

TEST_F(RenderDeviceTest, ATargetScopeLowersOnlyTheLevelItPushed) {
    NOX::CRenderDevice& device = MakeDevice();
    device.BeginScene("frame");
    {
        NOX::CRenderDeviceTargetContext outer(&device);
        EXPECT_TRUE(outer.HasPushed());
        EXPECT_EQ(device.GetRenderTargetDepth(), 1u);
        {
            NOX::CRenderDeviceTargetContext inner(&device);  // the stack is full
            // HasPushed is what the scope's end depends on: a refused scope that popped anyway
            // would drop the depth to 0 under the outer one.
            EXPECT_FALSE(inner.HasPushed());
        }
        EXPECT_EQ(device.GetRenderTargetDepth(), 1u) << "the inner scope left the outer level alone";
    }
    EXPECT_EQ(device.GetRenderTargetDepth(), 0u);
    device.EndScene();
    // With no device behind it the context answers -1 even to SetRenderTarget, which gave 1 in the
    // test above.
    NOX::CRenderDeviceTargetContext none(nullptr);
    EXPECT_EQ(none.SetRenderTarget(nullptr, 0, nullptr, 0), -1);
    EXPECT_EQ(none.ResetRenderTargets(0), -1);
}

}  // namespace
