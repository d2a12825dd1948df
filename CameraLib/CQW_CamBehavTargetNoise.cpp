/*
 * Update first lets AddNoise kick the springs that are due, then advances both springs and adds
 * their positions to the look-at point along the camera's own up and sideways axes. The position
 * before each step is kept, so the next AddNoise can tell whether a spring has swung through zero.
 * The six parameters are handled by position, so ParamName, Initialize and GetParam have to keep
 * the same order.
 */
#include "CameraLib/CQW_CamBehavTargetNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Engine/Camera/CCamera.h"

using NOX::GVector3;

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

void CQW_CamBehavTargetNoise::AddNoise(CQW_CamBehavData* d) {
    for (int i = 0; i < 2; ++i) {
        CQW_Spring& s = m_aoSprings[i];
        m_afTimers[i] += d->m_fFrameTime;
        // A product of zero or less means the spring crossed rest in the last step or is lying at
        // it. Together with v >= 0 this picks the upward crossing: from -0.01 to 0.02 counts, the
        // way back down does not.
        if (m_afTimers[i] > m_fNoiseDeltaTime && m_afPrev[i] * s.x <= 0.0f && s.v >= 0.0f) {
            // Both numbers are drawn in separate statements, amplitude first, which fixes their
            // order in the shared random sequence.
            const float r1 = CameraRand();
            const float r2 = CameraRand();
            m_afTimers[i] = 0.0f;
            s.x = 0.0f;
            const float amplitude = m_fAmplitudeBase + m_fAmplitudeRange * r1;
            // The kick uses the stiffness left by the previous swing, as k is replaced only below.
            // With the default k of 0 the first kick gives no velocity and just sets the
            // frequency.
            if (s.m > 0.0f) s.v = s.k * amplitude * amplitude / s.m;
            s.c = m_fFriction;
            const float frequency = m_fFrequencyBase + m_fFrequencyRange * r2;
            // Stiffness is mass times angular frequency squared: frequency 5 with mass 1 gives 25.
            s.k = s.m * frequency * frequency;
        }
    }
}

void CQW_CamBehavTargetNoise::Update(CQW_CamBehavData* d) {
    if (!d || !d->m_poTarget) return;
    AddNoise(d);
    for (int i = 0; i < 2; ++i) {
        // Stored before the step, and done even without a camera, so the springs keep their
        // rhythm.
        m_afPrev[i] = m_aoSprings[i].x;
        m_aoSprings[i].Step(d->m_fFrameTime);
    }
    if (!d->m_poCamera) return;
    IQW_CameraComponent* target = d->m_poTarget;
    const GVector3 camera = d->GetCameraPosition();
    const float n = (camera - target->GetPosition()).Length();
    if (n <= 1e-6f) return;
    // Full strength is reached at speed 7 and distance 10. Speed 3.5 at distance 2.5 gives 0.5 *
    // 0.5 = 0.25.
    const float f = std::min(target->GetSpeed() / 7.0f, 1.0f) *
                    std::min(std::sqrt((camera - target->GetBBoxCentre()).Length() / 10.0f), 1.0f);
    const NOX::GMatrix& world = d->m_poCamera->GetWorldMatrix();
    const GVector3 x = world.GetXAxis();
    const GVector3 y = world.GetYAxis();
    d->SetCameraInterest(d->GetCameraInterest() + y * (m_aoSprings[0].x * f / n) + x * (m_aoSprings[1].x * f / n));
}
