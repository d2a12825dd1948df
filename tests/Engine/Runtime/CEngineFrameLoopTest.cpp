// The frame loop and the default frame move and render: times handed to the callbacks,
// the end of the loop, the order in which behaviours, worlds, the system world and the
// audio device are driven, the callback table and the teardown order.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Runtime/CEngine.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/CWIISoundListener.h"
#include "Engine/System/CWIISystemListener.h"
#include "Engine/Base/WIIClassIds.h"
#include "Platform/AX/AX.h"
#include "Platform/Host/Exit.h"
#include "Platform/OS/OS.h"
#include "tests/Engine/Support/EngineTestSupport.h"

using EngineTest::Log;
using EngineTest::LoggingBehaviour;
using EngineTest::LoggingWorld;

namespace {

u32 Bits(float f) {
    u32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Links a behaviour into the engine as the launcher does: wrapper, entity, AI object.
NOX::CEntity* Link(NOX::CEngine& engine, NOX::IBehaviourBase* behaviour) {
    NOX::CEntityManager* entities = engine.GetEntityManager();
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
    NOX::CEntity* kept = entity;
    NOX::Release(entity);
    return kept;
}

NOX::SEngineParams GameParams() {
    NOX::SEngineParams params;
    params.uiSwapInterval = 2;
    return params;
}

class EngineFrameLoop : public ::testing::Test {
protected:
    EngineTest::Scope m_scope;
    Log m_log;
};

}  // namespace

TEST_F(EngineFrameLoop, SetCallbackStoresEachKindInItsOwnGlobalsAndRefusesOthers) {
    NOX::CEngine engine;
    int user = 0;
    for (int kind = 0; kind < NOX::ENGINE_CALLBACK_COUNT; ++kind) {
        void* function = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + kind));
        EXPECT_EQ(engine.SetCallback(static_cast<NOX::eEngineCallback>(kind), function, &user), 1) << kind;
        for (int other = 0; other < NOX::ENGINE_CALLBACK_COUNT; ++other) {
            if (other == NOX::ENGINE_CALLBACK_NONE) continue;
            // Kinds above 4 sit one pair lower in the table of globals.
            const int pair = other < NOX::ENGINE_CALLBACK_NONE ? other : other - 1;
            const bool set = other <= kind;
            EXPECT_EQ(*EngineTest::Scope::Slot(2 * pair),
                      set ? reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + other)) : nullptr)
                << kind << " " << other;
            EXPECT_EQ(*EngineTest::Scope::Slot(2 * pair + 1), set ? &user : nullptr) << kind << " " << other;
        }
    }
    // Kind 4 is accepted and stores nothing; there is no kind 12.
    void* before[EngineTest::Scope::kSlots];
    for (int i = 0; i < EngineTest::Scope::kSlots; ++i) before[i] = *EngineTest::Scope::Slot(i);
    EXPECT_EQ(engine.SetCallback(NOX::ENGINE_CALLBACK_NONE, nullptr, nullptr), 1);
    EXPECT_EQ(engine.SetCallback(static_cast<NOX::eEngineCallback>(12), nullptr, nullptr), 0);
    EXPECT_EQ(engine.SetCallback(static_cast<NOX::eEngineCallback>(-1), nullptr, nullptr), 0);
    for (int i = 0; i < EngineTest::Scope::kSlots; ++i) EXPECT_EQ(*EngineTest::Scope::Slot(i), before[i]) << i;
}

namespace {
void OwnFrameMove(float, float, void* user) { ++*static_cast<int*>(user); }
}  // namespace

