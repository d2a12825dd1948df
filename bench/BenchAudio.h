// The engine's audio device as the sound benchmarks use it: on the lockstep clock with no
// output, files in memory that the game file layer reads directly, the game's XML layer
// reading text XML first, and the audio library started over the device once a benchmark
// has put its files in (Start). Everything is put back when it goes; the benchmark's sound
// objects go before it.
#pragma once
#include "Core/NoxNew.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CMixerFileSystem.h"
#include "Platform/AI/AI.h"
#include "Platform/Host/Settings.h"
#include "TonalLib/CQW_AudioManager.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/Support/MemoryFileSystem.h"

struct BenchAudio {
    TestSupport::MemoryFileSystem files;
    NOX::CWIIAudioDevice* device = nullptr;

    BenchAudio() {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().audioOut.clear();
        CEnFile::SetMixerFileSystemFactory(nullptr);
        CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        NOX::RegisterPlatformClasses();
        AIReset();
        device = NOX_NEW NOX::CWIIAudioDevice;
        NOX::g_pWIIAudioDevice = device;
        NOX::SAudioParams params;
        device->Initialize(&params, nullptr);
    }
    ~BenchAudio() {
        CQW_AudioManager::CloseManager(true);
        device->Terminate();
        NOX::NOX_SAFE_DELETE(device);
        AIReset();
        CEnFile::SetMixerFileSystemFactory(&CMixerFileSystem::Create);
    }
    BenchAudio(const BenchAudio&) = delete;
    BenchAudio& operator=(const BenchAudio&) = delete;

    void Start() { CQW_AudioManager::InitManagerWithDevice(device, false, false); }
};
