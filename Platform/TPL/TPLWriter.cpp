#include "Platform/TPL/TPLWriter.h"

#include <algorithm>

#include "Platform/GX/GX.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/TPL/TPL.h"

namespace TPLWriter {
namespace {

u32 Align32(u64 n) { return static_cast<u32>((n + 31) & ~u64(31)); }

u32 TexelBytes(const Image& image) {
    if (image.levels == 0 || image.levels > 255) return 0;
    return GXGetTexBufferSize(image.width, image.height, image.format, image.levels > 1 ? GX_TRUE : GX_FALSE,
                              static_cast<u8>(image.levels));
}

u32 PaletteBytes(const Image& image) {
    return static_cast<u32>(image.paletteEntries) * (image.paletteFormat == TPL_CLUT_FORMAT_TWO_IA8 ? 4u : 2u);
}

}  // namespace

bool Write(const std::vector<Image>& images, std::vector<u8>* out) {
    if (!out || images.size() > TPL_MAX_IMAGES) return false;
    const u32 count = static_cast<u32>(images.size());
    u64 end = TPL_FILE_HEADER_SIZE + u64(count) * TPL_DESCRIPTOR_SIZE;
    std::vector<u32> headerAt(count), clutAt(count, 0), dataAt(count), paletteAt(count, 0);
    for (u32 i = 0; i < count; ++i) {
        const Image& image = images[i];
        u32 bytes = TexelBytes(image);
        if (bytes == 0 || image.texels.size() != bytes || image.width == 0 || image.height == 0) return false;
        if (image.hasPalette && (image.palette.size() != PaletteBytes(image) || image.paletteEntries == 0)) return false;
        headerAt[i] = static_cast<u32>(end);
        end += TPL_IMAGE_HEADER_SIZE;
        if (image.hasPalette) {
            clutAt[i] = static_cast<u32>(end);
            end += TPL_CLUT_HEADER_SIZE;
        }
    }
    // Texel and palette data start on 32-byte boundaries, as the graphics processor reads them.
    for (u32 i = 0; i < count; ++i) {
        dataAt[i] = Align32(end);
        end = u64(dataAt[i]) + images[i].texels.size();
        if (images[i].hasPalette && images[i].paletteFormat == TPL_CLUT_FORMAT_TWO_IA8) {
            // The blue and alpha palette right after the texels, where the reader looks
            // for it; the red and green one where the palette header points.
            end += images[i].palette.size() / 2;
            paletteAt[i] = Align32(end);
            end = u64(paletteAt[i]) + images[i].palette.size() / 2;
        } else if (images[i].hasPalette) {
            paletteAt[i] = Align32(end);
            end = u64(paletteAt[i]) + images[i].palette.size();
        }
        if (end > 0x7FFFFFFFu) return false;
    }

    std::vector<u8> file(Align32(end), 0);
    Host::StoreBE32(&file[0], TPL_VERSION);
    Host::StoreBE32(&file[4], count);
    Host::StoreBE32(&file[8], TPL_FILE_HEADER_SIZE);
    for (u32 i = 0; i < count; ++i) {
        const Image& image = images[i];
        u8* entry = &file[TPL_FILE_HEADER_SIZE + i * TPL_DESCRIPTOR_SIZE];
        Host::StoreBE32(entry, headerAt[i]);
        Host::StoreBE32(entry + 4, clutAt[i]);
        u8* h = &file[headerAt[i]];
        Host::StoreBE16(h, image.height);
        Host::StoreBE16(h + 2, image.width);
        Host::StoreBE32(h + 4, image.format);
        Host::StoreBE32(h + 8, dataAt[i]);
        Host::StoreBE32(h + 12, image.wrapS);
        Host::StoreBE32(h + 16, image.wrapT);
        Host::StoreBE32(h + 20, image.minFilter);
        Host::StoreBE32(h + 24, image.magFilter);
        Host::StoreBEFloat(h + 28, image.lodBias);
        h[32] = image.edgeLODEnable;
        h[33] = 0;                                      // minimum LOD
        h[34] = static_cast<u8>(image.levels - 1);      // maximum LOD
        h[35] = 0;
        std::copy(image.texels.begin(), image.texels.end(), file.begin() + dataAt[i]);
        if (image.hasPalette) {
            u8* c = &file[clutAt[i]];
            Host::StoreBE16(c, image.paletteEntries);
            Host::StoreBE32(c + 4, image.paletteFormat);
            Host::StoreBE32(c + 8, paletteAt[i]);
            if (image.paletteFormat == TPL_CLUT_FORMAT_TWO_IA8) {
                const std::size_t half = image.palette.size() / 2;
                std::copy(image.palette.begin(), image.palette.begin() + half, file.begin() + paletteAt[i]);
                std::copy(image.palette.begin() + half, image.palette.end(),
                          file.begin() + dataAt[i] + image.texels.size());
            } else {
                std::copy(image.palette.begin(), image.palette.end(), file.begin() + paletteAt[i]);
            }
        }
    }
    out->swap(file);
    return true;
}

}  // namespace TPLWriter
