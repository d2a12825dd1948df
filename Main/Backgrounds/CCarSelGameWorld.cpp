#include "Main/Backgrounds/CCarSelGameWorld.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/AfxAAQuincunx.h"
#include "GameLib/World/AfxFrame.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

template <typename Key>
void SetState(CRenderDevice& device, Key key, uintptr_t value) {
    device.SetRenderState(key, RenderStateValue(value));
}

// The copy's texel format (32-bit colour) and the depth it clears to.
constexpr u32 kCopyFormat = 6;
constexpr u32 kFarthestDepth = 0xFFFFFF;

}  // namespace

CWorld* CCarSelGameWorld::Create() { return NOX_NEW CCarSelGameWorld; }

void CCarSelGameWorld::Register() {
    if (TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance()) worlds->Register(kClassId, &Create);
}

CCarSelGameWorld::CCarSelGameWorld() : uiLightOn(0), poBackCopy(nullptr) {}

CCarSelGameWorld::~CCarSelGameWorld() {
    Release(poBackCopy);
    oSprites.RemoveAll();
    for (unsigned int i = 0; i < oOwnCameras.GetSize(); ++i)
        RemoveCamera(static_cast<const CCamera*>(oOwnCameras.GetAt(i)));
    oOwnCameras.RemoveAll();
}

void CCarSelGameWorld::AddOwnCamera(CCamera* camera) {
    if (!camera) return;
    oOwnCameras.Add(camera);
    AddCamera(camera);
}

int CCarSelGameWorld::SetUpWorld() {
    const int result = CGameWorld::SetUpWorld();
    // The car decides its light when it is built; until then the world is unlit.
    uiLightOn = 0;
    return result == -1 ? -1 : 1;
}

void CCarSelGameWorld::ClearDynamicWorld() {
    if (m_poDynamicWorld) {
        CObjects3dManager& objects = *m_poDynamicWorld->GetObjects3dManager();
        for (unsigned int i = 0; i < objects.GetSize(); ++i) {
            const CObject3d* object = objects.GetAt(i);
            const CObject3d::MeshArray* meshes = object ? object->GetMeshArray() : nullptr;
            for (unsigned long m = 0; meshes && m < meshes->size(); ++m) {
                CMaterial* material = (*meshes)[m] ? (*meshes)[m]->GetMaterial() : nullptr;
                if (material && material->GetClassId() == CWIISphereEnvMaterial::kClassId)
                    material->SetTexture(nullptr, 1);
            }
        }
        // The car's nodes first, then what they drew with.
        m_poDynamicWorld->GetAlphaObjects3dManager()->RemoveAll();
        objects.RemoveAll();
        m_poDynamicWorld->GetAnimatorManager()->RemoveAll();
        m_poDynamicWorld->GetAnimationManager()->RemoveAll();
        m_poDynamicWorld->GetMeshManager()->RemoveAll();
        m_poDynamicWorld->GetMaterialManager()->RemoveAll();
        m_poDynamicWorld->GetTextureManager()->RemoveAll();
    }
    // The fast-render lists point into the car's nodes.
    m_oFastRenderDynModels = sFastRenderDynModels();
    m_oShadowObjects.RemoveAll();
    m_aShadowFlags.clear();
    // The device may still draw from the car's images this frame.
    NOX_FreeArchiveArray(m_aCarArchives);
}

void CCarSelGameWorld::CopyBackground(CRenderDevice* device, const CCamera& camera) {
    u32 width = 0, height = 0;
    AfxFrame::DisplaySize(device, width, height);
    if (!poBackCopy) poBackCopy = AfxFrame::MakeTexture(width, height);
    CWIITexture2d* target = AfxFrame::Target(poBackCopy);
    // A texture whose file is only bound gets its objects before the copy.
    if (target && target->GetKind() == CWIITexture2d::KIND_BOUND) target->TextureGXInit();
    void* surface = target ? target->GetNativeSurface(0, 0) : nullptr;
    if (!surface) return;
    const SViewport& viewport = camera.GetViewport();
    u32 w = viewport.width > 0 ? static_cast<u32>(viewport.width) : width;
    u32 h = viewport.height > 0 ? static_cast<u32>(viewport.height) : height;
    // Never more texels than the copy holds.
    if (w > target->GetWidth(0)) w = target->GetWidth(0);
    if (h > target->GetHeight(0)) h = target->GetHeight(0);
    GXSetTexCopySrc(0, 0, static_cast<u16>(w), static_cast<u16>(h));
    GXSetTexCopyDst(static_cast<u16>(w), static_cast<u16>(h), static_cast<GXTexFmt>(kCopyFormat), GX_FALSE);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, kFarthestDepth);
    GXCopyTex(surface, GX_FALSE);
    GXPixModeSync();
    GXFlush();
    AfxFrame::Describe(poBackCopy, w, h);
    if (device) device->InvalidateRenderStates();
}

