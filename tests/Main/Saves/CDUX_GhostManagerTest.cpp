// The ghost manager: the best ghost made once and reset after, a lap recorded by the
// race's replay into it through the race's interface, saved as a ghost block, loaded as
// the ghost to race against and played back with its times; its end frees everything.
#include <gtest/gtest.h>

#include <cstring>

#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Rigs/GhostRecorder.h"
#include "tests/Main/Career/CareerRig.h"
#include "tests/Main/Saves/GhostRig.h"
#include "tests/Main/Saves/SavesRig.h"

namespace {

// The application's instance for one test.
struct AppGhosts {
    explicit AppGhosts(CDUX_GhostManager* manager) { CDUX_GhostManager::SetAppInstance(manager); }
    ~AppGhosts() { CDUX_GhostManager::SetAppInstance(nullptr); }
};

}  // namespace

class GhostManager : public SavesTest::SampleModel {};

TEST_F(GhostManager, BestGhostMadeOnceThenReset) {
    ASSERT_NE(CareerTest::CareerRig::SelectIn(*Career().GetDynastyMode(),
                                              Career().GetDynastyMode()->GetCareerRace(0)->GetId()),
              nullptr);
    const CQW_RPG_Race* race = Career().GetDynastyMode()->GetSelectedRace();
    ASSERT_NE(race, nullptr);
    CDUX_GhostManager ghosts(&Career());
    EXPECT_EQ(ghosts.GetBestGhost(), nullptr);
    EXPECT_EQ(ghosts.GetLoadedGhost(), nullptr);
    SavesTest::GhostCar car;
    ghosts.SetBestGhost(52804, nullptr, &car.cfg);
    CDUX_ReplayInfo* best = ghosts.GetBestReplayInfo();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetReplayLength(), 52804u);
    EXPECT_EQ(best->GetTrackId(), race->GetTrackId());
    EXPECT_EQ(best->GetBestTime(nullptr, nullptr, nullptr), 83.456f);
    car.cfg.m_fGhostBestLapTime = 80.0f;
    ghosts.SetBestGhost(100, nullptr, &car.cfg);
    EXPECT_EQ(ghosts.GetBestReplayInfo(), best);
    EXPECT_EQ(best->GetReplayLength(), 100u);
    EXPECT_EQ(best->GetBestTime(nullptr, nullptr, nullptr), 80.0f);
}

// What the vehicle manager's ghost update does through IQW_GhostManager: the better lap
// goes into the best ghost's replay data; a later race takes the loaded ghost's times and
// plays its data.
TEST_F(GhostManager, ALapThroughTheRaceInterfaceSavedLoadedAndPlayed) {
    CoreTest::RecordingAllocator heap;
    {
        CDUX_GhostManager ghosts(&Career());
        AppGhosts app(&ghosts);
        IQW_GhostManager* race = IQW_GhostManager::GetAppInstance();
        ASSERT_EQ(race, &ghosts);

        CQW_VehicleReplay replay;
        unsigned char live[2][4] = {};
        GameLibTest::SetUpGhostRecorder(replay, live[0], live[1]);
        replay.StartReplayRecord(true, 0);
        for (int step = 0; step < 600; ++step) {
            const int value = step / 7;
            std::memcpy(live[0], &value, 4);
            replay.ReplayUpdate();
        }
        SavesTest::GhostCar car;
        race->SetBestGhost(CQW_Replay::kGhostRecordSize, nullptr, &car.cfg);
        void* record = race->GetBestGhost()->GetReplayData(nullptr);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(replay.GetGhostData(record, 0), 1);

        const std::vector<unsigned char> block = SavesTest::GhostBlock(*ghosts.GetBestReplayInfo());
        ASSERT_EQ(block.size(), 54712u);
        ASSERT_EQ(ghosts.LoadGhost(block.data(), static_cast<unsigned int>(block.size())), 1);

        IQW_ReplayInfo* loaded = race->GetLoadedGhost();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetBestTime(nullptr, nullptr, nullptr), 83.456f);
        EXPECT_EQ(loaded->GetPartTime(0, nullptr, nullptr, nullptr), 27.5f);
        EXPECT_EQ(loaded->GetPartTime(1, nullptr, nullptr, nullptr), 55.25f);
        CQW_VehicleReplay next;
        unsigned char in[2][4] = {};
        GameLibTest::SetUpGhostRecorder(next, in[0], in[1]);
        unsigned int size = 0;
        void* data = loaded->GetReplayData(&size);
        ASSERT_EQ(next.SetGhostData(data, 1, size), 1);
        next.StartReplayPlayback(true, 0);
        for (int step = 0; step < 600; ++step) {
            ASSERT_EQ(next.ReplayUpdate(), 1);
            int value;
            std::memcpy(&value, in[1], 4);
            ASSERT_EQ(value, step / 7) << step;
        }
        // A refused block leaves the loaded ghost empty.
        EXPECT_EQ(ghosts.LoadGhost(block.data(), 1000), 0);
        EXPECT_EQ(race->GetLoadedGhost()->GetReplayData(nullptr), nullptr);
    }
    // The manager's end freed both ghosts and their replay data.
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(IQW_GhostManager::GetAppInstance(), nullptr);
}

TEST(GhostManagerReset, FreesBothGhosts) {
    CoreTest::RecordingAllocator heap;
    CDUX_GhostManager ghosts(nullptr);
    ghosts.SetBestGhost(52804, nullptr, nullptr);
    EXPECT_EQ(ghosts.GetBestReplayInfo()->GetTrackId(), -1);
    const SavesTest::Bytes empty(10, 0);
    EXPECT_EQ(ghosts.LoadGhost(empty.data(), 10), 0);
    EXPECT_GT(heap.LiveBlocks(), 0u);
    ghosts.Reset();
    EXPECT_EQ(ghosts.GetBestGhost(), nullptr);
    EXPECT_EQ(ghosts.GetLoadedGhost(), nullptr);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}
