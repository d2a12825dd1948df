// Image tests of the after-effects on the lockstep clock: a known frame is written into
// the frame buffer, one effect runs, and its pixels are compared with pixels computed
// here from the effect's formula (the frame buffer keeps 8 bits a channel):
//   water mirror: copy = the upper half of a level viewport from column 0; a pixel of
//     frame alpha 0 unchanged, one of alpha 255 the reflection (upside down) times the
//     ramp (black in the top 165 units of 640 x 480, full strength in the bottom 165);
//   nitro: the fade's rise and fall frame by frame, no copy once it is 0, and the
//     previous frame over the current one at mask alpha x fade / 255;
//   motion blur: the previous frame x 128/255 over the current one, a viewport of the
//     lower half sampling the copy's lower half, nothing on the frame after a pause;
//   heat: the grid's geometry and jitter, and only far pixels with frame alpha redrawn;
//   anti-alias: the half-pixel shift, the clearing copy and the 128/255 blend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CWIITexture2d.h"
#include "GameLib/World/AfxAAQuincunx.h"
#include "GameLib/World/AfxFrame.h"
#include "GameLib/World/AfxHeat.h"
#include "GameLib/World/AfxMotionBlur.h"
#include "GameLib/World/AfxNitro.h"
#include "GameLib/World/AfxWaterMirror.h"
#include "GameLib/World/CGameWorld.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/TPL/TPLWriter.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

constexpr int kW = 640, kH = 480;

struct Rgba {
    int r, g, b, a;
};

// Writes every pixel of the 640 x 480 frame: colour and depth.
void Paint(const std::function<Rgba(int, int)>& colour, const std::function<u32(int, int)>& depth = nullptr) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgba c = colour(x, y);
            GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y),
                       (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | u32(c.b));
            GXPokeZ(static_cast<u16>(x), static_cast<u16>(y), depth ? depth(x, y) : 0xFFFFFFu);
        }
}

GXColor At(int x, int y) { return GXHost::ReadColor(static_cast<u32>(x), static_cast<u32>(y)); }

::testing::AssertionResult Near(const GXColor& got, const Rgba& want, int tol) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.r) << " " << int(got.g) << " " << int(got.b) << ", want "
                                         << want.r << " " << want.g << " " << want.b;
}

// s x a / 255 + d x (255 - a) / 255 per channel.
Rgba Over(const Rgba& s, const Rgba& d, double a) {
    auto mix = [a](int sv, int dv) { return static_cast<int>(std::lround((sv * a + dv * (255.0 - a)) / 255.0)); };
    return Rgba{mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255};
}

// The texel (x, y) of a texture's RGBA8 level of width x height.
Rgba Texel(ITexture2d* texture, u32 width, u32 height, u32 x, u32 y) {
    std::vector<u8> rgba(static_cast<size_t>(width) * height * 4);
    const CWIITexture2d* t = AfxFrame::Target(texture);
    EXPECT_TRUE(GXTexEncode::DecodeLevel(static_cast<const u8*>(t->GetNativeSurface(0, 0)), width, height,
                                         GX_TF_RGBA8, rgba.data()));
    const u8* p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
    return Rgba{p[0], p[1], p[2], p[3]};
}

// The race world with a viewport chosen as the frame chooses it.
class AfxWorld : public CGameWorld {
public:
    void Select(unsigned int viewport) {
        SetCurrentCamera(const_cast<CCamera*>(m_aCameras[viewport]));
        m_poCurrentAfxNitro = m_aAfxNitro[viewport];
        m_poCurrentAfxBools = m_aAfxBools[viewport];
    }
};

class AfterEffectsImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        device = &MakeDevice(2);
        GameWorldTest::RegisterWorldClasses();
        GXSetAlphaUpdate(GX_TRUE);
    }
    void TearDown() override {
        for (CCamera*& camera : cameras) Release(camera);
        cameras.clear();
        for (AfterFXBase*& effect : effects) Release(effect);
        effects.clear();
        CRenderDevice::ResetImmediateTextureCache();
        RenderTest::RenderDeviceTest::TearDown();
    }
    CCamera* Camera(const SViewport& viewport) {
        CCamera* camera = CCamera::Create();
        camera->SetViewport(viewport);
        camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
        cameras.push_back(camera);
        return camera;
    }
    template <class C>
    C* Effect() {
        C* effect = static_cast<C*>(C::Create());
        effects.push_back(effect);
        return effect;
    }
    void Frame(u32 n) { device->SetFrameTime(n, 0.0f, 1.0f / 60.0f); }

    CRenderDevice* device = nullptr;
    std::vector<CCamera*> cameras;
    std::vector<AfterFXBase*> effects;
};

