// The save code's buffers: blocks that start on a 32-byte boundary (the flash reads and
// writes them whole) and plain arrays, from the engine allocator, never freed while they
// lie in a locked archive image.
#pragma once
#include <cstdint>

namespace SaveMemory {

// size bytes, 32-byte aligned, zeroed; null without memory.
unsigned char* AllocBlock(uint32_t size);
void FreeBlock(void* block);
// count x size bytes, zeroed; null without memory (and for no bytes).
void* AllocArray(uint64_t count, uint64_t size);
void FreeArray(void* array);

}  // namespace SaveMemory
