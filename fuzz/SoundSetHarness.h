// The audio library of the car and track sound set targets: started once for the run over
// the harness's device (lockstep, no output), with one wave pack in memory that a script
// may name as "Sfx\Set", or as the libraries of the tests' scripts (the seeds), "Sfx\Wheels",
// "Sfx\Coll" and "Sfx\Env": looped positional tones, a one-shot positional tone and a
// looped tone without position. The input is the script file itself.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "IOLib/CEnFile.h"
#include "Platform/SP/SPBankWriter.h"
#include "TonalLib/CQW_AudioManager.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/xmliowrap.h"
#include "fuzz/AudioDeviceHarness.h"

namespace SoundSetFuzz {

inline void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    TestSupport::MemoryFileSystem& files = FuzzAudio::Files();
    CEnFile::SetMixerFileSystemFactory(nullptr);  // the game file layer reads the memory files
    NOX::RegisterPlatformClasses();
    xmliowrap::InstallGameFileHooks();
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    const char* names[] = {"Roll", "Roll2", "Brakes", "Gravel", "Hit", "Wind"};
    SPBankWriter bank;
    std::string pack = "<WavePack>\n";
    for (int i = 0; i < 6; ++i) {
        SPBankSound sound;
        for (int s = 0; s < 640; ++s) sound.pcm.push_back(s16(8000.0 * std::sin(0.05 * (i + 1) * s)));
        sound.loop = i != 4;
        bank.Add(sound);
        pack += std::string(" <Wave><szResourceName>") + names[i] + "</szResourceName><szFileName>" + names[i] +
                ".wav</szFileName><fAttenuator>1.0</fAttenuator><iCategory>" +
                std::to_string(i == 5 ? 3 : 1) + "</iCategory><bIs3D>" + (i == 5 ? "false" : "true") +
                "</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>\n";
    }
    std::vector<u8> table, samples;
    bank.Write(table, samples);
    for (const char* base : {"Sfx\\Set", "Sfx\\Wheels", "Sfx\\Coll", "Sfx\\Env"}) {
        files.Put(std::string(base) + ".spt", table.data(), table.size());
        files.Put(std::string(base) + ".spd", samples.data(), samples.size());
        files.Put(std::string(base) + ".xml", pack + "</WavePack>\n");
    }
    CQW_AudioManager::InitManagerWithDevice(NOX::g_pWIIAudioDevice, false, false);
    CEnFile::AllocStaticResources();
}

// The input under the script's name.
inline void PutScript(const char* name, const uint8_t* data, size_t size) {
    FuzzAudio::Files().Put(name, data ? data : reinterpret_cast<const uint8_t*>(""), size);
}

// The set reads the input; when it does, it is checked and driven, copied (the copy checked,
// driven and deleted), and reads the script once more.
template <class Set, class Check, class Drive>
void ReadDriveCopy(Set& set, const char* script, Check check, Drive drive) {
    if (!set.ReadScript(script, false)) return;
    check(set);
    drive(set);
    Set* copy = set.Clone();
    if (copy) {
        check(*copy);
        drive(*copy);
        NOX::NOX_SAFE_DELETE(copy);
    }
    set.ReadScript(script, false);
    check(set);
}

// Every library a set held went back with it.
inline void RequireNoLibraries() {
    if (CQW_AudioManager::GetManager() && CQW_AudioManager::GetManager()->GetSoundLibCount() != 0) __builtin_trap();
}

}  // namespace SoundSetFuzz
