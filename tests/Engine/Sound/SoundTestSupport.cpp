/*
 * Runs the audio device on a lockstep clock and measures what it plays. Synthesised tones go into
 * a bank and an XML pack held in memory, the pack is loaded through the engine, and the device's
 * output lands in a WAV file that is read back as left and right samples. The rig must exist
 * before files are put or a pack is loaded, since it supplies the device, the file system and the
 * XML reader. The measuring functions work on plain sample vectors and need no device.
 */
#include "tests/Engine/Sound/SoundTestSupport.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/Host/WavFile.h"
#include "Platform/VI/VI.h"

namespace SoundTest {

namespace {

// The engine's Element handle is the TinyXML node pointer itself, with no wrapper. Nodes belong to
// their document, so a handle is dead once Close deletes it.
TiXmlElement* Elem(NOX::IXmlReader::Element* e) { return reinterpret_cast<TiXmlElement*>(e); }

void CopyText(const char* text, char* out, u32 size) {
    if (!out || size == 0) return;
    // strncpy adds no terminator when the text fills the buffer, hence the explicit zero below.
    // Null text, which TinyXML returns for an element without any, becomes an empty string.
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}

}  // namespace

TinyXmlReader::TinyXmlReader() : m_pSaved(NOX::SetXmlReader(this)) {}

TinyXmlReader::~TinyXmlReader() { NOX::SetXmlReader(m_pSaved); }

NOX::IXmlReader::Document* TinyXmlReader::Open(const char* fileName) {
    NOX::GFile* file = NOX::fopen(fileName, "rb");
    if (!file) return nullptr;
    // Parse wants terminated text, and std::string keeps a zero after the bytes read.
    std::string text(static_cast<size_t>(NOX::fsize(file)), '\0');
    NOX::fread(&text[0], 1, text.size(), file);
    NOX::fclose(file);
    TiXmlDocument* doc = new TiXmlDocument;
    doc->Parse(text.c_str());
    if (doc->Error() || !doc->RootElement()) {
        delete doc;
        return nullptr;
    }
    // Counted only once parsing has succeeded, so a failed Open needs no Close and a count of zero
    // means every document was given back.
    ++open;
    return reinterpret_cast<Document*>(doc);
}

void TinyXmlReader::Close(Document* document) {
    if (!document) return;
    --open;
    delete reinterpret_cast<TiXmlDocument*>(document);
}

NOX::IXmlReader::Element* TinyXmlReader::GetRootElement(Document* document) {
    return reinterpret_cast<Element*>(reinterpret_cast<TiXmlDocument*>(document)->RootElement());
}

int TinyXmlReader::GetChildCount(Element* element) {
    int n = 0;
    for (TiXmlElement* c = Elem(element)->FirstChildElement(); c; c = c->NextSiblingElement()) ++n;
    return n;
}

NOX::IXmlReader::Element* TinyXmlReader::GetChild(Element* element, int index) {
    TiXmlElement* c = Elem(element)->FirstChildElement();
    for (int i = 0; c && i < index; ++i) c = c->NextSiblingElement();
    // An index past the end has already walked c to null. A negative one skips the loop and would
    // give the first child without this test.
    return index < 0 ? nullptr : reinterpret_cast<Element*>(c);
}

void TinyXmlReader::GetTagName(Element* element, char* out, u32 size) { CopyText(Elem(element)->Value(), out, size); }

void TinyXmlReader::GetText(Element* element, char* out, u32 size) { CopyText(Elem(element)->GetText(), out, size); }

// ---- the bank ---------------------------------------------------------------------------

std::vector<s16> Tone(double hz, u32 samples, u32 rate, double amplitude) {
    std::vector<s16> out(samples);
    const double pi = std::acos(-1.0);
    for (u32 i = 0; i < samples; ++i) {
        // Amplitude must not exceed 1, or the peaks leave the s16 range. At 0.5 and 1 kHz, sample
        // 8 of 32 per period is the crest: 16383.5, rounded to 16384.
        out[i] = static_cast<s16>(std::lround(amplitude * 32767.0 * std::sin(2.0 * pi * hz * i / rate)));
    }
    return out;
}

SPBankWriter TestBank() {
    SPBankWriter bank;
    SPBankSound beep;
    beep.pcm = Tone(440.0, 16000, 32000, 0.5);
    bank.Add(beep);
    SPBankSound hum;
    // Whole periods let the last sample run on into the first, so the loop seam adds no click or
    // phase jump to a measurement.
    hum.pcm = Tone(220.0, 8000, 32000, 0.5);
    hum.loop = true;
    bank.Add(hum);
    SPBankSound click;
    click.pcm = Tone(1000.0, 3200, 32000, 0.5);
    click.format = SPBankSound::Format::Pcm16;
    bank.Add(click);
    return bank;
}

void PutBank(TestSupport::MemoryFileSystem& files, const std::string& base, const SPBankWriter& bank) {
    std::vector<u8> table, samples;
    std::string error;
    // A failed assertion returns from this function only; the caller carries on with neither file
    // stored.
    ASSERT_TRUE(bank.Write(table, samples, &error)) << error;
    files.Put(base + ".spt", table.data(), table.size());
    files.Put(base + ".spd", samples.data(), samples.size());
}

// The waves stand in the order TestBank adds them, so a record number means the same sound in
// both. Hum alone is marked 3D.
std::string TestPackXml() {
    return "<WavePack>\n"
           " <Wave><szResourceName>Beep</szResourceName><szFileName>beep.wav</szFileName>"
           "<fAttenuator>0.8</fAttenuator><iCategory>1</iCategory><bIs3D>false</bIs3D>"
           "<uiChannelsCount>1</uiChannelsCount></Wave>\n"
           " <Wave><szResourceName>Hum</szResourceName><szFileName>hum.wav</szFileName>"
           "<fAttenuator>1.0</fAttenuator><iCategory>3</iCategory><bIs3D>true</bIs3D>"
           "<uiChannelsCount>1</uiChannelsCount></Wave>\n"
           " <Wave><szResourceName>Click</szResourceName><szFileName>click.wav</szFileName>"
           "<fAttenuator>0.5</fAttenuator><iCategory>2</iCategory><bIs3D>false</bIs3D>"
           "<uiChannelsCount>1</uiChannelsCount></Wave>\n"
           "</WavePack>\n";
}

// ---- measures ---------------------------------------------------------------------------

double RmsDb(const std::vector<s16>& s, size_t from, size_t to) {
    if (to > s.size()) to = s.size();
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    // Guards the division by an empty range and the logarithm of zero. A half-scale sine has a
    // mean square of 0.125, about -9 dB.
    if (to <= from || sum == 0.0) return -200.0;
    return 10.0 * std::log10(sum / double(to - from) / (32768.0 * 32768.0));
}

double Frequency(const std::vector<s16>& s, size_t from, size_t to) {
    if (to > s.size()) to = s.size();
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Places the crossing between two samples by linear interpolation: -100 at index 9 and
            // 300 at index 10 give 9.25. The test above keeps the divisor positive.
            const double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // n crossings span n - 1 periods: five of them from 100 to 420 give 4 * 32000 / 320 = 400 Hz.
    return (crossings - 1) * 32000.0 / (last - first);
}

long FirstAbove(const std::vector<s16>& s, int threshold) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > threshold) return static_cast<long>(i);
    }
    return -1;
}

