// Inputs of the fuzz targets that need several files (a save with its banner, an archive
// with the requests made of it): the files follow one another, each separated from the
// next by kSeparator. The seed writers join files with Join; the targets split with Split.
// The archive targets instead edit files written by the project's writer, with the edit
// records ApplyEdits reads, and load them with LoadArchive.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core/ArchiveFileFormat.h"
#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "tests/Support/MemoryFileSystem.h"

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

// The run every archive target shares: the files (image, pointer file and, for engine
// archives, resource file) are put in a memory file system as "host:fuzz.bin", ".ptr"
// and ".res"; an archive of class Archive loads path into memory of class Memory and,
// once open, is handed to use, which fetches its roots and uses them unless the archive
// is corrupt, answering a figure that keeps the work from being optimised away. Then the
// load ends and the image is released, which destroys its roots (loading settled every
// reference count) and unlocks it.
template <class Archive, class Memory, class Use>
void LoadArchive(const std::string* files, std::size_t count, const char* path, Use&& use) {
    static const char* const kNames[] = {"host:fuzz.bin", "host:fuzz.ptr", "host:fuzz.res"};
    TestSupport::MemoryFileSystem fs;
    for (std::size_t i = 0; i < count && i < 3; ++i) fs.Put(kNames[i], files[i]);
    volatile unsigned long sink = 0;
    Memory memory;
    {
        Archive archive;
        if (archive.StartLoad(path, memory) == NOX::ARCHIVE_OK) {
            sink = sink + use(archive);
            archive.EndLoad();
        }
    }
    memory.ReleaseMemory();
    (void)sink;
}

// The targets whose image holds one root of class Root: the canonical image and pointer
// file, edited by the input, loaded as a plain archive; use gets the root as a Wanted when
// it is one and the archive is whole.
template <class Root, class Wanted, class Use>
void LoadEditedRoot(const uint8_t* data, std::size_t size, const std::string& bin, const std::string& ptr, Use&& use) {
    std::string files[2] = {bin, ptr};
    ApplyEdits(data, size, files, 2);
    LoadArchive<NOX::GArchive, NOX::GLoadArchiveMemory>(files, 2, "host:fuzz", [&](NOX::GArchive& archive) {
        Root* root = nullptr;
        archive.GetDeserializedData(root);
        Wanted* wanted = dynamic_cast<Wanted*>(root);
        return wanted && !archive.IsCorrupt() ? use(*wanted) : 0ul;
    });
}

}  // namespace FuzzParts
