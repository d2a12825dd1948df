// The console's index buffers: the indices in one block of the external-memory heap,
// which the render device reads straight from the buffer. In a world archive the index
// bytes are a record of the resource file beside the image (Engine/Render/CWIIArchive.h).
#pragma once
#include "Engine/Render/CExtMemBytes.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/SWIIExtMemSer.h"

namespace NOX {

class CWIIIndexBuffer : public IIndexBuffer {
public:
    CWIIIndexBuffer();
    ~CWIIIndexBuffer() override;

    // Loading also takes the index bytes from the archive's resources (none: an empty
    // buffer, reported to the archive).
    unsigned int Serialize(GArchive& archive) override;
    // 1: the device reads the indices from the buffer's data.
    int SetIndexBuffer() const override;
    // The index data (null when there is none), recorded as locked.
    void* LockData(eLOCKMODE mode) override;
    const void* LockData(eLOCKMODE mode) const override;
    // Flushes the index bytes for the graphics processor; the lock ends.
    void UnlockData() override;
    void UnlockData() const override;
    // Whole indices in the data.
    unsigned int GetNumElements() const override;
    // The index bytes; the target's lock ends. 0, with the target emptied, when the heap
    // has no room.
    int Copy(IIndexBuffer& target) const override;

    const CExtMemBytes& GetData() const { return m_Data; }
    const SWIIExtMemSer& GetResourceReference() const { return m_Resource; }
    // Room for exactly bytes of indices (new ones not cleared); false when the heap has no room.
    bool SizeData(u32 bytes) { return m_Data.Resize(bytes); }

protected:
    // The locked data, or null when the buffer is not locked.
    unsigned char* Locked() const { return static_cast<unsigned char*>(m_pLockedData); }

    SWIIExtMemSer m_Resource;
    CExtMemBytes m_Data;
    mutable void* m_pLockedData;
};

// 16-bit indices.
class CWIIIndexBuffer16 : public CWIIIndexBuffer {
public:
    static constexpr u32 kClassId = 0xBABEA020u;

    // Constructing one registers the class in the index-buffer and serialization registries.
    class Registerer {
    public:
        Registerer();
    };

    CWIIIndexBuffer16();
    ~CWIIIndexBuffer16() override;

    // A buffer with room for count indices (not cleared); null when there is no memory
    // for the object or the indices.
    static IIndexBuffer* Create(unsigned int count);

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override;
    unsigned int GetType() const override;
    unsigned int GetElementSize() const override;
    // Index i of the locked data, zero-extended; nothing when the buffer is not locked or
    // i is not below the count.
    void GetIndex(unsigned int i, unsigned int* out) const override;
    // The low 16 bits of value as index i, under the same conditions.
    void SetIndex(unsigned int i, unsigned int value) override;
};

}  // namespace NOX
