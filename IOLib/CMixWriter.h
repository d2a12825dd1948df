// Builds ".mix" archives: the writer behind the archive tool, the sample disc and the
// tests. Entries are stored plain or LZW-packed; names are scrambled with the project's
// name key (CMixNameKey), as the game reads them. See docs/formats/mix.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CMixWriter {
public:
    enum EPacking {
        kPlain,     // stored as they are
        kPacked,    // always LZW-packed
        kIfSmaller  // packed only when that saves bytes
    };

    // Adds an entry. The name is the path the game looks the file up by: directories,
    // file name and extension, "\" or "/" between them (stored as "\"), no drive and no
    // leading separator. Returns false for a name that is empty or longer than 259
    // characters, or data too large for the format.
    bool AddFile(const std::string& name, const std::vector<uint8_t>& data, EPacking packing);

    // The archive, header, entry data and directory, in the order the entries were
    // added. Empty when the whole would not fit the format's 32-bit offsets.
    std::vector<uint8_t> Build() const;

    // Build() written to a host file; false when it cannot be written.
    bool WriteTo(const std::string& path) const;

    size_t GetCount() const { return m_entries.size(); }

private:
    struct SEntry {
        std::string name;
        std::vector<uint8_t> stored;
        int32_t size;
        bool packed;
    };
    std::vector<SEntry> m_entries;
};
