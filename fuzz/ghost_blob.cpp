// Ghost blobs of any bytes, read by a ghost race's recorder (two input channels, two car
// states, the status snapshot) and then raced against: a blob that does not match is
// refused, one that matches plays without reading or writing outside the recorder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "tests/GameLib/Rigs/GhostRecorder.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Past the storage's slots, so that a long ghost also meets the channel's end.
constexpr int kMaxFrames = CQW_Replay::kSlots + 100;

unsigned char live[2][4];

// One recorder for every input (its storage is large): reading a blob erases whatever
// the previous input left in it.
CQW_VehicleReplay& Recorder() {
    static CQW_VehicleReplay* replay = [] {
        CQW_VehicleReplay* r = NOX_NEW CQW_VehicleReplay;
        GameLibTest::SetUpGhostRecorder(*r, live[0], live[1]);
        return r;
    }();
    return *replay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CQW_VehicleReplay& replay = Recorder();
    const int read = replay.SetGhostData(data, 1, static_cast<unsigned int>(size));
    if (!read) {
        Require(replay.GetGhostMode() == 0);
        return 0;
    }
    Require(replay.GetGhostMode() == 2);
    CQW_StatusData status{};
    Require(status.Read(replay.GetCommonData()));
    replay.StartReplayPlayback(true, 0);
    const int frames = replay.GetGhostFrames() < kMaxFrames ? replay.GetGhostFrames() : kMaxFrames;
    for (int frame = 0; frame < frames; ++frame) {
        std::memcpy(live[0], &frame, 4);
        Require(replay.ReplayUpdate() == 1);
    }
    Require(replay.GetNbRuns(1) <= CQW_Replay::kMaxRuns);
    return 0;
}
