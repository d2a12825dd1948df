// The engine's only allocator: every request is served by the standard library heap;
// source tags and kinds are ignored.
#pragma once
#include "Core/IAllocator.h"

namespace NOX {

// Implements the IAllocator interface for plain, zeroed, resized and aligned requests. The aligned
// calls form their own family beside the plain ones, with a separate resize and a separate free.
// The class adds no data members, so an instance carries no bookkeeping of its own. Marking each
// method override makes a signature change in IAllocator a compile error here.
class CDefaultAllocator : public IAllocator {
public:
    void* Alloc(unsigned long size, const char* file, unsigned int line, const char* function,
                eAllocType kind) override;
    void* Calloc(unsigned long count, unsigned long size, const char* file, unsigned int line,
                 const char* function) override;
    void* Realloc(void* p, unsigned long size, const char* file, unsigned int line, const char* function) override;
    void Dealloc(void* p, const char* file, unsigned int line, const char* function, eAllocType kind) override;
    void* MemAlign(unsigned long size, unsigned long align, const char* file, unsigned int line,
                   const char* function, eAllocType kind) override;
    void* MemAlignRealloc(void* p, unsigned long size, unsigned long align, const char* file, unsigned int line,
                          const char* function) override;
    void MemAlignFree(void* p, const char* file, unsigned int line, const char* function, eAllocType kind) override;
    void AddBreakpoint(void* p) override;
};

}  // namespace NOX
