// The input of the savegame fuzz target, joined by FuzzParts: a few bytes of set-up, the
// save's two files in flash, the banner's description and texture files on the disc, and
// the data the game writes. The seed writer and the target share these names.
#pragma once
#include <cstdint>

namespace SaveGameInput {

enum EPart {
    kSetup,        // the bytes below
    kDataFile,     // flash "GameSaveData"
    kBannerFile,   // flash "banner.bin"
    kIconsInfo,    // disc "Saves/WII/seticon.dat"
    kBannerImage,  // disc "Saves/WII/banner.tpl"
    kIconsImage,   // disc "Saves/WII/icons.tpl"
    kNewData,      // what the game writes into the save
    kPartCount
};

// Set-up byte 0: which files exist, and what the game does.
constexpr uint8_t kHasDataFile = 1;
constexpr uint8_t kHasBannerFile = 2;
constexpr uint8_t kHasIconsInfo = 4;
constexpr uint8_t kHasBannerImage = 8;
constexpr uint8_t kHasIconsImage = 16;
constexpr uint8_t kCreate = 32;     // create a new save; without it the save is opened and changed
constexpr uint8_t kOverwrite = 64;  // a create may replace a save that is there
// Set-up byte 1: a fault of the flash while the save is written.
//   bits 0-1: 0 none; 1 a write stops short after (bits 2-7) * 509 bytes; 2 the next close
//   of a written file fails; 3 the next two fail.
constexpr uint8_t kFaultMask = 3;
constexpr uint8_t kFaultShortWrite = 1;
constexpr uint8_t kFaultOneClose = 2;
constexpr uint8_t kFaultTwoCloses = 3;
// Set-up byte 2: where the changed save is written, in 4-byte steps from its data start.

}  // namespace SaveGameInput
