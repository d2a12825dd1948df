#include "Core/GMem.h"

#include "Core/CMemLocker.h"
#include "Core/IAllocator.h"

namespace NOX {

// Built before, and destroyed after, every other static object of the program.
__attribute__((init_priority(101))) GMem gmem;

GMem::GMem() {
    MemoryManagerAddRef();
    ++IAllocator::Instance()->m_iRefCount;
}

GMem::GMem(const GMem&) : GMem() {}

GMem::~GMem() {
    IAllocator*& allocator = IAllocator::Instance();
    if (--allocator->m_iRefCount == 0) allocator = IAllocator::CreateOrDestroy(allocator);
    MemoryManagerRelease();
}

}  // namespace NOX
