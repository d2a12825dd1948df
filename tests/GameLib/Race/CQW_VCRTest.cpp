// The replay viewer's controls over a created race: pause, slow and fast playback and
// their sounds, restart from the first frame with the after-race camera (the race going
// back to its start unheard, the mixer's gate closed), the next driver
// in race order and the next replay camera; and the race restarting its viewer when the
// replay reaches its end.
#include <gtest/gtest.h>

#include <vector>

#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CQW_VCR.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/GameLib/Race/RaceRig.h"

namespace RaceTest {
namespace {

// A camera manager that writes down the modes it is set to.
class ModeLog : public CCameraMng {
public:
    bool SetMode(CCameraItem::EMode mode, bool b, const char* group, bool* changed, float frameTime) override {
        modes.push_back(mode);
        return CCameraMng::SetMode(mode, b, group, changed, frameTime);
    }
    std::vector<CCameraItem::EMode> modes;
};

// A view's camera that notes, when the race's Init resets it, whether the mixer's gate
// was open and the game sounds on.
class GateProbe : public RecordingCamera {
public:
    explicit GateProbe(CallLog& log) : RecordingCamera(log, "probe") {}
    void Reset() override {
        RecordingCamera::Reset();
        const CQW_Mixer* mixer = CQW_AudioManager::GetManager()->GetMixer();
        gateOpen = mixer->IsEnabled();
        soundsOn = mixer->GetCategory(CQW_Mixer::eCat_Engine).bEnabled;
    }
    bool gateOpen = true;
    bool soundsOn = true;
};

// A view's camera that notes, at each move, the resets it had been given, the frames whose
// time the race had signalled (the signal places the cars' models for the picture) and
// whether the move places it anew.
class PlacementProbe : public RecordingCamera {
public:
    PlacementProbe(CallLog& log, const TestRace& race) : RecordingCamera(log, "placed"), m_race(race) {}
    bool Move(float frameTime, bool first, bool anew) override {
        moves.push_back({resets, m_race.signals.size(), anew});
        return RecordingCamera::Move(frameTime, first, anew);
    }
    struct Placement {
        int resets;
        size_t signals;
        bool anew;
    };
    std::vector<Placement> moves;

private:
    const TestRace& m_race;
};

// A started race of three cars, its viewer showing through the rig's camera, and the
// audio mixer whose game categories the viewer switches.
class Viewer : public RaceRig {
protected:
    void SetUp() override {
        RaceRig::SetUp();
        // Without audio the manager still keeps its mixer.
        CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        ASSERT_NE(CQW_AudioManager::GetManager(), nullptr);
        ASSERT_NE(CQW_AudioManager::GetManager()->GetMixer(), nullptr);
        Cars(3, 1);
        Start();
        vcr = race->GetVCR();
        ASSERT_NE(vcr, nullptr);
        camera = new (NOX::gmem, __FILE__, __LINE__, __func__) ModeLog;
        vcr->SetCameraMng(camera);
    }
    void TearDown() override {
        if (camera) camera->Release();
        RaceRig::TearDown();
        CQW_AudioManager::CloseManager(true);
    }
    bool SoundsOn() const {
        return CQW_AudioManager::GetManager()->GetMixer()->GetCategory(CQW_Mixer::eCat_Engine).bEnabled;
    }
    int Count(int kind) const {
        int n = 0;
        for (const EventLog::Event& e : events.events) n += e.kind == kind;
        return n;
    }
    CQW_CameraComponent* CarCamera(int i) { return race->GetVData(i)->m_poVehicle->GetCameraComponent(); }

