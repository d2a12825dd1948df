/*
 * Images built in memory are serialised by the writer, bound back with TPLBind and compared field
 * by field, mostly using one three-image sample whose sizes and offsets are known. Other tests cut
 * that sample short or overwrite a single header field, and expect a particular error code and a
 * palette without descriptors. The last ones cover the split 32-bit palette and images indexed
 * from plain RGBA pictures, which are decoded again to show that indices and palettes agree. Bound
 * descriptors point into the file's bytes, so the buffer has to stay alive and unmoved while they
 * are read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/TPL/TPL.h"
#include "Platform/TPL/TPLWriter.h"

namespace {

// The texel buffer gets exactly the size GX computes, whole tiles included, so that the writer
// accepts it; one level turns the mipmap flag off. A 5 x 3 C8 image rounds up to one 8 x 4 tile of
// 32 bytes, and a 16 x 8 RGBA8 image with three levels takes 512 + 128 + 64 = 704.
TPLWriter::Image MakeImage(u16 width, u16 height, u32 format, u32 levels, u8 fill) {
    TPLWriter::Image image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.levels = levels;
    image.texels.assign(GXGetTexBufferSize(width, height, format, levels > 1, static_cast<u8>(levels)), fill);
    return image;
}

// Three images: a mipmapped RGBA8, a C8 with an RGB5A3 palette, and a 4 x 4 I4.
std::vector<TPLWriter::Image> Sample() {
    // The byte offsets checked and damaged below depend on this order and on the middle image
    // being the one with a palette.
    std::vector<TPLWriter::Image> images;
    images.push_back(MakeImage(16, 8, GX_TF_RGBA8, 3, 0x11));
    images.back().wrapS = 1;
    images.back().minFilter = 5;
    // A half is exact in binary, so the tests can compare the bias with plain equality.
    images.back().lodBias = -0.5f;
    images.push_back(MakeImage(5, 3, GX_TF_C8, 1, 0x22));
    images.back().hasPalette = true;
    images.back().paletteFormat = GX_TL_RGB5A3;
    images.back().paletteEntries = 3;
    // Three entries of two bytes each, all six bytes different, so that a swapped or shifted byte
    // shows.
    images.back().palette = {1, 2, 3, 4, 5, 6};
    images.push_back(MakeImage(4, 4, GX_TF_I4, 1, 0x33));
    return images;
}

// EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
// returning void; after a failed write the caller still gets whatever the vector holds.
std::vector<u8> SampleFile() {
    std::vector<u8> file;
    EXPECT_TRUE(TPLWriter::Write(Sample(), &file));
    return file;
}

}  // namespace

TEST(TPL, TheWriterLaysOutABigEndianTableOverAlignedData) {
    std::vector<u8> file = SampleFile();
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(Host::LoadBE32(&file[0]), 0x0020AF30u);
    EXPECT_EQ(Host::LoadBE32(&file[4]), 3u);
    EXPECT_EQ(Host::LoadBE32(&file[8]), 12u);
    // Image headers follow the table; the palette header follows its image's header.
    EXPECT_EQ(Host::LoadBE32(&file[12]), 36u);
    // A zero palette offset marks an image without one. The other offsets add up from the record
    // sizes: 12 for the file header plus 3 table entries of 8 gives 36, a 36-byte image header
    // leads to 72, another to the palette header at 108, and its 12 bytes to 120.
    EXPECT_EQ(Host::LoadBE32(&file[16]), 0u);
    EXPECT_EQ(Host::LoadBE32(&file[20]), 72u);
    EXPECT_EQ(Host::LoadBE32(&file[24]), 108u);
    EXPECT_EQ(Host::LoadBE32(&file[28]), 120u);
    const u8* h = &file[36];
    // Height is stored before width, so the 16 x 8 image reads 8 first.
    EXPECT_EQ(Host::LoadBE16(h), 8u);
    EXPECT_EQ(Host::LoadBE16(h + 2), 16u);
    EXPECT_EQ(Host::LoadBE32(h + 4), static_cast<u32>(GX_TF_RGBA8));
    EXPECT_EQ(Host::LoadBE32(h + 8) % 32, 0u);
    EXPECT_EQ(Host::LoadBEFloat(h + 28), -0.5f);
    // Minimum and maximum LOD are single bytes, and the level count is their difference plus one:
    // 2 - 0 + 1 = 3.
    EXPECT_EQ(h[33], 0);
    EXPECT_EQ(h[34], 2);  // maximum LOD: three levels
    EXPECT_EQ(file.size() % 32, 0u);
}

TEST(TPL, BindGivesEveryImageAndPaletteWithAddressesIntoTheFile) {
    std::vector<u8> file = SampleFile();
    TPLPalette palette;
    ASSERT_EQ(TPLBind(&palette, file.data(), static_cast<u32>(file.size())), TPL_RESULT_OK);
    EXPECT_EQ(palette.versionNumber, TPL_VERSION);
    ASSERT_EQ(palette.numDescriptors, 3u);

    TPLDescriptor* rgba = TPLGet(&palette, 0);
    ASSERT_NE(rgba, nullptr);
    const TPLHeader& r = *rgba->textureHeader;
    EXPECT_EQ(r.width, 16);
    EXPECT_EQ(r.height, 8);
    EXPECT_EQ(r.wrapS, 1u);
    EXPECT_EQ(r.minFilter, 5u);
    EXPECT_EQ(r.LODBias, -0.5f);
    EXPECT_EQ(r.maxLOD - r.minLOD + 1, 3);
    // The size covers the whole mipmap chain, 704 bytes here, not just the 512 of the base level.
    EXPECT_EQ(r.dataSize, GXGetTexBufferSize(16, 8, GX_TF_RGBA8, GX_TRUE, 3));
    EXPECT_EQ(rgba->CLUTHeader, nullptr);
    // The texels are not copied out: their address lies within the caller's buffer, and their end
    // may at most touch the buffer's end.
    EXPECT_TRUE(r.data >= file.data() && r.data + r.dataSize <= file.data() + file.size());
    EXPECT_EQ(r.data[0], 0x11);

    TPLDescriptor* c8 = TPLGet(&palette, 1);
    ASSERT_NE(c8, nullptr);
    ASSERT_NE(c8->CLUTHeader, nullptr);
    EXPECT_EQ(c8->CLUTHeader->numEntries, 3);
    EXPECT_EQ(c8->CLUTHeader->format, static_cast<u32>(GX_TL_RGB5A3));
    EXPECT_EQ(std::vector<u8>(c8->CLUTHeader->data, c8->CLUTHeader->data + 6), (std::vector<u8>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(c8->textureHeader->data[0], 0x22);
    // A 4 x 4 I4 image still fills a whole 32-byte tile, so byte 7 belongs to it.
    EXPECT_EQ(TPLGet(&palette, 2)->textureHeader->data[7], 0x33);
    // The index equal to the count is the first one out of range; it gives null, as does a null
    // palette.
    EXPECT_EQ(TPLGet(&palette, 3), nullptr);
    EXPECT_EQ(TPLGet(nullptr, 0), nullptr);

    TPLUnbind(&palette);
    EXPECT_EQ(palette.numDescriptors, 0u);
    EXPECT_EQ(TPLGet(&palette, 0), nullptr);
}

TEST(TPL, EveryTruncationIsRefusedAndLeavesThePaletteEmpty) {
    std::vector<u8> file = SampleFile();
    // The last byte any table or data needs: the file is padded to 32 behind it.
    u32 needed = 0;
    {
        TPLPalette palette;
        ASSERT_EQ(TPLBind(&palette, file.data(), static_cast<u32>(file.size())), TPL_RESULT_OK);
        // The third image's texels are the last content in the file, so their end is the shortest
        // length that can still bind.
        const TPLHeader& last = *TPLGet(&palette, 2)->textureHeader;
        needed = static_cast<u32>(last.data + last.dataSize - file.data());
    }
    for (u32 size = 0; size < needed; ++size) {
        // A copy of just that length, so that any read beyond it is caught.
        std::unique_ptr<u8[]> cut(new u8[size]);
        std::memcpy(cut.get(), file.data(), size);
        TPLPalette palette;
        // Even at size 0 the pointer is not null, since new[] of zero elements returns a valid
        // address. The result is therefore TRUNCATED, not the INVALID that a null file gets.
        s32 result = TPLBind(&palette, cut.get(), size);
        EXPECT_EQ(result, TPL_RESULT_TRUNCATED) << size;
        EXPECT_EQ(palette.numDescriptors, 0u) << size;
        EXPECT_EQ(TPLGet(&palette, 0), nullptr);
    }
    TPLPalette palette;
    // The exact boundary: one byte less was refused in the loop's last round, and the padding
    // behind the content is not required.
    EXPECT_EQ(TPLBind(&palette, file.data(), needed), TPL_RESULT_OK);
}

// Each case damages one field in a fresh copy of a good file, so its result code can only come
// from that field.
TEST(TPL, CorruptHeadersAreRefused) {
    const std::vector<u8> good = SampleFile();
    struct Case {
        const char* what;
        std::size_t offset;
        u32 value;  // stored big-endian at offset (a byte when width is 1)
        int width;
        s32 result;
    } cases[] = {
        {"version", 0, 0x0020AF31, 4, TPL_RESULT_INVALID},
        {"image count", 4, 0xFFFFFFFF, 4, TPL_RESULT_INVALID},
        {"table offset", 8, 0xFFFFFFF0, 4, TPL_RESULT_TRUNCATED},
        {"image header offset", 12, 0xFFFFFFFF, 4, TPL_RESULT_TRUNCATED},
        {"palette header offset", 24, 0x7FFFFFFF, 4, TPL_RESULT_TRUNCATED},
        {"texel data offset", 36 + 8, 0xFFFFFFE0, 4, TPL_RESULT_TRUNCATED},
        {"unknown format", 36 + 4, 99, 4, TPL_RESULT_FORMAT},
        {"zero width", 36 + 2, 0, 2, TPL_RESULT_FORMAT},
        {"maximum below minimum LOD", 36 + 33, 3, 1, TPL_RESULT_FORMAT},
        {"more levels than the size allows", 36 + 34, 5, 1, TPL_RESULT_FORMAT},
        {"huge image", 36 + 2, 0xFFFF, 2, TPL_RESULT_TRUNCATED},
        {"unknown palette format", 108 + 4, 3, 4, TPL_RESULT_FORMAT},
        {"palette beyond the end", 108, 0xFFFF, 2, TPL_RESULT_TRUNCATED},
    };
    // The offsets close to 2^32 catch bounds checks done in 32 bits: 0xFFFFFFF0 plus the 24 bytes
    // of the table wraps to 8, which would look inside the file. Among the LOD cases, a minimum of
    // 3 lies above the maximum of 2, and a maximum of 5 asks for six levels where a 16-wide image
    // has five (16, 8, 4, 2, 1).
    for (const Case& c : cases) {
        std::vector<u8> file = good;
        if (c.width == 4) Host::StoreBE32(&file[c.offset], c.value);
        else if (c.width == 2) Host::StoreBE16(&file[c.offset], static_cast<u16>(c.value));
        else file[c.offset] = static_cast<u8>(c.value);
        TPLPalette palette;
        EXPECT_EQ(TPLBind(&palette, file.data(), static_cast<u32>(file.size())), c.result) << c.what;
        EXPECT_EQ(palette.numDescriptors, 0u) << c.what;
    }
    TPLPalette palette;
    EXPECT_EQ(TPLBind(&palette, nullptr, 100), TPL_RESULT_INVALID);
    // The cast only satisfies the non-const parameter; the call has a good file but nowhere to put
    // the result.
    EXPECT_EQ(TPLBind(nullptr, const_cast<u8*>(good.data()), static_cast<u32>(good.size())), TPL_RESULT_INVALID);
}

// The images are built anew before each change, so every refusal has a single cause: one texel
// byte too few, one palette byte too many, an unknown format, no levels.
TEST(TPL, TheWriterRefusesImagesWhoseDataDoNotMatchTheirFormat) {
    std::vector<u8> file = {42};
    std::vector<TPLWriter::Image> images = Sample();
    images[0].texels.pop_back();
    EXPECT_FALSE(TPLWriter::Write(images, &file));
    images = Sample();
    images[1].palette.push_back(0);
    EXPECT_FALSE(TPLWriter::Write(images, &file));
    images = Sample();
    images[2].format = 99;
    EXPECT_FALSE(TPLWriter::Write(images, &file));
    images = Sample();
    images[2].levels = 0;
    EXPECT_FALSE(TPLWriter::Write(images, &file));
    // The 42 put in at the start is still there, so a refused write leaves the caller's buffer as
    // it was.
    EXPECT_EQ(file, std::vector<u8>{42});
    // No image at all is a file of its header alone.
    ASSERT_TRUE(TPLWriter::Write({}, &file));
    TPLPalette palette;
    EXPECT_EQ(TPLBind(&palette, file.data(), static_cast<u32>(file.size())), TPL_RESULT_OK);
    EXPECT_EQ(palette.numDescriptors, 0u);
}

// 32-bit palette entries are two IA8 palettes: the blue and alpha one lies right after
// the image's texels (where the engine's textures read it), the red and green one where
// the palette header points. Both must lie inside the file.
TEST(TPL, TwoPalettesLieAfterTheTexelsAndWhereTheHeaderPoints) {
    TPLWriter::Image image = MakeImage(4, 4, GX_TF_C8, 1, 0x01);
    image.hasPalette = true;
    image.paletteFormat = TPL_CLUT_FORMAT_TWO_IA8;
    image.paletteEntries = 2;
    image.palette = {0x11, 0x12, 0x21, 0x22, 0xB1, 0xB2, 0xC1, 0xC2};  // red-green entries, then blue-alpha
    std::vector<u8> file;
    ASSERT_TRUE(TPLWriter::Write({image}, &file));
    TPLPalette palette;
    ASSERT_EQ(TPLBind(&palette, file.data(), static_cast<u32>(file.size())), TPL_RESULT_OK);
    const TPLDescriptor* d = TPLGet(&palette, 0);
    ASSERT_NE(d->CLUTHeader, nullptr);
    EXPECT_EQ(d->CLUTHeader->format, static_cast<u32>(TPL_CLUT_FORMAT_TWO_IA8));
    // The size counts one of the two palettes: 2 entries of 2 bytes, half of the 8 bytes given to
    // the writer.
    EXPECT_EQ(d->CLUTHeader->dataSize, 4u);
    EXPECT_EQ(d->CLUTHeader->secondData, d->textureHeader->data + d->textureHeader->dataSize);
    EXPECT_EQ(std::vector<u8>(d->CLUTHeader->secondData, d->CLUTHeader->secondData + 4),
              (std::vector<u8>{0xB1, 0xB2, 0xC1, 0xC2}));
    EXPECT_EQ(std::vector<u8>(d->CLUTHeader->data, d->CLUTHeader->data + 4), (std::vector<u8>{0x11, 0x12, 0x21, 0x22}));
    // The file order is texels, blue-alpha, red-green, the reverse of the order in which the image
    // holds its two palettes.
    EXPECT_GT(d->CLUTHeader->data, d->CLUTHeader->secondData);

    // Texels moved to the end of the file leave no room for the second palette.
    std::vector<u8> moved = file;
    // Texels starting here end exactly at the end of the file, so they pass their own bounds check
    // and only the palette behind them falls outside. The field to change is found through the
    // table: the first entry gives the image header, and the data offset is 8 bytes into it.
    const u32 end = static_cast<u32>(file.size()) - d->textureHeader->dataSize;
    Host::StoreBE32(&moved[Host::LoadBE32(&moved[12]) + 8], end);
    TPLPalette cut;
    EXPECT_EQ(TPLBind(&cut, moved.data(), static_cast<u32>(moved.size())), TPL_RESULT_TRUNCATED);
}

// Colour-indexed images made from pictures decode back to the picture, in every palette
// format; a picture with more colours than the indices reach is refused.
TEST(TPL, IndexedImagesHoldEveryColourOfTheirPicture) {
    // Red, blue, red, white. Every channel is 0 or 255 and every pixel opaque, so RGB565 and
    // RGB5A3 lose nothing and the decoded picture can be compared exactly.
    const u8 picture[4 * 4] = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255};  // 2 x 2
    struct Case {
        u32 format, palette;
    } cases[] = {{GX_TF_C4, GX_TL_RGB565}, {GX_TF_C8, GX_TL_RGB5A3}, {GX_TF_C14X2, GX_TL_RGB5A3},
                 {GX_TF_C8, TPL_CLUT_FORMAT_TWO_IA8}};
    for (const Case& c : cases) {
        TPLWriter::Image image;
        // Two levels, 2 x 2 and 1 x 1: the smaller one is what brings the average colour into the
        // palette.
        ASSERT_TRUE(TPLWriter::MakeIndexedImage(picture, 2, 2, c.format, 2, c.palette, &image)) << c.format;
        EXPECT_EQ(image.paletteEntries, 4u);  // three colours and their average
        std::vector<u8> file;
        ASSERT_TRUE(TPLWriter::Write({image}, &file));
        TPLPalette palette;
        ASSERT_EQ(TPLBind(&palette, file.data(), static_cast<u32>(file.size())), TPL_RESULT_OK);
        const TPLDescriptor* d = TPLGet(&palette, 0);
        u8 rgba[16];
        // Both palettes are read through the same indices. An IA8 entry decodes to its intensity
        // in the first three channels and its alpha in the fourth, so intensity carries red or
        // blue and alpha carries green or alpha. A red pixel comes out as 255, 255, 255, 0 from
        // the first and 0, 0, 0, 255 from the second, which merge to 255, 0, 0, 255.
        if (c.palette == TPL_CLUT_FORMAT_TWO_IA8) {
            u8 rg[16], ba[16];
            GXTexEncode::DecodeLevel(d->textureHeader->data, 2, 2, c.format, rg,
                                     reinterpret_cast<const u16*>(d->CLUTHeader->data), 4, GX_TL_IA8);
            GXTexEncode::DecodeLevel(d->textureHeader->data, 2, 2, c.format, ba,
                                     reinterpret_cast<const u16*>(d->CLUTHeader->secondData), 4, GX_TL_IA8);
            for (int t = 0; t < 4; ++t) {
                rgba[4 * t] = rg[4 * t];
                rgba[4 * t + 1] = rg[4 * t + 3];
                rgba[4 * t + 2] = ba[4 * t];
                rgba[4 * t + 3] = ba[4 * t + 3];
            }
        } else {
            GXTexEncode::DecodeLevel(d->textureHeader->data, 2, 2, c.format, rgba,
                                     reinterpret_cast<const u16*>(d->CLUTHeader->data), 4, c.palette);
        }
        EXPECT_EQ(std::vector<u8>(rgba, rgba + 16), std::vector<u8>(picture, picture + 16)) << c.format;
    }
    std::vector<u8> many(17 * 4);
    // Seventeen reds from 0 to 128 in steps of 8, which stay distinct even in 5 bits. That is one
    // more than the 16 values of a C4 index, while C8 has room for 256.
    for (int i = 0; i < 17; ++i) many[4 * i] = static_cast<u8>(i * 8), many[4 * i + 3] = 255;
    TPLWriter::Image image;
    EXPECT_FALSE(TPLWriter::MakeIndexedImage(many.data(), 17, 1, GX_TF_C4, 1, GX_TL_RGB5A3, &image));
    EXPECT_TRUE(TPLWriter::MakeIndexedImage(many.data(), 17, 1, GX_TF_C8, 1, GX_TL_RGB5A3, &image));
    // Refused for its format, not its colours: RGBA8 has no indices.
    EXPECT_FALSE(TPLWriter::MakeIndexedImage(many.data(), 17, 1, GX_TF_RGBA8, 1, GX_TL_RGB5A3, &image));
}
