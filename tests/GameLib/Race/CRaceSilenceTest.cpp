// What the race sounds do when the race is paused, runs at another speed or has its
// sound effects switched off: the audio mixer's categories and environment, and what
// comes back after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/GameLib/Race/CRaceRig.h"

namespace RaceTest {
namespace {

class RaceSilence : public CRaceRig {
protected:
    void SetUp() override {
        CRaceRig::SetUp();
        // Without audio the manager still keeps its mixer.
        CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        ASSERT_NE(Mixer(), nullptr);
    }
    void TearDown() override {
        CRaceRig::TearDown();
        CQW_AudioManager::CloseManager(true);
    }
    static CQW_Mixer* Mixer() {
        CQW_AudioManager* audio = CQW_AudioManager::GetManager();
        return audio ? audio->GetMixer() : nullptr;
    }
    // The categories switched on, as a string of ten 0s and 1s.
    static std::string Categories() {
        std::string s;
        for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) s += Mixer()->GetCategory(c).bEnabled ? '1' : '0';
        return s;
    }
    void Make(unsigned int humans) {
        Cars(2, humans);
        CreateRace();
        crace->Init();
        crace->StartRace();
        Mixer()->SetEnvironment(kTrack);
    }

    static constexpr int kTrack = 5;
    const std::string kOn = "1111111111";
    const std::string kSilent = "1010000000";  // the music and the menus play on
};

TEST_F(RaceSilence, SilencedAndRestoredByPauseSpeedAndEffects) {
    enum Op { Pause, Resume, Double, Normal, FxOff, FxOn, Frame, Restart };
    struct Row {
        const char* what;
        std::vector<Op> ops;
        std::string categories;
        int environment;
        bool scheduled;  // a restore waits for the next frame
    };
    const Row rows[] = {
        {"pause", {Pause}, kSilent, 0, false},
        {"pause, resume", {Pause, Resume}, kOn, kTrack, true},
        {"double speed", {Double}, kSilent, 0, false},
        {"double, normal", {Double, Normal}, kSilent, 0, true},
        {"double, normal, a frame", {Double, Normal, Frame}, kOn, kTrack, false},
        {"effects off, double, normal, a frame", {FxOff, Double, Normal, Frame}, kSilent, 0, false},
        {"effects off, on, a frame", {FxOff, FxOn, Frame}, kOn, kTrack, false},
        // The second silence must not take the first one's environment 0 for the track's.
        {"pause, double, resume", {Pause, Double, Resume}, kOn, kTrack, false},
        {"pause, effects off, resume", {Pause, FxOff, Resume}, kOn, kTrack, false},
        {"double, effects off, effects on, normal, a frame", {Double, FxOff, FxOn, Normal, Frame}, kOn, kTrack, false},
        // The pause screen's restart sets the race up again while it stands paused: the
        // set-up lifts the pause, and the race must not go on silent.
        {"pause, restart", {Pause, Restart}, kSilent, 0, true},
        {"pause, restart, a frame", {Pause, Restart, Frame}, kOn, kTrack, false},
        {"double, restart, a frame", {Double, Restart, Frame}, kOn, kTrack, false},
        {"effects off, pause, restart, a frame", {FxOff, Pause, Restart, Frame}, kSilent, 0, false},
        {"restart, a frame", {Restart, Frame}, kOn, kTrack, false},
        // A pause before the frame that would restore keeps the race silent.
        {"pause, resume, pause, a frame", {Pause, Resume, Pause, Frame}, kSilent, 0, false},
        {"double, normal, pause, a frame", {Double, Normal, Pause, Frame}, kSilent, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Make(0x1);
        for (Op op : row.ops) {
            switch (op) {
                case Pause: crace->SetPause(true); break;
                case Resume: crace->SetPause(false); break;
                case Double: crace->SetAccelerateTime(eTimeSpeed_Double); break;
                case Normal: crace->SetAccelerateTime(eTimeSpeed_Normal); break;
                case FxOff: crace->SetSoundFX(false); break;
                case FxOn: crace->SetSoundFX(true); break;
                case Frame: crace->Frame(0.0f); break;
                case Restart: crace->Init(); break;
            }
        }
        EXPECT_EQ(Categories(), row.categories);
        EXPECT_EQ(Mixer()->GetEnvironment(), row.environment);
        EXPECT_EQ(crace->IsRestoreScheduled(), row.scheduled);
        crace.reset();
        for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) Mixer()->GetCategory(c).bEnabled = true;
        Mixer()->SetEnvironment(0);
    }
}

TEST_F(RaceSilence, AnotherSpeedTakesItsFactorWithAnEmptyAccumulator) {
    Make(0x1);
    crace->Frame(0.5f / 60.0f);  // half a step's time waits in the accumulator
    ASSERT_GT(crace->GetTimeAccumulator(), 0.0f);
    crace->SetAccelerateTime(eTimeSpeed_Normal);
    EXPECT_GT(crace->GetTimeAccumulator(), 0.0f);  // unchanged speed: nothing happens
    crace->SetAccelerateTime(eTimeSpeed_Half);
    EXPECT_EQ(crace->GetTimeAccumulator(), 0.0f);
    EXPECT_EQ(crace->GetTimeScale(), 0.5f);
    EXPECT_TRUE(crace->IsSilenced());
}

}  // namespace
}  // namespace RaceTest
