// Anti-aliasing by drawing a scene twice: the first pass is kept in a texture, the
// camera's projection moves by half a pixel across and down, the second pass is drawn,
// and the kept pass is blended over it about half and half, so that each pixel averages
// two samples in a quincunx. The owner draws around the two pass calls; Render draws
// nothing. The race world makes one but never takes the second pass.
#pragma once
#include "Engine/Runtime/AfterFXBase.h"

namespace NOX {

class ITexture2d;

class AfxAAQuincunx : public AfterFXBase {
public:
    static constexpr u32 kClassId = 0xBABE1235u;
    // The first pass's share of each final pixel.
    static constexpr u8 kFirstPassAlpha = 128;

    // No texture. Null without memory.
    static AfterFXBase* Create();

    unsigned int GetClassId() const override { return kClassId; }
    void CommitChanges() override {}
    void Render(CRenderDevice*, const CCamera*, unsigned int) const override {}
    // Gives the texture back; harmless twice.
    void Uninit();

    // Moves the camera's horizontal bounds by the first bound over the viewport's width
    // and the vertical ones by the top bound over its height (half a pixel at the near
    // plane), then copies the frame-buffer rectangle (0, 0, width, height) into the
    // texture (at most its size), clearing it to colour (0, 0, 0, 0) and the farthest
    // depth, and gives the device its render states back.
    void BeginSecondPass(CRenderDevice* device, CCamera* camera);
    // Blends the kept first pass over the second from the top-left pixel, the texture's
    // size: first x 128/255 + second x 127/255.
    void EndSecondPass(CRenderDevice* device);
    // The next EndSecondPass blends the colour only in the given bands of frame rows
    // [first, end) (in order, apart; at most kMaxHeldBands, 0 for none). The caller
    // vouches that in every other row the kept first pass and the second are the same
    // picture, where the blend gives each colour back as it was ((c 128 + c 127 + 127) /
    // 255 = c); there the quad is still drawn with colour writes off, so that whatever
    // the alpha writes do is done as before.
    static constexpr u32 kMaxHeldBands = 4;
    void HoldBlendToRows(const u32 (*bands)[2], u32 count);

    ITexture2d* GetTexture() const { return m_poTexture; }
    void SetTexture(ITexture2d* texture);

private:
    AfxAAQuincunx() : m_poTexture(nullptr) {}
    ~AfxAAQuincunx() override {}
    // The full-screen quad of the blend, the texture over w x h pixels.
    static void DrawBlendQuad(float w, float h);

    ITexture2d* m_poTexture;  // one reference
    bool m_bHeld = false;     // for the next EndSecondPass only
    u32 m_uiHeldBands = 0;
    u32 m_aHeldBands[kMaxHeldBands][2] = {};
};

}  // namespace NOX
