// The replay bar from the sample disc over the race fixture's race played back through
// its VCR: the after-race camera on the player's car, the detail and sound settings
// while it is open, the bar's fade after five seconds untouched and its wake-up, the
// play and pause pair, the speed buttons and their help lines, quitting, and the names
// that are no button of the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "FSMLib/CFSMMachine.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GCPrioritySlotManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_VCR.h"
#include "InputLib/SInputMessage.h"
#include "Main/Screens/Race/CDUX_ZVReplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr const char* kReplayMovie = "Menu\\replay_screen.vxf";
// Frames of 1/60 s before the untouched bar starts fading (5 s), and of the fade (0.3 s).
constexpr int kStandbyFrames = 300;
constexpr int kFadeFrames = 18;

class ReplayBar : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        m_savedSlots = CQW_GraphicsManager::s_oLOD0SlotManager.GetNumSlots();
        m_savedHold = CQW_GraphicsManager::s_oLOD0SlotManager.GetHoldTime();
    }
    void TearDown() override {
        CloseReplay();
        OverlayRig::TearDown();
        CQW_GraphicsManager::s_oLOD0SlotManager.SetNumSlots(m_savedSlots);
        CQW_GraphicsManager::s_oLOD0SlotManager.SetHoldTime(m_savedHold);
    }
    // The season race of four cars, the player's car 1, and the bar opened over it.
    CDUX_ZVReplay* Open() {
        Race(kSeason, false, 4, 0x2);
        m_replay = player->Load(kReplayMovie);
        EXPECT_NE(m_replay, 0u);
        Step(2);
        movie = player->GetFile(m_replay);
        return movie ? dynamic_cast<CDUX_ZVReplay*>(movie->GetView()) : nullptr;
    }
    void CloseReplay() {
        if (m_replay && player) player->Unload(m_replay);
        m_replay = 0;
        movie = nullptr;
    }
    int Alpha() {
        CQW_ZPlacedObj* bar = Find(movie, "MOV_fade_out");
        return bar ? bar->GetCXForm().sAlphaMult : -1;
    }
    int Request(CDUX_ZVReplay* view, const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t{};
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return view->TransitionRequest(&t);
    }
    static bool Filter(CDUX_ZVReplay* view, int command, bool repeat = false) {
        SInputMessage msg{0, static_cast<uint8_t>(command), static_cast<uint8_t>(repeat ? 1 : 0), 0};
        return view->CommandFilter(&msg);
    }
    void Focus(CDUX_ZVReplay* view, int button) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(view->GetButtonObj(button)));
        Step();
    }
    // Untouched frames until the bar has faded out.
    void FadeOut() { Step(kStandbyFrames + kFadeFrames + 2); }
    bool Shown(CDUX_ZVReplay* view, int button) {
        CQW_ZPlacedObj* obj = view->GetButtonObj(button);
        return obj && obj->IsVisible() && obj->IsEnabled();
    }

    u32 m_replay = 0;
    CQW_ZFlashFile* movie = nullptr;
    int m_savedSlots = 0;
    float m_savedHold = 0.0f;
};

TEST_F(ReplayBar, FollowsThePlayersCarWithReplaySettingsWhileOpen) {
    CQW_Mixer* mixer = CQW_AudioManager::GetManager()->GetMixer();
    ASSERT_NE(mixer, nullptr);
    const float engine = mixer->GetCategory(CQW_Mixer::eCat_Engine).fVolume;
    CDUX_ZVReplay* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetCameraMng(), nullptr);
    const IQW_CameraComponent* own = race.race->GetHumanVehicle(0)->GetCameraComponent();
    EXPECT_EQ(view->GetCameraMng()->GetTarget(), own);
    EXPECT_EQ(view->GetVCR(), race.race->GetVCR());
    EXPECT_EQ(race.race->GetVCR()->GetCameraMng(), view->GetCameraMng());
    EXPECT_EQ(CQW_GraphicsManager::s_oLOD0SlotManager.GetNumSlots(), 6);
    // The replay's preset ducks the game's sounds under the music.
    EXPECT_LT(mixer->GetCategory(CQW_Mixer::eCat_Engine).fVolume, engine);
    CloseReplay();
    EXPECT_EQ(CQW_GraphicsManager::s_oLOD0SlotManager.GetNumSlots(), 3);
    EXPECT_FLOAT_EQ(mixer->GetCategory(CQW_Mixer::eCat_Engine).fVolume, engine);
}

