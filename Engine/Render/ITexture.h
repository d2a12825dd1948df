// The interface every texture object shares: 2D textures, the depth stencil and the
// display buffers. Code written for render targets asks any of them for its size,
// format and kind through these operations; the three extensions add what is proper
// to each kind (ITexture2d.h, IDepthStencil.h, IDisplayBuffer.h).
//
// The virtual operations are declared in the order the engine's texture classes share;
// keep it when adding to them.
#pragma once
#include "Core/CObjectId.h"
#include "Core/GString.h"
#include "Core/GVariant.h"
#include "Core/Object.h"
#include "Platform/GX/GXStruct.h"
#include "Platform/Types.h"

namespace NOX {

class CRenderDevice;
class GArchive;

// Texel formats of the engine. The number indexes g_aTextureFormatInfo
// (TextureFormatInfo.h), which gives each one's bits per texel, whether it is
// palettised and whether it has alpha. Formats 44, 45 and 49 are the console's own
// (the graphics processor's depth formats and its RGB5A3 colour).
enum eTEXTUREFORMAT {
    eTEXTUREFORMAT_INVALID = -1,  // a texture whose image has no engine format
    eTEXTUREFORMAT_UNKNOWN = 0,
    eTEXTUREFORMAT_R8G8B8 = 1,
    eTEXTUREFORMAT_A8R8G8B8 = 2,  // 32-bit colour
    eTEXTUREFORMAT_X8R8G8B8 = 3,
    eTEXTUREFORMAT_R5G6B5 = 4,    // 16-bit 5-6-5 colour
    eTEXTUREFORMAT_X1R5G5B5 = 5,
    eTEXTUREFORMAT_A1R5G5B5 = 6,
    eTEXTUREFORMAT_A4R4G4B4 = 7,
    eTEXTUREFORMAT_R3G3B2 = 8,
    eTEXTUREFORMAT_A8 = 9,
    eTEXTUREFORMAT_A8R3G3B2 = 10,
    eTEXTUREFORMAT_X4R4G4B4 = 11,
    eTEXTUREFORMAT_A2B10G10R10 = 12,
    eTEXTUREFORMAT_A8B8G8R8 = 13,
    eTEXTUREFORMAT_X8B8G8R8 = 14,
    eTEXTUREFORMAT_G16R16 = 15,
    eTEXTUREFORMAT_A2R10G10B10 = 16,
    eTEXTUREFORMAT_A16B16G16R16 = 17,
    eTEXTUREFORMAT_A8P8 = 18,
    eTEXTUREFORMAT_P4 = 19,       // 4-bit palette index
    eTEXTUREFORMAT_P8 = 20,       // 8-bit palette index
    eTEXTUREFORMAT_P14 = 21,      // 14-bit palette index
    eTEXTUREFORMAT_P32 = 22,
    eTEXTUREFORMAT_L8 = 23,
    eTEXTUREFORMAT_L16 = 24,
    eTEXTUREFORMAT_A8L8 = 25,
    eTEXTUREFORMAT_A4L4 = 26,
    eTEXTUREFORMAT_V8U8 = 27,
    eTEXTUREFORMAT_Q8W8V8U8 = 28,
    eTEXTUREFORMAT_V16U16 = 29,
    eTEXTUREFORMAT_A16B16G16R16F = 30,
    eTEXTUREFORMAT_D16_LOCKABLE = 31,
    eTEXTUREFORMAT_D32 = 32,
    eTEXTUREFORMAT_D15S1 = 33,
    eTEXTUREFORMAT_D24S8 = 34,
    eTEXTUREFORMAT_D24X8 = 35,
    eTEXTUREFORMAT_D24X4S4 = 36,
    eTEXTUREFORMAT_D32F_LOCKABLE = 37,
    eTEXTUREFORMAT_D24FS8 = 38,
    eTEXTUREFORMAT_D16 = 39,
    eTEXTUREFORMAT_RESERVED_40 = 40,
    eTEXTUREFORMAT_RESERVED_41 = 41,
    eTEXTUREFORMAT_RESERVED_42 = 42,
    eTEXTUREFORMAT_RESERVED_43 = 43,
    eTEXTUREFORMAT_GX_Z24 = 44,   // the graphics processor's 24-bit depth
    eTEXTUREFORMAT_GX_Z16 = 45,   // the graphics processor's 16-bit depth
    eTEXTUREFORMAT_RESERVED_46 = 46,
    eTEXTUREFORMAT_RESERVED_47 = 47,
    eTEXTUREFORMAT_RESERVED_48 = 48,
    eTEXTUREFORMAT_GX_RGB5A3 = 49,
    eTEXTUREFORMAT_END = 50,      // last record of the format table; no texels
};

// Formats of a palette's entries.
enum ePALETTEFORMAT {
    ePALETTEFORMAT_INVALID = -1,  // no palette, or one of no engine format
    ePALETTEFORMAT_NONE = 0,
    ePALETTEFORMAT_R5G6B5 = 1,
    ePALETTEFORMAT_RGB5A3 = 5,
};

// Where a texture's memory lives.
enum eTEXTUREMEMPOOL {
    eTEXTUREMEMPOOL_INVALID = -1,  // what a console 2D texture answers: its own external block
    eTEXTUREMEMPOOL_DEFAULT = 0,
    eTEXTUREMEMPOOL_MANAGED = 1,   // what the depth stencil and the display buffers answer
    eTEXTUREMEMPOOL_SYSTEM = 2,
};

// How a surface is locked.
enum eTEXTURELOCK {
    eTEXTURELOCK_DEFAULT = 0,
    eTEXTURELOCK_READONLY = 1,
    eTEXTURELOCK_DISCARD = 2,
};

// Attributes read and written through GetAttribute and SetAttribute.
enum eTEXTUREATTRIBUTE {
    eTEXTUREATTRIBUTE_ADDRESS_S = 0,  // eTEXTUREADDRESS, as an integer variant
    eTEXTUREATTRIBUTE_ADDRESS_T = 1,  // eTEXTUREADDRESS, as an integer variant
    eTEXTUREATTRIBUTE_LOD_BIAS = 7,   // a real variant
};

// Texture addressing modes of the engine (the value of the two address attributes).
enum eTEXTUREADDRESS {
    eTEXTUREADDRESS_WRAP = 0,
    eTEXTUREADDRESS_MIRROR = 1,
    eTEXTUREADDRESS_CLAMP = 2,
    eTEXTUREADDRESS_BORDER = 3,
    eTEXTUREADDRESS_MIRRORONCE = 4,
    eTEXTUREADDRESS_5 = 5,
};

// Samples per pixel of a surface; the console's targets have none.
enum eMultisampleType {
    eMultisampleType_None = 0,
};

// What GetType answers.
enum eTEXTURETYPE {
    eTEXTURETYPE_DISPLAYBUFFER = 0,
    eTEXTURETYPE_DEPTHSTENCIL = 1,
    eTEXTURETYPE_2D = 2,
};

// A locked surface: its first texel and the bytes from one row to the next.
struct SLockedRect {
    int iPitch;
    void* pBits;
};

class ITexture : public Object {
public:
    ~ITexture() override;
    // Dump and GetDeallocatorFunc are Object's.
    // The interface's part of the archive walk: the object header.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override = 0;

