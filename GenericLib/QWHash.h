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

// The 32-bit identifier of a text key, as the text dictionaries store it: the key, cut
// to 128 bytes and upper-cased (ASCII letters only), is read as little-endian 32-bit
// words, each minus "0000" (0x30303030) and weighted in turn by 1, 0x2F2F2F2F and
// 0x9DF44AA1, summed modulo 2^32. The first word always counts; the sum stops before a
// word whose first byte is 0, and after the 32nd word, the end of the buffer.
//
// The key is copied into one static 128-byte buffer shared by every call: not
// reentrant, main thread only.
unsigned int QBID(const char* key);
