/*
 * Creates sounds by looking up the class id's create function in the registry; a missing registry
 * also yields null.
 */
#include "Engine/Sound/CSoundManager.h"

#include "Core/TRegistry.h"

namespace NOX {

ISound* CSoundManager::Create(u32 classId) {
    TRegistry<ISound>* registry = TRegistry<ISound>::GetInstance();
    TRegistry<ISound>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    return create ? create() : nullptr;
}

}  // namespace NOX
