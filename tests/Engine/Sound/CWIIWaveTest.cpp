// Single sound files: the wave that reads one, and sounds that load one on their own.
#include <gtest/gtest.h>

#include "Core/CExtMemAllocatorBase.h"
#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CWIIWave.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/MEM/MEM.h"
#include "Platform/SP/SPAdpcmFile.h"
#include "tests/Engine/Sound/SoundTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Support/FuzzSeeds.h"

using namespace NOX;

namespace {

// The 440 Hz one-shot as a single sound file, the way tools/adpcmwrite writes one.
std::string BeepFile(bool loop = false) {
    // 16000 samples at 32000 Hz make half a second of sound, a length the playing test measures
    // again in the output.
    SPBankSound beep;
    beep.pcm = SoundTest::Tone(440.0, 16000, 32000, 0.5);
    beep.loop = loop;
    std::vector<u8> file;
    std::string error;
    // A plain EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(SPWriteAdpcmFile(beep, file, &error)) << error;
    return std::string(file.begin(), file.end());
}

}  // namespace

TEST(SoundFiles, AWaveReadsTheHeaderIntoItsEntryAndTheSamplesAfterIt) {
    EngineTest::Scope scope;
    TestSupport::MemoryFileSystem files;
    const std::string bytes = BeepFile(true);
    files.Put("beep.dsp", bytes);
    CWIIWave* wave = NOX_NEW CWIIWave;
    // The entry passed in decides how Open treats the file: a zeroed one makes it parse the
    // 96-byte header, while the looped type further down leaves the header unread.
    const SPSoundEntry header{};
    ASSERT_EQ(wave->Open("beep.dsp", &header, 1, nullptr), 1);
    EXPECT_FALSE(wave->IsInMemory());
    EXPECT_EQ(wave->GetSize(), bytes.size() - 96);
    const SPSoundEntry& e = wave->GetSampleEntry();
    EXPECT_EQ(e.type, u32(SP_TYPE_ADPCM_LOOPED));
    EXPECT_EQ(e.sampleRate, 32000u);
    // The header is big-endian whatever the host, so the expected values go through LoadBE32
    // instead of a cast.
    EXPECT_EQ(e.loopAddr, Host::LoadBE32(reinterpret_cast<const u8*>(bytes.data()) + 0x10));
    EXPECT_EQ(e.endAddr, Host::LoadBE32(reinterpret_cast<const u8*>(bytes.data()) + 0x14));
    EXPECT_EQ(e.loopEndAddr, e.endAddr);
    ASSERT_NE(e.adpcm, nullptr);
    // The coefficients are 16-bit values starting at 0x1C, so coef[1] lies at 0x1C + 2 = 0x1E.
    EXPECT_EQ(e.adpcm->coef[1], static_cast<s16>(Host::LoadBE16(reinterpret_cast<const u8*>(bytes.data()) + 0x1E)));
    // The buffer is as large as the whole file, so Read is asked for 96 bytes more than the wave
    // has. It still succeeds and reports the shorter count.
    std::vector<u8> buffer(bytes.size());
    unsigned int read = 0;
    ASSERT_EQ(wave->Read(buffer.data(), static_cast<u32>(buffer.size()), &read), 1);
    EXPECT_EQ(read, bytes.size() - 96);
    EXPECT_EQ(0, std::memcmp(buffer.data(), bytes.data() + 96, read));
    // ResetFile goes back to the first sample, not to the start of the file: the next 8 bytes
    // match offset 96.
    ASSERT_EQ(wave->ResetFile(), 1);
    ASSERT_EQ(wave->Read(buffer.data(), 8, &read), 1);
    EXPECT_EQ(read, 8u);
    EXPECT_EQ(0, std::memcmp(buffer.data(), bytes.data() + 96, 8));
    EXPECT_EQ(wave->Read(nullptr, 8, &read), 0);
    EXPECT_EQ(wave->Write(8, buffer.data(), &read), 0);
    Release(wave);

    // Another mode opens nothing; a file of another kind stays at its start.
    CWIIWave other;
    // Mode 0 reports success although no file is held, so a return of 1 alone does not mean the
    // wave can be read.
    EXPECT_EQ(other.Open("beep.dsp", &header, 0, nullptr), 1);
    EXPECT_EQ(other.ResetFile(), 0);  // nothing to go back to
    const SPSoundEntry stream{SP_TYPE_ADPCM_LOOPED, 0, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(other.Open("beep.dsp", &stream, 1, nullptr), 1);
    // The size comes from the parsed header step, so it stays 0 here even though the file was
    // opened.
    EXPECT_EQ(other.GetSize(), 0u);
    EXPECT_EQ(other.Open("missing.dsp", &header, 1, nullptr), 0);
    EXPECT_EQ(other.Open(nullptr, &header, 1, nullptr), 0);
}

TEST(SoundFiles, AHeaderTheSoundTableLibraryRefusesOpensNothing) {
    EngineTest::Scope scope;
    TestSupport::MemoryFileSystem files;
    const std::string good = BeepFile();
    // Works on a fresh copy of the good file, so a patched case has one broken field and nothing
    // else can be the cause of the refusal.
    auto patched = [&](size_t at, u32 value) {
        std::string bytes = good;
        Host::StoreBE32(reinterpret_cast<u8*>(&bytes[at]), value);
        return bytes;
    };
    // End addresses count 4-bit nibbles, two to a byte. N bytes of samples hold nibbles 0 to 2N -
    // 1, so an end of 2N is the first one past the data. The short case stops at 95 bytes, one
    // less than the header.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"shorter than its header", good.substr(0, 95)},
        {"a rate of 0", patched(0x08, 0)},
        {"an end past the data", patched(0x14, static_cast<u32>((good.size() - 96) * 2))},
        {"a start past the end", patched(0x18, 0xFFFFFF00u)},
        {"another format", patched(0x0C, 0x00000001u)},
    };
    for (const auto& c : cases) {
        files.Put("bad.dsp", c.bytes);
        // A new wave per case, so the size of 0 cannot be left over from an earlier round.
        CWIIWave wave;
        const SPSoundEntry header{};
        EXPECT_EQ(wave.Open("bad.dsp", &header, 1, nullptr), 0) << c.what;
        EXPECT_EQ(wave.GetSize(), 0u) << c.what;
    }
}

