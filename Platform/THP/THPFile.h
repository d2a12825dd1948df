// The movie container (docs/formats/movie.md): a 64-byte little-endian header, a table of
// frame records, and the records, each a JPEG picture and the frame's sound for every
// track. Every check a reader needs before it trusts a part of the file is here.
#pragma once
#include <vector>

#include "Platform/Types.h"

namespace THPFile {

constexpr u32 kMagic = 0x50485452;  // "RTHP"
constexpr u32 kVersion = 1;
constexpr u32 kHeaderBytes = 64;
constexpr u32 kRecordHeaderBytes = 16;
constexpr u32 kMaxSide = 1024;
constexpr u32 kMaxFrames = 1u << 20;
constexpr u32 kMaxTracks = 8;
constexpr u32 kMaxFramesPerSecond = 60;
constexpr u32 kMaxRateDenominator = 100000;
constexpr u32 kAdpcmChannelHeaderBytes = 36;

enum AudioFormat : u32 { kPcm16 = 0, kAdpcm = 1 };

struct Header {
    u32 frameCount = 0;
    u32 width = 0, height = 0;
    u32 rateNum = 0, rateDen = 0;  // frames per second = rateNum / rateDen
    u32 tracks = 0, channels = 0, sampleRate = 0, audioFormat = 0;
    u32 samplesPerTrack = 0;
    u32 largestRecord = 0;
    u32 largestFrameSamples = 0;
    u32 tableOffset = 0;
    u32 fileBytes = 0;
};

struct Entry {
    u32 offset = 0;
    u32 bytes = 0;
};

// Where the parts of one record lie, relative to its start.
struct Record {
    u32 videoOffset = 0, videoBytes = 0;
    u32 samples = 0;
    u32 audioOffset = 0, audioBytesPerTrack = 0;
};

// The header of a file of fileBytes bytes; false unless every field is in range and the
// table fits in the file.
bool ParseHeader(const u8* bytes, u64 fileBytes, Header& out);
// The frame table (header.frameCount entries at bytes); false unless every record lies
// inside the file after the table, 32-byte aligned, no larger than the header says.
bool ParseTable(const u8* bytes, const Header& header, std::vector<Entry>& out);
// A record of recordBytes bytes; false unless its parts fit in it and agree with the header.
bool ParseRecord(const u8* record, u32 recordBytes, const Header& header, Record& out);
// Bytes one track's sound takes in a record of that many samples.
u32 AudioBytes(const Header& header, u32 samples);
// A whole file in memory: header, table and every record.
bool ParseMovie(const u8* bytes, u64 size, Header& header, std::vector<Entry>& table);

}  // namespace THPFile
