/*
 * Creates video players by looking up the class id's create function in the registry; a missing
 * registry also yields null.
 */
#include "Engine/Sound/CVideoManager.h"

#include "Core/TRegistry.h"

namespace NOX {

IVideoPlayer* CVideoManager::Create(u32 classId) {
    TRegistry<IVideoPlayer>* registry = TRegistry<IVideoPlayer>::GetInstance();
    TRegistry<IVideoPlayer>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    return create ? create() : nullptr;
}

}  // namespace NOX
