// The head-up base's race input at 1/60 s from scripted "JoyGameScript" values: buttons
// held from the open, the camera cycle's repeats, looking back while held, only the pause
// read while paused, whose pad drives the pause menu; the "OPTIONS" request and its
// conditions; the recording and the followed car; the race music from the first frame;
// the Nunchuk notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Engine/Input/CInputManager.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "InputLib/SInputMessage.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kInstantAction = 3;
constexpr float kDt = 1.0f / 60.0f;

// The head-up base noting every message it is given, with the frame it came in.
class NotingOverprint : public CQW_RaceOverprint {
public:
    explicit NotingOverprint(CQW_ZFlashFile* file) : CQW_RaceOverprint(file) {}
    void ParseInputCommand(int kind, const SInputMessage& message) override {
        notes.push_back({frame, message});
        CQW_RaceOverprint::ParseInputCommand(kind, message);
    }
    struct Note {
        int frame;
        SInputMessage message;
    };
    std::vector<Note> notes;
    int frame = 0;
};

CQW_ZView* NotingFactory(CQW_ZFlashFile* file, const char* name) {
    if (name && std::string(name) == "Menu\\X2_Career.vxf") return NOX_NEW NotingOverprint(file);
    return ZMainCallback(file, name);
}

class RaceInput : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        // The flow opens the pause menu on "OPTIONS".
        flow.AddTransition("race", "OPTIONS", "end");
        player->AttachCBView(&NotingFactory);
        ASSERT_TRUE(input->LoadActionMap("Data\\JoyGameScript1.tml", CAbsRace::kGameActionMap, 0, 0));
        m_map = input->FindActionMap(CAbsRace::kGameActionMap, 0);
    }
    void TearDown() override {
        CloseMain();
        race.End();
        if (input) input->UnloadActionMap(CAbsRace::kGameActionMap, 0);
        OverlayRig::TearDown();
    }
    // The action's value as the input manager would read it this frame.
    void Set(const char* action, int value) {
        auto* a = const_cast<NOX::CInputManager::Action*>(input->GetActionByHash(m_map, NOX::Hash64(action)));
        ASSERT_NE(a, nullptr) << action;
        a->m_iValue = value;
    }
    NotingOverprint* Open() {
        Race(kSeason, false, 2, 0x1);
        if (!OpenMain()) return nullptr;
        return SlotView<NotingOverprint>(0);
    }
    // n frames of the view alone (the input manager's values stay as set).
    void Frames(NotingOverprint* view, int n) {
        for (int i = 0; i < n; ++i) {
            view->Frame(kDt);
            ++view->frame;
        }
    }
    std::vector<int> FramesOf(const NotingOverprint& view, int command, bool released) const {
        std::vector<int> frames;
        for (const auto& n : view.notes)
            if (n.message.command == command && (n.message.released != 0) == released) frames.push_back(n.frame);
        return frames;
    }
    int m_map = -1;
};

// The race input's rig with race music: a jukebox file with a "Game" preset (the disc's
// album), served before the audio library starts, which the test adds to the jukebox of
// the rig's own audio library (it goes with it).
class RaceMusic : public RaceInput {
protected:
    static constexpr const char* kMusic = "Music\\RaceMusic.xml";
    void SetUp() override {
        Serve(kMusic, "<JukeBox><Preset><szAlbumName>Music\\Menu.alb</szAlbumName><Usage>Game</Usage></Preset>"
                      "</JukeBox>");
        RaceInput::SetUp();
    }
};

TEST_F(RaceInput, AButtonHeldFromTheOpenWaitsForItsRelease) {
    Set("GOTO_PAUSE", 127);
    NotingOverprint* view = Open();
    ASSERT_NE(view, nullptr);
    Frames(view, 10);
    EXPECT_TRUE(view->notes.empty());
    Set("GOTO_PAUSE", 0);
    Frames(view, 2);
    Set("GOTO_PAUSE", 127);
    Frames(view, 1);
    ASSERT_EQ(view->notes.size(), 1u);
    EXPECT_EQ(view->notes[0].message.command, CQW_RaceOverprint::kCommandPause);
    EXPECT_EQ(view->notes[0].message.pad, 0);
    // The pause request is queued for the flow.
    EXPECT_EQ(CDUX_ZVDialog::s_iEnabledPad, 0);
    EXPECT_TRUE(SlotMovie(0)->GetNavigationMng()->IsLocked());
}

