// The single sound file: a 96-byte big-endian header followed by the sample data to the
// end of the file (docs/formats/sound.md). Addresses in the header count nibbles from the
// first byte after the header.
#pragma once
#include <vector>

#include "Platform/SP/SP.h"

namespace SPFile {

constexpr u32 kAdpcmHeaderBytes = 96;

struct AdpcmHeader {
    u32 sampleCount = 0;
    u32 nibbleCount = 0;
    u32 sampleRate = 0;
    u16 loopFlag = 0;
    u16 format = 0;  // 0: ADPCM, the only format of these files
    u32 loopStart = 0;
    u32 endAddr = 0;
    u32 currentAddr = 0;
    SPAdpcmEntry state{};
};

// Reads the header of a file of fileBytes bytes; false unless it is an ADPCM header
// whose addresses lie inside the data that follows it.
bool ParseAdpcmHeader(const u8* bytes, size_t fileBytes, AdpcmHeader& out);
void WriteAdpcmHeader(const AdpcmHeader& header, u8* out);

// A sound table of one entry, in file form, for dataBytes bytes of samples that follow
// such a header: SPInitSoundTable makes it the entry of those samples once loaded.
std::vector<u8> SingleEntryTable(const AdpcmHeader& header, u32 dataBytes);

}  // namespace SPFile
