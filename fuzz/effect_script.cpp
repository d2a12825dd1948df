// The talents' effect scripts ("Sfx\TigerSound.xml", the crash and stamina effects') on any bytes,
// with a wave pack of three short sounds (two without position, one positional) that a
// script may name as "Sfx\Talent.spt". A script is refused or gives an effect whose
// settings, sounds and closing sample stay inside their tables; the effect is then driven
// through a start, its fades, a suspension, an end, a stop, a reset and a copy.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "IOLib/CEnFile.h"
#include "Platform/SP/SPBankWriter.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/xmliowrap.h"
#include "fuzz/AudioDeviceHarness.h"

namespace {

const char* const kPack =
    "<WavePack>\n"
    " <Wave><szResourceName>Loop</szResourceName><szFileName>loop.wav</szFileName><fAttenuator>1.0</fAttenuator>"
    "<iCategory>5</iCategory><bIs3D>false</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>\n"
    " <Wave><szResourceName>Near</szResourceName><szFileName>near.wav</szFileName><fAttenuator>1.0</fAttenuator>"
    "<iCategory>1</iCategory><bIs3D>true</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>\n"
    " <Wave><szResourceName>Close</szResourceName><szFileName>close.wav</szFileName><fAttenuator>1.0</fAttenuator>"
    "<iCategory>5</iCategory><bIs3D>false</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>\n"
    "</WavePack>\n";

// The script's text, and the pack's, handed to the XML layer in place of game files.
std::string g_script;

struct Reader {
    const std::string* text;
    size_t at = 0;
};

void* Open(const char* name, const char* mode) {
    if (!name || std::strchr(mode, 'w')) return nullptr;
    static const std::string pack = kPack;
    if (CEnFile::IsSameFileName(name, "Sfx\\Talent.xml")) return new Reader{&pack};
    if (CEnFile::IsSameFileName(name, "Sfx\\TigerSound.xml")) return new Reader{&g_script};
    return nullptr;
}

int Read(void* buffer, int size, int count, void* file) {
    Reader* r = static_cast<Reader*>(file);
    if (size <= 0 || count <= 0) return 0;
    size_t n = std::min(size_t(size) * size_t(count), r->text->size() - r->at);
    n -= n % size_t(size);
    std::memcpy(buffer, r->text->data() + r->at, n);
    r->at += n;
    return int(n / size_t(size));
}

int Close(void* file) {
    delete static_cast<Reader*>(file);
    return 0;
}

// The audio library over the harness's device, once for the run, with the pack's bank.
void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    TestSupport::MemoryFileSystem& files = FuzzAudio::Files();
    CEnFile::SetMixerFileSystemFactory(nullptr);
    NOX::RegisterPlatformClasses();
    SPBankWriter bank;
    for (int i = 0; i < 3; ++i) {
        SPBankSound sound;
        for (int s = 0; s < 640; ++s) sound.pcm.push_back(s16(8000.0 * std::sin(0.05 * (i + 1) * s)));
        sound.loop = i == 0;
        bank.Add(sound);
    }
    std::vector<u8> table, samples;
    if (bank.Write(table, samples)) {
        files.Put("Sfx\\Talent.spt", table.data(), table.size());
        files.Put("Sfx\\Talent.spd", samples.data(), samples.size());
    }
    CQW_AudioManager::InitManagerWithDevice(NOX::g_pWIIAudioDevice, false, false);
}

void Check(const CQW_SoundEffect& effect) {
    const int sounds = effect.GetSoundLib() ? effect.GetSoundLib()->GetSoundsNumber() : 0;
    for (int j = 0; j < CQW_SoundEffect::kNumSlots; ++j) {
        if (effect.GetSound(j) && j >= sounds) __builtin_trap();
    }
    if (std::memchr(effect.GetScriptName(), 0, CQW_SoundEffect::kScriptNameSize) == nullptr) __builtin_trap();
}

void Drive(CQW_SoundEffect& effect) {
    effect.DoEffect(1.0f);
    for (int i = 0; i < 4; ++i) effect.Process(60);
    effect.Suspend(true);
    effect.DoEffect(0.5f);
    effect.Process(30);
    effect.Suspend(false);
    effect.DoEffect(0.0f);
    for (int i = 0; i < 4; ++i) effect.Process(INT32_MAX / 2);
    effect.DoEffect(1.0f);
    effect.StopEffect();
    effect.DoEffect(1.0f);
    effect.Reset();
    effect.Process(16);
    CQW_SoundEffect* copy = effect.Clone();
    if (copy) {
        Check(*copy);
        copy->DoEffect(1.0f);
        copy->Process(16);
        NOX::NOX_SAFE_DELETE(copy);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    Start();
    xmliowrap::s_pfOpenFile = &Open;
    xmliowrap::s_pfReadFileBuffer = &Read;
    xmliowrap::s_pfCloseFile = &Close;
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    g_script.assign(reinterpret_cast<const char*>(data), size);
    {
        DUX_TigerEffectSound rewind;
        if (rewind.Load(DUX_TigerEffectSound::kScript, false)) {
            Check(rewind);
            const int closing = rewind.GetClosingSample();
            if (closing < -1 || closing >= CQW_SoundEffect::kNumSlots) __builtin_trap();
            Drive(rewind);
        }
        DUX_CrashEffectSound crash;
        if (crash.Load(DUX_TigerEffectSound::kScript, false)) {
            Check(crash);
            Drive(crash);
        }
        DUX_StaminaEffectSound stamina;
        if (stamina.Load(DUX_TigerEffectSound::kScript, false)) {
            Check(stamina);
            for (float ratio : {1.0f, 0.5f, 0.0f, -1.0f})
                for (int i = 0; i < 6; ++i) stamina.DoIntimidation(100, ratio);
            Drive(stamina);
        }
    }
    // Every library the effects held went back with them.
    if (CQW_AudioManager::GetManager() && CQW_AudioManager::GetManager()->GetSoundLibCount() != 0) __builtin_trap();
    return 0;
}
