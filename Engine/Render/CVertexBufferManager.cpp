/*
 * Makes a vertex buffer through its class's registered create function, then initialises it for
 * the given vertices.
 */
#include "Engine/Render/CVertexBufferManager.h"

#include "Core/TRegistry.h"

namespace NOX {

IVertexBuffer* CVertexBufferManager::Create(unsigned int classId, unsigned int count,
                                            const SVertexElement* declaration) {
    TRegistry<IVertexBuffer>* registry = TRegistry<IVertexBuffer>::GetInstance();
    TRegistry<IVertexBuffer>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    IVertexBuffer* buffer = create ? create() : nullptr;
    // A buffer that fails Init is released here, leaving the caller nothing to give back.
    if (buffer && !buffer->Init(count, declaration)) Release(buffer);
    return buffer;
}

}  // namespace NOX
