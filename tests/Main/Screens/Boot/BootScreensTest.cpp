// The boot screens from the sample disc on the lockstep clock (60 frames a second): when
// each one ends, with which transition, on which input, and what it leaves behind (the
// tips a career film stands for, the music, the pad-connection messages, the system's
// HOME button).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Screens/Boot/CDUX_ZVLegals.h"
#include "Main/Screens/Boot/CDUX_ZVSequenceComplete.h"
#include "Main/Screens/Boot/CDUX_ZVSplash.h"
#include "Main/Screens/Boot/CDUX_ZVStartView.h"
#include "Main/Screens/Boot/CDUX_ZVStrapReminder.h"
#include "Platform/THP/THPPlayer.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Screens/Boot/BootRig.h"
#include "tests/Main/Support/MenuMovies.h"
#include "tests/Support/TempDir.h"

using namespace BootTest;

namespace {

class BootScreens : public BootRig {
public:
    using BootRig::MusicUsage;
    using BootRig::model;

    // A new flow in its first state, for the next screen of a test.
    void FreshFlow() {
        log.clear();
        flow.Build(states);
        for (const char* event : {"PROCEED", "BTN_start", "EXIT", "END_GAME_FMV", "PCBTN_confirm", "ZSCREENSAVER"})
            flow.AddTransition("boot", event, "next");
        player->SetStateMachine(flow.Machine());
        app.machine = flow.Machine();
    }
    CQW_RPG_DynastyMode* Dynasty() { return model->GetRPGSystem()->GetDynastyMode(); }
    // The Veteran season races of championships 0 to 5.
    std::vector<CQW_RPG_Race*> VeteranRaces() {
        std::vector<CQW_RPG_Race*> races;
        for (int championship = 0; championship < 6; ++championship) {
            const int n = Dynasty()->GetNOfEventsForModality(CQW_RPG_Race::eSeason, 3, championship, 0, 0);
            for (int e = 0; e < n; ++e)
                if (CQW_RPG_Race* race =
                        Dynasty()->GetRaceByModeAndEventId(CQW_RPG_Race::eSeason, 3, championship, 0, 0, e))
                    races.push_back(race);
        }
        return races;
    }
    // The player's medals in the Veteran season races from the first-th on.
    void MedalVeteranRaces(size_t first) {
        const std::vector<CQW_RPG_Race*> races = VeteranRaces();
        for (size_t i = first; i < races.size(); ++i) races[i]->GetPlayerDriver()->AddMedaledRace(races[i]->GetId());
    }
    void Select(int mode, int season) {
        Dynasty()->GetSelection().iMode = mode;
        Dynasty()->GetSelection().iSeason = season;
    }
};

struct BootCase {
    const char* label;
    const char* movie;
    const char* film;  // the background film started before the movie opens, or none
    std::function<void(BootScreens&)> before;
    // Script lines from a frame on (counted from the movie's opening).
    std::vector<std::pair<int, const char*>> input;
    int frames;         // frames run at most
    const char* event;  // the first event the flow receives
    int earliest;       // its frame window
    int latest;
    std::function<void(BootScreens&)> after;  // once the movie has closed
};

TEST_F(BootScreens, EachScreenEndsAsItsInputAndClockSay) {
    Start();
    ASSERT_GT(VeteranRaces().size(), 1u);
    const BootCase cases[] = {
        {"an explanation film ignores A and START and ends with the film (8 frames at 8 a second)",
         "Menu\\splash.vxf", "IntTeam", nullptr,
         {{5, "remote0 hold A"}, {7, "remote0 hold none"}, {20, "remote0 hold PLUS"}, {22, "remote0 hold none"}},
         120, "PROCEED", 58, 64,
         [](BootScreens& t) {
             EXPECT_TRUE(t.model->IsTipDialogAlreadyShown(7));
             EXPECT_EQ(t.model->GetSettingsTipFlags()[1], 1);
             EXPECT_FALSE(t.model->IsTipDialogAlreadyShown(6));
             EXPECT_EQ(t.MusicUsage(), CQW_JukeBox::eUsage_Menu);
         }},
        {"the intro is skipped by START, held for several frames: one PROCEED", "Menu\\fmv_intro.vxf", "intro",
         nullptr, {{10, "remote0 hold PLUS"}, {16, "remote0 hold none"}}, 30, "PROCEED", 10, 12,
         [](BootScreens& t) { EXPECT_EQ(t.MusicUsage(), CQW_JukeBox::eUsage_None); }},
        {"a splash without a film player ends at once", "Menu\\splash.vxf", nullptr, nullptr, {}, 5, "PROCEED", 1, 2,
         [](BootScreens& t) { EXPECT_EQ(t.MusicUsage(), CQW_JukeBox::eUsage_Menu); }},
        {"the strap reminder ignores input at 0.5 s and ends on input at 1.0 s", "Menu\\strap_reminder.vxf",
         nullptr, nullptr,
         {{30, "remote0 hold A"}, {32, "remote0 hold none"}, {60, "remote0 hold B"}, {62, "remote0 hold none"}},
         90, "PROCEED", 60, 62, nullptr},
        {"the strap reminder ends itself after 20 s", "Menu\\strap_reminder.vxf", nullptr, nullptr, {}, 1230,
         "PROCEED", 1200, 1202, nullptr},
        {"the legal notices end after 5 s", "Menu\\legal.vxf", nullptr, nullptr, {{30, "remote0 hold A"}}, 320,
         "PROCEED", 300, 302, nullptr},
        {"the licensee titles are the legal screen", "Menu\\licensee_titles.vxf", nullptr, nullptr, {}, 320,
         "PROCEED", 300, 302, nullptr},
        {"the start page swallows A; START presses BTN_start, which waits for the exit", "Menu\\start_page.vxf",
         nullptr, nullptr,
         {{5, "remote0 hold A"}, {7, "remote0 hold none"}, {20, "remote0 hold PLUS"}, {22, "remote0 hold none"}},
         60, "BTN_start", 22, 30,
         [](BootScreens&) { EXPECT_EQ(CDUX_ZVStartView::fTime, 60.0f); }},
        // The season-complete screen stands until the player's A or START (it used to leave
        // on its first frame by itself, the confirm never counting).
        {"a season that is not the Veteran one, confirmed by A after 1.5 s", "Menu\\season_complete.vxf", nullptr,
         [](BootScreens& t) { t.Select(0, 2); }, {{90, "remote0 hold A"}, {92, "remote0 hold none"}}, 120,
         "PCBTN_confirm", 90, 93, [](BootScreens& t) { EXPECT_EQ(t.MusicUsage(), CQW_JukeBox::eUsage_Menu); }},
        {"the Veteran season with one race without medal", "Menu\\season_complete.vxf", nullptr,
         [](BootScreens& t) {
             t.Select(0, 3);
             t.MedalVeteranRaces(1);
         },
         {{40, "remote0 hold PLUS"}, {42, "remote0 hold none"}}, 60, "PCBTN_confirm", 40, 43, nullptr},
        {"the Veteran season all medalled", "Menu\\season_complete.vxf", nullptr,
         [](BootScreens& t) {
             t.Select(0, 3);
             t.MedalVeteranRaces(0);
         },
         {{40, "remote0 hold A"}, {42, "remote0 hold none"}}, 60, "END_GAME_FMV", 40, 43, nullptr},
        {"a challenge never completes the career", "Menu\\season_complete.vxf", nullptr,
         [](BootScreens& t) {
             t.Select(1, 3);
             t.MedalVeteranRaces(0);
         },
         {{40, "remote0 hold A"}, {42, "remote0 hold none"}}, 60, "PCBTN_confirm", 40, 43, nullptr},
    };
    for (const BootCase& c : cases) {
        SCOPED_TRACE(c.label);
        FreshFlow();
        film.szMovie = nullptr;
        if (c.before) c.before(*this);
        if (c.film) StartFilm(c.film);
        Open(c.movie);
        size_t next = 0;
        int at = -1;
        // Until the flow receives an event, on which it would close the movie.
        while (frame < c.frames && Events().empty()) {
            if (next < c.input.size() && c.input[next].first == frame) Next(c.input[next++].second);
            Frame();
            at = frame;
        }
        ASSERT_FALSE(Events().empty());
        EXPECT_EQ(Events(), std::vector<std::string>{c.event});
        EXPECT_GE(at, c.earliest);
        EXPECT_LE(at, c.latest);
        Close();
        StopFilm();
        Next("remote0 hold none");
        Frame();
        if (c.after) c.after(*this);
    }
}

TEST_F(BootScreens, TheFactoryGivesEachBootMovieItsView) {
    Start();
    const std::pair<const char*, bool (*)(CQW_ZView*)> rows[] = {
        {"Menu\\splash.vxf", [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVSplash*>(v) != nullptr; }},
        {"Menu\\fmv_intro.vxf", [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVSplash*>(v) != nullptr; }},
        {"Menu\\strap_reminder.vxf",
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVStrapReminder*>(v) != nullptr; }},
        {"Menu\\legal.vxf", [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVLegals*>(v) != nullptr; }},
        {"Menu\\licensee_titles.vxf", [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVLegals*>(v) != nullptr; }},
        {"Menu\\start_page.vxf", [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVStartView*>(v) != nullptr; }},
        {"Menu\\season_complete.vxf",
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVSequenceComplete*>(v) != nullptr; }},
    };
    for (const auto& row : rows) {
        Open(row.first);
        EXPECT_TRUE(row.second(view)) << row.first;
        Close();
    }
}

