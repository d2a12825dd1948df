// The engine's external-memory (MEM2) heap: one expanded heap over the whole second
// arena, for data the graphics processor and the RAM drive read. Blocks are always
// 32-byte aligned and sized in multiples of 32 bytes.
#pragma once
#include "Platform/MEM/MEM.h"

namespace NOX {

class CExtMemAllocatorBase {
public:
    // Null until Init creates the heap.
    static MEMHeapHandle s_ExtMemHandle;

    // Creates the heap over the whole MEM2 arena once and reserves the arena for it;
    // later calls do nothing. No heap stops the program.
    static void Init();
    // size rounded up to 32 bytes, 32-byte aligned whatever alignment is asked; null
    // when the heap has no room. The heap is created on first use if Init has not run.
    static void* Malloc(unsigned long size, unsigned long alignment, const char* file, unsigned int line,
                        const char* function);
    // Size 0 frees the block and answers null. Otherwise a new block as Malloc, the
    // smaller of the old block's size and the new size copied, the old block freed. When
    // the heap has no room the answer is null and the old block is left as it was.
    static void* Realloc(void* p, unsigned long size, unsigned long alignment, const char* file, unsigned int line,
                         const char* function);
    // Null does nothing.
    static void Free(void* p, const char* file, unsigned int line, const char* function);
};

}  // namespace NOX
