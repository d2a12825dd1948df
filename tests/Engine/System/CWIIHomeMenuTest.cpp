// The HOME-menu system world: a scripted press of HOME pauses the game (rumble, the
// behaviours that ran, the worlds, the sound, the swap interval) and closing the menu
// gives all of it back; the other two choices leave the program; a HOME-menu file of
// the wrong size ends it, while a disc without the files plays on without the menu; a
// held button or a remote that drops out does not reopen it; the world is registered
// before any engine starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Engine/System/WorldStateHelper.h"
#include "Platform/MEM/MEM.h"
#include "Core/TSingleton.h"
#include "Platform/Host/Exit.h"
#include "Platform/HBM/HBM.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Engine/Support/HomeMenuTestSupport.h"

using HomeTest::Frame;
using HomeTest::Rig;

namespace {

// Retraces: an engine frame presents every second one, so frame k reads the samples of
// retraces 2k-1 and 2k.
const char* const kOpenAndClose =
    "0 remote0 probe ok core\n"
    "4 remote0 press A\n"             // rumble is switched on by the test at frame 3
    "10 remote0 press HOME\n"
    "20 remote0 release HOME\n"       // held over five frames: the menu opens once
    "30 remote0 press HOME\n"         // HOME in the menu closes it
    "32 remote0 release HOME\n";

}  // namespace

TEST(HomeMenu, AHomePressPausesTheGameAndClosingTheMenuGivesItAllBack) {
    Rig rig(kOpenAndClose);
    rig.Start();
    ASSERT_FALSE(HasFatalFailure());
    WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
    // While the menu is open a frame is presented at every retrace.
    rig.Run(40);
    const std::vector<Frame>& frames = rig.Frames();
    ASSERT_EQ(frames.size(), 40u);

    // Frames before the press: the game runs.
    const Frame& before = frames[3];
    EXPECT_FALSE(before.inMenu);
    EXPECT_TRUE(before.behaviourOn);
    EXPECT_FALSE(before.stoppedBehaviourOn);
    EXPECT_EQ(before.worldFlags, 3u);
    EXPECT_FLOAT_EQ(before.volume, 0.5f);
    EXPECT_EQ(before.swapInterval, 2u);

    // Open: everything paused.
    int opened = -1, closed = -1;
    for (const Frame& f : frames) {
        if (f.inMenu && opened < 0) opened = static_cast<int>(f.number);
        if (!f.inMenu && opened >= 0 && closed < 0) closed = static_cast<int>(f.number);
    }
    ASSERT_GE(opened, 4);
    ASSERT_GT(closed, opened);
    EXPECT_LE(opened, 6);
    EXPECT_GE(closed, 14);
    for (int i = opened; i < closed; ++i) {
        const Frame& f = frames[i];
        EXPECT_TRUE(f.inMenu) << i;
        EXPECT_FALSE(f.behaviourOn) << i;
        EXPECT_FALSE(f.stoppedBehaviourOn) << i;
        EXPECT_EQ(f.worldFlags, 0u) << i;
        EXPECT_FLOAT_EQ(f.volume, 0.0f) << i;
        EXPECT_EQ(f.swapInterval, 1u) << i;
    }
    EXPECT_FALSE(Host::InputFeed::IsMotorOn(0));
    bool stoppedInMenu = false;
    for (const Host::RumbleChange& c : Host::InputFeed::RumbleLog()) {
        if (c.channel == 0 && !c.on) stoppedInMenu = true;
    }
    EXPECT_TRUE(stoppedInMenu);

    // Closed: back as before, the behaviour stopped beforehand still stopped.
    const Frame& after = frames.back();
    EXPECT_FALSE(after.inMenu);
    EXPECT_TRUE(after.behaviourOn);
    EXPECT_FALSE(after.stoppedBehaviourOn);
    EXPECT_EQ(after.worldFlags, 3u);
    EXPECT_FLOAT_EQ(after.volume, 0.5f);
    EXPECT_EQ(after.swapInterval, 2u);
    EXPECT_EQ(NOX::TSingleton<NOX::WorldStateHelper>::GetInstance()->GetNestingCount(), 0);
    EXPECT_EQ(rig.Menu()->GetPausedEntities().size(), 0u);
    EXPECT_TRUE(rig.Menu()->IsDataLoaded());
    EXPECT_TRUE(HBMHostIsCreated());
}

