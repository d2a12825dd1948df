// A file system over named byte strings in memory, for tests whose subject reads through
// the engine's file API but is not the file system itself. Synchronous calls only.
#pragma once
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/FileApi.h"
#include "Core/IFileSystem.h"

namespace TestFs {

// File contents live in files, keyed by name, and an open handle holds just a name and a position.
// Each call looks the contents up again, so two handles on one name see each other's writes, and a
// test can fill or inspect files directly. Handles belong to m_open until fclose.
class MemoryFileSystem : public NOX::IFileSystem {
public:
    struct File : NOX::GFile {
        std::string name;
        size_t pos = 0;
        bool writable = false;
    };

    std::map<std::string, std::string> files;
    int opens = 0;
    // The cap is in bytes, not items.
    int maxRead = 1 << 30;  // cap per fread, to make short reads

    int Initialize() override { return 1; }
    int Destroy() override { return 1; }
    int Update() override { return 1; }

    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
        const bool write = mode != NOX::GFILEOPENMODE_READ;
        auto it = files.find(name);
        // A missing file fails only for reading. The two WRITE modes below create or empty it;
        // other writing modes keep what is there and also start at position 0.
        if (it == files.end() && !write) return nullptr;
        if (mode == NOX::GFILEOPENMODE_WRITE || mode == NOX::GFILEOPENMODE_WRITE_SAVE) files[name].clear();
        auto f = std::make_unique<File>();
        f->m_pFileSystem = this;
        f->name = name;
        f->writable = write;
        ++opens;
        m_open.push_back(std::move(f));
        // The vector may move its elements as it grows, but each File stays at its own heap
        // address, so the returned pointer holds until fclose.
        return m_open.back().get();
    }
    int fclose(NOX::GFile* file) override {
        // The handle is compared by address and not dereferenced, so an unknown or already closed
        // one just gives -1.
        auto it = std::find_if(m_open.begin(), m_open.end(), [&](const auto& f) { return f.get() == file; });
        if (it == m_open.end()) return -1;
        m_open.erase(it);
        return 0;
    }
    int fseek(NOX::GFile* file, s64 offset, int origin) override {
        File* f = static_cast<File*>(file);
        s64 size = s64(files[f->name].size());
        // From the end, offset counts backwards: with 100 bytes, an offset of 10 leads to 90.
        s64 at = origin == NOX::GSEEK_SET ? offset : origin == NOX::GSEEK_CUR ? s64(f->pos) + offset : size - offset;
        // A refused seek leaves the position as it was. The end itself is allowed.
        if (at < 0 || at > size) return -1;
        f->pos = size_t(at);
        return 0;
    }
    u32 fread(void* buffer, u32 size, u32 count, NOX::GFile* file) override {
        File* f = static_cast<File*>(file);
        const std::string& data = files[f->name];
        if (size == 0) return 0;
        size_t want = std::min<size_t>(size_t(size) * count, size_t(maxRead));
        // The inner min keeps the unsigned subtraction from wrapping when the file was emptied
        // through another handle.
        size_t n = std::min(want, data.size() - std::min(f->pos, data.size()));
        std::memcpy(buffer, data.data() + f->pos, n);
        f->pos += n;
        // Counts whole items, though the position moves by bytes: with size 4 and 10 bytes left,
        // the result is 2 and the position moves by 10.
        return u32(n / size);
    }
    u32 fwrite(const void* buffer, u32 size, u32 count, NOX::GFile* file) override {
        File* f = static_cast<File*>(file);
        std::string& data = files[f->name];
        size_t n = size_t(size) * count;
        // The string grows only when the write passes its end, so overwriting in the middle keeps
        // the rest.
        if (data.size() < f->pos + n) data.resize(f->pos + n);
        std::memcpy(&data[f->pos], buffer, n);
        f->pos += n;
        // The result is in bytes, whereas fread answers in items.
        return u32(n);
    }
    int fgetpos(NOX::GFile* file, u32* position) override {
        if (!position) return -1;
        *position = u32(static_cast<File*>(file)->pos);
        return 0;
    }
    int _feof(NOX::GFile* file) override {
        File* f = static_cast<File*>(file);
        // True as soon as the position reaches the end, without a read having to fail first as in
        // C.
        return f->pos >= files[f->name].size() ? 1 : 0;
    }
    u64 fsize(NOX::GFile* file) override { return files[static_cast<File*>(file)->name].size(); }
    char* fgets(char*, u32, NOX::GFile*) override { return nullptr; }
    int fputs(const char*, NOX::GFile*) override { return -1; }
    int ftrunc(NOX::GFile*, s64) override { return -1; }
    int fflush(NOX::GFile*) override { return 0; }
    // No asynchronous handle is ever given out; the other calls of this kind are fixed answers
    // that fill in the interface.
    NOX::GFileA* fopenA(const char*, NOX::eGFILEOPENMODE, NOX::GFileACallback, void*) override { return nullptr; }
    int fcloseA(NOX::GFileA*) override { return 0; }
    int fseekA(NOX::GFileA*, s64, int) override { return -1; }
    int freadA(void*, u32, u32, NOX::GFileA*) override { return 0; }
    int fwriteA(const void*, u32, u32, NOX::GFileA*) override { return 0; }
    int fgetposA(NOX::GFileA*, u32*) override { return 0; }
    int _feofA(NOX::GFileA*) override { return 1; }
    u64 fsizeA(NOX::GFileA*) override { return 0; }
    int fstatusA(NOX::GFileA*) override { return NOX::GFILEA_STATUS_FREE; }
    int fsyncA(NOX::GFileA*, bool) override { return NOX::GFILEA_STATUS_FREE; }

    // Handles not yet closed, whereas opens counts all successful opens so far.
    size_t OpenCount() const { return m_open.size(); }

private:
    std::vector<std::unique_ptr<File>> m_open;
};

// Makes a file system current for one test.
class CurrentScope {
public:
    // The file system is not owned and must outlive the scope. Nested scopes have to end in
    // reverse order, as each puts back the pointer it found.
    explicit CurrentScope(NOX::IFileSystem* fs) : m_saved(NOX::g_pFileSystem) { NOX::g_pFileSystem = fs; }
    ~CurrentScope() { NOX::g_pFileSystem = m_saved; }

private:
    NOX::IFileSystem* m_saved;
};

}  // namespace TestFs
