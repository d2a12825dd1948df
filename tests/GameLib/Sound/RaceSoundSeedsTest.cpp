// The seeds of the race sound scripts' fuzz targets (fuzz/engine_script.cpp,
// damage_script.cpp, nitro_script.cpp), written by the record writer and by hand against
// the targets' packs (fuzz/SoundScriptHarness.h); see tests/Support/FuzzSeeds.h.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/GameLib/Sound/SoundSetSupport.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

using RaceSoundTest::EngineScript;
using RaceSoundTest::Ramp;

// Builds a script of three sets of n waveform records, where the header's count is the size of one
// set. Samples go round 0 to 3: with n = 2 the six records use 0, 1, 2, 3, 0, 1. Each record
// raises the frequency from 1 to 3 between 1000 and 7000, at gain 0.8 and weight 0.5.
EngineScript ThreeSets(int n) {
    EngineScript s;
    std::strcpy(s.header.szFileName, "Sfx\\Engine.rws");
    std::strcpy(s.header.szCarKitFileName, "Sfx\\Kit.rws");
    s.header.uiMinRpm = 1000;
    s.header.uiMaxRpm = 7000;
    s.header.uiWaveForms = n;
    for (int i = 0; i < 3 * n; ++i) s.records.push_back(Ramp(i % 4, 1000.0f, 7000.0f, 1.0f, 3.0f, 0.8f, 0.5f));
    return s;
}

TEST(RaceSoundSeeds, MatchTheWriters) {
    EngineScript sets = ThreeSets(2);
    sets.header.iTransmissionWaveforms = 1;
    sets.header.bTransmissionActive = true;
    sets.header.bOscillatorActive = true;
    // The transmission's record is the seventh, after the six of the sets. Records are written in
    // the order of this vector, so it must be added last, and the header's count of 1 goes with
    // it.
    sets.records.push_back(Ramp(3, 0.0f, 250.0f, 0.5f, 1.5f, 0.6f, 1.0f));
    TestSupport::MatchSeed("engine_script", "sets_and_kit.dat", sets.Text());

    // This seed adds no transmission record and gives the header speed, frequency and gain ranges
    // instead.
    EngineScript generated = ThreeSets(1);
    generated.header.iMinTransmissionSpeed = 10;
    generated.header.iMaxTransmissionSpeed = 250;
    generated.header.fMinTransmissionFreq = 0.6f;
    generated.header.fMaxTransmissionFreq = 1.6f;
    generated.header.fMinTransmissionGain = 0.2f;
    generated.header.fMaxTransmissionGain = 0.6f;
    generated.header.iEngineOscillatorPeriod = 40;
    generated.header.bOscillatorActive = true;
    TestSupport::MatchSeed("engine_script", "generated_whine.dat", generated.Text());

    // A later record naming only some fields.
    EngineScript partial = ThreeSets(1);
    // One list for each of the three records: the empty one writes every field, the second two
    // fields, the third a single one.
    partial.recordFields = {{}, {"iWaveFormSampleIndex", "fGainWeight"}, {"fWaveFormFreqPoint7Y"}};
    TestSupport::MatchSeed("engine_script", "partial_records.dat", partial.Text());

    // Opened as binary so that the line ends reach the comparison unchanged.
    std::ifstream disc(std::string(RR_SAMPLE_DISC) + "/Data/Cars/TestCar/EngineCockpit.dat", std::ios::binary);
    ASSERT_TRUE(disc);
    std::ostringstream cockpit;
    cockpit << disc.rdbuf();
    TestSupport::MatchSeed("engine_script", "disc_cockpit.dat", cockpit.str());

    // Part and glass entries are repeated, and File comes last, so the samples are named before
    // their pack is.
    TestSupport::MatchSeed("damage_script", "damage.xml",
                           "<DamageSound>\n <fActivationSoil value=\"0.25\"/>\n <iSampleDamage index=\"1\"/>\n"
                           " <iSampleDamage index=\"0\"/>\n <iSampleGlass index=\"1\"/>\n <iSampleGlass index=\"1\"/>\n"
                           " <iSampleLight index=\"1\"/>\n <iSample index=\"0\"/>\n <File name=\"Sfx\\Talent.spt\"/>\n"
                           "</DamageSound>\n");
    // Frequency and gain have separate speed ranges here, 10 to 80 and 5 to 60.
    TestSupport::MatchSeed("nitro_script", "nitro.xml",
                           "<NitroSound>\n <fMinSpeedFreq value=\"10\"/>\n <fMaxSpeedFreq value=\"80\"/>\n"
                           " <fMinSpeedGain value=\"5\"/>\n <fMaxSpeedGain value=\"60\"/>\n <fMinFreq value=\"0.9\"/>\n"
                           " <fMaxFreq value=\"1.4\"/>\n <fMinGain value=\"0.3\"/>\n <fMaxGain value=\"0.9\"/>\n"
                           " <bUseSpeed value=\"true\"/>\n <fEngineAttenuator value=\"0.6\"/>\n"
                           " <iSoundIndex value=\"1\"/>\n <iSoundIndexOn value=\"1\"/>\n <iSoundIndexOff value=\"0\"/>\n"
                           " <File name=\"Sfx\\Talent.rws\"/>\n</NitroSound>\n");
    // The bare form: the flag in capitals, no ranges, no on or off sound, and two File entries in
    // one script.
    TestSupport::MatchSeed("nitro_script", "without_speed.xml",
                           "<NitroSound><bUseSpeed value=\"FALSE\"/><iSoundIndex value=\"1\"/>"
                           "<File name=\"Sfx\\Talent.rws\"/><File name=\"Sfx\\Engine.rws\"/></NitroSound>");
}

