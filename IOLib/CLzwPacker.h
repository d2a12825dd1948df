// LZW packer for archive entries: writes the stream the unpackers read (9- to 12-bit
// codes, least significant bit first, 256 clear, 257 end, first free code 258). The
// stream starts with a clear, and a clear follows the code after which the dictionary
// is full, so no reader ever has to add an entry past 4095.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CLzwPacker {
public:
    static std::vector<uint8_t> Pack(const void* data, size_t size);
};
