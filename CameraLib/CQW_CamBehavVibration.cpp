/*
 * Update watches on which side of the car the camera lies, and a change of side while idle loads
 * the springs and starts a countdown. The countdown covers first the delay and then the shaking,
 * during which DoVibration steps the springs and moves the look-at point. A negative m_fTimer
 * means idle and is what allows the next trigger.
 */
#include "CameraLib/CQW_CamBehavVibration.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Engine/Camera/CCamera.h"

using NOX::GVector3;

void CQW_CamBehavVibration::Initialize(const void* params) {
    if (!params) return;
    const SParams* p = static_cast<const SParams*>(params);
    const NOX::GVector3 springs[2] = {p->vSpring0, p->vSpring1};
    for (int i = 0; i < 2; ++i) {
        CQW_Spring& s = m_aoSprings[i];
        s.c = springs[i].z;
        // The parameters give an angular frequency, the spring needs a stiffness: 5 with mass 1
        // becomes 25. GetSpring takes the root to report the 5 again.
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

// Indices 0 and 1 are the springs, 2 and 3 the times. As the last entry is written the result is
// already false.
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

// Expects a target, which Update has checked. The springs advance before the camera test, so their
// motion goes on without a camera.
void CQW_CamBehavVibration::DoVibration(CQW_CamBehavData* d) {
    for (CQW_Spring& s : m_aoSprings) s.Step(d->m_fFrameTime);
    if (!d->m_poCamera) return;
    const float n = (d->GetCameraPosition() - d->m_poTarget->GetPosition()).Length();
    if (n <= 1e-6f) return;
    const NOX::GMatrix& world = d->m_poCamera->GetWorldMatrix();
    d->SetCameraInterest(d->GetCameraInterest() + world.GetYAxis() * (m_aoSprings[0].x / n) +
                         world.GetXAxis() * (m_aoSprings[1].x / n));
}

void CQW_CamBehavVibration::Update(CQW_CamBehavData* d) {
    if (!d || !d->m_poTarget) return;
    // After a reset the old side says nothing about the new position; forgetting it keeps a jump
    // from counting as a pass. A running shake ends too.
    if (d->m_poItem && d->m_poItem->m_bReset) {
        m_fPrevSide = 0.0f;
        m_bHasPrev = false;
        m_fTimer = -1.0f;
    }
    IQW_CameraComponent* target = d->m_poTarget;
    const GVector3 toCamera = d->GetCameraPosition() - target->GetPosition();
    // Positive while the camera lies ahead along the target's direction, negative once it is
    // behind.
    const float side = toCamera.Dot(target->GetDirection());
    // A change of side during a running countdown is ignored, so a shake is not restarted halfway.
    if (m_fTimer < 0.0f && m_bHasPrev && (side < 0.0f) != (m_fPrevSide < 0.0f)) {
        const float speed = target->GetSpeed();
        // No kick up to speed 10, full from 20, and fading to nothing at distance 30. Speed 15 at
        // distance 15 gives e = 0.5 * 0.5 = 0.25. With e at 0 the countdown still runs, but the
        // springs stay at rest.
        const float ramp = std::min(std::max((speed - 10.0f) / 10.0f, 0.0f), 1.0f);
        const float e = std::max(1.0f - toCamera.Length() / 30.0f, 0.0f) * ramp;
        for (int i = 0; i < 2; ++i) {
            CQW_Spring& s = m_aoSprings[i];
            const float kick = m_afAmplitude[i] * e;
            if (s.m > 0.0f) s.v = s.k * kick * kick / s.m;
            s.x = 0.0f;
        }
        // With a delay of 0.5 and a shake of 2 the timer starts at 2.5 and shaking begins once it
        // drops below 2. The springs are not stepped before that, so the kick is kept through the
        // delay.
        m_fTimer = m_fDelayBeforeStart + m_fMaxVibTime;
    } else if (m_fTimer >= 0.0f) {
        m_fTimer -= d->m_fFrameTime;
        if (m_fTimer < 0.0f)
            m_fTimer = -1.0f;
        else if (m_fTimer < m_fMaxVibTime)
            DoVibration(d);
    }
    // Stored on each frame that has a target, shaking or not, so the comparison is between
    // neighbouring frames.
    m_fPrevSide = side;
    m_bHasPrev = true;
}