// Loading screens switch the HOME button off: no menu, and its files are not even read.
TEST(HomeMenu, WithTheHomeButtonDisabledAPressDoesNothing) {
    Rig rig("0 remote0 probe ok core\n6 remote0 press HOME\n");
    rig.Start();
    ASSERT_FALSE(HasFatalFailure());
    NOX::TSingleton<NOX::CWIISystemListener>::GetInstance()->SetEnabled(
        NOX::CWIISystemListener::ENABLE_ALL & ~NOX::CWIISystemListener::ENABLE_HOME_BUTTON);
    rig.Run(8);
    for (const Frame& f : rig.Frames()) EXPECT_FALSE(f.inMenu) << f.number;
    EXPECT_FALSE(rig.Menu()->IsDataLoaded());
    NOX::TSingleton<NOX::CWIISystemListener>::GetInstance()->SetEnabled(NOX::CWIISystemListener::ENABLE_ALL);
}

// Every program built on the engine has the HOME-menu world: the engine module
// registers it before the program starts, with no start-up code of the program's own.
TEST(HomeMenuRegistration, TheWorldRegistryHoldsTheHomeMenuBeforeAnyEngineStarts) {
    NOX::TRegistry<NOX::CWorld>* worlds = NOX::TRegistry<NOX::CWorld>::GetInstance();
    ASSERT_NE(worlds, nullptr);
    EXPECT_TRUE(worlds->IsRegistered(NOX::CWIIHomeMenu::kClassId));
    EXPECT_EQ(worlds->GetCreateFunc(NOX::CWIIHomeMenu::kClassId), &NOX::CWIIHomeMenu::Create);
}

// A disc without the menu's files (a test's, a build without the menu's data): the
// engine still starts with the HOME-menu world, the game plays on, and HOME does nothing.
TEST(HomeMenu, WithoutItsFilesTheGamePlaysOnAndHomeDoesNothing) {
    Rig rig("0 remote0 probe ok core\n6 remote0 press HOME\n10 remote0 release HOME\n");
    std::error_code ec;
    std::filesystem::remove_all(rig.DiscDir() + "/HomeMenuData", ec);
    rig.Start();
    ASSERT_FALSE(HasFatalFailure());
    rig.Run(12);
    ASSERT_EQ(rig.Frames().size(), 12u);
    for (const Frame& f : rig.Frames()) {
        EXPECT_FALSE(f.inMenu) << f.number;
        EXPECT_TRUE(f.behaviourOn) << f.number;
    }
    EXPECT_FALSE(rig.Menu()->IsDataLoaded());
    EXPECT_TRUE(rig.Menu()->IsDataAbsent());
    EXPECT_FALSE(HBMHostIsCreated());
}

// A remote that drops out while HOME is held, and comes back without it, does not open
// the menu again; a HOME held since before the start opens it once, on the edge.
TEST(HomeMenu, OnlyTheEdgeOfAPressOpensTheMenu) {
    Rig rig(
        "0 remote0 probe ok core\n"
        "0 remote1 probe ok core\n"
        "6 remote1 press HOME\n"   // opens
        "10 remote1 press A\n"    // nothing chosen: A on the first choice closes
        "11 remote1 release A\n"
        "16 remote1 probe none\n"  // drops out holding HOME
        "22 remote1 probe ok\n"
        "22 remote1 release HOME\n");
    rig.Start();
    ASSERT_FALSE(HasFatalFailure());
    rig.Run(30);
    int opens = 0;
    bool was = false;
    for (const Frame& f : rig.Frames()) {
        if (f.inMenu && !was) ++opens;
        was = f.inMenu;
    }
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(rig.Frames().back().inMenu);
}

namespace {

// In a process of its own: the menu opens, the script chooses, the listener leaves.
void ChooseInChild(const char* script) {
    Host::MutableSettings().log = true;
    Rig rig(script);
    rig.Start();
    rig.Run(40);
    std::fprintf(stderr, "still running\n");
    std::_Exit(0);
}

void StartWithAShortFile() {
    Host::MutableSettings().log = true;
    Rig rig("0 remote0 probe ok core\n");
    // The configuration one byte short.
    const std::string path = rig.DiscDir() + "/HomeMenuData/HomeButton2/config.txt";
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 1);
    rig.Start();
    rig.Run(4);
    std::fprintf(stderr, "still running\n");
    std::_Exit(0);
}

}  // namespace

