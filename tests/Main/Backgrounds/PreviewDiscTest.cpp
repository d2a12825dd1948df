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
#include "Engine/Runtime/AfterFXBase.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "tests/Main/Support/MenuApp.h"

namespace {

// The pictures' colours (data/menu/make_menu_backgrounds.py).
struct Rgb {
    int r, g, b;
};
const Rgb kMenuBg{40, 80, 150};
const Rgb kBrandA{235, 150, 30};
const Rgb kMenuQA{200, 40, 40};
const Rgb kMenuQB{40, 200, 40};

// The logo's place on the menu screen: a logo loaded after the place was given has its
// top-left corner there. Above the showroom's horizon (the floor's far edge is seen a
// little less than a third of the way down), clear of the points looked at below. The
// sample logos are 64 x 32.
const int kBrandLeft = 320, kBrandTop = 40;
const int kBrandX = kBrandLeft + 32, kBrandY = kBrandTop + 16;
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
        CQW_BackgroundCarModel& preview = Preview();
        preview.Init(&mng);
        preview.LoadScene("Tracks\\CarSel\\CarSel.rws", -1, -1);
        ASSERT_NE(preview.GetWorld(), nullptr);
        preview.SetCamera(1);
        preview.Enable3DCarFade(true, true, 0.25f);
        preview.EnableBrandFade(true, true, 0.25f);
        preview.Enable3DCarRotation(2, -20.0f);
        preview.SetBrandCenter(kBrandLeft, kBrandTop);
        preview.ChangeSelection(car, true, 0);
        preview.ChangeSelectionColor(0, 0);
    }
    // The preview's step in a game frame: the file system's update (with a moment for the
    // disc's thread), then its frame.
    void PreviewFrame() {
        if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
    EXPECT_EQ(PixelAt(frame, kBrandX, kBrandY), Shown(Blend(kBrandA, kMenuBg, opacity))) << "opacity " << opacity;

    // The picture over everything, at half opacity: its top quarters over the sky.
    CQW_BackgroundLoadedTxt& over = mng.GetLoadedTextureMngOver3D();
    over.LoadTexture("menuq");
    over.SetOpacity(128);
    frame = Frame();
    EXPECT_EQ(PixelAt(frame, kLeftX, kSkyY), Shown(Blend(kMenuQA, kMenuBg, 128)));
    EXPECT_EQ(PixelAt(frame, kRightX, kSkyY), Shown(Blend(kMenuQB, kMenuBg, 128)));
}

}  // namespace
