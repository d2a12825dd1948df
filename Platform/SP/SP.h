// The console's sound-table library (SP), over the project's own wave banks
// (docs/formats/sound.md): a ".spt" sound table of entries that address samples in the
// ".spd" sample file of the same name. Both files are loaded whole; SPInitSoundTable
// checks the table and turns it, in place, from its file form (little-endian, addresses
// relative to the sample file, decoder states as table offsets) into the host form the
// entries are read in (addresses of the loaded samples, pointers).
#pragma once
#include "Platform/AX/AX.h"

// Entry types.
#define SP_TYPE_ADPCM_ONESHOT 0
#define SP_TYPE_ADPCM_LOOPED 1
#define SP_TYPE_PCM16_ONESHOT 2
#define SP_TYPE_PCM16_LOOPED 3
#define SP_TYPE_PCM8_ONESHOT 4
#define SP_TYPE_PCM8_LOOPED 5

#define SP_TABLE_HEADER_BYTES 16
#define SP_ENTRY_BYTES 48
#define SP_ADPCM_BYTES 48
#define SP_MAX_ENTRIES 4096

// ADPCM decoder state of an entry: the 46 bytes of the single sound file's header from
// its coefficients on.
struct SPAdpcmEntry {
    s16 coef[16];
    u16 gain;
    u16 pred_scale;
    s16 yn1;
    s16 yn2;
    u16 loop_pred_scale;
    s16 loop_yn1;
    s16 loop_yn2;
};

// One sound: type, sample rate, and its addresses in the units of its format (nibbles,
// 16-bit samples or bytes). The loop end is the last sample a looped sound plays before
// it goes back to the loop start; the end is the last sample of the data.
struct SPSoundEntry {
    u32 type;
    u32 sampleRate;
    u64 loopAddr;
    u64 loopEndAddr;
    u64 endAddr;
    u64 currentAddr;
    SPAdpcmEntry* adpcm;  // null for PCM
};

// The table's header; the entries follow it.
struct SPSoundTable {
    u32 entries;
    u32 tag;          // SP_TAG_FILE in the file; a tag of the library's once initialised
    u32 tableBytes;   // bytes of the ".spt" file
    u32 sampleBytes;  // bytes of the ".spd" file the entries address
};

#define SP_TAG_FILE 0x31545053u  // "SPT1"

// Checks the table against the sizes it records and, when everything lies inside them,
// rewrites it in place for samples loaded at the given address (the zero buffer is the
// console's and is not needed). FALSE, leaving the table as it was, for a table that is
// not a sound table (one already initialised is not one any more), breaks its own
// sizes, has a bad entry, or is not 8-byte aligned.
BOOL SPInitSoundTable(SPSoundTable* table, u8* samples, u8* zeroBuffer);
// The same, first checking that the recorded sizes fit in the bytes actually loaded.
// Use it for files: SPInitSoundTable trusts the sizes the table records.
BOOL SPInitSoundTableEx(SPSoundTable* table, u32 tableBytes, u8* samples, u32 sampleBytes);
// Entry index of a table SPInitSoundTable accepted, or null (for any other table, so a
// table whose initialisation failed gives no entries).
SPSoundEntry* SPGetSoundEntry(SPSoundTable* table, u32 index);
u32 SPGetSoundCount(const SPSoundTable* table);

// Gives a voice an entry's sound: format, addresses, loop, decoder state, and the ratio
// of the sample rate to the output rate. The voice's other settings stay.
void SPPrepareSound(SPSoundEntry* entry, AXVPB* voice, u32 sampleRate);
// Lets a looped sound play on to its end and stop.
void SPPrepareEnd(SPSoundEntry* entry, AXVPB* voice);
