// The checksum that closes "Saved Data": two 16-bit running sums over the bytes taken as
// signed values (a Fletcher-style sum), stored as t high, t low, s high, s low.
#pragma once
#include <cstddef>
#include <cstdint>

// t * 65536 + s over size bytes.
uint32_t SaveChecksum(const void* bytes, std::size_t size);
