// The car's engine sound: its scripts (written by the record writer with the fields each
// test names), the library and car-kit slots, frequencies in hertz, the engine speed and
// load the car gives it, and the transmission. Heard through the audio library's tests'
// rig (silent output); what is heard is in DUX_CarEngineSoundHeardTest.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_TransmissionSound.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_WaveForm.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

using RaceSoundTest::EngineScript;
using RaceSoundTest::Ramp;
using RaceSoundTest::Wave;

// A number field of the header, by its name.
void SetNumber(SQW_EngineScriptHeader& header, const std::string& name, double value) {
    const CRWStruct::SStruct& d = SQW_EngineScriptHeader::s_oDescriptor;
    for (int f = 0; f < d.count; ++f) {
        if (name != d.fields[f].name) continue;
        char* at = reinterpret_cast<char*>(&header) + d.fields[f].offset;
        if (d.fields[f].kind == CRWStruct::eKind_Float) {
            const float v = static_cast<float>(value);
            std::memcpy(at, &v, sizeof v);
        } else {
            const int32_t v = static_cast<int32_t>(value);
            std::memcpy(at, &v, sizeof v);
        }
        return;
    }
    ADD_FAILURE() << name;
}

class EngineScripts : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        // The engine: three loops, "turnoff" and "TRANSMISSION" (slots 0 to 4).
        std::vector<Wave> engine = RaceSoundTest::Waves("E", 3);
        engine.push_back({"turnoff", 1000.0, 3200, false, false, 4});
        engine.push_back({"TRANSMISSION", 800.0, 1600, true, false, 4});
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Engine", engine);
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Kit",
                               {{"Exhaust1"}, {"exhaust2"}, {"GEARUP"}, {"GearDown"}, {"Horn"}});
    }
    // A script of the engine pack with n waveforms a set, the header's fields given.
    static EngineScript Script(int n, std::vector<std::string> fields = {"szFileName", "uiWaveForms"}) {
        EngineScript s;
        std::strcpy(s.header.szFileName, "Sfx\\Engine.rws");
        s.header.uiWaveForms = n;
        s.headerFields = fields;
        for (int i = 0; i < 3 * n; ++i) s.records.push_back(Ramp(i % 3, 1000.0f, 6000.0f, 1.0f, 2.0f, 0.8f, 0.5f));
        return s;
    }
    std::unique_ptr<DUX_CarEngineSound> Read(const EngineScript& s) { return RaceSoundTest::ReadEngine(rig.Files(), s); }
};

