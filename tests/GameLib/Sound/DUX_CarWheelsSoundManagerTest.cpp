// A car's wheel sounds: the wheel script and the binding of its library, the frame of a
// high-detail car (wheel by wheel) and of any other car (one grid on the dominant
// terrain), the bump, the gravel tail and the audible radius; then what the listener
// hears of a set on the lockstep clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "TonalLib/CQW_WaveForm.h"
#include "tests/GameLib/Sound/SoundSetSupport.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

using NOX::GVector3;
using Header = DUX_CarWheelsSoundManager::SScriptHeader;
using Record = DUX_CarWheelsSoundManager::SScriptWaveForm;

enum Sample { kRoll = 0, kRoll2, kBrakes, kGravel, kWetRoll, kHiss, kBump };

const char* const kScript = "Sfx\\Car.whl";
const double kRollHz = 250.0, kBrakesHz = 1000.0, kGravelHz = 400.0;

// Quarter-scale tones, so that the rolling, wet rolling and brakes tones sound together
// without clipping.
std::vector<RaceSoundTest::Wave> Library() {
    std::vector<RaceSoundTest::Wave> waves = {
        SoundSets::Tone("Roll", kRollHz, true),       SoundSets::Tone("Roll2", kRollHz, true),
        SoundSets::Tone("Brakes", kBrakesHz, true),   SoundSets::Tone("Gravel", kGravelHz, true),
        SoundSets::Tone("WetTarmacRoll", 500.0, true), SoundSets::Tone("Hiss", kRollHz, false),
        SoundSets::Tone("Bump", 500.0, true, false, 0.1)};
    for (RaceSoundTest::Wave& wave : waves) wave.amplitude = 0.25;
    return waves;
}

Header ScriptHeader(int blocks, int waveForms) {
    Header header = DUX_CarWheelsSoundManager::DefaultHeader();
    std::snprintf(header.szFileName, sizeof header.szFileName, "%s", "Sfx\\Wheels.spt");
    header.iTerrains = blocks;
    header.iWaveforms = waveForms;
    header.fMinDist = 2.0f;
    header.fMaxDist = 60.0f;
    header.fMinDistTV = 5.0f;
    header.fMaxDistTV = 150.0f;
    header.iBumpIndex = kBump;
    header.fWetRollAttenuator = 0.5f;
    return header;
}

// A waveform whose gain follows its input (skid, or the speed ratio for the brakes) from
// 0 to 1, weighted fully by its weight input, at the sample's own pitch (or, rising, at
// factors 1, 1.5 ... 4 of it).
Record WaveForm(float priority, int sample, bool rising = false) {
    Record r{};
    r.fPriority = priority;
    r.oWave.SetDefaults();
    r.oWave.iWaveFormSampleIndex = sample;
    r.oWave.fGainWeight = 1.0f;
    r.oWave.iWaveFormLowFreqHold = r.oWave.iWaveFormHighFreqHold = 1;
    r.oWave.iWaveFormLowGainHold = r.oWave.iWaveFormHighGainHold = 1;
    for (int i = 0; i < 7; ++i) {
        const float x = static_cast<float>(i) / 6.0f;
        r.oWave.aFreq[i] = {x, rising ? 1.0f + 0.5f * static_cast<float>(i) : 1.0f};
        r.oWave.aGain[i] = {x, x};
    }
    return r;
}

// Tarmac (terrain 0, priority 1): rolling, brakes, wet rolling. Terrain 3 (priority 2,
// the second block): gravel, a sample without position, no sample.
std::string StandardScript(int format = 2) {
    const Header header = ScriptHeader(2, 3);
    const Record tarmac[3] = {WaveForm(1.0f, kRoll), WaveForm(1.0f, kBrakes), WaveForm(1.0f, kWetRoll)};
    const Record gravel[3] = {WaveForm(2.0f, kGravel), WaveForm(2.0f, kHiss), WaveForm(2.0f, -1)};
    SoundSets::Script script(format);
    script.Record(&header, DUX_CarWheelsSoundManager::HeaderDescriptor()).Int(0);
    for (const Record& r : tarmac) script.Record(&r, DUX_CarWheelsSoundManager::WaveFormDescriptor());
    script.Int(3);
    for (const Record& r : gravel) script.Record(&r, DUX_CarWheelsSoundManager::WaveFormDescriptor());
    return script.Bytes();
}

