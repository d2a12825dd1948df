// "Data\Bonus.dat" of any bytes, read by the play manager: whatever the file holds, the
// bonus record ends inside its bounds, every value a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Core/NoxNew.h"
#include "GameLib/CQW_PlayManager.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;

class BonusRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, SQW_BonusData::kFileName)) return false;
        *data = g_data;
        *size = static_cast<int>(g_size);
        return true;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW BonusRamDrive(); }

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_data = data ? data : reinterpret_cast<const uint8_t*>("");
    g_size = size;
    CEnFile::SetRamDriveFactory(&MakeRamDrive);
    CEnFile::AllocStaticResources();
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
