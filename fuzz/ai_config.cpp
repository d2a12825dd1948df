// "Data\AIConfig.dat" of any text, read by the AI manager at every difficulty (the other
// files are missing, so each falls back to it): every car ends with a profile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameLib/AI/CQW_AIManager.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(CQW_AIManager::kConfigFiles[1], data, size);
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        CQW_AIManager manager;
        manager.SetDifficulty(difficulty);
        manager.LoadAIParameters();
        for (int car = 0; car < 9; ++car) {
            if (!manager.GetCarProfile(car)) std::abort();
        }
    }
    return 0;
}
