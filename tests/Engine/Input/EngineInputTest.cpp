// The engine's frame reads the controllers and evaluates the action maps before the
// game's behaviours run, on the lockstep clock; with the window open, the keyboard
// drives controller 0 through the whole frame loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/SdlInput.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/VI/VI.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

const char* const kMap =
    "<m name=\"drive\"><ACTION name=\"accelerate\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION></m>";

// Reads "accelerate" of the engine's map every frame; may do something first.
class Driver : public NOX::IBehaviourBase {
public:
    int Init(NOX::CEngine*) override { return 0; }
    int Update(float, float) override {
        if (beforeRead) beforeRead(static_cast<int>(values.size()));
        const NOX::CInputManager::Action* a = engine->GetInputManager()->GetActionByHash(
            engine->GetInputManager()->FindActionMap("drive", 0), NOX::Hash64("accelerate"));
        values.push_back(a ? a->m_iValue : -1000);
        return 0;
    }
    int Terminate() override { return 0; }
    int SetEngine(NOX::CEngine* e) override {
        engine = e;
        return 0;
    }

    NOX::CEngine* engine = nullptr;
    void (*beforeRead)(int frame) = nullptr;
    std::vector<int> values;
};

class EngineInput : public ::testing::Test {
protected:
    void SetUp() override {
        Host::InputFeed::Reset();
        m_fs.Put("Data\\JoyGameScript1.tml", kMap);
    }
    // Starts the engine with a driver linked as the launcher links the game.
    void Start() {
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        ASSERT_EQ(m_engine.Initialize(&params), 1);
        ASSERT_TRUE(m_engine.GetInputManager()->LoadActionMap("Data\\JoyGameScript1.tml", nullptr, 0, 0));
        m_driver = NOX_NEW Driver;
        m_driver->SetEngine(&m_engine);
        NOX::CEntityManager* entities = m_engine.GetEntityManager();
        NOX::CBehaviour* wrapper = NOX_NEW NOX::CBehaviour(m_driver);
        entities->GetBehavioursManager().Add(wrapper);
        NOX::CEntity* entity = NOX::CEntityManager::Create();
        NOX::CAIBase* ai = NOX::CAIManager::Create();
        entities->Add(entity);
        entities->GetAIManager().Add(ai);
        ai->SetBehaviour(m_driver);
        entity->SetAI(ai);
        NOX::Release(wrapper);
        NOX::Release(ai);
        NOX::Release(entity);
    }
    void TearDown() override { m_engine.Terminate(); }

    EngineTest::Scope m_scope;
    TestSupport::MemoryFileSystem m_fs;
    NOX::CEngine m_engine;
    Driver* m_driver = nullptr;
};

TEST_F(EngineInput, TheFrameReadsTheRemotesBeforeTheBehavioursRun) {
    Start();
    // Frames start at retraces 0, 2, 4, 6 and 8 (two retraces a frame).
    std::string error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptText("3 remote0 press A\n6 remote0 release A\n", error)) << error;
    Host::MutableSettings().frames = 5;
    m_engine.Run();
    EXPECT_EQ(m_driver->values, (std::vector<int>{0, 0, 127, 0, 0}));
    EXPECT_EQ(NOX::g_oWIIInputManager.GetSampleCount(0), 2);
}

TEST_F(EngineInput, WhileTheReadFlagIsClearTheMapsReadTheLastState) {
    Start();
    std::string error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptText("1 remote0 press A\n3 remote0 release A\n", error)) << error;
    m_driver->beforeRead = nullptr;
    float t = 0.0f, dt = 0.0f;
    Host::SetRetraceCount(2);
    m_engine.Update(nullptr, t, dt);
    m_engine.GetInputManager()->SetReadDevices(false);
    Host::SetRetraceCount(4);
    m_engine.Update(nullptr, t, dt);
    m_engine.GetInputManager()->SetReadDevices(true);
    m_engine.Update(nullptr, t, dt);
    EXPECT_EQ(m_driver->values, (std::vector<int>{127, 127, 0}));
}

TEST_F(EngineInput, NoInputDeviceIsRegisteredOnTheConsole) {
    EXPECT_EQ(m_engine.RegisterInputDevice(NOX::ENGINE_INPUT_DEVICE_KEYBOARD), 0);
    EXPECT_EQ(m_engine.RegisterInputDevice(NOX::ENGINE_INPUT_DEVICE_JOYSTICK), 0);
    EXPECT_EQ(m_engine.GetInputManager()->GetSize(), 0u);
}

// ---- the window's keyboard, through the frame loop ----

std::vector<u8> g_xfb;

void PressXOnFrameTwo(int frame) {
    SDL_Event e = {};
    e.key.keysym.scancode = SDL_SCANCODE_X;
    e.key.keysym.sym = SDLK_x;
    if (frame == 2) {
        e.type = SDL_KEYDOWN;
        SDL_PushEvent(&e);
    } else if (frame == 4) {
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
}

TEST_F(EngineInput, TheKeyboardDrivesControllerZeroWithTheWindowOpen) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Host::MutableSettings().window = true;
    Host::SdlInput::ReleaseKeys();
    Start();
    // A picture on display, so that every retrace shows it and pumps the window.
    VIConfigure(&GXNtsc480Int);
    std::vector<u8> rgb(640 * 3, 40);
    g_xfb.assign(Host::XfbStride(640) * 480, 0);
    for (u32 y = 0; y < 480; ++y) Host::EncodeXfbLine(rgb.data(), 640, g_xfb.data() + y * Host::XfbStride(640));
    VISetNextFrameBuffer(g_xfb.data());
    VISetBlack(FALSE);
    VIFlush();
    m_driver->beforeRead = &PressXOnFrameTwo;
    Host::MutableSettings().frames = 7;
    m_engine.Run();
    // Pushed during frame 2's move, the key is pumped at the retraces that end frame 2:
    // frame 3 reads it; let go during frame 4, frame 5 reads the release.
    EXPECT_EQ(m_driver->values, (std::vector<int>{0, 0, 0, 127, 127, 0, 0}));
    Host::SdlInput::ReleaseKeys();
}

}  // namespace
