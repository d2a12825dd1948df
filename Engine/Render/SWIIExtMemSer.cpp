/*
 * Moves one external-memory reference through an archive walk, advancing the archive past it in
 * either direction. Writing hands the bytes to the console archive and puts the resource key it
 * returns into the image. Reading takes that key back out of the pointer field and claims the
 * block it names.
 */
#include "Engine/Render/SWIIExtMemSer.h"

#include <cstring>

#include "Core/GArchive.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/ResourceFileFormat.h"

namespace NOX {

unsigned int SerializeExtMem(GArchive& archive, SWIIExtMemSer& reference, const void* data, u32 size) {
    const unsigned int bytes = static_cast<unsigned int>(sizeof(SWIIExtMemSer));
    if (!archive.IsWalking()) return bytes;
    unsigned int skipped = archive.AlignReadingPosition(reference);
    CWIIArchive* wii = dynamic_cast<CWIIArchive*>(&archive);
    if (archive.IsWriting()) {
        // The image keeps the key of the record that receives the bytes, never an address.
        u32 key = wii && data ? wii->AddWrittenResource(reference.m_uiKind, data, size) : 0;
        // A separate copy goes into the image, so the live reference keeps its block pointer and
        // size. With id 3 and kind 4 the pointer field holds 0x34; without a key both it and the
        // size are 0.
        SWIIExtMemSer stored(reference.m_uiKind);
        stored.m_pData = reinterpret_cast<void*>(static_cast<uintptr_t>(key));
        stored.m_uiSize = key ? size : 0;
        const u32 position = archive.GetReadPosition();
        // Summed in 64 bits so that a position near the top of the range cannot wrap and pass. If
        // the record does not fit, the copy is skipped but the position still advances.
        if (static_cast<u64>(position) + bytes <= archive.GetMemory().size()) {
            std::memcpy(archive.GetData() + position, &stored, bytes);
        }
    } else if (archive.IsReading()) {
        const uintptr_t key = reinterpret_cast<uintptr_t>(reference.m_pData);
        // Cleared before the lookup, so a failed claim leaves null instead of a key that looks
        // like an address.
        reference.m_pData = nullptr;
        u32 found = reference.m_uiSize;
        void* block = wii && key <= 0xFFFFFFFFu ? wii->ClaimResource(ResourceKeyId(static_cast<u32>(key)), &found)
                                                : nullptr;
        if (block) {
            reference.m_pData = block;
            reference.m_uiSize = found;
        }
    }
    archive.AdvanceReadingPosition(bytes);
    return skipped + bytes;
}

unsigned int operator>>(GArchive& archive, SWIIExtMemSer& reference) {
    return SerializeExtMem(archive, reference, reference.m_pData, reference.m_uiSize);
}

}  // namespace NOX
