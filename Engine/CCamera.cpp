/*
 * Gives a camera usable defaults and loads its state into a render device. Destruction also
 * reaches the first hardware device, which may still hold the camera as current.
 */
#include "Engine/CCamera.h"

#include "Engine/CRenderDevice.h"

namespace NOX {

namespace {
GMatrix Identity() {
    GMatrix m;
    // Indices 0, 5, 10 and 15, the multiples of 5, are the diagonal of a 4 x 4 matrix.
    for (int i = 0; i < 16; ++i) m.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return m;
}
}  // namespace

CCamera::CCamera()
    : m_fNear(1.0f),
      m_fFar(1000.0f),
      m_ViewMatrix(Identity()),
      m_ProjectionMatrix(Identity()),
      m_WorldMatrix(Identity()),
      m_Viewport{0, 0, 640, 480} {}

CCamera::~CCamera() {
    // The device is told first because it keeps a bare pointer to the camera.
    if (g_pFirstHardwareRenderDevice) g_pFirstHardwareRenderDevice->OnCameraDestroyed(this);
}

void CCamera::BeginCameraUpdate(CRenderDevice* device) const {
    if (!device) return;
    device->SetTransform(eTRANSFORM_VIEW, m_ViewMatrix);
    device->SetTransform(eTRANSFORM_PROJECTION, m_ProjectionMatrix);
    device->SetCurrentCamera(this);
    device->SetTransform(eTRANSFORM_CAMERA, m_WorldMatrix);
    device->SetViewport(m_Viewport);
}

}  // namespace NOX
