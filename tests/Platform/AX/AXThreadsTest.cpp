// The audio thread of real-time mode mixing while the game changes voices from its own
// thread, as the engine does: voices, articulation and mixing all at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AXHost.h"
#include "Platform/AXART/AXART.h"
#include "Platform/MIX/MIX.h"
#include "Platform/OS/OS.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Support/SettingsScope.h"

namespace {

std::atomic<u32> g_drops{0};
void Drop(void*) { ++g_drops; }
void Service() {
    AXARTServiceSounds();
    MIXUpdateSettings();
}

}  // namespace

TEST(AXThreads, TheAudioThreadMixesWhileTheGameChangesVoices) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::RealTime;
    settings->audioOut.clear();
    AIReset();
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXARTInit();
    AXRegisterCallback(&Service);

    SPBankSound s;
    s.pcm.assign(3000, 1000);
    for (size_t i = 0; i < s.pcm.size(); ++i) s.pcm[i] = static_cast<s16>((i * 37) % 2000 - 1000);
    s.loop = true;
    SPBankWriter writer;
    writer.Add(s);
    std::vector<u8> t, d;
    ASSERT_TRUE(writer.Write(t, d));
    std::vector<u64> table(t.size() / 8 + 1), samples(d.size() / 8 + 1);
    std::memcpy(table.data(), t.data(), t.size());
    std::memcpy(samples.data(), d.data(), d.size());
    auto* st = reinterpret_cast<SPSoundTable*>(table.data());
    ASSERT_TRUE(SPInitSoundTableEx(st, static_cast<u32>(t.size()), reinterpret_cast<u8*>(samples.data()),
                                   static_cast<u32>(d.size())));

    struct Playing {
        AXVPB* voice = nullptr;
        AXART_SOUND sound{};
        AXART_VOLUME volume{};
    };
    std::vector<Playing> playing(120);
    const u64 start = AIHost::FramesRun();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    u32 round = 0;
    // At least one pass over every slot, however slowly the mixing lets the game run:
    // more slots than voices, so the last acquisitions of the pass must drop voices.
    while (round < playing.size() || std::chrono::steady_clock::now() < until) {
        Playing& p = playing[round % playing.size()];
        BOOL level = OSDisableInterrupts();
        if (p.voice) {
            AXARTRemoveSound(&p.sound);
            AXFreeVoice(p.voice);  // may already be another's: then nothing happens
            p.voice = nullptr;
        }
        AXVPB* v = AXAcquireVoice(1 + round % 30, &Drop, round);
        if (v) {
            SPPrepareSound(SPGetSoundEntry(st, 0), v, 32000);
            AXARTInitSound(&p.sound, v, 32000);
            AXARTInitArtVolume(&p.volume);
            p.volume.attenuation = -static_cast<s32>(round % 200) * 65536;
            AXARTAddArticulator(&p.sound, &p.volume.art);
            AXARTAddSound(&p.sound);
            AXSetVoiceState(v, AX_PB_STATE_RUN);
            p.voice = v;
        }
        OSRestoreInterrupts(level);
        ++round;
        if (round % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const u64 frames = AIHost::FramesRun() - start;
    AXQuit();
    AXARTQuit();
    MIXQuit();
    AIReset();
    EXPECT_GT(frames, 30u);  // the thread kept mixing: 100 frames would be real time
    EXPECT_GT(g_drops.load(), 0u);
}
