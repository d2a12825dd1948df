// Writes disc stream files (docs/formats/sound.md): long stereo ADPCM sound played from
// the disc in 64 KB blocks, each block the left channel's next 32 KB then the right's
// (half the block each in the shorter last block). Each channel is one continuous ADPCM
// sound that starts with its 96-byte header, at 32768 Hz.
#pragma once
#include <string>
#include <vector>

#include "Platform/Host/WavFile.h"
#include "Platform/Types.h"

constexpr u32 kSPStreamRate = 32768;
constexpr u32 kSPStreamBlockBytes = 0x10000;

// The file of a sound (mono sound plays on both sides; other rates are resampled
// linearly to 32768 Hz); false (with a reason) for an empty or too long sound.
bool SPWriteStreamFile(const Host::WavSound& sound, bool loop, std::vector<u8>& file, std::string* error = nullptr);
// Each channel of a sound at another rate, by linear interpolation.
std::vector<std::vector<s16>> SPResample(const Host::WavSound& sound, u32 rate);
