/*
 * Turns a loaded sound table from its little-endian file form into native entries, then sets
 * voices up from them. Initialisation first checks the whole table without writing and then
 * converts it in place, so a rejected table is untouched. The header goes in last with a tag
 * computed from the table's address, and the lookups compute that tag again before they give out
 * an entry. Entries hold sample addresses and pointers into the table itself, so both buffers must
 * stay where they are while entries are in use.
 */
#include "Platform/SP/SP.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Platform/Host/ByteOrder.h"

namespace {

using Host::LoadLE16;
using Host::LoadLE32;
using Host::LoadLE64;

// The tag of an initialised table: derived from its address and a value drawn when the
// program starts, so that no file can carry it and pass for a table already checked.
u32 ReadyTag(const SPSoundTable* table) {
    // Drawn on the first call and then kept, since every later check has to arrive at the same
    // tag.
    static const u64 salt = [] {
        std::random_device device;
        return (u64(device()) << 32) ^ device() ^ 0x9E3779B97F4A7C15ull;
    }();
    // The address is mixed in, so a converted table copied elsewhere will practically never match:
    // its decoder state pointers would still lead into the old buffer.
    u64 x = reinterpret_cast<uintptr_t>(table) ^ salt;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    u32 tag = static_cast<u32>(x);
    // A tag equal to the file's would let a converted table through Check a second time, so that
    // one value is moved up by one.
    return tag == SP_TAG_FILE ? tag + 1 : tag;
}

// Both tests rest on the order of the SP_TYPE numbers: 0 and 1 are ADPCM, and the looped type of
// each pair is the odd one.
bool IsAdpcm(u32 type) { return type <= SP_TYPE_ADPCM_LOOPED; }
bool IsLooped(u32 type) { return (type & 1) != 0; }

// Every type above 3 comes out as PCM8 here, so Check has to refuse types above 5 before it asks
// for a format.
u16 Format(u32 type) {
    if (type <= SP_TYPE_ADPCM_LOOPED) return AX_PB_FORMAT_ADPCM;
    if (type <= SP_TYPE_PCM16_LOOPED) return AX_PB_FORMAT_PCM16;
    return AX_PB_FORMAT_PCM8;
}

// Sample units the sample file holds for a format.
u64 Units(u32 type, u32 sampleBytes) {
    // ADPCM counts nibbles, frame header bytes included: 64 bytes are 128 units as ADPCM, 32 as
    // PCM16 and 64 as PCM8.
    switch (Format(type)) {
        case AX_PB_FORMAT_ADPCM: return u64(sampleBytes) * 2;
        case AX_PB_FORMAT_PCM16: return sampleBytes / 2;
        default: return sampleBytes;
    }
}

const u8* EntryBytes(const SPSoundTable* table, u32 index) {
    return reinterpret_cast<const u8*>(table) + SP_TABLE_HEADER_BYTES + u64(index) * SP_ENTRY_BYTES;
}

SPSoundEntry* Entry(SPSoundTable* table, u32 index) {
    return reinterpret_cast<SPSoundEntry*>(reinterpret_cast<u8*>(table) + SP_TABLE_HEADER_BYTES +
                                           u64(index) * SP_ENTRY_BYTES);
}

// Checks the table in its file form against the sizes it records.
bool Check(const SPSoundTable* table, const u8* samples) {
    const u8* h = reinterpret_cast<const u8*>(table);
    const u32 entries = LoadLE32(h);
    const u32 tableBytes = LoadLE32(h + 8);
    const u32 sampleBytes = LoadLE32(h + 12);
    if (LoadLE32(h + 4) != SP_TAG_FILE) return false;
    if (entries > SP_MAX_ENTRIES) return false;
    const u64 entriesEnd = SP_TABLE_HEADER_BYTES + u64(entries) * SP_ENTRY_BYTES;
    if (entriesEnd > tableBytes) return false;
    std::vector<u64> states;
    for (u32 i = 0; i < entries; ++i) {
        const u8* e = EntryBytes(table, i);
        const u32 type = LoadLE32(e);
        const u32 rate = LoadLE32(e + 4);
        const u64 loop = LoadLE64(e + 8), loopEnd = LoadLE64(e + 16), end = LoadLE64(e + 24), current = LoadLE64(e + 32);
        const u64 adpcm = LoadLE64(e + 40);
        if (type > SP_TYPE_PCM8_LOOPED) return false;
        if (rate < 1000 || rate > 192000) return false;
        const u64 units = Units(type, sampleBytes);
        // The end is the last unit itself, not one past it, so 64 bytes of ADPCM allow an end of
        // at most 127. The chain of comparisons then bounds the other addresses too, for one-shot
        // sounds as well.
        if (end >= units || current > end || loop > loopEnd || loopEnd > end) return false;
        // Addresses count whole 16-bit samples, which an odd start cannot be expressed in.
        if (Format(type) == AX_PB_FORMAT_PCM16 && (reinterpret_cast<uintptr_t>(samples) & 1)) return false;
        if (IsAdpcm(type)) {
            // Compared without adding to the offset: a value near 2^64 would wrap past the check.
            if (adpcm < entriesEnd || adpcm % 8 != 0 || adpcm > tableBytes || tableBytes - adpcm < SP_ADPCM_BYTES) {
                return false;
            }
            states.push_back(adpcm);
        } else if (adpcm != 0) {
            return false;
        }
    }
    // Each decoder state belongs to one entry (it is converted in place once).
    std::sort(states.begin(), states.end());
    // Once sorted, comparing neighbours finds any overlap: offsets 64 and 112 just fit, 64 and 104
    // do not. The sum cannot wrap, as each offset was already found to lie inside the table.
    for (size_t i = 1; i < states.size(); ++i) {
        if (states[i] < states[i - 1] + SP_ADPCM_BYTES) return false;
    }
    return true;
}

// Reads all 46 bytes into a local before writing, because source and destination are the same
// bytes. The last 2 of the 48 bytes set aside for a state stay as they are.
void ConvertAdpcm(u8* at) {
    SPAdpcmEntry a;
    for (int i = 0; i < 16; ++i) a.coef[i] = static_cast<s16>(LoadLE16(at + 2 * i));
    a.gain = LoadLE16(at + 32);
    a.pred_scale = LoadLE16(at + 34);
    a.yn1 = static_cast<s16>(LoadLE16(at + 36));
    a.yn2 = static_cast<s16>(LoadLE16(at + 38));
    a.loop_pred_scale = LoadLE16(at + 40);
    a.loop_yn1 = static_cast<s16>(LoadLE16(at + 42));
    a.loop_yn2 = static_cast<s16>(LoadLE16(at + 44));
    std::memcpy(at, &a, sizeof a);
}

}  // namespace

