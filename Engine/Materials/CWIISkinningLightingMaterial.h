// The material of lit, optionally textured meshes, skinned ones among them: colour
// channel 0 lit by the device's hardware lights, its material colour from a diffuse
// colour (with an ambient colour) or from the vertex colours, times one texture. It
// does no skinning itself: it lights whatever positions and normals the mesh sends.
//
// Techniques: "VertexColor" and "Material" draw untextured (the texture is let go),
// "TexturedVertexColor" and "TexturedMaterial" keep it; the first two of each pair take
// the material colour from the vertices.
#pragma once
#include "Engine/Materials/ISkinningLightingMaterial.h"

namespace NOX {

class CWIISkinningLightingMaterial : public ISkinningLightingMaterial {
public:
    static constexpr u32 kClassId = 0xBABE2A9Cu;

    CWIISkinningLightingMaterial();
    explicit CWIISkinningLightingMaterial(SSerializationPrototype p);
    // Gives the texture back.
    ~CWIISkinningLightingMaterial() override;

    // The material registry's create function: a new material, or null without memory.
    static CMaterial* Create();
    // Enters the class in the material and serialization registries.
    static void Register();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    // A position, normal, colour, blend-weight, blend-index or texture-coordinate element
    // of usage index 0.
    bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const override;
    // The base part, the texture shared (one reference more), then the other fields. The
    // destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;
    int EndMaterial(const CRenderDeviceStateContext& context) override;
    int BeginPass(const unsigned int& pass, const CRenderDeviceStateContext& context) override;
    int EndPass() override;

    // Takes a fresh configuration id.
    void SetTexture(const ITexture* texture, unsigned int slot) override;
    // Take a fresh configuration id.
    void SetAmbient(const GColor& color, unsigned int pass) override;
    void SetDiffuse(const GColor& color, unsigned int pass) override;
    // The material keeps no specular, emissive or shift: these do nothing.
    void SetSpecular(const GColor& color, unsigned int pass) override;
    void SetSpecularPower(const float& power, unsigned int pass) override;
    // Stored for the next set-up; no fresh id.
    void SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) override;
    void SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) override;
    void SetCullMode(eCullMode mode, unsigned int pass) override;
    eBlendFactor GetSrcBlend(unsigned int) const override { return m_eSrcBlend; }
    eBlendFactor GetDstBlend(unsigned int) const override { return m_eDstBlend; }
    u32 GetSrcBlendFactor(unsigned int) const override { return m_uiSrcBlendConstant; }
    u32 GetDstBlendFactor(unsigned int) const override { return m_uiDstBlendConstant; }
    GColor GetAmbient(unsigned int) const override { return m_Ambient; }
    GColor GetDiffuse(unsigned int) const override { return m_Diffuse; }
    // Nothing kept: black.
    GColor GetSpecular(unsigned int pass) const override;
    // 1.0e-6 for every pass.
    float GetSpecularPower(unsigned int pass) const override;
    eCullMode GetCullMode(unsigned int) const override { return m_eCullMode; }
    const ITexture* GetTexture(unsigned int) const override { return m_pTexture; }

    void SetEmissive(const GColor& color, unsigned int pass) override;
    // Stored for the next set-up; no fresh id.
    void SetAlphaAsSpecular(bool on) override;
    bool GetAlphaAsSpecular() const override { return m_bAlphaAsSpecular; }
    void SetUVShift(float u, float v, unsigned int stage) override;
    // Writes nothing.
    void GetUVShift(float& u, float& v, unsigned int stage) const override;
    void SetUVShiftTimeAnimated(bool on) override;
    bool GetUVShiftTimeAnimated() const override { return false; }
    // Takes a fresh id, then applies the first technique of that exact name.
    void SelectTechniqueByName(const GString& name) override;
    // Nothing kept: black.
    GColor GetEmissive(unsigned int pass) const override;
    int LoadEffect(const GString& name) override;

    bool GetVertexColor() const { return m_bVertexColor; }

private:
    const ITexture* m_pTexture;  // one reference
    GColor m_Ambient;
    GColor m_Diffuse;
    eCullMode m_eCullMode;
    bool m_bAlphaAsSpecular;
    bool m_bVertexColor;
    u8 m_aucPad[2];
    eBlendFactor m_eSrcBlend;
    eBlendFactor m_eDstBlend;
    u32 m_uiSrcBlendConstant;
    u32 m_uiDstBlendConstant;
    u32 m_uiPad;
};

}  // namespace NOX
