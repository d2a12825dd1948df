// The launcher with a game entry of the test's own: the links it makes, the times the
// game's behaviour sees, and the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Runtime/CreateInterface.h"
#include "Launcher/CLauncher.h"
#include "Platform/Host/DisplayWindow.h"
#include "tests/Engine/Support/EngineTestSupport.h"

using EngineTest::Log;
using EngineTest::LoggingBehaviour;

namespace {

Log g_log;
int g_created = 0;
NOX::IAllocator* g_allocatorGiven = nullptr;
bool g_giveNothing = false;

u32 Bits(float f) {
    u32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_created = 0;
        g_allocatorGiven = nullptr;
        g_giveNothing = false;
    }
    EngineTest::Scope m_scope;
};

}  // namespace

// The game's entry of this test program.
int CreateInterface(NOX::IBehaviourBase** out, NOX::IAllocator* allocator) {
    if (!out) return 0;
    g_allocatorGiven = allocator;
    ++g_created;
    if (g_giveNothing) {
        *out = nullptr;
        return 1;
    }
    *out = NOX_NEW LoggingBehaviour(&g_log, g_created == 1 ? "game" : "second");
    return 1;
}

TEST_F(Launcher, LinksOneWrapperEntityAndAIObjectAroundTheGamesBehaviour) {
    CLauncher launcher;
    ASSERT_EQ(launcher.Initialize(), 1);
    NOX::CEngine* engine = launcher.GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(g_pEngine, engine);
    EXPECT_TRUE(engine->IsInitialized());
    EXPECT_NE(engine->GetFileSystem(), nullptr);
    EXPECT_NE(engine->GetAudioDevice(), nullptr);
    EXPECT_STREQ(engine->GetLogConfiguration().sSecond.c_str(), "Halcyon8_Launcher");
    EXPECT_EQ(engine->GetMultiThreadStatus(), 0u);
    EXPECT_EQ(NOX::g_pWIIAudioDevice->GetSpeakerConfig(), NOX::AUDIO_SPEAKER_STEREO);

    NOX::CEntityManager* entities = engine->GetEntityManager();
    ASSERT_EQ(entities->GetBehavioursManager().GetSize(), 1u);
    ASSERT_EQ(entities->GetSize(), 1u);
    ASSERT_EQ(entities->GetAIManager().GetSize(), 1u);
    EXPECT_EQ(g_allocatorGiven, engine->GetAllocator());
    EXPECT_EQ(entities->GetBehavioursManager().GetAllocator(), engine->GetAllocator());

    NOX::CBehaviour* wrapper = entities->GetBehavioursManager().GetAt(0);
    NOX::CEntity* entity = entities->GetAt(0);
    NOX::CAIBase* ai = entities->GetAIManager().GetAt(0);
    EXPECT_STREQ(entity->GetName().c_str(), "PLX2Behaviour");
    EXPECT_STREQ(wrapper->GetName().c_str(), "");
    EXPECT_EQ(entity->GetAI(), ai);
    ASSERT_NE(ai->GetBehaviour(), nullptr);
    EXPECT_EQ(ai->GetBehaviour(), wrapper->GetBehaviour());
    LoggingBehaviour* game = static_cast<LoggingBehaviour*>(wrapper->GetBehaviour());
    EXPECT_EQ(game->m_pEngine, engine);
    // References: the list's for each, the entity's on the AI object, the wrapper's and
    // the AI object's on the behaviour.
    EXPECT_EQ(wrapper->GetRefCount(), 1);
    EXPECT_EQ(entity->GetRefCount(), 1);
    EXPECT_EQ(ai->GetRefCount(), 2);
    EXPECT_EQ(game->GetRefCount(), 2);
    // The launcher never initialises the game: it does that on its first update.
    EXPECT_TRUE(g_log.empty());

    // Any path links the same kind of game; a second call adds a second set.
    EXPECT_EQ(launcher.LoadBehaviour("no such file"), 1);
    EXPECT_EQ(entities->GetBehavioursManager().GetSize(), 2u);
    EXPECT_EQ(entities->GetSize(), 2u);
    EXPECT_EQ(entities->GetAIManager().GetSize(), 2u);
    EXPECT_STREQ(entities->GetAt(1)->GetName().c_str(), "PLX2Behaviour");

    EXPECT_EQ(launcher.Update(), 1);
    EXPECT_EQ(launcher.Destroy(), 1);
    EXPECT_EQ(launcher.GetEngine(), nullptr);
    EXPECT_EQ(g_pEngine, nullptr);
    EXPECT_EQ(g_log, (Log{"game.Terminate", "second.Terminate", "game.destroyed", "second.destroyed"}));
}

TEST_F(Launcher, TheGameSeesZeroFirstThenAThirtiethOfASecondPerFrame) {
    Host::MutableSettings().frames = 4;
    CLauncher launcher;
    launcher.Initialize();
    LoggingBehaviour* game = static_cast<LoggingBehaviour*>(
        launcher.GetEngine()->GetEntityManager()->GetBehavioursManager().GetAt(0)->GetBehaviour());
    launcher.GetEngine()->Run();
    ASSERT_EQ(game->times.size(), 4u);
    EXPECT_EQ(Bits(game->times[0].t), Bits(0.0f));
    EXPECT_EQ(Bits(game->times[0].dt), Bits(0.0f));
    // The render device paces frames by its swap interval of 2 retraces, counted since
    // the last waiting presentation; the retraces of its own set-up are counted too, so
    // the first frame waits for one retrace only.
    const float sixtieth = static_cast<float>(1.0 / 60.0);
    const float thirtieth = static_cast<float>(1.0 / 30.0);
    EXPECT_EQ(Bits(game->times[1].dt), Bits(sixtieth));
    for (size_t i = 2; i < 4; ++i) EXPECT_EQ(Bits(game->times[i].dt), Bits(thirtieth)) << i;
    EXPECT_EQ(Bits(game->times[3].t), Bits(sixtieth + thirtieth + thirtieth));
    launcher.Destroy();
}

TEST_F(Launcher, AGameThatGivesNoBehaviourLinksNothing) {
    g_giveNothing = true;
    CLauncher launcher;
    EXPECT_EQ(launcher.Initialize(), 1);
    NOX::CEntityManager* entities = launcher.GetEngine()->GetEntityManager();
    EXPECT_EQ(launcher.LoadBehaviour(CLauncher::BEHAVIOUR_DLLPATH), 0);
    EXPECT_EQ(g_created, 2);
    EXPECT_EQ(entities->GetSize(), 0u);
    EXPECT_EQ(entities->GetAIManager().GetSize(), 0u);
    EXPECT_EQ(entities->GetBehavioursManager().GetSize(), 0u);
    // The loop runs all the same: only the worlds and the devices have work.
    Host::MutableSettings().frames = 2;
    launcher.GetEngine()->Run();
    EXPECT_EQ(launcher.GetEngine()->GetUpdateCount(), 2u);
    launcher.Destroy();
}

// The display's own libraries keep a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libSDL2\n"; }

// Under a display (Xvfb for instance) the stand-in shows the frames in a window.
TEST_F(Launcher, WithTheWindowSettingTheFramesAreShownInAWindow) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    Host::MutableSettings().window = true;
    Host::MutableSettings().frames = 3;
    CLauncher launcher;
    launcher.Initialize();
    launcher.GetEngine()->Run();
    EXPECT_TRUE(Host::DisplayWindow::IsOpen());
    launcher.Destroy();
}