BOOL SPInitSoundTable(SPSoundTable* table, u8* samples, u8*) {
    if (!table || !samples) return FALSE;
    // Header and entries are multiples of 8 bytes long and state offsets are multiples of 8, so
    // aligning the table aligns everything the code later reaches through typed pointers.
    if (reinterpret_cast<uintptr_t>(table) % 8 != 0) return FALSE;
    u8* h = reinterpret_cast<u8*>(table);
    if (!Check(table, samples)) return FALSE;
    SPSoundTable header;
    header.entries = LoadLE32(h);
    header.tag = ReadyTag(table);
    header.tableBytes = LoadLE32(h + 8);
    header.sampleBytes = LoadLE32(h + 12);
    for (u32 i = 0; i < header.entries; ++i) {
        const u8* e = EntryBytes(table, i);
        // Built aside, because the native entry goes over the same 48 bytes its file form is still
        // being read from.
        SPSoundEntry entry;
        entry.type = LoadLE32(e);
        entry.sampleRate = LoadLE32(e + 4);
        const u64 adpcm = LoadLE64(e + 40);
        u64 base;
        switch (Format(entry.type)) {
            case AX_PB_FORMAT_ADPCM: base = AXNibbleAddress(samples); break;
            case AX_PB_FORMAT_PCM16: base = AXPcm16Address(samples); break;
            default: base = AXPcm8Address(samples); break;
        }
        entry.loopAddr = base + LoadLE64(e + 8);
        entry.loopEndAddr = base + LoadLE64(e + 16);
        entry.endAddr = base + LoadLE64(e + 24);
        entry.currentAddr = base + LoadLE64(e + 32);
        entry.adpcm = nullptr;
        if (IsAdpcm(entry.type)) {
            ConvertAdpcm(h + adpcm);
            entry.adpcm = reinterpret_cast<SPAdpcmEntry*>(h + adpcm);
        }
        std::memcpy(Entry(table, i), &entry, sizeof entry);
    }
    // Written last, since the tag is what makes the lookups accept the table.
    std::memcpy(table, &header, sizeof header);
    return TRUE;
}

