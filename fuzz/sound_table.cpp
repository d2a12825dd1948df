// Sound tables and single sound files: any bytes are either refused or give sounds whose
// every sample the voices play lies inside the loaded samples.
//
// Input: a 4-byte little-endian length T, then T bytes of ".spt" table, then the ".spd"
// samples; and, read as a whole, a single sound file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AX.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/Host/Settings.h"
#include "Platform/SP/SP.h"
#include "Platform/SP/SPAdpcmFile.h"

namespace {

void StartVoices() {
    static bool started = false;
    if (started) return;
    started = true;
    Host::MutableSettings().clock = Host::ClockMode::Lockstep;
    Host::MutableSettings().audioOut.clear();
    AIInit(nullptr);
    AXInit();
}

// Plays each entry (at most 8) for a few frames, at its own rate and at the fastest.
void Play(SPSoundTable* table) {
    const u32 count = SPGetSoundCount(table);
    for (u32 i = 0; i < count && i < 8; ++i) {
        SPSoundEntry* e = SPGetSoundEntry(table, i);
        AXVPB* v = AXAcquireVoice(10, nullptr, 0);
        if (!v || !e) return;
        SPPrepareSound(e, v, e->sampleRate);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        AIHost::StepFrames(2);
        AXSetVoiceSrcRatio(v, 8.0f);
        AIHost::StepFrames(3);
        AXFreeVoice(v);
    }
}

// An exact-length copy (so a read past its end is caught), 16-byte aligned by new[].
std::unique_ptr<u8[]> Copy(const uint8_t* data, size_t size) {
    std::unique_ptr<u8[]> copy(new u8[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    StartVoices();
    if (size >= 4) {
        const u32 tableBytes = Host::LoadLE32(data);
        if (tableBytes <= size - 4) {
            const size_t sampleBytes = size - 4 - tableBytes;
            std::unique_ptr<u8[]> table = Copy(data + 4, tableBytes);
            std::unique_ptr<u8[]> samples = Copy(data + 4 + tableBytes, sampleBytes);
            auto* t = reinterpret_cast<SPSoundTable*>(table.get());
            if (SPInitSoundTableEx(t, tableBytes, samples.get(), static_cast<u32>(sampleBytes))) Play(t);
        }
    }
    SPFile::AdpcmHeader header;
    if (SPFile::ParseAdpcmHeader(data, size, header)) {
        const u32 dataBytes = static_cast<u32>(size - SPFile::kAdpcmHeaderBytes);
        std::vector<u8> made = SPFile::SingleEntryTable(header, dataBytes);
        std::unique_ptr<u8[]> table = Copy(made.data(), made.size());
        std::unique_ptr<u8[]> samples = Copy(data + SPFile::kAdpcmHeaderBytes, dataBytes);
        auto* t = reinterpret_cast<SPSoundTable*>(table.get());
        if (SPInitSoundTableEx(t, static_cast<u32>(made.size()), samples.get(), dataBytes)) Play(t);
    }
    return 0;
}
