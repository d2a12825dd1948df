// An engine file system laid over the current one for a test: it writes down the name
// of every file opened, serves the files a test put in memory in place of the disc's,
// answers the names a test marked missing as missing, and hands every other open to the
// file system below. Files keep their owner, so reads go to whoever opened them.
#pragma once
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "Core/FileApi.h"
#include "Core/IFileSystem.h"
#include "tests/Support/MemoryFileSystem.h"

namespace TestSupport {

class RecordingFileSystem : public NOX::IFileSystem {
public:
    // Current from construction on, over below (by default the current one).
    explicit RecordingFileSystem(NOX::IFileSystem* below = NOX::g_pFileSystem) : m_pBelow(below) {
        NOX::g_pFileSystem = this;
    }
    // The memory files' system puts the one below back.
    ~RecordingFileSystem() override = default;
    RecordingFileSystem(const RecordingFileSystem&) = delete;
    RecordingFileSystem& operator=(const RecordingFileSystem&) = delete;

    // Names are compared without regard to letter case or the kind of slash.
    void Put(const std::string& name, const std::string& bytes) { m_memory.Put(Key(name), bytes); }
    void Hide(const std::string& name) { m_missing.insert(Key(name)); }
    // The index of the first open of a name ending in tail (letter case and slashes
    // ignored), or -1.
    int FirstOpen(const std::string& tail) const {
        const std::string t = Key(tail);
        for (size_t i = 0; i < opened.size(); ++i) {
            const std::string k = Key(opened[i]);
            if (k.size() >= t.size() && k.compare(k.size() - t.size(), t.size(), t) == 0) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<std::string> opened;

    int Initialize() override { return 1; }
    int Destroy() override { return 1; }
    int Update() override { return m_pBelow ? m_pBelow->Update() : 1; }
    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
        opened.push_back(name ? name : "");
        const std::string key = Key(name ? name : "");
        if (m_missing.count(key)) return nullptr;
        if (m_memory.Has(key)) return m_memory.fopen(key.c_str(), mode);
        return m_pBelow ? m_pBelow->fopen(name, mode) : nullptr;
    }
    // Every other call goes to a file's owner through the file API; these are not met.
    int fclose(NOX::GFile* f) override { return f->m_pFileSystem->fclose(f); }
    int fseek(NOX::GFile* f, s64 o, int w) override { return f->m_pFileSystem->fseek(f, o, w); }
    u32 fread(void* b, u32 s, u32 c, NOX::GFile* f) override { return f->m_pFileSystem->fread(b, s, c, f); }
    u32 fwrite(const void* b, u32 s, u32 c, NOX::GFile* f) override { return f->m_pFileSystem->fwrite(b, s, c, f); }
    int fgetpos(NOX::GFile* f, u32* p) override { return f->m_pFileSystem->fgetpos(f, p); }
    int _feof(NOX::GFile* f) override { return f->m_pFileSystem->_feof(f); }
    u64 fsize(NOX::GFile* f) override { return f->m_pFileSystem->fsize(f); }
    char* fgets(char* b, u32 s, NOX::GFile* f) override { return f->m_pFileSystem->fgets(b, s, f); }
    int fputs(const char* t, NOX::GFile* f) override { return f->m_pFileSystem->fputs(t, f); }
    int ftrunc(NOX::GFile* f, s64 l) override { return f->m_pFileSystem->ftrunc(f, l); }
    int fflush(NOX::GFile* f) override { return f->m_pFileSystem->fflush(f); }
    NOX::GFileA* fopenA(const char* name, NOX::eGFILEOPENMODE mode, NOX::GFileACallback cb, void* user) override {
        opened.push_back(name ? name : "");
        return m_pBelow ? m_pBelow->fopenA(name, mode, cb, user) : nullptr;
    }
    int fcloseA(NOX::GFileA*) override { return -1; }
    int fseekA(NOX::GFileA*, s64, int) override { return -1; }
    int freadA(void*, u32, u32, NOX::GFileA*) override { return -1; }
    int fwriteA(const void*, u32, u32, NOX::GFileA*) override { return -1; }
    int fgetposA(NOX::GFileA*, u32*) override { return -1; }
    int _feofA(NOX::GFileA*) override { return 1; }
    u64 fsizeA(NOX::GFileA*) override { return 0; }
    int fstatusA(NOX::GFileA*) override { return NOX::GFILEA_STATUS_ERROR; }
    int fsyncA(NOX::GFileA*, bool) override { return NOX::GFILEA_STATUS_ERROR; }

private:
    static std::string Key(std::string name) {
        for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }

    NOX::IFileSystem* m_pBelow;
    MemoryFileSystem m_memory;  // made after the one below was noted; it puts that back
    std::set<std::string> m_missing;
};

}  // namespace TestSupport
