// The still-picture layers: the three layouts of a graphics library, the counted loads
// and the opacity of the vertices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/WIIRegistrations.h"
#include "GenericLib/QWHash.h"
#include "Main/Backgrounds/CQW_BackgroundLoadedTxt.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"
#include "tests/Main/Model/ModelTestSupport.h"
#include "tools/texwrite/GfxLibWriter.h"
#include "tools/texwrite/TextureArchiveWriter.h"

namespace {

// A library "<name>.lib" of one 64 x 64 page whose textures are the names given, each
// the page's top-left 16 x 16 block.
void PutLibrary(ModelTest::Disc& disc, const std::string& name, const std::vector<std::string>& textures) {
    TexWrite::Page page;
    page.name = name + "Page";
    page.width = page.height = 64;
    page.rgba.assign(64 * 64 * 4, 200);
    TexWrite::TextureArchiveFiles files;
    std::string error;
    ASSERT_TRUE(TexWrite::BuildTextureArchive({page}, files, error)) << error;
    disc.Put("GfxPak\\" + name + ".bin", files.image);
    disc.Put("GfxPak\\" + name + ".ptr", files.pointers);
    disc.Put("GfxPak\\" + name + ".res", files.resources);
    TexWrite::GfxLibrary library;
    library.resources.push_back({name + ".tga", false});
    library.pages.push_back({page.name, 0, 64, 64});
    for (const std::string& t : textures) library.textures.push_back({static_cast<s32>(QBID(t.c_str())), 0, 0, 16, 0, 16, false});
    std::string bytes;
    ASSERT_TRUE(TexWrite::BuildGfxLibrary(library, bytes, 3));
    disc.Put("GfxPak\\" + name + ".lib", bytes);
}

class LoadedTxtTest : public ::testing::Test {
protected:
    void SetUp() override {
        NOX::RegisterPlatformClasses();
        savedSize = CQW_ZPlayerCfg::s_vScreenSize;
        savedRatio = CQW_ZPlayerCfg::s_vSizeRatio;
        CQW_ZPlayerCfg::s_vScreenSize = NOX::GVector2(640.0f, 448.0f);
        CQW_ZPlayerCfg::s_vSizeRatio = NOX::GVector2(1.0f, 1.0f);
        PutLibrary(disc, "one", {"one"});
        PutLibrary(disc, "band", {"band1", "band2", "band3", "band4", "band5", "band6"});
        PutLibrary(disc, "quad", {"quadA", "quadB", "quadC", "quadD"});
        CQW_BackgroundLoadedTxt::SetTextureCache(&cache);
    }
    void TearDown() override {
        CQW_BackgroundLoadedTxt::SetTextureCache(nullptr);
        cache.UnloadLibraries();
        CQW_ZPlayerCfg::s_vScreenSize = savedSize;
        CQW_ZPlayerCfg::s_vSizeRatio = savedRatio;
    }
    // Quad q's top-left corner and size.
    static std::vector<float> Rect(const CQW_BackgroundLoadedTxt& layer, unsigned int q) {
        const NOX::GVector2* p = layer.GetPositions() + 4 * q;
        return {p[0].x, p[0].y, p[3].x - p[0].x, p[3].y - p[0].y};
    }

    ModelTest::Disc disc;
    CQW_ZPlayerTxtMng cache;
    NOX::GVector2 savedSize, savedRatio;
};

TEST_F(LoadedTxtTest, TheLibraryDecidesTheLayout) {
    struct Case {
        const char* name;
        unsigned int vertices;
        std::vector<std::vector<float>> rects;
    };
    const Case cases[] = {
        {"one", 4, {{0, 0, 640, 448}}},
        {"band", 24,
         {{0, -50, 256, 128}, {256, -50, 256, 128}, {512, -50, 128, 128},
          {0, 344, 256, 128}, {256, 344, 256, 128}, {512, 344, 128, 128}}},
        {"quad", 16, {{0, 0, 320, 256}, {320, 0, 320, 256}, {0, 256, 320, 256}, {320, 256, 320, 256}}},
    };
    for (const Case& c : cases) {
        CQW_BackgroundLoadedTxt layer;
        layer.LoadTexture(c.name);
        ASSERT_TRUE(layer.HasVertices()) << c.name;
        EXPECT_EQ(layer.GetVertexCount(), c.vertices) << c.name;
        for (unsigned int q = 0; q < c.rects.size(); ++q) {
            EXPECT_EQ(Rect(layer, q), c.rects[q]) << c.name << " quad " << q;
            EXPECT_NE(layer.GetTexture(q), nullptr) << c.name << " quad " << q;
        }
        for (unsigned int v = 0; v < layer.GetVertexCount(); ++v) EXPECT_EQ(layer.GetColors()[v].a, 255) << c.name;
        layer.Uninit();
        EXPECT_EQ(layer.GetRefCount(), 0);
        EXPECT_EQ(layer.GetTexture(0), nullptr);
        EXPECT_EQ(layer.GetLibrary(), CQW_BackgroundLoadedTxt::kNoLibrary);
        EXPECT_EQ(cache.GetLoadedCount(), 0) << c.name << ": the library goes back with the picture";
    }
}

TEST_F(LoadedTxtTest, LoadsAreCountedAndTheFirstPictureStays) {
    CQW_BackgroundLoadedTxt layer;
    layer.SetOpacity(10);  // nothing loaded: nothing to set
    EXPECT_FALSE(layer.HasVertices());

    layer.LoadTexture("one");
    layer.LoadTexture("one");
    layer.Uninit();
    EXPECT_STREQ(layer.GetName(), "one") << "a name twice and one Uninit keeps it";
    EXPECT_NE(layer.GetTexture(0), nullptr);

    layer.LoadTexture("quad");
    EXPECT_STREQ(layer.GetName(), "one") << "another picture while one is used only counts";
    EXPECT_EQ(layer.GetRefCount(), 2);
    EXPECT_EQ(layer.GetVertexCount(), 4u);

    layer.SetOpacity(128);
    for (unsigned int v = 0; v < layer.GetVertexCount(); ++v) EXPECT_EQ(layer.GetColors()[v].a, 128);
    layer.Uninit();
    layer.Uninit();
    EXPECT_EQ(layer.GetName(), nullptr);
    layer.Uninit();  // at 0: nothing
    EXPECT_EQ(layer.GetRefCount(), 0);
}

// The menus enter their background again after every race: a library missing from the
// disc is held (empty, under its name) while the picture is used and given back with it,
// so that no entry leaves one more library behind.
TEST_F(LoadedTxtTest, AMissingLibraryCountsWithoutQuadsAndGoesBackWithThePicture) {
    CQW_BackgroundLoadedTxt layer;
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        layer.LoadTexture("absent");
        EXPECT_EQ(layer.GetRefCount(), 1);
        for (unsigned int q = 0; q < CQW_BackgroundLoadedTxt::kMaxQuads; ++q) EXPECT_EQ(layer.GetTexture(q), nullptr);
        EXPECT_EQ(layer.Draw(), 0);
        const CQW_ZTextureLib* held = cache.GetLibrary(layer.GetLibrary());
        ASSERT_NE(held, nullptr);
        EXPECT_STREQ(held->GetName(), "absent.lib");
        EXPECT_EQ(cache.GetLoadedCount(), 1);
        layer.Uninit();
        EXPECT_EQ(cache.GetLoadedCount(), 0);
    }
}

}  // namespace
