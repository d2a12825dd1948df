/*
 * Pins down what a reset of the profiler accumulator may change: the counters go back to their
 * starting values, while the entries, their names and the array's storage stay.
 */
#include <gtest/gtest.h>

#include "Core/CRTProfilerAcc.h"
#include "tests/Core/RecordingAllocator.h"

TEST(CRTProfilerAcc, StartsEmptyWithRoomForFiveAndResetKeepsThat) {
    CoreTest::RecordingAllocator recorder;
    NOX::CRTProfilerAcc acc;
    EXPECT_TRUE(acc.IsMutexReady());
    EXPECT_EQ(acc.GetEntries().size(), 0u);
    EXPECT_EQ(acc.GetEntries().capacity(), 5u);
    std::size_t calls = recorder.Calls().size();
    acc.Reset();
    EXPECT_EQ(acc.GetEntries().size(), 0u);
    EXPECT_EQ(acc.GetEntries().capacity(), 5u);
    EXPECT_EQ(recorder.Calls().size(), calls);  // nothing allocated or freed
}

TEST(CRTProfilerAcc, ResetClearsTheCountersOfEveryEntryAndNothingElse) {
    NOX::CRTProfilerAcc acc;
    // Six entries are one more than the initial room for five, so Reset is also tried on an array
    // that has had to grow.
    const char* names[] = {"render", "physics", "audio", "ai", "ui", "load"};
    for (const char* name : names) {
        NOX::CRTProfilerAcc::SEntry e;
        e.m_uiTotal = 1000;
        e.m_uiMin = 3;
        e.m_uiMax = 900;
        e.m_uiCount = 7;
        e.m_szName = name;
        acc.GetEntries().push_back(e);
    }
    acc.Reset();
    ASSERT_EQ(acc.GetEntries().size(), 6u);
    for (unsigned long i = 0; i < 6; ++i) {
        const NOX::CRTProfilerAcc::SEntry& e = acc.GetEntries()[i];
        EXPECT_EQ(e.m_uiTotal, 0u);
        // The minimum restarts at the largest 64-bit value, because a running minimum that began
        // at 0 could never go lower.
        EXPECT_EQ(e.m_uiMin, 0xFFFFFFFFFFFFFFFFull);
        EXPECT_EQ(e.m_uiMax, 0u);
        EXPECT_EQ(e.m_uiCount, 0u);
        EXPECT_EQ(e.m_szName, names[i]);
    }
}
