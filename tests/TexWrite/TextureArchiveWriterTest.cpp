// The texture archive writer: pages come back from the archive, loaded in place, as
// textures of a texture manager with the ids Hash64 of their names and their texels;
// pages the graphics processor cannot take are refused and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/World/CWorld.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXTexEncode.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/TempDir.h"
#include "tools/texwrite/TextureArchiveWriter.h"

namespace {

using namespace NOX;

// The bytes step by 7 and wrap at 256: seed 1 starts with 1, 8, 15, 22 as the first texel.
// Neighbouring texels and the four channels of a texel therefore differ, so a swap of either shows
// up in the comparison, and different seeds tell pages apart.
TexWrite::Page MakePage(const std::string& name, uint32_t width, uint32_t height, uint8_t seed) {
    TexWrite::Page page;
    page.name = name;
    page.width = width;
    page.height = height;
    page.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < page.rgba.size(); ++i) page.rgba[i] = static_cast<uint8_t>(i * 7 + seed);
    return page;
}

}  // namespace

TEST(TextureArchiveWriter, PagesLoadBackByTheHashOfTheirNamesWithTheirTexels) {
    // In GX's 4x4 tiles the first page takes eight and the second exactly one, so both the order
    // of tiles and the order inside a tile are tried.
    const std::vector<TexWrite::Page> pages = {MakePage("Big_Title", 16, 8, 1), MakePage("Icons", 4, 4, 99)};
    TexWrite::TextureArchiveFiles files;
    std::string error;
    ASSERT_TRUE(TexWrite::BuildTextureArchive(pages, files, error)) << error;

    TestSupport::MemoryFileSystem fs;
    // The three files share one base name, since StartLoad is given only the image's.
    fs.Put("host:pages.bin", files.image);
    fs.Put("host:pages.ptr", files.pointers);
    fs.Put("host:pages.res", files.resources);
    // Declared outside the block below because the loaded objects live in it: manager, the
    // textures and their texels are read after the archive is gone, so ReleaseMemory comes last.
    CWIIArchiveMemory memory;
    CWorldTextureList* manager = nullptr;
    {
        CWIIArchive archive("Load");
        ASSERT_EQ(archive.StartLoad("host:pages.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(manager);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        EXPECT_EQ(archive.GetResourceFailures(), 0u);
        archive.EndLoad();
    }
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetSize(), 2u);
    for (const TexWrite::Page& page : pages) {
        // Ids ignore case, as the libraries' lookups do.
        const u64 id = Hash64(page.name.c_str());
        // Looking up by id keeps the test independent of the order of the textures in the list.
        ITexture* found = manager->Find([id](const ITexture* t) { return t && t->GetId().GetHash() == id; });
        ASSERT_NE(found, nullptr) << page.name;
        CWIITexture2d* texture = dynamic_cast<CWIITexture2d*>(found);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(0), page.width);
        EXPECT_EQ(texture->GetHeight(0), page.height);
        std::vector<uint8_t> rgba(page.rgba.size());
        const u8* texels = static_cast<const u8*>(texture->GetNativeSurface(0, 0));
        ASSERT_NE(texels, nullptr);
        // The surface holds tiled texels, which must be decoded to plain rows of RGBA before they
        // can be compared with the page.
        ASSERT_TRUE(GXTexEncode::DecodeLevel(texels, page.width, page.height, GX_TF_RGBA8, rgba.data()));
        EXPECT_EQ(rgba, page.rgba) << page.name;
    }
    memory.ReleaseMemory();
}

TEST(TextureArchiveWriter, RefusesPagesItCannotStoreAndWritesNothing) {
    struct Case {
        const char* why;
        std::vector<TexWrite::Page> pages;
    };
    TexWrite::Page shortTexels = MakePage("Short", 8, 8, 0);
    // An 8x8 page needs 256 bytes, so 10 are far too few.
    shortTexels.rgba.resize(10);
    // Each case breaks one rule alone: 2048 and 1 are both powers of two, so only the size limit
    // can refuse that page, and the two icon pages are valid by themselves but get the same id.
    const Case cases[] = {
        {"no pages", {}},
        {"a side that is not a power of two", {MakePage("Odd", 12, 8, 0)}},
        {"a side beyond the largest", {MakePage("Huge", 2048, 1, 0)}},
        {"texels missing", {shortTexels}},
        {"one name twice, in other case", {MakePage("Icons", 4, 4, 0), MakePage("ICONS", 4, 4, 1)}},
    };
    // All cases aim at the same name, so a file left by one would also fail the cases after it.
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TexWrite::WriteTextureArchive(c.pages, dir.Join("out.bin"), error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        EXPECT_FALSE(std::filesystem::exists(dir.Join("out.bin"))) << c.why;
        EXPECT_FALSE(std::filesystem::exists(dir.Join("out.res"))) << c.why;
    }
    std::string error;
    // A good page in the same folder shows that the refusals came from the pages. Its folder "sub"
    // does not exist yet, and the given extension is replaced by those of the three files.
    ASSERT_TRUE(TexWrite::WriteTextureArchive({MakePage("Fine", 2, 2, 0)}, dir.Join("sub/out.lib"), error)) << error;
    for (const char* ext : {".bin", ".ptr", ".res"}) EXPECT_TRUE(std::filesystem::exists(dir.Join(std::string("sub/out") + ext)));
}