class WheelSounds : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(SoundSets::Prepare(rig, "Sfx\\Wheels", Library(), kScript, StandardScript()));
    }
    NOX::ISoundListener* Listener() { return CQW_AudioManager::GetManager()->GetListener(); }
    std::unique_ptr<DUX_CarWheelsSoundManager> Load() {
        std::unique_ptr<DUX_CarWheelsSoundManager> set(new DUX_CarWheelsSoundManager("Wheels", true));
        EXPECT_TRUE(set->ReadScript(kScript, false));
        return set;
    }
    // Every wheel on a terrain with a skid, at a speed in km/h.
    static void Drive(DUX_CarWheelsSoundManager& set, int terrain, float skid, float kmh) {
        for (int w = 0; w < 4; ++w) {
            set.GetWheel(w)->SetTerrain(terrain);
            set.GetWheel(w)->SetSkid(skid);
        }
        set.SetCarSpeed(kmh);
    }
    static bool Sounding(const CQW_WaveForm* waveForm) {
        return waveForm && waveForm->IsActive() && waveForm->GetSound() && waveForm->GetSound()->IsPlaying();
    }
    static const char* BoundName(const CQW_WaveForm* waveForm) {
        return waveForm && waveForm->GetSound() ? waveForm->GetSound()->GetName() : "";
    }
};

