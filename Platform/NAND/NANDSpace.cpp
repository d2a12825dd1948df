// Flash space: the title's files are counted in the flash folder (16 KB blocks per file,
// one file entry per file and directory, pending copies included, since they take room
// while a file is rewritten) against the quota and the free space of the settings.
#include <filesystem>

#include "Platform/Host/Settings.h"
#include "Platform/NAND/NAND.h"

namespace {

struct Usage {
    u64 blocks = 0;
    u64 inodes = 0;
};

Usage TitleUsage() {
    namespace fs = std::filesystem;
    Usage usage;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Host::GetSettings().flashDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entryEc;
        if (it->is_directory(entryEc)) {
            ++usage.inodes;
        } else if (it->is_regular_file(entryEc)) {
            ++usage.inodes;
            u64 size = it->file_size(entryEc);
            if (!entryEc) usage.blocks += (size + NAND_FSBLOCK_SIZE - 1) / NAND_FSBLOCK_SIZE;
        }
    }
    return usage;
}

u32 Left(u64 limit, u64 used) { return used >= limit ? 0 : static_cast<u32>(limit - used); }

}  // namespace

s32 NANDFreeBlocks(u32* bytes, u32* inodes) {
    if (!bytes || !inodes) return NAND_RESULT_INVALID;
    const Host::Settings& s = Host::GetSettings();
    Usage used = TitleUsage();
    u64 freeBlocks = Left(s.flashFreeBlocks, used.blocks);
    u64 freeBytes = freeBlocks * NAND_FSBLOCK_SIZE;
    *bytes = freeBytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(freeBytes);
    *inodes = Left(s.flashFreeInodes, used.inodes);
    return NAND_RESULT_OK;
}

s32 NANDGetAvailableArea(u32* fsBlocks, u32* inodes) {
    if (!fsBlocks || !inodes) return NAND_RESULT_INVALID;
    const Host::Settings& s = Host::GetSettings();
    Usage used = TitleUsage();
    *fsBlocks = Left(s.flashQuotaBlocks, used.blocks);
    *inodes = Left(s.flashQuotaInodes, used.inodes);
    return NAND_RESULT_OK;
}

s32 NANDCheck(u32 fsBlocks, u32 inodes, u32* answer) {
    if (!answer) return NAND_RESULT_INVALID;
    const Host::Settings& s = Host::GetSettings();
    Usage used = TitleUsage();
    u32 bits = 0;
    if (fsBlocks > Left(s.flashQuotaBlocks, used.blocks)) bits |= NAND_CHECK_HOME_NOSPACE;
    if (inodes > Left(s.flashQuotaInodes, used.inodes)) bits |= NAND_CHECK_HOME_NOINODE;
    if (fsBlocks > Left(s.flashFreeBlocks, used.blocks)) bits |= NAND_CHECK_SYS_NOSPACE;
    if (inodes > Left(s.flashFreeInodes, used.inodes)) bits |= NAND_CHECK_SYS_NOINODE;
    *answer = bits;
    return NAND_RESULT_OK;
}
