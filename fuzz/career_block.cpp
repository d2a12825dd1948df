// A career block of either version (the first byte chooses: even 1, odd 2), of any
// bytes, read into the sample career; then every race parameter of the player and a
// write of the block. A refused block leaves the career as it was (the block written
// before and after the read is the same); an accepted one leaves the player sound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Main/Saves/CDUX_SaveGame.h"
#include "fuzz/CareerChecks.h"
#include "fuzz/SampleCareerModel.h"

namespace {

using FuzzCareer::Check;
using FuzzCareer::SampleModel;

std::vector<unsigned char> Write(CDUX_SaveBlock& block) {
    std::vector<unsigned char> out(static_cast<size_t>(block.GetBufferSize()), 0);
    Check(block.CopyToBuffer(out.data()) == 1);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    CDUX_GameModel& model = SampleModel();
    CDUX_SaveGame001 one(model);
    CDUX_SaveGame002 two(model);
    CDUX_SaveBlock& block = data[0] % 2 ? static_cast<CDUX_SaveBlock&>(two) : one;
    const std::vector<unsigned char> before = Write(block);
    const int read = block.ReadFromBytes(data + 1, static_cast<unsigned int>(size - 1));
    CQW_RPG_System& career = *model.GetRPGSystem();
    CQW_RPG_Driver& player = *career.GetPlayerDriver();
    FuzzCareer::CheckDriver(player);
    volatile float sink = FuzzCareer::RaceParameters(player, nullptr);
    sink = sink + FuzzCareer::RaceParameters(player, career.GetDUXCars()->GetCarOfType(0));
    (void)sink;
    const std::vector<unsigned char> after = Write(block);
    if (read != 1) Check(after == before);
    for (int slot = 0; slot < CQW_RPG_Opponents::kLineUp; ++slot) {
        const int id = career.GetOpponents()->GetLineUp(slot);
        Check(id == -1 || career.GetOpponents()->GetOpponent(id) || id == slot + 1);
    }
    return 0;
}