const Rgba kSkyTop{200, 40, 40, 255}, kSkyLow{40, 40, 200, 255}, kGround{90, 160, 60, 255};

}  // namespace

TEST_F(AfterEffectsImage, TheMirrorCopiesHalfALevelViewportAndOneRowLookingDown) {
    CCamera* camera = Camera(SViewport{0, 0, 640, 480});
    struct Case {
        GVector3 axis;  // the viewing axis
        u32 rows;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {{GVector3(0, 0, 1), 240}, {GVector3(0, -1, 0), 1}, {GVector3(0, 1, 0), 1},
                          {GVector3(0, -s, s), static_cast<u32>(240.0f - 240.0f * s)}};
    for (const Case& c : cases) {
        GMatrix m;
        m.LookAt(GVector3(0, 0, 0), c.axis, std::fabs(c.axis.y) > 0.9f ? GVector3(0, 0, 1) : GVector3(0, 1, 0));
        camera->SetLocalMatrix(m);
        EXPECT_EQ(AfxWaterMirror::CopyHeight(*camera), c.rows) << c.axis.x << " " << c.axis.y << " " << c.axis.z;
    }
}

TEST_F(AfterEffectsImage, TheMirrorCopyStartsAtColumnZero) {
    CCamera* camera = Camera(SViewport{100, 20, 540, 400});
    camera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));  // level
    AfxWaterMirror* mirror = Effect<AfxWaterMirror>();
    ITexture2d* texture = AfxFrame::MakeTexture(640, 480);
    mirror->SetTexture(texture);
    Release(texture);
    Paint([](int x, int y) { return Rgba{x % 256, y % 256, (x / 256) * 64, 255}; });
    mirror->GetFrameBuffer(camera);
    const GXTexObj* object = mirror->GetTexture()->GetNativeTexture();
    EXPECT_EQ(GXGetTexObjWidth(object), 540u);
    EXPECT_EQ(GXGetTexObjHeight(object), 200u);
    for (u32 x : {0u, 99u, 100u, 539u}) {
        const Rgba t = Texel(mirror->GetTexture(), 540, 200, x, 7);
        EXPECT_EQ(t.r, static_cast<int>(x % 256)) << x;
        EXPECT_EQ(t.g, 27) << x;
    }
    mirror->Uninit();
}

TEST_F(AfterEffectsImage, TheMirrorShowsTheSkyUpsideDownWhereTheFrameHasAlpha) {
    CCamera* camera = Camera(SViewport{0, 0, 640, 480});
    camera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));  // level
    AfxWaterMirror* mirror = Effect<AfxWaterMirror>();
    ITexture2d* texture = AfxFrame::MakeTexture(640, 480);
    mirror->SetTexture(texture);
    Release(texture);
    // The sky in two bands above the horizon, the ground below; the left half of the
    // picture carries alpha (wet), the right half none.
    auto frame = [](int x, int y) {
        Rgba c = y < 120 ? kSkyTop : (y < 240 ? kSkyLow : kGround);
        c.a = x < 320 ? 255 : 0;
        return c;
    };
    Paint(frame);
    device->SetViewport(camera->GetViewport());
    mirror->GetFrameBuffer(camera);
    mirror->Render(device, camera, 0);

    for (int y : {0, 100, 164, 200, 330, 400, 479}) {
        SCOPED_TRACE(y);
        // No alpha: the scene as it was.
        EXPECT_TRUE(Near(At(500, y), frame(500, y), 0));
    }
    // The top 165 units: the ramp is 0, the reflection black.
    for (int y : {0, 80, 160}) EXPECT_TRUE(Near(At(100, y), Rgba{0, 0, 0, 255}, 0)) << y;
    // The bottom 165 units at full strength: the top of the copy (the upper sky band)
    // lands at the bottom of the screen.
    for (int y : {320, 400, 479}) EXPECT_TRUE(Near(At(100, y), kSkyTop, 1)) << y;
    // Between, the ramp rises linearly: at screen row 200 (y 280 up) the ramp is
    // (315 - 280) / 150 and the copy's row is that of v = 0.34 + 115 / 150 x 0.31, the
    // lower sky band.
    const double ramp = 255.0 * 35.0 / 150.0;
    EXPECT_TRUE(Near(At(100, 200), Rgba{static_cast<int>(std::lround(kSkyLow.r * ramp / 255.0)),
                                        static_cast<int>(std::lround(kSkyLow.g * ramp / 255.0)),
                                        static_cast<int>(std::lround(kSkyLow.b * ramp / 255.0)), 255},
                     3));
    mirror->Uninit();
}

