// "Data\Bonus.dat" of any bytes, read by the play manager: whatever the file holds, the
// bonus record ends inside its bounds, every value a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameLib/Race/CQW_PlayManager.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install(SQW_BonusData::kFileName, data, size);
    CQW_PlayManager manager;
    manager.LoadBonusInfo();
    const SQW_BonusData& b = *manager.GetStuntsData();
    Require(std::isfinite(b.fCollisionImpulse) && std::isfinite(b.fCollisionArm));
    Require(b.iTigerStopFrames >= 0);
    Require(std::isfinite(b.fTigerDuration) && b.fTigerDuration >= 1.0f);
    Require(std::isfinite(b.fTigerSlowDuration) && b.fTigerSlowDuration >= 0.01f);
    Require(b.fTigerStartTimeCoeff >= 0.05f && b.fTigerStartTimeCoeff <= 1.0f);
    Require(b.fTigerFinalTimeCoeff > b.fTigerStartTimeCoeff);
    return 0;
}
