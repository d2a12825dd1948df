#include "Engine/World/CGenericWorld.h"

#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CAmbientLight.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"

namespace NOX {

CGenericWorld::~CGenericWorld() { m_LightManager.RemoveAll(); }

CWorld* CGenericWorld::Create() { return NOX_NEW CGenericWorld; }

// --- Light collection.

void CGenericWorld::AddOpaqueLights() {
    const CObjects3dManager& opaque = *GetObjects3dManager();
    for (unsigned int i = 0; i < opaque.GetSize(); ++i) {
        CObject3d* node = opaque.GetAt(i);
        if (CLight::FromNode(node) && !m_LightManager.Contains(node)) m_LightManager.Add(node);
    }
}

void CGenericWorld::CollectOpaqueLights() {
    // Gathered before the list lets its lights go: a light can be held by nothing else.
    CObjects3dManager gathered;
    const CObjects3dManager& opaque = *GetObjects3dManager();
    for (unsigned int i = 0; i < opaque.GetSize(); ++i) {
        CObject3d* node = opaque.GetAt(i);
        if (CLight::FromNode(node)) gathered.Add(node);
    }
    m_LightManager = gathered;
}

int CGenericWorld::TransferResources(const CObjects3dManager* opaque, const CObjects3dManager* alpha,
                                     const CMeshManager* meshes, const CWorldMaterialList* materials,
                                     const CWorldTextureList* textures, const CAnimationManager* animations,
                                     const CAnimatorManager* animators, const CSkeletonManager* skeletons) {
    const int result =
        CWorld::TransferResources(opaque, alpha, meshes, materials, textures, animations, animators, skeletons);
    AddOpaqueLights();
    return result;
}

void CGenericWorld::Copy(CWorld& destination) const {
    CWorld::Copy(destination);
    if (CGenericWorld* target = dynamic_cast<CGenericWorld*>(&destination)) target->CollectOpaqueLights();
}

void CGenericWorld::Instance(CWorld& destination) const {
    CWorld::Instance(destination);
    if (CGenericWorld* target = dynamic_cast<CGenericWorld*>(&destination)) target->CollectOpaqueLights();
}

// --- The frame.

// The frame's drawing:
//  1. the current camera's view goes to the device, so that the lights are placed in
//     the view space the scene is drawn in (not in that of whatever was drawn last);
//  2. the lights that are switched on and are not ambient are counted (the count is the
//     device's number of light slots) and handed to the slots in list order: the first
//     eight are loaded into the hardware lights, the others held but not lit;
//  3. the colour of the last ambient light switched on becomes the device's global
//     ambient colour (without one the colour stays as it is);
//  4. the world's drawing; 5. the device gives the lights back.
int CGenericWorld::Render(CRenderDevice* device, const float& time, const float& step) {
    if (!device) return 0;
    if (const CCamera* camera = GetCurrentCamera()) device->SetTransform(eTRANSFORM_VIEW, camera->GetViewMatrix());

    u32 count = 0;
    const CAmbientLight* ambient = nullptr;
    for (unsigned int i = 0; i < m_LightManager.GetSize(); ++i) {
        const CLight* light = CLight::FromNode(m_LightManager.GetAt(i));
        if (!light || !light->IsEnabled()) continue;
        if (light->GetClassId() == CAmbientLight::kClassId) {
            ambient = static_cast<const CAmbientLight*>(light);
        } else {
            ++count;
        }
    }
    device->SetLightsNum(count);
    u32 slot = 0;
    for (unsigned int i = 0; i < m_LightManager.GetSize() && slot < count; ++i) {
        CLight* light = CLight::FromNode(m_LightManager.GetAt(i));
        if (!light || !light->IsEnabled() || light->GetClassId() == CAmbientLight::kClassId) continue;
        device->SetLight(slot++, light);
    }
    if (ambient) device->SetGlobalAmbient(ambient->GetAmbientColor());

    const int result = CWorld::Render(device, time, step);
    device->ClearLights();
    return result;
}

// --- Archives.

unsigned int CGenericWorld::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CWorld::Serialize(archive);
    if (archive.IsWalking()) total += archive >> m_LightManager;
    DropPrivateCameraIfCorrupt(archive);
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
