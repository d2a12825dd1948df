#include "CameraLib/CQW_CamBehavTargetNoise.h"

#include <cstdio>

const char* CQW_CamBehavTargetNoise::ParamName(int i) {
    static const char* const kNames[kNumParams] = {"fNoiseDeltaTime", "fAmplitudeBase",  "fFrequencyBase",
                                                   "fAmplitudeRange", "fFrequencyRange", "fFriction"};
    return i >= 0 && i < kNumParams ? kNames[i] : nullptr;
}

void CQW_CamBehavTargetNoise::Initialize(const void* params) {
    if (!params) return;
    const SParams* p = static_cast<const SParams*>(params);
    m_fNoiseDeltaTime = p->af[0];
    m_fAmplitudeBase = p->af[1];
    m_fFrequencyBase = p->af[2];
    m_fAmplitudeRange = p->af[3];
    m_fFrequencyRange = p->af[4];
    m_fFriction = p->af[5];
}

bool CQW_CamBehavTargetNoise::GetParam(int& index, char* name, char* value) const {
    const float values[kNumParams] = {m_fNoiseDeltaTime, m_fAmplitudeBase,  m_fFrequencyBase,
                                      m_fAmplitudeRange, m_fFrequencyRange, m_fFriction};
    if (index < 0 || index >= kNumParams) return false;
    std::snprintf(name, kParamSize, "%s", ParamName(index));
    std::snprintf(value, kParamSize, "%f", values[index]);
    ++index;
    return index < kNumParams;
}
