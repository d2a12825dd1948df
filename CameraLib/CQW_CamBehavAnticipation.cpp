/*
 * Pushes the look-at point ahead of the car by a distance fed back from where the camera projects
 * the car. Update restores the starting multiplier on a reset, lets UpdateMultiplier step it, then
 * adds the target's direction times the result to the look-at point already in the data. It
 * therefore has to run after the behaviour that sets that point.
 */
#include "CameraLib/CQW_CamBehavAnticipation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Core/GVector2.h"
#include "Engine/Camera/CCamera.h"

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
    // The last parameter comes with a false answer: index 0 writes fMultMax and answers true,
    // index 1 writes fMultInit and answers false. A caller must use the texts before it tests the
    // result.
    return index < 2;
}

void CQW_CamBehavAnticipation::UpdateMultiplier(const NOX::CCamera* camera, const NOX::GVector3& point) {
    if (!camera) return;
    const float width = static_cast<float>(camera->GetViewport().width);
    const float height = static_cast<float>(camera->GetViewport().height);
    // A camera that has not been drawn yet has no picture to place the car in.
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    NOX::GVector2 screen(0.0f, 0.0f);
    float delta;
    float excess;
    if (camera->ProjectPoint(point, screen)) {
        float sx = screen.x / width;
        float sy = screen.y / height;
        excess = 0.0f;
        const float cx = std::min(std::max(sx, 0.0f), 1.0f);
        if (cx != sx) excess = std::fabs(sx - cx);
        const float cy = std::min(std::max(sy, 0.0f), 1.0f);
        if (cy != sy) excess = std::fabs(sy - cy);
        sx = cx;
        sy = cy;
        delta = std::max(std::fabs(sx - 0.5f), std::fabs(sy - 0.5f));
    } else {
        // Behind the camera: as far out of the picture as a car can be.
        delta = 0.5f;
        excess = 1.0f;
    }
    // A car at 0.9 of the width and mid-height has delta 0.4 and costs 0.15; at 1.2 of the width
    // it costs 0.25 + 4 * 0.2 = 1.05. Dead centre gains only 0.075 an update, so the lead is lost
    // much faster than it builds.
    if (delta > 0.25f) {
        m_fMult -= excess > 0.0f ? (delta - 0.25f) + 4.0f * excess : delta - 0.25f;
        m_fMult = std::max(m_fMult, 0.0f);
    } else {
        m_fMult += 0.3f * (0.25f - delta);
        m_fMult = std::min(m_fMult, m_fMultMax);
    }
}

void CQW_CamBehavAnticipation::Update(CQW_CamBehavData* d) {
    if (!d || !d->m_poTarget) return;
    if (d->m_poItem && d->m_poItem->m_bReset) m_fMult = m_fMultInit;
    UpdateMultiplier(d->m_poCamera, d->m_poTarget->GetPosition());
    d->SetCameraInterest(d->GetCameraInterest() + d->m_poTarget->GetDirection() * m_fMult);
}
