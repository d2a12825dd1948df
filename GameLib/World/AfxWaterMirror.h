// The reflection of the scenery in wet ground: the upper part of the viewport copied
// into a texture, then drawn upside down over the screen with a vertical alpha ramp,
// weighed by the alpha the scene passes left in the frame buffer. The race world runs it
// after the car shadows of a single-viewport race on a rainy or wet track.
#pragma once
#include "Engine/Runtime/AfterFXBase.h"

namespace NOX {

class ITexture2d;

class AfxWaterMirror : public AfterFXBase {
public:
    static constexpr u32 kClassId = 0xBABE09ABu;
    // The mirror texture the race world gives the effect.
    static constexpr u32 kTextureWidth = 640;
    static constexpr u32 kTextureHeight = 480;

    // No texture. Null without memory.
    static AfterFXBase* Create();

    unsigned int GetClassId() const override { return kClassId; }
    void CommitChanges() override {}
    // BlitBufferRamp with the texture.
    void Render(CRenderDevice* device, const CCamera* camera, unsigned int flags) const override;
    // Gives the texture back (null afterwards); harmless without one.
    void Uninit();

    // Copies the frame-buffer rectangle from column 0 (whatever the viewport's x) and
    // the viewport's top row, the viewport's width wide, into the texture: half the
    // viewport's height for a level camera, down to one row looking straight up or
    // down. The copy stops at the texture's size.
    void GetFrameBuffer(const CCamera* camera);
    // The rows GetFrameBuffer copies for this camera.
    static u32 CopyHeight(const CCamera& camera);
    // Draws texture upside down over the 640 x 480 screen space: invisible in the top
    // 165 units, rising linearly to full strength at 165 units from the bottom; each
    // pixel takes the reflection by the alpha already in the frame buffer.
    void BlitBufferRamp(const ITexture2d* texture, const CCamera* camera) const;

    ITexture2d* GetTexture() const { return m_poTexture; }
    // Takes a reference on texture, giving up the one held.
    void SetTexture(ITexture2d* texture);

private:
    AfxWaterMirror() : m_poTexture(nullptr) {}
    ~AfxWaterMirror() override {}

    ITexture2d* m_poTexture;  // one reference
};

}  // namespace NOX
