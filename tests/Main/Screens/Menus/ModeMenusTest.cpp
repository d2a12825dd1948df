// The multiplayer, practice and time-attack menus from the sample disc: their captions
// and descriptions, one table of requests (the race mode and event written into the
// career, the multiplayer flag, the confirm flash), the ghosts freed on the way back
// from the time attack, and the music each leaves or sets.
#include <gtest/gtest.h>

#include "GameLib/Replay/CQW_Replay.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Screens/Menus/CDUX_ZVMultiPlrMenu.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/Main/Saves/GhostRig.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

// The rig opens a menu movie and sends it requests; this adds the dynasty mode of the rig's
// career, so a test can preset the selection a menu writes to and read it back.
class ModeMenus : public TextMenuRig {
protected:
    CQW_RPG_DynastyMode* Dynasty() { return model->GetRPGSystem()->GetDynastyMode(); }
};

TEST_F(ModeMenus, CaptionsAndFirstDescriptions) {
    struct Case {
        const char* movie;
        std::vector<std::string> captions;
        const char* description;
    };
    const Case cases[] = {
        {"Menu\\multiplayer_menu.vxf", {"Instant action", "Tournament", "Survivor"}, "One race between two players"},
        {"Menu\\practice_menu.vxf", {"Against opponents", "Against the clock"},
         "Practise a race with the season's drivers"},
        {"Menu\\vs_clock_menu.vxf", {"Time attack", "Race a ghost", "Scoreboard"}, "Set the best lap you can"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        OpenMovie(c.movie);
        // Stops the test on a different count, because the loop below uses the button index to
        // read the expected captions.
        ASSERT_EQ(menu->GetButtonCount(), static_cast<int>(c.captions.size()));
        for (int i = 0; i < menu->GetButtonCount(); ++i) EXPECT_EQ(Caption(i), c.captions[i]) << i;
        EXPECT_EQ(Text("TXT_desc"), c.description);
        // Closes this menu before the next row opens its own. The framework calls TearDown once
        // more after the body, so it has to bear a second call with nothing opened in between.
        TearDown();
    }
}

TEST_F(ModeMenus, DescriptionFollowsTheFocusAndTheMultiplayerFieldIsEmpty) {
    OpenMovie("Menu\\multiplayer_menu.vxf");
    FocusOn("BTN_pro3");
    EXPECT_EQ(Text("TXT_desc"), "The last car of each lap is out");
    // This button brings no text of its own: the description of the button focused before it
    // stays.
    FocusOn("BTN_info");
    EXPECT_EQ(Text("TXT_desc"), "The last car of each lap is out");
    EXPECT_EQ(Text("TXT_desc_multiplayer"), "");
}

// Each request starts from mode 0, event 5, the multiplayer flag off and the confirm
// button in its normal look.
TEST_F(ModeMenus, RequestsWriteTheModeAndFlashTheConfirmButton) {
    struct Case {
        const char* movie;
        const char* request;
        int mode, event;
        bool multiplayer, flash;
    };
    const char* const multiplayer = "Menu\\multiplayer_menu.vxf";
    const char* const clock = "Menu\\vs_clock_menu.vxf";
    const char* const practice = "Menu\\practice_menu.vxf";
    // Mixed case such as "btn_PRO3" must match like the plain spelling. Unknown names differ by
    // menu: the multiplayer and practice menus still flash the button, the time-attack menu
    // doesn't.
    const Case cases[] = {
        {multiplayer, "BTN_pro1", 3, 0, true, true},
        {multiplayer, "BTN_pro2", 6, 5, true, true},
        {multiplayer, "btn_PRO3", 7, 0, true, true},
        // The flag also for a request that leaves the menu or names no button.
        {multiplayer, "PCBTN_back", 0, 5, true, false},
        {multiplayer, "BTN_other", 0, 5, true, true},
        {clock, "BTN_vs_clock_at", 0, 5, false, true},
        {clock, "BTN_at_ghost", 0, 5, false, true},
        {clock, "bTN_vs_clsc", 0, 5, false, true},
        {clock, "BTN_other", 0, 5, false, false},
        {clock, "PCBTN_back", 0, 5, false, false},
        {practice, "BTN_vs_opp", 0, 5, false, true},
        {practice, "btn_anything", 0, 5, false, true},
        {practice, "PCBTN_back", 0, 5, false, false},
    };
    const char* open = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.movie << " " << c.request);
        // Compares pointers, not text, which works because the rows share the three constants
        // above. With the rows of a movie kept together, each movie is opened once; the last one
        // is left to the framework's TearDown.
        if (open != c.movie) {
            if (open) TearDown();
            OpenMovie(c.movie);
            open = c.movie;
        }
        // Rows of one movie share a career and a button, so what the previous row left must be
        // cleared. Event 5 tells a written 0 from an untouched value: "BTN_pro1" ends with 0,
        // "BTN_pro2" keeps 5.
        Dynasty()->GetSelection().iMode = 0;
        Dynasty()->GetSelection().iEventId = 5;
        Dynasty()->SetMultiplayerMode(false);
        Confirm()->SetState(eBUTTON_NORMAL);
        EXPECT_EQ(Request(c.request), -1);
        EXPECT_EQ(Dynasty()->GetSelection().iMode, c.mode);
        EXPECT_EQ(Dynasty()->GetSelection().iEventId, c.event);
        EXPECT_EQ(Dynasty()->IsMultiplayerMode(), c.multiplayer);
        EXPECT_EQ(Confirm()->GetState() == eBUTTON_PRESSED, c.flash);
    }
}

