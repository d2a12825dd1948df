// The dynamic specular pass: every viewport, before the scene, the dynamic specular
// object is drawn by the specular camera, turned so that what the cars reflect turns
// with the view, and becomes the environment texture of their sphere-environment
// materials. The device's render targets change nothing on this console: the object is
// drawn into a band of the frame buffer below the picture's first lines and copied into
// the texture from there (the copy clears the band, which the viewport's own passes
// draw over anyway).
#include <cmath>

#include "Core/GMath.h"
#include "Core/GQuaternion.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Render/CWIITexture2d.h"
#include "GameLib/World/CGameWorld.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

// The embedded frame buffer the band lies in.
constexpr u32 kFrameBufferWidth = 640;
constexpr u32 kFrameBufferLines = 528;

// The environment texture as the graphics processor's, when the band fits the frame
// buffer and the texture's block holds the band's RGBA8 texels; else null.
CWIITexture2d* CopyTarget(ITexture2d* texture, u32& width, u32& height) {
    if (!texture || texture->GetClassId() != CWIITexture2d::kClassId) return nullptr;
    CWIITexture2d* target = static_cast<CWIITexture2d*>(texture);
    width = target->GetWidth(0);
    height = target->GetHeight(0);
    const u8* surface = static_cast<const u8*>(target->GetNativeSurface(0, 0));
    const SWIIExtMemSer& block = target->GetResourceReference();
    const u8* begin = static_cast<const u8*>(block.m_pData);
    if (width == 0 || height == 0 || width > kFrameBufferWidth || CGameWorld::kEnvBandTop + height > kFrameBufferLines ||
        !surface || !begin || surface < begin ||
        surface > begin + block.m_uiSize) {
        return nullptr;
    }
    const u32 needed = GXGetTexBufferSize(static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_FALSE, 0);
    return static_cast<u64>(begin + block.m_uiSize - surface) >= needed ? target : nullptr;
}

}  // namespace

int CGameWorld::RenderDynamicSpecular(CRenderDevice* device, const CCamera* camera, const GVector3& centre) {
    if (!m_poDynSpecularCamera || !device || !camera || !m_poDynSpecularObject) return 0;
    u32 width = 0, height = 0;
    CWIITexture2d* target = CopyTarget(m_poEnvTexture, width, height);
    if (!target) return 0;
    const SViewport saved = device->GetViewport();
    u32 scissor[4];
    device->GetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);

    // The object turned back by the camera's rotation, then tilted by the height of the
    // camera over the centre about a horizontal axis across the line between them.
    const GMatrix& view = camera->GetLocalMatrix();
    GMatrix unturn = view;
    unturn.SetTranslation(GVector3(0.0f, 0.0f, 0.0f));
    unturn.Invert();
    GMatrix placed = m_mDynSpecularMatrix * unturn;
    const GVector3 d = view.GetTranslation() - centre;
    GVector3 axis(d.z, 0.01f, -d.x);
    axis *= 1.0f / axis.Length();
    axis.InvTransformVectON(view);
    const float distance = d.Length();
    // A camera standing on the centre has no height to tilt by.
    const float angle = distance > 0.0f ? -asinrad(d.y / distance) : 0.0f;
    GMatrix tilt;
    GQuaternion(axis, angle, eEulerRadFlag).ToMatrix(tilt);
    placed *= tilt;
    m_poDynSpecularObject->SetLocalMatrix(placed);
    m_poDynSpecularObject->SetFlags(0, ~static_cast<u32>(eObject3dHidden));

    {
        CRenderDeviceTargetContext targets(device);
        ITexture* colour = m_poEnvTexture;
        targets.SetRenderTarget(&colour, 1, nullptr, 0);
        m_poDynSpecularCamera->BeginCameraUpdate(device);
        device->SetViewport(SViewport{0, static_cast<s32>(kEnvBandTop), static_cast<s32>(width), static_cast<s32>(height)});
        device->ClearRenderTarget(3, GColor(255, 255, 255, 255), 1.0f, 0);
        {
            CRenderDeviceStateContext states(device);
            m_poDynSpecularObject->Render(states, m_poDynSpecularCamera, 0);
        }
        m_poDynSpecularCamera->EndCameraUpdate();
    }
    device->SetViewport(saved);
    device->SetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
    m_poDynSpecularObject->SetFlags(eObject3dHidden, 0xFFFFFFFFu);

    void* surface = target->GetNativeSurface(0, 0);
    GXSetTexCopySrc(0, static_cast<u16>(kEnvBandTop), static_cast<u16>(width), static_cast<u16>(height));
    GXSetTexCopyDst(static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(surface, GX_TRUE);
    GXPixModeSync();
    GXInvalidateTexAll();
    GXTexObj* object = const_cast<GXTexObj*>(target->GetNativeTexture());
    GXInitTexObj(object, surface, static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjLOD(object, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    // Whatever texture map 0 held from this texture is stale now.
    CRenderDevice::ResetImmediateTextureCache();
    return 1;
}

}  // namespace NOX