int CCarSelGameWorld::Render(CRenderDevice* device, const float& t, const float& dt) {
    // The showroom is drawn from its object lists, never by visibility ranges.
    m_bStaticWorldIsPVS = false;
    m_poCurrentAfxBools = m_aAfxBools.empty() ? nullptr : m_aAfxBools[0];
    // The preview is always anti-aliased.
    if (m_poCurrentAfxBools) m_poCurrentAfxBools->bAntiAlias = true;
    const bool antiAlias = m_poCurrentAfxBools && m_poCurrentAfxBools->bAntiAlias;
    int result = 1;
    for (unsigned int i = 0; i < m_aCameras.size(); ++i) {
        SetCurrentCamera(const_cast<CCamera*>(m_aCameras[i]));
        m_poCurrentAfxNitro = i < m_aAfxNitro.size() ? m_aAfxNitro[i] : nullptr;
        const CCamera* current = GetCurrentCamera();
        if (i == 0 && current) CopyBackground(device, *current);
        if (current && GetPrivateCamera()) current->Copy(*GetPrivateCamera(), nullptr);
        result = RenderCarSel(device, t, dt);
        if (antiAlias && device) {
            m_bAASecondPass = true;
            if (m_poAfxAAQuincunx) m_poAfxAAQuincunx->BeginSecondPass(device, GetPrivateCamera());
            const SViewport& viewport = GetPrivateCamera() ? GetPrivateCamera()->GetViewport() : SViewport();
            if (poBackCopy && viewport.width > 0 && viewport.height > 0) {
                const u32 w = static_cast<u32>(viewport.width), h = static_cast<u32>(viewport.height);
                device->BlitBuffer(nullptr, poBackCopy, 0, 0, w, h, 0, 0, w, h, 255, 255, 255, 255, eBLEND_ONE,
                                   eBLEND_ZERO);
            }
            result = RenderCarSel(device, t, dt);
            m_bAASecondPass = false;
            device->InvalidateRenderStates();
        }
    }
    return result;
}

int CCarSelGameWorld::RenderCarSel(CRenderDevice* device, const float& t, const float& dt) {
    if (!device) return 1;
    const bool pushed = device->PushRenderStates(m_oStateContext) == 1;
    CCamera* camera = GetPrivateCamera();
    if (!GetCurrentCamera() || !camera || !m_poStaticWorld) {
        // Whatever was pushed is given back, so the device's stack stays as it was.
        if (pushed) device->PopRenderStates(m_oStateContext);
        return 1;
    }
    const SceneEnvParams& scene = m_poStaticWorld->GetSceneEnvParams();
    m_fRenderDeltaTime = dt;
    device->SetGlobalAmbient(scene.m_oStaticAmbientColor);
    device->SetLightsNum(uiLightOn);
    camera->UpdateWorldMatrixCache();
    const GVector3 eye = camera->GetWorldMatrix().GetTranslation();

    SetState(*device, eRSM_CULLMODE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_COLORWRITEMASK, 0xF);
    SetState(*device, eRSPT_ALPHA_24, 1);
    SetState(*device, eRSPT_ZFUNC, 3);
    CRenderDeviceTargetContext targets(device);
    targets.ResetRenderTargets(2);
    camera->BeginCameraUpdate(device);
    device->SetViewport(camera->GetViewport());

    if (scene.m_bFogEnable) {
        SetState(*device, eRSF_FOGENABLE, 1);
        device->SetRenderState(eRSF_FOGCOLOR, RenderStateColor(scene.m_oFogColor));
        device->SetRenderState(eRSF_FOGSTART, RenderStateFloat(scene.m_fFogStart));
        device->SetRenderState(eRSF_FOGEND, RenderStateFloat(scene.m_fFogEnd));
    } else {
        SetState(*device, eRSF_FOGENABLE, 0);
    }
    SetState(*device, eRSPT_COLORWRITEMASK, 7);
    RenderSection_StaticOpaqueModel(device, t, dt, camera);
    RenderSection_StaticVertexAlphaModel(device, t, dt, camera);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    SetState(*device, eRSPT_ZFUNC, 7);
    RenderObject3dManager(m_oStateContext, m_poStaticWorld->GetAlphaObjects3dManager(), camera, true, true);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ZFUNC, 3);
    device->SetGlobalAmbient(GColor(255, 255, 255, 255));

    RenderSection_DynOverlayModel(device);
    m_oFastRenderDynModels.m_aSortedAlpha.clear();
    m_oFastRenderDynModels.m_aSortedAlphaKeys.clear();
    device->SetLightsNum(uiLightOn);
    if (uiLightOn == 1) {
        CObject3d* sun = m_poDynamicSunLight ? static_cast<CObject3d*>(m_poDynamicSunLight)
                                             : static_cast<CObject3d*>(m_poStaticSunLight);
        if (sun) device->SetLight(0, sun);
    }
    RenderSection_DynOpaqueModel(device, camera, eye);
    RenderSection_DynAlphaModel(device, camera, eye);

    const bool antiAlias = m_poCurrentAfxBools && m_poCurrentAfxBools->bAntiAlias;
    if (antiAlias && m_bAASecondPass) {
        camera->EndCameraUpdate();
        if (m_poAfxAAQuincunx) m_poAfxAAQuincunx->EndSecondPass(device);
        camera->BeginCameraUpdate(device);
    }
    // The sprites go once, over the finished picture.
    if (!antiAlias || m_bAASecondPass) RenderSection_Sprites(device, camera);

    camera->EndCameraUpdate();
    SetState(*device, eRSF_FOGENABLE, 0);
    device->ClearLights();
    if (pushed) device->PopRenderStates(m_oStateContext);
    return 1;
}

