// The console's 2D texture. Its pixels always lie in one block of external memory laid
// out as a texture file (docs/formats/tpl.md), which the graphics processor reads in
// place. The block comes from Initialize (an empty texture of a size and format), from
// InitializeFromFile (a ".tpl" file) or from an archive's resource file (Serialize).
// The graphics objects are built on the first use after the block was bound
// (TextureGXInit), with the sampling fixes the hardware needs.
#pragma once
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/SWIIExtMemSer.h"
#include "Platform/GX/GXStruct.h"

struct TPLPalette;

namespace NOX {

class CWIITexture2d : public ITexture2d {
public:
    static constexpr u32 kClassId = 0xBABE20C7u;

    // What the texture's graphics objects are.
    enum eKind {
        KIND_DIRECT = 0,        // direct colour: one texture object
        KIND_PALETTE = 1,       // palettised: one texture object and its palette in TLUT 0
        KIND_TWO_PALETTES = 2,  // 32-bit palette entries: two maps over TLUT 0 and TLUT 1
        KIND_BOUND = 3,         // a texture file bound, the graphics objects not built yet
    };

    // Constructing one registers the class in the texture and serialization registries.
    class Registerer {
    public:
        Registerer();
    };

    CWIITexture2d();
    // Gives the block back.
    ~CWIITexture2d() override;

    // A texture with no block; null when there is no memory.
    static ITexture* Create();

    // --- Object and ITexture.
    // Loading takes the texture file from the archive's resources and binds it; a file
    // that does not bind leaves the texture without an image and is reported. Repeat in
    // both directions, the near-mip-near and near filters.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override;
    // 1; nothing else.
    int LockSurface(SLockedRect* rect, eTEXTURELOCK lock, unsigned int level, unsigned int face) override;
    // Flushes the block for the graphics processor; 1.
    int UnlockSurface(unsigned int level, unsigned int face) override;
    // With a texture file: the LOD bias (a real) is stored in the image header and
    // applied to the texture objects; an address in s or t (an integer 0 to 5) sets that
    // direction's wrap mode of the texture objects (the wrap fields keep theirs).
    void SetAttribute(eTEXTUREATTRIBUTE attribute, GVariant value) override;
    void SetName(const GString& name) override;
    void SetCurrentRenderingSubTexture(unsigned int index) override;
    eTEXTURETYPE GetType() const override;
    // From the bound image's graphics format; -1 without one.
    eTEXTUREFORMAT GetFormat() const override;
    // From the bound palette's format; -1 without one.
    ePALETTEFORMAT GetPaletteFormat() const override;
    eTEXTUREMEMPOOL GetMemPool() const override;
    unsigned int GetFlags() const override;
    eMultisampleType GetMultisampleType() const override;
    unsigned int GetWidth(unsigned int level) const override;
    unsigned int GetHeight(unsigned int level) const override;
    int GetDepthBits() const override;
    unsigned int GetNumMipmapLevels() const override;
    unsigned int GetNumSubTextures() const override;
    unsigned int GetCurrentRenderingSubTexture() const override;
    // The LOD bias of the bound image as a real; empty otherwise.
    GVariant GetAttribute(eTEXTUREATTRIBUTE attribute) override;
    const GString& DebugGetName() const override;
    const CObjectId& GetId() const override;
    const GXTexObj* GetNativeTexture() const override;
    // The texel data of the bound image; null without one.
    void* GetNativeSurface(unsigned int level, unsigned int face) const override;
    void* GetNativeAttributes() const override;
    void OnResetDevice(CRenderDevice* device) override;
    void OnLostDevice(CRenderDevice* device) override;
    void OnDestroyDevice(CRenderDevice* device) override;
    void SetFlags(unsigned int set, unsigned int keep) override;

    // --- ITexture2d.
    // An empty texture in a new block: levels 0 (or 0xFFFFFFFF, 0xFFFFFFFE) for the
    // whole chain, else at most that many; palettised formats get a one-entry palette
    // inside the block. 1, or -1 for a format the console has no layout for, a size it
    // cannot hold, or no room in the heap (the texture is then left without a block).
    int Initialize(unsigned int width, unsigned int height, unsigned int mipLevels, eTEXTUREFORMAT format,
                   ePALETTEFORMAT paletteFormat, eTEXTUREMEMPOOL pool, unsigned int usage, unsigned int filter,
                   eMultisampleType multisample) override;
    // Reads the ".tpl" file of the name (its extension replaced). -1 when it cannot be
    // opened (the texture unchanged), or cannot be read whole or bound (the block is
    // the texture's, nothing bound).
    int InitializeFromFile(const GString& fileName, const GString& textureName, unsigned int usage,
                           eTEXTUREMEMPOOL pool, unsigned int filter) override;
    // -1: not supported.
    int SaveToFile(const GString& fileName) override;
    // Frees the block; the texture keeps its sizes and kind, but its texture objects
    // read no memory any more.
    void Uninitialize() override;

    // --- The console's own.
    // Width, height and levels from the bound image.
    void TextureGXInitBase();
    // Builds the graphics objects from the bound image (nothing without one).
    void TextureGXInit();
    // Writes the frame as "Grab_WII_%08X.tga" into the host folder (the counter counts
    // every grab of the run); true when the file was written.
    bool SaveImage(const char* name);

    u8 GetKind() const { return m_uiKind; }
    const GXTexObj& GetTexObj(unsigned int map) const { return map ? m_TexObj2 : m_TexObj; }
    const GXTlutObj& GetTlutObj(unsigned int map) const { return map ? m_TlutObj2 : m_TlutObj; }
    const SWIIExtMemSer& GetResourceReference() const { return m_Resource; }
    TPLPalette* GetTPL() const { return m_pTPL; }
    u32 GetWrapS() const { return m_uiWrapS; }
    u32 GetWrapT() const { return m_uiWrapT; }
    u32 GetMinFilter() const { return m_uiMinFilter; }
    u32 GetMagFilter() const { return m_uiMagFilter; }
    // The sampling the immediate draws ask for: a pair that differs from the kept one is
    // kept and applied to the texture objects (both maps of a two-palette texture).
    void SetSamplerFilters(u32 minFilter, u32 magFilter);
    void SetSamplerWrapModes(u32 wrapS, u32 wrapT);

private:
    // Binds the block as a texture file: the TPL, kind 3 and the sizes. False, with
    // nothing bound, when the block does not hold a valid file with an image.
    bool Bind();
    void InitTextureObjects();

    SWIIExtMemSer m_Resource;
    u32 m_uiWidth;
    u32 m_uiHeight;
    u32 m_uiMipLevels;
    u32 m_uiFlags;
    eTEXTUREFORMAT m_eFormat;
    u8 m_uiKind;
    CObjectId m_Id;
    u32 m_uiDataSize;
    GXTexObj m_TexObj;
    GXTexObj m_TexObj2;
    GXTlutObj m_TlutObj;
    GXTlutObj m_TlutObj2;
    TPLPalette* m_pTPL;  // the bound file's tables (the host keeps them beside the block)
    u32 m_auiReserved[2];
    u32 m_uiWrapS;
    u32 m_uiWrapT;
    u32 m_uiMinFilter;
    u32 m_uiMagFilter;
};

}  // namespace NOX