TEST_F(BootScreens, ASplashThatLosesTheActiveStateHoldsItsFilm) {
    Start();
    StartFilm("IntTeam");
    Open("Menu\\splash.vxf");
    for (int i = 0; i < 20; ++i) Frame();
    const s32 shown = THPPlayerGetFrame();
    ASSERT_GT(shown, 0);
    movie->SetActive(false);
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(film.poPlayer->GetStatus(), NOX::VIDEO_STATUS_PAUSED);
    EXPECT_EQ(THPPlayerGetFrame(), shown);
    EXPECT_TRUE(Events().empty());
    movie->SetActive(true);
    Frame();
    EXPECT_EQ(film.poPlayer->GetStatus(), NOX::VIDEO_STATUS_PLAYING);
    EXPECT_TRUE(Events().empty());
    // It goes on from where it stood: the rest of its second, not a new one.
    EXPECT_TRUE(RunUntil("PROCEED", 60));
    EXPECT_GE(frame, 20 + 90 + 60 - 20 - 3);
}

TEST_F(BootScreens, TheLegalCountRunsOnlyWhileTheScreenIsActive) {
    Start();
    Open("Menu\\legal.vxf");
    movie->SetActive(false);
    for (int i = 0; i < 120; ++i) Frame();
    movie->SetActive(true);
    EXPECT_FALSE(RunUntil("PROCEED", 290));
    EXPECT_TRUE(RunUntil("PROCEED", 20));
    CDUX_ZVLegals* legal = dynamic_cast<CDUX_ZVLegals*>(view);
    ASSERT_NE(legal, nullptr);
    // "TXT_legal" shows LEGALS, row 0.
    CQW_ZPlacedObj* text = Find(movie, "TXT_legal");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetTextEntry(), nullptr);
    EXPECT_EQ(MenuTest::Narrow(text->GetTextEntry()->GetText(&player->GetTextMng())),
              "A SAMPLE GAME MADE FOR TESTING");
}