long LastAbove(const std::vector<s16>& s, int threshold) {
    // Counts one above the index, because an unsigned i could never fall below zero to end the
    // loop.
    for (size_t i = s.size(); i > 0; --i) {
        if (std::abs(s[i - 1]) > threshold) return static_cast<long>(i - 1);
    }
    return -1;
}

// ---- the rig ----------------------------------------------------------------------------

Rig::Rig() {
    // Must be set before AIReset, and the device started after both.
    Host::MutableSettings().audioOut = m_oDir.Join("out.wav");
    AIReset();  // the output the settings now name
    m_pDevice = NOX_NEW NOX::CWIIAudioDevice;
    NOX::g_pWIIAudioDevice = m_pDevice;
    NOX::SAudioParams params;
    EXPECT_EQ(m_pDevice->Initialize(&params, nullptr), 1);
    m_pDevice->SetCoordSystemType(NOX::eCoordSystemLH);
}

Rig::~Rig() {
    m_pDevice->Terminate();
    NOX::NOX_SAFE_DELETE(m_pDevice);
    AIReset();
}

void Rig::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        m_pDevice->Update();
        m_pDevice->Render(nullptr);
        VIWaitForRetrace();
    }
}

Heard Rig::Output() const {
    Host::WavSound wav;
    Heard heard;
    std::string error;
    EXPECT_TRUE(Host::ReadWav(m_oDir.Join("out.wav"), wav, &error)) << error;
    for (u32 i = 0; i < wav.Frames(); ++i) {
        // Samples are interleaved, left first: frame 5 is samples 10 and 11.
        heard.left.push_back(wav.samples[2 * i]);
        heard.right.push_back(wav.samples[2 * i + 1]);
    }
    return heard;
}

Heard Rig::OutputSince(size_t from) const {
    Heard all = Output();
    Heard part;
    // A start past the end yields empty sides instead of an invalid iterator.
    if (from > all.Size()) from = all.Size();
    part.left.assign(all.left.begin() + static_cast<long>(from), all.left.end());
    part.right.assign(all.right.begin() + static_cast<long>(from), all.right.end());
    return part;
}

// Worked out from the audio frames run, without reading the file; taken before an action, it marks
// where OutputSince should start.
size_t Rig::Played() const { return static_cast<size_t>(AIHost::FramesRun()) * AX_SAMPLES_PER_FRAME; }

void WithTestBank::SetUp() {
    // Both bank files and the XML have to be in place before Load.
    PutBank(rig.Files(), "Sfx/Test", TestBank());
    rig.Files().Put("Sfx/Test.xml", TestPackXml());
    ASSERT_EQ(pack.Load("Sfx/Test.xml", false), 1);
}

void WithTestBank::TearDown() {
    // The sounds go before the bank whose samples their voices play.
    for (NOX::ISound*& s : sounds) NOX::Release(s);
}

}  // namespace SoundTest
