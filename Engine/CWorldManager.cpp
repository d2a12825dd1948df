/*
 * Makes worlds by class id, giving null for an unknown id or absent registry, and empties the
 * manager at shutdown.
 */
#include "Engine/CWorldManager.h"

namespace NOX {

CWorld* CWorldManager::Create(u32 classId) {
    TRegistry<CWorld>* registry = TRegistry<CWorld>::GetInstance();
    if (!registry) return nullptr;
    TRegistry<CWorld>::CreateFunc create = registry->GetCreateFunc(classId);
    return create ? create() : nullptr;
}

int CWorldManager::Terminate() {
    RemoveAll();
    return 1;
}

}  // namespace NOX