TEST_F(ModeMenus, BackFromTheTimeAttackFreesTheGhostsThereAre) {
    // The bits of the counter choose the ghosts: 0 none, 1 the best, 2 the loaded one, 3 both.
    for (int present = 0; present < 4; ++present) {
        SCOPED_TRACE(present);
        OpenMovie("Menu\\vs_clock_menu.vxf");
        CoreTest::RecordingAllocator heap;
        // Taken with the menu already open and no ghost made yet, so an equal count at the end
        // means that the ghosts' blocks are gone.
        const size_t before = heap.LiveBlocks();
        SavesTest::GhostCar car;
        if (present & 1) ghosts->SetBestGhost(100, nullptr, &car.cfg);
        if (present & 2) {
            // A loaded ghost needs a saved block, so a second manager records one and it is loaded
            // from there. That manager ends with this scope, before the blocks are counted again.
            CDUX_GhostManager source(nullptr);
            source.SetBestGhost(CQW_Replay::kGhostRecordSize, nullptr, &car.cfg);
            const std::vector<unsigned char> block = SavesTest::GhostBlock(*source.GetBestReplayInfo());
            // Without a ghost really loaded, the null check below would pass and prove nothing.
            ASSERT_EQ(ghosts->LoadGhost(block.data(), static_cast<unsigned int>(block.size())), 1);
        }
        EXPECT_EQ(Request("pcbtn_back"), -1);
        EXPECT_EQ(ghosts->GetBestGhost(), nullptr);
        EXPECT_EQ(ghosts->GetLoadedGhost(), nullptr);
        EXPECT_EQ(heap.LiveBlocks(), before);
        TearDown();
    }
}

TEST_F(ModeMenus, OtherTimeAttackRequestsKeepTheGhosts) {
    OpenMovie("Menu\\vs_clock_menu.vxf");
    SavesTest::GhostCar car;
    ghosts->SetBestGhost(100, nullptr, &car.cfg);
    // The last two names only resemble the back request, one longer and one shorter, so a match on
    // part of the name would free the ghost.
    for (const char* request : {"BTN_vs_clock_at", "BTN_at_ghost", "PCBTN_backup", "BACK"})
        EXPECT_EQ(Request(request), -1) << request;
    EXPECT_NE(ghosts->GetBestGhost(), nullptr);
}

TEST_F(ModeMenus, PressReachesTheFlow) {
    OpenMovie("Menu\\vs_clock_menu.vxf", {"BTN_at_ghost"});
    FocusOn("BTN_at_ghost");
    EXPECT_TRUE(PressAShowsConfirm());
    EXPECT_TRUE(Logged("event BTN_at_ghost"));
    EXPECT_TRUE(Logged("enter next"));
}

// The main page chooses the menus' music as it is made, the multiplayer and time-attack
// menus as their windows open; the practice menu leaves it as it is.
TEST_F(ModeMenus, MenuMusicChosenByAllButThePracticeMenu) {
    struct Case {
        const char* movie;
        int32_t usage;
    };
    // The practice row expects no usage right after three rows that set the menu music, so it also
    // relies on the TearDown between rows to drop the earlier choice.
    const Case cases[] = {
        {"Menu\\Main_page.vxf", CQW_JukeBox::eUsage_Menu},
        {"Menu\\multiplayer_menu.vxf", CQW_JukeBox::eUsage_Menu},
        {"Menu\\vs_clock_menu.vxf", CQW_JukeBox::eUsage_Menu},
        {"Menu\\practice_menu.vxf", CQW_JukeBox::eUsage_None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        // Set before the movie opens, since the music is chosen during the opening.
        withMusic = true;
        OpenMovie(c.movie);
        EXPECT_EQ(MusicUsage(), c.usage);
        TearDown();
    }
}

}  // namespace
