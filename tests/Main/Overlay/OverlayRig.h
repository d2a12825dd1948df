// The overlay's rig: the tests' application with the game's view factory, the race of
// tests/Main/Support/OverlayRace.h, overlay movies the test writes (served before the
// disc's), and the race main movie opened as the flow's race state will open it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_Layout.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"
#include "tests/Main/Support/OverlayRace.h"

namespace OverlayTest {

// A transparent movie of that height with the named pictures (40 x 24, one colour each,
// placed left to right).
inline std::string Layout(int height, const std::vector<std::string>& pictures, const std::string& extra = "") {
    std::string src = "header rate=30 characters=40 stage=0,0,640," + std::to_string(height) + "\n";
    const char* colours[] = {"230,40,40,255", "40,200,60,255", "40,80,230,255", "240,220,40,255"};
    for (size_t i = 0; i < pictures.size(); ++i)
        src += MenuTest::Rect(static_cast<int>(i) + 1, 40, 24, colours[i % 4]);
    for (size_t i = 0; i < pictures.size(); ++i)
        src += MenuTest::Place(static_cast<int>(i) + 1, static_cast<int>(i) + 1, pictures[i],
                               20 + 50 * static_cast<int>(i), 20);
    return src + extra + "DoAction Stop\nShowFrame\n";
}

class OverlayRig : public MenuTest::MenuAppTest {
protected:
    void SetUp() override {
        factory = &ZMainCallback;
        states = {"race", "end"};
        const std::string full = MenuTest::Movie(Layout(448, {"IMG_gfx1"}));
        const std::string half = MenuTest::Movie(Layout(224, {"IMG_gfx1"}));
        for (const char* name : {"Menu\\Starting_Grid.vxf", "Menu\\X2_Career.vxf", "Menu\\X2_OverPrint.vxf",
                                 "Menu\\endrace_season.vxf", "Menu\\endrace_ch.vxf", "Menu\\NunchukDisconnected1.vxf",
                                 "Menu\\X2_overprint_tutorial.vxf"})
            Serve(name, full);
        for (const char* name : {"Menu\\X2_multiplayer.vxf", "Menu\\GO_SRaceResult.vxf", "Menu\\NunchukDisconnected2.vxf"})
            Serve(name, half);
        MenuTest::MenuAppTest::SetUp();
        m_multi = CQW_GraphicsComponent::s_bMulti;  // a head-up view sets it from its race
        // The audio library without audio, for its mixer and the jukebox; no usage yet.
        m_audio = !CQW_AudioManager::GetManager();
        if (m_audio) CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        ASSERT_NE(CQW_AudioManager::GetManager(), nullptr);
        CQW_AudioManager::GetManager()->GetJukeBox()->ClearUsage();
        flow.AddTransition("race", "ENDRACE", "end");
        flow.AddTransition("end", "ENDRACE", "race");
        flow.AddTransition("race", "RESTART", "end");
    }
    void TearDown() override {
        CloseMain();
        race.End();
        CQW_ZView::s_szViewTransition = nullptr;
        if (m_audio) CQW_AudioManager::CloseManager(true);
        m_audio = false;
        CQW_GraphicsComponent::s_bMulti = m_multi;
        MenuTest::MenuAppTest::TearDown();
    }

    // A file a test serves in place of the rig's (before it is first opened).
    static void Replace(const std::string& name, const std::string& bytes) {
        for (auto& file : TestSupport::RamDriveFiles::Files())
            if (file.first == name) file.second = bytes;
    }
    // The race of the model's race of that mode (two-player when multiplayer), with the
    // overlay movies it names kept in memory (twice, for both halves of a split screen,
    // unless once).
    void Race(int mode, bool multiplayer, int cars, unsigned int humans, bool once = false) {
        ASSERT_TRUE(OverlayRace::Select(*model, mode, multiplayer));
        race.Create(cars, humans, OverlayRace::kOvalTrack, input);
        race.KeepMovies(*player, *model);
        if (!once) race.KeepMovies(*player, *model);
    }
    // The race main movie opened from memory, as the flow's race state opens it.
    CQW_GameMain* OpenMain(const char* name = "Menu\\Starting_Grid.vxf") {
        race.Keep(*player, name);
        m_main = player->ExecuteFromMemory(name, true);
        CQW_ZFlashFile* movie = player->GetFile(m_main);
        return movie ? dynamic_cast<CQW_GameMain*>(movie->GetView()) : nullptr;
    }
    void CloseMain() {
        if (m_main && player) player->Unload(m_main);
        m_main = 0;
    }
    CQW_ZFlashFile* Main() const { return player ? player->GetFile(m_main) : nullptr; }
    // The movie of a slot of the race main view, or null.
    CQW_ZFlashFile* SlotMovie(int slot) const {
        CQW_GameMain* main = CQW_GameMain::GetInstance();
        return main && main->GetSlotHandle(slot) ? player->GetFile(main->GetSlotHandle(slot)) : nullptr;
    }
    std::string SlotName(int slot) const {
        CQW_ZFlashFile* movie = SlotMovie(slot);
        return movie ? movie->GetName() : "(none)";
    }
    template <class View>
    View* SlotView(int slot) const {
        CQW_ZFlashFile* movie = SlotMovie(slot);
        return movie ? dynamic_cast<View*>(movie->GetView()) : nullptr;
    }

    OverlayRace race;
    u32 m_main = 0;
    bool m_audio = false;
    bool m_multi = false;
};

}  // namespace OverlayTest
