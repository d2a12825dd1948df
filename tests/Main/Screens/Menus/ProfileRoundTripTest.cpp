// A new driver from the name screen to the flash and back: the name typed on the name
// screen, the career saved through the save driver screen into slot 2 and written to the
// flash as the flow's save states will write it, everything reset, the save read back
// from the flash: the driver selection lists the driver with its name, and loading it
// brings back its level and season.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Main/Screens/Menus/CQW_ZVDriverSelection.h"
#include "Main/Screens/Menus/CQW_ZVInsertName.h"
#include "Platform/NAND/NANDFault.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "tests/Main/Saves/SlotRig.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

class ProfileRoundTrip : public MenuAppTest {
protected:
    void SetUp() override {
        // The flash is a folder of the test's own; a commit reads the banner's
        // description from the disc, served from memory here.
        m_settings->flashDir = m_flash.Path();
        std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Saves/WII/seticon.dat", std::ios::binary);
        Serve("Saves\\WII\\seticon.dat", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        // The name box measures letters in the font, which the render device loads.
        withDevice = true;
        factory = &ZMainCallback;
        states = {"name", "save", "saved", "profiles", "loaded"};
        MenuAppTest::SetUp();
        flow.AddTransition("name", "BTN_ok", "save");
        flow.AddTransition("save", "OK", "saved");
        flow.AddTransition("profiles", "LOAD_PROFILE", "loaded");
        CQW_WIISaveGame::s_oBanner.Reset();
        Host::NANDClearFaults();
        CDUX_WIISavingSupport::m_bSettingsLoaded = false;
        Start();
    }
    void TearDown() override {
        app.saving = nullptr;
        MenuAppTest::TearDown();
        support.reset();
        if (manager) CAbsSaveGameMng::Release();
        manager = nullptr;
        CQW_WIISaveGame::s_oBanner.Reset();
        CDUX_WIISavingSupport::m_bSettingsLoaded = false;
    }
    // A start of the game: the save-game manager and the saving support.
    void Start() {
        manager = CAbsSaveGameMng::GetManager();
        ASSERT_NE(manager, nullptr);
        support.reset(new CDUX_WIISavingSupport(manager, *model, ghosts));
        app.saving = support.get();
    }
    void Stop() {
        app.saving = nullptr;
        support.reset();
        CAbsSaveGameMng::Release();
        manager = nullptr;
    }
    CQW_ZFlashFile* Open(const char* name) {
        const u32 index = player->Load(name);
        EXPECT_NE(index, 0u);
        Step();
        return player->GetFile(index);
    }
    // What a pressed button raises.
    void Press(CQW_ZFlashFile* movie, const char* button) {
        movie->GetTransitionMng()->AddTransition(button, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        Step(3);
    }
    bool Entered(const char* state) {
        for (const std::string& line : log)
            if (line == std::string("enter ") + state) return true;
        return false;
    }
    CQW_RPG_System* Career() { return model->GetRPGSystem(); }

    TestSupport::TempDir m_flash;
    CAbsSaveGameMng* manager = nullptr;
    std::unique_ptr<CDUX_WIISavingSupport> support;
};

TEST_F(ProfileRoundTrip, NameTypedSavedToTheFlashAndListedAgain) {
    // The name screen: "Ana" on the keyboard's keys (a capital first, then small
    // letters: "a" is key 0, "n" key 13).
    CQW_ZFlashFile* nameMovie = Open("Menu\\insert_name.vxf");
    ASSERT_NE(nameMovie, nullptr);
    for (const char* key : {"BTN_0_0", "BTN_1_0", "BTN_0_0"}) Press(nameMovie, key);
    EXPECT_EQ(Narrow(dynamic_cast<CQW_ZVInsertName*>(nameMovie->GetView())->GetName()), "Ana");
    Press(nameMovie, "BTN_ok");
    ASSERT_TRUE(Entered("save"));
    EXPECT_EQ(Narrow(Career()->GetPlayerDriver()->GetName()), "Ana");
    // The new driver earns a few levels before the save.
    Career()->GetPlayerDriver()->IncXP(20000);
    const int level = Career()->GetPlayerDriver()->GetLevel();
    const int xp = Career()->GetPlayerDriver()->GetXP();
    ASSERT_GT(level, 1);
    player->Unload(nameMovie->GetLoadIndex());
    Step();

    // The save driver screen: slot 2; the flow's save state writes the career there and
    // the whole save to the flash.
    CQW_ZFlashFile* saveMovie = Open("Menu\\view_driver.vxf");
    ASSERT_NE(saveMovie, nullptr);
    Press(saveMovie, "BTN_pro2");
    ASSERT_TRUE(Entered("saved"));
    CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
    ASSERT_EQ(slots.SaveCurrentGame(SavesTest::SaveTime()), 1);
    ASSERT_TRUE(support->TryToLoadSettings());
    ASSERT_TRUE(support->SaveSettingsFile());
    player->Unload(saveMovie->GetLoadIndex());
    Step();

    // Everything reset: a new career without a profile, a new start reading the flash.
    Stop();
    Career()->Reset();
    Career()->GetPlayerDriver()->SetName(u"");
    Start();
    ASSERT_TRUE(support->TryToLoadSettings());
    ASSERT_STREQ(support->LoadSettingsFile(), CDUX_WIISavingSupport::kEventProceed);

    flow.Build({"profiles", "loaded"});
    flow.AddTransition("profiles", "LOAD_PROFILE", "loaded");
    player->SetStateMachine(flow.Machine());
    app.machine = flow.Machine();
    CQW_ZFlashFile* list = Open("Menu\\driver_selection.vxf");
    ASSERT_NE(list, nullptr);
    auto* view = dynamic_cast<CQW_ZVDriverSelection*>(list->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSlotButton(1)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0);
    EXPECT_EQ(Narrow(view->GetRecord(1).wszName), "Ana");
    EXPECT_EQ(Narrow(view->GetRecord(1).wszXP), std::to_string(xp));
    EXPECT_EQ(Narrow(view->GetRecord(1).wszSeason), "Rookie season");
    EXPECT_EQ(SlotHeader::GetInt(support->GetSlotManager().GetSlotHeader(1), SlotHeader::kLevel), level);
    // Chosen, the flow's load state reads it into the career.
    Press(list, "BTN_pro2");
    ASSERT_TRUE(Entered("loaded"));
    ASSERT_EQ(support->GetSlotManager().LoadGame(), 1);
    EXPECT_EQ(Narrow(Career()->GetPlayerDriver()->GetName()), "Ana");
    EXPECT_EQ(Career()->GetPlayerDriver()->GetLevel(), level);
    player->Unload(list->GetLoadIndex());
    Step();
}

}  // namespace
