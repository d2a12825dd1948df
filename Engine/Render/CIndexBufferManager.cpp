/*
 * Looks up a creation function by class id and calls it; a missing registry and an unregistered id
 * both give null.
 */
#include "Engine/Render/CIndexBufferManager.h"

namespace NOX {

IIndexBuffer* CIndexBufferManager::Create(unsigned int classId, unsigned int count) {
    TRegistry<IIndexBuffer>* registry = TRegistry<IIndexBuffer>::GetInstance();
    TRegistry<IIndexBuffer>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    return create ? create(count) : nullptr;
}

}  // namespace NOX
