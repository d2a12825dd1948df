/*
 * Turns the size of a save into flash blocks, asks the flash whether they fit, and makes the
 * objects that do the file work. IsGameSaveable hands its block count to CheckSaveSpace, and a
 * static pointer carries the caller's result variable between the two. Creating and opening both
 * start from NewSaveGame; an object that fails is released here, and one that succeeds is counted
 * and passed to the caller.
 */
#include "SaveGameLib/CQW_WIIMemDevice.h"

#include "Core/NoxNew.h"
#include "Platform/NAND/NAND.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "SaveGameLib/CQW_WIISaveGameFun.h"
#include "SaveGameLib/CSysIcon.h"
#include "SaveGameLib/IconsInfo.h"
#include "SaveGameLib/SaveGameLog.h"

u32* CQW_WIIMemDevice::m_poRequuiredMem = nullptr;

namespace {

// Rounds up: 0 bytes take no block, and with blocks of 16384 bytes, 16385 bytes take 2.
u64 Blocks(u64 bytes) { return (bytes + NAND_FSBLOCK_SIZE - 1) / NAND_FSBLOCK_SIZE; }

// A new save game of the device with its path and header's class group set.
CQW_WIISaveGame* NewSaveGame(CAbsMemDevice* device) {
    CQW_WIISaveGame* game = NOX_NEW CQW_WIISaveGame(device);
    if (!game) return nullptr;
    game->BuildPath();
    game->SetHeaderClassGroup();
    return game;
}

}  // namespace

bool CQW_WIIMemDevice::WasRemoved() { return false; }
bool CQW_WIIMemDevice::WasRemovedAsync() { return false; }

u32 CQW_WIIMemDevice::BlocksToSave(u32 size) {
    // Data and banner are separate files, so each is rounded up by itself. The 64-bit sum keeps a
    // size near the 32-bit limit from wrapping to a small block count.
    u64 blocks = Blocks(static_cast<u64>(size) + CQW_WIISaveGame::kHeaderSize);
    IconsInfo icons;
    if (CQW_WIISaveGameFun::QWGetIconsInfo(CQW_WIISaveGameFun::ICONS_INFO_FILENAME, &icons) == 1) {
        blocks += Blocks(CSysIcon::FileSize(icons.IconNumber));
    }
    return static_cast<u32>(blocks);
}

bool CQW_WIIMemDevice::IsGameSaveable(u32 size, bool, u32* required, u32) {
    const u32 blocks = BlocksToSave(size);
    // The caller's variable is only good for this call.
    m_poRequuiredMem = required;
    // A check the flash could not answer (6) counts as no room as well, and *required is then left
    // unwritten.
    bool saveable = CheckSaveSpace(blocks, kSaveInodes) == 0;
    m_poRequuiredMem = nullptr;
    return saveable;
}

int CQW_WIIMemDevice::CheckSaveSpace(u32 blocks, u32 inodes) {
    if (blocks == 0 && inodes == 0) return 0;
    u32 answer = 0;
    // The return value tells whether the check itself worked; answer holds the flags of the limits
    // that would be exceeded, 0 when everything fits.
    if (NANDCheck(blocks, inodes, &answer) != NAND_RESULT_OK) return SAVEGAME_ERROR_GENERIC;
    if (answer == 0) return 0;
    if (m_poRequuiredMem) {
        *m_poRequuiredMem = (answer & (NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE)) ? blocks : 0;
    }
    return 1;
}

int CQW_WIIMemDevice::GetSaveGame(CAbsSaveGame** out, const QWchar* name, const char* version) {
    return OpenSaveGame(out, name, version);
}

int CQW_WIIMemDevice::CreateSaveGame(CAbsSaveGame** out, const QWchar* name, const QWchar* description, int kind,
                                     const char* version, bool overwrite) {
    int result = SAVEGAME_ERROR_GENERIC;
    if (out) *out = nullptr;
    CQW_WIISaveGame* game = nullptr;
    if (out && kind != kRefusedKind) game = NewSaveGame(this);
    if (game) {
        result = game->Create(name, description, version, overwrite);
        if (result == SAVEGAME_OK) {
            ++m_iSaveGames;
            *out = game;
        } else {
            game->Release();
        }
    }
    SaveGameLog::Result("CQW_WIIMemDevice", "CreateSaveGame", result);
    return result;
}

int CQW_WIIMemDevice::OpenSaveGame(CAbsSaveGame** out, const QWchar* name, const char*) {
    int result = SAVEGAME_ERROR_GENERIC;
    if (out) *out = nullptr;
    CQW_WIISaveGame* game = out ? NewSaveGame(this) : nullptr;
    if (game) {
        // The version asked for is not compared with the file's: a caller that cares must look at
        // GetVersion.
        result = game->Open(name, nullptr);
        if (result == SAVEGAME_OK || result == SAVEGAME_CORRUPTED_FILE) {
            ++m_iSaveGames;
            *out = game;
        } else {
            game->Release();
        }
    }
    SaveGameLog::Result("CQW_WIIMemDevice", "OpenSaveGame", result);
    return result;
}
