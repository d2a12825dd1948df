// Inputs of the fuzz targets that need several files (a save with its banner, an archive
// with the requests made of it): the files follow one another, each separated from the
// next by kSeparator. The seed writers join files with Join; the targets split with Split.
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

}  // namespace FuzzParts