TEST(SoundFiles, ABankWaveIsTheSamplesBetweenItsLoopStartAndItsEnd) {
    alignas(32) static s16 samples[64];
    // A sample holds its own index, so a value read back tells which position it came from.
    for (int i = 0; i < 64; ++i) samples[i] = static_cast<s16>(i);
    // The range runs from sample 4 up to, but not including, sample 20: 16 samples, or 32 bytes.
    SPSoundEntry entry{SP_TYPE_PCM16_ONESHOT, 32000, AXPcm16Address(samples + 4), 0, AXPcm16Address(samples + 20),
                       AXPcm16Address(samples + 4), nullptr};
    CWIIWave wave;
    EXPECT_EQ(wave.OpenFromMemory(nullptr, 0, &entry, 1, nullptr), 1);
    EXPECT_TRUE(wave.IsInMemory());
    // Zeroed so that copy[16] shows whether Read wrote past the end. The call offers room for 64
    // samples and gets 16, with values 4 to 19.
    s16 copy[64] = {};
    unsigned int read = 0;
    ASSERT_EQ(wave.Read(reinterpret_cast<u8*>(copy), sizeof copy, &read), 1);
    EXPECT_EQ(read, 16u * 2);
    EXPECT_EQ(copy[0], 4);
    EXPECT_EQ(copy[15], 19);
    EXPECT_EQ(copy[16], 0);
    EXPECT_EQ(wave.ResetFile(), 1);
    // Unlike Open on a file with mode 0, opening from memory in mode 2 is reported as a failure.
    EXPECT_EQ(wave.OpenFromMemory(nullptr, 0, &entry, 2, nullptr), 0);
}

TEST(SoundFiles, ASoundLoadsItsFileAndPlaysItTheSame) {
    SoundTest::Rig rig;
    rig.Files().Put("Sfx/beep.dsp", BeepFile());
    // Taken before the load: the free space must shrink while the samples are held and return to
    // exactly this figure after Terminate, before the sound itself is released.
    const u32 before = EngineTest::HeapWatch::FreeExternalBytes();
    ISound* s = CWIISound2D::Create();
    ASSERT_EQ(s->InitializeFromFile("Sfx/beep.dsp"), 1);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    EXPECT_EQ(s->GetBaseFrequency(), 32000u);
    CWIISound* sound = static_cast<CWIISound*>(s);
    EXPECT_EQ(sound->GetSampleDataSize(), BeepFile().size() - 96);
    EXPECT_EQ(sound->GetWave()->GetRefCount(), 1);  // the sound's own
    EXPECT_LT(EngineTest::HeapWatch::FreeExternalBytes(), before);

    // Marks the output played so far, so that the measurements below cover this sound alone.
    const size_t from = rig.Played();
    ASSERT_EQ(s->Play(), 1);
    // Enough frames for the half second to run out, which the STOPPED status below relies on.
    rig.Frames(33);
    SoundTest::Heard h = rig.OutputSince(from);
    const long first = SoundTest::FirstAbove(h.left, 200);
    const long last = SoundTest::LastAbove(h.left, 200);
    // The sine starts and ends near zero, below the threshold of 200, so a few samples are lost at
    // the edges. The tolerance of 40 is about half a period: 32000 / 440 is roughly 73 samples.
    EXPECT_NEAR(last - first, 16000, 40);
    EXPECT_NEAR(SoundTest::Frequency(h.left, first, last), 440.0, 1.0);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);

    EXPECT_EQ(s->Terminate(), 1);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(EngineTest::HeapWatch::FreeExternalBytes(), before);
    Release(s);
}

