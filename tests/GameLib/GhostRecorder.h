// A ghost race's replay recorder as the vehicle manager sets it up: the player's and the
// ghost car's 4-byte input channels, the two cars' 2528-byte state records and the
// 248-byte status snapshot.
#pragma once
#include "GameLib/CQW_StatusData.h"
#include "GameLib/CQW_VehicleReplay.h"

namespace GameLibTest {

constexpr int kCarState = 2528;

inline void SetUpGhostRecorder(CQW_VehicleReplay& replay, unsigned char* player, unsigned char* ghost) {
    replay.ReplayAddItem(4, player);
    replay.ReplayAddItem(4, ghost);
    replay.BackupAddItem(kCarState, nullptr);
    replay.BackupAddItem(kCarState, nullptr);
    replay.BackupSetCommonData(CQW_StatusData::kSize, nullptr);
}

}  // namespace GameLibTest