TEST(HomeMenuChoices, TheSystemMenuChoiceReturnsToTheMenu) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ChooseInChild("0 remote0 probe ok core\n6 remote0 press HOME\n8 remote0 release HOME\n"
                              "12 remote0 press DOWN\n14 remote0 release DOWN\n18 remote0 press A\n"),
                testing::ExitedWithCode(Host::kExitReturnToMenu), "Return to WiiMenu.");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(HomeMenuChoices, TheResetChoiceRestartsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ChooseInChild("0 remote0 probe ok core\n6 remote0 press HOME\n8 remote0 release HOME\n"
                              "12 remote0 press UP\n14 remote0 release UP\n18 remote0 press A\n"),
                testing::ExitedWithCode(Host::kExitRestart), "");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(HomeMenuChoices, AMenuFileOfTheWrongSizeEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithAShortFile(), testing::ExitedWithCode(255), "config.txt\" is missing or not 35 bytes long");
    GTEST_FLAG_SET(death_test_style, "fast");
}

// The menu needs all seven data blocks: when the heap cannot give them all, none is kept
// (the heap gets back what was taken) and the world's start fails; with room it gets them.
TEST(HomeMenuData, WithoutRoomForEveryBlockNoneIsKept) {
    EngineTest::Scope scope;
    NOX::CExtMemAllocatorBase::Init();
    MEMHeapHandle heap = NOX::CExtMemAllocatorBase::s_ExtMemHandle;
    ASSERT_NE(heap, nullptr);
    // Room for the first blocks (the layout, the sounds, the messages) but not the rest:
    // one free block of that size, whatever earlier users of the heap left free around
    // what they keep (every other free block is filled, down to crumbs no block fits in).
    const u32 leave = 600 * 1024;
    void* kept = MEMAllocFromExpHeapEx(heap, leave, 32);
    ASSERT_NE(kept, nullptr);
    std::vector<void*> fillers;
    for (u32 room; (room = MEMGetAllocatableSizeForExpHeapEx(heap, 32)) >= 256;) {
        void* filler = MEMAllocFromExpHeapEx(heap, room, 32);
        ASSERT_NE(filler, nullptr);
        fillers.push_back(filler);
    }
    MEMFreeToExpHeap(heap, kept);
    const u32 freeBefore = MEMGetTotalFreeSizeForExpHeap(heap);
    {
        NOX::CWorld* created = NOX::CWIIHomeMenu::Create();
        NOX::CWIIHomeMenu* menu = static_cast<NOX::CWIIHomeMenu*>(created);
        EXPECT_EQ(menu->AllocateData(), 0);
        for (int b = 0; b < NOX::CWIIHomeMenu::DATA_BLOCK_COUNT; ++b) {
            EXPECT_EQ(menu->GetDataBlock(static_cast<NOX::CWIIHomeMenu::EDataBlock>(b)), nullptr) << b;
        }
        EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), freeBefore);
        menu->LoadData();  // nothing to load into: nothing happens
        EXPECT_FALSE(menu->IsDataLoaded());
        for (void* filler : fillers) MEMFreeToExpHeap(heap, filler);
        EXPECT_EQ(menu->AllocateData(), 1);
        for (int b = 0; b < NOX::CWIIHomeMenu::DATA_BLOCK_COUNT; ++b) {
            void* block = menu->GetDataBlock(static_cast<NOX::CWIIHomeMenu::EDataBlock>(b));
            EXPECT_NE(block, nullptr) << b;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u) << b;
        }
        NOX::Release(created);
    }
    EXPECT_EQ(NOX::g_oHomeMenuWorld, nullptr);
}

// The world-state helper and the disc-error thread outlive the menu: once the engine that
// made it is gone, neither still points at it (a later error would switch off the worlds
// of a freed engine).
TEST(HomeMenu, GoingAwayTakesItsEngineBackFromTheHelperAndTheErrorThread) {
    NOX::WorldStateHelper* helper = NOX::TSingleton<NOX::WorldStateHelper>::GetInstance();
    ASSERT_NE(helper, nullptr);
    {
        Rig rig("0 remote0 probe ok core\n");
        rig.Start();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(helper->GetEngine(), &rig.Engine());
        EXPECT_EQ(NOX::CWIIHomeMenu::s_oCheckErrorsThread.GetEngine(), &rig.Engine());
    }
    EXPECT_EQ(helper->GetEngine(), nullptr);
    EXPECT_EQ(NOX::CWIIHomeMenu::s_oCheckErrorsThread.GetEngine(), nullptr);
}
