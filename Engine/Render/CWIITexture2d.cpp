/*
 * Keeps a 2D texture as one heap block in texture-file layout and turns it into graphics objects
 * in two stages. Initialize, InitializeFromFile and a loading Serialize put a block into
 * m_Resource and call Bind, which parses it into the table m_pTPL and takes the sizes from it.
 * TextureGXInit must run after that: it chooses the kind, corrects filters and wraps, and fills
 * the texture and palette objects. The sampler setters and SetAttribute then patch those objects
 * in place. Format, palette and texel queries go through the table, so they report no image until
 * a bind succeeds. Uninitialize drops block and table together and detaches the objects.
 */
#include "Engine/Render/CWIITexture2d.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Core/FileApi.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIVideoMemoryManager.h"
#include "Engine/Render/ResourceFileFormat.h"
#include "Engine/Render/TextureFormatInfo.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"
#include "Platform/TPL/TPL.h"

namespace NOX {

namespace {

// Marks an engine format without a graphics layout; Initialize tests for it before it touches the
// current texture.
constexpr u32 kNoGXFormat = 0xFFFFFFFFu;
// The largest side the graphics processor samples.
constexpr u32 kMaxSide = 1024;
// Screen grabs.
constexpr u32 kGrabWidth = 640;
constexpr u32 kGrabHeight = 480;

// The graphics format of an engine format, or kNoGXFormat.
u32 GXFormatOf(int format) {
    switch (format) {
        case eTEXTUREFORMAT_A8R8G8B8: return GX_TF_RGBA8;
        case eTEXTUREFORMAT_R5G6B5: return GX_TF_RGB565;
        // Two engine formats share RGB5A3, so the way back is not exact: a texture initialized as
        // eTEXTUREFORMAT_GX_RGB5A3 reports eTEXTUREFORMAT_X1R5G5B5 from GetFormat.
        case eTEXTUREFORMAT_X1R5G5B5:
        case eTEXTUREFORMAT_GX_RGB5A3: return GX_TF_RGB5A3;
        case eTEXTUREFORMAT_P4: return GX_TF_C4;
        case eTEXTUREFORMAT_P8: return GX_TF_C8;
        case eTEXTUREFORMAT_P14: return GX_TF_C14X2;
        default: return kNoGXFormat;
    }
}

// The engine format a graphics format reads back as.
eTEXTUREFORMAT FormatOfGX(u32 format) {
    switch (format) {
        case GX_TF_C4: return eTEXTUREFORMAT_P4;
        case GX_TF_C8: return eTEXTUREFORMAT_P8;
        case GX_TF_C14X2: return eTEXTUREFORMAT_P14;
        case GX_TF_RGB565: return eTEXTUREFORMAT_R5G6B5;
        case GX_TF_RGB5A3: return eTEXTUREFORMAT_X1R5G5B5;
        case GX_TF_RGBA8: return eTEXTUREFORMAT_A8R8G8B8;
        default: return eTEXTUREFORMAT_INVALID;
    }
}

// The graphics wrap mode of an engine address mode, or -1.
int WrapModeOf(int address) {
    // Address modes other than these three give -1, on which SetAttribute leaves the texture
    // objects alone.
    switch (address) {
        case eTEXTUREADDRESS_WRAP: return GX_REPEAT;
        case eTEXTUREADDRESS_MIRROR: return GX_MIRROR;
        case eTEXTUREADDRESS_CLAMP: return GX_CLAMP;
        default: return -1;
    }
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is 8.
// Zero would pass that test, so it is excluded first.
bool IsPowerOfTwo(u32 n) { return n && !(n & (n - 1)); }

// Rounds up to a multiple of 32: 56 becomes 64 and 68 becomes 96. The sum is made in 64 bits so
// that adding 31 cannot wrap before the mask; the result must still fit 32 bits.
u32 Round32(u64 n) { return static_cast<u32>((n + 31) & ~u64(31)); }

// Blocks start on a 32-byte boundary, which the graphics processor needs for texture data and the
// cache flushes work in. Sizes above 0xFFFFFFE0 are refused, because their next multiple of 32 no
// longer fits 32 bits.
void* AllocateBlock(u64 size) {
    if (size > 0xFFFFFFFFull - 31) return nullptr;
    return CExtMemAllocatorBase::Malloc(static_cast<unsigned long>(size), 32, __FILE__, __LINE__, __func__);
}

// The common test for "has an image": null for a missing table, a missing first entry or an entry
// without an image header. Callers that get a descriptor may use textureHeader unchecked, but
// CLUTHeader can still be null.
TPLDescriptor* FirstImage(TPLPalette* tpl) {
    TPLDescriptor* d = tpl ? TPLGet(tpl, 0) : nullptr;
    return d && d->textureHeader ? d : nullptr;
}

// Counts every grab of the run.
u32 s_uiGrabCount = 0;

}  // namespace

// A registry that does not exist is skipped, so this class is registered only in those present
// when the object is constructed.
CWIITexture2d::Registerer::Registerer() {
    if (TRegistry<ITexture>* registry = TRegistry<ITexture>::GetInstance()) {
        registry->Register(kClassId, &CWIITexture2d::Create);
    }
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CWIITexture2d>(kClassId);
    }
}

// The sampling defaults equal those Serialize sets after loading. The wrap pair matters beyond
// construction, since TextureGXInit starts from these fields; the filters are replaced there by
// the image's own.
CWIITexture2d::CWIITexture2d()
    : m_Resource(RESOURCE_KIND_TEXTURE),
      m_uiWidth(0),
      m_uiHeight(0),
      m_uiMipLevels(0),
      m_uiFlags(0),
      m_eFormat(eTEXTUREFORMAT_UNKNOWN),
      m_uiKind(KIND_DIRECT),
      m_uiDataSize(0),
      m_TexObj(),
      m_TexObj2(),
      m_TlutObj(),
      m_TlutObj2(),
      m_pTPL(nullptr),
      m_auiReserved{0, 0},
      m_uiWrapS(GX_REPEAT),
      m_uiWrapT(GX_REPEAT),
      m_uiMinFilter(GX_NEAR_MIP_NEAR),
      m_uiMagFilter(GX_NEAR) {}

// Inside the destructor the virtual call runs this class's own Uninitialize, so the manager
// forgets the texture while the object still exists.
CWIITexture2d::~CWIITexture2d() { Uninitialize(); }

ITexture* CWIITexture2d::Create() { return NOX_NEW CWIITexture2d; }

unsigned int CWIITexture2d::GetClassId() const { return kClassId; }

unsigned int CWIITexture2d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = ITexture::Serialize(archive);
    if (archive.IsWalking()) {
        const bool reading = archive.IsReading();
        // The pointer field holds a resource key at this point. The id is saved now because
        // reading m_Resource below turns the field into the block pointer, and the error report
        // needs the id.
        const u32 id = reading ? ResourceKeyId(static_cast<u32>(reinterpret_cast<uintptr_t>(m_Resource.m_pData))) : 0;
        total += archive >> m_Resource;
        total += archive >> m_uiWidth;
        total += archive >> m_uiHeight;
        total += archive >> m_uiMipLevels;
        total += archive >> m_uiFlags;
        total += archive.DeserializeEnum(m_eFormat);
        total += archive >> m_uiKind;
        total += archive >> m_Id;
        total += archive >> m_uiDataSize;
        // The graphics objects, the bound tables and the sampling fields are the live
        // texture's: an image keeps zeros there, and loading sets them anew.
        total += archive.AlignReadingPosition(m_TexObj);
        // Everything from m_TexObj to the end of the object is treated as one run of bytes, so a
        // field added after m_TexObj becomes part of the zeroed, unserialized tail.
        const u32 rest = static_cast<u32>(reinterpret_cast<const char*>(this + 1) -
                                          reinterpret_cast<const char*>(&m_TexObj));
        if (archive.IsWriting()) {
            const u32 position = archive.GetReadPosition();
            // The tail is cleared only if it lies wholly inside the archive's memory; the 64-bit
            // sum keeps the comparison from wrapping.
            if (static_cast<u64>(position) + rest <= archive.GetMemory().size()) {
                std::memset(archive.GetData() + position, 0, rest);
            }
        }
        // The position moves over the tail in both directions, so that whatever follows the object
        // is found at the same place on writing and reading.
        archive.AdvanceReadingPosition(rest);
        total += rest;
        if (reading) {
            std::memset(&m_TexObj, 0, sizeof m_TexObj);
            std::memset(&m_TexObj2, 0, sizeof m_TexObj2);
            std::memset(&m_TlutObj, 0, sizeof m_TlutObj);
            std::memset(&m_TlutObj2, 0, sizeof m_TlutObj2);
            // Must be null before Bind, which reuses a non-null table. It is overwritten and not
            // deleted because the loaded bytes are no table of this run.
            m_pTPL = nullptr;
            m_auiReserved[0] = m_auiReserved[1] = 0;
            m_uiWrapS = m_uiWrapT = GX_REPEAT;
            m_uiMinFilter = GX_NEAR_MIP_NEAR;
            m_uiMagFilter = GX_NEAR;
            m_uiDataSize = m_Resource.m_pData ? m_Resource.m_uiSize : 0;
            // A failed Bind leaves no table, so the image queries answer "none" although
            // m_Resource still holds the block. The kind is then set to direct, as for a texture
            // that received no block.
            if (m_Resource.m_pData && archive.IsReading() && !Bind()) {
                m_uiKind = KIND_DIRECT;
                if (CWIIArchive* wii = dynamic_cast<CWIIArchive*>(&archive)) {
                    wii->ReportBadResource(id, "the block is not a texture file");
                }
            } else if (!m_Resource.m_pData) {
                m_uiKind = KIND_DIRECT;
            }
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

// Parses the block in m_Resource, reusing the table of an earlier bind. On failure the table is
// deleted, so FirstImage returns null, but the block stays with the texture: Initialize frees it
// then, while InitializeFromFile and Serialize keep it until Uninitialize.
bool CWIITexture2d::Bind() {
    if (!m_pTPL) m_pTPL = NOX_NEW TPLPalette;
    if (!m_pTPL) return false;
    if (TPLBind(m_pTPL, m_Resource.m_pData, m_Resource.m_uiSize) != TPL_RESULT_OK || !FirstImage(m_pTPL)) {
        NOX_SAFE_DELETE(m_pTPL);
        return false;
    }
    // Marks the graphics objects as not built for this block; TextureGXInit later replaces it with
    // one of the other three kinds.
    m_uiKind = KIND_BOUND;
    TextureGXInitBase();
    return true;
}

void CWIITexture2d::TextureGXInitBase() {
    TPLDescriptor* d = FirstImage(m_pTPL);
    if (!d) return;
    const TPLHeader& image = *d->textureHeader;
    m_uiWidth = image.width;
    m_uiHeight = image.height;
    // Both ends of the level range count: minLOD 0 and maxLOD 3 mean four levels.
    m_uiMipLevels = static_cast<u32>(image.maxLOD - image.minLOD) + 1;
}

// The order of the steps matters: the kind decides which filters are allowed, and the corrected
// filters and wraps must be in the fields before InitTextureObjects copies them into the objects.
// The format field is also renewed here from the image, so it can change from what Initialize
// stored.
void CWIITexture2d::TextureGXInit() {
    TPLDescriptor* d = FirstImage(m_pTPL);
    if (!d) return;  // no image: nothing is loaded into the texture maps
    TPLHeader& image = *d->textureHeader;
    TPLClutHeader* clut = d->CLUTHeader;
    m_uiWidth = image.width;
    m_uiHeight = image.height;
    m_uiMipLevels = static_cast<u32>(image.maxLOD - image.minLOD) + 1;
    m_eFormat = FormatOfGX(image.format);

    m_uiKind = KIND_DIRECT;
    const bool ci = image.format == GX_TF_C4 || image.format == GX_TF_C8;
    if (ci && clut) {
        if (clut->format == TPL_CLUT_FORMAT_TWO_IA8) {
            m_uiKind = KIND_TWO_PALETTES;
            // The tag in the table is replaced by the plain IA8 format, because InitTextureObjects
            // hands clut->format directly to GXInitTlutObj. The fact that there are two palettes
            // lives on in m_uiKind.
            clut->format = GX_TL_IA8;
        } else {
            m_uiKind = KIND_PALETTE;
        }
    } else if (ci) {
        CLog::OnConsole("CWIITexture2d: a palettised image without a palette\n");
        // The kind stays palettised so that a colour-index texture object is built;
        // InitTextureObjects then finds no palette header and loads no palette.
        m_uiKind = KIND_PALETTE;
    }
    const bool palettised = m_uiKind != KIND_DIRECT;
    const bool mipmapped = image.minLOD != image.maxLOD;

    // At most one of these corrections applies. A filter that ignores mipmaps is raised to its
    // nearest-level form when the image has several levels, and for palettised images a filter
    // that blends two levels is lowered to that same form. The nearest-level forms suit both
    // cases, so no second pass is needed.
    m_uiMinFilter = image.minFilter;
    if (m_uiMinFilter == GX_NEAR && mipmapped) {
        m_uiMinFilter = GX_NEAR_MIP_NEAR;
        CLog::OnConsole(
            "Mipmap are present but not used due to minification filter equals to GX_NEAR; force use by "
            "GX_NEAR_MIP_NEAR.\n");
    } else if (m_uiMinFilter == GX_LINEAR && mipmapped) {
        m_uiMinFilter = GX_LIN_MIP_NEAR;
        CLog::OnConsole(
            "Mipmap are present but not used due to minification filter equals to GX_LINEAR; force use by "
            "GX_LIN_MIP_NEAR.\n");
    } else if (m_uiMinFilter == GX_NEAR_MIP_LIN && palettised) {
        m_uiMinFilter = GX_NEAR_MIP_NEAR;
        CLog::OnConsole("Palettized textures cannot use the GX_NEAR_MIP_LIN filter mode; force GX_NEAR_MIP_NEAR.\n");
    } else if (m_uiMinFilter == GX_LIN_MIP_LIN && palettised) {
        m_uiMinFilter = GX_LIN_MIP_NEAR;
        CLog::OnConsole("Palettized textures cannot use the GX_LIN_MIP_LIN filter mode; force GX_LIN_MIP_NEAR.\n");
    }
    m_uiMagFilter = image.magFilter;
    // Magnification has no mipmap modes. The four mipmap filters have consecutive values, so a
    // range test catches them all.
    if (m_uiMagFilter >= GX_NEAR_MIP_NEAR && m_uiMagFilter <= GX_LIN_MIP_LIN) {
        m_uiMagFilter = GX_NEAR;
        CLog::OnConsole("MipMap magnification filter allows only GX_NEAR or GX_LINEAR; force GX_NEAR.\n");
    }
    // Repeat and mirror need a power-of-two side.
    if (m_uiWrapS != GX_CLAMP && !IsPowerOfTwo(image.width)) m_uiWrapS = GX_CLAMP;
    // Each direction is judged by its own side: a 640x256 image is clamped in s but keeps its
    // repeat in t.
    if (m_uiWrapT != GX_CLAMP && !IsPowerOfTwo(image.height)) m_uiWrapT = GX_CLAMP;
    InitTextureObjects();
    // The texture cache may still hold texels read earlier from the same addresses.
    GXInvalidateTexAll();
    // The processor's writes to the block may still be in its data cache, while the graphics
    // processor reads main memory. The range is the whole block, not just the texels.
    DCFlushRangeNoSync(m_Resource.m_pData, m_Resource.m_uiSize);
}

// Needs a bound image and a kind already chosen by TextureGXInit; the descriptor is not checked
// here.
void CWIITexture2d::InitTextureObjects() {
    TPLDescriptor* d = FirstImage(m_pTPL);
    const TPLHeader& image = *d->textureHeader;
    const TPLClutHeader* clut = d->CLUTHeader;
    const GXBool mipmapped = image.minLOD != image.maxLOD ? GX_TRUE : GX_FALSE;
    const GXAnisotropy anisotropy = image.minFilter == GX_LIN_MIP_LIN ? GX_ANISO_2 : GX_ANISO_1;
    const f32 minLod = image.minLOD, maxLod = image.maxLOD;
    GXTexObj* objects[2] = {&m_TexObj, &m_TexObj2};
    const unsigned int maps = m_uiKind == KIND_TWO_PALETTES ? 2 : 1;
    // With two palettes both maps share the same texels, size and sampling and differ only in the
    // palette slot: map 0 looks up GX_TLUT0 and map 1 GX_TLUT1.
    for (unsigned int map = 0; map < maps; ++map) {
        GXTexObj* obj = objects[map];
        if (m_uiKind == KIND_DIRECT) {
            GXInitTexObj(obj, image.data, image.width, image.height, image.format, m_uiWrapS, m_uiWrapT, mipmapped);
        } else {
            GXInitTexObjCI(obj, image.data, image.width, image.height, image.format, m_uiWrapS, m_uiWrapT,
                           mipmapped, map ? GX_TLUT1 : GX_TLUT0);
        }
        GXInitTexObjLOD(obj, m_uiMinFilter, m_uiMagFilter, minLod, maxLod, image.LODBias, GX_FALSE,
                        image.edgeLODEnable ? GX_TRUE : GX_FALSE, anisotropy);
    }
    // The palettes are loaded into the slots named in the loop above. The second one has its own
    // data but the same number of entries as the first.
    if (m_uiKind != KIND_DIRECT && clut) {
        GXInitTlutObj(&m_TlutObj, clut->data, clut->format, clut->numEntries);
        GXLoadTlut(&m_TlutObj, GX_TLUT0);
        if (m_uiKind == KIND_TWO_PALETTES) {
            GXInitTlutObj(&m_TlutObj2, clut->secondData, GX_TL_IA8, clut->numEntries);
            GXLoadTlut(&m_TlutObj2, GX_TLUT1);
        }
    }
}

// The format and size are checked before Uninitialize, so a refused request leaves the old image
// in place; a later failure leaves no block. The palette format, pool, usage, filter and
// multisample arguments are ignored.
int CWIITexture2d::Initialize(unsigned int width, unsigned int height, unsigned int mipLevels, eTEXTUREFORMAT format,
                              ePALETTEFORMAT, eTEXTUREMEMPOOL, unsigned int, unsigned int, eMultisampleType) {
    const u32 gxFormat = GXFormatOf(format);
    if (gxFormat == kNoGXFormat || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        CLog::OnConsole("CWIITexture2d: no %ux%u texture of format %d\n", width, height, static_cast<int>(format));
        return -1;
    }
    Uninitialize();
    SetName("GenerateTxt2d");
    u32 possible = 0;
    // Counts the halvings of the longer side down to 1: 256x64 gives 256, 128 and so on to 1, nine
    // levels.
    for (u32 side = width > height ? width : height; side; side >>= 1) ++possible;
    u32 levels = possible;
    // A request below the full chain is honoured, a larger one is cut: of nine possible levels,
    // asking for 3 gives 3 and asking for 12 gives 9.
    if (mipLevels != 0 && mipLevels != 0xFFFFFFFFu && mipLevels != 0xFFFFFFFEu && mipLevels < possible) {
        levels = mipLevels;
    }
    m_uiWidth = width;
    m_uiHeight = height;
    m_eFormat = format;
    const bool palettised = gxFormat == GX_TF_C4 || gxFormat == GX_TF_C8;
    const u32 size = GXGetTexBufferSize(static_cast<u16>(width), static_cast<u16>(height), gxFormat,
                                        levels > 1 ? GX_TRUE : GX_FALSE, static_cast<u8>(levels));
    // The tables written below take 12 bytes of file header, 8 of image entry and 36 of image
    // header, 56 together; a palette header adds 12. Rounding puts the texels at 64 or 96, on a
    // 32-byte boundary.
    const u32 header = palettised ? 68 : 56;
    const u32 texels = Round32(header);
    // The one palette entry lies inside the block, after the texels.
    const u32 paletteAt = texels + size;
    // An 8x8 C8 texture with one level has 64 bytes of texels: they start at 96, the palette entry
    // lies at 160, and 162 bytes round up to 192.
    const u32 bytes = Round32(static_cast<u64>(paletteAt) + (palettised ? 2 : 0));
    unsigned char* block = static_cast<unsigned char*>(AllocateBlock(bytes));
    // A failed allocation and a texel size of zero end here alike. Nothing has been stored in
    // m_Resource yet, so the block must be freed directly.
    if (!block || size == 0) {
        CExtMemAllocatorBase::Free(block, __FILE__, __LINE__, __func__);
        CLog::OnConsole("CWIITexture2d: no room for a %u-byte texture\n", bytes);
        return -1;
    }
    // Clears the header area and everything from the palette on, including the padding. The texels
    // between are not written here.
    std::memset(block, 0, texels);
    std::memset(block + paletteAt, 0, bytes - paletteAt);
    // From here the texture owns the block, so Uninitialize can free it if Bind fails.
    m_Resource.m_pData = block;
    m_Resource.m_uiSize = bytes;
    m_Resource.m_uiKind = RESOURCE_KIND_TEXTURE;

    // The tables are written big-endian, as Bind expects of a file: one image, its entry at offset
    // 12, the image header at 20 and the palette header at 56, or 0 for no palette.
    Host::StoreBE32(block + 0, TPL_VERSION);
    Host::StoreBE32(block + 4, 1);
    Host::StoreBE32(block + 8, 12);
    Host::StoreBE32(block + 12, 20);
    Host::StoreBE32(block + 16, palettised ? 56 : 0);
    unsigned char* h = block + 20;
    // The height comes before the width in the image header.
    Host::StoreBE16(h, static_cast<u16>(height));
    Host::StoreBE16(h + 2, static_cast<u16>(width));
    Host::StoreBE32(h + 4, gxFormat);
    Host::StoreBE32(h + 8, texels);
    Host::StoreBE32(h + 12, GX_CLAMP);
    Host::StoreBE32(h + 16, GX_CLAMP);
    // Matches the number of levels, so TextureGXInit keeps the filter unchanged: linear for a
    // single level, a mipmap filter for a chain.
    Host::StoreBE32(h + 20, levels == 1 ? GX_LINEAR : GX_NEAR_MIP_NEAR);
    Host::StoreBE32(h + 24, GX_NEAR);
    Host::StoreBEFloat(h + 28, 0.0f);
    h[32] = 0;
    h[33] = 0;
    // The highest level index, not the count: nine levels store 8, which TextureGXInitBase turns
    // back into 9.
    h[34] = static_cast<u8>(levels - 1);
    h[35] = 0;
    if (palettised) {
        unsigned char* c = block + 56;
        Host::StoreBE16(c, 1);
        c[2] = 0;
        c[3] = 0;
        Host::StoreBE32(c + 4, GX_TL_RGB5A3);
        Host::StoreBE32(c + 8, paletteAt);
    }
    // TextureGXInit takes the wraps from these fields and not from the image header. Clamping
    // works for any side, so these need no correction there.
    m_uiWrapS = m_uiWrapT = GX_CLAMP;
    if (!Bind()) {
        Uninitialize();
        return -1;
    }
    return 1;
}

// The file is opened before Uninitialize, so a missing file costs nothing; once it is open the old
// image is gone, even if the load then fails. Unlike Initialize, this leaves the wrap fields as
// they were.
int CWIITexture2d::InitializeFromFile(const GString& fileName, const GString& textureName, unsigned int,
                                      eTEXTUREMEMPOOL, unsigned int) {
    GString base, extension;
    fileName.FindFilenameExtension(base, extension);
    base += GString(".tpl");
    GFile* file = NOX::fopen(base.c_str(), "rb");
    if (!file) return -1;
    Uninitialize();
    const u64 length = NOX::fsize(file);
    // The block is whole 32-byte lines, so that flushing it never leaves a stale tail.
    const u64 rounded = (length + 31) & ~static_cast<u64>(31);
    void* block = rounded <= 0xFFFFFFFFull ? AllocateBlock(rounded) : nullptr;
    // A short read counts as failure, just like a block that does not bind. The file is closed
    // before either is judged, so no return path leaves it open.
    bool whole = block && NOX::fread(block, 1, static_cast<unsigned long>(length), file) == length;
    NOX::fclose(file);
    if (!block) {
        CLog::OnConsole("CWIITexture2d: no room for %s\n", base.c_str());
        return -1;
    }
    // Zeroes the padding after the file's bytes: a 100-byte file gets a 128-byte block with 28
    // zero bytes at its end.
    std::memset(static_cast<unsigned char*>(block) + length, 0, static_cast<size_t>(rounded - length));
    // The block is handed over before it is known to be valid, so the failure path below need not
    // free it.
    m_Resource.m_pData = block;
    m_Resource.m_uiSize = static_cast<u32>(rounded);
    m_Resource.m_uiKind = RESOURCE_KIND_TEXTURE;
    if (!whole || !Bind()) {
        CLog::OnConsole("CWIITexture2d: %s is not a texture file\n", base.c_str());
        return -1;
    }
    SetName(textureName);
    return 1;
}

int CWIITexture2d::SaveToFile(const GString&) { return -1; }

// The manager, if there is one, drops the texture before the block goes. The fresh reference takes
// away the freed pointer, and deleting the table makes the image queries report nothing.
void CWIITexture2d::Uninitialize() {
    if (CWIIVideoMemoryManager* manager = CWIIVideoMemoryManager::PeekInstance()) manager->ForgetTexture(this);
    CExtMemAllocatorBase::Free(m_Resource.m_pData, __FILE__, __LINE__, __func__);
    m_Resource = SWIIExtMemSer(RESOURCE_KIND_TEXTURE);
    NOX_SAFE_DELETE(m_pTPL);
    // Objects built over the block would read freed memory.
    GXInitTexObjData(&m_TexObj, nullptr);
    GXInitTexObjData(&m_TexObj2, nullptr);
    m_TlutObj.data = nullptr;
    m_TlutObj2.data = nullptr;
}

// The fields serve as a cache, so the objects are touched only when the pair changes.
// TextureGXInit reloads the filters from the image header, so a pair set before it runs does not
// last.
void CWIITexture2d::SetSamplerFilters(u32 minFilter, u32 magFilter) {
    if (minFilter == m_uiMinFilter && magFilter == m_uiMagFilter) return;
    m_uiMinFilter = minFilter;
    m_uiMagFilter = magFilter;
    GXInitTexObjFilter(&m_TexObj, minFilter, magFilter);
    if (m_uiKind == KIND_TWO_PALETTES) GXInitTexObjFilter(&m_TexObj2, minFilter, magFilter);
}

// In contrast to the filters, a wrap pair set before TextureGXInit is kept by it, except that a
// side that is not a power of two is clamped.
void CWIITexture2d::SetSamplerWrapModes(u32 wrapS, u32 wrapT) {
    if (wrapS == m_uiWrapS && wrapT == m_uiWrapT) return;
    m_uiWrapS = wrapS;
    m_uiWrapT = wrapT;
    GXInitTexObjWrapMode(&m_TexObj, wrapS, wrapT);
    if (m_uiKind == KIND_TWO_PALETTES) GXInitTexObjWrapMode(&m_TexObj2, wrapS, wrapT);
}

int CWIITexture2d::LockSurface(SLockedRect*, eTEXTURELOCK, unsigned int, unsigned int) { return 1; }

// Texels written through GetNativeSurface may still be in the data cache. The whole block is
// flushed, whichever level or face is named.
int CWIITexture2d::UnlockSurface(unsigned int, unsigned int) {
    if (m_Resource.m_pData) DCFlushRangeNoSync(m_Resource.m_pData, m_Resource.m_uiSize);
    return 1;
}

// The value's type must match the attribute; any other combination is ignored without notice.
void CWIITexture2d::SetAttribute(eTEXTUREATTRIBUTE attribute, GVariant value) {
    TPLDescriptor* d = FirstImage(m_pTPL);
    if (!d) return;
    if (attribute == eTEXTUREATTRIBUTE_LOD_BIAS && value.GetType() == GVariant::TYPE_REAL) {
        const float bias = value.GetReal();
        // The bound table is what GetAttribute reads and what a later TextureGXInit passes on to
        // the objects.
        d->textureHeader->LODBias = bias;
        // The file's own header too, where the console keeps it.
        const u8* file = static_cast<const u8*>(m_Resource.m_pData);
        // Follows the file's own offsets: the word at 8 locates the image entry, whose first word
        // locates the image header. In a block made by Initialize that is 12, then 20, so the bias
        // is stored at 48.
        const u32 at = Host::LoadBE32(file + Host::LoadBE32(file + 8));
        Host::StoreBEFloat(static_cast<u8*>(m_Resource.m_pData) + at + 28, bias);
        GXInitTexObjLODBias(&m_TexObj, bias);
        if (m_uiKind == KIND_TWO_PALETTES) GXInitTexObjLODBias(&m_TexObj2, bias);
    } else if ((attribute == eTEXTUREATTRIBUTE_ADDRESS_S || attribute == eTEXTUREATTRIBUTE_ADDRESS_T) &&
               value.GetType() == GVariant::TYPE_INT && value.GetInt() >= 0 && value.GetInt() <= 5) {
        const int mode = WrapModeOf(value.GetInt());
        if (mode < 0) return;
        const bool s = attribute == eTEXTUREATTRIBUTE_ADDRESS_S;
        // The graphics call sets both directions at once, so the one not named is taken from its
        // field.
        const u32 wrapS = s ? static_cast<u32>(mode) : m_uiWrapS;
        const u32 wrapT = s ? m_uiWrapT : static_cast<u32>(mode);
        GXInitTexObjWrapMode(&m_TexObj, wrapS, wrapT);
        if (m_uiKind == KIND_TWO_PALETTES) GXInitTexObjWrapMode(&m_TexObj2, wrapS, wrapT);
    }
}

GVariant CWIITexture2d::GetAttribute(eTEXTUREATTRIBUTE attribute) {
    GVariant value;
    TPLDescriptor* d = FirstImage(m_pTPL);
    if (d && attribute == eTEXTUREATTRIBUTE_LOD_BIAS) value.SetReal(d->textureHeader->LODBias);
    return value;
}

void CWIITexture2d::SetName(const GString& name) { m_Id.SetName(name); }
void CWIITexture2d::SetCurrentRenderingSubTexture(unsigned int) {}
eTEXTURETYPE CWIITexture2d::GetType() const { return eTEXTURETYPE_2D; }

// Read from the bound table and not from m_eFormat, which keeps its earlier value until
// TextureGXInit runs.
eTEXTUREFORMAT CWIITexture2d::GetFormat() const {
    TPLDescriptor* d = FirstImage(m_pTPL);
    return d ? FormatOfGX(d->textureHeader->format) : eTEXTUREFORMAT_INVALID;
}

// IA8 palettes have no case here, so an invalid result does not prove that the image has no
// palette.
ePALETTEFORMAT CWIITexture2d::GetPaletteFormat() const {
    TPLDescriptor* d = FirstImage(m_pTPL);
    if (!d || !d->CLUTHeader) return ePALETTEFORMAT_INVALID;
    switch (d->CLUTHeader->format) {
        case GX_TL_RGB565: return ePALETTEFORMAT_R5G6B5;
        case GX_TL_RGB5A3: return ePALETTEFORMAT_RGB5A3;
        default: return ePALETTEFORMAT_INVALID;
    }
}

eTEXTUREMEMPOOL CWIITexture2d::GetMemPool() const { return eTEXTUREMEMPOOL_INVALID; }
unsigned int CWIITexture2d::GetFlags() const { return m_uiFlags; }
// keep is applied last, so a bit in set but not in keep ends up clear: flags 1 with set 6 and keep
// 3 give 3.
void CWIITexture2d::SetFlags(unsigned int set, unsigned int keep) { m_uiFlags = (m_uiFlags | set) & keep; }
eMultisampleType CWIITexture2d::GetMultisampleType() const { return eMultisampleType_None; }
// Shifting a 32-bit value by 32 or more is undefined, hence the limit. Small levels are not held
// at 1: a width of 64 is 1 at level 6 and 0 at level 7.
unsigned int CWIITexture2d::GetWidth(unsigned int level) const { return level < 32 ? m_uiWidth >> level : 0; }
unsigned int CWIITexture2d::GetHeight(unsigned int level) const { return level < 32 ? m_uiHeight >> level : 0; }
int CWIITexture2d::GetDepthBits() const { return GetTextureFormatBits(GetFormat()); }
unsigned int CWIITexture2d::GetNumMipmapLevels() const { return m_uiMipLevels; }
unsigned int CWIITexture2d::GetNumSubTextures() const { return 1; }
unsigned int CWIITexture2d::GetCurrentRenderingSubTexture() const { return 0; }
const GString& CWIITexture2d::DebugGetName() const { return m_Id.GetName(); }
const CObjectId& CWIITexture2d::GetId() const { return m_Id; }
// Gives the first map only; the second map of a two-palette texture comes from GetTexObj(1).
const GXTexObj* CWIITexture2d::GetNativeTexture() const { return &m_TexObj; }

// The level and face are ignored: the pointer is the start of the image's texel data.
void* CWIITexture2d::GetNativeSurface(unsigned int, unsigned int) const {
    TPLDescriptor* d = FirstImage(m_pTPL);
    return d ? d->textureHeader->data : nullptr;
}

void* CWIITexture2d::GetNativeAttributes() const { return nullptr; }
void CWIITexture2d::OnResetDevice(CRenderDevice*) {}
void CWIITexture2d::OnLostDevice(CRenderDevice*) {}
void CWIITexture2d::OnDestroyDevice(CRenderDevice*) {}

// Reads the frame buffer pixel by pixel and uses neither this texture's image nor the name
// argument. The pixels are gathered first in a 640 x 480 x 4 = 1228800-byte buffer.
bool CWIITexture2d::SaveImage(const char*) {
    const u32 bytes = kGrabWidth * kGrabHeight * 4;
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!pixels) {
        CLog::OnConsole("Out of memory while saving memory image");
        return false;
    }
    for (u32 y = 0; y < kGrabHeight; ++y) {
        for (u32 x = 0; x < kGrabWidth; ++x) {
            u32 argb = 0;
            GXPeekARGB(static_cast<u16>(x), static_cast<u16>(y), &argb);
            unsigned char* p = pixels + (y * kGrabWidth + x) * 4;
            // The bytes go in the order a 32-bit TGA stores them, whatever the processor's own
            // byte order.
            p[0] = static_cast<unsigned char>(argb);        // blue
            p[1] = static_cast<unsigned char>(argb >> 8);   // green
            p[2] = static_cast<unsigned char>(argb >> 16);  // red
            p[3] = static_cast<unsigned char>(argb >> 24);  // alpha
        }
    }
    char name[32];
    // The number advances even if the file cannot be opened afterwards, but not when the pixel
    // buffer could not be allocated. The name takes 21 characters, so it fits the array.
    std::snprintf(name, sizeof name, "Grab_WII_%08X.tga", s_uiGrabCount++);
    // The console writes grabs to the host computer: here, the host device's folder.
    const std::string path = Host::GetSettings().hostDir + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        unsigned char header[18] = {};
        header[2] = 2;  // uncompressed true colour
        Host::StoreLE16(header + 12, kGrabWidth);
        Host::StoreLE16(header + 14, kGrabHeight);
        header[16] = 32;
        std::fwrite(header, 1, sizeof header, file);
        // With a zero descriptor byte the TGA origin is at the bottom left, so the rows are
        // written from the last to the first; otherwise the picture would appear upside down.
        for (u32 row = kGrabHeight; row-- > 0;) std::fwrite(pixels + row * kGrabWidth * 4, 1, kGrabWidth * 4, file);
        std::fclose(file);
    }
    std::free(pixels);
    return file != nullptr;
}

}  // namespace NOX
