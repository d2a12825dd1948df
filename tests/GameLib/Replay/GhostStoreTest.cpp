// The race's ghosts through the interface the application sets: none in a headless run,
// and a best ghost that takes a lap only when the lap fits its record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Replay/IQW_GhostManager.h"
#include "tests/GameLib/Rigs/GhostRecorder.h"

using GameLibTest::MemoryGhost;
using GameLibTest::MemoryGhostStore;
using GameLibTest::StoreScope;

namespace {

// What the ghost logic does at the end of a better lap: the lap goes into the best ghost
// only when it fits the ghost record.
bool OfferBestGhost(CQW_Replay& replay, int slot) {
    IQW_GhostManager* ghosts = IQW_GhostManager::GetAppInstance();
    if (!ghosts || !replay.CanGetGhostData(slot)) return false;
    ghosts->SetBestGhost(CQW_Replay::kGhostRecordSize, nullptr, nullptr);
    unsigned int size = 0;
    void* record = ghosts->GetBestGhost()->GetReplayData(&size);
    return size >= replay.GetGhostSize() && replay.GetGhostData(record, slot) == 1;
}

}  // namespace

TEST(GhostStore, AHeadlessRunHasNone) {
    EXPECT_EQ(IQW_GhostManager::GetAppInstance(), nullptr);
    CQW_Replay replay;
    EXPECT_FALSE(OfferBestGhost(replay, 0));
}

TEST(GhostStore, ALapThatFitsBecomesTheBestGhostAndReadsBack) {
    MemoryGhostStore store;
    StoreScope scope(&store);
    CQW_VehicleReplay replay;
    unsigned char live[2][4] = {};
    GameLibTest::SetUpGhostRecorder(replay, live[0], live[1]);
    replay.StartReplayRecord(true, 0);
    for (int step = 0; step < 600; ++step) {
        const int value = step / 7;
        std::memcpy(live[0], &value, 4);
        replay.ReplayUpdate();
    }
    ASSERT_TRUE(OfferBestGhost(replay, 0));

    // A new race loads it as its saved ghost and plays it.
    MemoryGhost saved;
    saved.data = store.best.data;
    store.loaded = &saved;
    CQW_VehicleReplay next;
    unsigned char in[2][4] = {};
    GameLibTest::SetUpGhostRecorder(next, in[0], in[1]);
    unsigned int size = 0;
    void* blob = IQW_GhostManager::GetAppInstance()->GetLoadedGhost()->GetReplayData(&size);
    ASSERT_EQ(next.SetGhostData(blob, 1, size), 1);
    next.StartReplayPlayback(true, 0);
    for (int step = 0; step < 600; ++step) {
        ASSERT_EQ(next.ReplayUpdate(), 1);
        int value;
        std::memcpy(&value, in[1], 4);
        ASSERT_EQ(value, step / 7) << step;
    }
    EXPECT_EQ(next.ReplayUpdate(), 0);
}

TEST(GhostStore, ALapTooLongIsNotOffered) {
    MemoryGhostStore store;
    StoreScope scope(&store);
    CQW_VehicleReplay replay;
    unsigned char live[2][4] = {};
    GameLibTest::SetUpGhostRecorder(replay, live[0], live[1]);
    replay.StartReplayRecord(true, 0);
    for (int step = 0; step < CQW_Replay::kMaxGhostRuns; ++step) {
        std::memcpy(live[0], &step, 4);
        replay.ReplayUpdate();
    }
    EXPECT_FALSE(OfferBestGhost(replay, 0));
    EXPECT_FALSE(store.hasBest);
}
