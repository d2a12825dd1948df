// A material whose colours and numbers live in a table of values laid out by a shared
// parameter description (CMaterialParamsInfo): a colour takes four values (red, green,
// blue, alpha, each 0 to 1), a number one; textures lie in slots found by key. A key or
// semantic the description does not list reads as zero (colours (0, 0, 0, 0), numbers
// 0, texture null) and ignores writes.
//
// No class of the engine derives from it; the drawing operations stay abstract.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Materials/CMaterialParamsInfo.h"

namespace NOX {

class INGMaterial : public CMaterial {
public:
    // Value semantics.
    enum {
        SEMANTIC_AMBIENT = 0,
        SEMANTIC_DIFFUSE = 1,
        SEMANTIC_SPECULAR = 2,
        SEMANTIC_SPECULAR_POWER = 13,
        SEMANTIC_SPECULAR_INTENSITY = 26,
        SEMANTIC_ENV_REFLECTIVITY = 29,
    };

    explicit INGMaterial(const char* name);
    explicit INGMaterial(SSerializationPrototype p);
    // Gives back its textures and its description.
    ~INGMaterial() override;

    // The base record, the texture slots (each texture read once), the values, the
    // description slot (stepped over: a loaded material has none) and the cull mode.
    unsigned int Serialize(GArchive& archive) override;
    // Values, cull mode, textures (shared) and description (shared). The destination
    // must be a parameter-table material.
    int Copy(CMaterial& destination) const override;

    void SetTexture(const ITexture* texture, unsigned int key) override;
    const ITexture* GetTexture(unsigned int key) const override;
    void SetAmbient(const GColor& color, unsigned int pass) override;
    void SetDiffuse(const GColor& color, unsigned int pass) override;
    void SetSpecular(const GColor& color, unsigned int pass) override;
    GColor GetAmbient(unsigned int pass) const override;
    GColor GetDiffuse(unsigned int pass) const override;
    GColor GetSpecular(unsigned int pass) const override;
    void SetSpecularPower(const float& power, unsigned int pass) override;
    float GetSpecularPower(unsigned int pass) const override;
    // Source alpha and inverse source alpha; no constants; the setters do nothing.
    void SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) override;
    void SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) override;
    eBlendFactor GetSrcBlend(unsigned int pass) const override;
    eBlendFactor GetDstBlend(unsigned int pass) const override;
    u32 GetSrcBlendFactor(unsigned int pass) const override;
    u32 GetDstBlendFactor(unsigned int pass) const override;
    void SetCullMode(eCullMode mode, unsigned int pass) override;
    eCullMode GetCullMode(unsigned int pass) const override;

    virtual void SetSpecularIntensity(const float& intensity, unsigned int pass);
    virtual void SetEnvReflectivity(const float& reflectivity, unsigned int pass);
    virtual float GetSpecularIntensity(unsigned int pass) const;
    virtual float GetEnvReflectivity(unsigned int pass) const;

    // Makes the material's tables: shares the description, and sizes the value and
    // texture tables to hold what it names (new values 0, new slots empty).
    void SetParamsInfo(const CMaterialParamsInfo* info, unsigned int values, unsigned int textures);
    const CMaterialParamsInfo* GetParamsInfo() const { return m_pParamsInfo; }

private:
    // The first of count values of the semantic, or null when there are none.
    float* Values(s32 semantic, unsigned int count);
    const float* Values(s32 semantic, unsigned int count) const;
    GColor GetColor(s32 semantic) const;
    void SetColor(s32 semantic, const GColor& color);
    float GetNumber(s32 semantic) const;
    void SetNumber(s32 semantic, float value);

    CGrowableArray<const Object*> m_Textures;  // one reference each
    CGrowableArray<float> m_Values;
    const CMaterialParamsInfo* m_pParamsInfo;  // one reference
    eCullMode m_eCullMode;
};

}  // namespace NOX