// The fade frame by frame: nothing on the first frame, 8 on the second, 192 after 24
// frames of rise; off, 16 less a frame and, once at 0, no copy by the world.
TEST_F(AfterEffectsImage, TheNitroFadeRisesAndFallsAndStopsCopyingAtZero) {
    AfxWorld* world = NOX_NEW AfxWorld;
    ASSERT_EQ(world->Initialize(), 1);
    CCamera* camera = Camera(SViewport{0, 0, 640, 480});
    world->AddCamera(camera);
    world->Select(0);
    AfxNitro& nitro = *world->GetAfxNitro()[0];
    ITexture2d* copy = AfxNitro::GetTexture(0);
    ASSERT_NE(copy, nullptr);
    u32 n = 100;
    Paint([](int, int) { return kGround; });
    Frame(n);
    world->RenderSection_AfterEffects_OLDGEN(device, AFX_NITRO_ON, 1.0f / 60.0f);
    EXPECT_EQ(nitro.GetFadeLevel(), 0);
    Frame(++n);
    world->RenderSection_AfterEffects_OLDGEN(device, AFX_NITRO_ON, 1.0f / 60.0f);
    EXPECT_EQ(nitro.GetFadeLevel(), 8);
    for (int i = 2; i <= 24; ++i) {
        Frame(++n);
        world->RenderSection_AfterEffects_OLDGEN(device, AFX_NITRO_ON, 1.0f / 60.0f);
    }
    EXPECT_EQ(nitro.GetFadeLevel(), 192);
    Frame(++n);
    world->RenderSection_AfterEffects_OLDGEN(device, AFX_NITRO_ON, 1.0f / 60.0f);
    EXPECT_EQ(nitro.GetFadeLevel(), 192);
    // The copy follows the frame while the fade is up.
    EXPECT_EQ(Texel(copy, 640, 480, 5, 5).g, kGround.g);
    for (int level = 176; level >= 0; level -= 16) {
        Frame(++n);
        world->RenderSection_AfterEffects_OLDGEN(device, AFX_NITRO_OFF, 1.0f / 60.0f);
        EXPECT_EQ(nitro.GetFadeLevel(), level);
    }
    // At 0 the frame is no longer copied.
    Paint([](int, int) { return kSkyTop; });
    Frame(++n);
    world->RenderSection_AfterEffects_OLDGEN(device, AFX_NITRO_OFF, 1.0f / 60.0f);
    EXPECT_EQ(nitro.GetFadeLevel(), 0);
    EXPECT_EQ(Texel(copy, 640, 480, 5, 5).g, kGround.g);
    Release(world);
}

TEST_F(AfterEffectsImage, TheNitroLaysThePreviousFrameOverThroughTheMask) {
    // The mask: full alpha on its left half, 100 on its right half.
    TestSupport::MemoryFileSystem disc;
    std::vector<u8> rgba(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x) rgba[4 * (y * 64 + x) + 3] = 100;
    TPLWriter::Image image;
    image.width = 64;
    image.height = 64;
    image.format = GX_TF_RGBA8;
    image.texels.resize(GXGetTexBufferSize(64, 64, GX_TF_RGBA8, GX_FALSE, 0));
    GXTexEncode::EncodeLevel(rgba.data(), 64, 64, GX_TF_RGBA8, image.texels.data());
    std::vector<u8> file;
    ASSERT_TRUE(TPLWriter::Write({image}, &file));
    disc.Put(AfxNitro::kMaskFileName, file.data(), file.size());

    CCamera* camera = Camera(SViewport{0, 0, 640, 480});
    AfxNitro* nitro = Effect<AfxNitro>();
    nitro->Init(camera->GetViewport());
    ASSERT_NE(AfxNitro::GetMaskTexture(), nullptr);
    const Rgba previous{200, 100, 0, 255}, current{20, 60, 240, 255};
    Paint([&](int, int) { return previous; });
    ASSERT_TRUE(AfxFrame::Copy(AfxNitro::GetTexture(0), 0, 0, 640, 480, false));
    Paint([&](int, int) { return current; });
    device->SetViewport(camera->GetViewport());
    nitro->SetOn(true);
    // The first frame after a gap draws nothing.
    Frame(500);
    nitro->Render(device, camera, 0);
    EXPECT_TRUE(Near(At(100, 240), current, 0));
    nitro->SetFadeLevel(184);
    Frame(501);
    nitro->Render(device, camera, 0);
    ASSERT_EQ(nitro->GetFadeLevel(), 192);
    EXPECT_TRUE(Near(At(100, 240), Over(previous, current, 255.0 * 192 / 255), 2));
    EXPECT_TRUE(Near(At(540, 240), Over(previous, current, 100.0 * 192 / 255), 2));
    nitro->Uninit();
}

