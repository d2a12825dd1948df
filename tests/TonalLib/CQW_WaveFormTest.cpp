// Waveform controllers driving a looped instance of the test bank: the curves, their
// holds and weights, the clamps, the point checks and switching off.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Sound/ISound.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "TonalLib/CQW_TimeSmoother.h"
#include "TonalLib/CQW_WaveForm.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

// Gain curve x 0..6 with y = x / 10 (g[6] = (6, 0.6)); frequency curve x 10..70 with
// y = 1000 x (f[0] = (10, 10000)).
void Curves(CQW_WaveForm& w) {
    // Checked points from the last down, so that each keeps the order of its neighbours.
    for (unsigned int i = 7; i-- > 0;) {
        EXPECT_TRUE(w.SetGainPoint(i, static_cast<float>(i), 0.1f * i, false, false));
        EXPECT_TRUE(w.SetFreqPoint(i, 10.0f * (i + 1), 10000.0f * (i + 1), true, false));
    }
}

struct Case {
    const char* name;
    float gainInput, freqInput;
    float gainWeight, gainWeightInput, adjuster;
    bool invertedGain, lowFreqHold;
    float freqWeight, freqWeightInput;
    bool playing;
    float gain;
    int hz;
};

class WaveForms : public TonalTest::Audio, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        TonalTest::PutTestLibrary(rig.Files(), "Sfx\\Test");
        ASSERT_TRUE(rig.Start());
        library = CQW_AudioManager::GetManager()->CreateSoundLib("Sfx\\Test.xml", false, false);
        ASSERT_NE(library, nullptr);
        sound = library->GetSoundTemplate(1)->GetSoundInstance();  // the looped hum, 32 kHz
        ASSERT_NE(sound, nullptr);
    }
    CQW_SoundLib* library = nullptr;
    CQW_Sound* sound = nullptr;
};

}  // namespace

TEST_P(WaveForms, Update) {
    const Case& c = GetParam();
    CQW_WaveForm w("test");
    Curves(w);
    w.SetSound(sound, false);
    EXPECT_EQ(w.GetBaseFrequency(), 32000);
    w.SetActive(true);
    w.SetGainInput(c.gainInput);
    w.SetFreqInput(c.freqInput);
    w.SetGainWeight(c.gainWeight);
    w.SetGainWeightInput(c.gainWeightInput);
    w.SetGainWeightAdjuster(c.adjuster);
    w.SetFreqWeight(c.freqWeight);
    w.SetFreqWeightInput(c.freqWeightInput);
    w.m_bInvertedGainInput = c.invertedGain;
    w.m_bLowFreqHold = c.lowFreqHold;
    w.Update(16);
    EXPECT_EQ(sound->IsPlaying(), c.playing);
    if (!c.playing) return;
    EXPECT_TRUE(sound->IsLooping());
    EXPECT_NEAR(w.GetOutputGain(), c.gain, 1e-6f);
    EXPECT_NEAR(sound->GetGain(), c.gain, 1e-6f);
    EXPECT_EQ(w.GetOutputFrequency(), c.hz);
    EXPECT_EQ(sound->GetFreq(), static_cast<float>(c.hz));
}