TEST_F(RaceInput, TheCameraCycleRepeatsWhileHeldAndTheCameraLooksBackUntilReleased) {
    NotingOverprint* view = Open();
    ASSERT_NE(view, nullptr);
    // The lights go out: the grid's camera flight hands the player's camera back.
    CQW_GameMain::GetInstance()->FrameLabel("FRM_GO");
    Frames(view, 1);  // every element armed
    Set("CAMERA_CYCLE", 127);
    Frames(view, 60);
    Set("CAMERA_CYCLE", 0);
    Frames(view, 1);
    const std::vector<int> cycles = FramesOf(*view, CQW_RaceOverprint::kCommandCameraCycle, false);
    ASSERT_GE(cycles.size(), 3u);
    EXPECT_EQ(cycles[0], 1);
    // 0.15 s, then every 0.05 s: the frame after the one whose step runs the timer out.
    EXPECT_GE(cycles[1] - cycles[0], 9);
    EXPECT_LE(cycles[1] - cycles[0], 11);
    for (size_t i = 2; i < cycles.size(); ++i) {
        EXPECT_GE(cycles[i] - cycles[i - 1], 3) << i;
        EXPECT_LE(cycles[i] - cycles[i - 1], 5) << i;
    }
    EXPECT_GE(cycles.size(), 11u);
    EXPECT_LE(cycles.size(), 18u);
    EXPECT_EQ(FramesOf(*view, CQW_RaceOverprint::kCommandCameraCycle, true), std::vector<int>({61}));

    CCameraMng* cameras = view->GetCameraMng();
    ASSERT_NE(cameras, nullptr);
    // The manager turns the camera round at its next move.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Frames(view, 1);
            cameras->Move(kDt, false, false);
        }
    };
    Set("CAMERA_BACK", 127);
    frames(1);
    EXPECT_TRUE(cameras->GetCameraModeBack());
    frames(20);
    EXPECT_TRUE(cameras->GetCameraModeBack());
    Set("CAMERA_BACK", 0);
    frames(1);
    EXPECT_FALSE(cameras->GetCameraModeBack());
}

TEST_F(RaceInput, WhilePausedOnlyThePauseIsRead) {
    NotingOverprint* view = Open();
    ASSERT_NE(view, nullptr);
    Frames(view, 1);
    Set("CAMERA_BACK", 127);
    Frames(view, 1);
    race.race->SetPause(true);
    Set("CAMERA_BACK", 0);
    Set("CAMERA_CYCLE", 127);
    Frames(view, 5);
    EXPECT_TRUE(FramesOf(*view, CQW_RaceOverprint::kCommandCameraCycle, false).empty());
    EXPECT_TRUE(FramesOf(*view, CQW_RaceOverprint::kCommandCameraBack, true).empty());
    // The pause is read, but nothing is queued while the race is paused.
    Set("GOTO_PAUSE", 127);
    Frames(view, 1);
    EXPECT_EQ(FramesOf(*view, CQW_RaceOverprint::kCommandPause, false).size(), 1u);
    EXPECT_FALSE(SlotMovie(0)->GetNavigationMng()->IsLocked());
    // The button held through the pause sends its release after it.
    race.race->SetPause(false);
    Set("CAMERA_CYCLE", 0);
    Frames(view, 1);
    EXPECT_EQ(FramesOf(*view, CQW_RaceOverprint::kCommandCameraBack, true).size(), 1u);
}

TEST_F(RaceInput, ThePauseRequestWaitsForAFreeMovie) {
    const struct {
        const char* what;
        void (*set)(CQW_ZFlashFile* movie);
        bool queued;
    } cases[] = {
        {"free", [](CQW_ZFlashFile*) {}, true},
        {"a transition waits", [](CQW_ZFlashFile* m) { m->GetNavigationMng()->SetLocked(true); }, false},
        {"navigation inactive", [](CQW_ZFlashFile* m) { m->GetNavigationMng()->SetActive(false); }, false},
        {"a view transition pending", [](CQW_ZFlashFile*) { CQW_ZView::s_szViewTransition = "EXIT"; }, false},
    };
    NotingOverprint* view = Open();
    ASSERT_NE(view, nullptr);
    CQW_ZFlashFile* movie = SlotMovie(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        movie->GetTransitionMng()->Reset();
        movie->GetNavigationMng()->SetLocked(false);
        movie->GetNavigationMng()->SetActive(true);
        CQW_ZView::s_szViewTransition = nullptr;
        c.set(movie);
        view->GoToPause();
        EXPECT_EQ(movie->GetTransitionMng()->GetAcceptedCount() > 0, c.queued);
        CQW_ZView::s_szViewTransition = nullptr;
    }
}

TEST_F(RaceInput, TheOpenStartsTheRecordingAndFollowsThePlayersCar) {
    NotingOverprint* view = Open();
    ASSERT_NE(view, nullptr);
    CQW_VehicleReplay* replay = race.race->GetReplay();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->GetMode(), CQW_VehicleReplay::kModeRecording);
    EXPECT_EQ(view->GetVehicle(), race.race->GetHumanVehicle(0));
    EXPECT_EQ(view->GetCameraMng()->GetTarget(),
              static_cast<IQW_CameraComponent*>(race.race->GetHumanVehicle(0)->GetCameraComponent()));
}