// A shared copy sized by a smaller viewport takes no more than it holds.
TEST_F(AfterEffectsImage, AFrameCopyStopsAtItsTexturesSize) {
    ITexture2d* small = AfxFrame::MakeTexture(16, 8);
    Paint([](int x, int y) { return Rgba{x % 256, y, 7, 255}; });
    u32 w = 0, h = 0;
    ASSERT_TRUE(AfxFrame::Copy(small, 0, 0, 640, 480, false, &w, &h));
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 8u);
    EXPECT_EQ(GXGetTexObjWidth(small->GetNativeTexture()), 16u);
    const Rgba t = Texel(small, 16, 8, 15, 7);
    EXPECT_EQ(t.r, 15);
    EXPECT_EQ(t.g, 7);
    Release(small);
}

TEST_F(AfterEffectsImage, TheMotionBlurLaysThePreviousFrameOverAtHalfStrength) {
    AfxMotionBlur* blur = Effect<AfxMotionBlur>();
    ITexture2d* texture = AfxFrame::MakeTexture(320, 240);
    blur->SetTexture(texture);
    Release(texture);
    // The previous frame: one colour above the middle, another below, copied at half size.
    Paint([](int, int y) { return y < 240 ? kSkyTop : kGround; });
    ASSERT_TRUE(AfxFrame::CopyHalf(blur->GetTexture(), 0, 0, 640, 480, 320, 240));
    blur->SetLastCopyFrame(41);
    const Rgba current{20, 60, 240, 255};
    Paint([&](int, int) { return current; });
    // A viewport of the lower half samples the copy's lower half, from v 0.5 to 1.
    CCamera* lower = Camera(SViewport{0, 240, 640, 240});
    float vTop = 0.0f, vBottom = 0.0f;
    AfxMotionBlur::TextureRows(240, 240, 480, 240, vTop, vBottom);
    EXPECT_FLOAT_EQ(vTop, 0.5f);
    EXPECT_FLOAT_EQ(vBottom, 1.0f);
    device->SetViewport(lower->GetViewport());
    blur->SetIntensity(AfxMotionBlur::kIntensity);
    // Frame 43: a frame was skipped since the copy; nothing drawn.
    Frame(43);
    blur->Render(device, lower, 0);
    EXPECT_TRUE(Near(At(100, 300), current, 0));
    Frame(42);
    blur->Render(device, lower, 0);
    for (int y : {241, 300, 478}) EXPECT_TRUE(Near(At(100, y), Over(kGround, current, 128), 1)) << y;
    // Above the viewport nothing changes.
    EXPECT_TRUE(Near(At(100, 200), current, 0));
    blur->Uninit();
}

// Through the world: a frame without the effect (a pause) breaks the chain for one frame.
TEST_F(AfterEffectsImage, AfterAPauseTheMotionBlurWaitsOneFrame) {
    AfxWorld* world = NOX_NEW AfxWorld;
    ASSERT_EQ(world->Initialize(), 1);
    world->AddCamera(Camera(SViewport{0, 0, 640, 480}));
    world->Select(0);
    device->SetViewport(SViewport{0, 0, 640, 480});
    const Rgba previous{200, 100, 0, 255}, current{20, 60, 240, 255};
    auto run = [&](u32 n) {
        Paint([&](int, int) { return previous; });
        Frame(n);
        world->RenderSection_AfterEffects_OLDGEN(device, AFX_MOTION_BLUR, 1.0f / 60.0f);  // copies "previous"
        Paint([&](int, int) { return current; });
        Frame(n + 1);
        world->RenderSection_AfterEffects_OLDGEN(device, AFX_MOTION_BLUR, 1.0f / 60.0f);
        return At(320, 240);
    };
    EXPECT_TRUE(Near(run(10), Over(previous, current, 128), 1));
    // Frame 12 has no blur (paused); 13 then draws nothing, 14 blurs again.
    Paint([&](int, int) { return current; });
    Frame(13);
    world->RenderSection_AfterEffects_OLDGEN(device, AFX_MOTION_BLUR, 1.0f / 60.0f);
    EXPECT_TRUE(Near(At(320, 240), current, 0));
    EXPECT_EQ(world->GetAfxMotionBlur()->GetLastCopyFrame(), 13u);
    Paint([&](int, int) { return previous; });
    Frame(14);
    world->RenderSection_AfterEffects_OLDGEN(device, AFX_MOTION_BLUR, 1.0f / 60.0f);
    EXPECT_TRUE(Near(At(320, 240), Over(current, previous, 128), 1));
    Release(world);
}

