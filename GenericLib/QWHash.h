// The game libraries' byte hashes.
#pragma once
#include <cstdint>

// The engine's seeded 32-bit hash (lookup2), over length bytes.
unsigned int Hash32(const unsigned char* data, int length, unsigned int seed);

// A 64-bit hash of length bytes: h1 = Hash32 of the running XOR of the first 48 bytes
// (seed 0x00CAFFE0), h2 = Hash32 of all bytes seeded with h1; the answer is
// (h1 << (bits - 32)) ^ h2, so with bits = 64 the upper half is h1 and the lower h2.
// Unlike the engine's name ids: no case folding, no "#" form, 0 is a possible answer.
// A negative length counts as 0; bits outside 32..95 drop h1's shifted-out part.
uint64_t Hash64(const unsigned char* data, int length, int bits);