TEST_F(WheelSounds, TheScriptBindsEachWheelsGridToTheLibrary) {
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    EXPECT_STREQ(set->GetName(), "Wheels");
    EXPECT_STREQ(set->GetFileName(), "Sfx\\Wheels.spt");
    EXPECT_EQ(set->GetTerrains(), 2);
    EXPECT_EQ(set->GetWaveForms(), 3);
    EXPECT_EQ(set->GetBrakesIndex(), kBrakes);
    EXPECT_EQ(set->GetGravelIndex(), kGravel);
    EXPECT_EQ(set->GetWetRollIndex(), kWetRoll);
    EXPECT_EQ(set->GetWetRoll2Index(), -1);
    // Each block's priority is kept at its terrain: the second block describes terrain 3.
    EXPECT_EQ(set->GetTerrainPriority(0), 1.0f);
    EXPECT_EQ(set->GetTerrainPriority(3), 2.0f);
    EXPECT_EQ(set->GetTerrainPriority(10), 2.0f);
    EXPECT_EQ(set->GetTerrainPriority(16), 1.0f);
    EXPECT_EQ(set->GetTerrainPriority(1), 0.0f);

    struct {
        int wheel, row, column;
        const char* bound;  // "" unbound
        bool adjusted;      // the 0.2 adjuster of rolling and skidding
    } const cases[] = {
        {0, 0, 0, "Roll", true},  {3, 0, 0, "Roll", true},  {1, 0, 0, "Roll2", true}, {2, 0, 0, "Roll2", true},
        {0, 0, 1, "Brakes", false}, {2, 0, 1, "Brakes", false}, {1, 0, 2, "WetTarmacRoll", true},
        {0, 1, 0, "Gravel", true}, {0, 1, 1, "", false}, {3, 1, 1, "", false}, {0, 1, 2, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wheel " << c.wheel << " row " << c.row << " column " << c.column);
        CQW_WaveForm* waveForm = set->GetWheel(c.wheel)->GetWaveForm(c.row, c.column);
        ASSERT_NE(waveForm, nullptr);
        EXPECT_EQ(set->GetWheel(c.wheel)->GetRowTerrain(c.row), c.row == 0 ? 0 : 3);
        EXPECT_STREQ(BoundName(waveForm), c.bound);
        if (!waveForm->GetSound()) {
            // Unbound: its factors stay as read and it never sounds.
            EXPECT_EQ(waveForm->GetFreqPoint(6).y, 1.0f);
            waveForm->SetGainInput(0.5f);
            waveForm->Update(16);
            EXPECT_EQ(TonalTest::VoicesHeld(), 0);
            continue;
        }
        EXPECT_TRUE(waveForm->GetSound()->IsLooping());
        EXPECT_EQ(static_cast<CQW_Sound3D*>(waveForm->GetSound())->GetMaxDist(), 60.0f);
        EXPECT_EQ(static_cast<CQW_Sound3D*>(waveForm->GetSound())->GetMinDist(), 2.0f);
        // Hertz now: the sample's own rate times the factor.
        EXPECT_EQ(waveForm->GetFreqPoint(6).y, 32000.0f);
        // A weight input of 0.1 halves the gain of the adjusted ones.
        waveForm->SetGainGlobalWeight(1.0f);
        waveForm->SetGainInput(0.5f);
        waveForm->SetFreqInput(0.5f);
        waveForm->SetGainWeightInput(0.1f);
        waveForm->Update(16);
        EXPECT_NEAR(waveForm->GetOutputGain(), c.adjusted ? 0.025f : 0.05f, 1e-6f);
        waveForm->SetActive(false);
    }
    // The voice priority reaches every bound sound; the bias is not used.
    set->SetPrioritiesAndBias(0.3f, 7.0f);
    for (const auto& c : cases) {
        const CQW_Sound* sound = set->GetWheel(c.wheel)->GetWaveForm(c.row, c.column)->GetSound();
        if (sound) {
            EXPECT_EQ(sound->GetPriority(), 0.3f) << c.wheel << c.row << c.column;
        }
    }
    // The bump sound of every wheel, one-shot at 10 to 80 m.
    for (int w = 0; w < 4; ++w) {
        CQW_Sound3D* bump = set->GetWheel(w)->GetBumpSound();
        ASSERT_NE(bump, nullptr);
        EXPECT_STREQ(bump->GetName(), "Bump");
        EXPECT_FALSE(bump->IsLooping());
        EXPECT_EQ(bump->GetMaxDist(), 80.0f);
    }
}

TEST_F(WheelSounds, FrequenciesAreFactorsOfTheSampleRateAtMost100000Hertz) {
    const Header header = ScriptHeader(1, 1);
    const Record rising = WaveForm(1.0f, kRoll, true);
    rig.Files().Put(kScript, SoundSets::Script()
                                 .Record(&header, DUX_CarWheelsSoundManager::HeaderDescriptor())
                                 .Int(0)
                                 .Record(&rising, DUX_CarWheelsSoundManager::WaveFormDescriptor())
                                 .Bytes());
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    const CQW_WaveForm* waveForm = set->GetWheel(0)->GetWaveForm(0, 0);
    ASSERT_NE(waveForm->GetSound(), nullptr);
    ASSERT_EQ(waveForm->GetSound()->GetBaseFrequency(), 32000u);
    for (unsigned int n = 0; n < 7; ++n) {
        const float factor = rising.oWave.aFreq[n].fY;
        EXPECT_EQ(waveForm->GetFreqPoint(n).y, std::fmin(factor * 32000.0f, 100000.0f)) << n;
    }
}

TEST_F(WheelSounds, TheAudibleRadiusIsTheMaximumDistanceApplied) {
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    EXPECT_EQ(set->GetAudibleRadius(), 0.0f);
    for (bool tv : {true, false, true}) {
        set->ActivateTVDistances(tv);
        EXPECT_EQ(set->GetAudibleRadius(), tv ? 150.0f : 60.0f);
        for (int w = 0; w < 4; ++w) {
            ASSERT_EQ(set->GetWheel(w)->GetBoundCount(), 4);  // Roll, Brakes, wet rolling, Gravel
            for (int i = 0; i < set->GetWheel(w)->GetBoundCount(); ++i) {
                const CQW_Sound3D* sound = static_cast<CQW_Sound3D*>(set->GetWheel(w)->GetBoundSound(i));
                EXPECT_EQ(sound->GetMaxDist(), tv ? 150.0f : 60.0f);
                EXPECT_EQ(sound->GetMinDist(), tv ? 5.0f : 2.0f);
            }
        }
    }
}

// A grid of 24 positional waveforms binds more sounds than the library holds: every one of
// them takes the television distances.
TEST_F(WheelSounds, EveryBoundSoundTakesTheTelevisionDistances) {
    const Header header = ScriptHeader(6, 4);
    SoundSets::Script script;
    script.Record(&header, DUX_CarWheelsSoundManager::HeaderDescriptor());
    for (int block = 0; block < 6; ++block) {
        script.Int(block);
        for (int r = 0; r < 4; ++r) {
            const Record record = WaveForm(1.0f, r % 2 ? kGravel : kRoll);
            script.Record(&record, DUX_CarWheelsSoundManager::WaveFormDescriptor());
        }
    }
    rig.Files().Put(kScript, script.Bytes());
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    ASSERT_EQ(set->GetWheel(0)->GetBoundCount(), 24);
    ASSERT_LT(set->GetSoundLib()->GetSoundsNumber(), 24);
    set->ActivateTVDistances(true);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(static_cast<CQW_Sound3D*>(set->GetWheel(3)->GetBoundSound(i))->GetMaxDist(), 150.0f) << i;
}

// Scripts the set refuses, each with the reason it gives no set.
TEST_F(WheelSounds, ScriptsThatCannotBeReadOrDoNotFitAreRefused) {
    auto script = [](Header header, std::vector<int> terrains, int records) {
        SoundSets::Script s;
        s.Record(&header, DUX_CarWheelsSoundManager::HeaderDescriptor());
        for (int terrain : terrains) {
            s.Int(terrain);
            for (int r = 0; r < records; ++r) {
                const Record record = WaveForm(1.0f, kRoll);
                s.Record(&record, DUX_CarWheelsSoundManager::WaveFormDescriptor());
            }
        }
        return s.Bytes();
    };
    Header noLibrary = ScriptHeader(1, 1);
    std::snprintf(noLibrary.szFileName, sizeof noLibrary.szFileName, "%s", "INVALIDNAME!");
    const std::string whole = StandardScript();
    struct {
        const char* why;
        std::string bytes;
    } const cases[] = {
        {"seven blocks", script(ScriptHeader(7, 1), {0, 1, 2, 3, 4, 5, 6}, 1)},
        {"five records a block", script(ScriptHeader(1, 5), {0}, 5)},
        {"a negative count", script(ScriptHeader(-1, 1), {}, 1)},
        {"a block for terrain 19", script(ScriptHeader(1, 1), {19}, 1)},
        {"a block for terrain -1", script(ScriptHeader(1, 1), {-1}, 1)},
        {"the placeholder library", script(noLibrary, {0}, 1)},
        {"cut inside a record", whole.substr(0, whole.size() - 40)},
        {"cut before the second block", whole.substr(0, whole.find("\n3\r\n"))},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        rig.Files().Put(kScript, c.bytes);
        DUX_CarWheelsSoundManager set("Wheels", true);
        EXPECT_FALSE(set.ReadScript(kScript, false)) << c.why;
    }
    DUX_CarWheelsSoundManager set("Wheels", true);
    EXPECT_FALSE(set.ReadScript("Sfx\\Missing.whl", false));
    EXPECT_FALSE(set.ReadScript("", false));  // the stored name is the placeholder
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);
}