// Reads a whole disc file as bytes. A missing file is recorded as a failure and gives an empty
// string, so the caller's comparison still runs.
std::string DiscFile(const std::string& path) {
    std::ifstream disc(std::string(RR_SAMPLE_DISC) + "/" + path, std::ios::binary);
    EXPECT_TRUE(disc) << path;
    std::ostringstream bytes;
    bytes << disc.rdbuf();
    return bytes.str();
}

TEST(RaceSoundSeeds, TheConfigurationAndTheCarSoundRecordMatchTheirWriters) {
    TestSupport::MatchSeed("audio_config", "disc.xml", DiscFile("Sfx/AudioConfig.xml"));
    // Gathers awkward values: text where a number belongs, a volume without its numbers, an empty
    // value, a negative one, a tag in capitals and 99999999999, which is beyond a 32-bit integer.
    TestSupport::MatchSeed("audio_config", "held_and_unknown.xml",
                           "<AudioConfig><MasterVolume><C>crowd</C><A>0.5</A><B>x</B></MasterVolume>"
                           "<MasterVolume><C>Engine</C></MasterVolume><fAIWeight value=\"\"/>"
                           "<iReverbTVTunnel value=\"-3\"/><IREVERBEXT value=\"99999999999\"/></AudioConfig>");
    TestSupport::MatchSeed("car_sound_record", "disc_sound.dat", DiscFile("Sfx/TestCar/Sound.dat"));
    // A record naming the targets' own scripts: itself as every script.
    CQW_SoundComponent::SRecord record = CQW_SoundComponent::DefaultRecord();
    // Starting from the default record, every script name is pointed at the same file.
    for (char* name : {record.szEngineScript, record.szCockpitEngineScript, record.szAIEngineScript,
                       record.szWheelsScript, record.szAIWheelsScript, record.szCollisionsScript})
        std::strcpy(name, "Sfx\\Fuzz.dat");
    // Has to follow the loop, which would otherwise overwrite it. The wheels script is thus the
    // one name that differs from the rest.
    std::strcpy(record.szWheelsScript, "Sfx\\FuzzWet.dat");
    record.fHiLodRange = 8.0f;
    SoundSets::Script script;
    // Written through the record's own descriptor, so a changed field list shows up as a seed that
    // no longer matches.
    script.Record(&record, CQW_SoundComponent::RecordDescriptor());
    TestSupport::MatchSeed("car_sound_record", "names_itself.dat", script.Bytes());
}

}  // namespace
