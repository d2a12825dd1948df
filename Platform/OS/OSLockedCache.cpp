#include <atomic>
#include <cstdint>
#include <cstring>

#include "Platform/OS/OS.h"

namespace {

alignas(32) unsigned char g_cache[LC_MAX_SIZE];
constexpr u32 kMaxBlocksPerTransfer = 128;
std::atomic<bool> g_enabled{false};

// A transfer names a range of the buffer and moves at most 128 blocks: one that would
// reach outside the buffer (or finds the cache disabled), or asks for more blocks, is
// refused with a log line and copies nothing, so that a caller's bad record cannot write
// over the program's memory.
bool TransferFits(const void* p, u32 bytes, u32 blocks, const char* what) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(g_cache);
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    if (blocks > kMaxBlocksPerTransfer) {
        OSReport("%s: %u blocks asked, at most %u move at once; nothing copied\n", what, blocks, kMaxBlocksPerTransfer);
        return false;
    }
    if (!g_enabled.load() || at < base || at - base > LC_MAX_SIZE || bytes > LC_MAX_SIZE - (at - base)) {
        OSReport("%s: %u bytes at %p are outside the locked cache; nothing copied\n", what, bytes, p);
        return false;
    }
    return true;
}

u32 Blocks(u32 numBytes) { return (numBytes + LC_BLOCK_SIZE - 1) / LC_BLOCK_SIZE; }

}  // namespace

void LCEnable() { g_enabled.store(true); }
void LCDisable() { g_enabled.store(false); }
BOOL LCIsEnabled() { return g_enabled.load() ? TRUE : FALSE; }
void* LCGetBase() { return g_enabled.load() ? g_cache : nullptr; }

void LCLoadBlocks(void* cacheAddr, const void* memAddr, u32 numBlocks) {
    const u32 blocks = numBlocks ? numBlocks : kMaxBlocksPerTransfer;  // 0 asks for the most
    if (!TransferFits(cacheAddr, blocks * LC_BLOCK_SIZE, blocks, "LCLoadBlocks")) return;
    std::memmove(cacheAddr, memAddr, blocks * LC_BLOCK_SIZE);
}

void LCStoreBlocks(void* memAddr, const void* cacheAddr, u32 numBlocks) {
    const u32 blocks = numBlocks ? numBlocks : kMaxBlocksPerTransfer;
    if (!TransferFits(cacheAddr, blocks * LC_BLOCK_SIZE, blocks, "LCStoreBlocks")) return;
    std::memmove(memAddr, cacheAddr, blocks * LC_BLOCK_SIZE);
}

u32 LCLoadData(void* cacheAddr, const void* memAddr, u32 numBytes) {
    const u32 blocks = Blocks(numBytes);
    if (!TransferFits(cacheAddr, numBytes > LC_MAX_SIZE ? numBytes : blocks * LC_BLOCK_SIZE, 0, "LCLoadData")) return 0;
    // Only the bytes asked: the caller's buffer need not end on a block boundary.
    std::memmove(cacheAddr, memAddr, numBytes);
    return (blocks + 127) / 128;
}

u32 LCStoreData(void* memAddr, const void* cacheAddr, u32 numBytes) {
    const u32 blocks = Blocks(numBytes);
    if (!TransferFits(cacheAddr, numBytes > LC_MAX_SIZE ? numBytes : blocks * LC_BLOCK_SIZE, 0, "LCStoreData")) {
        return 0;
    }
    std::memmove(memAddr, cacheAddr, numBytes);
    return (blocks + 127) / 128;
}

u32 LCQueueLength() { return 0; }
void LCQueueWait(u32) {}
