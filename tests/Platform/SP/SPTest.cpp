// Sound tables and single sound files: what the writer stores, what initialisation
// makes of it, and every way a bad file is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Platform/AX/AXAdpcm.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/SP/SPAdpcmFile.h"
#include "tests/Platform/AX/AudioFixture.h"

using namespace AudioTest;

namespace {

// Checks sound tables and single ADPCM files by writing them, loading them and damaging them.
// BankOfThree supplies the bank for the table tests: a one-shot ADPCM sound, a looped one and a
// PCM16 one, in an order the tests rely on when they pick entries by index or byte offset.
// Initialisation turns offsets into the sample data into addresses, counted in nibbles for ADPCM
// and in samples for PCM16. The table and header refusal tests start from valid bytes and change
// one thing at a time, so a refusal can be put down to that change.
void BankOfThree(std::vector<u8>& table, std::vector<u8>& samples) {
    SPBankWriter writer;
    SPBankSound a;
    a.pcm = Sine(100, 440, 32000, 0.5);
    SPBankSound b;
    b.pcm = Sine(300, 220, 22050, 0.5);
    b.sampleRate = 22050;
    b.loop = true;
    b.loopStart = 40;
    b.loopEnd = 250;
    SPBankSound c;
    c.pcm = Sine(64, 100, 8000, 0.5);
    c.sampleRate = 8000;
    c.format = SPBankSound::Format::Pcm16;
    writer.Add(a);
    writer.Add(b);
    writer.Add(c);
    ASSERT_TRUE(writer.Write(table, samples));
}

}  // namespace

TEST(SPTable, InitialisationGivesEntriesOfTheLoadedSamples) {
    std::vector<u8> table, samples;
    BankOfThree(table, samples);
    EXPECT_EQ(table.size() % 32, 0u);
    EXPECT_EQ(samples.size() % 32, 0u);
    LoadedBank bank;
    ASSERT_TRUE(bank.Load(table, samples));
    ASSERT_EQ(SPGetSoundCount(bank.Table()), 3u);
    EXPECT_EQ(SPGetSoundEntry(bank.Table(), 3), nullptr);

    // ADPCM addresses count 4-bit nibbles, so the base of the sample memory is taken in that unit
    // too.
    const u64 nibbles = AXNibbleAddress(bank.Samples());
    SPSoundEntry* a = bank.Entry(0);
    EXPECT_EQ(a->type, u32(SP_TYPE_ADPCM_ONESHOT));
    EXPECT_EQ(a->sampleRate, 32000u);
    // An ADPCM frame is 16 nibbles: 2 of header, then 14 samples. The first sample is therefore at
    // nibble 2, and sample 99 = 7 * 14 + 1 is at 7 * 16 + 2 + 1 = 115. The end address is that of
    // the last sample, not one past it.
    EXPECT_EQ(a->currentAddr, nibbles + 2);
    EXPECT_EQ(a->endAddr, nibbles + AXAdpcm::NibbleOfSample(99));
    ASSERT_NE(a->adpcm, nullptr);
    EXPECT_GE(reinterpret_cast<u8*>(a->adpcm), reinterpret_cast<u8*>(bank.Table()));
    // The decoder state starts from the header byte of the sound's first frame.
    EXPECT_EQ(a->adpcm->pred_scale, bank.Samples()[0]);

    SPSoundEntry* b = bank.Entry(1);
    EXPECT_EQ(b->type, u32(SP_TYPE_ADPCM_LOOPED));
    const u64 bStart = nibbles + 2 * 64;  // the first sound's 64 bytes, 32-byte aligned
    EXPECT_EQ(b->currentAddr, bStart + 2);
    // Loop points count from the sound's own start: sample 40 is at nibble 2 * 16 + 2 + 12 = 46
    // and sample 250 at 17 * 16 + 2 + 12 = 286.
    EXPECT_EQ(b->loopAddr, bStart + AXAdpcm::NibbleOfSample(40));
    EXPECT_EQ(b->loopEndAddr, bStart + AXAdpcm::NibbleOfSample(250));
    EXPECT_EQ(b->endAddr, bStart + AXAdpcm::NibbleOfSample(299));

    SPSoundEntry* c = bank.Entry(2);
    EXPECT_EQ(c->type, u32(SP_TYPE_PCM16_ONESHOT));
    EXPECT_EQ(c->adpcm, nullptr);
    // PCM16 addresses count 16-bit samples, so doubling one gives the byte address in host memory.
    const s16* pcm = reinterpret_cast<const s16*>(static_cast<uintptr_t>(c->currentAddr * 2));
    EXPECT_EQ(pcm[10], Sine(64, 100, 8000, 0.5)[10]);
    EXPECT_EQ(c->endAddr, c->currentAddr + 63);

    // A table is initialised once: a second call refuses it and it keeps serving entries.
    EXPECT_FALSE(SPInitSoundTable(bank.Table(), bank.Samples(), nullptr));
    EXPECT_EQ(bank.Entry(2), c);
}

