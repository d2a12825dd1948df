// The depth part of the graphics processor's embedded frame buffer, as a texture
// object. It owns no memory and gives no texel access; it tells its size and format.
#pragma once
#include "Engine/Render/IDepthStencil.h"

namespace NOX {

class CWIIDepthStencil : public IDepthStencil {
public:
    static constexpr u32 kClassId = 0xBABEA5E1u;
    static const GString s_sDepthStencilName;

    // A new depth stencil (one reference), or null when it cannot be allocated.
    static ITexture* Create();
    // Enters the class in the texture registry and the serialization registry.
    static void Register();

    CWIIDepthStencil();
    ~CWIIDepthStencil() override;

    // Stores the size and format; levels, multisample type and device are not used.
    // Returns 1.
    int Initialize(unsigned int width, unsigned int height, unsigned int levels, eTEXTUREFORMAT format,
                   eMultisampleType multisample, CRenderDevice* device) override;
    // Not supported: -1.
    int Initialize(const ITexture* like, eTEXTUREFORMAT format) override;
    int Initialize(CRenderDevice* device) override;

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    void Dump() const override;

    int LockSurface(SLockedRect* rect, eTEXTURELOCK lock, unsigned int level, unsigned int face) override;
    int UnlockSurface(unsigned int level, unsigned int face) override;
    void SetAttribute(eTEXTUREATTRIBUTE attribute, GVariant value) override;
    void SetName(const GString& name) override;
    void SetCurrentRenderingSubTexture(unsigned int index) override;
    eTEXTURETYPE GetType() const override { return eTEXTURETYPE_DEPTHSTENCIL; }
    eTEXTUREFORMAT GetFormat() const override { return static_cast<eTEXTUREFORMAT>(m_uiFormat); }
    ePALETTEFORMAT GetPaletteFormat() const override { return ePALETTEFORMAT_NONE; }
    eTEXTUREMEMPOOL GetMemPool() const override { return eTEXTUREMEMPOOL_MANAGED; }
    unsigned int GetFlags() const override { return m_uiFlags; }
    eMultisampleType GetMultisampleType() const override { return eMultisampleType_None; }
    unsigned int GetWidth(unsigned int) const override { return m_uiWidth; }
    unsigned int GetHeight(unsigned int) const override { return m_uiHeight; }
    // Bits per texel of the format (0 for a format outside the format table).
    int GetDepthBits() const override;
    unsigned int GetNumMipmapLevels() const override { return 1; }
    unsigned int GetNumSubTextures() const override { return 1; }
    unsigned int GetCurrentRenderingSubTexture() const override { return 0; }
    GVariant GetAttribute(eTEXTUREATTRIBUTE attribute) override;
    const GString& DebugGetName() const override { return s_sDepthStencilName; }
    const CObjectId& GetId() const override;
    const GXTexObj* GetNativeTexture() const override { return nullptr; }
    void* GetNativeSurface(unsigned int, unsigned int) const override { return nullptr; }
    void* GetNativeAttributes() const override { return nullptr; }
    void OnResetDevice(CRenderDevice* device) override;
    void OnLostDevice(CRenderDevice* device) override;
    void OnDestroyDevice(CRenderDevice* device) override;
    void SetFlags(unsigned int set, unsigned int keep) override { m_uiFlags = (m_uiFlags | set) & keep; }

    void Uninitialize() override;
    // Depth and stencil bits of the depth formats 31 to 39; 0 for any other.
    unsigned int GetDepthBufferBits() const override;
    unsigned int GetStencilBufferBits() const override;

private:
    void* m_pNativeSurface;
    u32 m_uiFlags;
    u32 m_uiWidth;
    u32 m_uiHeight;
    u32 m_uiFormat;
};

}  // namespace NOX
