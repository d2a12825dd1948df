// Seeded 32-bit hash of a byte string (Bob Jenkins' lookup2). The building block of
// the engine's 64-bit name ids; pure, allocation-free, callable from any thread.
#pragma once

namespace NOX {

// length is taken as an unsigned byte count; the same bytes always give the same
// value whatever the host's byte order (groups of four are read little-endian).
unsigned int Hash32(const unsigned char* data, int length, unsigned int seed);

}  // namespace NOX