TEST_F(RaceInput, PlayerOnesPauseDrivesThePauseMenuAndADisconnectionBoth) {
    Race(kInstantAction, true, 2, 0x3);
    ASSERT_NE(OpenMain(), nullptr);
    CQW_RaceOverprint* second = SlotView<CQW_RaceOverprint>(1);
    ASSERT_NE(second, nullptr);
    SInputMessage press = {1, CQW_RaceOverprint::kCommandPause, 0, 0};
    second->ParseInputCommand(1, press);
    EXPECT_EQ(CDUX_ZVDialog::s_iEnabledPad, 1);
    // Pad 0's message is not this movie's.
    CDUX_ZVDialog::s_iEnabledPad = -1;
    press.pad = 0;
    second->ParseInputCommand(1, press);
    EXPECT_EQ(CDUX_ZVDialog::s_iEnabledPad, -1);
    second->NotifyDisconnectedInput();
    EXPECT_EQ(CDUX_ZVDialog::s_iEnabledPad, -2);
}

// The open hands the cars' split-screen flag its race's two-player flag, whatever an
// earlier race left in it: on a split screen each viewport then tests the cars against
// its own camera.
TEST_F(RaceInput, TheOpenGivesTheCarsTheSplitScreenFlagOfItsRace) {
    const struct {
        int mode;
        bool multiplayer;
        unsigned int humans;
    } cases[] = {{kInstantAction, true, 0x3}, {kSeason, false, 0x1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplayer);
        CQW_GraphicsComponent::s_bMulti = !c.multiplayer;
        Race(c.mode, c.multiplayer, 2, c.humans);
        ASSERT_NE(OpenMain(), nullptr);
        EXPECT_EQ(CQW_GraphicsComponent::s_bMulti, c.multiplayer);
        CloseMain();
        race.End();
    }
}

TEST_F(RaceInput, TheNunchukNoticeShowsForLayoutsThatNeedIt) {
    const struct {
        int layout;
        bool drawn;
    } cases[] = {{3, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        model->GetSettings()->GetGameOptionsCfg()->iControllerCfg[0] = static_cast<int8_t>(c.layout);
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
        // The remote is in, the Nunchuk out.
        Next("remote0 probe ok core\n");
        ReadControllers();
        Race(kSeason, false, 2, 0x1);
        ASSERT_NE(OpenMain(), nullptr);
        // The grid holds pad notices off until its lights come on.
        CQW_GameMain::GetInstance()->FrameLabel("FRM_noflash");
        CQW_RaceOverprint* view = SlotView<CQW_RaceOverprint>(0);
        ASSERT_NE(view, nullptr);
        CQW_ZFlashFile* notice = player->GetFile(view->GetPadNoticeHandle());
        ASSERT_NE(notice, nullptr);
        CQW_PadDisconnectedAddOn* addOn = dynamic_cast<CQW_PadDisconnectedAddOn*>(notice->GetView());
        ASSERT_NE(addOn, nullptr);
        EXPECT_EQ(notice->GetLayer(), CQW_ZFlashFile::eLAYER_3);
        addOn->Frame(kDt);
        EXPECT_EQ(addOn->PreDraw(kDt), c.drawn);
        EXPECT_EQ(notice->GetTransitionMng()->GetAcceptedCount() > 0, c.drawn);
        // The notice goes with the head-up movie.
        const u32 handle = view->GetPadNoticeHandle();
        CloseMain();
        EXPECT_EQ(player->GetFile(handle), nullptr);
        race.End();
    }
}

// The head-up view's first frame switches the jukebox to the race music (usage 2); the
// open alone does not, and later frames leave the music as they find it.
TEST_F(RaceMusic, TheFirstFrameSwitchesTheJukeboxToTheRaceMusic) {
    ASSERT_TRUE(m_audio) << "the jukebox's new preset must go with the rig's audio library";
    CQW_JukeBox* jukebox = CQW_AudioManager::GetManager()->GetJukeBox();
    ASSERT_TRUE(jukebox->Load(kMusic, false));
    NotingOverprint* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(jukebox->GetCurrentUsage(), CQW_JukeBox::eUsage_None);
    Frames(view, 1);
    EXPECT_EQ(jukebox->GetCurrentUsage(), CQW_JukeBox::eUsage_Game);
    ASSERT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_None));
    Frames(view, 3);
    EXPECT_EQ(jukebox->GetCurrentUsage(), CQW_JukeBox::eUsage_None);
}

}  // namespace