TEST_F(EngineScripts, MissingKeysKeepTheirDefaultsAndPointsLandWhereTheScriptNumbersThem) {
    EngineScript s = Script(1);
    s.records[2] = Ramp(2, 1000.0f, 6000.0f, 1.0f, 4.0f, 0.3f, 1.0f);  // reverse: up to 4 x 32000
    // Forward names only its sample: the rest comes from the record before it.
    s.records[1].iWaveFormSampleIndex = 1;
    s.recordFields = {{}, {"iWaveFormSampleIndex"}, {}};
    std::unique_ptr<DUX_CarEngineSound> engine = Read(s);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->uiMinRpm, 500);
    EXPECT_EQ(engine->uiMaxRpm, 5000);
    EXPECT_EQ(engine->fMinDist, 1.0f);
    EXPECT_EQ(engine->fMaxDist, 50.0f);
    EXPECT_EQ(engine->fMinDistTV, 50.0f);
    EXPECT_EQ(engine->fMaxDistTV, 150.0f);
    EXPECT_FLOAT_EQ(engine->fOverRevPercent, 0.1f);
    EXPECT_EQ(engine->iTransmissionWaveforms, 0);
    EXPECT_STREQ(engine->szCarKitFileName, "InvalidName!");
    EXPECT_EQ(engine->GetCarKitLib(), nullptr);
    EXPECT_EQ(engine->GetTransmission(), nullptr);
    EXPECT_EQ(engine->GetEngineSpeed(), 500);
    EXPECT_STREQ(engine->GetName(), "Engine");
    EXPECT_STREQ(engine->GetScriptName(), RaceSoundTest::kEngineScript);
    EXPECT_TRUE(engine->AreSoundsSetUp());

    // Script point n is the waveform's point n - 1, its factor turned into hertz.
    const CQW_WaveForm* neutral = engine->GetWaveForm(0, 0);
    ASSERT_NE(neutral, nullptr);
    EXPECT_TRUE(neutral->IsActive());
    EXPECT_EQ(neutral->GetFreqPoint(0).x, 1000.0f);
    EXPECT_FLOAT_EQ(neutral->GetFreqPoint(0).y, 32000.0f);
    EXPECT_EQ(neutral->GetFreqPoint(6).x, 6000.0f);
    EXPECT_FLOAT_EQ(neutral->GetFreqPoint(6).y, 64000.0f);
    EXPECT_EQ(neutral->GetGainPoint(0).x, 1000.0f);  // not overwritten by a freq point 7
    EXPECT_EQ(neutral->GetGainPoint(0).y, 0.8f);
    EXPECT_EQ(neutral->GetGainWeight(), 0.5f);
    EXPECT_TRUE(neutral->m_bLowFreqHold && neutral->m_bHighGainHold);
    EXPECT_EQ(neutral->GetSound(), engine->GetSound(0));
    EXPECT_EQ(engine->GetWaveForm(0, 1), nullptr);

    const CQW_WaveForm* forward = engine->GetWaveForm(1, 0);
    EXPECT_EQ(forward->m_iSampleIndex, 1);
    EXPECT_EQ(forward->GetSound(), engine->GetSound(1));
    EXPECT_EQ(forward->GetGainWeight(), 0.5f);
    EXPECT_FLOAT_EQ(forward->GetFreqPoint(3).y, 1.5f * 32000.0f);

    const CQW_WaveForm* reverse = engine->GetWaveForm(2, 0);
    EXPECT_FLOAT_EQ(reverse->GetFreqPoint(2).y, 2.0f * 32000.0f);
    EXPECT_EQ(reverse->GetFreqPoint(5).y, 100000.0f);  // 3.5 x 32000, capped
    EXPECT_EQ(reverse->GetFreqPoint(6).y, 100000.0f);
    EXPECT_EQ(reverse->GetGainPoint(6).y, 0.3f);

    // Every sound of the table loops.
    for (int slot = 0; slot < 5; ++slot) EXPECT_TRUE(engine->GetSound(slot)->IsLooping()) << slot;
    EXPECT_EQ(engine->GetSound(5), nullptr);
}

