// Inputs of the fuzz targets that need several files (a save with its banner, an archive
// with the requests made of it): the files follow one another, each separated from the
// next by kSeparator. The seed writers join files with Join; the targets split with Split.
// The archive targets instead edit files written by the project's writer, with the edit
// records ApplyEdits reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace FuzzParts {

constexpr char kSeparator[] = "#PART#";
constexpr std::size_t kSeparatorSize = sizeof kSeparator - 1;

// At most `count` parts; missing ones are empty, and the last one keeps any separators
// that follow it.
inline std::vector<std::string> Split(const uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<std::string> parts(count);
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    for (std::size_t i = 0; i < count && p; ++i) {
        const char* next = nullptr;
        if (i + 1 < count) {
            for (const char* q = p; q + kSeparatorSize <= end; ++q) {
                if (std::memcmp(q, kSeparator, kSeparatorSize) == 0) {
                    next = q;
                    break;
                }
            }
        }
        parts[i].assign(p, next ? next : end);
        p = next ? next + kSeparatorSize : nullptr;
    }
    return parts;
}

inline std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kSeparator;
        out += parts[i];
    }
    return out;
}

// Applies the 4-byte edit records that follow the input's first byte to count files (two
// or three): flags, a little-endian 16-bit offset (modulo the file's size), a byte. The
// flags' low bits pick the file (bit 0 of two files; bits 0-1 modulo 3 of three), and the
// bit above them cuts the file at the offset instead of writing the byte there.
inline void ApplyEdits(const uint8_t* data, std::size_t size, std::string* files, std::size_t count) {
    const unsigned int selectorBits = count <= 2 ? 1 : 2;
    const unsigned int selector = (1u << selectorBits) - 1;
    for (std::size_t at = size ? 1 : 0; at + 4 <= size; at += 4) {
        std::string& file = files[(data[at] & selector) % count];
        if (file.empty()) continue;
        const std::size_t offset = static_cast<std::size_t>(data[at + 1] | data[at + 2] << 8) % file.size();
        if (data[at] & (1u << selectorBits)) {
            file.resize(offset);
        } else {
            file[offset] = static_cast<char>(data[at + 3]);
        }
    }
}

}  // namespace FuzzParts
