/*
 * Holds a reference-counted optical camera and transform controller for a scene node and keeps the
 * ready flag in step with them. Both setters clear the flag, swap the part and set it again once
 * both parts are present. Zoom calls pass straight to the optical camera.
 */
#include "Engine/Camera/CCameraEX.h"

#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/CCameraTransform.h"
#include "Engine/Scene/CObjects3dManager.h"

namespace NOX {

CCameraEX::CCameraEX()
    : m_pOpticalCamera(nullptr), m_pTransform(nullptr), m_bReady(false), m_pOwnTransform(nullptr) {}

CCameraEX::~CCameraEX() {
    Release(m_pTransform);
    Release(m_pOpticalCamera);
    Release(m_pOwnTransform);
    m_bReady = false;
}

void CCameraEX::SetOpticalCamera(CCamera* camera) {
    if (camera == m_pOpticalCamera) return;
    m_bReady = false;
    if (m_pOpticalCamera) {
        // The camera may live on with other holders, so it is handed back with its unzoomed
        // frustum.
        m_pOpticalCamera->ResetOpticalZoom();
        Release(m_pOpticalCamera);
    }
    AddRefIfNotNull(camera);
    m_pOpticalCamera = camera;
    m_bReady = m_pOpticalCamera && m_pTransform;
}

void CCameraEX::SetTransform(CCameraTransform* transform) {
    if (transform == m_pTransform) return;
    m_bReady = false;
    // Taking the new reference first keeps the new controller alive even if releasing the old one
    // drops a reference to it.
    AddRefIfNotNull(transform);
    Release(m_pTransform);
    m_pTransform = transform;
    if (m_pOpticalCamera && m_pTransform) {
        m_bReady = true;
        m_pTransform->SetActive(true);
    }
}

float CCameraEX::GetOpticalZoom() const { return m_pOpticalCamera ? m_pOpticalCamera->GetOpticalZoom() : 0.0f; }

void CCameraEX::SetOpticalZoom(float zoom) {
    if (m_pOpticalCamera) m_pOpticalCamera->SetOpticalZoom(zoom);
}

void CCameraEX::Adopt(CCameraTransform* transform) {
    Release(m_pTransform);
    Release(m_pOpticalCamera);
    Release(m_pOwnTransform);
    m_pTransform = transform;
    m_pOwnTransform = transform;
    // The creation reference went to m_pTransform, so the second holder needs one of its own.
    AddRefIfNotNull(m_pOwnTransform);
    m_pOpticalCamera = CObjects3dManager::Create<CCamera>(CCamera::kClassId);
    m_bReady = m_pOpticalCamera && m_pTransform;
}

}  // namespace NOX