TEST_F(EngineScripts, AllSevenGenerationValuesGiveOneTransmissionWaveform) {
    const std::vector<std::string> generation = {"iMinTransmissionSpeed", "iMaxTransmissionSpeed",
                                                 "fMinTransmissionFreq",  "fMaxTransmissionFreq",
                                                 "fMinTransmissionGain",  "fMaxTransmissionGain",
                                                 "iEngineOscillatorPeriod"};
    EngineScript s = Script(0, {});
    s.header.uiMinRpm = 1000;
    s.header.uiMaxRpm = 8000;
    s.header.bTransmissionActive = true;
    s.header.iTransmissionWaveforms = 3;  // generated: one whatever the script says
    s.header.iMinTransmissionSpeed = 20;
    s.header.iMaxTransmissionSpeed = 230;
    s.header.fMinTransmissionFreq = 0.5f;
    s.header.fMaxTransmissionFreq = 1.2f;
    s.header.fMinTransmissionGain = 0.1f;
    s.header.fMaxTransmissionGain = 0.8f;
    s.header.iEngineOscillatorPeriod = 40;
    s.header.fNegTorqueWeight = 0.7f;
    s.header.fOscillatorAmplitude = 0.3f;
    s.header.iEngineRPMDivisor = 9;
    std::unique_ptr<DUX_CarEngineSound> engine = Read(s);
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->IsTransmissionGenerated());
    EXPECT_EQ(engine->iTransmissionWaveforms, 1);
    const DUX_TransmissionSound* t = engine->GetTransmission();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWaveForm(1), nullptr);
    EXPECT_EQ(t->fNegTorqueWeight, 0.0f);
    EXPECT_EQ(t->fOscillatorAmplitude, 1.0f);
    EXPECT_EQ(t->iEngineRPMDivisor, 40);
    EXPECT_TRUE(t->bActive);
    const CQW_WaveForm* w = t->GetWaveForm(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_iSampleIndex, 4);
    ASSERT_NE(w->GetSound(), nullptr);
    EXPECT_STREQ(w->GetSound()->GetName(), "TRANSMISSION");
    EXPECT_EQ(w->GetFreqWeight(), 0.0f);
    EXPECT_FLOAT_EQ(w->GetGainWeight(), 0.9f);
    EXPECT_TRUE(w->m_bHighFreqHold && w->m_bHighGainHold);
    EXPECT_FALSE(w->m_bLowFreqHold || w->m_bLowGainHold);
    // Seven points, the last at six sevenths of each range; frequencies in hertz.
    EXPECT_FLOAT_EQ(w->GetFreqPoint(0).x, 20.0f);
    EXPECT_FLOAT_EQ(w->GetFreqPoint(0).y, 0.5f * 32000.0f);
    EXPECT_FLOAT_EQ(w->GetFreqPoint(6).x, 20.0f + 6.0f * 210.0f / 7.0f);
    EXPECT_FLOAT_EQ(w->GetFreqPoint(6).y, (0.5f + 6.0f * 0.7f / 7.0f) * 32000.0f);
    EXPECT_FLOAT_EQ(w->GetGainPoint(6).x, 1000.0f + 6.0f * 7000.0f / 7.0f);
    EXPECT_FLOAT_EQ(w->GetGainPoint(6).y, 0.1f + 6.0f * 0.7f / 7.0f);

    // Any one of the seven left at -1: none.
    for (const std::string& missing : generation) {
        EngineScript one = s;
        one.header.iTransmissionWaveforms = 0;
        SetNumber(one.header, missing, -1.0);
        std::unique_ptr<DUX_CarEngineSound> plain = Read(one);
        ASSERT_NE(plain, nullptr) << missing;
        EXPECT_FALSE(plain->IsTransmissionGenerated()) << missing;
        EXPECT_EQ(plain->GetTransmission(), nullptr) << missing;
    }
}

TEST_F(EngineScripts, TheLibrarysAndTheCarKitsNamedSounds) {
    EngineScript s = Script(1);
    std::strcpy(s.header.szCarKitFileName, "Sfx\\Kit.rws");
    s.headerFields.push_back("szCarKitFileName");
    std::unique_ptr<DUX_CarEngineSound> engine = Read(s);
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(engine->GetCarKitLib(), nullptr);
    EXPECT_TRUE(engine->IsCarKitSetUp());
    // The kit follows the engine's five sounds.
    EXPECT_EQ(engine->GetTurnOffSlot(), 3);
    EXPECT_EQ(engine->GetExhaustCount(), 2);
    EXPECT_EQ(engine->GetExhaustSlot(0), 5);
    EXPECT_EQ(engine->GetExhaustSlot(1), 6);  // "exhaust2"
    EXPECT_EQ(engine->GetGearUpSlot(), 7);    // "GEARUP"
    EXPECT_EQ(engine->GetGearDownSlot(), 8);
    EXPECT_STREQ(engine->GetSound(9)->GetName(), "Horn");
    EXPECT_TRUE(engine->GetSound(9)->IsLooping());

    // The table's 20 slots and the list's 5 exhausts take no more.
    struct Row {
        int engineSounds, exhausts;
        int expectedExhausts, lastSlot;
    };
    const int libraries = CQW_AudioManager::GetManager()->GetSoundLibCount();
    for (const Row& row : {Row{18, 7, 2, 19}, Row{5, 7, 5, 11}}) {
        std::vector<Wave> kit;
        for (int i = 0; i < row.exhausts; ++i) kit.push_back({"Exhaust" + std::to_string(i)});
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Big", RaceSoundTest::Waves("B", row.engineSounds));
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Exhausts", kit);
        EngineScript big = Script(1);
        std::strcpy(big.header.szFileName, "Sfx\\Big.rws");
        std::strcpy(big.header.szCarKitFileName, "Sfx\\Exhausts.rws");
        big.headerFields.push_back("szCarKitFileName");
        std::unique_ptr<DUX_CarEngineSound> full = Read(big);
        ASSERT_NE(full, nullptr) << row.engineSounds;
        EXPECT_EQ(full->GetExhaustCount(), row.expectedExhausts) << row.engineSounds;
        EXPECT_EQ(full->GetExhaustSlot(row.expectedExhausts - 1), row.engineSounds + row.expectedExhausts - 1);
        EXPECT_NE(full->GetSound(row.lastSlot), nullptr);
        EXPECT_EQ(full->GetGearUpSlot(), -1);
        EXPECT_EQ(full->GetTurnOffSlot(), -1);
        full.reset();  // both libraries go back
        EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), libraries);
    }
}

