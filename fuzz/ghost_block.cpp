// A ghost block of any bytes read into a ghost (SetData). What it accepts is written
// again and read again, and gives the same fields (the same block); what it refuses
// leaves the ghost empty. The lap's times split without a wrapped value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Main/Saves/CDUX_ReplayInfo.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

std::vector<unsigned char> Block(const CDUX_ReplayInfo& ghost) {
    std::vector<unsigned char> block(CDUX_ReplayInfo::kBaseSize + ghost.GetReplayLength());
    Check(ghost.SaveToBuffer(block.data(), static_cast<unsigned int>(block.size())) == 1);
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 17)) return 0;
    CDUX_ReplayInfo ghost;
    if (ghost.SetData(data, static_cast<unsigned int>(size)) != 1) {
        unsigned int length = 1;
        Check(ghost.GetReplayData(&length) == nullptr && length == 0 && ghost.GetTrackId() == -1);
        return 0;
    }
    Check(ghost.GetReplayLength() == CDUX_ReplayInfo::kReplaySize);
    const std::vector<unsigned char> once = Block(ghost);
    CDUX_ReplayInfo again;
    Check(again.SetData(once.data(), static_cast<unsigned int>(once.size())) == 1);
    Check(Block(again) == once);
    unsigned char minutes = 0, seconds = 0;
    unsigned short ms = 0;
    again.GetBestTime(&minutes, &seconds, &ms);
    Check(seconds < 60 && ms < 1000);
    again.GetPartTime(1, &minutes, &seconds, &ms);
    Check(seconds < 60 && ms < 1000);
    return 0;
}
