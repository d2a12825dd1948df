// "Data\Cars\Globals.dat" of any bytes, read as the first physics component of a run
// reads it: whatever the file holds, only the five globals change, and a file that is
// there is reported as read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameLib/Vehicle/CCEngine.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install(CQW_PhysicsComponent::kGlobalsFile, data, size);
    const float before[5] = {g_fEngineChangeUpFactor, g_fFlapDownForceFactor, g_fBrakeForceFactor,
                             g_fHandBrakeForceFactor, g_fBrakeReleaseTime};
    if (!CQW_PhysicsComponent::ReadGlobals(CQW_PhysicsComponent::kGlobalsFile)) std::abort();
    g_fEngineChangeUpFactor = before[0];
    g_fFlapDownForceFactor = before[1];
    g_fBrakeForceFactor = before[2];
    g_fHandBrakeForceFactor = before[3];
    g_fBrakeReleaseTime = before[4];
    return 0;
}
