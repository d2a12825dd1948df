// The console's texture files (docs/formats/tpl.md): a big-endian table of images, each
// with an image header and an optional palette header, over texel and palette data in
// the graphics stand-in's own layout (docs/formats/textures.md), which the graphics
// processor reads where it lies.
//
// On the console TPLBind turns the file's offsets into addresses in place. Here the
// file stays as it is: TPLBind checks it against its length and fills the palette's own
// tables (host order, with addresses into the file), so a truncated or corrupt file is
// refused instead of read out of bounds. The file must outlive the bound palette.
#pragma once
#include <vector>

#include "Platform/Types.h"

#define TPL_VERSION 0x0020AF30u

#define TPL_RESULT_OK 0
#define TPL_RESULT_INVALID -1    // no palette or file, or not a texture file
#define TPL_RESULT_TRUNCATED -2  // a table, header or data lies beyond the file's end
#define TPL_RESULT_FORMAT -3     // an image or palette of a format or size the stand-in has no layout for

// Bytes of the fixed parts of the file.
#define TPL_FILE_HEADER_SIZE 12
#define TPL_DESCRIPTOR_SIZE 8
#define TPL_IMAGE_HEADER_SIZE 36
#define TPL_CLUT_HEADER_SIZE 12
// A file with more images than this is refused.
#define TPL_MAX_IMAGES 1024

// One image, bound.
struct TPLHeader {
    u16 height;
    u16 width;
    u32 format;  // GXTexFmt
    u8* data;    // the texel data in the file
    u32 wrapS;
    u32 wrapT;
    u32 minFilter;
    u32 magFilter;
    f32 LODBias;
    u8 edgeLODEnable;
    u8 minLOD;
    u8 maxLOD;
    u8 unpacked;
    u32 dataSize;  // bytes of texel data: GXGetTexBufferSize of the image's levels
};

// One palette, bound.
struct TPLClutHeader {
    u16 numEntries;
    u8 unpacked;
    u8 pad;
    u32 format;  // GXTlutFmt, or TPL_CLUT_FORMAT_TWO_IA8
    u8* data;    // the entries in the file
    u32 dataSize;
    // TPL_CLUT_FORMAT_TWO_IA8 only: the second palette (blue and alpha), which lies right
    // after the image's texel data; null for the other formats.
    u8* secondData;
};

// The palette format that marks 32-bit entries kept as two IA8 palettes of 16-bit
// entries: the red and green one where the palette header points, the blue and alpha
// one right after the image's texel data.
#define TPL_CLUT_FORMAT_TWO_IA8 10

struct TPLDescriptor {
    TPLHeader* textureHeader;
    TPLClutHeader* CLUTHeader;  // null without a palette
};

// A bound texture file.
struct TPLPalette {
    u32 versionNumber = 0;
    u32 numDescriptors = 0;
    TPLDescriptor* descriptorArray = nullptr;

    // The tables behind the descriptors.
    std::vector<TPLDescriptor> descriptors;
    std::vector<TPLHeader> headers;
    std::vector<TPLClutHeader> cluts;

    TPLPalette() = default;
    TPLPalette(const TPLPalette&) = delete;
    TPLPalette& operator=(const TPLPalette&) = delete;
};

// Binds the texture file image of `size` bytes at `file`: TPL_RESULT_OK, or a negative
// result with the palette left empty (no descriptors).
s32 TPLBind(TPLPalette* palette, void* file, u32 size);
// The descriptor of image id, or null when there is no such image.
TPLDescriptor* TPLGet(TPLPalette* palette, u32 id);
// Empties the palette.
void TPLUnbind(TPLPalette* palette);
