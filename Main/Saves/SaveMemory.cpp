/*
 * Wraps the engine allocator for two kinds of zeroed buffer. Each kind has its own pair of calls
 * and allocation type, so a pointer must go back through the free function that matches its
 * allocation.
 */
#include "Main/Saves/SaveMemory.h"

#include <cstring>

#include "Core/CMemLocker.h"
#include "Core/IAllocator.h"

namespace SaveMemory {

unsigned char* AllocBlock(uint32_t size) {
    // A size of 0 still asks for one byte, so null means the allocation failed and not that the
    // size was empty.
    void* p = NOX::IAllocator::Instance()->MemAlign(size ? size : 1, 32, __FILE__, __LINE__, __func__,
                                                    NOX::eAllocType_Aligned);
    if (p) std::memset(p, 0, size);
    return static_cast<unsigned char*>(p);
}

void FreeBlock(void* block) {
    if (block && !NOX::IsMemoryLocked(block))
        NOX::IAllocator::Instance()->MemAlignFree(block, __FILE__, __LINE__, __func__, NOX::eAllocType_Aligned);
}

void* AllocArray(uint64_t count, uint64_t size) {
    const uint64_t bytes = count * size;
    // Counts come from files: a product that does not fit the heap's size type is no memory.
    if (bytes == 0 || (size && bytes / size != count) || bytes > UINT32_MAX) return nullptr;
    // The cast loses nothing, since larger products were refused above: count 2^62 + 1 with size 4
    // wraps to 4, and 4 / 4 is not count.
    void* p = NOX::IAllocator::Instance()->Alloc(static_cast<unsigned long>(bytes), __FILE__, __LINE__, __func__,
                                                 NOX::eAllocType_Array);
    if (p) std::memset(p, 0, static_cast<size_t>(bytes));
    return p;
}

void FreeArray(void* array) {
    if (array && !NOX::IsMemoryLocked(array))
        NOX::IAllocator::Instance()->Dealloc(array, __FILE__, __LINE__, __func__, NOX::eAllocType_Array);
}

}  // namespace SaveMemory