TEST_F(WheelSounds, SpeedAndBrakeRatios) {
    DUX_CarWheelsSoundManager set("Wheels", true);
    struct {
        float kmh, ratio;
    } const speeds[] = {{0.0f, 0.0f}, {90.0f, 0.5f}, {180.0f, 1.0f}, {250.0f, 1.0f}};
    for (const auto& s : speeds) {
        set.SetCarSpeed(s.kmh);
        EXPECT_FLOAT_EQ(set.SpeedRatio(), s.ratio) << s.kmh;
    }
    struct {
        float brake, reference, ratio;
    } const brakes[] = {{0.0f, 400.0f, 0.0f},   {100.0f, 400.0f, 0.25f}, {400.0f, 400.0f, 1.0f},
                        {900.0f, 400.0f, 1.0f}, {100.0f, 0.0f, 0.0f},    {100.0f, -5.0f, 0.0f}};
    DUX_CarSingleWheelSound& wheel = *set.GetWheel(0);
    for (const auto& b : brakes) {
        wheel.SetBrake(b.brake);
        set.SetBrakeReference(b.reference);
        EXPECT_FLOAT_EQ(set.BrakeRatio(wheel), b.ratio) << b.brake << " of " << b.reference;
    }
    wheel.SetTerrain(19);
    EXPECT_EQ(wheel.GetTerrain(), 0);
    wheel.SetTerrain(-3);
    EXPECT_EQ(wheel.GetTerrain(), 0);
}

