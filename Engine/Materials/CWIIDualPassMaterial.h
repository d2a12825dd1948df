// The material of unlit meshes that layer two textures: the first, times the vertex
// colours or combined with a diffuse and an ambient colour, overlaid by the second in
// proportion to the second's alpha (or the second added, masked by the first's alpha).
// Both layers are drawn in one pass, with two texture stages and two texture
// coordinates; vertex lighting is off.
//
// Techniques: "TexturedMaterial" (1), "TexturedVertexColor" (2), "TexturedMaterialUVShift"
// (3: both textures on texture coordinate 0), "TexturedVertexColorUVShift" (4: the
// second texture added where the first is opaque). A material without a technique
// draws as "TexturedMaterial". A missing first texture reads as opaque white, a missing
// second texture adds nothing.
//
// The second colours, the blend factors and constants and the UV shift are kept,
// copied and stored in archives, but no set-up reads them.
#pragma once
#include "Engine/Materials/IDualPassMaterial.h"
#include "Engine/Materials/TWIIMaterialClass.h"
#include "Engine/Materials/TWIITwoLayerMaterial.h"

namespace NOX {

class CWIIDualPassMaterial
    : public TWIIMaterialClass<CWIIDualPassMaterial, TWIITwoLayerMaterial<CWIIDualPassMaterial, IDualPassMaterial>> {
public:
    static constexpr u32 kClassId = 0xBABE2D88u;

    CWIIDualPassMaterial();
    explicit CWIIDualPassMaterial(SSerializationPrototype p);
    // Gives both textures back.
    ~CWIIDualPassMaterial() override;

    unsigned int Serialize(GArchive& archive) override;
    // A position, colour or texture-coordinate element of usage index 0, or texture
    // coordinates of usage index 1.
    bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const override;
    // Both textures shared (one reference more each), the base part, every other field.
    // The destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;

    // Index 0 or 1 (first or second texture, element 0 or 1 of the pairs), as the
    // textures and colours are; any other index is ignored by the setters and reads as 0.
    // These take a fresh configuration id.
    void SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int index) override;
    void SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int index) override;
    // Stores nothing; takes a fresh configuration id.
    void SetSpecularPower(const float&, unsigned int) override { TakeFreshCfgID(); }
    eBlendFactor GetSrcBlend(unsigned int index) const override;
    eBlendFactor GetDstBlend(unsigned int index) const override;
    u32 GetSrcBlendFactor(unsigned int index) const override;
    u32 GetDstBlendFactor(unsigned int index) const override;

    // Takes a fresh configuration id.
    void SetAlphaAsSpecular(bool on) override;
    bool GetAlphaAsSpecular() const override { return m_bAlphaAsSpecular; }
    // Stored only; no fresh id.
    void SetUVShift(float u, float v, unsigned int stage) override;
    void GetUVShift(float& u, float& v, unsigned int stage) const override;
    void SetUVShiftTimeAnimated(bool on) override;
    bool GetUVShiftTimeAnimated() const override { return m_bUVShiftTimeAnimated; }
    // Takes a fresh id, then applies the technique of that exact name, if any.
    void SelectTechniqueByName(const GString& name) override;

    bool GetVertexColor() const { return m_bVertexColor; }
    // 0 (none chosen) or 1 to 4.
    u32 GetTechnique() const { return m_uiTechnique; }

private:
    friend class TWIITwoLayerMaterial<CWIIDualPassMaterial, IDualPassMaterial>;

    bool m_bVertexColor;
    bool m_bAlphaAsSpecular;
    bool m_bUVShiftTimeAnimated;
    u8 m_ucPad;
    eCullMode m_eCullMode;
    u32 m_uiTechnique;
    eBlendFactor m_aeSrcBlend[2];
    u32 m_auiSrcBlendConstant[2];
    eBlendFactor m_aeDstBlend[2];
    u32 m_auiDstBlendConstant[2];
    float m_fUShift;
    float m_fVShift;
    const ITexture* m_apTextures[2];  // one reference each
    u32 m_uiPad;
};

}  // namespace NOX