TEST(SPTable, BadTablesAreRefusedAndLeftAsTheyWere) {
    std::vector<u8> table, samples;
    BankOfThree(table, samples);
    using Edit = std::function<void(std::vector<u8>& t, std::vector<u8>& s, u32& tableBytes, u32& sampleBytes)>;
    // The edits below rely on the layout of an entry: type at byte 0, sample rate at 4, loop start
    // at 8, loop end at 16, end at 24, start at 32 and the offset of the decoder state at 40.
    const u32 e1 = SP_TABLE_HEADER_BYTES + SP_ENTRY_BYTES;  // the second entry
    // A written table holds nibble offsets for ADPCM, so s.size() * 2 is the first one past the
    // samples. The wrapping case stores 2^64 - 48: adding a length of 48 or more to it overflows
    // to a small sum that would seem to be in range.
    const struct {
        const char* what;
        Edit edit;
    } cases[] = {
        {"truncated table", [](auto&, auto&, u32& tb, u32&) { tb -= 32; }},
        {"truncated samples", [](auto&, auto&, u32&, u32& sb) { sb -= 1; }},
        {"shorter than a header", [](auto&, auto&, u32& tb, u32&) { tb = 12; }},
        {"not a sound table", [](auto& t, auto&, u32&, u32&) { t[4] ^= 0xFF; }},
        {"too many entries", [](auto& t, auto&, u32&, u32&) { Host::StoreLE32(&t[0], 200); }},
        {"far too many entries", [](auto& t, auto&, u32&, u32&) { Host::StoreLE32(&t[0], 0xFFFFFFFF); }},
        {"unknown type", [=](auto& t, auto&, u32&, u32&) { Host::StoreLE32(&t[e1], 9); }},
        {"no sample rate", [=](auto& t, auto&, u32&, u32&) { Host::StoreLE32(&t[e1 + 4], 0); }},
        {"end past the samples", [=](auto& t, auto& s, u32&, u32&) { Host::StoreLE64(&t[e1 + 24], s.size() * 2); }},
        {"loop after its end", [=](auto& t, auto&, u32&, u32&) { Host::StoreLE64(&t[e1 + 8], Host::LoadLE64(&t[e1 + 16]) + 1); }},
        {"start after the end", [=](auto& t, auto&, u32&, u32&) { Host::StoreLE64(&t[e1 + 32], Host::LoadLE64(&t[e1 + 24]) + 1); }},
        {"decoder state outside", [=](auto& t, auto&, u32&, u32&) { Host::StoreLE64(&t[e1 + 40], t.size() - 8); }},
        {"decoder state offset wrapping", [=](auto& t, auto&, u32&, u32&) { Host::StoreLE64(&t[e1 + 40], ~u64(0) - 47); }},
        {"decoder state over the entries", [=](auto& t, auto&, u32&, u32&) { Host::StoreLE64(&t[e1 + 40], 16); }},
        {"decoder state shared", [=](auto& t, auto&, u32&, u32&) {
             // Gives the second sound the first one's decoder state; two entries may not share
             // one.
             Host::StoreLE64(&t[e1 + 40], Host::LoadLE64(&t[SP_TABLE_HEADER_BYTES + 40]));
         }},
        {"decoder state on PCM", [=](auto& t, auto&, u32&, u32&) {
             // The third entry is PCM16 and carries no decoder state, so it may not have the
             // second entry's offset.
             Host::StoreLE64(&t[e1 + SP_ENTRY_BYTES + 40], Host::LoadLE64(&t[e1 + 40]));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> t = table, s = samples;
        // The sizes are passed apart from the buffers, so an edit can understate one while the
        // bytes stay whole.
        u32 tb = static_cast<u32>(t.size()), sb = static_cast<u32>(s.size());
        c.edit(t, s, tb, sb);
        // Storage made of u64 gives the table its 8-byte alignment, so that misalignment is not
        // what gets these cases refused. The extra word covers a size that does not divide by 8.
        std::vector<u64> tableStore(t.size() / 8 + 1), sampleStore(s.size() / 8 + 1);
        std::memcpy(tableStore.data(), t.data(), t.size());
        std::memcpy(sampleStore.data(), s.data(), s.size());
        auto* loaded = reinterpret_cast<SPSoundTable*>(tableStore.data());
        EXPECT_FALSE(SPInitSoundTableEx(loaded, tb, reinterpret_cast<u8*>(sampleStore.data()), sb));
        // A bad second entry must not leave the first one already converted to addresses.
        EXPECT_EQ(std::memcmp(tableStore.data(), t.data(), t.size()), 0);
        EXPECT_EQ(SPGetSoundEntry(loaded, 0), nullptr);
        EXPECT_EQ(SPGetSoundCount(loaded), 0u);
    }
}

TEST(SPTable, AMisalignedTableIsRefused) {
    std::vector<u8> table, samples;
    BankOfThree(table, samples);
    std::vector<u64> store(table.size() / 8 + 2);
    // Four bytes past a u64 boundary, with the table's contents still valid. The two extra words
    // in the store leave room for the shift.
    u8* odd = reinterpret_cast<u8*>(store.data()) + 4;
    std::memcpy(odd, table.data(), table.size());
    std::vector<u64> sampleStore(samples.size() / 8 + 1);
    std::memcpy(sampleStore.data(), samples.data(), samples.size());
    EXPECT_FALSE(SPInitSoundTableEx(reinterpret_cast<SPSoundTable*>(odd), static_cast<u32>(table.size()),
                                    reinterpret_cast<u8*>(sampleStore.data()), static_cast<u32>(samples.size())));
}

TEST(SPFile, ASingleSoundFileRoundTripsAndItsTableInitialises) {
    SPBankSound sound;
    sound.pcm = Sine(500, 300, 24000, 0.5);
    sound.sampleRate = 24000;
    sound.loop = true;
    sound.loopStart = 100;
    std::vector<u8> file;
    ASSERT_TRUE(SPWriteAdpcmFile(sound, file));
    ASSERT_EQ(file.size(), 96u + AXAdpcm::BytesForSamples(500));
    SPFile::AdpcmHeader h;
    ASSERT_TRUE(SPFile::ParseAdpcmHeader(file.data(), file.size(), h));
    EXPECT_EQ(h.sampleCount, 500u);
    EXPECT_EQ(h.sampleRate, 24000u);
    EXPECT_EQ(h.loopFlag, 1u);
    // Addresses in a file count from the start of its data, after the 96-byte header: sample 100
    // is at nibble 7 * 16 + 2 + 2 = 116 and sample 499 at 35 * 16 + 2 + 9 = 571.
    EXPECT_EQ(h.loopStart, AXAdpcm::NibbleOfSample(100));
    EXPECT_EQ(h.endAddr, AXAdpcm::NibbleOfSample(499));
    EXPECT_EQ(h.currentAddr, 2u);
    EXPECT_EQ(Host::LoadBE32(&file[8]), 24000u);  // the engine reads the fields at their offsets
    EXPECT_EQ(Host::LoadBE16(&file[12]), 1u);

    const u32 dataBytes = static_cast<u32>(file.size() - 96);
    // The parsed header becomes a table of one entry, so a single file goes through the same
    // initialisation as a bank.
    std::vector<u8> table = SPFile::SingleEntryTable(h, dataBytes);
    LoadedBank bank;
    ASSERT_TRUE(bank.Load(table, std::vector<u8>(file.begin() + 96, file.end())));
    SPSoundEntry* e = bank.Entry(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, u32(SP_TYPE_ADPCM_LOOPED));
    EXPECT_EQ(e->loopAddr, AXNibbleAddress(bank.Samples()) + h.loopStart);
    EXPECT_EQ(std::memcmp(e->adpcm->coef, h.state.coef, sizeof h.state.coef), 0);
}

TEST(SPFile, BadHeadersAreRefused) {
    SPBankSound sound;
    sound.pcm = Sine(200, 300, 32000, 0.5);
    std::vector<u8> file;
    ASSERT_TRUE(SPWriteAdpcmFile(sound, file));
    SPFile::AdpcmHeader h;
    EXPECT_FALSE(SPFile::ParseAdpcmHeader(file.data(), 95, h));
    // Sample 199 is at nibble 14 * 16 + 2 + 3 = 229, but without the last 8 bytes at most 14
    // frames, or 224 nibbles, remain.
    EXPECT_FALSE(SPFile::ParseAdpcmHeader(file.data(), file.size() - 8, h)) << "end address past the data";
    std::vector<u8> bad = file;
    Host::StoreBE16(&bad[14], 1);
    EXPECT_FALSE(SPFile::ParseAdpcmHeader(bad.data(), bad.size(), h)) << "not ADPCM";
    bad = file;
    Host::StoreBE32(&bad[8], 0);
    EXPECT_FALSE(SPFile::ParseAdpcmHeader(bad.data(), bad.size(), h)) << "no sample rate";
    bad = file;
    // The end address is stored at byte 20 and the start at byte 24; the start is moved one past
    // the end.
    Host::StoreBE32(&bad[24], Host::LoadBE32(&bad[20]) + 1);
    EXPECT_FALSE(SPFile::ParseAdpcmHeader(bad.data(), bad.size(), h)) << "start after the end";
}

TEST(SPWriter, RefusesSoundsItCannotStore) {
    std::string why;
    SPBankWriter writer;
    // A sound without samples is refused by Write, which gives its reason in why.
    writer.Add(SPBankSound());
    std::vector<u8> t, s;
    EXPECT_FALSE(writer.Write(t, s, &why));
    EXPECT_FALSE(why.empty());
    SPBankSound loop;
    loop.pcm.assign(10, 1);
    loop.loop = true;
    // Ten samples are numbered 0 to 9, so 11 lies outside the sound.
    loop.loopStart = 11;
    SPBankWriter second;
    second.Add(loop);
    EXPECT_FALSE(second.Write(t, s, &why));
    SPBankSound pcm;
    pcm.pcm.assign(10, 1);
    // A single sound file holds ADPCM only, although a bank takes PCM sounds as well.
    pcm.format = SPBankSound::Format::Pcm8;
    std::vector<u8> file;
    EXPECT_FALSE(SPWriteAdpcmFile(pcm, file, &why));
}