TEST_F(ReplayBar, UntouchedItStaysFiveSecondsThenFadesWithinAFraction) {
    CDUX_ZVReplay* view = Open();
    ASSERT_NE(view, nullptr);
    // Untouched, the bar keeps the movie's own look.
    const int own = Alpha();
    // Two frames went by while it opened.
    Step(kStandbyFrames - 3);
    EXPECT_TRUE(view->IsBarActive());
    EXPECT_EQ(Alpha(), own);
    int frame = kStandbyFrames - 1;
    while (view->IsBarActive() && frame < kStandbyFrames + 3) {
        Step();
        ++frame;
    }
    ASSERT_FALSE(view->IsBarActive());
    // Each step takes 255 / 0.3 per second off, its fraction kept, from the full alpha
    // of a bar without a colour transform of its own.
    float alpha = 255.0f;
    for (int f = 0; f <= kFadeFrames; ++f) {
        alpha -= 255.0f * (1.0f / 60.0f) / CQW_ZPlayerCfg::s_fMouseFadeOutTime;
        if (alpha <= 0.0f) alpha = 0.0f;
        if (f > 0) Step();
        EXPECT_NEAR(Alpha(), static_cast<int>(alpha), 1) << f;
        if (alpha == 0.0f) break;
    }
    EXPECT_EQ(Alpha(), 0);
    Step(30);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(ReplayBar, InputOnTheBar) {
    const struct {
        const char* what;
        bool faded;        // the bar has faded out first
        int command;
        bool repeat;
        bool passes;       // CommandFilter lets the message go on
        bool wakes;        // the bar is back at full alpha, its timer restarted
    } cases[] = {
        {"a faded bar only comes back", true, CQW_ZInputMng::eCMD_POV_RIGHT, false, false, true},
        {"a faded bar swallows OK too", true, CQW_ZInputMng::eCMD_OK, false, false, true},
        {"button 7 neither wakes nor passes", true, 33, false, false, false},
        {"button 8 neither wakes nor passes", true, 34, false, false, false},
        {"a shown bar passes the press", false, CQW_ZInputMng::eCMD_POV_RIGHT, false, true, true},
        {"OK's repeat is swallowed", false, CQW_ZInputMng::eCMD_OK, true, false, true},
        {"OK's first press goes on", false, CQW_ZInputMng::eCMD_OK, false, true, true},
        {"button 7 keeps the timer", false, 33, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDUX_ZVReplay* view = Open();
        ASSERT_NE(view, nullptr);
        if (c.faded) {
            FadeOut();
            ASSERT_EQ(Alpha(), 0);
        } else {
            Step(60);
        }
        const float timer = view->GetBarTimer();
        const int before = Alpha();
        EXPECT_EQ(Filter(view, c.command, c.repeat), c.passes);
        if (c.wakes) {
            EXPECT_EQ(Alpha(), 255);
            EXPECT_TRUE(view->IsBarActive());
            EXPECT_EQ(view->GetBarTimer(), 0.0f);
        } else {
            EXPECT_EQ(view->GetBarTimer(), timer);
            EXPECT_EQ(Alpha(), before);
        }
        // Once awake, the next press acts.
        if (c.faded && c.wakes) {
            EXPECT_TRUE(Filter(view, CQW_ZInputMng::eCMD_POV_LEFT));
        }
        CloseReplay();
        race.End();
    }
}

TEST_F(ReplayBar, PausedItNeverFades) {
    CDUX_ZVReplay* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Request(view, "BTN_7"), 1);
    ASSERT_FALSE(view->GetVCR()->IsPlaying());
    Step(kStandbyFrames + kFadeFrames + 30);
    EXPECT_TRUE(view->IsBarActive());
    EXPECT_EQ(Alpha(), 255);
}

TEST_F(ReplayBar, PlayAndPauseTakeTurnsWithTheFocus) {
    CDUX_ZVReplay* view = Open();
    ASSERT_NE(view, nullptr);
    // Playing: pause shows, play is away.
    EXPECT_TRUE(Shown(view, 7));
    EXPECT_FALSE(Shown(view, 2));
    const CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    EXPECT_EQ(Request(view, "BTN_7"), 1);
    EXPECT_FALSE(view->GetVCR()->IsPlaying());
    EXPECT_TRUE(Shown(view, 2));
    EXPECT_FALSE(Shown(view, 7));
    EXPECT_EQ(navigation->GetFocus(), view->GetButtonObj(2));
    EXPECT_EQ(Request(view, "BTN_2"), 1);
    EXPECT_TRUE(view->GetVCR()->IsPlaying());
    EXPECT_TRUE(Shown(view, 7));
    EXPECT_FALSE(Shown(view, 2));
    EXPECT_EQ(navigation->GetFocus(), view->GetButtonObj(7));
}

TEST_F(ReplayBar, SpeedButtonsToggleAndNameTheirState) {
    const struct {
        int button;
        int offRow;
        bool (CQW_VCR::*on)() const;
    } cases[] = {{3, 2, &CQW_VCR::IsPlayingFast}, {8, 7, &CQW_VCR::IsPlayingSlow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CDUX_ZVReplay* view = Open();
        ASSERT_NE(view, nullptr);
        Focus(view, c.button);
        EXPECT_EQ(view->GetShownHelp(), c.offRow);
        const std::string name = "BTN_" + std::to_string(c.button);
        EXPECT_EQ(Request(view, name.c_str()), 1);
        EXPECT_TRUE((view->GetVCR()->*c.on)());
        EXPECT_EQ(view->GetShownHelp(), 8);
        EXPECT_EQ(Request(view, name.c_str()), 1);
        EXPECT_FALSE(view->GetVCR()->IsPlayingFast());
        EXPECT_FALSE(view->GetVCR()->IsPlayingSlow());
        EXPECT_EQ(view->GetShownHelp(), c.offRow);
        // Another button's line follows its focus.
        Focus(view, 4);
        EXPECT_EQ(view->GetShownHelp(), 3);
        CloseReplay();
        race.End();
    }
}

TEST_F(ReplayBar, QuitIsRaisedBeforeTheTransitionIsCarriedOut) {
    CDUX_ZVReplay* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Request(view, "BTN_6"), 1);
    const char* pending = flow.Machine()->GetCursor(0)->GetPendingEvent();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(std::string(pending), "QUIT_REPLAY");
}

TEST_F(ReplayBar, NamesOutsideTheEightButtons) {
    CDUX_ZVReplay* view = Open();
    ASSERT_NE(view, nullptr);
    CQW_VCR* vcr = view->GetVCR();
    // Accepted and doing nothing: fast play stays on.
    vcr->PlayFast();
    for (const char* name : {"BTN_0", "BTN_9", "BTN_x"}) {
        EXPECT_EQ(Request(view, name), 1) << name;
        EXPECT_TRUE(vcr->IsPlayingFast()) << name;
    }
    // "BTN_10" reads as button 1: the replay starts again at normal speed.
    EXPECT_EQ(Request(view, "BTN_10"), 1);
    EXPECT_FALSE(vcr->IsPlayingFast());
    // Any other name is the flow's.
    EXPECT_EQ(Request(view, "OPTIONS"), -1);
}

// A bar whose movie also holds objects numbered outside 1 to 8: they bind no button,
// and their focus keeps the help line.
TEST_F(ReplayBar, ObjectsNumberedOutsideTheBarBindNothing) {
    std::string src = "header rate=30 characters=10 stage=0,0,640,448\n"
                      "DefineEditText id=1 bounds=0,0,600,24 font=\"Menu Font\" height=36 color=20,20,40,255 "
                      "text=EMPTY_STRING2\n";
    src += MenuTest::Rect(2, 60, 26, "40,80,160,255");
    src += "DefineButton2 id=3\nRecord states=normal,pressed,focused,hit id=2 depth=1\nEndButton\n";
    const char* names[] = {"BTN_1", "BTN_0", "BTN_9", "BTN_x"};
    for (int i = 0; i < 4; ++i) src += MenuTest::Place(i + 1, 3, names[i], 20 + 80 * i, 380);
    src += MenuTest::Place(5, 1, "TXT_text", 20, 420) + "DoAction Stop\nShowFrame\n";
    Serve(kReplayMovie, MenuTest::Movie(src));
    CDUX_ZVReplay* view = Open();
    ASSERT_NE(view, nullptr);
    Focus(view, 1);
    ASSERT_EQ(view->GetShownHelp(), 0);
    // "BTN_9" names help row 8; a number outside 1 to 9 keeps the line as it is.
    const struct {
        const char* name;
        int row;
    } cases[] = {{"BTN_0", 0}, {"BTN_x", 0}, {"BTN_9", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQW_ZPlacedObj* obj = Find(movie, c.name);
        ASSERT_NE(obj, nullptr);
        for (int n = 1; n <= CDUX_ZVReplay::kButtons; ++n) EXPECT_NE(view->GetButtonObj(n), obj) << n;
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(obj));
        Step();
        EXPECT_EQ(view->GetHelpRow(), c.row);
        EXPECT_EQ(view->GetShownHelp(), c.row);
    }
}

// The fading bar drawn over its opaque strip on the lockstep clock: the bar's face is
// the blend of its colour over the strip's by the alpha in force.
class ReplayBarImage : public ReplayBar {
protected:
    void SetUp() override {
        withDevice = true;
        ReplayBar::SetUp();
    }
    static int ScreenY(float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        return static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
    }
    // The picture some frames into the fade, and the alpha it was drawn with.
    std::vector<u8> Scenario(int* alpha) {
        CDUX_ZVReplay* view = Open();
        if (!view) return {};
        Step(kStandbyFrames + 4);
        std::vector<u8> picture = DrawnFrame();
        *alpha = Alpha();
        CloseReplay();
        race.End();
        return picture;
    }
};

TEST_F(ReplayBarImage, TheFadingBarBlendsOverItsStrip) {
    int alpha = -1;
    const std::vector<u8> picture = Scenario(&alpha);
    ASSERT_FALSE(picture.empty());
    // Well into the fade, not yet gone.
    ASSERT_GT(alpha, 0);
    ASSERT_LT(alpha, 255);
    // The face's alpha under the transform, then the blend over the strip.
    const int a = (255 * alpha) >> 8;
    auto blend = [a](int bar, int strip) { return static_cast<u8>((bar * a + strip * (255 - a) + 127) / 255); };
    const std::vector<u8> expected = ShownColour(blend(200, 30), blend(200, 30), blend(220, 30));
    // The bar's face right of the buttons and below the help line.
    const std::vector<u8> shown = PixelAt(picture, 620, ScreenY(442.0f));
    ASSERT_EQ(shown.size(), 3u);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(shown[ch], expected[ch], 2) << ch;
    // Unfaded it would be the face itself; gone, the strip.
    EXPECT_NE(shown, ShownColour(200, 200, 220));
    EXPECT_NE(shown, ShownColour(30, 30, 30));
    int again = -1;
    EXPECT_TRUE(Scenario(&again) == picture);
    EXPECT_EQ(again, alpha);
}

}  // namespace
