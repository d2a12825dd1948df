/*
 * Holds index data as raw bytes in m_Data and leaves the element width to the derived class, here
 * a 16-bit one. Bytes arrive either from Create, which sizes an empty buffer for the caller to
 * fill, or from an archive, where Serialize claims an external block and m_Data adopts it. Writers
 * lock, set indices and unlock; the unlock pushes the bytes out of the CPU cache for the graphics
 * processor.
 */
#include "Engine/Render/CWIIIndexBuffer.h"

#include <cstring>

#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/ResourceFileFormat.h"
#include "Platform/OS/OS.h"

namespace NOX {

CWIIIndexBuffer::CWIIIndexBuffer() : m_Resource(RESOURCE_KIND_INDICES), m_pLockedData(nullptr) {}

CWIIIndexBuffer::~CWIIIndexBuffer() {}

unsigned int CWIIIndexBuffer::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = IIndexBuffer::Serialize(archive);
    if (archive.IsWalking()) {
        const bool reading = archive.IsReading();
        // While reading, m_pData holds a resource key at this point. The id must be taken before
        // SerializeExtMem puts the claimed block there, and it serves only the error report below.
        const u32 id = reading ? ResourceKeyId(static_cast<u32>(reinterpret_cast<uintptr_t>(m_Resource.m_pData))) : 0;
        total += SerializeExtMem(archive, m_Resource, m_Data.begin(), m_Data.size());
        total += archive >> m_Data;
        total += archive.ReserveRawMemory(0, m_pLockedData);
        if (reading) {
            // The block claimed is this buffer's from now on.
            m_Data.Adopt(m_Resource.m_pData, m_Resource.m_uiSize);
            // Saved before m_Resource is reset, to tell a buffer stored empty, which is fine, from
            // one whose block could not be had.
            const bool stored = m_Resource.m_uiSize != 0;
            // Resetting the descriptor leaves m_Data as the only holder of the block.
            m_Resource = SWIIExtMemSer(RESOURCE_KIND_INDICES);
            if (!m_Data.begin() && stored) {
                // The console's archive keeps its own record of bad resources; with any other
                // archive the message goes straight to the log.
                if (CWIIArchive* wii = dynamic_cast<CWIIArchive*>(&archive)) {
                    wii->ReportBadResource(id, "no index data");
                } else {
                    CLog::OnConsole("CWIIIndexBuffer: resource %u: no index data\n", id);
                }
            }
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

int CWIIIndexBuffer::SetIndexBuffer() const { return 1; }

// Hands out the live bytes, not a copy, and ignores the mode. Locks are not counted: a single
// UnlockData ends them all.
void* CWIIIndexBuffer::LockData(eLOCKMODE) {
    m_pLockedData = m_Data.begin();
    return m_pLockedData;
}

const void* CWIIIndexBuffer::LockData(eLOCKMODE) const {
    m_pLockedData = const_cast<unsigned char*>(m_Data.begin());
    return m_pLockedData;
}

void CWIIIndexBuffer::UnlockData() {
    // The graphics processor reads main memory, so index writes become visible to it only after
    // this flush. The NoSync form does not wait for the flush to finish.
    if (m_Data.begin()) DCFlushRangeNoSync(m_Data.begin(), m_Data.size());
    m_pLockedData = nullptr;
}

void CWIIIndexBuffer::UnlockData() const {
    if (m_Data.begin()) DCFlushRangeNoSync(const_cast<unsigned char*>(m_Data.begin()), m_Data.size());
    m_pLockedData = nullptr;
}

unsigned int CWIIIndexBuffer::GetNumElements() const {
    const unsigned int size = GetElementSize();
    // A trailing partial element is not counted: 7 bytes of 2-byte indices give 3. The test keeps
    // an element size of 0 from dividing by zero.
    return size ? m_Data.size() / size : 0;
}

// Copies raw bytes without comparing element sizes, and ends any lock on the target, even when the
// target is this buffer.
int CWIIIndexBuffer::Copy(IIndexBuffer& target) const {
    CWIIIndexBuffer* wii = dynamic_cast<CWIIIndexBuffer*>(&target);
    if (!wii) return 1;
    wii->m_pLockedData = nullptr;
    if (wii == this) return 1;
    const u32 bytes = m_Data.size();
    // Freeing first means the old and new blocks need not fit in the heap together. The price is
    // that a failed Resize leaves the target empty, its former indices lost.
    if (bytes > wii->m_Data.capacity()) wii->m_Data.Free();  // nothing of it is kept
    if (!wii->m_Data.Resize(bytes)) {
        CLog::OnConsole("CWIIIndexBuffer: no room to copy %u bytes of indices\n", bytes);
        wii->m_Data.Resize(0);
        return 0;
    }
    if (bytes) std::memcpy(wii->m_Data.begin(), m_Data.begin(), bytes);
    return 1;
}

CWIIIndexBuffer16::Registerer::Registerer() {
    if (TRegistry<IIndexBuffer>* registry = TRegistry<IIndexBuffer>::GetInstance()) {
        registry->Register(kClassId, &CWIIIndexBuffer16::Create);
    }
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CWIIIndexBuffer16>(kClassId);
    }
}

CWIIIndexBuffer16::CWIIIndexBuffer16() {}
CWIIIndexBuffer16::~CWIIIndexBuffer16() {}

IIndexBuffer* CWIIIndexBuffer16::Create(unsigned int count) {
    CWIIIndexBuffer16* buffer = NOX_NEW CWIIIndexBuffer16;
    if (!buffer) return nullptr;
    // Computed in 64 bits because 0x80000000 indices need 0x100000000 bytes, which would wrap to 0
    // in 32 bits and pass as an empty buffer.
    const u64 bytes = static_cast<u64>(count) * 2;
    if (bytes > 0xFFFFFFFFull || !buffer->SizeData(static_cast<u32>(bytes))) {
        CLog::OnConsole("CWIIIndexBuffer16: no room for %u indices\n", count);
        // Drops the new object's reference through the interface type, so a failed Create leaves
        // nothing behind.
        IIndexBuffer* object = buffer;
        Release(object);
        return nullptr;
    }
    return buffer;
}

// Adds no fields of its own, but still brackets the base part with its own start and end marks.
unsigned int CWIIIndexBuffer16::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CWIIIndexBuffer::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

unsigned int CWIIIndexBuffer16::GetClassId() const { return kClassId; }
unsigned int CWIIIndexBuffer16::GetType() const { return kType16; }
unsigned int CWIIIndexBuffer16::GetElementSize() const { return 2; }

// On missing data or an index out of range, out keeps its old value, so callers should set it
// beforehand.
void CWIIIndexBuffer16::GetIndex(unsigned int i, unsigned int* out) const {
    const unsigned char* data = Locked();
    if (!data || !out || i >= GetNumElements()) return;
    u16 index;
    // Index i lies at byte 2 * i, so index 3 takes bytes 6 and 7; memcpy reads it without assuming
    // alignment.
    std::memcpy(&index, data + 2ul * i, 2);
    *out = index;
}

void CWIIIndexBuffer16::SetIndex(unsigned int i, unsigned int value) {
    unsigned char* data = Locked();
    if (!data || i >= GetNumElements()) return;
    // Only the low 16 bits are kept: 0x10001 is stored as 1.
    const u16 index = static_cast<u16>(value);
    std::memcpy(data + 2ul * i, &index, 2);
}

}  // namespace NOX