INSTANTIATE_TEST_SUITE_P(
    Curves, WaveForms,
    ::testing::Values(
        //   name               gi    fi     W    w     adj   inv    hold   V    v     plays gain  hz
        Case{"AtLastGainPoint", 6.0f, 40.0f, 0.f, 0.f, 0.f, false, false, 0.f, 0.f, true, 0.6f, 40000},
        Case{"JustBelowIt", 5.5f, 40.0f, 0.f, 0.f, 0.f, false, false, 0.f, 0.f, true, 0.55f, 40000},
        Case{"FreqInterpolated", 3.0f, 45.0f, 0.f, 0.f, 0.f, false, false, 0.f, 0.f, true, 0.3f, 45000},
        Case{"BelowFirstFreq", 3.0f, 5.0f, 0.f, 0.f, 0.f, false, false, 0.f, 0.f, false, 0.f, 0},
        Case{"BelowFirstFreqHeld", 3.0f, 5.0f, 0.f, 0.f, 0.f, false, true, 0.f, 0.f, true, 0.3f, 10000},
        Case{"AtLastFreqPoint", 3.0f, 70.0f, 0.f, 0.f, 0.f, false, false, 0.f, 0.f, true, 0.3f, 70000},
        Case{"ClampedLow", 3.0f, 40.0f, 0.f, 0.f, 0.f, false, false, 1.f, 0.001f, true, 0.3f, 200},
        Case{"WeightSilences", 3.0f, 40.0f, 1.f, 0.f, 0.f, false, false, 0.f, 0.f, true, 0.0f, 40000},
        Case{"InvertedFull", 3.0f, 40.0f, 1.f, 0.f, 0.f, true, false, 0.f, 0.f, true, 0.3f, 40000},
        Case{"AdjusterHalves", 3.0f, 40.0f, 0.f, 0.25f, 0.5f, false, false, 0.f, 0.f, true, 0.15f, 40000},
        Case{"FreqWeightHalves", 3.0f, 40.0f, 0.f, 0.f, 0.f, false, false, 1.f, 0.5f, true, 0.3f, 20000}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(WaveForms, ClampsOutOfOrderCurvesAndPointChecks) {
    CQW_WaveForm w("test");
    Curves(w);
    // The frequency curve scaled past the top is clamped to 99999.
    for (unsigned int i = 0; i < 7; ++i) w.SetFreqPoint(i, 10.0f * (i + 1), 1e6f, true, false);
    w.SetSound(sound, false);
    w.SetActive(true);
    w.SetGainInput(3.0f);
    w.SetFreqInput(40.0f);
    w.Update(16);
    EXPECT_EQ(w.GetOutputFrequency(), 99999);
    // Frequencies beyond the integer range, or not numbers at all, are held too.
    struct {
        float y;
        int32_t hz;
    } const wild[] = {{1e12f, 99999}, {-1e12f, 200}, {std::nanf(""), 200}};
    for (const auto& c : wild) {
        for (unsigned int i = 0; i < 7; ++i) w.SetFreqPoint(i, 10.0f * (i + 1), c.y, true, false);
        w.Update(16);
        EXPECT_EQ(w.GetOutputFrequency(), c.hz) << c.y;
    }

    // Decreasing x values leave inputs that no segment holds: -1. (Between the first and
    // the last x the segments that rise always cover the input, so Update meets this only
    // through the search itself.)
    CQW_WaveForm::SPoint bad[7] = {{0, 1}, {5, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {4.5f, 1}};
    EXPECT_EQ(CQW_WaveForm::Segment(bad, 5.5f), -1.0f);
    EXPECT_EQ(CQW_WaveForm::Segment(bad, 2.5f), 1.0f);

    // Checked points must keep x in order, unless forced.
    EXPECT_FALSE(w.SetGainPoint(3, 1.5f, 9.0f, false, false));
    EXPECT_EQ(w.GetGainPoint(3).y, 0.3f);
    EXPECT_TRUE(w.SetGainPoint(3, 1.5f, 9.0f, false, true));
    EXPECT_EQ(w.GetGainPoint(3).x, 1.5f);
    EXPECT_FALSE(w.SetGainPoint(7, 9.0f, 0.0f, false, false));
    EXPECT_FALSE(w.SetGainPoint(0, -1.0f, 0.0f, false, false));
    EXPECT_TRUE(w.SetGainPoint(6, 6.0f, 0.0f, false, false));
}

TEST_F(WaveForms, SwitchingOffStopsAtOnce) {
    CQW_WaveForm w("test");
    Curves(w);
    w.SetSound(sound, false);
    w.SetActive(true);
    w.SetGainInput(3.0f);
    w.SetFreqInput(40.0f);
    w.Update(16);
    ASSERT_TRUE(sound->IsPlaying());
    w.SetActive(false);
    EXPECT_FALSE(sound->IsPlaying());
    w.Update(16);
    EXPECT_FALSE(sound->IsPlaying());
    w.SetActive(true);
    w.Update(16);
    EXPECT_TRUE(sound->IsPlaying());
    w.m_iSampleIndex = 4;
    w.SetSound(nullptr, true);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(w.GetSound(), nullptr);
    EXPECT_EQ(w.m_iSampleIndex, -1);
}

TEST(TimeSmoother, FollowsTheReportedTime) {
    CQW_TimeSmoother smoother(4, 0.0f);
    // On the lockstep clock nothing moves between calls: the deviation is the reported
    // time's own, and the smoothed time comes back to the clock less its mean.
    const float first = smoother.GetTime(0.0f);
    EXPECT_NEAR(first, 0.0f, 1e-2f);
    const float later = smoother.GetTime(1.0f);
    EXPECT_NEAR(smoother.GetMeanDeviation(), -0.5f, 1e-2f);
    EXPECT_NEAR(later, 0.5f - 0.0015f, 1e-2f);
}
