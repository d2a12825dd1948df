// The byte array of a vertex or index buffer: count, capacity and storage, the storage a
// 32-byte-aligned block of the external-memory heap where the graphics processor reads
// it. Buffers size it exactly and may take over a block loaded from an archive's
// resource file, so it is kept apart from the engine's general growable array.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class GArchive;

class CExtMemBytes {
public:
    CExtMemBytes() : m_uiCount(0), m_uiCapacity(0), m_pData(nullptr) {}
    ~CExtMemBytes() { Free(); }

    u32 size() const { return m_uiCount; }
    u32 capacity() const { return m_uiCapacity; }
    unsigned char* begin() { return m_pData; }
    const unsigned char* begin() const { return m_pData; }

    // Holds n bytes: within the capacity only the count changes; beyond it the storage
    // moves to a block of exactly n bytes keeping the old contents (new bytes are not
    // cleared). False, with nothing changed, when the heap has no room.
    bool Resize(u32 n);
    // Takes over a block of the heap holding size bytes (null: none), freeing its own.
    void Adopt(void* block, u32 size);
    // Gives the storage back: count, capacity and storage 0.
    void Free();

    // The three words as an archive image holds them: stepped over as plain words (the
    // bytes are not in the image), the storage word written as null. Loading leaves the
    // array empty; the buffer then adopts its block.
    unsigned int Serialize(GArchive& archive);

    CExtMemBytes(const CExtMemBytes&) = delete;
    CExtMemBytes& operator=(const CExtMemBytes&) = delete;

private:
    u32 m_uiCount;
    u32 m_uiCapacity;
    unsigned char* m_pData;
};

}  // namespace NOX
