// The race world's after-effects: their registration, their creation with their
// textures when the world initialises, the viewports' nitro effects, their release when
// the world goes, and the frame's after-effect pass with the frame copies that feed
// them.
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/World/AfxAAQuincunx.h"
#include "GameLib/World/AfxFrame.h"
#include "GameLib/World/AfxHeat.h"
#include "GameLib/World/AfxMotionBlur.h"
#include "GameLib/World/AfxNitro.h"
#include "GameLib/World/AfxWaterMirror.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/NOX_Sprite.h"

namespace NOX {

namespace {

// The effect of class C that manager made for id, or null (none made, or another class
// registered under the id: that one is released again).
template <class C>
C* MakeEffect(AfterFXManager& manager, u32 classId) {
    // A null result falls through to Release as well, so this path depends on Release accepting
    // null.
    AfterFXBase* made = manager.Create(classId);
    // The class id is compared before the static_cast because the cast itself checks nothing; an
    // object of another class would otherwise be used as a C.
    if (made && made->GetClassId() == C::kClassId) return static_cast<C*>(made);
    Release(made);
    return nullptr;
}

// Null while there is no engine, so callers of DisplaySize start their width and height at 0.
CRenderDevice* EngineDevice() { return g_pEngine ? g_pEngine->GetRenderDevice() : nullptr; }

// Gives the texture its owner holds a reference on to setter, then drops the maker's.
template <class C>
void GiveTexture(C& effect, u32 width, u32 height) {
    // An effect that already has a texture keeps it, and nothing new is allocated.
    if (effect.GetTexture()) return;
    ITexture2d* texture = AfxFrame::MakeTexture(width, height);
    effect.SetTexture(texture);
    Release(texture);
}

}  // namespace

void CGameWorld::RegisterAfterEffects() {
    if (TRegistry<AfterFXBase>* effects = TRegistry<AfterFXBase>::GetInstance()) {
        effects->Register(AfxWaterMirror::kClassId, &AfxWaterMirror::Create);
        effects->Register(AfxHeat::kClassId, &AfxHeat::Create);
        effects->Register(AfxNitro::kClassId, &AfxNitro::Create);
        effects->Register(AfxMotionBlur::kClassId, &AfxMotionBlur::Create);
        effects->Register(AfxAAQuincunx::kClassId, &AfxAAQuincunx::Create);
    }
    NOX_Sprite::Register();
}

// Each old effect is uninitialised and released before its replacement is made, so this can run
// again on a live world. A member stays null when its effect can't be made, which is why the
// frame's pass tests each pointer. The nitro effects are not made here but by MakeNitro.
void CGameWorld::CreateAfterEffects() {
    u32 displayWidth = 0, displayHeight = 0;
    AfxFrame::DisplaySize(EngineDevice(), displayWidth, displayHeight);
    if (m_poAfxWaterMirror) m_poAfxWaterMirror->Uninit();
    Release(m_poAfxWaterMirror);
    m_poAfxWaterMirror = MakeEffect<AfxWaterMirror>(m_oAfterFXManager, kAfxWaterMirrorClassId);
    if (m_poAfxWaterMirror) GiveTexture(*m_poAfxWaterMirror, AfxWaterMirror::kTextureWidth, AfxWaterMirror::kTextureHeight);
    if (m_poAfxMotionBlur) m_poAfxMotionBlur->Uninit();
    Release(m_poAfxMotionBlur);
    m_poAfxMotionBlur = MakeEffect<AfxMotionBlur>(m_oAfterFXManager, kAfxMotionBlurClassId);
    // Half the display each way: 640x480 gives a 320x240 texture, the size the CopyHalf in the
    // frame's pass fills.
    if (m_poAfxMotionBlur) GiveTexture(*m_poAfxMotionBlur, displayWidth / 2, displayHeight / 2);
    if (m_poAfxHeat) m_poAfxHeat->Uninit();
    Release(m_poAfxHeat);
    m_poAfxHeat = MakeEffect<AfxHeat>(m_oAfterFXManager, kAfxHeatClassId);
    if (m_poAfxHeat) m_poAfxHeat->Init(kHeatColumns, kHeatRows, kHeatWidth, kHeatHeight);
    // Only the pointer is dropped; the entries of m_aAfxBools are deleted in ReleaseAfterEffects.
    m_poCurrentAfxBools = nullptr;
    if (m_poAfxAAQuincunx) m_poAfxAAQuincunx->Uninit();
    Release(m_poAfxAAQuincunx);
    m_poAfxAAQuincunx = MakeEffect<AfxAAQuincunx>(m_oAfterFXManager, kAfxAntiAliasClassId);
    if (m_poAfxAAQuincunx) GiveTexture(*m_poAfxAAQuincunx, displayWidth, displayHeight);
}

void CGameWorld::ReleaseAfterEffects() {
    // Uninit has to come before Release, since the object may be gone once its reference is
    // dropped.
    if (m_poAfxWaterMirror) m_poAfxWaterMirror->Uninit();
    Release(m_poAfxWaterMirror);
    // Cleared ahead of the loop so that it can't be left pointing at a released effect.
    m_poCurrentAfxNitro = nullptr;
    for (AfxNitro*& nitro : m_aAfxNitro) ReleaseNitro(nitro);
    m_aAfxNitro.clear();
    m_poCurrentAfxBools = nullptr;
    for (SAfxBools*& bools : m_aAfxBools) NOX_SAFE_DELETE(bools);
    m_aAfxBools.clear();
    if (m_poAfxMotionBlur) m_poAfxMotionBlur->Uninit();
    Release(m_poAfxMotionBlur);
    if (m_poAfxHeat) m_poAfxHeat->Uninit();
    Release(m_poAfxHeat);
    if (m_poAfxAAQuincunx) m_poAfxAAQuincunx->Uninit();
    Release(m_poAfxAAQuincunx);
}

// The caller takes over the returned effect and gives it back through ReleaseNitro. Null means
// that it could not be made.
AfxNitro* CGameWorld::MakeNitro(const CCamera* camera) {
    AfxNitro* nitro = MakeEffect<AfxNitro>(m_oAfterFXManager, kAfxNitroClassId);
    if (!nitro) return nullptr;
    // No camera yields an empty rectangle, which the test below turns into the whole display.
    SViewport viewport = camera ? camera->GetViewport() : SViewport{0, 0, 0, 0};
    // A camera not given its part of the screen yet covers the whole display.
    if (viewport.width <= 0 || viewport.height <= 0) {
        u32 width = 0, height = 0;
        AfxFrame::DisplaySize(EngineDevice(), width, height);
        // The camera's x and y are dropped along with its size: on a 640x480 display the result is
        // 0, 0, 640, 480.
        viewport = SViewport{0, 0, static_cast<s32>(width), static_cast<s32>(height)};
    }
    nitro->Init(viewport);
    return nitro;
}

void CGameWorld::ReleaseNitro(AfxNitro*& nitro) {
    if (nitro) nitro->Uninit();
    Release(nitro);
}

// Runs water mirror, nitro, motion blur and heat in that order, each only when its bit is set and
// its effect exists. Later effects therefore work on a frame the earlier ones have already
// changed.
void CGameWorld::RenderSection_AfterEffects_OLDGEN(CRenderDevice* device, u32 bits, float dt) {
    const CCamera* current = GetCurrentCamera();
    CCamera* render = GetPrivateCamera();
    if (!device || !current) return;
    const SViewport& viewport = current->GetViewport();

    if ((bits & AFX_WATER_MIRROR) && m_poAfxWaterMirror) {
        // The mirror's grab and draw happen outside the private camera's update, which is reopened
        // afterwards for what follows.
        if (render) render->EndCameraUpdate();
        m_poAfxWaterMirror->GetFrameBuffer(current);
        m_poAfxWaterMirror->Render(device, current, 0);
        if (render) render->BeginCameraUpdate(device);
    }
    // With both bits set the effect is drawn twice, and the off state is the one that remains.
    for (u32 bit : {static_cast<u32>(AFX_NITRO_ON), static_cast<u32>(AFX_NITRO_OFF)}) {
        if (!(bits & bit) || !m_poCurrentAfxNitro) continue;
        AfxNitro& nitro = *m_poCurrentAfxNitro;
        nitro.SetOn(bit == AFX_NITRO_ON);
        nitro.Render(device, current, 0);
        // A faded-out effect has no trail to feed: a level of -3 is pinned to 0 and the frame copy
        // is skipped.
        if (nitro.GetFadeLevel() <= 0) {
            nitro.SetFadeLevel(0);
            continue;
        }
        // The blended frame feeds the next frame's trail.
        if (viewport.x >= 0 && viewport.y >= 0 && viewport.width > 0 && viewport.height > 0) {
            // The signs are checked first because a negative x would wrap in the cast: -8 becomes
            // 4294967288.
            AfxFrame::Copy(AfxNitro::GetTexture(static_cast<u32>(nitro.GetTextureIndex())), static_cast<u32>(viewport.x),
                           static_cast<u32>(viewport.y), static_cast<u32>(viewport.width),
                           static_cast<u32>(viewport.height), false);
        }
    }
    if ((bits & AFX_MOTION_BLUR) && m_poAfxMotionBlur) {
        AfxMotionBlur& blur = *m_poAfxMotionBlur;
        blur.SetIntensity(kMotionBlurIntensity);
        // Drawn before the copy below, so the blur blends with the frame kept from an earlier pass
        // rather than with the current one.
        blur.Render(device, current, 0);
        u32 displayWidth = 0, displayHeight = 0;
        AfxFrame::DisplaySize(device, displayWidth, displayHeight);
        if (ITexture2d* texture = blur.GetTexture()) {
            AfxFrame::CopyHalf(texture, 0, 0, displayWidth, displayHeight, texture->GetWidth(0), displayHeight / 2);
        }
        blur.SetLastCopyFrame(device->GetFrameNumber());
    }
    if ((bits & AFX_HEAT) && m_poAfxHeat) {
        AfxHeat& heat = *m_poAfxHeat;
        if (heat.GetWidth() > 0 && heat.GetHeight() > 0) {
            // Unlike the blur, heat copies first, because it distorts the frame as it stands now.
            AfxFrame::Copy(heat.GetTexture(), 0, 0, static_cast<u32>(heat.GetWidth()),
                           static_cast<u32>(heat.GetHeight()), false);
        }
        // Time starts from 0 on every call, and neither local is read again after Update.
        float t = 0.0f, step = dt;
        heat.Update(t, step);
        heat.Render(device, current, 0);
    }
}

}  // namespace NOX
