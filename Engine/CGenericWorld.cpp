/*
 * Creates, serializes and tears down the plain world, adding its light list to what CWorld does.
 */
#include "Engine/CGenericWorld.h"

#include "Core/GArchive.h"
#include "Core/NoxNew.h"

namespace NOX {

// Runs before the base destructor, so the list lets go of its lights first.
CGenericWorld::~CGenericWorld() { m_LightManager.RemoveAll(); }

CWorld* CGenericWorld::Create() { return NOX_NEW CGenericWorld; }

unsigned int CGenericWorld::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CWorld::Serialize(archive);
    // Outside walking, the light list adds nothing to the total.
    if (archive.IsWalking()) total += archive >> m_LightManager;
    DropPrivateCameraIfCorrupt(archive);
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