    CQW_VCR* vcr = nullptr;
    ModeLog* camera = nullptr;
};

TEST_F(Viewer, TheCommandsMoveBetweenPlayingPausedSlowAndFast) {
    enum Command { kPlay, kPause, kSlow, kFast };
    const struct {
        const char* name;
        std::vector<Command> commands;
        bool playing;
        ETimeSpeed speed;
        bool sounds;
        int pauses, resumes;
    } rows[] = {
        {"slow twice goes back to normal", {kSlow, kSlow}, true, eTimeSpeed_Normal, true, 0, 0},
        {"fast while slow goes to fast", {kSlow, kFast}, true, eTimeSpeed_Double, false, 0, 0},
        {"fast twice goes back to normal", {kFast, kFast}, true, eTimeSpeed_Normal, true, 0, 0},
        {"pause on a paused race pauses once", {kPause, kSlow, kPause, kPause}, false, eTimeSpeed_Normal, false, 2, 1},
        {"slow on a paused race resumes it", {kPause, kSlow}, true, eTimeSpeed_Half, false, 1, 1},
        {"play resumes at normal speed", {kFast, kPause, kPlay}, true, eTimeSpeed_Normal, true, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        vcr->Play();
        events.events.clear();
        for (const Command c : row.commands) {
            race->SetTimeAccumulator(0.5f * kStep);
            switch (c) {
                case kPlay: vcr->Play(); break;
                case kPause: vcr->Pause(); break;
                case kSlow: vcr->PlaySlow(); break;
                case kFast: vcr->PlayFast(); break;
            }
            // Every command starts the new speed with no time carried over.
            EXPECT_EQ(race->GetTimeAccumulator(), 0.0f);
        }
        EXPECT_EQ(vcr->IsPlaying(), row.playing);
        EXPECT_EQ(race->IsInPause(), !row.playing);
        EXPECT_EQ(race->GetTimeSpeed(), row.speed);
        EXPECT_EQ(race->GetTimeScale(), CAbsRace::GetTimeSpeedFactor(row.speed));
        EXPECT_EQ(vcr->IsPlayingSlow(), row.speed == eTimeSpeed_Half);
        EXPECT_EQ(vcr->IsPlayingFast(), row.speed == eTimeSpeed_Double);
        EXPECT_EQ(SoundsOn(), row.sounds);
        EXPECT_EQ(Count(CAbsRace::eEvent_Pause), row.pauses);
        EXPECT_EQ(Count(CAbsRace::eEvent_Resume), row.resumes);
    }
}

TEST_F(Viewer, RestartingAPausedRacePlaysFromTheFirstFrameWithTheAfterRaceCamera) {
    CQW_VehicleReplay& replay = race->vm->GetReplay();
    GateProbe probe(log);
    ASSERT_TRUE(race->AddCameraMng(&probe));
    probe.resets = 0;  // added to a started race, it was reset at once
    vcr->PlayFast();
    vcr->Pause();
    Steps(5);
    events.events.clear();
    vcr->Restart();
    EXPECT_TRUE(vcr->IsPlaying());
    // Its listeners, told of the pause, are told of the resume.
    EXPECT_EQ(Count(CAbsRace::eEvent_Resume), 1);
    EXPECT_EQ(Count(CAbsRace::eEvent_Pause), 0);
    EXPECT_EQ(race->GetTimeSpeed(), eTimeSpeed_Normal);
    EXPECT_TRUE(SoundsOn());
    EXPECT_EQ(camera->GetReplaySlot(), CCameraItem::kReplaySlot);
    EXPECT_EQ(camera->modes.size(), 1u);
    EXPECT_EQ(race->GetStepCount(), 0);  // the race is back at its start
    EXPECT_EQ(replay.GetStatus(), RS_PLAY);
    EXPECT_EQ(replay.GetCurFrame(), 0);
    // The race went back to its start with the sounds off and the mixer's gate closed,
    // and the gate is open again.
    EXPECT_EQ(probe.resets, 1);
    EXPECT_FALSE(probe.gateOpen);
    EXPECT_FALSE(probe.soundsOn);
    EXPECT_TRUE(CQW_AudioManager::GetManager()->GetMixer()->IsEnabled());
    race->RemoveCameraMng(&probe);
}

TEST_F(Viewer, TheNextDriverFollowsTheRaceOrder) {
    // Without a current camera there is nothing to move.
    vcr->SetNextPilot();
    EXPECT_EQ(camera->GetTarget(), nullptr);

    camera->SetMode(CCameraItem::MODE_REAR_FAR, false, nullptr, nullptr, 0.0f);
    ASSERT_NE(camera->GetCurrentItem(), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NE(CarCamera(i), nullptr);
    SQW_RankEntry* ranks = race->vm->GetPlayManager()->GetVehicleRanks();
    const int order[] = {0, 2, 1};
    for (int r = 0; r < 3; ++r) ranks[r].iVehicle = order[r];

    // Following no car: the first car.
    vcr->SetNextPilot();
    EXPECT_EQ(camera->GetTarget(), CarCamera(0));
    const int expected[] = {2, 1, 0, 2};  // after the last in race order comes the first
    for (const int car : expected) {
        vcr->SetNextPilot();
        EXPECT_EQ(camera->GetTarget(), CarCamera(car));
    }
    camera->SetTarget(nullptr, false);
}

TEST_F(Viewer, TheNextCameraIsTheNextReplayMode) {
    const int replayCameras = CCameraItem::m_iNumReplayCameraIndex;
    CCameraItem::m_iNumReplayCameraIndex = 3;
    camera->SetAfterRaceCamera();
    camera->modes.clear();
    vcr->SetNextCamera();
    EXPECT_EQ(camera->GetReplaySlot(), CCameraItem::kReplaySlot + 1);
    EXPECT_EQ(camera->modes.size(), 1u);
    CCameraItem::m_iNumReplayCameraIndex = replayCameras;
}

TEST_F(Viewer, TheReplaysEndPausesTheRaceOnceAndRestartsTheViewer) {
    race->SetTimeSpeed(eTimeSpeed_Double);
    race->hook = 1;  // the replay has played to its end
    race->Frame(kStep);
    EXPECT_EQ(race->steps + race->GetStepCount(), 0);
    EXPECT_TRUE(race->IsInPause());
    EXPECT_EQ(race->GetTimeSpeed(), eTimeSpeed_Normal);
    EXPECT_EQ(race->GetTimeAccumulator(), 0.0f);
    EXPECT_FALSE(SoundsOn());
    EXPECT_EQ(Count(CAbsRace::eEvent_Pause), 1);
    EXPECT_EQ(race->vm->GetReplay().GetStatus(), RS_PLAY);
    EXPECT_EQ(camera->GetReplaySlot(), CCameraItem::kReplaySlot);
    // Paused, the race asks nothing more of the replay.
    const int hooks = race->hooks;
    for (int i = 0; i < 10; ++i) race->Frame(kStep);
    EXPECT_EQ(race->hooks, hooks);
    EXPECT_EQ(Count(CAbsRace::eEvent_Pause), 1);
}

// The replay that ends stands paused at its start, where no step moves the cameras: each
// view is placed on its car once, after the race went back to its start and before the
// frame's time is signalled, so that the frame drawn shows the cars and the cameras where
// the rewind put them (not the bend where the replay ended).
TEST_F(Viewer, TheReplaysEndPlacesEachViewOnItsCarOnceBeforeTheFrameIsDrawn) {
    PlacementProbe probe(log, *race);
    ASSERT_TRUE(race->AddCameraMng(&probe));
    probe.resets = 0;  // added to a started race, it was reset at once
    race->hook = 1;
    const size_t signalled = race->signals.size();
    race->Frame(kStep);
    ASSERT_EQ(probe.moves.size(), 1u);
    EXPECT_EQ(probe.moves[0].resets, 1);  // after the race's restart reset it
    EXPECT_TRUE(probe.moves[0].anew);
    EXPECT_EQ(probe.moves[0].signals, signalled);
    EXPECT_EQ(race->signals.size(), signalled + 1);
    // Standing paused, the race neither steps nor moves it again.
    for (int i = 0; i < 10; ++i) race->Frame(kStep);
    EXPECT_EQ(probe.moves.size(), 1u);
    EXPECT_EQ(race->GetStepCount(), 0);
    race->RemoveCameraMng(&probe);
}

}  // namespace
}  // namespace RaceTest
