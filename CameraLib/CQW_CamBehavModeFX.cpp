#include "CameraLib/CQW_CamBehavModeFX.h"

#include <cstdio>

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
