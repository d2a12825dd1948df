// After a quick race, from the sample disc on the lockstep clock: the results screen plays,
// and once the flow closes it the loading thread keeps its last frame on screen (the loading
// icons aside) until the end step; a second results screen after it starts the thread on
// the same stack.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Core/TSingleton.h"
#include "Engine/Base/CThreadContainer.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Main/Screens/Results/CDUX_ZVQuickRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVRaceResults.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/VI/VI.h"
#include "tests/Main/Screens/Results/ResultsRig.h"

namespace {

using ResultsTest::ResultsRig;

constexpr int kW = 640, kH = 480;
// The loading icons and the continue button lie below this line of the results movies.
constexpr int kIconsFrom = 400;
// A result row's band (data/menu/quickrace_results.txt).
constexpr u32 kRowBand = 30 | (45 << 8) | (80 << 16);

typedef std::vector<u32> Picture;  // R | G << 8 | B << 16, above the icons only

Picture AboveTheIcons() {
    Picture out(static_cast<size_t>(kW) * kIconsFrom);
    const u32* color = GXImpl::GXFrameBuffer::Color();
    for (int y = 0; y < kIconsFrom; ++y)
        for (int x = 0; x < kW; ++x) out[y * kW + x] = color[y * GXImpl::GXFrameBuffer::kWidth + x] & 0xFFFFFF;
    return out;
}

size_t Differences(const Picture& a, const Picture& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

class ResultsLoading : public ResultsRig {
protected:
    void SetUp() override {
        withDevice = true;
        ResultsRig::SetUp();
    }
    // Plays the movie two frames and closes it; returns once the loading thread has drawn
    // its first frame.
    Picture PlayAndClose(const char* movie) {
        const u32 index = Open(movie);
        DrawnFrame();
        DrawnFrame();
        const Picture last = AboveTheIcons();
        const u32 rendered = CDUX_ZVLoadingScreenBase::GetHandler().GetRenderedFrames();
        Close(index);
        m_closedAt = Host::RetraceCount();
        for (int i = 0; i < 2000 && (CDUX_ZVLoadingScreenBase::GetHandler().GetRenderedFrames() == rendered ||
                                     Host::LockstepSchedule::Waiting() == 0);
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GT(CDUX_ZVLoadingScreenBase::GetHandler().GetRenderedFrames(), rendered) << movie;
        return last;
    }
    void RetracesAfterClose(u64 n) {
        while (Host::RetraceCount() < m_closedAt + n) VIWaitForRetrace();
    }
    u64 m_closedAt = 0;
};

TEST_F(ResultsLoading, TheClosedQuickRaceResultsStayOnScreenUntilTheEndStep) {
    CQW_RPG_Race* race = Select(CQW_RPG_Race::eSeason);
    ASSERT_NE(race, nullptr);
    race->SetNOfTotalOpponents(4);
    Finish(*race, {{83.25f, 75.5f, true, 2}, {86.5f, 76.0f, true, 2}, {90.0f, 77.0f, true, 2},
                   {95.0f, 78.0f, true, 2}, {99.0f, 79.0f, true, 2}});
    const Picture last = PlayAndClose("Menu\\quickrace_results.vxf");
    size_t band = 0;
    for (u32 c : last) band += c == kRowBand;
    ASSERT_GT(band, static_cast<size_t>(kW)) << "the rows are on the frame";
    EXPECT_TRUE(CDUX_ZVLoadingScreenBase::s_oAT3Thread.IsRunning());
    EXPECT_TRUE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());
    EXPECT_EQ(Differences(AboveTheIcons(), last), 0u);
    for (u64 n : {10u, 60u, 120u}) {
        RetracesAfterClose(n);
        EXPECT_EQ(Differences(AboveTheIcons(), last), 0u) << "after " << n << " retraces";
    }
    void* stack = CDUX_ZVLoadingScreenBase::s_oAT3Thread.GetStackBlock();
    ASSERT_NE(stack, nullptr);
    CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_oAT3Thread.IsRunning());
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());

    // The next race's results: the same thread record on the same stack.
    const unsigned long threads = NOX::TSingleton<NOX::CThreadContainer>::GetInstance()->GetCount();
    PlayAndClose("Menu\\race_results.vxf");
    EXPECT_TRUE(CDUX_ZVLoadingScreenBase::s_oAT3Thread.IsRunning());
    EXPECT_EQ(CDUX_ZVLoadingScreenBase::s_oAT3Thread.GetStackBlock(), stack);
    EXPECT_EQ(NOX::TSingleton<NOX::CThreadContainer>::GetInstance()->GetCount(), threads + 1);
}

}  // namespace