// A high-detail car: each wheel plays the rows of its own terrain, 10 as 3 and 16 as 0,
// its wet rolling samples attenuated.
TEST_F(WheelSounds, EachWheelOfAHighDetailCarPlaysTheRowsOfItsTerrain) {
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    SoundSets::Car car(true);
    set->SetOwner(&car.sound);
    set->SetViewGain(0.8f);
    set->SetBrakeReference(400.0f);
    struct {
        int terrain;
        int row;           // the row that plays
        float wetWeight;   // the wet rolling sample's global weight
    } const cases[] = {{0, 0, 0.8f}, {16, 0, 0.8f * 0.5f}, {3, 1, 0.0f}, {10, 1, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "terrain " << c.terrain);
        Drive(*set, c.terrain, 0.5f, 120.0f);
        set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 16, false);
        for (int w = 0; w < 4; ++w) {
            const DUX_CarSingleWheelSound& wheel = *set->GetWheel(w);
            EXPECT_TRUE(Sounding(wheel.GetWaveForm(c.row, 0)));
            EXPECT_FALSE(wheel.GetWaveForm(1 - c.row, 0)->IsActive());
            EXPECT_EQ(wheel.GetWaveForm(c.row, 0)->GetGainGlobalWeight(), 0.8f);
        }
        if (c.row == 0) {
            EXPECT_FLOAT_EQ(set->GetWheel(0)->GetWaveForm(0, 2)->GetGainGlobalWeight(), c.wetWeight);
        }
    }
}

// Any other car: wheel 0's grid on the terrain with the highest priority under the four
// wheels; the other wheels fall silent.
TEST_F(WheelSounds, AnyOtherCarPlaysWheelZerosGridOnTheDominantTerrain) {
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    SoundSets::Car player(true), opponent(false);
    set->SetOwner(&player.sound);
    Drive(*set, 0, 0.5f, 120.0f);
    set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 16, false);
    for (int w = 0; w < 4; ++w) ASSERT_TRUE(Sounding(set->GetWheel(w)->GetWaveForm(0, 0)));

    set->SetOwner(&opponent.sound);
    set->ActivateTVDistances(false);
    // Terrain 3 outranks tarmac although only three wheels stand on it.
    Drive(*set, 3, 0.3f, 180.0f);
    set->GetWheel(0)->SetTerrain(0);
    set->GetWheel(0)->SetSkid(0.9f);
    set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 16, false);
    const CQW_WaveForm* gravel = set->GetWheel(0)->GetWaveForm(1, 0);
    EXPECT_TRUE(Sounding(gravel));
    EXPECT_FLOAT_EQ(gravel->GetOutputGain(), 0.3f);  // the skid of the wheels on terrain 3
    EXPECT_FALSE(Sounding(set->GetWheel(0)->GetWaveForm(0, 0)));
    for (int w = 1; w < 4; ++w) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_FALSE(Sounding(set->GetWheel(w)->GetWaveForm(row, column))) << w << row << column;
        }
    }
}

TEST_F(WheelSounds, BumpsAfterTheFirstFiveSecondsPlayByTheirSize) {
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    SoundSets::Car car(true);
    set->SetOwner(&car.sound);
    Drive(*set, 5, 0.0f, 0.0f);  // no rows: only the bumps
    CQW_Sound3D* bump = set->GetWheel(0)->GetBumpSound();
    set->GetWheel(0)->SetBump(0.3f);
    for (int second = 0; second < 5; ++second) {
        set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 1000, false);
        EXPECT_FALSE(bump->IsPlaying()) << second;
    }
    EXPECT_EQ(set->GetBumpTimer(), 5000);
    struct {
        float bump;
        bool plays;
        float gain;
    } const cases[] = {{0.005f, false, 0.0f}, {0.1f, true, 0.5f}, {0.3f, true, 1.0f}};
    for (const auto& c : cases) {
        bump->Stop();
        set->GetWheel(0)->SetBump(c.bump);
        set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 16, false);
        EXPECT_EQ(bump->IsPlaying(), c.plays) << c.bump;
        if (c.plays) {
            EXPECT_FLOAT_EQ(bump->GetGain(), c.gain) << c.bump;
        }
    }
    // Playing, a new bump only moves it.
    set->GetWheel(0)->SetBump(0.1f);
    set->GetWheel(0)->SetPosition(GVector3(1.0f, 0.0f, 2.0f));
    set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 16, false);
    EXPECT_TRUE(bump->IsPlaying());
    EXPECT_EQ(bump->GetGain(), 1.0f);
    EXPECT_EQ(bump->GetPos(), GVector3(1.0f, 0.0f, 2.0f));
    EXPECT_FALSE(set->GetWheel(1)->GetBumpSound()->IsPlaying());
}

