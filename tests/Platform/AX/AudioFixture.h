// The voice libraries started in lockstep mode with no output: frames run when the test
// steps them, and each frame's output can be read back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AX.h"
#include "Platform/AXART/AXART.h"
#include "Platform/MIX/MIX.h"
#include "Platform/SP/SP.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Support/SettingsScope.h"

namespace AudioTest {

// A wave bank loaded the way the game loads one: both files whole, 32-byte aligned.
class LoadedBank {
public:
    bool Load(const std::vector<u8>& table, const std::vector<u8>& samples) {
        m_table.assign((table.size() + 31) / 32 * 4 + 4, 0);
        m_samples.assign((samples.size() + 31) / 32 * 4 + 4, 0);
        std::memcpy(m_table.data(), table.data(), table.size());
        std::memcpy(m_samples.data(), samples.data(), samples.size());
        return SPInitSoundTableEx(Table(), static_cast<u32>(table.size()), Samples(),
                                  static_cast<u32>(samples.size())) == TRUE;
    }
    bool Write(const SPBankWriter& writer) {
        std::vector<u8> t, s;
        return writer.Write(t, s) && Load(t, s);
    }
    SPSoundTable* Table() { return reinterpret_cast<SPSoundTable*>(m_table.data()); }
    u8* Samples() { return reinterpret_cast<u8*>(m_samples.data()); }
    SPSoundEntry* Entry(u32 i) { return SPGetSoundEntry(Table(), i); }

private:
    std::vector<u64> m_table, m_samples;  // 8-byte aligned storage
};

class AudioLibraries : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->audioOut.clear();
        AIReset();
        AIInit(nullptr);
        AXInit();
        MIXInit();
        AXARTInit();
    }
    void TearDown() override {
        AXARTQuit();
        MIXQuit();
        AXQuit();
        AIReset();
    }

    // Runs one audio frame and returns its output (left, right interleaved).
    static std::vector<s16> Frame() {
        AIHost::StepFrames(1);
        const s16* out = static_cast<const s16*>(AIGetDMAStartAddr());
        return std::vector<s16>(out, out + AX_SAMPLES_PER_FRAME * 2);
    }
    // The left channel of n frames.
    static std::vector<s16> Left(u32 frames) {
        std::vector<s16> left;
        for (u32 f = 0; f < frames; ++f) {
            std::vector<s16> out = Frame();
            for (u32 i = 0; i < AX_SAMPLES_PER_FRAME; ++i) left.push_back(out[2 * i]);
        }
        return left;
    }

    // A voice playing an entry at unity gain on both sides, not started.
    static AXVPB* Prepare(SPSoundEntry* entry, u32 priority = 16) {
        AXVPB* v = AXAcquireVoice(priority, nullptr, 0);
        if (!v || !entry) return v;
        SPPrepareSound(entry, v, entry->sampleRate);
        AXPBMIX mix{0x8000, 0x8000, 0};
        AXSetVoiceMix(v, &mix);
        return v;
    }

    TestSupport::SettingsScope m_settings;
};

// A mono sound of n samples of a sine.
std::vector<s16> Sine(u32 n, double hz, double rate, double amplitude);

}  // namespace AudioTest