TEST_F(AfterEffectsImage, TheHeatGridAndItsJitter) {
    AfxHeat* heat = Effect<AfxHeat>();
    ASSERT_TRUE(heat->Init(20, 3, 640, 480));
    EXPECT_EQ(heat->GetNumTriangles(), 76u);
    const GVector3* p = heat->GetPositions();
    EXPECT_FLOAT_EQ(p[1].x, 33.0f);
    EXPECT_FLOAT_EQ(p[19].x, 627.0f);
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(p[j * 20].y, 240.0f * j);
    heat->UpdateHeat(0.0f);
    const GVector2* t = heat->GetTexCoords();
    bool moved = false;
    for (u32 j = 0; j < 3; ++j)
        for (u32 i = 0; i < 20; ++i) {
            const GVector2& c = t[j * 20 + i];
            const float du = c.x - 33.0f * i / 640.0f, dv = c.y - 240.0f * j / 480.0f;
            EXPECT_LE(std::fabs(du), 0.002f + 1e-6f) << i << " " << j;
            EXPECT_NEAR(du, dv, 1e-6f);  // along the diagonal
            moved = moved || du != 0.0f;
        }
    EXPECT_TRUE(moved);
    // The same size again keeps the arrays and their jitter.
    const GVector2 before = t[21];
    EXPECT_TRUE(heat->Init(20, 3, 640, 480));
    EXPECT_EQ(heat->GetTexCoords(), t);
    EXPECT_EQ(heat->GetTexCoords()[21].x, before.x);
    // A grid below 2 x 2 is refused and leaves no arrays.
    for (u32 columns : {0u, 1u}) {
        EXPECT_FALSE(heat->Init(columns, 3, 640, 480));
        EXPECT_EQ(heat->GetPositions(), nullptr);
        heat->UpdateHeat(0.0f);
    }
    EXPECT_FALSE(heat->Init(20, 1, 640, 480));
    heat->Uninit();
}

TEST_F(AfterEffectsImage, HeatRedrawsOnlyFarPixelsWithFrameAlpha) {
    CCamera* camera = Camera(SViewport{0, 0, 640, 480});
    AfxHeat* heat = Effect<AfxHeat>();
    ASSERT_TRUE(heat->Init(20, 3, 640, 480));
    // A picture that changes slowly across and down; a band without alpha, a band of
    // near depth.
    auto frame = [](int x, int y) { return Rgba{x * 255 / 639, y * 255 / 479, 100, (x >= 200 && x < 260) ? 0 : 255}; };
    auto depth = [](int x, int) { return (x >= 400 && x < 460) ? 0x100000u : 0xFFFFFFu; };
    Paint(frame, depth);
    ASSERT_TRUE(AfxFrame::Copy(heat->GetTexture(), 0, 0, 640, 480, false));
    device->SetViewport(camera->GetViewport());
    float t = 0.0f, dt = 1.0f / 60.0f;
    heat->Update(t, dt);
    heat->Render(device, camera, 0);
    for (int y : {10, 200, 400}) {
        SCOPED_TRACE(y);
        // Redrawn (its alpha now 0), from about the same place of the copy.
        const GXColor redrawn = At(100, y);
        EXPECT_EQ(redrawn.a, 0);
        EXPECT_TRUE(Near(redrawn, frame(100, y), 2));
        // Untouched: no frame alpha, near depth, the 13 rightmost columns.
        for (int x : {230, 430, 627, 639}) {
            const GXColor kept = At(x, y);
            const Rgba want = frame(x, y);
            EXPECT_TRUE(Near(kept, want, 0)) << x;
            EXPECT_EQ(kept.a, want.a) << x;
        }
    }
    // Without its grid the effect draws nothing.
    Paint(frame, depth);
    ASSERT_FALSE(heat->Init(1, 3, 640, 480));
    heat->Render(device, camera, 0);
    EXPECT_EQ(At(100, 200).a, 255);
    heat->Uninit();
}

