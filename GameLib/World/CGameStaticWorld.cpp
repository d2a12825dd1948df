#include "GameLib/World/CGameStaticWorld.h"

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"

namespace NOX {

CWorld* CGameStaticWorld::Create() { return NOX_NEW CGameStaticWorld; }

void CGameStaticWorld::Register() {
    if (TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance()) worlds->Register(kClassId, &Create);
    if (CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance()) {
        stored->Register<CGameStaticWorld>(kClassId);
    }
}

unsigned int CGameStaticWorld::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CPVSWorld::Serialize(archive);
    if (archive.IsWalking()) total += archive >> m_oSceneEnvParams;
    // Settings found damaged after the world made its camera: the world is never
    // destroyed then, so its camera goes now.
    DropPrivateCameraIfCorrupt(archive);
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
