// The engine's audio device of the sound targets: started once for the whole run on the
// lockstep clock with no output, audio frames run by the target itself, and files held
// in memory.
#pragma once
#include "Core/NoxNew.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/ISound.h"
#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/Host/Settings.h"
#include "tests/Support/MemoryFileSystem.h"

namespace FuzzAudio {

inline TestSupport::MemoryFileSystem& Files() {
    static TestSupport::MemoryFileSystem* files = [] {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().audioOut.clear();
        NOX::CWIIAudioDevice* device = NOX_NEW NOX::CWIIAudioDevice;
        NOX::g_pWIIAudioDevice = device;
        NOX::SAudioParams params;
        device->Initialize(&params, nullptr);
        return new TestSupport::MemoryFileSystem;
    }();
    return *files;
}

// A sound played for a few frames as it is, then four times as fast, then stopped.
inline void Play(NOX::ISound* sound, bool loop) {
    sound->SetLoop(loop);
    if (!sound->Play()) return;
    for (int step = 0; step < 2; ++step) {
        NOX::g_pWIIAudioDevice->Update();
        AIHost::StepFrames(3);
        sound->SetPitch(4.0f);
    }
    sound->Pause();
    sound->Play();
    AIHost::StepFrames(1);
    sound->Stop();
}

}  // namespace FuzzAudio
