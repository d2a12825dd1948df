// The car's engine sound as it is heard: the audio library's tests' rig on the lockstep
// clock writes the output to a WAV file, and each check measures the frames it listens to
// (their frequency from the zero crossings, their level) against values the test works
// out from its own tones and curves. The engine plays three loops, one a set (200, 300
// and 400 Hz tones at 32 kHz), whose frequency factors rise from 1.0 at 1000 rpm to 2.0
// at 6000 rpm; its owner is a high-detail car unless a check says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_TransmissionSound.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_WaveForm.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

using NOX::GVector3;
using RaceSoundTest::EngineScript;
using RaceSoundTest::Ramp;
using RaceSoundTest::Wave;

constexpr double kToneHz[3] = {200.0, 300.0, 400.0};

class EngineHeard : public TonalTest::Audio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        // Whole periods in 3200 samples, so that the loops do not click.
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Engine",
                               {{"Neutral", kToneHz[0], 3200, true, false, 4},
                                {"Forward", kToneHz[1], 3200, true, false, 4},
                                {"Reverse", kToneHz[2], 3200, true, false, 4},
                                {"TurnOff", 1000.0, 3200, false, false, 4},
                                {"Whine", 800.0, 3200, true, false, 4}});
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Kit",
                               {{"GearUp", 1500.0, 1600, false, false, 4}, {"GearDown", 700.0, 1600, false, false, 4}});
        owner.SetHighDetail(true);
    }
    void TearDown() override {
        engine.reset();
        TonalTest::Audio::TearDown();
    }
    // The engine of the three sets, its car kit, a silent transmission.
    void Make() {
        EngineScript s;
        std::strcpy(s.header.szFileName, "Sfx\\Engine.rws");
        std::strcpy(s.header.szCarKitFileName, "Sfx\\Kit.rws");
        s.header.uiMinRpm = 1000;
        s.header.uiMaxRpm = 6000;
        s.header.uiWaveForms = 1;
        s.header.iTransmissionWaveforms = 1;
        for (int set = 0; set < 3; ++set) s.records.push_back(Ramp(set, 1000.0f, 6000.0f, 1.0f, 2.0f));
        s.records.push_back(Ramp(4, 0.0f, 300.0f, 1.0f, 2.0f));
        engine = RaceSoundTest::ReadEngine(rig.Files(), s);
        ASSERT_NE(engine, nullptr);
        engine->SetOwner(&owner);
        engine->SetCarEngine(1000, 6000, 300.0f, -80.0f);
    }
    // n frames of the engine's update (16 ms, as the car sound component passes it) and
    // the device's; the output of those frames.
    std::vector<s16> Run(DUX_CarEngineSound& e, int n) {
        const size_t from = rig.Played();
        for (int i = 0; i < n; ++i) {
            e.Process(at, GVector3(), 16, false);
            rig.Frames(1);
        }
        return Since(from);
    }
    std::vector<s16> Since(size_t from) const {
        const std::vector<s16> all = rig.Output().left;
        return std::vector<s16>(all.begin() + static_cast<long>(from), all.end());
    }
    static double Hz(const std::vector<s16>& s) { return SoundTest::Frequency(s, 0, s.size()); }
    // The level over the whole 160-sample periods of the frames (a 200 Hz tone).
    static double Db(const std::vector<s16>& s) { return SoundTest::RmsDb(s, 0, s.size() - s.size() % 160); }
    CQW_Sound* SetSound(int set) const { return engine->GetWaveForm(set, 0)->GetSound(); }

    CQW_SoundComponent owner;
    std::unique_ptr<DUX_CarEngineSound> engine;
    GVector3 at{0.0f, 0.0f, 5.0f};
};

TEST_F(EngineHeard, TheEngineSpeedGivesTheCurvesFrequency) {
    Make();
    struct Row {
        int32_t rpm;
        double hz;
    };
    // 0 rpm is below the scale: raised to 1000.
    for (const Row& row : {Row{1000, 200.0}, Row{3500, 300.0}, Row{6000, 400.0}, Row{0, 200.0}}) {
        engine->SetEngineSpeed(row.rpm);
        Run(*engine, 3);  // the pitch settles
        const double hz = Hz(Run(*engine, 4));
        EXPECT_NEAR(hz, row.hz, 0.01 * row.hz) << row.rpm;
    }
    EXPECT_EQ(engine->GetEngineSpeed(), 1000);
}

