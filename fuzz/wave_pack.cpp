// Wave packs with their banks: any pack, table and samples are refused or give records
// whose waves play inside the loaded samples. The pack is read through the game's XML
// layer (its text parsed), the bank through the engine's file API.
//
// Input: the pack's XML, the ".spt" and the ".spd", joined as FuzzParts does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CWIIWave.h"
#include "Engine/Sound/CWavePack.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/xmliowrap.h"
#include "fuzz/AudioDeviceHarness.h"
#include "fuzz/FuzzParts.h"

namespace {

// The pack's text, handed to the XML layer in place of a game file.
std::string g_pack;

struct Reader {
    size_t at = 0;
};

void* OpenPack(const char* name, const char* mode) {
    if (!name || std::strcmp(name, "Sfx\\Fuzz.xml") != 0 || std::strchr(mode, 'w')) return nullptr;
    return new Reader;
}

int ReadPack(void* buffer, int size, int count, void* file) {
    Reader* r = static_cast<Reader*>(file);
    if (size <= 0 || count <= 0) return 0;
    size_t n = std::min(size_t(size) * size_t(count), g_pack.size() - r->at);
    n -= n % size_t(size);
    std::memcpy(buffer, g_pack.data() + r->at, n);
    r->at += n;
    return int(n / size_t(size));
}

int ClosePack(void* file) {
    delete static_cast<Reader*>(file);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    TestSupport::MemoryFileSystem& files = FuzzAudio::Files();
    xmliowrap::s_pfOpenFile = &OpenPack;
    xmliowrap::s_pfReadFileBuffer = &ReadPack;
    xmliowrap::s_pfCloseFile = &ClosePack;
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);

    const std::vector<std::string> parts = FuzzParts::Split(data, size, 3);
    g_pack = parts[0];
    files.Put("Sfx\\Fuzz.spt", parts[1]);
    files.Put("Sfx\\Fuzz.spd", parts[2]);
    CWavePack pack;
    if (pack.Load("Sfx\\Fuzz.xml", false)) {
        for (int i = 0; i < pack.GetWavesNumber() && i < 8; ++i) {
            const CWavePack::SWave* wave = pack.GetWave(i);
            for (u8 c = 0; c < wave->GetWavesCount() && c < 2; ++c) {
                if (!wave->waves[c]) continue;
                NOX::ISound* sound = NOX::CWIISound2D::Create();
                if (sound->Initialize(wave->waves[c])) FuzzAudio::Play(sound, (i & 1) != 0);
                NOX::Release(sound);
            }
        }
    }
    return 0;
}
