// A vehicle manager as the replay recorder sees it: car state records and race statuses
// kept in memory, and a log of the replay-driven marks and clock resets.
#pragma once
#include <cstring>
#include <map>
#include <vector>

#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/IQW_VehicleReplayOwner.h"

namespace GameLibTest {

class FakeReplayOwner : public IQW_VehicleReplayOwner {
public:
    // What the cars hold now: a state record per car, filled with its byte.
    std::map<int, unsigned char> carState;
    std::map<int, bool> replayDriven;
    CQW_StatusData status{};
    std::vector<bool> restoredPartial;
    int clockResets = 0;

    void GetCarState(int car, void* record, unsigned int size) override {
        std::memset(record, carState[car], size);
    }
    void SetCarState(int car, const void* record, unsigned int) override {
        carState[car] = *static_cast<const unsigned char*>(record);
    }
    void SetReplayDriven(int car, bool driven) override { replayDriven[car] = driven; }
    void GetStatusData(CQW_StatusData* s) override { *s = status; }
    void SetStatusData(CQW_StatusData* s, bool partial) override {
        restoredPartial.push_back(partial);
        status.iHeldSteps = s->iHeldSteps;
        if (!partial) status.fRaceClock = s->fRaceClock;
    }
    void ResetClock() override { ++clockResets; }
};

}  // namespace GameLibTest
