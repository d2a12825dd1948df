#include "CameraLib/CQW_CamBehavVibration.h"

#include <cmath>
#include <cstdio>

void CQW_CamBehavVibration::Initialize(const void* params) {
    if (!params) return;
    const SParams* p = static_cast<const SParams*>(params);
    const NOX::GVector3 springs[2] = {p->vSpring0, p->vSpring1};
    for (int i = 0; i < 2; ++i) {
        CQW_Spring& s = m_aoSprings[i];
        s.c = springs[i].z;
        s.k = s.m * springs[i].x * springs[i].x;
        s.x = 0.0f;
        s.v = 0.0f;
        m_afAmplitude[i] = springs[i].y;
    }
    m_fMaxVibTime = p->fMaxVibTime;
    m_fDelayBeforeStart = p->fDelayBeforeStart;
}

NOX::GVector3 CQW_CamBehavVibration::GetSpring(int i) const {
    const CQW_Spring& s = m_aoSprings[i];
    const float omega = s.m > 0.0f && s.k > 0.0f ? std::sqrt(s.k / s.m) : 0.0f;
    return NOX::GVector3(omega, m_afAmplitude[i], s.c);
}

bool CQW_CamBehavVibration::GetParam(int& index, char* name, char* value) const {
    switch (index) {
        case 0:
        case 1: {
            const NOX::GVector3 v = GetSpring(index);
            std::snprintf(name, kParamSize, "vSpring%d", index);
            std::snprintf(value, kParamSize, "%f, %f, %f", v.x, v.y, v.z);
            break;
        }
        case 2:
            std::snprintf(name, kParamSize, "fMaxVibTime");
            std::snprintf(value, kParamSize, "%f", m_fMaxVibTime);
            break;
        case 3:
            std::snprintf(name, kParamSize, "fDelayBeforeStart");
            std::snprintf(value, kParamSize, "%f", m_fDelayBeforeStart);
            break;
        default:
            return false;
    }
    ++index;
    return index < 4;
}
