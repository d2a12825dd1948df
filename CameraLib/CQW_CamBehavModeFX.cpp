#include "CameraLib/CQW_CamBehavModeFX.h"

#include <cstdio>

#include "CameraLib/IQW_CameraWorld.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CWorldManager.h"

void CQW_CamBehavModeFX::Initialize(const void* params) {
    if (!params) return;
    const SParams* p = static_cast<const SParams*>(params);
    m_bBlur = p->bBlur;
    m_bDepthOfField = p->bDepthOfField;
    m_bHeatFx = p->bHeatFx;
}

bool CQW_CamBehavModeFX::GetParam(int& index, char* name, char* value) const {
    static const char* const kNames[] = {"bBlur", "bDepthOfField", "bHeatFx"};
    const bool values[] = {m_bBlur, m_bDepthOfField, m_bHeatFx};
    if (index < 0 || index > 2) return false;
    std::snprintf(name, kParamSize, "%s", kNames[index]);
    std::snprintf(value, kParamSize, "%s", values[index] ? "true" : "false");
    ++index;
    return index < 3;
}

void CQW_CamBehavModeFX::Update(CQW_CamBehavData*) {
    // The race world is the engine's first world while a race runs; anything else (no
    // engine, no world, a world without viewports) has no after-effects to switch.
    if (!g_pEngine) return;
    NOX::CWorldManager* worlds = g_pEngine->GetWorldManager();
    if (!worlds || worlds->GetSize() == 0) return;
    NOX::IQW_CameraWorld* world = dynamic_cast<NOX::IQW_CameraWorld*>(worlds->GetAt(0));
    if (!world) return;
    unsigned int set = 0;
    unsigned int clear = 0;
    (m_bHeatFx ? set : clear) |= kAfxHeat;
    (m_bDepthOfField ? set : clear) |= kAfxDepthOfField;
    world->SetupAfx(set, clear, 0);
}
