// The race's sound effects switch: off silences the game's mixer categories at once
// (music and menus play on) and cancels a restoring not yet done; on brings every
// category back at the start of the next frame, and only while time runs at normal
// speed; an unchanged switch does nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/GameLib/Race/CRaceRig.h"

namespace RaceTest {
namespace {

// The game's race whose time speed a test sets, as the replay viewer does.
class SpeedRace : public TestCRace {
public:
    using TestCRace::TestCRace;
    using CAbsRace::SetTimeSpeed;
};

class RaceSoundFX : public CRaceRig {
protected:
    void SetUp() override {
        CRaceRig::SetUp();
        // Without audio the manager still keeps its mixer.
        CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        ASSERT_NE(CQW_AudioManager::GetManager(), nullptr);
        mixer = CQW_AudioManager::GetManager()->GetMixer();
        ASSERT_NE(mixer, nullptr);
        Cars(2, 1);
        crace.reset(new SpeedRace(log));
        ASSERT_TRUE(crace->Create(&settings, nullptr, nullptr));
    }
    void TearDown() override {
        crace.reset();
        CQW_AudioManager::CloseManager(true);
        CRaceRig::TearDown();
    }
    SpeedRace& Race() { return static_cast<SpeedRace&>(*crace); }
    // Which of the ten categories are on, category 0 first.
    std::string Categories() const {
        std::string on;
        for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) on += mixer->GetCategory(c).bEnabled ? '1' : '0';
        return on;
    }
    void AllOn() {
        for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) mixer->GetCategory(c).bEnabled = true;
    }

    static constexpr const char* kAllOn = "1111111111";
    static constexpr const char* kSilenced = "1010000000";  // music and menus play on
    CQW_Mixer* mixer = nullptr;
};

TEST_F(RaceSoundFX, OffSilencesAtOnceOnRestoresOnTheNextFrame) {
    ASSERT_TRUE(Race().GetSoundFX());  // on when made
    Race().SetSoundFX(false);
    EXPECT_FALSE(Race().GetSoundFX());
    EXPECT_EQ(Categories(), kSilenced);
    EXPECT_FALSE(Race().IsRestoreScheduled());

    Race().SetSoundFX(true);
    EXPECT_TRUE(Race().IsRestoreScheduled());
    EXPECT_EQ(Categories(), kSilenced);  // not before the frame
    Race().Frame(0.0f);
    EXPECT_EQ(Categories(), kAllOn);
    EXPECT_FALSE(Race().IsRestoreScheduled());
}

TEST_F(RaceSoundFX, AnUnchangedSwitchDoesNothing) {
    Race().SetSoundFX(true);
    EXPECT_FALSE(Race().IsRestoreScheduled());
    Race().SetSoundFX(false);
    AllOn();
    Race().SetSoundFX(false);
    EXPECT_EQ(Categories(), kAllOn);
}

TEST_F(RaceSoundFX, OffCancelsARestoringNotYetDone) {
    Race().SetSoundFX(false);
    Race().SetSoundFX(true);
    Race().SetSoundFX(false);
    EXPECT_FALSE(Race().IsRestoreScheduled());
    Race().Frame(0.0f);
    EXPECT_EQ(Categories(), kSilenced);
}

// Away from normal speed the race stays silent: switching on restores nothing.
TEST_F(RaceSoundFX, OnAwayFromNormalSpeedRestoresNothing) {
    for (ETimeSpeed speed : {eTimeSpeed_Half, eTimeSpeed_Double}) {
        SCOPED_TRACE(speed);
        Race().SetTimeSpeed(speed);
        Race().SetSoundFX(false);
        Race().SetSoundFX(true);
        EXPECT_FALSE(Race().IsRestoreScheduled());
        Race().Frame(0.0f);
        EXPECT_EQ(Categories(), kSilenced);
        Race().SetTimeSpeed(eTimeSpeed_Normal);
        AllOn();
    }
}

}  // namespace
}  // namespace RaceTest
