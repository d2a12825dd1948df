// The engine allocator without aligned blocks (save images and buffers), for one scope;
// every other allocation works. Blocks of the allocator it replaces are freed the same way.
#pragma once
#include "Core/CDefaultAllocator.h"
#include "Core/IAllocator.h"

namespace TestSupport {

class NoAlignedBlocks : public NOX::CDefaultAllocator {
public:
    NoAlignedBlocks() : m_pSaved(NOX::IAllocator::Instance()) { NOX::IAllocator::Instance() = this; }
    ~NoAlignedBlocks() override { NOX::IAllocator::Instance() = m_pSaved; }
    NoAlignedBlocks(const NoAlignedBlocks&) = delete;
    NoAlignedBlocks& operator=(const NoAlignedBlocks&) = delete;
    void* MemAlign(unsigned long, unsigned long, const char*, unsigned int, const char*, NOX::eAllocType) override {
        return nullptr;
    }
    void* MemAlignRealloc(void*, unsigned long, unsigned long, const char*, unsigned int, const char*) override {
        return nullptr;
    }

private:
    NOX::IAllocator* m_pSaved;
};

}  // namespace TestSupport