TEST_F(EngineHeard, EachGearboxStateHasItsSetAndTheOldOneFallsSilent) {
    Make();
    engine->SetEngineSpeed(1000);
    engine->SetGear(0, false);
    EXPECT_NEAR(Hz(Run(*engine, 4)), kToneHz[0], 2.0);
    struct Row {
        int32_t gear;
        int set, left;
    };
    for (const Row& row : {Row{1, 1, 0}, Row{3, 1, -1}, Row{-1, 2, 1}, Row{0, 0, 2}}) {
        engine->SetGear(row.gear, false);
        EXPECT_EQ(engine->GetCurrentSet(), row.set) << row.gear;
        Run(*engine, 1);
        if (row.left >= 0) {
            EXPECT_TRUE(SetSound(row.left)->IsPlaying()) << row.gear;  // the first frame keeps it
            Run(*engine, 1);
            EXPECT_FALSE(SetSound(row.left)->IsPlaying()) << row.gear;
        }
        EXPECT_NEAR(Hz(Run(*engine, 4)), kToneHz[row.set], 2.0) << row.gear;
    }
    // Back to the old set before it fell silent: it goes on.
    engine->SetGear(1, false);
    Run(*engine, 1);
    engine->SetGear(0, false);
    Run(*engine, 2);
    EXPECT_TRUE(SetSound(0)->IsPlaying());
    EXPECT_FALSE(SetSound(1)->IsPlaying());
}

TEST_F(EngineHeard, SetsSharingASampleChangeWithoutAGap) {
    EngineScript s;
    std::strcpy(s.header.szFileName, "Sfx\\Engine.rws");
    s.header.uiMinRpm = 1000;
    s.header.uiMaxRpm = 6000;
    s.header.uiWaveForms = 1;
    for (int set = 0; set < 3; ++set) s.records.push_back(Ramp(0, 1000.0f, 6000.0f, 1.0f, 2.0f, 0.5f + 0.2f * set));
    engine = RaceSoundTest::ReadEngine(rig.Files(), s);
    ASSERT_NE(engine, nullptr);
    engine->SetOwner(&owner);
    engine->SetEngineSpeed(1000);
    Run(*engine, 2);
    const double neutral = Db(Run(*engine, 2));  // at gain 0.5
    for (int32_t gear : {1, -1, 0}) {
        engine->SetGear(gear, false);
        for (int frame = 0; frame < 4; ++frame) {
            // Every frame is heard, at the gain of the set playing from the next one on.
            EXPECT_GT(Db(Run(*engine, 1)), -20.0) << gear << ", frame " << frame;
            EXPECT_TRUE(engine->GetSound(0)->IsPlaying());
        }
        EXPECT_NEAR(Db(Run(*engine, 2)) - neutral, 20.0 * std::log10((0.5 + 0.2 * engine->GetCurrentSet()) / 0.5), 0.1)
            << gear;
    }
}

TEST_F(EngineHeard, GearSoundsPlayOnceInTheViewsFromInsideTheCar) {
    Make();
    struct Row {
        int32_t view, from, to;
        bool play;
        double hz;  // 0: nothing heard
    };
    const Row rows[] = {
        {3, -1, 0, true, 1500.0}, {3, 0, -1, true, 700.0},  {4, -1, 0, true, 1500.0}, {4, 2, 1, true, 700.0},
        {1, -1, 0, true, 0.0},    {2, 0, -1, true, 0.0},    {3, -1, 0, false, 0.0},   {3, 2, 2, true, 0.0},
    };
    // The engine is not processed: only the gear sounds are heard.
    for (const Row& row : rows) {
        engine->SetGear(row.from, false);
        engine->SetViewKind(row.view);
        const size_t from = rig.Played();
        engine->SetGear(row.to, row.play);
        rig.Frames(12);
        const std::vector<TonalTest::Stretch> heard = TonalTest::Stretches(Since(from));
        if (row.hz == 0.0) {
            EXPECT_TRUE(heard.empty()) << row.view << ": " << row.from << " to " << row.to;
            continue;
        }
        ASSERT_EQ(heard.size(), 1u) << row.view << ": " << row.from << " to " << row.to;
        EXPECT_NEAR(heard[0].hz, row.hz, 0.02 * row.hz);
        const CQW_Sound* played = engine->GetSound(row.hz > 1000.0 ? engine->GetGearUpSlot() : engine->GetGearDownSlot());
        EXPECT_FALSE(played->IsLooping());
        EXPECT_FALSE(played->IsPlaying());  // once
    }
}

TEST_F(EngineHeard, ASoundingNitroQuietensTheEngineBySixDecibelsFromTheNextFrame) {
    // The nitro's own loop is silent here (attenuator 0): only the engine is heard.
    Wave boost{"Boost", 500.0, 3200, true, true, 1, 0.0f};
    RaceSoundTest::PutPack(rig.Files(), "Sfx\\Nitro", {boost});
    rig.Files().Put(CQW_NitroSound::kScript,
                    "<NitroSound><iSoundIndex value=\"0\"/><fEngineAttenuator value=\"0.5\"/>"
                    "<File name=\"Sfx\\Nitro.rws\"/></NitroSound>");
    CQW_NitroSound nitro;
    ASSERT_TRUE(nitro.Load(CQW_NitroSound::kScript, false));
    owner.SetNitroComponent(&nitro);
    Make();
    engine->SetEngineSpeed(1000);  // 200 Hz: levels over whole periods of 160 samples
    Run(*engine, 2);
    const double before = Db(Run(*engine, 4));
    nitro.SetAmount(1.0f);
    nitro.Process(105.0f, 0.0f, at, GVector3());
    ASSERT_GT(nitro.GetCurrentAmount(), 0.0f);
    const double first = Db(Run(*engine, 1));
    Run(*engine, 1);
    const double after = Db(Run(*engine, 4));
    EXPECT_NEAR(first, before, 0.1);
    EXPECT_NEAR(before - after, 6.0, 0.1);
    owner.SetNitroComponent(nullptr);
    engine.reset();
}

