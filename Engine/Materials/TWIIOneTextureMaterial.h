// What the unlit, the lit and the skinned-lit materials share: one texture, an ambient
// and a diffuse colour, a cull mode, the alpha-as-specular and vertex-colour flags and a
// source and destination blend factor with their constants, with the setters and
// getters that work on them the same way in all three.
//
// Each material's record is its memory image, so the order of these fields is the file
// format: texture, ambient, diffuse, cull mode, the two flags, then the class's own flag
// bytes (the Flags parameter, a plain struct of bytes that lies in the flags' place), then
// the blend factors and constants. Fields a class adds after these follow the blend
// constants, as they always did.
//
// Flags provides Walk(GArchive&) over its bytes and Settle(), which brings loaded flags
// back to 0 or 1.
#pragma once
#include "Core/GArchive.h"
#include "Core/GColor.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Render/ITexture.h"

namespace NOX {

template <class Interface, class Flags>
class TWIIOneTextureMaterial : public Interface {
public:
    // Gives the texture back.
    ~TWIIOneTextureMaterial() override { Release(m_pTexture); }

    // Take a fresh configuration id.
    void SetTexture(const ITexture* texture, unsigned int) override {
        AddRefIfNotNull(texture);
        Release(m_pTexture);
        m_pTexture = texture;
        this->TakeFreshCfgID();
    }
    void SetAmbient(const GColor& color, unsigned int) override {
        m_Ambient = color;
        this->TakeFreshCfgID();
    }
    void SetDiffuse(const GColor& color, unsigned int) override {
        m_Diffuse = color;
        this->TakeFreshCfgID();
    }
    // Nothing kept: these do nothing.
    void SetSpecular(const GColor&, unsigned int) override {}
    void SetSpecularPower(const float&, unsigned int) override {}
    void SetEmissive(const GColor&, unsigned int) override {}
    // Stored for the next set-up; no fresh id.
    void SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) override {
        m_eSrcBlend = factor;
        m_uiSrcBlendConstant = constant;
    }
    void SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) override {
        m_eDstBlend = factor;
        m_uiDstBlendConstant = constant;
    }
    void SetCullMode(eCullMode mode, unsigned int) override { m_eCullMode = mode; }
    void SetAlphaAsSpecular(bool on) override { m_bAlphaAsSpecular = on; }

    eBlendFactor GetSrcBlend(unsigned int) const override { return m_eSrcBlend; }
    eBlendFactor GetDstBlend(unsigned int) const override { return m_eDstBlend; }
    u32 GetSrcBlendFactor(unsigned int) const override { return m_uiSrcBlendConstant; }
    u32 GetDstBlendFactor(unsigned int) const override { return m_uiDstBlendConstant; }
    GColor GetAmbient(unsigned int) const override { return m_Ambient; }
    GColor GetDiffuse(unsigned int) const override { return m_Diffuse; }
    // Nothing kept: black.
    GColor GetSpecular(unsigned int) const override { return GColor(0, 0, 0, 0); }
    GColor GetEmissive(unsigned int) const override { return GColor(0, 0, 0, 0); }
    // 1.0e-6 for every pass (bits 0x358637BD).
    float GetSpecularPower(unsigned int) const override { return 1.0e-6f; }
    eCullMode GetCullMode(unsigned int) const override { return m_eCullMode; }
    const ITexture* GetTexture(unsigned int) const override { return m_pTexture; }
    bool GetAlphaAsSpecular() const override { return m_bAlphaAsSpecular; }
    // There is no effect file to load.
    int LoadEffect(const GString&) override { return 1; }

    bool GetVertexColor() const { return m_bVertexColor; }

