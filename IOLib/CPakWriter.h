// Builds ".pak" containers: the writer behind the container tool, the sample disc and the
// tests. A container is loaded into the RAM drive as one file and split into its members,
// each of which becomes a RAM-drive file of its own. See docs/formats/pak.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CPakWriter {
public:
    // Containers are read in chunks of this size; the header and the whole directory
    // must lie within the first one.
    static constexpr uint32_t kChunkSize = 32768;
    static constexpr uint32_t kHeaderSize = 8;
    static constexpr uint32_t kEntryFixedSize = 20;  // the directory entry before its name

    // Adds a member. The name is the one the game opens the file by ("Data\Menus\Main.vxf",
    // with or without a device). Returns false for an empty name, a name with a zero byte,
    // a name that designates the same file as an earlier member (the RAM drive keeps one
    // file per name), or data too large for the format.
    bool AddFile(const std::string& name, const std::vector<uint8_t>& data);

    // The container: header, directory, then the members' bytes in the order they were
    // added. Empty when the directory would not fit the first chunk or the whole would
    // not fit the format's sizes.
    std::vector<uint8_t> Build() const;

    // Build() written to a host file; false when it is empty or cannot be written.
    bool WriteTo(const std::string& path) const;

    size_t GetCount() const { return m_entries.size(); }
    // Bytes of the header and directory as Build() would write them.
    uint64_t GetDirectorySize() const;

    // The length of one directory entry for a name of nameLength characters: the fixed
    // fields, the name and its zero, rounded up to 4 bytes.
    static uint32_t EntryLength(size_t nameLength);

private:
    struct SEntry {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::vector<SEntry> m_entries;
};
