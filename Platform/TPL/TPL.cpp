/*
 * Reads a texture file held in memory and fills a palette's tables with host-order headers that
 * point into it. TPLBind empties the palette, then Bind checks the file header and reads each
 * image through ReadImage and its palette, if any, through ReadClut. Each offset is checked
 * against the file's size before it is followed. The first failure ends the binding and leaves the
 * palette empty, so TPLGet finds nothing in it.
 */
#include "Platform/TPL/TPL.h"

#include "Platform/GX/GX.h"
#include "Platform/Host/ByteOrder.h"

namespace {

// Does [offset, offset + length) lie inside a file of size bytes?
bool Inside(u32 offset, u64 length, u32 size) { return offset <= size && length <= size - offset; }

// Counts the halvings of the longer side down to 1: 64 by 32 gives 64, 32, 16, 8, 4, 2, 1, so 7
// levels.
u32 MaxLevels(u32 width, u32 height) {
    u32 side = width > height ? width : height;
    u32 levels = 0;
    for (; side; side >>= 1) ++levels;
    return levels;
}

s32 ReadImage(const u8* file, u32 size, u32 offset, TPLHeader* image) {
    if (!Inside(offset, TPL_IMAGE_HEADER_SIZE, size)) return TPL_RESULT_TRUNCATED;
    const u8* h = file + offset;
    // The file stores the height before the width.
    image->height = Host::LoadBE16(h);
    image->width = Host::LoadBE16(h + 2);
    image->format = Host::LoadBE32(h + 4);
    u32 dataOffset = Host::LoadBE32(h + 8);
    image->wrapS = Host::LoadBE32(h + 12);
    image->wrapT = Host::LoadBE32(h + 16);
    image->minFilter = Host::LoadBE32(h + 20);
    image->magFilter = Host::LoadBE32(h + 24);
    image->LODBias = Host::LoadBEFloat(h + 28);
    image->edgeLODEnable = h[32];
    image->minLOD = h[33];
    image->maxLOD = h[34];
    image->unpacked = h[35];
    // The order of the two LOD limits is checked before their difference is taken, which would
    // otherwise wrap to a huge level count.
    if (image->width == 0 || image->height == 0 || image->maxLOD < image->minLOD) return TPL_RESULT_FORMAT;
    // Both limits are included: minLOD 0 and maxLOD 3 make 4 levels.
    u32 levels = static_cast<u32>(image->maxLOD - image->minLOD) + 1;
    if (levels > MaxLevels(image->width, image->height)) return TPL_RESULT_FORMAT;
    image->dataSize = GXGetTexBufferSize(image->width, image->height, image->format, levels > 1 ? GX_TRUE : GX_FALSE,
                                         static_cast<u8>(levels));
    if (image->dataSize == 0) return TPL_RESULT_FORMAT;  // no layout for the format
    if (!Inside(dataOffset, image->dataSize, size)) return TPL_RESULT_TRUNCATED;
    image->data = const_cast<u8*>(file) + dataOffset;
    return TPL_RESULT_OK;
}

// image: the image the palette belongs to, already read.
s32 ReadClut(const u8* file, u32 size, u32 offset, const TPLHeader& image, TPLClutHeader* clut) {
    if (!Inside(offset, TPL_CLUT_HEADER_SIZE, size)) return TPL_RESULT_TRUNCATED;
    const u8* h = file + offset;
    clut->numEntries = Host::LoadBE16(h);
    clut->unpacked = h[2];
    clut->pad = h[3];
    clut->format = Host::LoadBE32(h + 4);
    u32 dataOffset = Host::LoadBE32(h + 8);
    switch (clut->format) {
        case GX_TL_IA8:
        case GX_TL_RGB565:
        case GX_TL_RGB5A3:
        case TPL_CLUT_FORMAT_TWO_IA8:
            break;
        default:
            return TPL_RESULT_FORMAT;
    }
    // Entries are 16 bits, so 256 of them take 512 bytes. For the two-palette format this is the
    // size of each half.
    clut->dataSize = 2u * clut->numEntries;
    if (!Inside(dataOffset, clut->dataSize, size)) return TPL_RESULT_TRUNCATED;
    clut->data = const_cast<u8*>(file) + dataOffset;
    clut->secondData = nullptr;
    if (clut->format == TPL_CLUT_FORMAT_TWO_IA8) {
        // Uses the image's data address and size, so ReadImage must have succeeded first. The sum
        // is kept in 64 bits and compared with size before it is narrowed for Inside.
        u64 second = static_cast<u64>(image.data - file) + image.dataSize;
        if (second > size || !Inside(static_cast<u32>(second), clut->dataSize, size)) return TPL_RESULT_TRUNCATED;
        clut->secondData = const_cast<u8*>(file) + second;
    }
    return TPL_RESULT_OK;
}

s32 Bind(TPLPalette* palette, const u8* file, u32 size) {
    if (size < TPL_FILE_HEADER_SIZE) return TPL_RESULT_TRUNCATED;
    if (Host::LoadBE32(file) != TPL_VERSION) return TPL_RESULT_INVALID;
    u32 count = Host::LoadBE32(file + 4);
    u32 table = Host::LoadBE32(file + 8);
    // The count comes from the file, so it is limited before any table is sized by it.
    if (count > TPL_MAX_IMAGES) return TPL_RESULT_INVALID;
    if (!Inside(table, static_cast<u64>(count) * TPL_DESCRIPTOR_SIZE, size)) return TPL_RESULT_TRUNCATED;

    u32 cluts = 0;
    // Palettes are counted first so that each vector gets its final size at once. The descriptors
    // hold addresses of its elements, which later growth could move.
    for (u32 i = 0; i < count; ++i) cluts += Host::LoadBE32(file + table + i * TPL_DESCRIPTOR_SIZE + 4) != 0;
    palette->headers.assign(count, TPLHeader{});
    palette->cluts.assign(cluts, TPLClutHeader{});
    palette->descriptors.assign(count, TPLDescriptor{nullptr, nullptr});
    u32 nextClut = 0;
    for (u32 i = 0; i < count; ++i) {
        const u8* entry = file + table + i * TPL_DESCRIPTOR_SIZE;
        s32 result = ReadImage(file, size, Host::LoadBE32(entry), &palette->headers[i]);
        if (result != TPL_RESULT_OK) return result;
        palette->descriptors[i].textureHeader = &palette->headers[i];
        // A descriptor is two offsets, the image header's and the palette header's; 0 in the
        // second means no palette.
        u32 clutOffset = Host::LoadBE32(entry + 4);
        if (clutOffset != 0) {
            TPLClutHeader* clut = &palette->cluts[nextClut++];
            result = ReadClut(file, size, clutOffset, palette->headers[i], clut);
            if (result != TPL_RESULT_OK) return result;
            palette->descriptors[i].CLUTHeader = clut;
        }
    }
    // Set only after every image has been read, so numDescriptors never counts a half-filled
    // table.
    palette->versionNumber = TPL_VERSION;
    palette->numDescriptors = count;
    palette->descriptorArray = palette->descriptors.data();
    return TPL_RESULT_OK;
}

}  // namespace

s32 TPLBind(TPLPalette* palette, void* file, u32 size) {
    if (!palette) return TPL_RESULT_INVALID;
    // Emptied before the file is looked at, so a palette can be bound again, and even a null file
    // leaves no old descriptors behind.
    TPLUnbind(palette);
    if (!file) return TPL_RESULT_INVALID;
    s32 result = Bind(palette, static_cast<const u8*>(file), size);
    if (result != TPL_RESULT_OK) TPLUnbind(palette);
    return result;
}

TPLDescriptor* TPLGet(TPLPalette* palette, u32 id) {
    // An empty palette has numDescriptors 0, so every id is refused before the null array is
    // indexed.
    if (!palette || id >= palette->numDescriptors) return nullptr;
    return &palette->descriptorArray[id];
}

// Drops only the tables; the file's memory stays with the caller. Descriptors obtained earlier
// from TPLGet are no longer valid.
void TPLUnbind(TPLPalette* palette) {
    if (!palette) return;
    palette->versionNumber = 0;
    palette->numDescriptors = 0;
    palette->descriptorArray = nullptr;
    palette->descriptors.clear();
    palette->headers.clear();
    palette->cluts.clear();
}
