/*
 * Both factories only allocate; putting the object in a list is the caller's step.
 */
#include "Engine/Runtime/CEntityManager.h"

#include "Core/NoxNew.h"

namespace NOX {

CAIBase* CAIManager::Create() { return NOX_NEW CAIBase; }

CEntity* CEntityManager::Create() { return NOX_NEW CEntity; }

}  // namespace NOX
