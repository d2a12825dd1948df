// The still-picture layers: the three layouts of a graphics library, the counted loads,
// the opacity of the vertices, and a picture clear but for a few places drawn only there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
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

// A library "<name>.lib" whose one texture is its whole w x h page, of the texels given
// (R, G, B, A row by row).
void PutPicture(ModelTest::Disc& disc, const std::string& name, int w, int h, const std::vector<u8>& rgba) {
    TexWrite::Page page;
    page.name = name + "Page";
    page.width = static_cast<uint32_t>(w);
    page.height = static_cast<uint32_t>(h);
    page.rgba = rgba;
    TexWrite::TextureArchiveFiles files;
    std::string error;
    ASSERT_TRUE(TexWrite::BuildTextureArchive({page}, files, error)) << error;
    disc.Put("GfxPak\\" + name + ".bin", files.image);
    disc.Put("GfxPak\\" + name + ".ptr", files.pointers);
    disc.Put("GfxPak\\" + name + ".res", files.resources);
    TexWrite::GfxLibrary library;
    library.resources.push_back({name + ".tga", false});
    library.pages.push_back({page.name, 0, w, h});
    library.textures.push_back({static_cast<s32>(QBID(name.c_str())), 0, 0, w, 0, h, false});
    std::string bytes;
    ASSERT_TRUE(TexWrite::BuildGfxLibrary(library, bytes, 3));
    disc.Put("GfxPak\\" + name + ".lib", bytes);
}

// A picture of w x h texels, clear (alpha 0, but coloured, so that a blend that does not
// weigh by alpha shows them) but for the texels lit says, which are orange at that alpha.
struct Lit {
    int x, y;
    u8 alpha;
};
std::vector<u8> Picture(int w, int h, const std::vector<Lit>& lit) {
    std::vector<u8> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 255, rgba[i + 1] = 0, rgba[i + 2] = 255, rgba[i + 3] = 0;
    for (const Lit& t : lit) {
        u8* p = &rgba[(static_cast<size_t>(t.y) * w + t.x) * 4];
        p[0] = 235, p[1] = 150, p[2] = 30, p[3] = t.alpha;
    }
    return rgba;
}

// The layers drawn on the device over a frame of noise (an opaque picture of random
// texels, every pixel of it different from its neighbours).
class HeldDrawTest : public ::testing::Test {
protected:
    static constexpr int kW = 640, kH = 480;
    void SetUp() override {
        EngineTest::ForgetReleasedHolders();
        engine.reset(new NOX::CEngine);
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        ASSERT_EQ(engine->Initialize(&params), 1);
        NOX::RegisterPlatformClasses();
        ASSERT_EQ(engine->InitRenderDevice(&params), 1);
        NOX::CCamera::Register();
        savedSize = CQW_ZPlayerCfg::s_vScreenSize;
        CQW_ZPlayerCfg::s_vScreenSize = NOX::GVector2(static_cast<float>(kW), static_cast<float>(kH));
        // The screen camera is made for the screen size of its first draw.
        CQW_BackgroundLoadedTxt::ReleaseScreenCamera();
        CQW_BackgroundLoadedTxt::SetTextureCache(&cache);
        std::vector<u8> noise(64 * 64 * 4);
        unsigned int seed = 12345;
        for (size_t i = 0; i < noise.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            noise[i] = (i % 4 == 3) ? 255 : static_cast<u8>(seed >> 16);
        }
        PutPicture(disc, "noise", 64, 64, noise);
    }
    void TearDown() override {
        CQW_BackgroundLoadedTxt::SetHeldToShownTexels(true);
        CQW_BackgroundLoadedTxt::SetTextureCache(nullptr);
        cache.UnloadLibraries();
        CQW_BackgroundLoadedTxt::ReleaseScreenCamera();
        CQW_ZPlayerCfg::s_vScreenSize = savedSize;
        if (engine) engine->Terminate();
        engine.reset();
    }
    // The frame cleared, the noise drawn, then the picture (when given) blended by the
    // factors given; the colour and alpha of every pixel.
    std::vector<GXColor> Draw(CQW_BackgroundLoadedTxt& noise, CQW_BackgroundLoadedTxt* picture, int src, int dst) {
        NOX::CRenderDevice& device = *engine->GetRenderDevice();
        FrameTest::StartCleared(device, NOX::GColor(0, 0, 0, 255));
        device.BeginScene(nullptr);
        device.ResetRenderStates();
        device.SetRenderState(NOX::eRSPT_ZENABLE, NOX::RenderStateValue(0));
        device.SetRenderState(NOX::eRSB_BLENDENABLE, NOX::RenderStateValue(1));
        device.SetRenderState(NOX::eRSB_SRCBLEND, NOX::RenderStateValue(NOX::eBLEND_SRCALPHA));
        device.SetRenderState(NOX::eRSB_DESTBLEND, NOX::RenderStateValue(NOX::eBLEND_INVSRCALPHA));
        noise.Draw();
        draws = 0;
        if (picture) {
            device.SetRenderState(NOX::eRSB_SRCBLEND, NOX::RenderStateValue(static_cast<uintptr_t>(src)));
            device.SetRenderState(NOX::eRSB_DESTBLEND, NOX::RenderStateValue(static_cast<uintptr_t>(dst)));
            GXHost::SetDrawObserver([](void* user, u32, u32, u32, const u8*, u32) { ++*static_cast<int*>(user); },
                                    &draws);
            picture->Draw();
            GXHost::SetDrawObserver(nullptr, nullptr);
        }
        device.EndScene();
        GXDrawDone();
        std::vector<GXColor> pixels;
        pixels.reserve(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) pixels.push_back(GXHost::ReadColor(static_cast<u32>(x), static_cast<u32>(y)));
        return pixels;
    }
    // Pixels that differ, and the first of them.
    static int Differences(const std::vector<GXColor>& a, const std::vector<GXColor>& b, std::string& first) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const GXColor& p = a[i];
            const GXColor& q = b[i];
            if (p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) continue;
            if (count++ == 0)
                first = "pixel " + std::to_string(i % kW) + "," + std::to_string(i / kW) + ": " + std::to_string(p.r) +
                        " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a) + " against " +
                        std::to_string(q.r) + " " + std::to_string(q.g) + " " + std::to_string(q.b) + " " +
                        std::to_string(q.a);
        }
        return count;
    }

    // Outlives the engine: puts back the callbacks, the display and the registries the
    // engine's end takes with it, for the tests that make a device of their own after.
    EngineTest::Scope scope;
    ModelTest::Disc disc;
    CQW_ZPlayerTxtMng cache;
    std::unique_ptr<NOX::CEngine> engine;
    NOX::GVector2 savedSize;
    int draws = 0;  // the picture's drawings in the last Draw
};

