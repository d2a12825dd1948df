// The audio device started on the lockstep clock with its output in a WAV file, files in
// memory (banks, packs and sound files written by the project's writers), the XML of the
// wave packs read with TinyXML in place of the game's XML layer, and what the tests
// measure in the output.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Base/IXmlReader.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/CWIIWave.h"
#include "Engine/Sound/CWavePack.h"
#include "Engine/Sound/ISound.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/TempDir.h"

namespace SoundTest {

// XML documents read with TinyXML through the engine's file API; installed as the
// engine's XML reader for its life. Children are the child elements.
class TinyXmlReader : public NOX::IXmlReader {
public:
    TinyXmlReader();
    ~TinyXmlReader() override;
    TinyXmlReader(const TinyXmlReader&) = delete;
    TinyXmlReader& operator=(const TinyXmlReader&) = delete;

    Document* Open(const char* fileName) override;
    void Close(Document* document) override;
    Element* GetRootElement(Document* document) override;
    int GetChildCount(Element* element) override;
    Element* GetChild(Element* element, int index) override;
    void GetTagName(Element* element, char* out, u32 size) override;
    void GetText(Element* element, char* out, u32 size) override;

    int open = 0;  // documents open now

private:
    NOX::IXmlReader* m_pSaved;
};

// A mono tone: n samples of a sine at amplitude (1 is full scale).
std::vector<s16> Tone(double hz, u32 samples, u32 rate, double amplitude);

// The test bank: 0 "Beep", a 0.5 s one-shot 440 Hz sine (ADPCM); 1 "Hum", a looped
// 220 Hz tone of 0.25 s (ADPCM, 55 whole periods); 2 "Click", 0.1 s of 1 kHz (PCM16).
// All at 32 kHz, half scale.
SPBankWriter TestBank();
// The bank's two files under base (".spt", ".spd").
void PutBank(TestSupport::MemoryFileSystem& files, const std::string& base, const SPBankWriter& bank);
// A wave pack naming the test bank's three waves.
std::string TestPackXml();

// Left and right of the output.
struct Heard {
    std::vector<s16> left, right;
    size_t Size() const { return left.size(); }
};

// Root mean square of samples [from, to), in dB of full scale (-200 for silence).
double RmsDb(const std::vector<s16>& s, size_t from, size_t to);
// Frequency (Hz at 32 kHz) from the rising zero crossings in [from, to); 0 without two.
double Frequency(const std::vector<s16>& s, size_t from, size_t to);
// Index of the first (last) sample louder than threshold, or -1.
long FirstAbove(const std::vector<s16>& s, int threshold);
long LastAbove(const std::vector<s16>& s, int threshold);

// The device as the engine makes it (coordinate system 0), with its output in a WAV
// file of a fresh folder, files in memory and the TinyXML reader.
class Rig : public EngineTest::Scope {
public:
    Rig();
    ~Rig();

    NOX::CWIIAudioDevice* Device() { return m_pDevice; }
    TestSupport::MemoryFileSystem& Files() { return m_oFiles; }
    // n game frames: the device's update and render, then a retrace (its audio frames).
    void Frames(int n);
    // The output so far, and from the sample at from on.
    Heard Output() const;
    Heard OutputSince(size_t from) const;
    // Samples the output holds so far (one side).
    size_t Played() const;

private:
    TestSupport::TempDir m_oDir;
    TestSupport::MemoryFileSystem m_oFiles;
    TinyXmlReader m_oXml;
    NOX::CWIIAudioDevice* m_pDevice = nullptr;
};

// The rig with the test bank loaded through its wave pack ("Sfx/Test.xml"), and the
// sounds made of its waves, released at the end.
class WithTestBank : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The bank's wave of record i.
    NOX::CWIIWave* Wave(int record) const { return pack.GetWave(record)->waves[0]; }
    // A new sound of kind S playing the wave of record i.
    template <class S>
    S* Make(int record) {
        NOX::ISound* s = S::Create();
        EXPECT_EQ(s->Initialize(Wave(record)), 1);
        sounds.push_back(s);
        return static_cast<S*>(s);
    }

    Rig rig;
    CWavePack pack;
    std::vector<NOX::ISound*> sounds;
};

}  // namespace SoundTest
