#include "CameraLib/CQW_CamBehavAnticipation.h"

#include <cstdio>

void CQW_CamBehavAnticipation::Initialize(const void* params) {
    if (!params) return;
    const SParams* p = static_cast<const SParams*>(params);
    m_fMultMax = p->fMultMax;
    m_fMultInit = p->fMultInit;
}

bool CQW_CamBehavAnticipation::GetParam(int& index, char* name, char* value) const {
    static const char* const kNames[] = {"fMultMax", "fMultInit"};
    const float values[] = {m_fMultMax, m_fMultInit};
    if (index < 0 || index > 1) return false;
    std::snprintf(name, kParamSize, "%s", kNames[index]);
    std::snprintf(value, kParamSize, "%f", values[index]);
    ++index;
    return index < 2;
}