// The gravel tail grows by the time spent on gravel, from 1 s up to 3 s, and its weight
// falls in a straight line once the car has left gravel.
TEST_F(WheelSounds, LeavingGravelLeavesATailAsLongAsTheTimeSpentOnIt) {
    SoundSets::Car car(true);
    struct {
        int onGravelMs;
        int tailMs;
    } const cases[] = {{500, 1500}, {2500, 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onGravelMs);
        std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
        set->SetOwner(&car.sound);
        Drive(*set, 3, 0.6f, 180.0f);
        for (int t = 0; t < c.onGravelMs; t += 50) set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 50, false);
        EXPECT_EQ(set->GetGravelTailLength(), c.tailMs);
        ASSERT_NE(set->GetGravelTail(), nullptr);
        Drive(*set, 0, 0.0f, 180.0f);
        // The last frame on gravel took its 50 ms from the tail already.
        for (int t = 50; t < c.tailMs; t += 50) {
            set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 50, false);
            EXPECT_FLOAT_EQ(set->GetGravelTail()->GetGainGlobalWeight(), static_cast<float>(c.tailMs - t) / c.tailMs)
                << t;
            if (t + 50 < c.tailMs) {
                ASSERT_TRUE(Sounding(set->GetGravelTail())) << t;
            }
        }
        EXPECT_FALSE(set->GetGravelTail()->IsActive());
        EXPECT_EQ(set->GetGravelTailLength(), 1000);
    }
}

TEST_F(WheelSounds, ASetBeyondItsAudibleRadiusFallsSilentOnce) {
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    SoundSets::Car car(false);
    set->SetOwner(&car.sound);
    Drive(*set, 0, 0.5f, 120.0f);
    // Before the race gives the distances the radius is 0: only a set at the listener sounds.
    set->Process(GVector3(1, 0, 0), GVector3(0, 0, 0), 16, false);
    EXPECT_FALSE(set->IsAudible());
    set->ActivateTVDistances(false);
    set->Process(GVector3(50, 0, 0), GVector3(0, 0, 0), 16, false);
    CQW_WaveForm* roll = set->GetWheel(0)->GetWaveForm(0, 0);
    ASSERT_TRUE(Sounding(roll));
    set->Process(GVector3(70, 0, 0), GVector3(0, 0, 0), 16, false);
    EXPECT_FALSE(set->IsAudible());
    EXPECT_FALSE(set->IsJustLeft());
    EXPECT_FALSE(roll->IsActive());
    EXPECT_FALSE(roll->GetSound()->IsPlaying());
    // Once: a waveform switched on from outside stays on while the set stays away.
    roll->SetActive(true);
    set->Process(GVector3(80, 0, 0), GVector3(0, 0, 0), 16, false);
    EXPECT_TRUE(roll->IsActive());
    // Forced, a set far away is processed all the same.
    set->Process(GVector3(80, 0, 0), GVector3(0, 0, 0), 16, true);
    EXPECT_TRUE(Sounding(roll));
}

// A split screen: the wheels of the car the listener does not follow are heard from the
// master car, as far from the listener as they are from their own car.
TEST_F(WheelSounds, SplitScreenWheelsAreHeardFromTheMasterCar) {
    SoundSets::MasterScope scope;
    SoundSets::Car master(true), second(true);
    master.physics.m_vPosition = GVector3(100.0f, 0.0f, 0.0f);
    second.physics.m_aAxis[0] = GVector3(0, 0, -1);  // facing +x
    second.physics.m_aAxis[2] = GVector3(1, 0, 0);
    second.physics.m_vPosition = GVector3(0.0f, 0.0f, 50.0f);
    CQW_SoundComponent::m_vPosMaster = GVector3(100.0f, 0.0f, -2.0f);
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    set->SetOwner(&second.sound);
    Drive(*set, 0, 0.5f, 120.0f);
    const GVector3 nose(3.0f, 0.0f, 50.0f);  // 3 m ahead of the second car
    set->GetWheel(0)->SetPosition(nose);
    const GVector3 listener(0.0f, 0.0f, 48.0f);  // the second car's listener
    struct {
        bool split, named;
        GVector3 heard;
    } const cases[] = {
        {false, false, nose},
        {true, false, nose},
        {false, true, nose + (listener - CQW_SoundComponent::m_vPosMaster)},
        {true, true, GVector3(100.0f, 0.0f, 3.0f) + (listener - CQW_SoundComponent::m_vPosMaster)},
    };
    for (const auto& c : cases) {
        CQW_SoundComponent::s_bIsSplit = c.split;
        CQW_SoundManager::GetManager()->SetMasterComponent(c.named ? &master.sound : nullptr);
        set->Process(listener, GVector3(0, 0, 0), 16, false);
        const GVector3 at = static_cast<CQW_Sound3D*>(set->GetWheel(0)->GetWaveForm(0, 0)->GetSound())->GetPos();
        EXPECT_NEAR(at.x, c.heard.x, 1e-4f) << c.split << c.named;
        EXPECT_NEAR(at.z, c.heard.z, 1e-4f) << c.split << c.named;
    }
}

