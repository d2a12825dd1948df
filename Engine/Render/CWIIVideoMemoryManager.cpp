/*
 * Hands out the manager only if it already exists, and drops texture records by address.
 */
#include "Engine/Render/CWIIVideoMemoryManager.h"

namespace NOX {

CWIIVideoMemoryManager::CWIIVideoMemoryManager() {}
CWIIVideoMemoryManager::~CWIIVideoMemoryManager() {}

CWIIVideoMemoryManager* CWIIVideoMemoryManager::PeekInstance() {
    if (!PeekSlot() || IsReleased()) return nullptr;
    return GetInstance();
}

// Erasing by key does nothing when the texture has no record.
void CWIIVideoMemoryManager::ForgetTexture(const void* texture) { m_Textures.erase(reinterpret_cast<uintptr_t>(texture)); }

}  // namespace NOX
