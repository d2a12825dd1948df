// The nitro trail: the previous frame of a viewport blended back over the current one
// through a radial mask, with an alpha that rises while nitro is on and falls when it is
// off. The world copies the blended frame again for the next one, so the images add up
// into a trail. The two frame copies and the mask are shared by every nitro effect;
// the first effect that needs one makes it, the last one initialised gives them back.
#pragma once
#include "Core/GColor.h"
#include "Engine/Render/SViewport.h"
#include "Engine/Runtime/AfterFXBase.h"

namespace NOX {

class ITexture2d;

class AfxNitro : public AfterFXBase {
public:
    static constexpr u32 kClassId = 0xBABEA569u;
    // The mask on the disc.
    static const char* const kMaskFileName;
    // The fade level: its ceiling, its rise a frame while on and its fall while off.
    static constexpr s32 kMaxFade = 192;
    static constexpr s32 kFadeRise = 8;
    static constexpr s32 kFadeFall = 16;
    static constexpr u32 kNumTextures = 2;

    // Fade 0, last frame 0, texture index 0. Null without memory.
    static AfterFXBase* Create();

    unsigned int GetClassId() const override { return kClassId; }
    void CommitChanges() override {}
    // Blit with the device, the camera and the on switch.
    void Render(CRenderDevice* device, const CCamera* camera, unsigned int flags) const override;

    // Takes texture index 0, or with a split-screen race running the count of effects
    // initialised so far modulo 2; makes that frame copy at the viewport's size when it
    // does not exist, and loads the mask when it is not loaded (a missing mask leaves it
    // null: the trail is then not drawn, though its fade goes on).
    void Init(const SViewport& viewport);
    // Texture index 0; one effect fewer initialised; the last gives the shared textures
    // back. Harmless for an effect that is not initialised.
    void Uninit();
    // One frame of the trail with the device's frame counter n: after a gap (n not one
    // past the last frame) only the frame is noted; otherwise the fade rises or falls,
    // and while above 0 the previous frame is blended at it.
    void Blit(CRenderDevice* device, const CCamera* camera, bool on);
    // Draws texture over the 640 x 480 screen space through the mask, with alpha =
    // mask alpha x colour's alpha / 255.
    static void BlitBuffer(const ITexture2d* texture, GColor colour);

    void SetOn(bool on) { m_bOn = on; }
    bool IsOn() const { return m_bOn; }
    s32 GetFadeLevel() const { return m_iFadeLevel; }
    void SetFadeLevel(s32 level) { m_iFadeLevel = level; }
    u32 GetLastFrame() const { return m_uiLastFrame; }
    s32 GetTextureIndex() const { return m_iTextureIndex; }
    bool IsInitialised() const { return m_bInitialised; }

    static ITexture2d* GetTexture(u32 index) { return index < kNumTextures ? m_poTexture[index] : nullptr; }
    static ITexture2d* GetMaskTexture() { return m_poMaskTexture; }
    static s32 GetRefCount() { return m_iRefCount; }
    // The viewports the shared copies were made for (records only; nothing reads them).
    static SViewport m_oViewports[kNumTextures];

private:
    AfxNitro();
    ~AfxNitro() override {}

    static ITexture2d* m_poTexture[kNumTextures];  // one reference each
    static ITexture2d* m_poMaskTexture;            // one reference
    static s32 m_iRefCount;

    u32 m_uiLastFrame;
    s32 m_iFadeLevel;
    bool m_bOn;
    s32 m_iTextureIndex;
    bool m_bInitialised;  // counted in m_iRefCount
};

}  // namespace NOX
