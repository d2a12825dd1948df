// The car preview over the sample disc as the build writes it (the showroom, the menu car
// and its shadow, the makers' logos, the still pictures), with the tests' application in
// the selected-car background's place: the car's reflection is drawn first, upside down
// and a little lower; the picture under the preview shows above the horizon through the
// showroom's copy and blit, the logo blends over it, the picture over everything blends
// over both.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Runtime/AfterFXBase.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Core/Hash64.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/SubstituteTexture.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/NOX_Sprite.h"
#include "GameLib/World/ObjectMaterials.h"
#include "IOLib/CQW_RamDrive.h"
#include "IOLib/CQW_RamDriveFile.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Main/Flow/Career/CSelectedCarBackground.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/RetraceHooks.h"
#include "tests/Main/Support/MenuApp.h"

namespace {

// The pictures' colours (data/menu/make_menu_backgrounds.py).
struct Rgb {
    int r, g, b;
};
const Rgb kMenuBg{40, 80, 150};
const Rgb kBrandA{235, 150, 30};
const Rgb kLettering{20, 26, 44};
const Rgb kMenuQA{200, 40, 40};
const Rgb kMenuQB{40, 200, 40};

// The logo's place on the menu screen is the flow's (CSelectedCarBackground::BrandCenter):
// its centre, for a logo loaded after the place was given as for one loaded before,
// which must lie above the showroom's horizon (the floor's far edge is seen a little less
// than a third of the way down). The sample logos are 64 x 32.
struct Point2 {
    int x = 0, y = 0;
};
Point2 BrandPlace() {
    Point2 p;
    CGDController::CSelectedCarBackground::BrandCenter(&p.x, &p.y);
    return p;
}
// Points above the horizon: one clear of the logo in each of the top quarters of "menuq".
const int kLeftX = 120, kRightX = 520, kSkyY = 50;

// Alpha blending as the graphics processor does it: (s a + d (255 - a) + 127) / 255.
Rgb Blend(const Rgb& s, const Rgb& d, int a) {
    const auto mix = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
    return {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b)};
}

// Drawn in the cars' opaque pass: notes the menu car's local matrix at each drawing.
class MatrixProbe : public NOX::CObject3d {
public:
    MatrixProbe(const NOX::CModel3d* car, std::vector<NOX::GMatrix>* seen) : m_car(car), m_seen(seen) {}
    void Render(const NOX::CRenderDeviceStateContext&, const NOX::CCamera*, u32) const override {
        m_seen->push_back(m_car->GetLocalMatrix());
    }

private:
    const NOX::CModel3d* m_car;
    std::vector<NOX::GMatrix>* m_seen;
};

class PreviewDiscTest : public MenuTest::MenuAppTest {
protected:
    void SetUp() override {
        withDevice = true;
        ownRamDrive = true;  // the preview reads through the file layer's own RAM drive
        MenuAppTest::SetUp();
        if (HasFatalFailure()) return;
        NOX::RegisterLightClasses();
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::RegisterWorldClasses();
        NOX::CMaterialManager::RegisterClasses();
        static NOX::CWIIArchive::Registerer archiveClass;
        NOX::CGameWorld::Register();
        NOX::TRegistry<NOX::AfterFXBase>::GetInstance();
        NOX::CWIICommandsBuffer::GetInstance();
        RegisterBackgrounds();
        player->GetDrawingWorld()->SetExternalDrawableItem(&mng);
    }
    void TearDown() override {
        mng.GetLoadedTextureMngOver3D().Uninit();
        mng.GetLoadedTextureMngUnder3D().Uninit();
        Preview().Uninit();
        MenuAppTest::TearDown();
    }
    CQW_BackgroundCarModel& Preview() { return mng.GetCarModelMng(); }