// Held to its rectangles or drawn whole, a picture leaves the same pixels (colour and
// alpha), whatever its texels, size and opacity, and whatever the blend.
TEST_F(HeldDrawTest, APictureHeldToWhereItShowsLeavesThePixelsOfItsWholeDraw) {
    std::vector<Lit> sparse;
    for (int y = 1; y < 32; y += 6)
        for (int x = 1; x < 32; x += 6) sparse.push_back({x, y, 255});
    std::vector<Lit> sides;
    for (int y = 0; y < 32; ++y) sides.push_back({0, y, 255}), sides.push_back({31, y, 200});
    struct Case {
        const char* name;
        int w, h;
        std::vector<Lit> lit;
        unsigned char opacity;
        int src, dst;
        int rects;      // GetDrawnRects
        bool changes;   // the picture changes the noise somewhere
    };
    const int kAlpha = NOX::eBLEND_SRCALPHA, kInverse = NOX::eBLEND_INVSRCALPHA, kOne = NOX::eBLEND_ONE;
    const Case cases[] = {
        // Bars down both sides (the filter wraps one into the other): a rectangle each.
        {"sides", 32, 32, sides, 255, kAlpha, kInverse, 2, true},
        {"sides at opacity 100", 32, 32, sides, 100, kAlpha, kInverse, 2, true},
        // The faintest texel, and its mirror image's rectangle.
        {"a dot", 32, 32, {{10, 5, 1}}, 255, kAlpha, kInverse, 2, true},
        // A corner texel reaches the four corners through the wrap.
        {"a corner", 32, 32, {{0, 0, 128}}, 255, kAlpha, kInverse, 4, true},
        // Scaled unlike in the two directions, by the wrap at the top too.
        {"a dot of a wide texture", 64, 16, {{60, 14, 255}}, 255, kAlpha, kInverse, 4, true},
        {"clear", 32, 32, {}, 255, kAlpha, kInverse, 0, false},
        // Too many places: drawn whole.
        {"sparse dots", 32, 32, sparse, 255, kAlpha, kInverse, -1, true},
        // Added, the clear texels show too: held or not, it is drawn whole.
        {"sides added", 32, 32, sides, 255, kOne, kOne, 2, true},
    };
    CQW_BackgroundLoadedTxt noise;
    noise.LoadTexture("noise");
    noise.Draw();  // the page's graphics objects are made at its first draw
    const std::vector<GXColor> bare = Draw(noise, nullptr, 0, 0);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "picture" + std::to_string(index++);
        PutPicture(disc, name, c.w, c.h, Picture(c.w, c.h, c.lit));
        CQW_BackgroundLoadedTxt picture;
        picture.LoadTexture(name.c_str());
        ASSERT_TRUE(picture.HasVertices());
        picture.SetOpacity(c.opacity);
        picture.Draw();
        EXPECT_EQ(picture.GetDrawnRects(0), c.rects);
        CQW_BackgroundLoadedTxt::SetHeldToShownTexels(true);
        const std::vector<GXColor> held = Draw(noise, &picture, c.src, c.dst);
        // One drawing a rectangle, where the blend leaves the frame alone under a clear
        // texel; else one.
        EXPECT_EQ(draws, c.rects >= 0 && c.src == kAlpha ? c.rects : 1);
        CQW_BackgroundLoadedTxt::SetHeldToShownTexels(false);
        const std::vector<GXColor> whole = Draw(noise, &picture, c.src, c.dst);
        EXPECT_EQ(draws, 1);
        CQW_BackgroundLoadedTxt::SetHeldToShownTexels(true);
        std::string first;
        EXPECT_EQ(Differences(held, whole, first), 0) << first;
        EXPECT_EQ(Differences(whole, bare, first) > 0, c.changes);
        picture.Uninit();
    }
    noise.Uninit();
}

}  // namespace
