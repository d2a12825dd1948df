// "Data\rumbleEffect.tml" of any bytes, read by the rumble manager: whatever the file
// holds, effects started from it and updated give a pattern no entry of which is above
// the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameLib/Race/CRumbleManager.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install(CRumbleManager::kFileName, data, size);
    CRumbleManager rumble;
    if (!rumble.LoadXMLParameters(CRumbleManager::kFileName)) return 0;
    for (const char* name : {"WallColli", "Grass", "Sand"}) rumble.RumbleEffect(name, 0, 1.0f, 0.5f);
    rumble.RumbleEffect("Idle", 0, 1.0f, -1.0f);
    for (int step = 0; step < 90; ++step) {
        rumble.UpdateFeedBack(nullptr, 0, 1.0f / 60.0f);
        if (rumble.GetPattern().size() != rumble.GetPatternSize()) std::abort();
        for (float v : rumble.GetPattern()) {
            if (v > CRumbleManager::kMaxIntensity) std::abort();
        }
    }
    return 0;
}
