// The input of the async_mix fuzz target: an archive "Data.mix" and a script of what its
// user does with the asynchronous game file, joined by FuzzParts. The seed writer and the
// target share these codes.
//
// Script: one byte of set-up, one byte naming the engine read that fails (0xFF: none),
// then steps, each a code byte (taken modulo kStepCount) and its arguments.
#pragma once
#include <cstdint>
#include <string>

namespace AsyncMixScript {

// Set-up byte.
constexpr uint8_t kBlockSizeMask = 3;      // block size: 32, 512, 4096 or 32768 bytes
constexpr uint8_t kOpenAtOnce = 4;         // the file system completes opens inside the open call
constexpr uint8_t kArchiveClaimsMore = 8;  // the archive file claims 4096 bytes more than it holds
constexpr uint8_t kLanguage = 16;          // a language directory "FRA" is set
constexpr uint8_t kNoFailingRead = 0xFF;

inline unsigned BlockSize(uint8_t setup) {
    static const unsigned sizes[] = {32, 512, 4096, 32768};
    return sizes[setup & kBlockSizeMask];
}

// Entry names of the archive: "Data\e0.bin" to "Data\e7.bin".
inline std::string EntryName(unsigned index) { return "Data\\e" + std::to_string(index % 8) + ".bin"; }

enum EStep : uint8_t {
    kOpen,   // 1 byte: entry index (bits 0-2); bit 3: open "Data.mix" itself as a plain file
    kRead,   // 1 byte: element size - 1 (bits 0-1); 2 bytes: element count (14 bits), big-endian
    kSeek,   // 1 byte: origin (0 to 2; 3 is not an origin); 3 bytes: signed offset, big-endian
    kFrame,  // one frame of the file system
    kIdle,   // frames until nothing is pending
    kClose,
    kQuery,  // position, size and end of file are asked
    kStepCount
};

// Script building, for the seed writer.
struct CWriter {
    std::string bytes;
    CWriter(uint8_t setup, uint8_t failingRead = kNoFailingRead) {
        bytes += static_cast<char>(setup);
        bytes += static_cast<char>(failingRead);
    }
    CWriter& Step(EStep step) {
        bytes += static_cast<char>(step);
        return *this;
    }
    CWriter& Open(unsigned entry, bool archiveItself = false) {
        Step(kOpen);
        bytes += static_cast<char>((entry & 7) | (archiveItself ? 8 : 0));
        return *this;
    }
    CWriter& Read(unsigned elementSize, unsigned count) {
        Step(kRead);
        bytes += static_cast<char>((elementSize - 1) & 3);
        bytes += static_cast<char>(count >> 8);
        bytes += static_cast<char>(count);
        return *this;
    }
    CWriter& Seek(int offset, unsigned origin) {
        Step(kSeek);
        bytes += static_cast<char>(origin);
        bytes += static_cast<char>(offset >> 16);
        bytes += static_cast<char>(offset >> 8);
        bytes += static_cast<char>(offset);
        return *this;
    }
};

}  // namespace AsyncMixScript