TEST_F(EngineFrameLoop, InitializeInstallsTheDefaultsOnlyWhereNoCallbackIsSet) {
    int moves = 0;
    {
        NOX::CEngine engine;
        ASSERT_EQ(engine.SetCallback(NOX::ENGINE_CALLBACK_FRAME_MOVE, NOX::CallbackWord(&OwnFrameMove), &moves), 1);
        NOX::SEngineParams params = GameParams();
        EXPECT_EQ(engine.Initialize(&params), 1);
        EXPECT_TRUE(engine.IsInitialized());
        EXPECT_EQ(NOX::g_FrameMoveFunc, NOX::CallbackWord(&OwnFrameMove));
        EXPECT_EQ(NOX::g_FrameMoveFuncUserContext, &moves);
        EXPECT_EQ(NOX::g_FrameRenderFunc, NOX::CallbackWord(&NOX::DefaultOnFrameRender));
        EXPECT_EQ(NOX::g_FrameRenderFuncUserContext, &engine);
        EXPECT_NE(NOX::IAllocator::Instance(), nullptr);
        EXPECT_EQ(engine.GetAllocator(), NOX::IAllocator::Instance());

        Host::MutableSettings().frames = 3;
        EXPECT_EQ(engine.Run(), 1);
        EXPECT_EQ(moves, 3);
        EXPECT_EQ(engine.GetUpdateCount(), 0u);  // the default frame move never ran
        EXPECT_EQ(engine.GetRenderCount(), 3u);
        EXPECT_EQ(engine.Terminate(), 1);
        EXPECT_FALSE(engine.IsInitialized());
    }
    // The callbacks are the program's, not the engine's: they outlive it.
    EXPECT_EQ(NOX::g_FrameMoveFunc, NOX::CallbackWord(&OwnFrameMove));
}

// On the lockstep clock a frame without a render device waits for the swap interval's
// two retraces: the tick moves by exactly a thirtieth of a second of ticks per frame.
namespace {
struct TickMeddler {
    int frame = 0;
    int stallAt = -1;   // this frame's two retraces are taken back: the tick does not move
    int wrapFrom = -1;  // from this frame the 32-bit tick counter runs over its end
};
TickMeddler g_meddler;
void MeddlingFrameMove(float t, float dt, void* user) {
    NOX::DefaultOnFrameMove(t, dt, user);
    if (g_meddler.frame == g_meddler.stallAt) Host::SetRetraceCount(Host::RetraceCount() - 2);
    if (g_meddler.frame == g_meddler.wrapFrom) Host::SetRetraceCount(4239);  // 4241 retraces: just below 2^32 ticks
    ++g_meddler.frame;
}
}  // namespace

TEST_F(EngineFrameLoop, TheFirstFrameSeesZeroAndEachFrameTheTimeOfThePreviousOne) {
    NOX::CEngine engine;
    NOX::SEngineParams params = GameParams();
    ASSERT_EQ(engine.Initialize(&params), 1);
    LoggingBehaviour* behaviour = NOX_NEW LoggingBehaviour(&m_log, "game");
    Link(engine, behaviour);
    g_meddler = TickMeddler();
    g_meddler.stallAt = 3;
    g_meddler.wrapFrom = 5;
    engine.SetCallback(NOX::ENGINE_CALLBACK_FRAME_MOVE, NOX::CallbackWord(&MeddlingFrameMove), &engine);
    Host::MutableSettings().frames = 8;
    engine.Run();

    const float thirtieth = static_cast<float>(2025000.0 / 60750000.0);
    EXPECT_EQ(Bits(thirtieth), Bits(static_cast<float>(1.0 / 30.0)));
    // dt of frame n is the length of frame n - 1, and t the sum of those lengths.
    const float wrapStep = static_cast<float>((4241.0 * 1012500.0 - 4.0 * 2025000.0) / 60750000.0);
    const float expectedDt[] = {0.0f, thirtieth, thirtieth, thirtieth, 0.02f, thirtieth, wrapStep, 0.02f};
    ASSERT_EQ(behaviour->times.size(), 8u);
    float t = 0.0f;
    for (size_t i = 0; i < 8; ++i) {
        t += expectedDt[i];
        EXPECT_EQ(Bits(behaviour->times[i].dt), Bits(expectedDt[i])) << "frame " << i;
        EXPECT_EQ(Bits(behaviour->times[i].t), Bits(t)) << "frame " << i;
    }
    engine.Terminate();
}

namespace {
void LeaveDuringThirdRender(float t, float dt, void* user) {
    NOX::DefaultOnFrameRender(t, dt, user);
    if (static_cast<NOX::CEngine*>(user)->GetRenderCount() == 3) Host::RequestLeave();
}
}  // namespace

TEST_F(EngineFrameLoop, ALeaveRequestEndsTheLoopBeforeTheNextFrameMove) {
    NOX::CEngine engine;
    NOX::SEngineParams params = GameParams();
    ASSERT_EQ(engine.Initialize(&params), 1);
    engine.SetCallback(NOX::ENGINE_CALLBACK_FRAME_RENDER, NOX::CallbackWord(&LeaveDuringThirdRender), &engine);
    engine.Run();
    EXPECT_EQ(engine.GetUpdateCount(), 3u);
    EXPECT_EQ(engine.GetRenderCount(), 3u);
    engine.Terminate();
}

