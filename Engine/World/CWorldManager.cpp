/*
 * Makes worlds through the create function registered for a class id, and gives every listed world
 * back when the list is terminated.
 */
#include "Engine/World/CWorldManager.h"

namespace NOX {

CWorldManager::CWorldManager() : m_sPath("./") {}

CWorld* CWorldManager::Create(u32 classId) {
    TRegistry<CWorld>* registry = TRegistry<CWorld>::GetInstance();
    TRegistry<CWorld>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    return create ? create() : nullptr;
}

int CWorldManager::Terminate() {
    RemoveAll();
    return 1;
}

}  // namespace NOX