    // What the flow's selected-car background does on entry, the logo placed where the
    // test looks, then the car chosen.
    void EnterSelectedCar(int car) {
        mng.SetActive(true);
        mng.SetVisible(true);
        mng.GetLoadedTextureMngUnder3D().LoadTexture("menubg");
        StartPreview(car);
        Preview().ChangeSelectionColor(0, 0);
    }
    // The preview as a car screen starts it: the showroom, the first camera, quarter-second
    // fades, the turntable, the logo's place, then the car chosen.
    void StartPreview(int car) {
        CQW_BackgroundCarModel& preview = Preview();
        preview.Init(&mng);
        preview.LoadScene("Tracks\\CarSel\\CarSel.rws", -1, -1);
        ASSERT_NE(preview.GetWorld(), nullptr);
        preview.SetCamera(1);
        preview.Enable3DCarFade(true, true, 0.25f);
        preview.EnableBrandFade(true, true, 0.25f);
        preview.Enable3DCarRotation(2, -20.0f);
        const Point2 brand = BrandPlace();
        preview.SetBrandCenter(brand.x, brand.y);
        preview.ChangeSelection(car, true, 0);
    }
    // The preview's step in a game frame: the file system's update, the frame's retrace (on
    // the lockstep clock the disc's reads complete there), then its frame.
    void PreviewFrame() {
        if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
        Host::RunRetraceHooks(static_cast<uint32_t>(Host::StepRetrace()));
        Preview().Frame(kDt);
    }
    bool RunTo(EQW_PreviewFadeState state, int limit = 600) {
        for (int i = 0; i < limit && Preview().eFadeState != state; ++i) PreviewFrame();
        return Preview().eFadeState == state;
    }
    // A whole frame: the preview's step, then the menu drawn with the background under it.
    std::vector<u8> Frame() {
        PreviewFrame();
        return DrawnFrame();
    }
    int BrandOpacity() const {
        const NOX::NOX_Sprite* sprite = const_cast<PreviewDiscTest*>(this)->Preview().GetBrandSprite();
        return sprite ? static_cast<int>(std::lround(sprite->GetOpacity() * 255.0f)) : -1;
    }
    static std::vector<u8> Shown(const Rgb& c) {
        return ShownColour(static_cast<u8>(c.r), static_cast<u8>(c.g), static_cast<u8>(c.b));
    }

    CQW_BackgroundMng mng;
};

TEST_F(PreviewDiscTest, TheReflectionIsDrawnFirstUpsideDownAndLower) {
    EnterSelectedCar(0);
    ASSERT_TRUE(RunTo(PREVIEW_CAR_SHOWN)) << "the menu car of the disc is shown";
    ASSERT_NE(Preview().GetGraphics(), nullptr);
    NOX::CModel3d* car = Preview().GetGraphics()->GetModel();
    ASSERT_NE(car, nullptr);

    std::vector<NOX::GMatrix> seen;
    MatrixProbe* probe = NOX_NEW MatrixProbe(car, &seen);
    probe->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0.0f, 0.0f, 0.0f), 3.0f));
    probe->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    NOX::CObjects3dManager& cars = *Preview().GetWorld()->GetDynamicWorld()->GetObjects3dManager();
    cars.Add(probe);

    const NOX::GMatrix upright = car->GetLocalMatrix();
    NOX::CRenderDevice* device = engine->GetRenderDevice();
    device->BeginScene(nullptr);
    EXPECT_TRUE(Preview().Draw());
    device->EndScene();
    // Each world drawing has two anti-aliased passes: the reflection's two, then the car's.
    ASSERT_EQ(seen.size(), 4u);
    for (size_t pass = 0; pass < seen.size(); ++pass) {
        const bool reflection = pass < 2;
        for (int i = 0; i < 16; ++i) {
            float expected = upright.m[i];
            if (reflection && i == 5) expected = -upright.m[5];
            if (reflection && i == 13) expected = upright.m[13] - 0.016f;
            EXPECT_FLOAT_EQ(seen[pass].m[i], expected) << "pass " << pass << ", element " << i;
        }
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(car->GetLocalMatrix().m[i], upright.m[i]) << "put back, element " << i;
    cars.Remove(probe);
    NOX::Release(probe);
}