BOOL SPInitSoundTableEx(SPSoundTable* table, u32 tableBytes, u8* samples, u32 sampleBytes) {
    if (!table || tableBytes < SP_TABLE_HEADER_BYTES) return FALSE;
    const u8* h = reinterpret_cast<const u8*>(table);
    // Smaller recorded sizes are accepted: a 112-byte table in a 128-byte buffer passes, and the
    // bytes beyond it are ignored.
    if (LoadLE32(h + 8) > tableBytes || LoadLE32(h + 12) > sampleBytes) {
        return FALSE;
    }
    return SPInitSoundTable(table, samples, nullptr);
}

SPSoundEntry* SPGetSoundEntry(SPSoundTable* table, u32 index) {
    if (!table || table->tag != ReadyTag(table) || index >= table->entries) return nullptr;
    return Entry(table, index);
}

u32 SPGetSoundCount(const SPSoundTable* table) {
    return table && table->tag == ReadyTag(table) ? table->entries : 0;
}

// The entry's own sample rate is not read here; the caller passes that rate, or another one to
// change the pitch.
void SPPrepareSound(SPSoundEntry* entry, AXVPB* voice, u32 sampleRate) {
    if (!entry || !voice) return;
    AXPBADDR addr{};
    addr.format = Format(entry->type);
    addr.loopFlag = IsLooped(entry->type) ? AX_PB_LOOP_ON : AX_PB_LOOP_OFF;
    addr.loopAddress = entry->loopAddr;
    addr.endAddress = IsLooped(entry->type) ? entry->loopEndAddr : entry->endAddr;
    addr.currentAddress = entry->currentAddr;
    AXSetVoiceAddr(voice, &addr);
    // Sent zeroed for PCM too, so that a voice that played ADPCM before does not keep the old
    // sound's decoder values.
    AXPBADPCM adpcm{};
    AXPBADPCMLOOP loop{};
    if (entry->adpcm) {
        std::memcpy(adpcm.a, entry->adpcm->coef, sizeof adpcm.a);
        adpcm.gain = entry->adpcm->gain;
        adpcm.pred_scale = entry->adpcm->pred_scale;
        adpcm.yn1 = entry->adpcm->yn1;
        adpcm.yn2 = entry->adpcm->yn2;
        loop.loop_pred_scale = entry->adpcm->loop_pred_scale;
        loop.loop_yn1 = entry->adpcm->loop_yn1;
        loop.loop_yn2 = entry->adpcm->loop_yn2;
    }
    AXSetVoiceAdpcm(voice, &adpcm);
    AXSetVoiceAdpcmLoop(voice, &loop);
    AXPBSRC src{};
    // A 16.16 fixed-point ratio: half the output rate gives 0x8000, so ratioHi is 0 and ratioLo
    // 0x8000. It is computed in 64 bits because rates from 65536 Hz up would overflow 32 after the
    // shift, and it is capped at 8.0.
    u64 ratio = (u64(sampleRate) << 16) / AX_SAMPLE_RATE;
    if (ratio > (8u << 16)) ratio = 8u << 16;
    src.ratioHi = static_cast<u16>(ratio >> 16);
    src.ratioLo = static_cast<u16>(ratio);
    AXSetVoiceSrc(voice, &src);
}

void SPPrepareEnd(SPSoundEntry* entry, AXVPB* voice) {
    if (!entry || !voice) return;
    // The end moves before the loop is switched off. With a loop end of 1000 and an end of 5000,
    // the other order would for a moment describe a sound that stops at 1000.
    AXSetVoiceEndAddr(voice, entry->endAddr);
    AXSetVoiceLoop(voice, AX_PB_LOOP_OFF);
}
