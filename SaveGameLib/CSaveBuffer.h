// A 32-byte aligned block from the engine allocator that grows keeping its contents: the
// memory image of a save and the texture files of its banner.
#pragma once
#include "Platform/Types.h"

class CSaveBuffer {
public:
    CSaveBuffer() = default;
    ~CSaveBuffer();
    CSaveBuffer(const CSaveBuffer&) = delete;
    CSaveBuffer& operator=(const CSaveBuffer&) = delete;

    // Makes room for at least bytes (rounded up to 32), keeping the contents. False, with
    // the block as it was, when the heap has no room.
    bool Reserve(u32 bytes);
    void Free();

    u8* Data() { return m_pData; }
    const u8* Data() const { return m_pData; }
    u32 Capacity() const { return m_uiCapacity; }

private:
    u8* m_pData = nullptr;
    u32 m_uiCapacity = 0;
};
