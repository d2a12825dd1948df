// The replay file's fields on either side: 32-bit counts written and read big-endian one
// by one, record bytes copied as they are (the records already hold the console's byte
// order). Every helper says whether the whole field went through, so that a short write
// or a file that ends early is a failure and never a half-read count.
#pragma once
#include <cstdint>
#include <cstdio>

#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"

namespace ReplayFileIO {

inline bool WriteField(std::FILE* f, int32_t value) {
    unsigned char bytes[4];
    Host::StoreBE32(bytes, static_cast<uint32_t>(value));
    return std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
}

inline bool WriteBytes(std::FILE* f, const void* bytes, int32_t count) {
    if (count <= 0) return true;
    return std::fwrite(bytes, 1, static_cast<size_t>(count), f) == static_cast<size_t>(count);
}

inline bool ReadField(CEnFile* f, int32_t& value) {
    unsigned char bytes[4];
    if (f->Read(bytes, 1, 4) != 4) return false;
    value = static_cast<int32_t>(Host::LoadBE32(bytes));
    return true;
}

inline bool ReadBytes(CEnFile* f, void* bytes, int32_t count) {
    if (count <= 0) return true;
    return f->Read(bytes, 1, count) == count;
}

}  // namespace ReplayFileIO