// The showroom holds its two suns (none is made from the settings): the cars' shines down
// on the car, as the settings' sun stands above it.
TEST_F(PreviewDiscTest, TheShowroomHoldsItsSuns) {
    StartPreview(0);
    NOX::CGameWorld& world = *Preview().GetWorld();
    const struct {
        NOX::CDirectionalLight* light;
        const char* name;
    } suns[] = {{world.GetStaticSunLight(), "SunLight@CarSel"}, {world.GetDynamicSunLight(), "SunLightD@CarSel"}};
    for (const auto& sun : suns) {
        ASSERT_NE(sun.light, nullptr) << sun.name;
        EXPECT_EQ(sun.light->GetId().GetHash(), NOX::Hash64(sun.name));
        sun.light->UpdateWorldMatrixCache();
        EXPECT_LT(sun.light->GetWorldMatrix().GetZAxis().y, -0.5f) << sun.name << " shines down";
    }
}

TEST_F(PreviewDiscTest, ThePicturesUnderAndOverThePreview) {
    EnterSelectedCar(0);  // a car of BrandA
    // Until the logo is half in: above the horizon the picture under the preview shows
    // through the showroom's copy and blit, the logo blended over it.
    std::vector<u8> frame;
    int opacity = 0;
    for (int i = 0; i < 600 && !(opacity > 0 && opacity < 255); ++i) {
        frame = Frame();
        opacity = Preview().eFadeState == PREVIEW_BRAND_FADING_IN ? BrandOpacity() : 0;
    }
    ASSERT_GT(opacity, 0);
    ASSERT_LT(opacity, 255);
    EXPECT_EQ(PixelAt(frame, kLeftX, kSkyY), Shown(kMenuBg));
    EXPECT_EQ(PixelAt(frame, kRightX, kSkyY), Shown(kMenuBg));
    const Point2 brand = BrandPlace();
    EXPECT_EQ(PixelAt(frame, brand.x, brand.y), Shown(Blend(kBrandA, kMenuBg, opacity))) << "opacity " << opacity;
    // The logo lies round its centre, its bottom row too over the picture under the
    // preview (above the horizon): in near its top-left and bottom corners, not beyond
    // its bottom-right one.
    EXPECT_EQ(PixelAt(frame, brand.x - 30, brand.y - 14), Shown(Blend(kBrandA, kMenuBg, opacity)));
    EXPECT_EQ(PixelAt(frame, brand.x + 30, brand.y + 15), Shown(Blend(kBrandA, kMenuBg, opacity)));
    EXPECT_EQ(PixelAt(frame, brand.x + 34, brand.y + 18), Shown(kMenuBg));
    // The maker's name is lettered on the badge (a plain box of colour reads as nothing):
    // the first "R" of "RIDGE" stands from the logo's column 17 and row 6: the two ends of
    // its top and middle strokes (on screen the letters' other edges come out mixed with
    // the badge's colour, the ends of these two strokes in the letters' own).
    for (int x : {17, 20})
        for (int y : {6, 9})
            EXPECT_EQ(PixelAt(frame, brand.x - 32 + x, brand.y - 16 + y), Shown(Blend(kLettering, kMenuBg, opacity)))
                << "logo pixel " << x << "," << y;

    // The picture over everything, at half opacity: its top quarters over the sky.
    CQW_BackgroundLoadedTxt& over = mng.GetLoadedTextureMngOver3D();
    over.LoadTexture("menuq");
    over.SetOpacity(128);
    frame = Frame();
    EXPECT_EQ(PixelAt(frame, kLeftX, kSkyY), Shown(Blend(kMenuQA, kMenuBg, 128)));
    EXPECT_EQ(PixelAt(frame, kRightX, kSkyY), Shown(Blend(kMenuQB, kMenuBg, 128)));
}