TEST_F(AfterEffectsImage, TheSecondPassMovesByHalfAPixel) {
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        CCamera* camera = Camera(SViewport{0, 0, 640, 480});
        if (mirrored) camera->SetCoordSystemType(eCoordSystemRH);
        AfxAAQuincunx* aa = Effect<AfxAAQuincunx>();
        const SFrustumParams before = camera->GetFrustumParams();
        aa->BeginSecondPass(device, camera);
        const SFrustumParams after = camera->GetFrustumParams();
        EXPECT_FLOAT_EQ(after.right, before.right + before.right / 640.0f);
        EXPECT_FLOAT_EQ(after.left, before.left + before.right / 640.0f);
        EXPECT_FLOAT_EQ(after.top, before.top + before.top / 480.0f);
        EXPECT_FLOAT_EQ(after.bottom, before.bottom + before.top / 480.0f);
        EXPECT_EQ(after.fNear, before.fNear);
        EXPECT_EQ(after.fFar, before.fFar);
        // The first bound's sign decides the direction.
        EXPECT_EQ(after.right - before.right > 0.0f, before.right > 0.0f);
    }
    // A zoomed camera: its zoomed bounds are shifted, and its projection is set up anew as
    // the perspective setter sets it up, so its zoom is 1 again.
    CCamera* camera = Camera(SViewport{0, 0, 640, 480});
    camera->SetOpticalZoom(2.0f);
    const SFrustumParams zoomed = camera->GetFrustumParams();
    Effect<AfxAAQuincunx>()->BeginSecondPass(device, camera);
    EXPECT_FLOAT_EQ(camera->GetOpticalZoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera->GetFrustumParams().right, zoomed.right + zoomed.right / 640.0f);
    EXPECT_FLOAT_EQ(camera->GetFrustumParams().top, zoomed.top + zoomed.top / 480.0f);
}

TEST_F(AfterEffectsImage, TheTwoPassesBlendAboutHalfAndHalf) {
    CCamera* camera = Camera(SViewport{0, 0, 640, 480});
    AfxAAQuincunx* aa = Effect<AfxAAQuincunx>();
    ITexture2d* texture = AfxFrame::MakeTexture(640, 480);
    aa->SetTexture(texture);
    Release(texture);
    auto first = [](int x, int) { return x < 320 ? kSkyTop : kSkyLow; };
    Paint(first, [](int, int) { return 0x123456u; });
    GXSetColorUpdate(GX_TRUE);
    aa->BeginSecondPass(device, camera);
    // The copy cleared what it took.
    EXPECT_TRUE(Near(At(10, 10), Rgba{0, 0, 0, 0}, 0));
    EXPECT_EQ(At(10, 10).a, 0);
    EXPECT_EQ(GXHost::ReadDepth(10, 10), 0xFFFFFFu);
    EXPECT_EQ(GXHost::ReadDepth(639, 479), 0xFFFFFFu);
    Paint([](int, int) { return kGround; });
    aa->EndSecondPass(device);
    for (int x : {5, 300, 340, 635}) {
        for (int y : {5, 470}) {
            EXPECT_TRUE(Near(At(x, y), Over(first(x, y), kGround, 128), 1)) << x << " " << y;
        }
    }
    aa->Uninit();
}

// The sample disc's mask: clear round the middle, full at the corners.
TEST_F(AfterEffectsImage, TheDiscsMaskIsRadial) {
    GameLibTest::DiscScope disc(RR_SAMPLE_DISC);
    AfxNitro* nitro = Effect<AfxNitro>();
    nitro->Init(SViewport{0, 0, 640, 480});
    ITexture2d* mask = AfxNitro::GetMaskTexture();
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->GetWidth(0), 64u);
    ASSERT_EQ(mask->GetHeight(0), 64u);
    EXPECT_EQ(Texel(mask, 64, 64, 32, 32).a, 0);
    EXPECT_EQ(Texel(mask, 64, 64, 0, 0).a, 255);
    EXPECT_EQ(Texel(mask, 64, 64, 63, 0).a, 255);
    const int between = Texel(mask, 64, 64, 32, 4).a;
    EXPECT_GT(between, 0);
    EXPECT_LT(between, 255);
    nitro->Uninit();
}
