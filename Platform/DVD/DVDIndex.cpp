#include "Platform/DVD/DVDIndex.h"

#include <algorithm>
#include <filesystem>

#include "Platform/OS/OS.h"

namespace Host {

bool DVDIndex::MakeKey(const char* path, std::string* key) {
    key->clear();
    if (!path) return false;
    std::string component;
    auto flush = [&]() -> bool {
        if (component == "..") return false;
        if (!component.empty() && component != ".") {
            if (!key->empty()) key->push_back('/');
            key->append(component);
        }
        component.clear();
        return true;
    };
    for (const char* p = path; *p; ++p) {
        char c = *p;
        if (c == '/' || c == '\\') {
            if (!flush()) return false;
        } else {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            component.push_back(c);
        }
    }
    return flush();
}

void DVDIndex::Build(const std::string& folder) {
    namespace fs = std::filesystem;
    m_entries.clear();
    m_folder = folder;
    m_built = true;
    std::error_code ec;
    fs::path root(folder);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code typeEc;
        bool isDir = it->is_directory(typeEc);
        bool isFile = !isDir && it->is_regular_file(typeEc);
        if (!isDir && !isFile) continue;
        Entry e;
        // The disc name is the entry's name under the folder, as the walk found it: worked
        // out from the path alone (resolving both paths on the host takes two system calls
        // a component for each of the disc's hundreds of entries, a tenth of the program's
        // start-up). A symbolic link is still named by where it leads, so that one leading
        // out of the folder stays out of the disc.
        const bool link = it->is_symlink(typeEc);
        const std::string relative = link ? fs::relative(it->path(), root, typeEc).generic_string()
                                          : it->path().lexically_relative(root).generic_string();
        if (typeEc || !MakeKey(relative.c_str(), &e.key) || e.key.empty()) continue;
        e.hostPath = it->path().string();
        e.isDir = isDir;
        if (isFile) {
            std::uintmax_t size = it->file_size(typeEc);
            if (typeEc || size > 0xFFFFFFFFu) {
                OSReport("DVD: \"%s\" is too large for a disc file, left out\n", e.hostPath.c_str());
                continue;
            }
            e.length = static_cast<uint32_t>(size);
        }
        m_entries.push_back(std::move(e));
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Two host names that differ only in letter case are one disc name: the first wins.
    auto dup = std::adjacent_find(m_entries.begin(), m_entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.key == b.key; });
    while (dup != m_entries.end()) {
        OSReport("DVD: \"%s\" hides \"%s\" (names differ only in case)\n", dup->hostPath.c_str(),
                 (dup + 1)->hostPath.c_str());
        m_entries.erase(dup + 1);
        dup = std::adjacent_find(dup, m_entries.end(), [](const Entry& a, const Entry& b) { return a.key == b.key; });
    }
}

int DVDIndex::Find(const char* path) const {
    std::string key;
    if (!MakeKey(path, &key) || key.empty()) return -1;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, const std::string& k) { return e.key < k; });
    if (it == m_entries.end() || it->key != key) return -1;
    return static_cast<int>(it - m_entries.begin());
}

const DVDIndex::Entry* DVDIndex::Get(int entrynum) const {
    if (entrynum < 0 || static_cast<std::size_t>(entrynum) >= m_entries.size()) return nullptr;
    return &m_entries[static_cast<std::size_t>(entrynum)];
}

}  // namespace Host