// The load and fade machines over the disc's cars: 0 and 1 are BrandA's, 2 BrandB's, each
// shown as the menu car "CarsMenu\TestCar\" with its shadow, six files in all.
class PreviewDiscMachinesTest : public PreviewDiscTest {
protected:
    int Ghost() { return Preview().GetGraphics() ? Preview().GetGraphics()->GetAlpha() : -1; }
    // The values read after each frame while the fade machine stays in state, the first
    // one read before (when given).
    template <typename Read>
    std::vector<int> While(EQW_PreviewFadeState state, Read read, bool before = false) {
        std::vector<int> seen;
        if (before) seen.push_back(read());
        while (Preview().eFadeState == state && seen.size() < 40) {
            PreviewFrame();
            seen.push_back(read());
        }
        return seen;
    }
    // Frames until the car is shown and loaded (false after limit frames).
    bool RunToShown(int car, int limit = 600) {
        for (int i = 0; i < limit && !(Preview().eFadeState == PREVIEW_CAR_SHOWN && Preview().iShownCar == car); ++i)
            PreviewFrame();
        return Preview().eFadeState == PREVIEW_CAR_SHOWN && Preview().iShownCar == car;
    }
    // The files of the backgrounds' category left in the RAM drive, and the one in flight.
    static std::vector<std::string> BackgroundFiles() {
        std::vector<std::string> names;
        const CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
        if (!drive) return names;
        for (const CQW_RamDriveFile* file = drive->GetFirstFile(); file; file = file->GetNext())
            if (file->GetCategory() == CQW_RamDrive::eQW_FC_Backgrounds) names.push_back(file->GetName());
        if (drive->GetLoadingFile()) names.push_back(std::string("loading ") + drive->GetLoadingFile()->GetName());
        return names;
    }
};

TEST_F(PreviewDiscMachinesTest, TheLogoFadesInStaysAndGivesWayToTheCar) {
    StartPreview(0);
    EXPECT_TRUE(Preview().bCarChanged);
    EXPECT_TRUE(Preview().bBrandChanged);
    ASSERT_TRUE(RunTo(PREVIEW_BRAND_FADING_IN));
    const auto opacity = [this] { return BrandOpacity(); };
    EXPECT_EQ(While(PREVIEW_BRAND_FADING_IN, opacity), std::vector<int>({33, 66, 98, 131, 164, 196, 229, 255}));
    int shownFrames = 0;
    while (Preview().eFadeState == PREVIEW_BRAND_SHOWN && shownFrames < 600) {
        PreviewFrame();
        ++shownFrames;
    }
    EXPECT_GE(shownFrames * kDt, 0.7f - 1e-4f) << "the logo stays at least 0.7 s";
    ASSERT_EQ(Preview().eFadeState, PREVIEW_BRAND_FADING_OUT);
    EXPECT_TRUE(Preview().GetCarModelFile()->IsMainPartLoaded(0)) << "the menu car's six files are in";
    EXPECT_STREQ(Preview().GetCarModelFile()->GetFileName(), "TestCar");
    EXPECT_EQ(While(PREVIEW_BRAND_FADING_OUT, opacity, true),
              std::vector<int>({255, 222, 189, 157, 124, 91, 59, 26, 0}));
    ASSERT_EQ(Preview().eFadeState, PREVIEW_CAR_FADING_IN);
    EXPECT_EQ(Preview().iShownCar, 0);
    ASSERT_NE(Preview().GetGraphics(), nullptr) << "the disc's menu car is made";
    EXPECT_EQ(While(PREVIEW_CAR_FADING_IN, [this] { return Ghost(); }),
              std::vector<int>({33, 66, 98, 131, 164, 196, 229, 255}));
    EXPECT_EQ(Preview().eFadeState, PREVIEW_CAR_SHOWN);
    EXPECT_EQ(Preview().eLoadState, PREVIEW_LOADED);
}

