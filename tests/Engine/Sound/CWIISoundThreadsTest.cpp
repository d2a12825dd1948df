// Engine sounds played, paused, moved and stopped on the game's thread while the real-time
// audio thread runs the device's frame callback and mixes their voices, with voices taken
// from sounds by more important ones.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CWIISound3D.h"
#include "Engine/Sound/CWIISoundListener.h"
#include "Engine/Sound/CWIIWaveBank.h"
#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AXHost.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/SettingsScope.h"

using namespace NOX;

// Stresses the hand-over of voices between two threads: 40 sounds, alternately 2D and 3D, are
// driven by a fixed rotation of calls while the real-time audio thread mixes them and competing
// acquisitions take voices away. The main loop also moves the listener and runs the device's
// update and render. There is no check on what is heard. The test passes when nothing crashes or
// hangs and, after all sounds and takers have let go, the device's channel table is empty and the
// platform's voices are all free.
TEST(SoundThreads, SoundsChangeTheirVoicesWhileTheAudioThreadMixesThem) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::RealTime;
    settings->audioOut.clear();
    AIReset();
    TestSupport::MemoryFileSystem files;
    CWIIAudioDevice* device = NOX_NEW CWIIAudioDevice;
    // The global must be set before sounds are created and given waves: without a device,
    // Initialize on a sound returns 0.
    g_pWIIAudioDevice = device;
    SAudioParams params;
    ASSERT_EQ(device->Initialize(&params, nullptr), 1);

    SPBankWriter writer;
    SPBankSound shortOne, looped;
    shortOne.pcm.resize(800);
    looped.pcm.resize(4000);
    for (size_t i = 0; i < looped.pcm.size(); ++i) looped.pcm[i] = static_cast<s16>(8000 * std::sin(i * 0.07));
    for (size_t i = 0; i < shortOne.pcm.size(); ++i) shortOne.pcm[i] = static_cast<s16>(8000 * std::sin(i * 0.2));
    looped.loop = true;
    writer.Add(shortOne);
    writer.Add(looped);
    std::vector<u8> table, samples;
    ASSERT_TRUE(writer.Write(table, samples));
    files.Put("t.spt", table.data(), table.size());
    files.Put("t.spd", samples.data(), samples.size());
    CWIIWaveBank* bank = NOX_NEW CWIIWaveBank;
    ASSERT_EQ(bank->Open("t.spt", false), 1);

    std::vector<ISound*> sounds;
    for (int i = 0; i < 40; ++i) {
        ISound* s = (i & 1) ? CWIISound3D::Create() : CWIISound2D::Create();
        // Every third sound gets the short wave and does not loop, so voices also end by
        // themselves on the audio side; the others loop until stopped or dropped.
        ASSERT_EQ(s->Initialize(bank->GetWave(i % 3 == 0 ? 0 : 1)), 1);
        s->SetLoop(i % 3 != 0);
        s->SetPriority(0.1f * (i % 10));
        sounds.push_back(s);
    }
    std::vector<AXVPB*> takers;
    const u64 framesBefore = AIHost::FramesRun();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    // Both conditions must be met to leave: 400 ms have passed and 20 audio frames have run, so a
    // slow machine still gets real overlap.
    for (int step = 0; std::chrono::steady_clock::now() < end || AIHost::FramesRun() < framesBefore + 20; ++step) {
        ISound* s = sounds[step % sounds.size()];
        // 7 and 40 share no factor, so over 280 steps each sound meets each case once. Sound 0,
        // for example, gets case 0 at step 0 and case 5 at step 40.
        switch (step % 7) {
            case 0: s->Play(); break;
            case 1: s->SetVolume(0.1f * (step % 10)); break;
            case 2: s->SetPitch(0.5f + 0.1f * (step % 20)); break;
            case 3: s->Pause(); break;
            case 4:
                if (s->GetClassId() == CWIISound3D::kClassId) {
                    static_cast<CWIISound3D*>(s)->SetPosition(GVector3(float(step % 13), 0.0f, float(step % 29)));
                }
                s->Play();
                break;
            case 5: s->Stop(); break;
            default:
                // A burst of more important voices takes some of the sounds' voices.
                if (takers.size() < 70) {
                    // Priority 25 outranks a 0.5 sound, whose voice priority is 16. 40 sounds and
                    // 70 takers can want 110 of the 96 voices, so some must lose theirs. A failed
                    // acquisition is skipped.
                    if (AXVPB* v = AXAcquireVoice(25, nullptr, 0)) takers.push_back(v);
                } else {
                    for (AXVPB* v : takers) AXFreeVoice(v);
                    takers.clear();
                }
                break;
        }
        device->GetListener()->SetPosition(GVector3(0.0f, 0.0f, 0.01f * step));
        if (step % 5 == 0) {
            device->Update();
            device->Render(nullptr);
        }
    }
    // The takers' voices go back first, since the check below expects every voice to be free.
    for (AXVPB* v : takers) AXFreeVoice(v);
    for (ISound*& s : sounds) Release(s);
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) {
        EXPECT_EQ(device->GetChannel(i), nullptr) << i;
        EXPECT_EQ(AXHost::Voice(i)->priority, u32(AX_PRIORITY_FREE)) << i;
    }
    Release(bank);
    device->Terminate();
    NOX_SAFE_DELETE(device);
    AIReset();
}
