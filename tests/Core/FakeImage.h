// A stand-in for an archive image loaded in place: a load memory holding a zeroed
// buffer, managed blocks recorded at chosen offsets, and the lock taken and dropped
// on request. Objects are placed in it with placement new, as the loader leaves them.
#pragma once
#include <cstring>

#include "Core/CMemLocker.h"
#include "Core/GLoadArchiveMemory.h"

namespace CoreTest {

class FakeImage {
public:
    explicit FakeImage(unsigned long size = 4096) {
        m_Memory.resize(size);
        std::memset(m_Memory.begin(), 0, size);
    }
    unsigned char* Start() { return m_Memory.begin(); }
    unsigned char* At(unsigned long offset) { return Start() + offset; }
    unsigned long Size() const { return m_Memory.size(); }
    NOX::GLoadArchiveMemory& Memory() { return m_Memory; }

    // Records the block [offset, offset + size) as a separately managed array.
    void AddManagedBlock(unsigned long offset, u32 size) {
        m_Memory.GetManagedPointers().push_back(At(offset));
        m_Memory.GetManagedSizes().push_back(size);
    }
    void Lock() { NOX::MemoryLockArchive(&m_Memory, Start(), Size()); }
    void Unlock() { NOX::MemoryUnlock(Start()); }

private:
    NOX::GLoadArchiveMemory m_Memory;  // its destruction unlocks and frees the buffer
};

}  // namespace CoreTest
