/*
 * Moves a single sound between three forms: the big-endian file header, an AdpcmHeader in memory,
 * and a little-endian sound table with one entry. Reading and writing the header use the same byte
 * offsets, so a field moved in one must move in the other. The table repeats the layout that the
 * SP library checks and converts, and must follow any change made there.
 */
#include "Platform/SP/SPAdpcmFile.h"

#include "Platform/Host/ByteOrder.h"

namespace SPFile {

using namespace Host;

bool ParseAdpcmHeader(const u8* bytes, size_t fileBytes, AdpcmHeader& out) {
    if (!bytes || fileBytes < kAdpcmHeaderBytes) return false;
    // Filled aside and copied out at the end, so a refused header leaves the caller's as it was.
    AdpcmHeader h;
    h.sampleCount = LoadBE32(bytes);
    h.nibbleCount = LoadBE32(bytes + 4);
    h.sampleRate = LoadBE32(bytes + 8);
    h.loopFlag = LoadBE16(bytes + 12);
    h.format = LoadBE16(bytes + 14);
    h.loopStart = LoadBE32(bytes + 16);
    h.endAddr = LoadBE32(bytes + 20);
    h.currentAddr = LoadBE32(bytes + 24);
    for (int i = 0; i < 16; ++i) h.state.coef[i] = static_cast<s16>(LoadBE16(bytes + 28 + 2 * i));
    h.state.gain = LoadBE16(bytes + 60);
    h.state.pred_scale = LoadBE16(bytes + 62);
    h.state.yn1 = static_cast<s16>(LoadBE16(bytes + 64));
    h.state.yn2 = static_cast<s16>(LoadBE16(bytes + 66));
    h.state.loop_pred_scale = LoadBE16(bytes + 68);
    h.state.loop_yn1 = static_cast<s16>(LoadBE16(bytes + 70));
    h.state.loop_yn2 = static_cast<s16>(LoadBE16(bytes + 72));
    // Two nibbles for each byte after the header: a 160-byte file has 64 data bytes and 128
    // nibbles, so its end address may be at most 127.
    const u64 nibbles = u64(fileBytes - kAdpcmHeaderBytes) * 2;
    if (h.format != 0 || h.loopFlag > 1) return false;
    if (h.sampleRate < 1000 || h.sampleRate > 192000) return false;
    if (h.endAddr >= nibbles || h.currentAddr > h.endAddr || h.loopStart > h.endAddr) return false;
    out = h;
    return true;
}

void WriteAdpcmHeader(const AdpcmHeader& h, u8* out) {
    // Clears the bytes from 74 on as well, which no field fills; out must have room for all 96.
    for (u32 i = 0; i < kAdpcmHeaderBytes; ++i) out[i] = 0;
    StoreBE32(out, h.sampleCount);
    StoreBE32(out + 4, h.nibbleCount);
    StoreBE32(out + 8, h.sampleRate);
    StoreBE16(out + 12, h.loopFlag);
    StoreBE16(out + 14, h.format);
    StoreBE32(out + 16, h.loopStart);
    StoreBE32(out + 20, h.endAddr);
    StoreBE32(out + 24, h.currentAddr);
    for (int i = 0; i < 16; ++i) StoreBE16(out + 28 + 2 * i, static_cast<u16>(h.state.coef[i]));
    StoreBE16(out + 60, h.state.gain);
    StoreBE16(out + 62, h.state.pred_scale);
    StoreBE16(out + 64, static_cast<u16>(h.state.yn1));
    StoreBE16(out + 66, static_cast<u16>(h.state.yn2));
    StoreBE16(out + 68, h.state.loop_pred_scale);
    StoreBE16(out + 70, static_cast<u16>(h.state.loop_yn1));
    StoreBE16(out + 72, static_cast<u16>(h.state.loop_yn2));
}

std::vector<u8> SingleEntryTable(const AdpcmHeader& h, u32 dataBytes) {
    // The state follows the one entry at 16 + 48 = 64, a multiple of 8 as the table check demands,
    // and the whole table is 112 bytes.
    const u32 adpcmAt = SP_TABLE_HEADER_BYTES + SP_ENTRY_BYTES;
    std::vector<u8> t(adpcmAt + SP_ADPCM_BYTES, 0);
    StoreLE32(&t[0], 1);
    StoreLE32(&t[4], SP_TAG_FILE);
    StoreLE32(&t[8], static_cast<u32>(t.size()));
    StoreLE32(&t[12], dataBytes);
    u8* e = &t[SP_TABLE_HEADER_BYTES];
    StoreLE32(e, h.loopFlag ? SP_TYPE_ADPCM_LOOPED : SP_TYPE_ADPCM_ONESHOT);
    StoreLE32(e + 4, h.sampleRate);
    StoreLE64(e + 8, h.loopStart);
    // The header has one end address, so it serves as both loop end and end of data.
    StoreLE64(e + 16, h.endAddr);
    StoreLE64(e + 24, h.endAddr);
    StoreLE64(e + 32, h.currentAddr);
    StoreLE64(e + 40, adpcmAt);
    u8* a = &t[adpcmAt];
    for (int i = 0; i < 16; ++i) StoreLE16(a + 2 * i, static_cast<u16>(h.state.coef[i]));
    StoreLE16(a + 32, h.state.gain);
    StoreLE16(a + 34, h.state.pred_scale);
    StoreLE16(a + 36, static_cast<u16>(h.state.yn1));
    StoreLE16(a + 38, static_cast<u16>(h.state.yn2));
    StoreLE16(a + 40, h.state.loop_pred_scale);
    StoreLE16(a + 42, static_cast<u16>(h.state.loop_yn1));
    StoreLE16(a + 44, static_cast<u16>(h.state.loop_yn2));
    return t;
}

}  // namespace SPFile