namespace {
void PressResetDuringThirdMove(float t, float dt, void* user) {
    NOX::DefaultOnFrameMove(t, dt, user);
    std::fprintf(stderr, "move %u\n", static_cast<NOX::CEngine*>(user)->GetUpdateCount());
    if (static_cast<NOX::CEngine*>(user)->GetUpdateCount() == 3) OSHostPressResetButton();
}
void RunUntilReset() {
    NOX::CEngine engine;
    NOX::SEngineParams params = GameParams();
    engine.Initialize(&params);
    engine.SetCallback(NOX::ENGINE_CALLBACK_FRAME_MOVE, NOX::CallbackWord(&PressResetDuringThirdMove), &engine);
    engine.Run();
    std::fprintf(stderr, "the loop came back\n");
    std::_Exit(0);
}
}  // namespace

TEST_F(EngineFrameLoop, AResetPressedDuringAFrameRestartsTheProgramAtTheStartOfTheNext) {
    EXPECT_EXIT(RunUntilReset(), testing::ExitedWithCode(Host::kExitRestart), "move 3\nridge-runners: OSRestart\\(0\\)");
}

TEST_F(EngineFrameLoop, WorldsAreUpdatedAndDrawnByTheirFlagsInListOrderWithTheSystemWorldLast) {
    static Log* s_log = nullptr;
    s_log = &m_log;
    NOX::TRegistry<NOX::CWorld>::GetInstance()->Register(
        NOX::kClassId_CWIIHomeMenu, []() -> NOX::CWorld* { return NOX_NEW LoggingWorld(s_log, "system"); });
    {
        NOX::CEngine engine;
        NOX::SEngineParams params = GameParams();
        ASSERT_EQ(engine.Initialize(&params), 1);  // the platform start makes and initialises the system world
        ASSERT_NE(engine.GetSystemWorld(), nullptr);
        EXPECT_EQ(engine.GetSystemWorld()->GetFlags(), 0xFFu);
        const char* names[] = {"updated", "drawn", "both"};
        for (u32 flags = 1; flags <= 3; ++flags) {
            NOX::CWorld* world = NOX_NEW LoggingWorld(&m_log, names[flags - 1]);
            world->SetFlags(flags);
            engine.GetWorldManager()->Add(world);
            NOX::Release(world);
        }
        Host::MutableSettings().frames = 1;
        m_log.clear();
        engine.Run();
        EXPECT_EQ(m_log, (Log{"updated.Update", "both.Update", "system.Update", "drawn.Render", "both.Render",
                              "system.Render"}));
        m_log.clear();
        engine.Terminate();
        EXPECT_EQ(engine.GetSystemWorld(), nullptr);
        EXPECT_EQ(engine.GetWorldManager()->GetSize(), 0u);
        EXPECT_EQ(m_log, (Log{"updated.destroyed", "drawn.destroyed", "both.destroyed", "system.destroyed"}));
    }
}

TEST_F(EngineFrameLoop, AFailingSystemWorldLeavesTheEngineUninitialised) {
    NOX::TRegistry<NOX::CWorld>::GetInstance()->Register(NOX::kClassId_CWIIHomeMenu,
                                                         []() -> NOX::CWorld* { return nullptr; });
    NOX::CEngine engine;
    NOX::SEngineParams params = GameParams();
    EXPECT_EQ(engine.Initialize(&params), 0);
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.GetSystemWorld(), nullptr);
    // The default callbacks are in place all the same.
    EXPECT_EQ(NOX::g_FrameMoveFunc, NOX::CallbackWord(&NOX::DefaultOnFrameMove));
    engine.Terminate();
}

