// The material of unlit geometry, and the one the engine makes whenever it needs a plain
// material: each pixel is a texture times either the vertex colours or a diffuse colour
// plus an ambient colour, or those colours alone without a texture. The texture
// coordinates can be translated by a shift, or scroll at the shift's speed.
//
// Techniques: "VertexColor" and "Material" draw untextured (the texture is let go);
// "TexturedVertexColor" and "TexturedMaterial" keep it; their "UVShift" variants shift
// the coordinates; "TexturedVertexColorMaterialUVShift" multiplies the textured vertex
// colour by the diffuse colour as well.
#pragma once
#include "Engine/Materials/IGenericMaterial.h"

namespace NOX {

class CWIIGenericMaterial : public IGenericMaterial {
public:
    static constexpr u32 kClassId = 0xBABE2A68u;

    CWIIGenericMaterial();
    explicit CWIIGenericMaterial(SSerializationPrototype p);
    // Gives the texture back.
    ~CWIIGenericMaterial() override;

    // The material registry's create function: a new material, or null without memory.
    static CMaterial* Create();
    // Enters the class in the material and serialization registries.
    static void Register();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    // A position, colour or texture-coordinate element of usage index 0.
    bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const override;
    // The base part, the texture shared (one reference more), then every other field.
    // The destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;
    int EndMaterial(const CRenderDeviceStateContext& context) override;
    int BeginPass(const unsigned int& pass, const CRenderDeviceStateContext& context) override;
    int EndPass() override;

    // Take a fresh configuration id.
    void SetTexture(const ITexture* texture, unsigned int slot) override;
    void SetAmbient(const GColor& color, unsigned int pass) override;
    void SetDiffuse(const GColor& color, unsigned int pass) override;
    // Nothing kept: these do nothing.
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
    // Stored only (the unlit material has no use for it); no fresh id.
    void SetAlphaAsSpecular(bool on) override;
    bool GetAlphaAsSpecular() const override { return m_bAlphaAsSpecular; }
    // The translation, or with time animation the speed in texture widths a second;
    // no fresh id.
    void SetUVShift(float u, float v, unsigned int stage) override;
    void GetUVShift(float& u, float& v, unsigned int stage) const override;
    void SetUVShiftTimeAnimated(bool on) override;
    bool GetUVShiftTimeAnimated() const override { return m_bUVShiftTimeAnimated; }
    // Takes a fresh id and clears the shift, then applies the technique of that exact
    // name, if any.
    void SelectTechniqueByName(const GString& name) override;
    // Nothing kept: black.
    GColor GetEmissive(unsigned int pass) const override;
    int LoadEffect(const GString& name) override;

    bool GetVertexColor() const { return m_bVertexColor; }
    bool GetVertexColorWithMaterial() const { return m_bVertexColorWithMaterial; }
    bool GetUVShiftOn() const { return m_bUVShift; }

private:
    const ITexture* m_pTexture;  // one reference
    GColor m_Ambient;
    GColor m_Diffuse;
    eCullMode m_eCullMode;
    bool m_bAlphaAsSpecular;
    bool m_bVertexColor;
    bool m_bUVShift;
    bool m_bUVShiftTimeAnimated;
    bool m_bVertexColorWithMaterial;
    u8 m_aucReserved[3];  // copied, read by nothing else
    eBlendFactor m_eSrcBlend;
    eBlendFactor m_eDstBlend;
    u32 m_uiSrcBlendConstant;
    u32 m_uiDstBlendConstant;
    float m_fUShift;
    float m_fVShift;
};

}  // namespace NOX
