/*
 * Copies rectangles of the frame buffer into the after-effects' textures and sets the graphics
 * processor up to draw them back. Copy and CopyHalf share one path: it finds the console texture,
 * cuts the size to what the texture holds, checks the memory behind it, copies, and then describes
 * the new texels. An effect next loads the screen-space camera and draws, and calls RestoreDevice
 * last, because all of this goes past the render device. The functions keep no state of their own.
 */
#include "GameLib/World/AfxFrame.h"

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"

namespace NOX {

namespace AfxFrame {

namespace {

// The texel block of target when it holds width x height RGBA8 texels, else null.
void* Surface(CWIITexture2d& target, u32 width, u32 height) {
    // The objects of a texture whose file is only bound would be built over the copy.
    if (target.GetKind() == CWIITexture2d::KIND_BOUND) target.TextureGXInit();
    u8* surface = static_cast<u8*>(target.GetNativeSurface(0, 0));
    const SWIIExtMemSer& block = target.GetResourceReference();
    const u8* begin = static_cast<const u8*>(block.m_pData);
    // The surface must lie inside the texture's own block. One exactly at the block's end passes
    // here, but has no bytes left for the size test below.
    if (!surface || !begin || surface < begin || surface > begin + block.m_uiSize) return nullptr;
    const u32 needed = GXGetTexBufferSize(static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_FALSE, 0);
    // Room is counted from the surface, not from the block's start. RGBA8 is stored in 4 x 4 tiles
    // of 64 bytes, so 640 x 480 needs 1228800 bytes, and 6 x 6 needs four whole tiles, 256 bytes.
    return static_cast<u64>(begin + block.m_uiSize - surface) >= needed ? surface : nullptr;
}

bool CopyInto(ITexture2d* texture, u32 left, u32 top, u32 width, u32 height, u32 dstWidth, u32 dstHeight, bool box,
              bool clear, u32* outWidth, u32* outHeight) {
    CWIITexture2d* target = Target(texture);
    if (!target) return false;
    // Never past the texture: a viewport larger than the one that sized a shared texture
    // copies only what the texture holds.
    const u32 w = dstWidth < target->GetWidth(0) ? dstWidth : target->GetWidth(0);
    const u32 h = dstHeight < target->GetHeight(0) ? dstHeight : target->GetHeight(0);
    if (w == 0 || h == 0 || width == 0 || height == 0) return false;
    void* surface = Surface(*target, w, h);
    if (!surface) return false;
    // With the box filter two pixels go into each texel each way, but never more than the
    // rectangle has: a 320-wide result reads 640 pixels. A 200-wide result of a 640-wide rectangle
    // reads only its left 400; the rest is cut, not squeezed in.
    const u32 srcWidth = box ? (width < 2 * w ? width : 2 * w) : w;
    const u32 srcHeight = box ? (height < 2 * h ? height : 2 * h) : h;
    GXSetTexCopySrc(static_cast<u16>(left), static_cast<u16>(top), static_cast<u16>(srcWidth),
                    static_cast<u16>(srcHeight));
    GXSetTexCopyDst(static_cast<u16>(w), static_cast<u16>(h), GX_TF_RGBA8, box ? GX_TRUE : GX_FALSE);
    // The clear uses the colour and depth last given to GXSetCopyClear, so a caller that clears
    // sets them first.
    GXCopyTex(surface, clear ? GX_TRUE : GX_FALSE);
    GXPixModeSync();
    // Described at the copied size, not the allocated one, so that texture coordinates 0 to 1 span
    // just the new picture.
    Describe(texture, w, h);
    if (outWidth) *outWidth = w;
    if (outHeight) *outHeight = h;
    return true;
}

}  // namespace

// The class id is compared before the cast, since another texture class has no native surface to
// copy into. Const is dropped because copying and describing both change the texture.
CWIITexture2d* Target(const ITexture2d* texture) {
    if (!texture || texture->GetClassId() != CWIITexture2d::kClassId) return nullptr;
    return const_cast<CWIITexture2d*>(static_cast<const CWIITexture2d*>(texture));
}

ITexture2d* MakeTexture(u32 width, u32 height) {
    ITexture* made = CTextureManager::Create(CWIITexture2d::kClassId);
    CWIITexture2d* texture = made && made->GetClassId() == CWIITexture2d::kClassId ? static_cast<CWIITexture2d*>(made)
                                                                                   : nullptr;
    if (!texture || texture->Initialize(width, height, 1, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE,
                                        eTEXTUREMEMPOOL_SYSTEM, 0, 0, eMultisampleType_None) != 1) {
        // Reached for an object of another class as well as for a failed Initialize, which reports
        // success as 1.
        Release(made);
        return nullptr;
    }
    return texture;
}

bool Copy(ITexture2d* texture, u32 left, u32 top, u32 width, u32 height, bool clear, u32* outWidth, u32* outHeight) {
    return CopyInto(texture, left, top, width, height, width, height, false, clear, outWidth, outHeight);
}

bool CopyHalf(ITexture2d* texture, u32 left, u32 top, u32 width, u32 height, u32 dstWidth, u32 dstHeight,
              u32* outWidth, u32* outHeight) {
    return CopyInto(texture, left, top, width, height, dstWidth, dstHeight, true, false, outWidth, outHeight);
}

// The texture cache is emptied first, or draws could still sample texels from before the copy. The
// texture's own GX object is rewritten, so later binds see this size.
void Describe(ITexture2d* texture, u32 width, u32 height) {
    CWIITexture2d* target = Target(texture);
    void* surface = target ? target->GetNativeSurface(0, 0) : nullptr;
    if (!surface) return;
    GXInvalidateTexAll();
    GXTexObj* object = const_cast<GXTexObj*>(target->GetNativeTexture());
    GXInitTexObj(object, surface, static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjLOD(object, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    // Whatever texture map 0 held from this texture is stale now.
    CRenderDevice::ResetImmediateTextureCache();
}

// The bounds come in C_MTXOrtho's order, top and bottom first. Passing top 0 and bottom the height
// makes y grow downwards like pixel rows. The eye is at the origin, so only the sign of targetZ
// counts: -1 and -100 give the same view, with visible points at negative z.
void LoadScreenSpace(float top, float bottom, float left, float right, float nearZ, float farZ, float targetZ) {
    Mtx44 projection;
    C_MTXOrtho(projection, top, bottom, left, right, nearZ, farZ);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    const Point3d eye = {0.0f, 0.0f, 0.0f};
    const Vec up = {0.0f, 1.0f, 0.0f};
    const Point3d target = {0.0f, 0.0f, targetZ};
    Mtx view;
    C_MTXLookAt(view, &eye, &up, &target);
    GXLoadPosMtxImm(view, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
}

void DisplaySize(const CRenderDevice* device, u32& width, u32& height) {
    width = kScreenWidth;
    height = kScreenHeight;
    if (!device) return;
    if (const CWIIDisplayBuffer* display = device->GetBackDisplayBuffer()) {
        // A size counts only when both sides are non-zero; otherwise the next source is asked.
        if (display->GetWidth(0) && display->GetHeight(0)) {
            width = display->GetWidth(0);
            height = display->GetHeight(0);
            return;
        }
    }
    if (device->GetEngineParams().uiWidth && device->GetEngineParams().uiHeight) {
        width = device->GetEngineParams().uiWidth;
        height = device->GetEngineParams().uiHeight;
    }
}

void RestoreDevice(CRenderDevice* device) {
    GXSetColorUpdate(GX_TRUE);
    if (!device) return;
    device->InvalidateRenderStates();
    // Setting each transform to its own value loads the device's matrices over those
    // LoadScreenSpace left behind.
    device->SetTransform(eTRANSFORM_PROJECTION, device->GetTransform(eTRANSFORM_PROJECTION));
    device->SetTransform(eTRANSFORM_WORLD, device->GetTransform(eTRANSFORM_WORLD));
    device->ResetDrawCaches();
}

}  // namespace AfxFrame

}  // namespace NOX
