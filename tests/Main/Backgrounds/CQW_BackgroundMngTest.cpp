// The manager draws its layers only while active and visible; the preview draws nothing
// while hidden or without its world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/World/CGameWorld.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "Core/NoxNew.h"
#include "Engine/Sound/IVideoPlayer.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Main/Model/ModelTestSupport.h"

namespace {

class BackgroundMngTest : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        NOX::RegisterPlatformClasses();
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::RegisterWorldClasses();
        NOX::CMaterialManager::RegisterClasses();
        NOX::CGameWorld::Register();
        RegisterBackgrounds();
    }
    void TearDown() override {
        mng.GetCarModelMng().Uninit();
        RenderTest::RenderDeviceTest::TearDown();
    }
    // The display-list pool the showroom's set-up makes on first use lives as long as the
    // process; the disc scope gives back the RAM drive the preview takes.
    struct CommandsPool {
        CommandsPool() { NOX::CWIICommandsBuffer::GetInstance(); }
    } pool;
    ModelTest::Disc disc;
    CQW_BackgroundMng mng;
};

TEST_F(BackgroundMngTest, DrawsOnlyWhileActiveAndVisible) {
    CQW_BackgroundCarModel& preview = mng.GetCarModelMng();
    preview.Init(nullptr);
    EXPECT_FALSE(preview.Draw()) << "no world yet";
    preview.LoadScene("Tracks\\None\\None.rws", -1, -1);
    ASSERT_NE(preview.GetWorld(), nullptr);
    preview.iHideCount = 1;
    EXPECT_FALSE(preview.Draw()) << "hidden";
    preview.iHideCount = 0;

    struct Case {
        bool active, visible, drawn;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        mng.SetActive(c.active);
        mng.SetVisible(c.visible);
        m_device->BeginScene(nullptr);
        mng.Draw();
        m_device->EndScene();
        // The preview's world keeps the picture under it on its first drawing.
        EXPECT_EQ(preview.GetWorld()->GetBackCopy() != nullptr, c.drawn) << c.active << c.visible;
    }
}

// A player on the test's stack that notes its frame calls and the device it draws into.
class FramePlayer : public NOX::IVideoPlayer {
public:
    DeallocatorFunc GetDeallocatorFunc() const override { return [](const Object*) {}; }
    bool InitializeFromFile(const char*, bool, bool, NOX::IAllocator*) override { return true; }
    void SetTexture(NOX::ITexture*, float, float, float, float) override {}
    NOX::ITexture* GetTexture() const override { return nullptr; }
    void Update() override { calls.push_back("update"); }
    void Render(NOX::CRenderDevice* device) override {
        calls.push_back("render");
        drawnInto = device;
    }
    void Terminate() override { calls.push_back("terminate"); }
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void Resume() override {}
    void Rewind() override {}
    int GetStatus() const override { return NOX::VIDEO_STATUS_PLAYING; }

    std::vector<std::string> calls;
    NOX::CRenderDevice* drawnInto = nullptr;
};

// The film is the bottom layer: each drawn frame its player decodes, then draws into the
// engine's device; an inactive manager leaves it alone, and a layer without a player (the
// flow makes one only for states with a film) is skipped.
TEST_F(BackgroundMngTest, TheMovieLayerUpdatesAndDrawsItsPlayerFirst) {
    FramePlayer player;
    CQW_BackgroundFMV movie;
    mng.SetMovie(&movie);
    mng.SetVisible(true);

    mng.SetActive(true);
    m_device->BeginScene(nullptr);
    mng.Draw();  // no player yet
    movie.poPlayer = &player;
    mng.SetActive(false);
    mng.Draw();
    EXPECT_TRUE(player.calls.empty());
    mng.SetActive(true);
    mng.Draw();
    m_device->EndScene();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"update", "render"}));
    EXPECT_NE(player.drawnInto, nullptr);
    EXPECT_EQ(player.drawnInto, NOX::g_pFirstHardwareRenderDevice);

    movie.poPlayer = nullptr;
    mng.SetMovie(nullptr);
}

// A manager that goes while its background is up takes it down: the film stops, the
// preview's scene goes, and the menu world no longer draws the manager.
TEST_F(BackgroundMngTest, AManagerThatGoesWhileActiveTakesItsBackgroundDown) {
    ASSERT_EQ(CQW_Z2dManager::m_poThis, nullptr);
    CQW_Z2dManager* world = CQW_Z2dManager::Create();
    ASSERT_NE(world, nullptr);
    FramePlayer player;
    CQW_BackgroundFMV movie;
    movie.poPlayer = &player;
    CQW_BackgroundMng* gone = NOX_NEW CQW_BackgroundMng;
    gone->SetMovie(&movie);
    gone->GetCarModelMng().Init(gone);
    gone->GetCarModelMng().LoadScene("Tracks\\None\\None.rws", -1, -1);
    ASSERT_NE(gone->GetCarModelMng().GetWorld(), nullptr);
    gone->SetActive(true);
    world->SetExternalDrawableItem(gone);

    NOX::NOX_SAFE_DELETE(gone);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"terminate"}));
    EXPECT_EQ(world->GetExternalDrawableItem(), nullptr);

    movie.poPlayer = nullptr;
    NOX::Release(world);
    EXPECT_EQ(CQW_Z2dManager::m_poThis, nullptr);
}

}  // namespace