void CCarSelGameWorld::RenderSection_DynOverlayModel(CRenderDevice* device) {
    if (!device) return;
    SetState(*device, eRSM_CULLMODE, 0);
    SetState(*device, eRSB_BLENDENABLE, 0);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    device->SetRenderState(eRSM_DEPTHOFFSET, RenderStateFloat(kShadowDepthOffset));
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    RenderObject3dManager(m_oStateContext, &m_oShadowObjects, GetPrivateCamera(), true, m_aShadowFlags);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    device->SetRenderState(eRSM_DEPTHOFFSET, RenderStateFloat(0.0f));
}

void CCarSelGameWorld::RenderSection_DynOpaqueModel(CRenderDevice* device, const CCamera* camera, const GVector3&) {
    if (!device || !m_poDynamicWorld) return;
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_SRCBLEND, 4);
    SetState(*device, eRSB_DESTBLEND, 5);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSPT_ALPHAREF, 0x80);
    SetState(*device, eRSPT_ALPHAFUNC, 6);
    SetState(*device, eRSPT_ALPHA_23, 0xFF);
    RenderObject3dManager(m_oStateContext, m_poDynamicWorld->GetObjects3dManager(), camera, false, true);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
}

void CCarSelGameWorld::RenderSection_DynAlphaModel(CRenderDevice* device, const CCamera* camera, const GVector3&) {
    if (!device || !m_poDynamicWorld) return;
    SetState(*device, eRSM_CULLMODE, 0);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_SRCBLEND, 4);
    SetState(*device, eRSB_DESTBLEND, 5);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    const CObjects3dManager& alpha = *m_poDynamicWorld->GetAlphaObjects3dManager();
    for (unsigned int i = 0; i < alpha.GetSize(); ++i) {
        const CObject3d* object = alpha.GetAt(i);
        if (!object) continue;
        const bool pushed = device->PushRenderStates(m_oStateContext) == 1;
        object->Render(m_oStateContext, camera, 0);
        if (pushed) device->PopRenderStates(m_oStateContext);
    }
}

void CCarSelGameWorld::RenderSection_Sprites(CRenderDevice* device, CCamera* camera) {
    if (!device) return;
    SetState(*device, eRSPT_ZENABLE, 0);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_SRCBLEND, 4);
    SetState(*device, eRSB_DESTBLEND, 5);
    SetState(*device, eRSM_CULLMODE, 0);
    for (unsigned int i = 0; i < oSprites.GetSize(); ++i) {
        CObject3d* object = oSprites.GetAt(i);
        if (!object || object->GetClassId() != NOX_Sprite::kClassId) continue;
        NOX_Sprite* sprite = static_cast<NOX_Sprite*>(object);
        sprite->BeforeRender(camera, device);
        const bool pushed = device->PushRenderStates(m_oStateContext) == 1;
        sprite->Render(m_oStateContext, sprite->GetCamera(), 0);
        if (pushed) device->PopRenderStates(m_oStateContext);
        sprite->AfterRender(camera, device);
    }
}

}  // namespace NOX
