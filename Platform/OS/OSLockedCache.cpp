#include <atomic>
#include <cstdint>
#include <cstring>

#include "Platform/OS/OS.h"

namespace {

alignas(32) unsigned char g_cache[LC_MAX_SIZE];
std::atomic<bool> g_enabled{false};

// The cache range [p, p + bytes) must lie inside the buffer.
void CheckCacheRange(const void* p, u32 bytes, const char* what) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(g_cache);
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    if (!g_enabled.load() || at < base || at - base > LC_MAX_SIZE || bytes > LC_MAX_SIZE - (at - base)) {
        OSPanic(__FILE__, __LINE__, "%s: %u bytes at %p are outside the locked cache\n", what, bytes, p);
    }
}

u32 Blocks(u32 numBytes) { return (numBytes + LC_BLOCK_SIZE - 1) / LC_BLOCK_SIZE; }

}  // namespace

void LCEnable() { g_enabled.store(true); }
void LCDisable() { g_enabled.store(false); }
BOOL LCIsEnabled() { return g_enabled.load() ? TRUE : FALSE; }
void* LCGetBase() { return g_enabled.load() ? g_cache : nullptr; }

void LCLoadBlocks(void* cacheAddr, const void* memAddr, u32 numBlocks) {
    const u32 bytes = (numBlocks ? numBlocks : 128) * LC_BLOCK_SIZE;
    CheckCacheRange(cacheAddr, bytes, "LCLoadBlocks");
    std::memmove(cacheAddr, memAddr, bytes);
}

void LCStoreBlocks(void* memAddr, const void* cacheAddr, u32 numBlocks) {
    const u32 bytes = (numBlocks ? numBlocks : 128) * LC_BLOCK_SIZE;
    CheckCacheRange(cacheAddr, bytes, "LCStoreBlocks");
    std::memmove(memAddr, cacheAddr, bytes);
}

u32 LCLoadData(void* cacheAddr, const void* memAddr, u32 numBytes) {
    const u32 blocks = Blocks(numBytes);
    CheckCacheRange(cacheAddr, blocks * LC_BLOCK_SIZE, "LCLoadData");
    // Only the bytes asked: the caller's buffer need not end on a block boundary.
    std::memmove(cacheAddr, memAddr, numBytes);
    return (blocks + 127) / 128;
}

u32 LCStoreData(void* memAddr, const void* cacheAddr, u32 numBytes) {
    const u32 blocks = Blocks(numBytes);
    CheckCacheRange(cacheAddr, blocks * LC_BLOCK_SIZE, "LCStoreData");
    std::memmove(memAddr, cacheAddr, numBytes);
    return (blocks + 127) / 128;
}

u32 LCQueueLength() { return 0; }
void LCQueueWait(u32) {}
