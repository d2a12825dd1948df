// An engine file system over named byte strings held in memory, for tests, fuzz
// targets and benchmarks that read and write files through the engine's file API
// without touching the disk. Header-only, so that programs outside the test suite can
// use it. Asynchronous files are not provided.
#pragma once
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Core/FileApi.h"
#include "Core/IFileSystem.h"

namespace TestSupport {

// An open file points straight at its string in files, so written bytes show through Get at once,
// and an entry must not be erased while a file on it is open. Adding other names is harmless,
// because a std::map keeps its elements where they are. Several of these systems must end in the
// reverse order of their making, as each puts back the one it found.
class MemoryFileSystem : public NOX::IFileSystem {
public:
    // Makes itself the current file system for its lifetime.
    MemoryFileSystem() : m_pSaved(NOX::g_pFileSystem) { NOX::g_pFileSystem = this; }
    ~MemoryFileSystem() override { NOX::g_pFileSystem = m_pSaved; }
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    // Names are matched exactly, letter case and slashes included.
    std::map<std::string, std::string> files;
    // Goes up only when fopen succeeds; a read of an unknown name leaves it as it was.
    int opens = 0;

    void Put(const std::string& name, const std::string& bytes) { files[name] = bytes; }
    void Put(const std::string& name, const unsigned char* bytes, size_t size) {
        files[name] = std::string(reinterpret_cast<const char*>(bytes), size);
    }
    bool Has(const std::string& name) const { return files.count(name) != 0; }
    // An unknown name is added as an empty string, after which Has answers true for it.
    std::string& Get(const std::string& name) { return files[name]; }

    int Initialize() override { return 1; }
    int Destroy() override { return 1; }
    int Update() override { return 1; }

    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
        bool write = mode != NOX::GFILEOPENMODE_READ;
        std::map<std::string, std::string>::iterator it = files.find(name);
        // Only reading needs the name to exist; every other mode creates it through files[name]
        // below.
        if (!write && it == files.end()) return nullptr;
        if (mode == NOX::GFILEOPENMODE_WRITE || mode == NOX::GFILEOPENMODE_WRITE_SAVE) files[name].clear();
        std::unique_ptr<File> file(new File);
        // The owner is noted in the file so that later calls can be sent back to the system that
        // opened it.
        file->m_pFileSystem = this;
        file->data = &files[name];
        file->writable = write;
        // Append only sets the starting place: after an fseek, writes go to the new position
        // rather than to the end.
        file->position = mode == NOX::GFILEOPENMODE_APPEND ? file->data->size() : 0;
        ++opens;
        return file.release();
    }
    int fclose(NOX::GFile* file) override {
        delete static_cast<File*>(file);
        return 0;
    }
    int fseek(NOX::GFile* file, s64 offset, int origin) override {
        File* f = static_cast<File*>(file);
        // An origin that is neither GSEEK_SET nor GSEEK_CUR counts from the end.
        s64 from = origin == NOX::GSEEK_SET ? 0 : origin == NOX::GSEEK_CUR ? static_cast<s64>(f->position)
                                                                           : static_cast<s64>(f->data->size());
        // A position past the end is allowed: fread then gives 0, and fwrite fills the gap with
        // zero bytes.
        if (from + offset < 0) return -1;
        f->position = static_cast<size_t>(from + offset);
        return 0;
    }
    u32 fread(void* buffer, u32 size, u32 count, NOX::GFile* file) override {
        File* f = static_cast<File*>(file);
        // The size test keeps the division below from dividing by zero, and the position test
        // keeps the unsigned subtraction from wrapping after a seek past the end.
        if (size == 0 || f->position >= f->data->size()) return 0;
        // Only whole items are read: with 10 bytes left, size 4 and count 5 give 2 items, move the
        // position by 8 and leave 2 bytes unread.
        size_t whole = std::min<size_t>(count, (f->data->size() - f->position) / size);
        std::memcpy(buffer, f->data->data() + f->position, whole * size);
        f->position += whole * size;
        return static_cast<u32>(whole);
    }
    u32 fwrite(const void* buffer, u32 size, u32 count, NOX::GFile* file) override {
        File* f = static_cast<File*>(file);
        if (!f->writable) return 0;
        size_t bytes = static_cast<size_t>(size) * count;
        // The string grows only when the write passes its end: 4 bytes at position 8 of a 10-byte
        // string make it 12, while a write in the middle keeps the tail.
        if (f->data->size() < f->position + bytes) f->data->resize(f->position + bytes);
        std::memcpy(&(*f->data)[f->position], buffer, bytes);
        f->position += bytes;
        // The result counts bytes, where fread's counts items; fputs writes items of size 1, so
        // its comparison holds.
        return static_cast<u32>(bytes);
    }
    int fgetpos(NOX::GFile* file, u32* position) override {
        if (!position) return -1;
        *position = static_cast<u32>(static_cast<File*>(file)->position);
        return 0;
    }
    int _feof(NOX::GFile* file) override {
        File* f = static_cast<File*>(file);
        // The end is reported as soon as the position reaches it, without a failed read first, so
        // an empty file is at its end from the start.
        return f->position >= f->data->size() ? 1 : 0;
    }
    u64 fsize(NOX::GFile* file) override { return static_cast<File*>(file)->data->size(); }
    char* fgets(char*, u32, NOX::GFile*) override { return nullptr; }
    int fputs(const char* text, NOX::GFile* file) override {
        u32 length = static_cast<u32>(std::strlen(text));
        return fwrite(text, 1, length, file) == length ? 0 : -1;
    }
    int ftrunc(NOX::GFile*, s64) override { return -1; }
    int fflush(NOX::GFile*) override { return 0; }

    NOX::GFileA* fopenA(const char*, NOX::eGFILEOPENMODE, NOX::GFileACallback, void*) override { return nullptr; }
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
    // The casts above rely on every file passed in being one that this class's fopen made.
    struct File : NOX::GFile {
        std::string* data = nullptr;
        size_t position = 0;
        bool writable = false;
    };

    NOX::IFileSystem* m_pSaved;
};

}  // namespace TestSupport
