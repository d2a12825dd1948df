/*
 * Creates archive memories and disposes of them, singly or as an array: a running engine's archive
 * manager takes them over, otherwise they are deleted on the spot.
 */
#include "GameLib/Base/CArchiveMemory.h"

#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"

namespace NOX {

CArchiveMemory* CArchiveMemory::Create() { return NOX_NEW CArchiveMemory(); }

void CArchiveMemory::HandBack(GArchiveMemory* memory) {
    if (!memory) return;
    if (g_pEngine) {
        g_pEngine->GetArchiveManager()->HandBack(memory);
        return;
    }
    NoxDelete(memory, gmem, __FILE__, __LINE__, __func__);
}

void CArchiveMemory::HandBack(CGrowableArray<GArchiveMemory*>& memories) {
    if (g_pEngine) {
        g_pEngine->GetArchiveManager()->HandBack(memories);
        return;
    }
    for (GArchiveMemory*& memory : memories) {
        // The slot is cleared before the delete, so the array holds no pointer to freed memory.
        GArchiveMemory* held = memory;
        memory = nullptr;
        if (held) NoxDelete(held, gmem, __FILE__, __LINE__, __func__);
    }
    memories.clear();
}

}  // namespace NOX
