// The race world's frame: each viewport drawn whole from its own camera, one after the
// other, through a fixed sequence of passes (environment texture, static track, specular
// sphere and sky, vertex-alpha and transparent track objects, the race's guide ribbon,
// car shadows, water mirror, cars, replay-only transparent car parts, particles, glows,
// after-effects), each with the render states, lights and fog it needs. The after-effect
// pass itself is in CGameWorldAfterEffects.cpp.
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/World/CPVSWorld.h"
#include "GameLib/CarGraphics/CQW_DrawableSpline.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

namespace {

template <typename Key>
void SetState(CRenderDevice& device, Key key, uintptr_t value) {
    device.SetRenderState(key, RenderStateValue(value));
}

constexpr uintptr_t kWriteColour = 0x7;      // red, green, blue
constexpr uintptr_t kWriteAll = 0xF;         // and alpha

// Light 0 becomes the sun light; a world whose set-up stopped early has none, and then
// the pass is drawn without light.
void UseSunLight(CRenderDevice& device, CObject3d* sun) {
    if (sun) {
        device.SetLightsNum(1);
        device.SetLight(0, sun);
    } else {
        device.SetLightsNum(0);
    }
}

// The guide ribbon of the running race's graphics manager, when it has one.
const CQW_DrawableSpline* RaceGuideSpline() {
    const CRace* race = CRace::GetInstance();
    const CQW_BaseVehicleManager* vehicles = race ? race->GetBaseVehicleMng() : nullptr;
    const CQW_GraphicsManager* graphics = vehicles ? vehicles->GetGraphicsManager() : nullptr;
    return graphics ? graphics->GetDrawSpline() : nullptr;
}

void BeginCamera(CRenderDevice& device, CCamera& camera) {
    camera.BeginCameraUpdate(&device);
    device.SetViewport(camera.GetViewport());
}

}  // namespace

int CGameWorld::Render(CRenderDevice* device, const float& t, const float& dt) {
    if (m_aCameras.empty()) return 1;
    for (unsigned int i = 0; i < m_aCameras.size(); ++i) {
        // The race's cameras are the viewports' own; the base world only points at them.
        SetCurrentCamera(const_cast<CCamera*>(m_aCameras[i]));
        m_poCurrentAfxNitro = i < m_aAfxNitro.size() ? m_aAfxNitro[i] : nullptr;
        m_poCurrentAfxBools = m_aAfxBools[i];
        if (m_pfnViewportCallback) m_pfnViewportCallback(this);
        const CCamera* current = GetCurrentCamera();
        if (m_poFarCamera && current) {
            current->Copy(*m_poFarCamera, nullptr);
            m_poFarCamera->SetProjPerspective(m_poFarCamera->GetFOVDeg(), m_poFarCamera->GetFrustumAspectRatio(),
                                              m_poFarCamera->GetNear(), kSkyDistance);
        }
        if (current && GetPrivateCamera()) current->Copy(*GetPrivateCamera(), nullptr);
        unsigned int viewport = i;
        RenderAll(device, t, dt, viewport);
    }
    return 1;
}