TEST_F(EngineScripts, ASampleOutsideTheTableOrOnAnEmptySlotBindsNothing) {
    EngineScript s = Script(4);
    const int samples[4] = {2, 25, -5, 19};
    for (int i = 0; i < 4; ++i) s.records[i].iWaveFormSampleIndex = samples[i];
    std::unique_ptr<DUX_CarEngineSound> engine = Read(s);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetWaveForm(0, 0)->GetSound(), engine->GetSound(2));
    for (int i = 1; i < 4; ++i) {
        const CQW_WaveForm* w = engine->GetWaveForm(0, i);
        EXPECT_EQ(w->GetSound(), nullptr) << samples[i];
        EXPECT_EQ(w->m_iSampleIndex, -1) << samples[i];
        // Its factors are taken against the waveform's own base frequency.
        EXPECT_FLOAT_EQ(w->GetFreqPoint(0).y, static_cast<float>(CQW_WaveForm::kDefaultFrequency));
    }
}

TEST_F(EngineScripts, ScriptsTheTablesCannotHoldOrCutShortAreRefused) {
    struct Row {
        const char* what;
        int waveForms, records;
        int transmission;
        const char* library;
    };
    const Row rows[] = {
        {"13 waveforms a set", 13, 39, 0, "Sfx\\Engine.rws"},
        {"a negative count of waveforms", -1, 0, 0, "Sfx\\Engine.rws"},
        {"4 transmission waveforms", 1, 7, 4, "Sfx\\Engine.rws"},
        {"a negative count of transmission waveforms", 1, 3, -1, "Sfx\\Engine.rws"},
        {"records missing", 2, 5, 0, "Sfx\\Engine.rws"},
        {"a transmission record missing", 1, 4, 2, "Sfx\\Engine.rws"},
        {"no engine library", 1, 3, 0, "invalidname!"},
        {"an engine library of 21 sounds", 1, 3, 0, "Sfx\\Wide.rws"},
    };
    RaceSoundTest::PutPack(rig.Files(), "Sfx\\Wide", RaceSoundTest::Waves("W", 21));
    for (const Row& row : rows) {
        EngineScript s = Script(1, {"szFileName", "uiWaveForms", "iTransmissionWaveforms"});
        s.header.uiWaveForms = row.waveForms;
        s.header.iTransmissionWaveforms = row.transmission;
        std::strcpy(s.header.szFileName, row.library);
        s.records.assign(static_cast<size_t>(row.records), Ramp(0, 1000.0f, 6000.0f, 1.0f, 2.0f));
        EXPECT_EQ(Read(s), nullptr) << row.what;
    }
    // A value that is no number describes no curve.
    const std::string text = Script(1).Text();
    rig.Files().Put(RaceSoundTest::kEngineScript,
                    RaceSoundTest::WithValue(text, "fWaveFormFreqPoint3Y", std::string(45, '9')));
    DUX_CarEngineSound huge("Engine", true);
    EXPECT_FALSE(huge.ReadScript(RaceSoundTest::kEngineScript, false));
    // No script at all.
    DUX_CarEngineSound none("Engine", true);
    EXPECT_FALSE(none.ReadScript("Data\\Cars\\Test\\Missing.dat", false));
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);
    // The same engine reads its script again from an empty name.
    rig.Files().Put(RaceSoundTest::kEngineScript, text);
    DUX_CarEngineSound again("Engine", true);
    ASSERT_TRUE(again.ReadScript(RaceSoundTest::kEngineScript, false));
    EXPECT_TRUE(again.ReadScript("", false));
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 1);
}

