// The rig of the main page's and the mode menus' tests: a screen's movie from the sample
// disc built by the view factory, behind the tests' application whose flow takes the
// names the test lists into a second state; with withMusic, a silent audio manager
// whose jukebox holds the disc's music presets.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

namespace MenuTest {

class TextMenuRig : public MenuAppTest {
protected:
    void SetUp() override {}
    // Opens the movie; the flow leaves its first state on each of the names.
    void OpenMovie(const char* name, const std::vector<const char*>& leaving = {}) {
        StartApp(leaving);
        LoadMovie(name);
    }
    // The application before the movie (a test sets the options in between).
    void StartApp(const std::vector<const char*>& leaving = {}) {
        factory = &ZMainCallback;
        states = {"menu", "next"};
        MenuAppTest::SetUp();
        if (withMusic) {
            // Silent, with the disc's music presets; no usage current yet.
            CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
            ASSERT_NE(CQW_AudioManager::GetManager(), nullptr);
            CQW_AudioManager::GetManager()->GetJukeBox()->ClearUsage();
        }
        for (const char* event : leaving) flow.AddTransition("menu", event, "next");
    }
    void LoadMovie(const char* name) {
        ASSERT_NE(player->Load(name), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        menu = dynamic_cast<CDUX_ZVTextMenu*>(movie->GetView());
        ASSERT_NE(menu, nullptr);
    }
    // One frame with the pad's button held, one without.
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    // A on the focused button for a few frames: whether the confirm button showed its
    // pressed look in one of them.
    bool PressAShowsConfirm() {
        Next("remote0 hold A");
        bool flashed = false;
        for (int frame = 0; frame < 5; ++frame) {
            if (frame == 1) Next("remote0 hold none");
            Step();
            flashed = flashed || Confirm()->GetState() == eBUTTON_PRESSED;
        }
        return flashed;
    }
    // A setting's button is refused and presses the confirm button; the arrows pass on.
    void ExpectSettingConfirmsAndArrowsPass(const char* setting, const std::vector<const char*>& arrows) {
        EXPECT_EQ(menu->TransitionRequest(Transition(setting)), 0);
        EXPECT_EQ(Confirm()->GetState(), eBUTTON_PRESSED);
        Confirm()->SetState(eBUTTON_NORMAL);
        for (const char* arrow : arrows) EXPECT_EQ(Request(arrow), -1) << arrow;
        EXPECT_NE(Confirm()->GetState(), eBUTTON_PRESSED);
    }
    void TearDown() override {
        MenuAppTest::TearDown();
        if (withMusic) CQW_AudioManager::CloseManager(true);
    }
    // The music usage now current (none without the audio manager).
    static int32_t MusicUsage() {
        CQW_AudioManager* audio = CQW_AudioManager::GetManager();
        return audio ? audio->GetJukeBox()->GetCurrentUsage() : CQW_JukeBox::eUsage_None;
    }
    std::string Text(const char* object) {
        CQW_ZPlacedObj* o = Find(movie, object);
        if (!o || !o->GetTextEntry()) return "(no text)";
        return Narrow(o->GetTextEntry()->GetText(movie->GetTextDictionary()));
    }
    std::string Caption(int button) {
        return Narrow(menu->GetMenuButton(button)->GetText(0)->GetText(&player->GetTextMng()));
    }
    CQW_ZNavigationObj* Focus() { return movie->GetNavigationMng()->GetFocus(); }
    void FocusOn(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)));
        Step();
    }
    // The confirm button, whichever way the movie spells it.
    CQW_ZNavigationObj* Confirm() {
        CQW_ZPlacedObj* confirm = Find(movie, "PCBTN_confirm");
        return dynamic_cast<CQW_ZNavigationObj*>(confirm ? confirm : Find(movie, "PCBTN_Confirm"));
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // The names waiting in the movie's transition slots, with their priorities.
    std::vector<std::pair<std::string, int>> Queued() {
        std::vector<std::pair<std::string, int>> names;
        CQW_ZTransitionMng* t = movie->GetTransitionMng();
        for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i)
            if (t->GetSlot(i).szName[0]) names.emplace_back(t->GetSlot(i).szName, t->GetSlot(i).ePriority);
        return names;
    }
    const CQW_ZTransitionMng::SQW_ZTransition* Transition(const char* name) {
        m_oRequest = CQW_ZTransitionMng::SQW_ZTransition{};
        m_oRequest.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return &m_oRequest;
    }
    int Request(const char* name) { return menu->TransitionRequest(Transition(name)); }

    // Before OpenMovie: a silent audio manager for the screen's music.
    bool withMusic = false;
    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZVTextMenu* menu = nullptr;

private:
    CQW_ZTransitionMng::SQW_ZTransition m_oRequest{};
};

}  // namespace MenuTest