int CGameWorld::RenderAll(CRenderDevice* device, const float& t, const float& dt, const unsigned int& viewport) {
    CCamera* camera = GetPrivateCamera();
    if (!GetCurrentCamera() || !camera || !device || !m_poStaticWorld) return 1;
    const SceneEnvParams& scene = m_poStaticWorld->GetSceneEnvParams();
    const bool pvs = m_bStaticWorldIsPVS && m_poTrackArchiveWorld;
    m_fRenderDeltaTime = dt;
    device->SetClearColor(scene.m_oBackgroundColor);
    device->SetClearFlags(0xFFFFFFFFu);
    device->SetGlobalAmbient(scene.m_oStaticAmbientColor);
    device->SetLightsNum(0);
    const GMatrix& world = camera->GetWorldMatrix();
    const GVector3 eye = world.GetTranslation();
    const GVector3 axis = world.GetZAxis();

    SetState(*device, eRSM_CULLMODE, eCULL_FRONT);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_COLORWRITEMASK, kWriteAll);
    SetState(*device, eRSPT_ZFUNC, eCMP_LESSEQUAL);
    CRenderDeviceTargetContext targets(device);
    targets.ResetRenderTargets(2);
    device->SetBusy(true);
    device->SetInScene(true);

    SetState(*device, eRSPT_ZENABLE, 0);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    // A viewport the race gave no record has no eye for the environment texture.
    if (viewport < m_uiNumViewportInfo && viewport < kMaxViewports) {
        RenderDynamicSpecular(device, camera, m_aViewportInfo[viewport].m_vEyePosition);
    }

    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    BeginCamera(*device, *camera);
    if (pvs && m_poTrackArchiveWorld->GetClassId() == CPVSWorld::kClassId) {
        static_cast<CPVSWorld*>(m_poTrackArchiveWorld)->SetRenderSector(eye, axis);
    }
    UseSunLight(*device, m_poStaticSunLight);
    if (scene.m_bFogEnable) {
        SetState(*device, eRSF_FOGENABLE, 1);
        SetState(*device, eRSF_FOGMODE, eFOG_EXP);
        device->SetRenderState(eRSF_FOGCOLOR, RenderStateColor(scene.m_oFogColor));
        device->SetRenderState(eRSF_FOGSTART, RenderStateFloat(scene.m_fFogStart));
        device->SetRenderState(eRSF_FOGEND, RenderStateFloat(scene.m_fFogEnd));
    } else {
        SetState(*device, eRSF_FOGENABLE, 0);
    }
    SetState(*device, eRSPT_COLORWRITEMASK, kWriteColour);
    RenderSection_StaticOpaqueModel(device, t, dt, camera);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSPT_COLORWRITEMASK, kWriteAll);
    RenderSection_StaticSpecularModel(device, t, dt, camera);
    SetState(*device, eRSPT_COLORWRITEMASK, kWriteColour);
    camera->EndCameraUpdate();

    if (scene.m_eClimate != WORLD_CLIMATE_CLOUD) RenderSection_StaticSpecularSphere(device, eye);
    RenderSection_SkyModel(device, camera, eye, nullptr);

    BeginCamera(*device, *camera);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    RenderSection_StaticVertexAlphaModel(device, t, dt, camera);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    CWorld* staticObjects = pvs ? m_poTrackArchiveWorld : m_poStaticWorld;
    RenderObject3dManager(m_oStateContext, staticObjects->GetAlphaObjects3dManager(), camera, true, true);
    // The race's guide ribbon lies on the road: over the track's own transparent objects,
    // under the shadows and the cars that the later passes draw. It is drawn here only;
    // the car pass leaves it out (its node is flagged alpha-blended).
    if (const CQW_DrawableSpline* guide = RaceGuideSpline()) guide->Render(m_oStateContext, camera, guide->GetFlags());

    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    device->SetGlobalAmbient(GColor(255, 255, 255, 255));
    UseSunLight(*device, m_poDynamicSunLight);
    RenderSection_DynOverlayModel(device);
    const bool oneViewport = m_aCameras.size() == 1;
    if (oneViewport && (scene.m_eClimate == WORLD_CLIMATE_RAIN || scene.m_eClimate == WORLD_CLIMATE_WET)) {
        RenderSection_AfterEffects_OLDGEN(device, AFX_WATER_MIRROR, dt);
    }
    RenderSection_DynOpaqueModel(device, camera, eye);
    const CRace* race = CRace::GetInstance();
    const CQW_VehicleReplay* replay = race ? race->GetReplay() : nullptr;
    if (replay && replay->GetStatus() == RS_PLAY) RenderSection_DynAlphaModel(device, camera, eye);

    device->ClearLights();
    device->SetLightsNum(0);
    SetState(*device, eRSF_FOGENABLE, 0);
    SetState(*device, eRSPT_COLORWRITEMASK, kWriteAll);
    RenderSection_Particles(device, device->GetDepthRenderTarget());
    camera->EndCameraUpdate();
    if (oneViewport) RenderSection_Glows(device);

    const SAfxBools* bools = m_poCurrentAfxBools;
    RenderSection_AfterEffects_OLDGEN(device, bools && bools->bNitro ? AFX_NITRO_ON : AFX_NITRO_OFF, dt);
    if (bools && bools->bHeat) RenderSection_AfterEffects_OLDGEN(device, AFX_HEAT, dt);
    if (bools && bools->bMotionBlur) RenderSection_AfterEffects_OLDGEN(device, AFX_MOTION_BLUR, dt);
    device->SetInScene(false);
    return 1;
}

}  // namespace NOX
