// Where a flash name lives in the flash folder.
#pragma once
#include <string>

#include "Platform/Types.h"

namespace Host {

// The title's data directory, as the flash library reports it.
extern const char kNANDHomeDir[];
// Prefix of the pending copies that safe writes go to (names the game cannot open).
extern const char kNANDPendingPrefix[];

// Maps a flash name to its host file: NAND_RESULT_OK, or NAND_RESULT_ACCESS for a name
// that would leave the title's directory, NAND_RESULT_INVALID for a malformed one.
s32 NANDResolvePath(const char* path, std::string* hostPath);

}  // namespace Host