TEST_F(EngineFrameLoop, BehavioursAreUpdatedInEntityOrderWhenLinkedAndEnabled) {
    NOX::CEngine engine;
    LoggingBehaviour* first = NOX_NEW LoggingBehaviour(&m_log, "first");
    LoggingBehaviour* off = NOX_NEW LoggingBehaviour(&m_log, "off");
    LoggingBehaviour* second = NOX_NEW LoggingBehaviour(&m_log, "second");
    Link(engine, first);
    Link(engine, off);
    off->EnableUpdate(false);
    // An entity without an AI object and one whose AI object has no behaviour.
    NOX::CEntity* bare = NOX::CEntityManager::Create();
    engine.GetEntityManager()->Add(bare);
    NOX::CEntity* empty = NOX::CEntityManager::Create();
    NOX::CAIBase* emptyAI = NOX::CAIManager::Create();
    empty->SetAI(emptyAI);
    engine.GetEntityManager()->Add(empty);
    NOX::Release(bare);
    NOX::Release(empty);
    NOX::Release(emptyAI);
    Link(engine, second);

    float t = 1.5f, dt = 0.25f;
    EXPECT_EQ(engine.Update(nullptr, t, dt), 1);
    EXPECT_EQ(m_log, (Log{"first.Update", "second.Update"}));
    EXPECT_EQ(first->times[0].t, 1.5f);
    EXPECT_EQ(first->times[0].dt, 0.25f);

    // Teardown: every entity and AI object goes before the first behaviour terminates;
    // the disabled one terminates too, and every behaviour is destroyed with its wrapper.
    m_log.clear();
    static NOX::CEngine* s_engine = nullptr;
    s_engine = &engine;
    auto check = [](LoggingBehaviour* b) {
        EXPECT_EQ(s_engine->GetEntityManager()->GetSize(), 0u);
        EXPECT_EQ(s_engine->GetEntityManager()->GetAIManager().GetSize(), 0u);
        EXPECT_EQ(b->GetRefCount(), 1);  // only its wrapper holds it
    };
    first->onTerminate = check;
    off->onTerminate = check;
    second->onTerminate = check;
    engine.Terminate();
    EXPECT_EQ(m_log, (Log{"first.Terminate", "off.Terminate", "second.Terminate", "first.destroyed",
                          "off.destroyed", "second.destroyed"}));
    EXPECT_EQ(engine.GetEntityManager()->GetBehavioursManager().GetSize(), 0u);
}

TEST_F(EngineFrameLoop, TheAudioDeviceIsDrivenOnceAFrameAndDestroyedAtTheEnd) {
    NOX::CEngine engine;
    NOX::SEngineParams params = GameParams();
    ASSERT_EQ(engine.Initialize(&params), 1);
    engine.SetCoordSystemType(NOX::eCoordSystemRH);
    NOX::SAudioParams audio;
    audio.eSpeakerConfig = NOX::AUDIO_SPEAKER_SURROUND;
    audio.uiReserved = 7;
    ASSERT_EQ(engine.InitAudioDevice(&audio), 1);
    NOX::CWIIAudioDevice* device = NOX::g_pWIIAudioDevice;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(engine.GetAudioDevice(), device);
    EXPECT_EQ(device->GetSpeakerConfig(), NOX::AUDIO_SPEAKER_SURROUND);
    EXPECT_EQ(device->GetAudioParams()->uiReserved, 7u);
    EXPECT_EQ(device->GetCoordSystemType(), NOX::eCoordSystemRH);
    engine.SetCoordSystemType(NOX::eCoordSystemLH);
    EXPECT_EQ(device->GetCoordSystemType(), NOX::eCoordSystemLH);

    // Each frame's update moves the master volume one step of the ramp; its render
    // clears the listener's change flags.
    device->SetMasterVolumeRamp(-0.125f);
    device->GetListener()->SetPosition(NOX::GVector3(1.0f, 0.0f, 0.0f));
    Host::MutableSettings().frames = 4;
    engine.Run();
    EXPECT_EQ(AXGetMasterVolume(), 0x4000u);
    EXPECT_FALSE(device->GetWIIListener()->IsPlacementChanged());
    engine.Terminate();
    EXPECT_EQ(engine.GetAudioDevice(), nullptr);
    EXPECT_EQ(NOX::g_pWIIAudioDevice, nullptr);
}

TEST_F(EngineFrameLoop, LogConfigurationTakesTheFlagsInFieldOrder) {
    NOX::CEngine engine;
    engine.SetEngineLogConfiguration("a", "Halcyon8_Launcher", true, false, "e", 5, 6);
    const NOX::SLogConfiguration& c = engine.GetLogConfiguration();
    EXPECT_STREQ(c.sFirst.c_str(), "a");
    EXPECT_STREQ(c.sSecond.c_str(), "Halcyon8_Launcher");
    EXPECT_STREQ(c.sThird.c_str(), "");
    EXPECT_FALSE(c.bFirstFlag);
    EXPECT_TRUE(c.bSecondFlag);
    EXPECT_STREQ(c.sFourth.c_str(), "e");
    EXPECT_EQ(c.uiFirstNumber, 5u);
    EXPECT_EQ(c.uiSecondNumber, 6u);
}
