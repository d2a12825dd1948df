// The console's flash memory as a memory device: room checks against the flash's quota,
// and save games created or opened in the title's data directory.
#pragma once
#include "SaveGameLib/CAbsMemDevice.h"

class CQW_WIIMemDevice : public CAbsMemDevice {
public:
    // Save kind that CreateSaveGame refuses.
    static constexpr int kRefusedKind = 3;
    // File entries a save takes: the data file and the banner.
    static constexpr u32 kSaveInodes = 2;

    bool WasRemoved() override;
    bool WasRemovedAsync() override;
    // Data blocks = (size + 252) / 16 KB rounded up, plus the banner's blocks for the icon
    // count of "Saves\WII\seticon.dat" (none when it cannot be read); asks the flash for
    // them and two file entries.
    bool IsGameSaveable(u32 size, bool unused, u32* required, u32 unused2) override;
    // The 16 KB blocks a save of size bytes takes on the flash, its banner's included (as
    // IsGameSaveable counts them), whatever the room left.
    static u32 BlocksToSave(u32 size);
    int GetSaveGame(CAbsSaveGame** out, const QWchar* name, const char* version) override;
    // Kind 3 is refused (SAVEGAME_ERROR_GENERIC) and nothing is made.
    int CreateSaveGame(CAbsSaveGame** out, const QWchar* name, const QWchar* description, int kind,
                       const char* version, bool overwrite) override;
    // A damaged save (SAVEGAME_CORRUPTED_FILE) is handed out too, so that the caller sees it.
    int OpenSaveGame(CAbsSaveGame** out, const QWchar* name, const char* version) override;

    // 0 when the blocks and entries fit (or none are asked), 1 when they do not (the
    // blocks go to *m_poRequuiredMem when the blocks are short, 0 when only entries
    // are), 6 when the flash cannot tell.
    int CheckSaveSpace(u32 blocks, u32 inodes);

    // Where CheckSaveSpace reports the blocks a save needs; IsGameSaveable sets it to its
    // caller's variable for the length of the call only.
    static u32* m_poRequuiredMem;
};