// The idle time is shortened to 3 s for these (the page sets it back to 60 s itself).
class StartPage : public BootScreens {
protected:
    void TearDown() override {
        CDUX_ZVStartView::fTime = 60.0f;
        BootScreens::TearDown();
    }
};

TEST_F(StartPage, TheScreensaverComesAfterAMinuteWithoutInput) {
    Start();
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    Open("Menu\\start_page.vxf");
    while (frame < 58 * 60) Frame();
    EXPECT_TRUE(CQW_ZPlayerCfg::s_bPadNotificationEnabled);
    while (frame < 59 * 60 + 1) Frame();
    EXPECT_FALSE(CQW_ZPlayerCfg::s_bPadNotificationEnabled);
    EXPECT_TRUE(Events().empty());
    // Raised in the frame the minute is full, seen by the flow at its next tick.
    EXPECT_TRUE(RunUntil("ZSCREENSAVER", 70));
    EXPECT_NEAR(frame, 3601, 1);
    auto* start = dynamic_cast<CDUX_ZVStartView*>(view);
    ASSERT_NE(start, nullptr);
    EXPECT_LT(start->GetIdleTime(), 0.02f);
}

TEST_F(StartPage, InputRestartsTheIdleCount) {
    Start();
    Open("Menu\\start_page.vxf");
    CDUX_ZVStartView::fTime = 3.0f;
    // OK at 2.5 s: the count starts again, the screensaver comes 3 s later.
    while (frame < 150) Frame();
    Next("remote0 hold A");
    Frame();
    Next("remote0 hold none");
    EXPECT_FALSE(RunUntil("ZSCREENSAVER", 170));
    EXPECT_TRUE(RunUntil("ZSCREENSAVER", 15));
    EXPECT_EQ(CDUX_ZVStartView::fTime, 60.0f);
}

