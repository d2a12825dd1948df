// The passes that draw the static scene around the cars: the track's opaque, specular
// and vertex-alpha objects, the specular sphere and the sky. The frame runs them in its
// fixed order; the car-selection world reuses the opaque and vertex-alpha sections.
//
// A track whose archive held a PVS world is drawn by index ranges of that world's list
// (its sectors choose what is tested); any other track is drawn from the three lists.
// A range is drawn only when its list has objects: an empty list's range 0..0 would
// name object 0, which belongs to another pass.
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

namespace {

void SetState(CRenderDevice& device, eRenderStatePixelTest key, uintptr_t value) {
    device.SetRenderState(key, RenderStateValue(value));
}

void SetFog(CRenderDevice& device, bool on) { device.SetRenderState(eRSF_FOGENABLE, RenderStateValue(on ? 1 : 0)); }

// The camera's viewport on the device, with the same scissor rectangle.
void ApplyViewport(CRenderDevice& device, const CCamera& camera) { device.SetViewport(camera.GetViewport()); }

// Shows the special model at matrix, draws it with camera and hides it again, so that no
// other pass draws it.
void DrawSpecial(CObject3d& model, const GMatrix& matrix, const CRenderDeviceStateContext& context,
                 const CCamera* camera) {
    model.SetFlags(0, ~static_cast<u32>(eObject3dHidden));
    model.SetLocalMatrix(matrix);
    model.Render(context, camera, 0);
    model.SetFlags(eObject3dHidden, 0xFFFFFFFFu);
}

}  // namespace

void CGameWorld::RenderStaticObjects(CRenderDevice* device, float t, float dt, const CCamera* camera,
                                     const CObjects3dManager& list, s32 first, s32 last, bool rootTestOnly) {
    if (m_bStaticWorldIsPVS && m_poTrackArchiveWorld) {
        if (list.GetSize() == 0 || first < 0 || last < first) return;
        CRenderDeviceStateContext states(device);
        m_poTrackArchiveWorld->RenderRange(states, t, dt, camera, static_cast<unsigned int>(first),
                                           static_cast<unsigned int>(last), 0);
    } else if (rootTestOnly) {
        RenderObject3dManager(m_oStateContext, &list, camera, false, true);
    } else {
        CRenderDeviceStateContext states(device);
        RenderObject3dManager(states, &list, camera, false, false);
    }
}

void CGameWorld::RenderSection_StaticOpaqueModel(CRenderDevice* device, float t, float dt, const CCamera* camera) {
    if (!device) return;
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 1);
    SetState(*device, eRSPT_ALPHAREF, 128);
    SetState(*device, eRSPT_ALPHAFUNC, eCMP_GREATEREQUAL);
    RenderStaticObjects(device, t, dt, camera, m_oOpaqueStaticObjects, m_iOpaqueFirst, m_iOpaqueLast, true);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
}

void CGameWorld::RenderSection_StaticSpecularModel(CRenderDevice* device, float t, float dt, const CCamera* camera) {
    if (!device) return;
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    RenderStaticObjects(device, t, dt, camera, m_oSpecularStaticObjects, m_iSpecularFirst, m_iSpecularLast, false);
}

void CGameWorld::RenderSection_StaticVertexAlphaModel(CRenderDevice* device, float t, float dt,
                                                      const CCamera* camera) {
    if (!device) return;
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    RenderStaticObjects(device, t, dt, camera, m_oVertexAlphaStaticObjects, m_iVertexAlphaFirst, m_iVertexAlphaLast,
                        true);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
}

void CGameWorld::RenderSection_StaticSpecularSphere(CRenderDevice* device, const GVector3& eye) {
    if (!device || !m_poFarCamera || !m_poStaticSpecularSphere) return;
    SetFog(*device, false);
    m_poFarCamera->BeginCameraUpdate(device);
    ApplyViewport(*device, *m_poFarCamera);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    // Around the eye, vertically too.
    m_mSkyMatrix.SetTranslation(eye);
    {
        CRenderDeviceStateContext states(device);
        DrawSpecial(*m_poStaticSpecularSphere, m_mSkyMatrix, states, m_poFarCamera);
    }
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    m_poFarCamera->EndCameraUpdate();
    if (m_poStaticWorld && m_poStaticWorld->GetSceneEnvParams().m_bFogEnable) SetFog(*device, true);
}

void CGameWorld::RenderSection_SkyModel(CRenderDevice* device, const CCamera*, const GVector3& eye,
                                        const GMatrix* matrix) {
    if (!device) return;
    SetFog(*device, false);
    if (m_poSkyModel && m_poFarCamera) {
        SetState(*device, eRSPT_ALPHATESTENABLE, 0);
        SetState(*device, eRSPT_ZENABLE, 1);
        SetState(*device, eRSPT_ZWRITEENABLE, 0);
        // The sky follows the viewer horizontally at the scene's height.
        const float height = m_poStaticWorld ? m_poStaticWorld->GetSceneEnvParams().m_fSkyYOffset : 0.0f;
        m_mSkyMatrix.SetTranslation(GVector3(eye.x, height, eye.z));
        m_poFarCamera->BeginCameraUpdate(device);
        ApplyViewport(*device, *m_poFarCamera);
        if (matrix) device->SetTransform(eTRANSFORM_VIEW, *matrix * device->GetTransform(eTRANSFORM_VIEW));
        DrawSpecial(*m_poSkyModel, m_mSkyMatrix, m_oStateContext, m_poFarCamera);
        m_poFarCamera->EndCameraUpdate();
        SetState(*device, eRSPT_ZWRITEENABLE, 1);
    }
    if (m_poStaticWorld && m_poStaticWorld->GetSceneEnvParams().m_bFogEnable) SetFog(*device, true);
}

}  // namespace NOX
