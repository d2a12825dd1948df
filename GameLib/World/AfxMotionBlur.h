// The motion blur: a half-size copy of the previous frame blended over the current one
// at a fixed alpha. The world copies the blended frame again at the end of the frame,
// so older frames fade geometrically; any frame without the effect breaks the chain for
// one frame.
#pragma once
#include "Core/GColor.h"
#include "Engine/Runtime/AfterFXBase.h"

namespace NOX {

class ITexture2d;

class AfxMotionBlur : public AfterFXBase {
public:
    static constexpr u32 kClassId = 0xBABE0894u;
    // The blend alpha the race world draws with.
    static constexpr u8 kIntensity = 128;

    // No texture, last copy at frame 0. Null without memory.
    static AfterFXBase* Create();

    unsigned int GetClassId() const override { return kClassId; }
    void CommitChanges() override {}
    // Only when the device's frame counter is one past the last copy (the texture holds
    // the previous frame): BlitBuffer at the intensity.
    void Render(CRenderDevice* device, const CCamera* camera, unsigned int flags) const override;
    // Gives the texture back; harmless twice.
    void Uninit();
    // Draws the texture's rows of the camera's viewport over the viewport.
    void BlitBuffer(CRenderDevice* device, const CCamera* camera, GColor colour) const;
    // The texture rows of a viewport at y of height h on a display dispH high, for a
    // texture holding the whole display at half size, texH rows high.
    static void TextureRows(int y, int h, u32 dispH, u32 texH, float& vTop, float& vBottom);

    ITexture2d* GetTexture() const { return m_poTexture; }
    void SetTexture(ITexture2d* texture);
    u32 GetLastCopyFrame() const { return m_uiLastCopyFrame; }
    void SetLastCopyFrame(u32 frame) { m_uiLastCopyFrame = frame; }
    u8 GetIntensity() const { return m_ucIntensity; }
    void SetIntensity(u8 intensity) { m_ucIntensity = intensity; }

private:
    AfxMotionBlur() : m_poTexture(nullptr), m_uiLastCopyFrame(0), m_ucIntensity(0) {}
    ~AfxMotionBlur() override {}

    ITexture2d* m_poTexture;  // one reference
    u32 m_uiLastCopyFrame;
    u8 m_ucIntensity;
};

}  // namespace NOX
