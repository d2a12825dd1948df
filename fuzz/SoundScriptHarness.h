// The race sound scripts' targets: the audio library over the sound targets' device,
// started once for the run, with three small wave packs in memory, and the fuzz input
// served as the script of a given name. The packs, read through the XML layer's file
// hooks, with their banks in the device's memory files:
//   "Sfx\Talent.xml"  0 Loop (looping, no position), 1 Near (positional), 2 Close (no position)
//   "Sfx\Engine.xml"  0 Low (looping, no position), 1 High (looping, positional),
//                     2 TurnOff, 3 TRANSMISSION (looping) (positional)
//   "Sfx\Kit.xml"     0 Exhaust1 (looping), 1 GearUp, 2 GearDown (positional)
// The engine pack and the kit also stand for the sample disc's "Sfx\TestCarEngine.xml" and
// "Sfx\TestCarKit.xml" (their banks too). The XML scripts are read through the same hooks.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Runtime/WIIRegistrations.h"
#include "IOLib/CEnFile.h"
#include "Platform/SP/SPBankWriter.h"
#include "TonalLib/CQW_AudioManager.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/xmliowrap.h"
#include "fuzz/AudioDeviceHarness.h"

namespace SoundScriptHarness {

struct SWave {
    const char* name;
    bool loop;
    bool positional;
};

struct SPack {
    const char* name;   // without extension
    const char* alias;  // the sample disc's pack it stands for, or null
    std::vector<SWave> waves;
    std::string xml;
};

inline std::vector<SPack>& Packs() {
    static std::vector<SPack> packs = {
        {"Sfx\\Talent", nullptr, {{"Loop", true, false}, {"Near", false, true}, {"Close", false, false}}, {}},
        {"Sfx\\Engine", "Sfx\\TestCarEngine", {{"Low", true, false}, {"High", true, true}, {"TurnOff", false, true}, {"TRANSMISSION", true, true}}, {}},
        {"Sfx\\Kit", "Sfx\\TestCarKit", {{"Exhaust1", true, true}, {"GearUp", false, true}, {"GearDown", false, true}}, {}},
    };
    return packs;
}

// The script the hooks serve and its name.
inline std::string g_script;
inline std::string g_scriptName;

struct SReader {
    const std::string* text;
    size_t at = 0;
};

inline void* Open(const char* name, const char* mode) {
    if (!name || std::strchr(mode, 'w')) return nullptr;
    for (const SPack& pack : Packs()) {
        for (const char* base : {pack.name, pack.alias}) {
            if (base && CEnFile::IsSameFileName(name, (std::string(base) + ".xml").c_str())) return new SReader{&pack.xml};
        }
    }
    if (CEnFile::IsSameFileName(name, g_scriptName.c_str())) return new SReader{&g_script};
    return nullptr;
}

inline int Read(void* buffer, int size, int count, void* file) {
    SReader* r = static_cast<SReader*>(file);
    if (size <= 0 || count <= 0) return 0;
    size_t n = std::min(size_t(size) * size_t(count), r->text->size() - r->at);
    n -= n % size_t(size);
    std::memcpy(buffer, r->text->data() + r->at, n);
    r->at += n;
    return int(n / size_t(size));
}

inline int Close(void* file) {
    delete static_cast<SReader*>(file);
    return 0;
}

// The audio library with the packs, once for the run.
inline void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    TestSupport::MemoryFileSystem& files = FuzzAudio::Files();
    CEnFile::SetMixerFileSystemFactory(nullptr);
    NOX::RegisterPlatformClasses();
    for (SPack& pack : Packs()) {
        SPBankWriter bank;
        pack.xml = "<WavePack>\n";
        int w = 0;
        for (const SWave& wave : pack.waves) {
            SPBankSound sound;
            ++w;
            for (int s = 0; s < 640; ++s) sound.pcm.push_back(s16(8000.0 * std::sin(0.05 * w * s)));
            sound.loop = wave.loop;
            bank.Add(sound);
            pack.xml += std::string(" <Wave><szResourceName>") + wave.name + "</szResourceName><szFileName>" + wave.name +
                        ".wav</szFileName><fAttenuator>1.0</fAttenuator><iCategory>1</iCategory><bIs3D>" +
                        (wave.positional ? "true" : "false") + "</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>\n";
        }
        pack.xml += "</WavePack>\n";
        std::vector<u8> table, samples;
        if (!bank.Write(table, samples)) continue;
        for (const char* base : {pack.name, pack.alias}) {
            if (!base) continue;
            files.Put(std::string(base) + ".spt", table.data(), table.size());
            files.Put(std::string(base) + ".spd", samples.data(), samples.size());
        }
    }
    CQW_AudioManager::InitManagerWithDevice(NOX::g_pWIIAudioDevice, false, false);
}

// Serves the input as the XML script of that name (the XML layer reading text).
inline void ServeXml(const char* scriptName, const uint8_t* data, size_t size) {
    Start();
    xmliowrap::s_pfOpenFile = &Open;
    xmliowrap::s_pfReadFileBuffer = &Read;
    xmliowrap::s_pfCloseFile = &Close;
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    g_scriptName = scriptName;
    g_script.assign(reinterpret_cast<const char*>(data), size);
}

// Every library the objects of an input held went back with them.
inline bool AllLibrariesReleased() {
    return !CQW_AudioManager::GetManager() || CQW_AudioManager::GetManager()->GetSoundLibCount() == 0;
}

}  // namespace SoundScriptHarness
