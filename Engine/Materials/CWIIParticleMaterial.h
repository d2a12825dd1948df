// The material of particle systems: unlit, never culled, blended with a source and a
// destination factor, one texture times the vertex colours of the particle mesh (opaque
// white without a texture). Each particle system makes its own and hands it its texture
// and its particle arrays; the material keeps the texture and the blend factors and
// ignores the arrays, the palette count and the softness.
#pragma once
#include "Engine/Materials/TWIIMaterialClass.h"
#include "Engine/Materials/IParticleMaterial.h"

namespace NOX {

class CWIIParticleMaterial : public TWIIMaterialClass<CWIIParticleMaterial, IParticleMaterial> {
public:
    static constexpr u32 kClassId = 0xD629559Au;

    CWIIParticleMaterial();
    explicit CWIIParticleMaterial(SSerializationPrototype p);
    // Gives the texture back.
    ~CWIIParticleMaterial() override;

    unsigned int Serialize(GArchive& archive) override;
    // The base part and the texture shared (one reference more); the destination keeps
    // its own blend factors. The destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;

    // Takes a fresh configuration id.
    void SetTexture(const ITexture* texture, unsigned int slot) override;
    // Nothing kept: these do nothing.
    void SetAmbient(const GColor& color, unsigned int pass) override;
    void SetDiffuse(const GColor& color, unsigned int pass) override;
    void SetSpecular(const GColor& color, unsigned int pass) override;
    void SetSpecularPower(const float& power, unsigned int pass) override;
    void SetCullMode(eCullMode mode, unsigned int pass) override;
    // Stored for the next set-up; no fresh id. The constants are never sent.
    void SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) override;
    void SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) override;
    // 0, whatever is stored.
    eBlendFactor GetSrcBlend(unsigned int) const override { return eBLEND_ZERO; }
    eBlendFactor GetDstBlend(unsigned int) const override { return eBLEND_ZERO; }
    u32 GetSrcBlendFactor(unsigned int) const override { return 0; }
    u32 GetDstBlendFactor(unsigned int) const override { return 0; }
    // Nothing kept: black.
    GColor GetAmbient(unsigned int pass) const override;
    GColor GetDiffuse(unsigned int pass) const override;
    GColor GetSpecular(unsigned int pass) const override;
    // -1.0.
    float GetSpecularPower(unsigned int pass) const override;
    // Never culled.
    eCullMode GetCullMode(unsigned int) const override { return eCULL_NONE; }
    const ITexture* GetTexture(unsigned int) const override { return m_pTexture; }

    // Ignored: these do nothing.
    void SetPositionPalette(const GVector4* positions) override;
    void SetScalePalette(const GVector4* scales) override;
    void SetColorPalette(const GVector4* colors) override;
    void SetNumberOfPalette(unsigned int count) override;
    // Takes a fresh configuration id; there are no techniques.
    void SelectTechniqueByName(const GString& name) override;
    int LoadEffect(const GString& name, eCreateEffectMode mode) override;

    // The factors the next set-up sends.
    eBlendFactor GetStoredSrcBlend() const { return m_eSrcBlend; }
    eBlendFactor GetStoredDstBlend() const { return m_eDstBlend; }

private:
    const ITexture* m_pTexture;  // one reference
    eBlendFactor m_eSrcBlend;
    u32 m_uiSrcBlendConstant;  // stored, never read
    eBlendFactor m_eDstBlend;
    u32 m_uiDstBlendConstant;  // stored, never read
    u32 m_uiPad;
};

}  // namespace NOX