TEST_F(WheelSounds, ACloneHasItsOwnSoundsOfTheSameLibrary) {
    std::unique_ptr<DUX_CarWheelsSoundManager> set = Load();
    set->ActivateTVDistances(true);
    set->SetBrakeReference(300.0f);
    const unsigned int rolls = set->GetSoundLib()->GetSoundTemplate(kRoll)->GetInstanceCount();
    DUX_CarWheelsSoundManager* copy = set->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Cloned Wheels");
    EXPECT_STREQ(copy->GetScriptFileName(), kScript);
    EXPECT_EQ(copy->GetSoundLib(), set->GetSoundLib());
    EXPECT_EQ(copy->GetAudibleRadius(), 150.0f);
    EXPECT_EQ(copy->GetBrakeReference(), 300.0f);
    EXPECT_EQ(copy->GetWetRollIndex(), kWetRoll);
    EXPECT_EQ(copy->GetTerrainPriority(3), 2.0f);
    const CQW_WaveForm* mine = set->GetWheel(1)->GetWaveForm(0, 0);
    const CQW_WaveForm* theirs = copy->GetWheel(1)->GetWaveForm(0, 0);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs->GetSound(), mine->GetSound());
    EXPECT_STREQ(BoundName(theirs), "Roll2");
    EXPECT_EQ(theirs->GetFreqPoint(3).y, mine->GetFreqPoint(3).y);  // already in hertz
    EXPECT_EQ(copy->GetWheel(0)->GetWaveForm(1, 2), nullptr);        // no sample: not copied
    NOX::NOX_SAFE_DELETE(copy);
    // The copy's sounds went back to the library, which the set still holds.
    EXPECT_EQ(set->GetSoundLib()->GetSoundTemplate(kRoll)->GetInstanceCount(), rolls);
    set.reset();
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);
}

// ---- heard ------------------------------------------------------------------------------

class HeardWheels : public TonalTest::Audio {
protected:
    void SetUp() override {
        ASSERT_TRUE(SoundSets::Prepare(rig, "Sfx\\Wheels", Library(), kScript, StandardScript()));
    }
    // n frames, each after its step; where each frame starts in the output, and the end
    // (the frames are of one length: the output is read only around them).
    template <class F>
    std::vector<size_t> Frames(int n, F step) {
        const size_t from = rig.Played();
        for (int i = 0; i < n; ++i) {
            step(i);
            rig.Frames(1);
        }
        const size_t to = rig.Played();
        std::vector<size_t> starts;
        for (int i = 0; i <= n; ++i) starts.push_back(from + (to - from) * static_cast<size_t>(i) / static_cast<size_t>(n));
        return starts;
    }
};

// The level of one tone in [from, to) cut to whole periods of every tone of the library
// (640 samples), as the amplitude of its sine in dB of full scale.
double ToneDb(const std::vector<s16>& s, size_t from, size_t to, double hz) {
    to = from + (to - from) / 640 * 640;
    const double w = 2.0 * std::acos(-1.0) * hz / 32000.0;
    double re = 0.0, im = 0.0;
    for (size_t i = from; i < to; ++i) {
        re += s[i] * std::cos(w * static_cast<double>(i));
        im += s[i] * std::sin(w * static_cast<double>(i));
    }
    const double amplitude = 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(to - from);
    return 20.0 * std::log10(amplitude / 32768.0 + 1e-12);
}

