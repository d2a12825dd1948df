// The plain world: a world with no spatial structure, made by class id (0x2A22B0F8)
// through the world manager or loaded whole from a world archive. Beside the world's
// own fields it keeps a list of the light nodes found among its opaque nodes (each light
// stays listed there as well) and loads them into the render device around the drawing:
// every directional, point and spot light into the device's light slots in list order,
// the last ambient light's colour as the device's global ambient colour.
//
// The light list is rebuilt from the opaque nodes by TransferResources (which adds),
// Copy and Instance (which start again); nodes added to the opaque list directly are not
// seen as lights until one of these runs. Only lights listed at the top of the opaque
// list count: lights below other nodes or in the alpha list are not collected.
#pragma once
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorld.h"

namespace NOX {

class CGenericWorld : public CWorld {
public:
    static constexpr u32 kClassId = 0x2A22B0F8u;

    // The world's defaults and an empty light list.
    CGenericWorld() {}
    // The lights are given back, then the world's own resources.
    ~CGenericWorld() override;

    // The create function of the world registry: a new world, or null without memory.
    static CWorld* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The world record, then the light list's record.
    unsigned int Serialize(GArchive& archive) override;

    // The world's transfer, then the lights among the opaque nodes that the light list
    // lacks are appended to it (one reference each). 1.
    int TransferResources(const CObjects3dManager* opaque, const CObjects3dManager* alpha, const CMeshManager* meshes,
                          const CWorldMaterialList* materials, const CWorldTextureList* textures,
                          const CAnimationManager* animations, const CAnimatorManager* animators,
                          const CSkeletonManager* skeletons) override;
    // The world's drawing between the lights' loading and their release (see
    // CGenericWorld.cpp). The world's result; 0 and nothing done without a device.
    int Render(CRenderDevice* device, const float& time, const float& step) override;
    // The destination is initialised when it has no camera; a generic destination then
    // lists as lights the lights among its own opaque nodes.
    void Copy(CWorld& destination) const override;
    // The world's instance (the destination shares everything of this world); a generic
    // destination then lists as lights the lights among the shared opaque nodes.
    void Instance(CWorld& destination) const override;

    CObjects3dManager* GetLightManager() { return &m_LightManager; }
    const CObjects3dManager* GetLightManager() const { return &m_LightManager; }

private:
    // Appends the lights among the opaque nodes that the light list lacks.
    void AddOpaqueLights();
    // The light list becomes exactly the lights among the opaque nodes, in their order.
    void CollectOpaqueLights();

    CObjects3dManager m_LightManager;
};

}  // namespace NOX
