#include <cstdlib>
#include <mutex>

#include "Platform/OS/OS.h"

namespace {

struct Arena {
    char* base = nullptr;  // the host block itself, whatever the bounds become
    char* lo = nullptr;
    char* hi = nullptr;
};

// The block is never given back: the console's arenas last as long as the program.
Arena& MEM2() {
    static Arena arena;
    static std::once_flag once;
    std::call_once(once, [] {
        arena.base = arena.lo = static_cast<char*>(std::aligned_alloc(32, OS_MEM2_ARENA_SIZE));
        if (!arena.base) OSPanic(__FILE__, __LINE__, "no host memory for the MEM2 arena\n");
        arena.hi = arena.lo + OS_MEM2_ARENA_SIZE;
    });
    return arena;
}

}  // namespace

void* OSGetMEM2ArenaLo() { return MEM2().lo; }
void* OSGetMEM2ArenaHi() { return MEM2().hi; }
void OSSetMEM2ArenaLo(void* lo) { MEM2().lo = static_cast<char*>(lo); }
void OSSetMEM2ArenaHi(void* hi) { MEM2().hi = static_cast<char*>(hi); }
