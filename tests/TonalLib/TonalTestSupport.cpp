/*
 * Builds tone streams and a test bank in memory, runs the audio manager over a real device object
 * one frame at a time, and measures what comes out. Rig's constructor changes process-wide
 * settings and its destructor puts back the XML options and the file system factory. Between them,
 * Start attaches the manager to the device, Frames advances both, and Output reads back the WAV,
 * which Stretches can split into sounds.
 */
#include "tests/TonalLib/TonalTestSupport.h"

#include <cmath>

#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AXHost.h"
#include "Platform/SP/SPStreamWriter.h"
#include "Platform/VI/VI.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CMixerFileSystem.h"
#include "XMLLib/CQW_XmlMng.h"

namespace TonalTest {

std::string ToneStream(double hz, double seconds, bool loop) {
    Host::WavSound sound;
    sound.sampleRate = 32768;
    sound.channels = 1;
    // The cast drops any fraction of a sample: 0.5 seconds gives 16384 samples.
    sound.samples = SoundTest::Tone(hz, static_cast<u32>(seconds * 32768.0), 32768, 0.5);
    std::vector<u8> file;
    std::string error;
    EXPECT_TRUE(SPWriteStreamFile(sound, loop, file, &error)) << error;
    return std::string(file.begin(), file.end());
}

void PutTestLibrary(TestSupport::MemoryFileSystem& files, const std::string& base) {
    SoundTest::PutBank(files, base, SoundTest::TestBank());
    files.Put(base + ".xml", SoundTest::TestPackXml());
}

int VoicesHeld() {
    int held = 0;
    // Each comparison adds 0 or 1, so a voice counts as held at any priority other than free.
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) held += AXHost::Voice(i)->priority != AX_PRIORITY_FREE;
    return held;
}

// Silence shorter than minGap stays inside a stretch. With minGap 3, loud samples at 1 and 4
// followed by quiet give one stretch from 1 to 5, and the scan resumes at 8.
std::vector<Stretch> Stretches(const std::vector<s16>& s, int threshold, size_t minGap) {
    std::vector<Stretch> out;
    size_t i = 0;
    while (i < s.size()) {
        if (std::abs(s[i]) <= threshold) {
            ++i;
            continue;
        }
        Stretch st{i, i, 0.0};
        size_t quiet = 0;
        size_t j = i;
        for (; j < s.size() && quiet < minGap; ++j) {
            if (std::abs(s[j]) > threshold) {
                // One past the last loud sample, so the trailing quiet is left out of the range
                // whose frequency is measured.
                st.to = j + 1;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        st.hz = SoundTest::Frequency(s, st.from, st.to);
        out.push_back(st);
        i = j;
    }
    return out;
}

Rig::Rig(bool silent) : m_uiXmlOptions(CQW_XmlMng::s_oMe.GetOptions()) {
    // Without an engine the archive-aware file system would open the disc folder itself:
    // the game file layer reads the files in memory directly.
    CEnFile::SetMixerFileSystemFactory(nullptr);
    NOX::RegisterPlatformClasses();  // the engine sounds among them
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    Host::MutableSettings().audioOut = silent ? std::string() : m_oDir.Join("out.wav");
    AIReset();
    m_pDevice = NOX_NEW NOX::CWIIAudioDevice;
    NOX::g_pWIIAudioDevice = m_pDevice;
    NOX::SAudioParams params;
    EXPECT_EQ(m_pDevice->Initialize(&params, nullptr), 1);
    m_pDevice->SetCoordSystemType(NOX::eCoordSystemLH);
}

Rig::~Rig() {
    // The manager goes first because it was started over this device, which is terminated and
    // deleted next.
    CQW_AudioManager::CloseManager(true);
    m_pDevice->Terminate();
    NOX::NOX_SAFE_DELETE(m_pDevice);
    AIReset();
    CQW_XmlMng::s_oMe.SetOptions(m_uiXmlOptions);
    CEnFile::SetMixerFileSystemFactory(&CMixerFileSystem::Create);
}

bool Rig::Start(bool noAudio) { return CQW_AudioManager::InitManagerWithDevice(m_pDevice, noAudio, false); }

void Rig::Frames(int n, unsigned int ms) {
    for (int i = 0; i < n; ++i) {
        // Looked up every frame, so frames can also run before Start or after the manager is
        // closed.
        if (CQW_AudioManager* manager = CQW_AudioManager::GetManager()) manager->Update(ms);
        if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
        m_pDevice->Update();
        m_pDevice->Render(nullptr);
        VIWaitForRetrace();
    }
}

SoundTest::Heard Rig::Output() const {
    Host::WavSound wav;
    SoundTest::Heard heard;
    std::string error;
    EXPECT_TRUE(Host::ReadWav(m_oDir.Join("out.wav"), wav, &error)) << error;
    for (u32 i = 0; i < wav.Frames(); ++i) {
        // Samples are interleaved left then right, so frame 3 is samples 6 and 7; the file must be
        // stereo.
        heard.left.push_back(wav.samples[2 * i]);
        heard.right.push_back(wav.samples[2 * i + 1]);
    }
    return heard;
}

size_t Rig::Played() const { return Output().Size(); }

}  // namespace TonalTest
