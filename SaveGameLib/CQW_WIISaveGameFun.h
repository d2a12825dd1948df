// The save library's calls to the console: the state of the flash memory, the banner's
// description, and whole texture files for the banner.
#pragma once
#include "Platform/Types.h"

struct IconsInfo;
class CSaveBuffer;

class CQW_WIISaveGameFun {
public:
    // Memory devices: channel 0 is the flash memory.
    static constexpr u32 m_iMcUsed = 1;
    // The banner's description on the disc.
    static const char ICONS_INFO_FILENAME[];  // "Saves\WII\seticon.dat"
    // Folder of the banner's texture files on the disc.
    static const char ICONS_FOLDER[];  // "Saves/WII/"
    // Texture files larger than this are refused.
    static constexpr u32 kMaxTextureFile = 4u << 20;

    // Asks the flash for the title's data directory, its free space and what the title
    // may still use. True when all three answered; the channel and slot are not used.
    static bool QWGetMemoryUnits(u32 channel, u32 slot, bool* memoryCard, s32* availableArea, bool* formatted,
                                 u64* freeBytes);

    // Reads the banner's description (a record file, plain files only; the lookup order
    // is put back). 1 when the file was read and its icon count is 0 to 8; else -1, and
    // *out is left cleared.
    static int QWGetIconsInfo(const char* fileName, IconsInfo* out);

    // Reads a whole file (plain files only) into a 32-byte aligned buffer; false when it
    // cannot be opened or read whole, or is larger than kMaxTextureFile.
    static bool QWReadWholeFile(const char* fileName, CSaveBuffer* buffer, u32* length);
};
