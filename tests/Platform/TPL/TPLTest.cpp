#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/TPL/TPL.h"
#include "Platform/TPL/TPLWriter.h"

namespace {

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
    std::vector<TPLWriter::Image> images;
    images.push_back(MakeImage(16, 8, GX_TF_RGBA8, 3, 0x11));
    images.back().wrapS = 1;
    images.back().minFilter = 5;
    images.back().lodBias = -0.5f;
    images.push_back(MakeImage(5, 3, GX_TF_C8, 1, 0x22));
    images.back().hasPalette = true;
    images.back().paletteFormat = GX_TL_RGB5A3;
    images.back().paletteEntries = 3;
    images.back().palette = {1, 2, 3, 4, 5, 6};
    images.push_back(MakeImage(4, 4, GX_TF_I4, 1, 0x33));
    return images;
}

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
    EXPECT_EQ(Host::LoadBE32(&file[16]), 0u);
    EXPECT_EQ(Host::LoadBE32(&file[20]), 72u);
    EXPECT_EQ(Host::LoadBE32(&file[24]), 108u);
    EXPECT_EQ(Host::LoadBE32(&file[28]), 120u);
    const u8* h = &file[36];
    EXPECT_EQ(Host::LoadBE16(h), 8u);
    EXPECT_EQ(Host::LoadBE16(h + 2), 16u);
    EXPECT_EQ(Host::LoadBE32(h + 4), static_cast<u32>(GX_TF_RGBA8));
    EXPECT_EQ(Host::LoadBE32(h + 8) % 32, 0u);
    EXPECT_EQ(Host::LoadBEFloat(h + 28), -0.5f);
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
    EXPECT_EQ(r.dataSize, GXGetTexBufferSize(16, 8, GX_TF_RGBA8, GX_TRUE, 3));
    EXPECT_EQ(rgba->CLUTHeader, nullptr);
    EXPECT_TRUE(r.data >= file.data() && r.data + r.dataSize <= file.data() + file.size());
    EXPECT_EQ(r.data[0], 0x11);

    TPLDescriptor* c8 = TPLGet(&palette, 1);
    ASSERT_NE(c8, nullptr);
    ASSERT_NE(c8->CLUTHeader, nullptr);
    EXPECT_EQ(c8->CLUTHeader->numEntries, 3);
    EXPECT_EQ(c8->CLUTHeader->format, static_cast<u32>(GX_TL_RGB5A3));
    EXPECT_EQ(std::vector<u8>(c8->CLUTHeader->data, c8->CLUTHeader->data + 6), (std::vector<u8>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(c8->textureHeader->data[0], 0x22);
    EXPECT_EQ(TPLGet(&palette, 2)->textureHeader->data[7], 0x33);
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
        const TPLHeader& last = *TPLGet(&palette, 2)->textureHeader;
        needed = static_cast<u32>(last.data + last.dataSize - file.data());
    }
    for (u32 size = 0; size < needed; ++size) {
        // A copy of just that length, so that any read beyond it is caught.
        std::unique_ptr<u8[]> cut(new u8[size]);
        std::memcpy(cut.get(), file.data(), size);
        TPLPalette palette;
        s32 result = TPLBind(&palette, cut.get(), size);
        EXPECT_EQ(result, TPL_RESULT_TRUNCATED) << size;
        EXPECT_EQ(palette.numDescriptors, 0u) << size;
        EXPECT_EQ(TPLGet(&palette, 0), nullptr);
    }
    TPLPalette palette;
    EXPECT_EQ(TPLBind(&palette, file.data(), needed), TPL_RESULT_OK);
}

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
    EXPECT_EQ(TPLBind(nullptr, const_cast<u8*>(good.data()), static_cast<u32>(good.size())), TPL_RESULT_INVALID);
}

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
    EXPECT_EQ(file, std::vector<u8>{42});
    // No image at all is a file of its header alone.
    ASSERT_TRUE(TPLWriter::Write({}, &file));
    TPLPalette palette;
    EXPECT_EQ(TPLBind(&palette, file.data(), static_cast<u32>(file.size())), TPL_RESULT_OK);
    EXPECT_EQ(palette.numDescriptors, 0u);
}