// ---- what the car gives the engine ----------------------------------------------------

TEST_F(EngineScripts, TheCarsEngineSpeedOnTheScriptsScale) {
    std::unique_ptr<DUX_CarEngineSound> engine = Read(Script(1));
    ASSERT_NE(engine, nullptr);
    engine->SetCarEngine(1000, 6000, 300.0f, -80.0f);
    struct Row {
        float carRpm;
        int32_t mapped;  // onto 500..5000
    };
    const Row rows[] = {
        {1000.0f, 500}, {6000.0f, 5000}, {3500.7f, 2750}, {6600.0f, 5540},
        {9000.0f, 5540},                  // capped a tenth past the limiter
        {500.0f, 50}, {-100.0f, -400},    // below idle and below 0 map below the scale
        {std::numeric_limits<float>::quiet_NaN(), -400},
    };
    for (const Row& row : rows) {
        engine->SetEngineSpeedFromCar(row.carRpm);
        EXPECT_EQ(engine->GetEngineSpeed(), row.mapped) << row.carRpm;
    }
    // The frame raises a speed below the scale to its bottom.
    engine->Process(NOX::GVector3(), NOX::GVector3(), 16, false);
    EXPECT_EQ(engine->GetEngineSpeed(), 500);
    // A car range without width gives the bottom of the scale.
    for (int32_t limiter : {1000, 900}) {
        engine->SetCarEngine(1000, limiter, 300.0f, -80.0f);
        engine->SetEngineSpeedFromCar(3000.0f);
        EXPECT_EQ(engine->GetEngineSpeed(), 500) << limiter;
    }
}