// Wheel 0 on tarmac with a skid of 0.6 (the others on ground without rows): silent at rest,
// the rolling curve's 0.6 at 50 m/s, the brakes' tone added at full weight; then 2.5 s of
// gravel, whose tail falls in a straight line to silence over 3 s.
TEST_F(HeardWheels, RollingBrakesAndTheGravelTail) {
    // The references: each sample alone at gain 1 where the wheel is.
    CQW_SoundLib* library = CQW_AudioManager::GetManager()->CreateSoundLib("Sfx\\Wheels.spt", false, false);
    std::vector<double> references;
    for (int sample : {kRoll, kBrakes, kGravel}) {
        CQW_Sound* sound = library->GetSoundTemplate(sample)->GetSoundInstance();
        sound->SetLooping(true);
        sound->Play();
        const std::vector<size_t> frames = Frames(8, [&](int) { sound->UpdateProperties(16, false); });
        sound->Release();
        const double hz = sample == kRoll ? kRollHz : sample == kBrakes ? kBrakesHz : kGravelHz;
        references.push_back(ToneDb(rig.Output().left, frames[2], frames.back(), hz));
    }
    CQW_AudioManager::GetManager()->DestroySoundLib(library);
    rig.Frames(2);
    const double rollRef = references[0], brakesRef = references[1], gravelRef = references[2];
    ASSERT_GT(rollRef, -20.0);

    std::unique_ptr<DUX_CarWheelsSoundManager> set(new DUX_CarWheelsSoundManager("Wheels", true));
    ASSERT_TRUE(set->ReadScript(kScript, false));
    SoundSets::Car car(true);
    set->SetOwner(&car.sound);
    set->SetBrakeReference(400.0f);
    for (int w = 1; w < 4; ++w) set->GetWheel(w)->SetTerrain(5);
    DUX_CarSingleWheelSound& wheel = *set->GetWheel(0);
    wheel.SetSkid(0.6f);
    auto process = [&](int) { set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 16, false); };

    set->SetCarSpeed(0.0f);
    const std::vector<size_t> rest = Frames(8, process);
    set->SetCarSpeed(180.0f);
    const std::vector<size_t> rolling = Frames(10, process);
    wheel.SetBrake(400.0f);
    const std::vector<size_t> braking = Frames(10, process);
    wheel.SetBrake(0.0f);
    wheel.SetTerrain(3);
    for (int i = 0; i < 25; ++i) set->Process(GVector3(0, 0, 0), GVector3(0, 0, 0), 100, false);  // 2.5 s
    ASSERT_EQ(set->GetGravelTailLength(), 3000);
    wheel.SetTerrain(0);
    wheel.SetSkid(0.0f);  // the rolling curve is silent at no skid
    const std::vector<size_t> fade = Frames(200, process);
    const SoundTest::Heard heard = rig.Output();

    EXPECT_LT(SoundTest::RmsDb(heard.left, rest[2], rest.back()), -80.0);
    EXPECT_NEAR(ToneDb(heard.left, rolling[2], rolling.back(), kRollHz) - rollRef, SoundSets::Db(0.6), 0.5);
    EXPECT_LT(ToneDb(heard.left, rolling[2], rolling.back(), kBrakesHz), brakesRef - 40.0);
    EXPECT_NEAR(ToneDb(heard.left, braking[2], braking.back(), kRollHz) - rollRef, SoundSets::Db(0.6), 0.5);
    EXPECT_NEAR(ToneDb(heard.left, braking[2], braking.back(), kBrakesHz) - brakesRef, 0.0, 0.5);

    // Frame i of the fade plays at 0.6 x (2900 - 16 i) / 3000 (the last 100 ms on gravel took
    // their share of the tail); five frames around it.
    for (int i : {30, 90, 150}) {
        double power = 0.0;
        for (int j = i - 2; j <= i + 2; ++j) power += std::pow(0.6 * (2900.0 - 16.0 * j) / 3000.0, 2.0) / 5.0;
        EXPECT_NEAR(ToneDb(heard.left, fade[i - 2], fade[i + 3], kGravelHz) - gravelRef, 10.0 * std::log10(power), 0.5)
            << i;
    }
    EXPECT_LT(SoundTest::RmsDb(heard.left, fade[184], fade.back()), -80.0);
    set.reset();
}

// ---- fuzz seeds -------------------------------------------------------------------------

TEST(WheelScriptSeeds, MatchTheWriter) {
    TestSupport::MatchSeed("wheel_script", "two_blocks_text.whl", StandardScript(2));
    TestSupport::MatchSeed("wheel_script", "two_blocks_binary.whl", StandardScript(3));
}

}  // namespace
