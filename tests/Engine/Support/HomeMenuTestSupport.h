// An engine with the HOME-menu system world over a disc folder that carries the menu's
// files, a behaviour, a world and a sound, and a record of what each frame saw. The
// frames run on the lockstep clock; the controllers and the drive follow a script.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/TRegistry.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "Engine/System/CWIISystemListener.h"
#include "Engine/Sound/CWIISound2D.h"
#include "Engine/System/WorldStateHelper.h"
#include "Platform/HBM/HBMDataFiles.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/TempDir.h"

namespace HomeTest {

// What the game looked like at the end of one frame move.
struct Frame {
    unsigned number;
    uint64_t retrace;
    bool inMenu;
    bool behaviourOn;
    bool stoppedBehaviourOn;
    u32 worldFlags;
    float volume;
    u32 swapInterval;
    u32 clearFlags;
    NOX::GColor clearColor;
    s32 errorState;
};

class Rig {
public:
    explicit Rig(const std::string& script) {
        std::string error;
        Host::WriteHomeMenuData(m_disc.Path(), error);
        EXPECT_EQ(error, "");
        m_scope.Settings().discDir = m_disc.Path();
        Host::InputFeed::Reset();
        EXPECT_TRUE(Host::InputFeed::LoadScriptText(script, error)) << error;
        NOX::TRegistry<NOX::CWorld>::GetInstance()->Register(NOX::CWIIHomeMenu::kClassId, &NOX::CWIIHomeMenu::Create);
        m_engine.SetCallback(NOX::ENGINE_CALLBACK_FRAME_MOVE, reinterpret_cast<void*>(&FrameMove), this);
    }
    ~Rig() {
        if (m_started) m_engine.Terminate();
        NOX::Release(m_sound);
        Host::InputFeed::Reset();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Starts the engine with its devices, links a running and a stopped behaviour, a
    // world that is updated and drawn, and a sound (playing nothing) named by voice 0 at
    // volume 0.5.
    void Start(const char* title = "Ridge Runners", u32 region = 1) {
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        params.uiRegion = region;
        params.szTitle = title;
        ASSERT_EQ(m_engine.InitFileSystem(), 1);
        ASSERT_EQ(m_engine.Initialize(&params), 1);
        ASSERT_EQ(m_engine.InitRenderDevice(&params), 1);
        NOX::SAudioParams audio;
        ASSERT_EQ(m_engine.InitAudioDevice(&audio), 1);
        m_started = true;
        m_menu = NOX::g_oHomeMenuWorld;
        ASSERT_NE(m_menu, nullptr);
        ASSERT_EQ(m_engine.GetSystemWorld(), m_menu);
        m_running = Link(NOX_NEW EngineTest::LoggingBehaviour(&m_log, "running"));
        m_stopped = Link(NOX_NEW EngineTest::LoggingBehaviour(&m_log, "stopped"));
        m_stopped->EnableUpdate(false);
        NOX::CWorld* world = NOX_NEW EngineTest::LoggingWorld(&m_log, "world");
        m_world = world;
        world->SetFlags(3);
        m_engine.GetWorldManager()->Add(world);
        NOX::Release(world);
        m_sound = NOX::CWIISound2D::Create();
        m_sound->SetVolume(0.5f);
        NOX::g_pWIIAudioDevice->SetChannel(0, m_sound);
    }

    void Run(int frames) {
        Host::MutableSettings().frames = frames;
        m_engine.Run();
    }

    // Called at the start of every frame move with the retrace count (a test makes some
    // frames slow with it, as a loaded machine would).
    void SetBeforeFrame(std::function<void(uint64_t retrace)> hook) { m_beforeFrame = std::move(hook); }

    NOX::CEngine& Engine() { return m_engine; }
    NOX::CWIIHomeMenu* Menu() { return m_menu; }
    NOX::CRenderDevice* Device() { return m_engine.GetRenderDevice(); }
    const std::vector<Frame>& Frames() const { return m_frames; }
    const std::string& DiscDir() const { return m_disc.Path(); }

private:
    class SettingsAccess : public EngineTest::Scope {
    public:
        Host::Settings& Settings() { return Host::MutableSettings(); }
    };

    NOX::IBehaviourBase* Link(NOX::IBehaviourBase* behaviour) {
        NOX::CEntityManager* entities = m_engine.GetEntityManager();
        NOX::CBehaviour* wrapper = NOX_NEW NOX::CBehaviour(behaviour);
        entities->GetBehavioursManager().Add(wrapper);
        NOX::CEntity* entity = NOX::CEntityManager::Create();
        NOX::CAIBase* ai = NOX::CAIManager::Create();
        entities->Add(entity);
        entities->GetAIManager().Add(ai);
        ai->SetBehaviour(behaviour);
        entity->SetAI(ai);
        NOX::Release(wrapper);
        NOX::Release(ai);
        NOX::Release(entity);
        return behaviour;
    }

    static void FrameMove(float t, float dt, void* user) {
        Rig* rig = static_cast<Rig*>(user);
        if (rig->m_beforeFrame) rig->m_beforeFrame(Host::RetraceCount());
        NOX::DefaultOnFrameMove(t, dt, &rig->m_engine);
        NOX::CRenderDevice* device = rig->Device();
        Frame f;
        f.number = static_cast<unsigned>(rig->m_frames.size());
        f.retrace = Host::RetraceCount();
        f.inMenu = rig->m_menu->IsInHomeMenu();
        f.behaviourOn = rig->m_running->IsUpdateEnabled();
        f.stoppedBehaviourOn = rig->m_stopped->IsUpdateEnabled();
        f.worldFlags = rig->m_world->GetFlags();
        f.volume = rig->m_sound->GetVolume();
        f.swapInterval = device ? device->GetSwapInterval() : 0;
        f.clearFlags = device ? device->GetClearFlags() : 0;
        f.clearColor = device ? device->GetClearColor() : NOX::GColor(0, 0, 0, 0);
        f.errorState = NOX::CWIIHomeMenu::s_oCheckErrorsThread.GetErrorState();
        rig->m_frames.push_back(f);
    }

    TestSupport::TempDir m_disc;
    SettingsAccess m_scope;
    EngineTest::Log m_log;
    NOX::CEngine m_engine;
    bool m_started = false;
    NOX::CWIIHomeMenu* m_menu = nullptr;
    NOX::IBehaviourBase* m_running = nullptr;
    NOX::IBehaviourBase* m_stopped = nullptr;
    NOX::CWorld* m_world = nullptr;
    NOX::ISound* m_sound = nullptr;
    std::vector<Frame> m_frames;
    std::function<void(uint64_t retrace)> m_beforeFrame;
};

}  // namespace HomeTest
