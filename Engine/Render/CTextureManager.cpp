/*
 * Looks up the create function registered for a texture class and calls it, giving null if any
 * step fails.
 */
#include "Engine/Render/CTextureManager.h"

#include "Core/TRegistry.h"

namespace NOX {

ITexture* CTextureManager::Create(unsigned int classId) {
    TRegistry<ITexture>* registry = TRegistry<ITexture>::GetInstance();
    TRegistry<ITexture>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    return create ? create() : nullptr;
}

}  // namespace NOX
