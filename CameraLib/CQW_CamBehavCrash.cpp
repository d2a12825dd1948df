/*
 * Adds a sine offset to the camera position already in the data and leaves the look-at point
 * alone, so the view also turns slightly. The phase advances by the frame time only on updates
 * that shake, and it is kept from one crash to the next.
 */
#include "CameraLib/CQW_CamBehavCrash.h"

#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/CameraVectors.h"
#include "CameraLib/IQW_CameraComponent.h"

using NOX::GVector3;

void CQW_CamBehavCrash::Update(CQW_CamBehavData* d) {
    if (!d || !d->m_poTarget || !d->m_poItem) return;
    IQW_CameraComponent* target = d->m_poTarget;
    if (target->IsTigerActive()) return;
    float strength = 0.0f;
    const float progress = target->GetCrashTime(&strength);
    if (progress < 0.001f) return;
    const CCameraItem::SInfo* r = d->m_poItem->GetCameraInfos();
    if (!r) return;
    // Squaring eases the shake in: progress 0.5 gives a quarter of the full swing, progress 1 all
    // of it.
    const float w = progress * progress;
    const GVector3 f = CameraVectors::Normalized(d->m_vDirection);
    const GVector3 u = d->m_vUp;
    const float a = std::sin(m_fPhase * r->vCrashSpeed.x) * strength * r->vCrashIntensity.x * w;
    const float b = std::sin(m_fPhase * r->vCrashSpeed.y) * strength * r->vCrashIntensity.y * w;
    const float e = std::sin(m_fPhase * r->vCrashSpeed.z) * strength * r->vCrashIntensity.z * w;
    d->SetCameraPosition(d->GetCameraPosition() + u.Cross(f) * a + u * b + f * e);
    m_fPhase += d->m_fFrameTime;
}