protected:
    // Black ambient, white diffuse, no culling, blending by the source alpha, constants
    // all ones, flags clear (the Flags struct's own defaults).
    template <class Base>
    explicit TWIIOneTextureMaterial(Base base)
        : Interface(base),
          m_pTexture(nullptr),
          m_Ambient(0, 0, 0, 255),
          m_Diffuse(255, 255, 255, 255),
          m_eCullMode(eCULL_NONE),
          m_bAlphaAsSpecular(false),
          m_bVertexColor(false),
          m_Flags(),
          m_eSrcBlend(eBLEND_SRCALPHA),
          m_eDstBlend(eBLEND_INVSRCALPHA),
          m_uiSrcBlendConstant(0xFFFFFFFFu),
          m_uiDstBlendConstant(0xFFFFFFFFu) {}

    // The walk over the shared fields, for the class's Serialize between the base
    // record and its own trailing fields. Loading settles the flags and enumerations to
    // values the set-up can use and takes the material's reference on its texture.
    unsigned int WalkShared(GArchive& archive) {
        unsigned int total = 0;
        total += archive >> m_pTexture;  // a texture shared by several materials is read once
        total += archive >> m_Ambient;
        total += archive >> m_Diffuse;
        total += archive.DeserializeEnum(m_eCullMode);
        total += archive >> m_bAlphaAsSpecular;
        total += archive >> m_bVertexColor;
        total += m_Flags.Walk(archive);
        total += archive.DeserializeEnum(m_eSrcBlend);
        total += archive.DeserializeEnum(m_eDstBlend);
        total += archive >> m_uiSrcBlendConstant;
        total += archive >> m_uiDstBlendConstant;
        return total;
    }
    // After the class's own trailing fields are walked: a damaged record becomes a usable
    // one, and the material holds its texture.
    void SettleLoadedShared() {
        CMaterial::SettleLoadedEnum(m_eCullMode, 4, eCULL_NONE);
        CMaterial::SettleLoadedFlag(m_bAlphaAsSpecular);
        CMaterial::SettleLoadedFlag(m_bVertexColor);
        m_Flags.Settle();
        CMaterial::SettleLoadedEnum(m_eSrcBlend, eBLEND_COUNT, eBLEND_SRCALPHA);
        CMaterial::SettleLoadedEnum(m_eDstBlend, eBLEND_COUNT, eBLEND_INVSRCALPHA);
        AddRefIfNotNull(m_pTexture);
    }
    // The texture shared (one reference more) and every shared field.
    void CopySharedTo(TWIIOneTextureMaterial& target) const {
        AddRefIfNotNull(m_pTexture);
        Release(target.m_pTexture);
        target.m_pTexture = m_pTexture;
        target.m_Ambient = m_Ambient;
        target.m_Diffuse = m_Diffuse;
        target.m_eCullMode = m_eCullMode;
        target.m_bAlphaAsSpecular = m_bAlphaAsSpecular;
        target.m_bVertexColor = m_bVertexColor;
        target.m_Flags = m_Flags;
        target.m_eSrcBlend = m_eSrcBlend;
        target.m_eDstBlend = m_eDstBlend;
        target.m_uiSrcBlendConstant = m_uiSrcBlendConstant;
        target.m_uiDstBlendConstant = m_uiDstBlendConstant;
    }
    // A technique without a texture lets it go.
    void ReleaseTexture() { Release(m_pTexture); }

    const ITexture* m_pTexture;  // one reference
    GColor m_Ambient;
    GColor m_Diffuse;
    eCullMode m_eCullMode;
    bool m_bAlphaAsSpecular;
    bool m_bVertexColor;
    Flags m_Flags;
    eBlendFactor m_eSrcBlend;
    eBlendFactor m_eDstBlend;
    u32 m_uiSrcBlendConstant;
    u32 m_uiDstBlendConstant;
};

// The flag bytes of the materials whose texture coordinates can shift: the shift is on,
// and it scrolls with time.
struct SWIIUVShiftFlags {
    bool bUVShift = false;
    bool bUVShiftTimeAnimated = false;

    unsigned int Walk(GArchive& archive) { return (archive >> bUVShift) + (archive >> bUVShiftTimeAnimated); }
    void Settle() {
        CMaterial::SettleLoadedFlag(bUVShift);
        CMaterial::SettleLoadedFlag(bUVShiftTimeAnimated);
    }
};

// A material with a shift of its texture coordinates: the translation, or with time
// animation the speed in texture widths a second. Stored only; no fresh id. The two
// floats follow the blend constants.
template <class Interface, class Flags>
class TWIIUVShiftMaterial : public TWIIOneTextureMaterial<Interface, Flags> {
public:
    void SetUVShift(float u, float v, unsigned int) override {
        m_fUShift = u;
        m_fVShift = v;
    }
    void GetUVShift(float& u, float& v, unsigned int) const override {
        u = m_fUShift;
        v = m_fVShift;
    }
    void SetUVShiftTimeAnimated(bool on) override { this->m_Flags.bUVShiftTimeAnimated = on; }
    bool GetUVShiftTimeAnimated() const override { return this->m_Flags.bUVShiftTimeAnimated; }
    bool GetUVShiftOn() const { return this->m_Flags.bUVShift; }

protected:
    template <class Base>
    explicit TWIIUVShiftMaterial(Base base)
        : TWIIOneTextureMaterial<Interface, Flags>(base), m_fUShift(0.0f), m_fVShift(0.0f) {}

    unsigned int WalkShared(GArchive& archive) {
        unsigned int total = TWIIOneTextureMaterial<Interface, Flags>::WalkShared(archive);
        total += archive >> m_fUShift;
        total += archive >> m_fVShift;
        return total;
    }
    void CopySharedTo(TWIIUVShiftMaterial& target) const {
        TWIIOneTextureMaterial<Interface, Flags>::CopySharedTo(target);
        target.m_fUShift = m_fUShift;
        target.m_fVShift = m_fVShift;
    }

    float m_fUShift;
    float m_fVShift;
};

}  // namespace NOX
