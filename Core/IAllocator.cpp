/*
 * Builds the process-wide heap on first request and gives the diagnostic hooks their empty
 * defaults.
 */
#include "Core/IAllocator.h"

#include <new>

#include "Core/CDefaultAllocator.h"

namespace NOX {

namespace {
IAllocator* s_pInstance = nullptr;
bool s_bInstanceInitialised = false;
}  // namespace

IAllocator::~IAllocator() = default;

void IAllocator::PushUserContext(void*) {}
void* IAllocator::PopUserContext() { return nullptr; }
void IAllocator::DumpCurrentUserContext() {}
void IAllocator::Dump(eDump_VerboseLevel) {}
void IAllocator::AddBreakpoint(void*) {}

IAllocator*& IAllocator::Instance() {
    if (!s_pInstance) {
        s_pInstance = CreateOrDestroy(nullptr);
        s_bInstanceInitialised = true;
    }
    return s_pInstance;
}

IAllocator* IAllocator::CreateOrDestroy(IAllocator* p) {
    // Plain new, because the tagged form asks Instance for a heap and would recurse endlessly
    // while the slot is still null.
    if (!p) return new CDefaultAllocator();
    delete p;
    return nullptr;
}

}  // namespace NOX
