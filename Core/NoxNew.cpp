/*
 * Both tagged operators go to the process-wide allocator with the object kind, so a block is freed
 * under the kind it was allocated with.
 */
#include "Core/NoxNew.h"

void* operator new(std::size_t size, const NOX::GMem&, const char* file, unsigned int line,
                   const char* function) noexcept {
    return NOX::IAllocator::Instance()->Alloc(size, file, line, function, NOX::eAllocType_Object);
}

void operator delete(void* p, const NOX::GMem&, const char* file, unsigned int line,
                     const char* function) noexcept {
    if (p && !NOX::IsMemoryLocked(p)) {
        NOX::IAllocator::Instance()->Dealloc(p, file, line, function, NOX::eAllocType_Object);
    }
}
