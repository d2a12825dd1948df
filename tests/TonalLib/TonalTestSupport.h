// The audio library over the engine's audio device on the lockstep clock, its output in a
// WAV file; files in memory (with asynchronous opens and reads for the streams), wave
// packs read with TinyXML, the game's XML layer reading text XML, the game file layer
// reading the memory files directly (no archive-aware file system, which without an
// engine would open the disc folder); the manager started over the device and closed at
// the end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/WavFile.h"
#include "TonalLib/CQW_AudioManager.h"
#include "tests/Engine/Sound/SoundTestSupport.h"
#include "tests/Support/AsyncMemoryFileSystem.h"

namespace TonalTest {

// A stream file of one mono tone (both sides) of seconds at hz, amplitude 0.5.
std::string ToneStream(double hz, double seconds, bool loop = false);
// The test bank's pack and bank under base (base + ".xml", ".spt", ".spd").
void PutTestLibrary(TestSupport::MemoryFileSystem& files, const std::string& base);
// Voices held now.
int VoicesHeld();

// Where the output's sound is: stretches louder than a threshold, with their frequency.
struct Stretch {
    size_t from, to;  // samples at 32 kHz
    double hz;
};
std::vector<Stretch> Stretches(const std::vector<s16>& s, int threshold = 1500, size_t minGap = 3200);

class Rig : public EngineTest::Scope {
public:
    // silent: the output goes nowhere (Output cannot be read then).
    explicit Rig(bool silent = false);
    ~Rig();

    NOX::CWIIAudioDevice* Device() { return m_pDevice; }
    TestSupport::AsyncMemoryFileSystem& Files() { return m_oFiles; }
    // n frames: the manager's update (16 ms), the file layer, the device, a retrace.
    void Frames(int n, unsigned int ms = 16);
    SoundTest::Heard Output() const;
    size_t Played() const;
    // Starts the manager over the device (or with audio off).
    bool Start(bool noAudio = false);

private:
    TestSupport::TempDir m_oDir;
    TestSupport::AsyncMemoryFileSystem m_oFiles;
    SoundTest::TinyXmlReader m_oXml;
    NOX::CWIIAudioDevice* m_pDevice = nullptr;
    uint32_t m_uiXmlOptions;
};

// The rig as a fixture.
class Audio : public ::testing::Test {
protected:
    void TearDown() override { CQW_AudioManager::CloseManager(true); }
    Rig rig;
};

// The rig as a fixture, its output silent: for tests that look at voices and sounds,
// not at what is heard.
class SilentAudio : public ::testing::Test {
protected:
    void TearDown() override { CQW_AudioManager::CloseManager(true); }
    Rig rig{true};
};

}  // namespace TonalTest
