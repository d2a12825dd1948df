// A ghost race's replay recorder as the vehicle manager sets it up: the player's and the
// ghost car's 4-byte input channels, the two cars' 2528-byte state records and the
// 248-byte status snapshot; and a ghost store kept in memory, as the application's
// saved data keeps the ghosts.
#pragma once
#include <vector>

#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Replay/IQW_GhostManager.h"

namespace GameLibTest {

constexpr int kCarState = 2528;

inline void SetUpGhostRecorder(CQW_VehicleReplay& replay, unsigned char* player, unsigned char* ghost) {
    replay.ReplayAddItem(4, player);
    replay.ReplayAddItem(4, ghost);
    replay.BackupAddItem(kCarState, nullptr);
    replay.BackupAddItem(kCarState, nullptr);
    replay.BackupSetCommonData(CQW_StatusData::kSize, nullptr);
}

// A ghost kept in memory.
struct MemoryGhost : IQW_ReplayInfo {
    std::vector<unsigned char> data;
    float bestTime = 0.0f;
    float splits[2] = {0.0f, 0.0f};

    void* GetReplayData(unsigned int* size) override {
        if (size) *size = static_cast<unsigned int>(data.size());
        return data.data();
    }
    float GetBestTime(unsigned char*, unsigned char*, unsigned short*) override { return bestTime; }
    float GetPartTime(unsigned char split, unsigned char*, unsigned char*, unsigned short*) override {
        return split < 2 ? splits[split] : 0.0f;
    }
};

struct MemoryGhostStore : IQW_GhostManager {
    MemoryGhost* loaded = nullptr;
    MemoryGhost best;
    bool hasBest = false;
    const CVehicleCfg* bestCar = nullptr;

    IQW_ReplayInfo* GetLoadedGhost() override { return loaded; }
    IQW_ReplayInfo* GetBestGhost() override { return hasBest ? &best : nullptr; }
    // As the game's store: the ghost's times are the car configuration's.
    void SetBestGhost(unsigned int size, const CAbsRaceSettings*, const CVehicleCfg* car) override {
        best.data.assign(size, 0);
        best.bestTime = car ? car->m_fGhostBestLapTime : 0.0f;
        best.splits[0] = car ? car->m_afGhostSplitTimes[0] : 0.0f;
        best.splits[1] = car ? car->m_afGhostSplitTimes[1] : 0.0f;
        hasBest = true;
        bestCar = car;
    }
};

struct StoreScope {
    explicit StoreScope(IQW_GhostManager* store) { IQW_GhostManager::SetAppInstance(store); }
    ~StoreScope() { IQW_GhostManager::SetAppInstance(nullptr); }
};

}  // namespace GameLibTest