TEST_F(EngineHeard, ATurnedOffEngineFallsSilentAfterOneTurnOffSound) {
    for (bool highDetail : {true, false}) {
        owner.SetHighDetail(highDetail);
        Make();
        engine->SetEngineSpeed(1000);
        Run(*engine, 3);
        engine->TurnOff();
        const std::vector<s16> off = Run(*engine, 10);
        EXPECT_FALSE(engine->IsRunning());
        const std::vector<TonalTest::Stretch> heard = TonalTest::Stretches(off);
        if (highDetail) {
            // The engine stops in the turn-off frame and the one-shot takes over.
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_NEAR(heard[0].hz, 1000.0, 20.0);
        } else {
            EXPECT_TRUE(heard.empty());
        }
        EXPECT_LT(Db(Run(*engine, 10)), -80.0) << highDetail;  // nothing more
        engine->ResetTurnOff();
        Run(*engine, 2);
        EXPECT_NEAR(Hz(Run(*engine, 4)), kToneHz[0], 2.0) << highDetail;
    }
}

TEST_F(EngineHeard, ACarBeyondItsRadiusIsSwitchedOffOnce) {
    Make();
    owner.SetHighDetail(false);
    NOX::ISoundListener* listener = CQW_AudioManager::GetManager()->GetListener();
    ASSERT_NE(listener, nullptr);
    listener->SetPosition(GVector3());
    engine->SetAudibleRadius(100.0f);
    at = GVector3(10.0f, 0.0f, 0.0f);
    Run(*engine, 2);
    EXPECT_TRUE(engine->IsAudible());
    EXPECT_TRUE(SetSound(0)->IsPlaying());
    at = GVector3(150.0f, 0.0f, 0.0f);
    EXPECT_LT(Db(Run(*engine, 3)), -80.0);
    EXPECT_FALSE(engine->IsAudible());
    // Switched off once: a sound started again is left alone while the car stays away.
    SetSound(0)->Play();
    Run(*engine, 1);
    EXPECT_TRUE(SetSound(0)->IsPlaying());
    SetSound(0)->Stop();
    at = GVector3(0.0f, 50.0f, 0.0f);
    EXPECT_NEAR(Hz(Run(*engine, 4)), kToneHz[0], 2.0);
    // Culled from outside: the same, once.
    engine->Cull(true);
    EXPECT_FALSE(SetSound(0)->IsPlaying());
    SetSound(0)->Play();
    engine->Cull(true);
    EXPECT_TRUE(SetSound(0)->IsPlaying());
    engine->Cull(false);
    EXPECT_FALSE(engine->IsCulled());
}

TEST_F(EngineHeard, ACloneWithoutOwnerPlaysItsOwnInstances) {
    Make();
    engine->SetEngineSpeed(3500);
    engine->SetGear(1, false);
    Run(*engine, 3);
    struct EngineDelete {
        void operator()(DUX_CarEngineSound* p) const { NOX::NOX_SAFE_DELETE(p); }
    };
    std::unique_ptr<DUX_CarEngineSound, EngineDelete> copy(engine->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Engine");  // made as "Cloned Engine", then given the name
    EXPECT_EQ(copy->GetOwner(), nullptr);
    EXPECT_EQ(copy->GetEngineSpeed(), 3500);
    EXPECT_EQ(copy->GetCurrentSet(), 1);
    EXPECT_EQ(copy->GetSoundLib(), engine->GetSoundLib());
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibRefCount(engine->GetSoundLib()->GetIndex()), 2);
    for (int slot = 0; slot < 7; ++slot) {
        ASSERT_NE(copy->GetSound(slot), nullptr) << slot;
        EXPECT_NE(copy->GetSound(slot), engine->GetSound(slot)) << slot;
    }
    EXPECT_EQ(copy->GetGearUpSlot(), engine->GetGearUpSlot());
    // The curves came over in hertz; the transmission is its own, bound to its own whine.
    EXPECT_EQ(copy->GetWaveForm(1, 0)->GetFreqPoint(6).y, engine->GetWaveForm(1, 0)->GetFreqPoint(6).y);
    ASSERT_NE(copy->GetTransmission(), nullptr);
    EXPECT_NE(copy->GetTransmission(), engine->GetTransmission());
    EXPECT_EQ(copy->GetTransmission()->GetEngine(), copy.get());
    EXPECT_EQ(copy->GetTransmission()->GetWaveForm(0)->GetSound(), copy->GetSound(4));

    engine->SetActive(false);  // the original falls silent
    Run(*copy, 2);
    EXPECT_NEAR(Hz(Run(*copy, 4)), 1.5 * kToneHz[1], 3.0);
    EXPECT_TRUE(copy->GetSound(1)->IsPlaying());
    EXPECT_FALSE(engine->GetSound(1)->IsPlaying());
}

}  // namespace