TEST_F(EngineScripts, TheLoadWeightsTheWaveforms) {
    EngineScript s = Script(1);
    for (SQW_WaveFormRecord& r : s.records) r.fGainWeight = 1.0f;
    std::unique_ptr<DUX_CarEngineSound> engine = Read(s);
    ASSERT_NE(engine, nullptr);
    struct Row {
        float load, maxTorque, weight;
    };
    const Row rows[] = {{300.0f, 300.0f, 1.0f}, {450.0f, 300.0f, 1.0f}, {150.0f, 300.0f, 0.5f},
                        {0.0f, 300.0f, 0.0f},   {-50.0f, 300.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                        {-10.0f, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        engine->SetCarEngine(1000, 6000, row.maxTorque, -80.0f);
        engine->SetLoad(row.load);
        engine->SetEngineSpeed(3000);
        engine->Process(NOX::GVector3(), NOX::GVector3(), 16, false);
        EXPECT_FLOAT_EQ(engine->GetWaveForm(0, 0)->GetOutputGain(), 0.8f * row.weight) << row.load << " of " << row.maxTorque;
    }

    // The load follows the torque: smoothed below nine tenths of the scale's top, at once
    // above, none without drive, within the car's range.
    engine->SetCarEngine(1000, 6000, 300.0f, -80.0f);
    engine->SetEngineSpeed(1000);
    engine->UpdateLoad(100.0f);
    EXPECT_FLOAT_EQ(engine->GetLoad(), 70.0f);
    engine->UpdateLoad(100.0f);
    EXPECT_FLOAT_EQ(engine->GetLoad(), 91.0f);
    engine->SetEngineSpeed(4600);
    engine->UpdateLoad(500.0f);
    EXPECT_EQ(engine->GetLoad(), 300.0f);
    EXPECT_EQ(engine->GetRawTorque(), 500.0f);
    engine->UpdateLoad(-30.0f);
    EXPECT_EQ(engine->GetLoad(), 0.0f);
    EXPECT_EQ(engine->GetRawTorque(), -30.0f);
    engine->SetActive(false);  // an inactive engine keeps its values
    engine->UpdateLoad(200.0f);
    EXPECT_EQ(engine->GetRawTorque(), -30.0f);
}

TEST_F(EngineScripts, TheTransmissionFollowsTheCarsSpeedTheTorqueAndItsOscillator) {
    EngineScript s = Script(1, {});
    s.header.uiMinRpm = 1000;
    s.header.uiMaxRpm = 6000;
    s.header.iTransmissionWaveforms = 1;
    s.header.bTransmissionActive = true;
    s.header.bOscillatorActive = true;
    s.header.iOscillatorPeriod = 1000;
    s.header.iEngineRPMDivisor = 50;
    s.header.fOscillatorAmplitude = 0.5f;
    s.header.fNegTorqueWeight = 1.0f;
    // The whine: gain 0.6 over 10 to 300 km/h, fully weighted by the torque.
    SQW_WaveFormRecord whine = Ramp(4, 10.0f, 300.0f, 1.0f, 2.0f, 0.6f, 1.0f);
    whine.iWaveFormLowGainHold = 0;
    s.records.push_back(whine);
    std::unique_ptr<DUX_CarEngineSound> engine = Read(s);
    ASSERT_NE(engine, nullptr);
    DUX_TransmissionSound* t = engine->GetTransmission();
    ASSERT_NE(t, nullptr);
    CQW_WaveForm* w = t->GetWaveForm(0);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->GetFreqPoint(6).y, 2.0f * 32000.0f);  // bound to its sample: in hertz

    // Without an owner the car's speed stays as given; with one it is the car's.
    engine->SetCarEngine(1000, 6000, 300.0f, -80.0f);
    engine->SetGear(2, false);
    engine->SetEngineSpeed(5000);
    engine->SetCarSpeed(50.0f);
    engine->SetRawTorque(150.0f);
    const NOX::GVector3 at(1.0f, 2.0f, 3.0f);
    engine->Process(at, NOX::GVector3(), 16, false);
    EXPECT_EQ(engine->GetCarSpeed(), 50.0f);
    EXPECT_FLOAT_EQ(w->GetOutputGain(), 0.6f * 0.5f);  // half the maximum torque
    EXPECT_EQ(t->GetPhase(), 16 + 5000 / 50);
    EXPECT_TRUE(w->GetSound()->IsPlaying());

    CQW_PhysicsComponent car;
    car.m_oState.fSpeed = 20.0f;
    CQW_SoundComponent owner;
    owner.SetComponents(&car, nullptr, nullptr, nullptr, nullptr);
    owner.SetHighDetail(true);
    engine->SetOwner(&owner);
    engine->Process(at, NOX::GVector3(), 16, false);
    EXPECT_FLOAT_EQ(engine->GetCarSpeed(), 72.0f);

    // Braking: the weight is the torque against the engine braking, pulsed by the
    // oscillator; with no period or no divisor the oscillator gives nothing.
    engine->SetRawTorque(-40.0f);
    engine->Process(at, NOX::GVector3(), 16, false);
    EXPECT_NEAR(w->GetOutputGain(), 0.6f * std::min(1.0f, std::max(0.0f, 0.5f + 0.5f * t->Oscillator())), 1e-5f);
    for (auto stop : {+[](DUX_TransmissionSound& x) { x.iOscillatorPeriod = 0; },
                      +[](DUX_TransmissionSound& x) { x.iEngineRPMDivisor = 0; },
                      +[](DUX_TransmissionSound& x) { x.iOscillatorPeriod = -5; }}) {
        t->iOscillatorPeriod = 1000;
        t->iEngineRPMDivisor = 50;
        stop(*t);
        engine->Process(at, NOX::GVector3(), 16, false);
        EXPECT_FLOAT_EQ(w->GetOutputGain(), 0.6f * 0.5f);
    }
    // In neutral the whine's gain input is 0, below its curve: silent.
    engine->SetGear(0, false);
    engine->Process(at, NOX::GVector3(), 16, false);
    EXPECT_FALSE(w->GetSound()->IsPlaying());
    engine->SetOwner(nullptr);
}

}  // namespace
