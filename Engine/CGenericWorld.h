// The plain world: a world with no spatial structure, made by class id (0x2A22B0F8)
// through the world manager or loaded whole from a world archive. Beside the world's
// own fields it keeps a list of the light nodes among its scene nodes; filling that list
// and loading the lights into the render device around the drawing come with the
// lights.
#pragma once
#include "Engine/CObjects3dManager.h"
#include "Engine/CWorld.h"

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

    CObjects3dManager* GetLightManager() { return &m_LightManager; }

private:
    CObjects3dManager m_LightManager;
};

}  // namespace NOX