    // 1 when the surface may be written through rect, -1 when it gives no access.
    virtual int LockSurface(SLockedRect* rect, eTEXTURELOCK lock, unsigned int level, unsigned int face) = 0;
    virtual int UnlockSurface(unsigned int level, unsigned int face) = 0;
    virtual void SetAttribute(eTEXTUREATTRIBUTE attribute, GVariant value) = 0;
    virtual void SetName(const GString& name) = 0;
    virtual void SetCurrentRenderingSubTexture(unsigned int index) = 0;
    virtual eTEXTURETYPE GetType() const = 0;
    virtual eTEXTUREFORMAT GetFormat() const = 0;
    virtual ePALETTEFORMAT GetPaletteFormat() const = 0;
    virtual eTEXTUREMEMPOOL GetMemPool() const = 0;
    virtual unsigned int GetFlags() const = 0;
    virtual eMultisampleType GetMultisampleType() const = 0;
    virtual unsigned int GetWidth(unsigned int level) const = 0;
    virtual unsigned int GetHeight(unsigned int level) const = 0;
    // Bits per texel of the format.
    virtual int GetDepthBits() const = 0;
    virtual unsigned int GetNumMipmapLevels() const = 0;
    virtual unsigned int GetNumSubTextures() const = 0;
    virtual unsigned int GetCurrentRenderingSubTexture() const = 0;
    virtual GVariant GetAttribute(eTEXTUREATTRIBUTE attribute) = 0;
    virtual const GString& DebugGetName() const = 0;
    virtual const CObjectId& GetId() const = 0;
    // The graphics processor's texture object, or null.
    virtual const GXTexObj* GetNativeTexture() const = 0;
    // The texel memory, or null.
    virtual void* GetNativeSurface(unsigned int level, unsigned int face) const = 0;
    virtual void* GetNativeAttributes() const = 0;
    virtual void OnResetDevice(CRenderDevice* device) = 0;
    virtual void OnLostDevice(CRenderDevice* device) = 0;
    virtual void OnDestroyDevice(CRenderDevice* device) = 0;
    // flags := (flags OR set) AND keep.
    virtual void SetFlags(unsigned int set, unsigned int keep) = 0;
};

}  // namespace NOX
