// The table of contents of the disc folder: every file and directory below it, keyed by
// its path from the disc root in lower case with forward slashes. Entry numbers are the
// positions in that sorted table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Host {

class DVDIndex {
public:
    struct Entry {
        std::string key;       // "data/gameconfig.xml"
        std::string hostPath;  // the file in the disc folder
        uint32_t length = 0;
        bool isDir = false;
    };

    // Scans folder (recursively), replacing what was indexed before.
    void Build(const std::string& folder);
    bool IsBuilt() const { return m_built; }
    const std::string& Folder() const { return m_folder; }

    // Entry number of a disc path, or -1 when nothing on the disc has that name.
    int Find(const char* path) const;
    const Entry* Get(int entrynum) const;
    std::size_t Count() const { return m_entries.size(); }

    // Turns a disc path into an index key: backslashes become slashes, letters go to
    // lower case, a leading slash (the disc root), empty and "." components are dropped.
    // False for a path with a ".." component: the disc has no way out of its root.
    static bool MakeKey(const char* path, std::string* key);

private:
    std::vector<Entry> m_entries;
    std::string m_folder;
    bool m_built = false;
};

}  // namespace Host
