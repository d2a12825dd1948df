// One of the two frame buffers the video interface shows, as a texture object. It owns
// no memory: its native surface is the device's frame buffer it stands for, re-pointed
// by the device after every presentation.
#pragma once
#include "Engine/Render/IDisplayBuffer.h"

namespace NOX {

class CWIIDisplayBuffer : public IDisplayBuffer {
public:
    static constexpr u32 kClassId = 0xBABE7313u;
    static const GString s_sWIIDisplayBufferName;

    // A new display buffer (one reference), or null when it cannot be allocated.
    static ITexture* Create();
    // Enters the class in the texture registry and the serialization registry.
    static void Register();

    CWIIDisplayBuffer();
    ~CWIIDisplayBuffer() override;

    // Stores the size and the type; the surface becomes the device's frame buffer of
    // that type for its current frame-buffer index. The format is not kept. Returns 1.
    int Initialize(eDISPLAYBUFFER_TYPE type, eTEXTUREFORMAT format, unsigned int width, unsigned int height,
                   CRenderDevice* device);

    // The device re-points the buffer after each presentation.
    void SetNativeSurfacePointer(void* frameBuffer) { m_pNativeSurface = frameBuffer; }
    void* GetNativeSurfacePointer() const { return m_pNativeSurface; }

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    int LockSurface(SLockedRect* rect, eTEXTURELOCK lock, unsigned int level, unsigned int face) override;
    int UnlockSurface(unsigned int level, unsigned int face) override;
    void SetAttribute(eTEXTUREATTRIBUTE attribute, GVariant value) override;
    void SetName(const GString& name) override;
    void SetCurrentRenderingSubTexture(unsigned int index) override;
    eTEXTURETYPE GetType() const override { return eTEXTURETYPE_DISPLAYBUFFER; }
    eTEXTUREFORMAT GetFormat() const override { return eTEXTUREFORMAT_UNKNOWN; }
    ePALETTEFORMAT GetPaletteFormat() const override { return ePALETTEFORMAT_NONE; }
    eTEXTUREMEMPOOL GetMemPool() const override { return eTEXTUREMEMPOOL_MANAGED; }
    unsigned int GetFlags() const override { return m_uiFlags; }
    eMultisampleType GetMultisampleType() const override { return eMultisampleType_None; }
    unsigned int GetWidth(unsigned int) const override { return m_uiWidth; }
    unsigned int GetHeight(unsigned int) const override { return m_uiHeight; }
    int GetDepthBits() const override { return 16; }
    unsigned int GetNumMipmapLevels() const override { return 1; }
    unsigned int GetNumSubTextures() const override { return 1; }
    unsigned int GetCurrentRenderingSubTexture() const override { return 0; }
    GVariant GetAttribute(eTEXTUREATTRIBUTE attribute) override;
    const GString& DebugGetName() const override { return s_sWIIDisplayBufferName; }
    const CObjectId& GetId() const override;
    const GXTexObj* GetNativeTexture() const override { return nullptr; }
    void* GetNativeSurface(unsigned int, unsigned int) const override { return nullptr; }
    void* GetNativeAttributes() const override { return nullptr; }
    void OnResetDevice(CRenderDevice* device) override;
    void OnLostDevice(CRenderDevice* device) override;
    void OnDestroyDevice(CRenderDevice* device) override;
    void SetFlags(unsigned int set, unsigned int keep) override { m_uiFlags = (m_uiFlags | set) & keep; }

    void Uninitialize() override;
    eDISPLAYBUFFER_TYPE GetBufferType() const override { return static_cast<eDISPLAYBUFFER_TYPE>(m_uiType); }

private:
    void* m_pNativeSurface;
    u32 m_uiFlags;
    u32 m_uiWidth;
    u32 m_uiHeight;
    u32 m_uiType;
};

}  // namespace NOX
