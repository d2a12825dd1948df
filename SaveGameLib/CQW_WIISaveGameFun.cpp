/*
 * Answers questions about the flash memory and reads the banner's source files from the disc. The
 * two readers hold a file-only access scope while they work, and they report failure through their
 * return value. QWGetIconsInfo has to come first when a banner is built, since the record it fills
 * names the texture files that QWReadWholeFile then loads.
 */
#include "SaveGameLib/CQW_WIISaveGameFun.h"

#include <cstring>

#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "IOLib/CRWStruct.h"
#include "Platform/NAND/NAND.h"
#include "SaveGameLib/CAccessPriorityScope.h"
#include "SaveGameLib/CSaveBuffer.h"
#include "SaveGameLib/IconsInfo.h"

const char CQW_WIISaveGameFun::ICONS_INFO_FILENAME[] = "Saves\\WII\\seticon.dat";
const char CQW_WIISaveGameFun::ICONS_FOLDER[] = "Saves/WII/";

bool CQW_WIISaveGameFun::QWGetMemoryUnits(u32, u32, bool* memoryCard, s32* availableArea, bool* formatted,
                                          u64* freeBytes) {
    char dir[NAND_MAX_PATH];
    u32 bytes = 0, inodes = 0, blocks = 0, entries = 0;
    // The outputs are written after all three calls have succeeded, so a failure leaves the
    // caller's variables untouched. A null output is skipped.
    if (NANDGetCurrentDir(dir) != NAND_RESULT_OK) return false;
    if (NANDFreeBlocks(&bytes, &inodes) != NAND_RESULT_OK) return false;
    if (NANDGetAvailableArea(&blocks, &entries) != NAND_RESULT_OK) return false;
    if (memoryCard) *memoryCard = true;
    if (formatted) *formatted = true;
    // Capped because the output is signed: 0x80000000 blocks would otherwise come out negative,
    // and are reported as 0x7FFFFFFF.
    if (availableArea) *availableArea = blocks > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(blocks);
    if (freeBytes) *freeBytes = bytes;
    return true;
}

int CQW_WIISaveGameFun::QWGetIconsInfo(const char* fileName, IconsInfo* out) {
    if (!out) return -1;
    // Cleared before the open, so that the early return below also leaves zeros.
    std::memset(out, 0, sizeof *out);
    CAccessPriorityScope plainFiles(CEnFile::eAP_FileOnly);
    int handle = g_oRWStruct.OpenRead(fileName, false);
    if (handle < 0) return -1;
    bool read = g_oRWStruct.Read(handle, out, &IconsInfo::s_oDescriptor);
    g_oRWStruct.Close(handle);
    // The icon count sizes the copies into the banner and the bytes written from it.
    if (!read || out->IconNumber < 0 || out->IconNumber > IconsInfo::kMaxIcons) {
        NOX::CLog::OnConsole("\n%s: unusable banner description (%d icons)\n", fileName, out->IconNumber);
        std::memset(out, 0, sizeof *out);
        return -1;
    }
    return 1;
}

bool CQW_WIISaveGameFun::QWReadWholeFile(const char* fileName, CSaveBuffer* buffer, u32* length) {
    CAccessPriorityScope plainFiles(CEnFile::eAP_FileOnly);
    NOX::GFile* file = NOX::fopen(fileName, NOX::GFILEOPENMODE_READ);
    if (!file) return false;
    u64 size = NOX::fsize(file);
    // The size is checked in 64 bits before it is narrowed to u32, and an empty file is refused.
    // The read asks for one item of the full size, so a short read gives 0 instead of 1.
    bool ok = size > 0 && size <= kMaxTextureFile && buffer->Reserve(static_cast<u32>(size)) &&
              NOX::fread(buffer->Data(), static_cast<unsigned long>(size), 1, file) == 1;
    NOX::fclose(file);
    if (ok) *length = static_cast<u32>(size);
    return ok;
}
