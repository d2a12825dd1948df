// The material of lit, textured meshes that reflect their surroundings: a base texture
// (texture 0) lit through colour channel 0, plus a sphere-mapped environment texture
// (texture 1) whose coordinates come from the vertex normals seen from the camera, added
// on top with a fixed intensity or weighted by the base's alpha. It draws opaque.
//
// The environment texture is never read from an archive: the race world hands every
// material of this class the same one after loading (SetTexture(texture, 1)); until then
// the material draws like a lit textured material.
//
// Techniques set the vertex-colour flag and an environment mode: "TexturedVertexColor"
// (2), "TexturedMaterial_Normals" (3), "TexturedMaterial_CameraSpacePosition" (4),
// "TexturedMaterial_CameraSpaceReflectionVector" (5). Only mode 3 has an environment
// stage; the others draw the lit base alone.
#pragma once
#include "Engine/Materials/ISphereEnvMaterial.h"
#include "Engine/Materials/TWIIMaterialClass.h"
#include "Engine/Materials/TWIITwoLayerMaterial.h"

namespace NOX {

class CWIISphereEnvMaterial
    : public TWIIMaterialClass<CWIISphereEnvMaterial, TWIITwoLayerMaterial<CWIISphereEnvMaterial, ISphereEnvMaterial>> {
public:
    static constexpr u32 kClassId = 0xBABEA125u;
    // The environment mode that has an environment stage.
    static constexpr u32 kEnvModeNormals = 3;

    CWIISphereEnvMaterial();
    explicit CWIISphereEnvMaterial(SSerializationPrototype p);
    // Gives both textures back.
    ~CWIISphereEnvMaterial() override;

    // The environment slot is stepped over, written as null and null after loading.
    unsigned int Serialize(GArchive& archive) override;
    // A position, normal, colour or texture-coordinate element of usage index 0, or
    // texture coordinates of usage index 1.
    bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const override;
    // Both textures shared (one reference more each), the base part, every other field.
    // The destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;

    // The material blends one, zero whatever is asked: these do nothing, and the
    // factors read as zero.
    void SetSpecularPower(const float&, unsigned int) override {}
    void SetSrcBlend(const eBlendFactor&, unsigned int, unsigned int) override {}
    void SetDstBlend(const eBlendFactor&, unsigned int, unsigned int) override {}
    eBlendFactor GetSrcBlend(unsigned int) const override { return eBLEND_ZERO; }
    eBlendFactor GetDstBlend(unsigned int) const override { return eBLEND_ZERO; }
    u32 GetSrcBlendFactor(unsigned int) const override { return 0; }
    u32 GetDstBlendFactor(unsigned int) const override { return 0; }

    // Takes a fresh id, then applies the technique of that exact name, if any.
    void SelectTechniqueByName(const GString& name) override;
    // Stored for the next set-up; no fresh id.
    void SetUseAlphaTextureForEnvIntensity(bool on) override;
    bool GetUseAlphaTextureForEnvIntensity() const override { return m_bUseAlphaTextureForEnvIntensity; }
    // The intensity x 255, truncated, its low byte in all four bytes; no fresh id.
    void SetEnvIntensity(float intensity) override;
    // The stored byte / 255.
    float GetEnvIntensity() const override;

    bool GetVertexColor() const { return m_bVertexColor; }
    u32 GetEnvMode() const { return m_uiEnvMode; }

private:
    friend class TWIITwoLayerMaterial<CWIISphereEnvMaterial, ISphereEnvMaterial>;

    bool m_bVertexColor;
    bool m_bUseAlphaTextureForEnvIntensity;
    u8 m_aucPad[2];
    GColor m_EnvIntensity;  // four equal bytes
    eCullMode m_eCullMode;
    u32 m_uiEnvMode;
    const ITexture* m_apTextures[2];  // base, environment; one reference each
};

}  // namespace NOX