TEST_F(StartPage, OnlyStartAndExitLeaveThePage) {
    Start();
    Open("Menu\\start_page.vxf");
    Frame();
    auto* start = dynamic_cast<CDUX_ZVStartView*>(view);
    ASSERT_NE(start, nullptr);
    const struct {
        const char* name;
        int answer;
    } requests[] = {{"PCBTN_back", 0}, {"PROCEED", 0}, {"btn_START", 2}, {"Exit", 2}};
    for (const auto& r : requests) {
        CDUX_ZVStartView::fTime = 3.0f;
        CQW_ZTransitionMng::SQW_ZTransition t{};
        t.Set(r.name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        EXPECT_EQ(start->TransitionRequest(&t), r.answer) << r.name;
        EXPECT_EQ(CDUX_ZVStartView::fTime, r.answer ? 60.0f : 3.0f) << r.name;
    }
    // A refused request from the movie never reaches the flow.
    movie->GetTransitionMng()->AddTransition("PCBTN_back", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(Events().empty());
}

TEST_F(StartPage, WithoutItsButtonStartQueuesTheNameItself) {
    const std::string page = MenuTest::Movie("header rate=30 characters=2 stage=0,0,640,480\n" +
                                             MenuTest::Rect(1, 20, 20, "90,90,90,255") +
                                             MenuTest::Place(1, 1, "box") + "DoAction Stop\nShowFrame\n");
    Serve("Menu\\start_page.vxf", page);
    Start();
    Open("Menu\\start_page.vxf");
    Frame();
    Next("remote0 hold PLUS");
    EXPECT_TRUE(RunUntil("BTN_start", 3));
}

// The system listener the engine keeps, made for the test when there is none.
class ListenerScope {
public:
    typedef NOX::TSingleton<NOX::CWIISystemListener> Holder;
    ListenerScope() : m_made(Holder::PeekSlot() == nullptr) {}
    ~ListenerScope() {
        if (!m_made) return;
        Holder::ReleaseInstance();
        Holder::ForgetRelease();
    }
    NOX::CWIISystemListener* Get() { return Holder::GetInstance(); }

private:
    bool m_made;
};

TEST_F(BootScreens, TheStrapReminderBlocksTheHomeMenuUntilItCloses) {
    ListenerScope listener;
    ASSERT_NE(listener.Get(), nullptr);
    const u32 before = 0x1Fu;
    listener.Get()->SetEnabled(before);
    Start();
    Open("Menu\\strap_reminder.vxf");
    EXPECT_EQ(listener.Get()->GetEnabled(), ~0x8u);
    Frame();
    Close();
    EXPECT_EQ(listener.Get()->GetEnabled(), before);
}

TEST_F(BootScreens, TheStrapPicturesFollowTheConsoleLanguage) {
    const struct {
        const char* language;
        const char* a;
        const char* b;
    } cases[] = {{"FRA", "StrapA_French", "StrapB_French"},
                 {"GER", "StrapA_English", "StrapB_English"},
                 {"SPA", "StrapA_Spanish_US", "StrapB_Spanish_US"},
                 {"ENG", "StrapA_English", "StrapB_English"}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        m_settings->language = c.language;
        Open("Menu\\strap_reminder.vxf");
        auto* strap = dynamic_cast<CDUX_ZVStrapReminder*>(view);
        ASSERT_NE(strap, nullptr);
        EXPECT_STREQ(strap->GetPictureName(0), c.a);
        EXPECT_STREQ(strap->GetPictureName(1), c.b);
        Close();
    }
}

}  // namespace

namespace {

// The wrist-strap pictures' colours (data/menu/make_boot_assets.py).
const u8 kStrapA[3] = {200, 40, 40};
const u8 kStrapB[3] = {40, 160, 60};
// The reminder movie's band along the top (stage y 0 to 40; while the reminder shows, the
// menu camera puts stage y 20 at the top of the screen: row 30 lies inside the band).
const u8 kBand[3] = {10, 10, 10};

// A copy of the sample disc without the files whose names (relative, lower case, with
// '/') are given.
class DiscWithout {
public:
    explicit DiscWithout(const std::vector<std::string>& left) {
        namespace fs = std::filesystem;
        const fs::path root(RR_SAMPLE_DISC);
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path relative = fs::relative(it->path(), root);
            const fs::path target = fs::path(m_dir.Path()) / relative;
            if (it->is_directory()) {
                fs::create_directories(target);
                continue;
            }
            std::string name = relative.generic_string();
            for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (std::find(left.begin(), left.end(), name) != left.end()) continue;
            fs::copy_file(it->path(), target);
        }
    }
    std::string Path() const { return m_dir.Path(); }

private:
    TestSupport::TempDir m_dir;
};

// The dark panel (20, 20, 30) of the legal notices, the licensee titles and the season's
// end covers the whole screen the menus' camera shows: no black band above or below it
// (the camera shows the movie's y from about -32 to 487).
TEST_F(BootScreens, EachDarkPanelFillsTheScreen) {
    withDevice = true;
    Start();
    const std::vector<u8> panel = ShownColour(20, 20, 30);
    for (const char* name : {"Menu\\legal.vxf", "Menu\\licensee_titles.vxf", "Menu\\season_complete.vxf"}) {
        SCOPED_TRACE(name);
        Open(name);
        DrawnFrame();
        const std::vector<u8> shown = DrawnFrame();
        Close();
        for (int y : {0, FrameTest::kHeight - 1}) {
            int wrong = 0;
            for (int x = 0; x < FrameTest::kWidth; ++x) wrong += PixelAt(shown, x, y) != panel;
            EXPECT_EQ(wrong, 0) << "row " << y;
        }
    }
}

class StrapPictures : public BootScreens {
protected:
    // Frames run, the last one drawn: the picture's colour below the advice in the middle
    // of the screen, and the band's left of its heading.
    void DrawAt(int at) {
        while (frame < at - 1) Frame();
        const std::vector<u8> picture = DrawnFrame();
        ++frame;
        middle = PixelAt(picture, 320, 400);
        band = PixelAt(picture, 10, 30);
    }
    static std::vector<u8> Shown(const u8* rgb) { return ShownColour(rgb[0], rgb[1], rgb[2]); }

    std::vector<u8> middle;
    std::vector<u8> band;
};

TEST_F(StrapPictures, AlternateEveryFiveSecondsUnderTheMovie) {
    withDevice = true;
    Start();
    Open("Menu\\strap_reminder.vxf");
    const struct {
        int frame;
        const u8* colour;
    } samples[] = {{2, kStrapA}, {60, kStrapA}, {299, kStrapA}, {303, kStrapB}, {599, kStrapB}, {604, kStrapA}};
    for (const auto& s : samples) {
        DrawAt(s.frame);
        EXPECT_EQ(middle, Shown(s.colour)) << s.frame;
        EXPECT_EQ(band, Shown(kBand)) << s.frame;
    }
}

// The sample disc without the first English picture, for the test's lifetime.
class MissingPicture : public StrapPictures {
protected:
    MissingPicture()
        : m_saved(Host::GetSettings().discDir),
          m_disc({"gfxpak/ntsc/strapa_english.bin", "gfxpak/ntsc/strapa_english.ptr",
                  "gfxpak/ntsc/strapa_english.res"}) {
        discDir = m_disc.Path();
        Host::MutableSettings().discDir = discDir;
        DVDInit();
    }
    void TearDown() override {
        StrapPictures::TearDown();
        Host::MutableSettings().discDir = m_saved;
        DVDInit();
    }

private:
    std::string m_saved;
    DiscWithout m_disc;
};

TEST_F(MissingPicture, DrawsNothingButTheMovieWhereThePictureWouldBe) {
    withDevice = true;
    Start();
    Open("Menu\\strap_reminder.vxf");
    auto* strap = dynamic_cast<CDUX_ZVStrapReminder*>(view);
    ASSERT_NE(strap, nullptr);
    ASSERT_NE(strap->GetSprite(0), nullptr);
    EXPECT_EQ(strap->GetSprite(0)->GetTexture(), nullptr);
    DrawAt(60);
    EXPECT_EQ(middle, ShownColour(0, 0, 0));
    EXPECT_EQ(band, Shown(kBand));
    DrawAt(303);
    EXPECT_EQ(middle, Shown(kStrapB));
}

}  // namespace