TEST(SoundFiles, AFileThatCannotBeLoadedLeavesTheSoundWithoutAWave) {
    SoundTest::Rig rig;
    std::string refused = BeepFile();
    Host::StoreBE32(reinterpret_cast<u8*>(&refused[0x14]), 0x7FFFFFFFu);  // the end far past the data
    rig.Files().Put("Sfx/beep.dsp", BeepFile());
    rig.Files().Put("Sfx/refused.dsp", refused);
    rig.Files().Put("Sfx/empty.dsp", BeepFile().substr(0, 96));
    // A sound that had a file lets it go before it tries the next.
    ISound* s = CWIISound2D::Create();
    {
        // Opened after Create, so the sound object is part of the baseline and the balance covers
        // just the two loads.
        EngineTest::HeapWatch heaps;
        ASSERT_EQ(s->InitializeFromFile("Sfx/beep.dsp"), 1);
        EXPECT_EQ(s->InitializeFromFile("Sfx/beep.dsp"), 1);
        ASSERT_EQ(s->Terminate(), 1);
        EXPECT_TRUE(heaps.Balanced());
    }
    // A failed load leaves no trace of the file loaded before either.
    ASSERT_EQ(s->InitializeFromFile("Sfx/beep.dsp"), 1);
    // This failure also drops the beep before the loop starts. Otherwise the first watch would
    // count the beep's memory in its baseline and see it freed.
    EXPECT_EQ(s->InitializeFromFile("Sfx/missing.dsp"), 0);
    EXPECT_EQ(static_cast<CWIISound*>(s)->GetSampleDataSize(), 0u);
    for (const char* name : {"Sfx/missing.dsp", "Sfx/refused.dsp", "Sfx/empty.dsp"}) {
        EngineTest::HeapWatch again;
        EXPECT_EQ(s->InitializeFromFile(name), 0) << name;
        EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE) << name;
        EXPECT_EQ(static_cast<CWIISound*>(s)->GetWave(), nullptr) << name;
        EXPECT_EQ(s->Play(), 0) << name;
        EXPECT_TRUE(again.Balanced()) << name;
    }
    // No room in the external heap for the samples.
    MEMHeapHandle heap = CExtMemAllocatorBase::s_ExtMemHandle;
    // Leaves about 1024 bytes in the largest free block, while 16000 samples at four bits each
    // need at least 8000.
    void* filler = MEMAllocFromExpHeapEx(heap, MEMGetAllocatableSizeForExpHeapEx(heap, 32) - 1024, 32);
    ASSERT_NE(filler, nullptr);
    {
        // Opened once the filler is in place, so the filler does not count against the failed
        // load.
        EngineTest::HeapWatch full;
        EXPECT_EQ(s->InitializeFromFile("Sfx/beep.dsp"), 0);
        EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
        EXPECT_TRUE(full.Balanced());
    }
    MEMFreeToExpHeap(heap, filler);
    Release(s);
}

TEST(SoundFiles, WithoutAnAudioDeviceNoFileIsLoaded) {
    EngineTest::Scope scope;
    TestSupport::MemoryFileSystem files;
    files.Put("Sfx/beep.dsp", BeepFile());
    // Guards the premise: with a device left over from elsewhere, the refusal below would prove
    // nothing about its absence.
    ASSERT_EQ(g_pWIIAudioDevice, nullptr);
    EngineTest::HeapWatch heaps;
    {
        // Created inside the watch, so the sound object has to be given back too, not just what
        // the load took.
        ISound* s = CWIISound2D::Create();
        EXPECT_EQ(s->InitializeFromFile("Sfx/beep.dsp"), 0);
        EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
        Release(s);
    }
    EXPECT_TRUE(heaps.Balanced());
}

TEST(SoundFiles, TheSeedOfTheSoundFileTargetIsTheBeep) { TestSupport::MatchSeed("sound_file", "beep", BeepFile()); }
