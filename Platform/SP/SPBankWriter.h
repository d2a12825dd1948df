// Writes wave banks (".spt" sound table and ".spd" samples) and single sound files
// (docs/formats/sound.md), for tools/bankwrite, tools/adpcmwrite and tests.
#pragma once
#include <string>
#include <vector>

#include "Platform/SP/SPAdpcmFile.h"

// One mono sound to store.
struct SPBankSound {
    enum class Format { Adpcm, Pcm16, Pcm8 };
    std::vector<s16> pcm;
    u32 sampleRate = 32000;
    Format format = Format::Adpcm;
    bool loop = false;
    u32 loopStart = 0;  // first sample of the loop
    u32 loopEnd = 0;    // last sample of the loop; 0 means the last sample
};

// An ADPCM sound ready to be stored: its frames and its header (addresses from the
// start of the frames).
struct SPEncodedSound {
    SPFile::AdpcmHeader header;
    std::vector<u8> data;
};

// Encodes a sound as ADPCM; false (with a reason) for an empty sound or a loop outside it.
bool SPEncodeAdpcm(const SPBankSound& sound, SPEncodedSound& out, std::string* error = nullptr);
// A single sound file: the 96-byte header and the frames.
bool SPWriteAdpcmFile(const SPBankSound& sound, std::vector<u8>& file, std::string* error = nullptr);

class SPBankWriter {
public:
    void Add(const SPBankSound& sound) { m_sounds.push_back(sound); }
    size_t Count() const { return m_sounds.size(); }
    // The two files; false (with a reason) when a sound cannot be stored or the bank
    // outgrows the table's 32-bit sizes or SP_MAX_ENTRIES.
    bool Write(std::vector<u8>& table, std::vector<u8>& samples, std::string* error = nullptr) const;

private:
    std::vector<SPBankSound> m_sounds;
};
