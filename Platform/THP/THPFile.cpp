/*
 * Checks a movie file from the outside in: ParseHeader bounds the fields, ParseTable uses them to
 * bound each record's place, and ParseRecord checks the parts inside one record. Each step relies
 * on the one before, so they must run in that order; ParseMovie does so for a file held in memory.
 * The parsers fill local values and hand them over only on success, so a failure leaves the
 * caller's output unchanged.
 */
#include "Platform/THP/THPFile.h"

#include "Platform/AX/AXAdpcm.h"
#include "Platform/Host/ByteOrder.h"

namespace THPFile {

using Host::LoadLE32;

namespace {

// Works in 64 bits so that a size near 4 GB, as read from a file, cannot wrap to a small one.
u64 Align4(u64 n) { return (n + 3) & ~u64(3); }

}  // namespace

u32 AudioBytes(const Header& h, u32 samples) {
    if (h.tracks == 0) return 0;
    // The product stays small for a checked record: at most 48000 samples, two channels and two
    // bytes each. 1600 stereo samples take 6400 bytes.
    if (h.audioFormat == kPcm16) return samples * h.channels * 2;
    return h.channels * (kAdpcmChannelHeaderBytes + static_cast<u32>(AXAdpcm::BytesForSamples(samples)));
}

bool ParseHeader(const u8* b, u64 fileBytes, Header& out) {
    if (!b || fileBytes < kHeaderBytes) return false;
    if (LoadLE32(b) != kMagic || LoadLE32(b + 4) != kVersion) return false;
    Header h;
    h.frameCount = LoadLE32(b + 8);
    h.width = LoadLE32(b + 12);
    h.height = LoadLE32(b + 16);
    h.rateNum = LoadLE32(b + 20);
    h.rateDen = LoadLE32(b + 24);
    h.tracks = LoadLE32(b + 28);
    h.channels = LoadLE32(b + 32);
    h.sampleRate = LoadLE32(b + 36);
    h.audioFormat = LoadLE32(b + 40);
    h.samplesPerTrack = LoadLE32(b + 44);
    h.largestRecord = LoadLE32(b + 48);
    h.largestFrameSamples = LoadLE32(b + 52);
    h.tableOffset = LoadLE32(b + 56);
    h.fileBytes = LoadLE32(b + 60);
    if (h.frameCount == 0 || h.frameCount > kMaxFrames) return false;
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
    // Multiplying instead of dividing keeps the rate test exact: 30000/1001 passes because 30000
    // is at most 60 * 1001.
    if (h.rateDen == 0 || h.rateDen > kMaxRateDenominator || h.rateNum == 0 ||
        h.rateNum > u64(kMaxFramesPerSecond) * h.rateDen) {
        return false;
    }
    if (h.tracks > kMaxTracks) return false;
    if (h.tracks > 0) {
        if (h.channels < 1 || h.channels > 2) return false;
        if (h.sampleRate < 8000 || h.sampleRate > 48000) return false;
        if (h.audioFormat != kPcm16 && h.audioFormat != kAdpcm) return false;
        if (h.largestFrameSamples > h.sampleRate) return false;  // a frame lasts at most a second
    } else if (h.channels || h.sampleRate || h.samplesPerTrack || h.largestFrameSamples) {
        return false;
    }
    if (h.tableOffset < kHeaderBytes || h.tableOffset % 4) return false;
    // The size stated in the header may be smaller than the real file, and from here on it is the
    // limit for the table and the records.
    if (h.fileBytes > fileBytes) return false;
    if (u64(h.tableOffset) + u64(h.frameCount) * 8 > h.fileBytes) return false;
    if (h.largestRecord < kRecordHeaderBytes || h.largestRecord % 32 || h.largestRecord > h.fileBytes) return false;
    out = h;
    return true;
}

// b points at the table itself, not at the file, and must have frameCount * 8 readable bytes.
bool ParseTable(const u8* b, const Header& h, std::vector<Entry>& out) {
    const u64 tableEnd = u64(h.tableOffset) + u64(h.frameCount) * 8;
    std::vector<Entry> table(h.frameCount);
    for (u32 i = 0; i < h.frameCount; ++i) {
        Entry e{LoadLE32(b + 8 * u64(i)), LoadLE32(b + 8 * u64(i) + 4)};
        // Together these tests make 32 bytes the smallest record, since the size must cover the
        // 16-byte header and be a multiple of 32.
        if (e.offset % 32 || e.bytes % 32 || e.bytes < kRecordHeaderBytes || e.bytes > h.largestRecord) return false;
        if (e.offset < tableEnd || u64(e.offset) + e.bytes > h.fileBytes) return false;
        table[i] = e;
    }
    out.swap(table);
    return true;
}

bool ParseRecord(const u8* r, u32 bytes, const Header& h, Record& out) {
    if (!r || bytes < kRecordHeaderBytes) return false;
    Record rec;
    rec.videoBytes = LoadLE32(r);
    rec.samples = LoadLE32(r + 4);
    rec.audioBytesPerTrack = LoadLE32(r + 8);
    rec.videoOffset = kRecordHeaderBytes;
    if (rec.videoBytes == 0) return false;
    if (h.tracks == 0 ? (rec.samples || rec.audioBytesPerTrack) : rec.samples > h.largestFrameSamples) return false;
    if (rec.audioBytesPerTrack != AudioBytes(h, rec.samples)) return false;
    // The sound follows the picture at the next 4-byte boundary: a 1001-byte picture puts it at 16
    // + 1004 = 1020.
    const u64 audioOffset = kRecordHeaderBytes + Align4(rec.videoBytes);
    const u64 end = audioOffset + u64(h.tracks) * Align4(rec.audioBytesPerTrack);
    if (end > bytes) return false;
    // The cast loses nothing, because the offset is at most end, which fits in the 32-bit record
    // size.
    rec.audioOffset = static_cast<u32>(audioOffset);
    out = rec;
    return true;
}

bool ParseMovie(const u8* bytes, u64 size, Header& header, std::vector<Entry>& table) {
    Header h;
    if (!ParseHeader(bytes, size, h)) return false;
    std::vector<Entry> t;
    if (!ParseTable(bytes + h.tableOffset, h, t)) return false;
    for (const Entry& e : t) {
        Record r;
        if (!ParseRecord(bytes + e.offset, e.bytes, h, r)) return false;
    }
    header = h;
    table.swap(t);
    return true;
}

}  // namespace THPFile