TEST_F(PreviewDiscMachinesTest, TheShownCarKeepsItsHeadlightsDarkAndItsShadowProjectedAnew) {
    StartPreview(0);
    ASSERT_TRUE(RunToShown(0));
    CQW_GraphicsComponent& car = *Preview().GetGraphics();
    EXPECT_TRUE(car.IsShadowUpdateForced()) << "a newly built car's shadow is projected afresh";
    NOX::CGameWorld& world = *Preview().GetWorld();
    NOX::CWIITexture2d* lit = world.FindTextureByName(NOX::GString("LIGHT_ON@TestCarMenu"));
    const NOX::ITexture* litPicture = lit;
    const NOX::ITexture* unlitPicture = world.FindTextureByName(NOX::GString("LIGHT_OFF@TestCarMenu"));
    ASSERT_NE(litPicture, nullptr);
    ASSERT_NE(unlitPicture, nullptr);
    // Headlights lit as a race car's are (a disc whose menu car is drawn lit): the next
    // frame darkens them again.
    const int front[] = {eQW_FrontRightLight, eQW_FrontLeftLight};
    for (int part : front) {
        ASSERT_NE(car.GetPart(part).Get3dModel(), nullptr) << part;
        SubstituteTexture(car.GetPart(part).Get3dModel(), nullptr, lit, &world, "TestCarMenu");
        ForEachOwnMaterial(*car.GetPart(part).Get3dModel(),
                           [&](NOX::CMaterial& m) { ASSERT_EQ(m.GetTexture(0), litPicture) << part; });
    }
    PreviewFrame();
    for (int part : front)
        ForEachOwnMaterial(*car.GetPart(part).Get3dModel(),
                           [&](NOX::CMaterial& m) { EXPECT_EQ(m.GetTexture(0), unlitPicture) << part; });
}

TEST_F(PreviewDiscMachinesTest, AnotherCarOfTheSameMakerShowsTheLogoAgainFirst) {
    StartPreview(0);
    ASSERT_TRUE(RunToShown(0));
    Preview().ChangeSelection(0, true, 0);
    EXPECT_FALSE(Preview().bCarChanged) << "the same car again changes nothing";
    Preview().ChangeSelection(1, true, 0);
    EXPECT_TRUE(Preview().bCarChanged);
    EXPECT_FALSE(Preview().bBrandChanged) << "both are BrandA's";
    // The fade states passed through until the second car is shown.
    std::vector<int> states = {Preview().eFadeState};
    for (int i = 0; i < 600 && !(Preview().eFadeState == PREVIEW_CAR_SHOWN && Preview().iShownCar == 1); ++i) {
        PreviewFrame();
        if (Preview().eFadeState != states.back()) states.push_back(Preview().eFadeState);
    }
    EXPECT_EQ(states, std::vector<int>({PREVIEW_CAR_SHOWN, PREVIEW_CAR_FADING_OUT, PREVIEW_BRAND_FADING_IN,
                                        PREVIEW_BRAND_SHOWN, PREVIEW_BRAND_FADING_OUT, PREVIEW_CAR_FADING_IN,
                                        PREVIEW_CAR_SHOWN}));
    EXPECT_EQ(Preview().iShownCar, 1);
}

TEST_F(PreviewDiscMachinesTest, BrandABrandBBrandAInOneInitReachTheLastCar) {
    // The first logo's files stay held once seen, and the machine still moves on to it.
    // The disc's BrandB car is its racing one.
    const struct {
        int car;
        EQW_PreviewLoadState loaded;
    } steps[] = {{0, PREVIEW_LOADED}, {2, PREVIEW_LOADED_RACING}, {0, PREVIEW_LOADED}};
    StartPreview(0);
    for (const auto& step : steps) {
        Preview().ChangeSelection(step.car, true, 0);
        ASSERT_TRUE(RunToShown(step.car)) << step.car;
        EXPECT_EQ(Preview().eLoadState, step.loaded) << step.car;
        EXPECT_STREQ(Preview().GetBrandFile()->GetFileName(), step.car == 2 ? "BrandB" : "BrandA");
    }
    EXPECT_EQ(Preview().GetInitCount(), 1);
}

TEST_F(PreviewDiscMachinesTest, AStopInEveryLoadStateEndsIdle) {
    const struct {
        EQW_PreviewLoadState state;
        int car;
    } cases[] = {{PREVIEW_LOAD_BRAND, 0}, {PREVIEW_LOAD_BRAND_WAIT, 0}, {PREVIEW_LOAD_CAR, 0},
                 {PREVIEW_LOAD_CAR_WAIT, 0}, {PREVIEW_LOADED, 0}, {PREVIEW_LOADED_RACING, 2}};
    for (const auto& c : cases) {
        StartPreview(c.car);
        int frames = 0;
        while (Preview().eLoadState != c.state && frames < 600) {
            PreviewFrame();
            ++frames;
        }
        ASSERT_EQ(Preview().eLoadState, c.state);
        Preview().bStopRequest = true;
        for (frames = 0; Preview().IsBusy() && frames < 100; ++frames) PreviewFrame();
        EXPECT_EQ(Preview().eLoadState, PREVIEW_LOAD_IDLE) << c.state;
        EXPECT_LT(frames, 100) << c.state;
        // The next screen starts afresh, its files gone.
        Preview().Uninit();
        EXPECT_EQ(BackgroundFiles(), std::vector<std::string>()) << c.state;
    }
}

