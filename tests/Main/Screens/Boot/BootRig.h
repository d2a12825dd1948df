// The rig of the boot screens' tests: a boot movie of the sample disc opened through the
// view factory behind the tests' application, whose flow leaves its first state on every
// name a boot screen ends with; a silent audio manager whose jukebox holds the disc's
// music presets; and the menu background's movie layer, whose film a test starts as the
// flow's background state would (a player made, the film named and played), updated once
// a frame as the background manager's drawing does.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Sound/CWIIVideoPlayer.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Platform/VI/VI.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "tests/Main/Support/MenuApp.h"

namespace BootTest {

class BootRig : public MenuTest::MenuAppTest {
protected:
    void SetUp() override {}
    // The application; a test sets its options (device, language) before.
    void Start() {
        factory = &ZMainCallback;
        states = {"boot", "next"};
        MenuAppTest::SetUp();
        CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        ASSERT_NE(CQW_AudioManager::GetManager(), nullptr);
        CQW_AudioManager::GetManager()->GetJukeBox()->ClearUsage();
        for (const char* event : {"PROCEED", "BTN_start", "EXIT", "END_GAME_FMV", "PCBTN_confirm", "ZSCREENSAVER"})
            flow.AddTransition("boot", event, "next");
        app.fmv = &film;
    }
    void TearDown() override {
        StopFilm();
        if (!app.player) return;  // never started
        MenuAppTest::TearDown();
        CQW_AudioManager::CloseManager(true);
        app.fmv = nullptr;
    }
    // The film started as the flow's background state starts it: "movies\WII\<name>".
    void StartFilm(const char* name) {
        film.poPlayer = NOX::CWIIVideoPlayer::Create();
        ASSERT_NE(film.poPlayer, nullptr);
        film.szMovie = name;
        film.bLoop = false;
        film.Play();
    }
    // The player goes as the flow's background state lets it go; the name stays.
    void StopFilm() {
        if (!film.poPlayer) return;
        film.poPlayer->Terminate();
        NOX::Release(film.poPlayer);
    }
    void Open(const char* name) {
        loadIndex = player->Load(name);
        ASSERT_NE(loadIndex, 0u) << name;
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        view = movie->GetView();
        frame = 0;
    }
    // Closes the movie: its view goes.
    void Close() {
        if (loadIndex) player->Unload(loadIndex);
        loadIndex = 0;
        movie = nullptr;
        view = nullptr;
    }
    // One game frame, then the film's update. The retrace is the video interface's, whose
    // hooks move the film's frames on.
    void Frame() {
        VIWaitForRetrace();
        if (input) input->Update();
        flow.Tick();
        player->Frame(kDt);
        if (film.poPlayer) film.poPlayer->Update();
        ++frame;
    }
    // Frames until the flow received the event (true) or n frames have passed.
    bool RunUntil(const std::string& event, int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
            if (Count(event) > 0) return true;
        }
        return false;
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(log.begin(), log.end(), "event " + event));
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const std::string& line : log)
            if (line.rfind("event ", 0) == 0) events.push_back(line.substr(6));
        return events;
    }
    static int32_t MusicUsage() { return CQW_AudioManager::GetManager()->GetJukeBox()->GetCurrentUsage(); }

    CQW_BackgroundFMV film;
    u32 loadIndex = 0;
    CQW_ZFlashFile* movie = nullptr;
    CQW_ZView* view = nullptr;
    // Frames since the movie opened.
    int frame = 0;
};

}  // namespace BootTest