TEST_F(PreviewDiscMachinesTest, UninitWithAReadInFlightReturnsAndLeavesNoFile) {
    StartPreview(0);
    // Frames without the file system's update: the first read is still in flight.
    for (int i = 0; i < 200 && !CQW_RamDrive::GetInstance()->IsLoading(); ++i) Preview().Frame(kDt);
    ASSERT_TRUE(CQW_RamDrive::GetInstance()->IsLoading());
    Preview().Uninit();
    EXPECT_EQ(Preview().GetInitCount(), 0);
    EXPECT_FALSE(CQW_RamDrive::GetInstance()->IsLoading());
    EXPECT_EQ(BackgroundFiles(), std::vector<std::string>());
}

TEST_F(PreviewDiscMachinesTest, InitTwiceUninitOnceKeepsTheWorldAndTheCar) {
    StartPreview(0);
    ASSERT_TRUE(RunToShown(0));
    NOX::CCarSelGameWorld* world = Preview().GetWorld();
    CQW_GraphicsComponent* graphics = Preview().GetGraphics();
    Preview().Init(&mng);
    Preview().Uninit();
    EXPECT_EQ(Preview().GetInitCount(), 1);
    EXPECT_EQ(Preview().GetWorld(), world);
    EXPECT_EQ(Preview().GetGraphics(), graphics);
    PreviewFrame();
    EXPECT_EQ(Preview().eFadeState, PREVIEW_CAR_SHOWN);
    NOX::CRenderDevice* device = engine->GetRenderDevice();
    device->BeginScene(nullptr);
    EXPECT_TRUE(Preview().Draw());
    device->EndScene();
}

TEST_F(PreviewDiscMachinesTest, WithoutFadeOutTheCarGoesAtOnce) {
    StartPreview(0);
    ASSERT_TRUE(RunToShown(0));
    Preview().Enable3DCarFade(true, false, 0.25f);
    Preview().ChangeSelection(2, true, 0);
    PreviewFrame();
    EXPECT_EQ(Preview().eFadeState, PREVIEW_CAR_FADING_OUT);
    EXPECT_EQ(Preview().iShownCar, -1);
    EXPECT_EQ(Preview().GetGraphics(), nullptr);
}

TEST_F(PreviewDiscMachinesTest, ExitFadesOfTheScreensTakeThreeFrames) {
    // The screens' exit: the logo or the car fades out over 0.0666664 s once stopped.
    const struct {
        EQW_PreviewFadeState shown, fading;
        bool car;
    } cases[] = {{PREVIEW_BRAND_SHOWN, PREVIEW_BRAND_FADING_OUT, false},
                 {PREVIEW_CAR_SHOWN, PREVIEW_CAR_FADING_OUT, true}};
    for (const auto& c : cases) {
        StartPreview(0);
        ASSERT_TRUE(RunTo(c.shown)) << c.shown;
        if (c.car)
            Preview().Enable3DCarFade(true, true, 0.0666664f);
        else
            Preview().EnableBrandFade(true, true, 0.0666664f);
        Preview().bStopRequest = true;
        PreviewFrame();
        ASSERT_EQ(Preview().eFadeState, c.fading);
        int frames = 0;
        while (Preview().eFadeState == c.fading && frames < 20) {
            PreviewFrame();
            ++frames;
        }
        EXPECT_EQ(frames, 3) << c.shown;
        if (!c.car) {
            EXPECT_EQ(BrandOpacity(), 0);
        }
        EXPECT_EQ(Preview().eFadeState, PREVIEW_SHOW_NOTHING) << c.shown;
        Preview().Uninit();
    }
}

}  // namespace
