// A synchronous file system over a host folder, for tests of the game file layer's plain
// files: names are taken relative to the folder with '\' or '/' between parts, a device
// prefix is dropped. It logs every open with its mode and counts size queries. The
// asynchronous half is not used by these tests and refuses everything.
#pragma once
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/IFileSystem.h"

namespace IOLibTest {

class HostFolderFileSystem : public NOX::IFileSystem {
public:
    explicit HostFolderFileSystem(const std::string& root) : m_root(root) {}
    // Closes the streams that a test left open. Slots are freed here and nowhere else.
    ~HostFolderFileSystem() override {
        for (Slot* s : m_slots) {
            if (s->stream) std::fclose(s->stream);
            delete s;
        }
    }

    // Failed opens are logged too, with ok false, so a test can compare the whole sequence of
    // names tried.
    struct Open {
        std::string name;
        int mode;
        bool ok;
        bool operator==(const Open& o) const { return name == o.name && mode == o.mode && ok == o.ok; }
    };
    std::vector<Open> opens;
    int sizeQueries = 0;
    int openFiles = 0;
    bool failSeeks = false;
    // Only fsize adds this. With 5 here, a 10-byte file reports 15, yet fread still delivers 10
    // bytes and _feof still goes by the real size.
    int extraSize = 0;  // added to every size reported, as a failing device would

    int Initialize() override { return 1; }
    int Destroy() override { return 1; }
    int Update() override { return 1; }

    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
        const std::string path = HostPath(name);
        std::FILE* stream = nullptr;
        switch (mode) {
        case NOX::GFILEOPENMODE_READ:
            stream = std::fopen(path.c_str(), "rb");
            break;
        case NOX::GFILEOPENMODE_WRITE:
            stream = std::fopen(path.c_str(), "wb");
            break;
        case NOX::GFILEOPENMODE_READWRITE:
            // Opening with r+b first keeps the content of an existing file; w+b would empty it, so
            // it is used only when the first open fails.
            stream = std::fopen(path.c_str(), "r+b");
            if (!stream) stream = std::fopen(path.c_str(), "w+b");
            break;
        default:
            break;
        }
        opens.push_back({name, static_cast<int>(mode), stream != nullptr});
        if (!stream) return nullptr;
        Slot* slot = new Slot;
        slot->stream = stream;
        slot->m_pFileSystem = this;
        m_slots.push_back(slot);
        ++openFiles;
        return slot;
    }
    // The slot stays allocated with a null stream, so closing the same handle again returns -1
    // instead of touching freed memory, and openFiles is not lowered twice.
    int fclose(NOX::GFile* file) override {
        Slot* s = static_cast<Slot*>(file);
        if (!s->stream) return -1;
        std::fclose(s->stream);
        s->stream = nullptr;
        s->m_pFileSystem = nullptr;
        --openFiles;
        return 0;
    }
    int fseek(NOX::GFile* file, s64 offset, int origin) override {
        if (failSeeks) return -1;
        Slot* s = static_cast<Slot*>(file);
        // Offsets from the end count backwards, the opposite of the C library, hence the minus
        // sign: offset 30 in a 100-byte file lands on 70.
        if (origin == NOX::GSEEK_END) return std::fseek(s->stream, -static_cast<long>(offset), SEEK_END) == 0 ? 0 : -1;
        return std::fseek(s->stream, static_cast<long>(offset), origin == NOX::GSEEK_CUR ? SEEK_CUR : SEEK_SET) == 0 ? 0 : -1;
    }
    u32 fread(void* buffer, u32 size, u32 count, NOX::GFile* file) override {
        Slot* s = static_cast<Slot*>(file);
        // A C stream open for both directions needs a flush or a seek between a write and the read
        // that follows.
        std::fflush(s->stream);
        return static_cast<u32>(std::fread(buffer, size, count, s->stream));
    }
    u32 fwrite(const void* buffer, u32 size, u32 count, NOX::GFile* file) override {
        Slot* s = static_cast<Slot*>(file);
        const size_t n = std::fwrite(buffer, size, count, s->stream);
        std::fflush(s->stream);
        // Returns bytes, whereas fread above returns elements: writing 3 elements of 4 bytes gives
        // 12, reading them gives 3.
        return static_cast<u32>(n * size);
    }
    int fgetpos(NOX::GFile* file, u32* position) override {
        if (!position) return -1;
        *position = static_cast<u32>(std::ftell(static_cast<Slot*>(file)->stream));
        return 0;
    }
    // Compares the position with the size, because the C feof turns true only after a read has run
    // into the end. Here a seek to the end is enough, and an empty file is at its end at once. The
    // quiet size keeps sizeQueries unchanged.
    int _feof(NOX::GFile* file) override {
        u32 p = 0;
        fgetpos(file, &p);
        return p >= fsizeQuiet(file) ? 1 : 0;
    }
    u64 fsize(NOX::GFile* file) override {
        ++sizeQueries;
        return fsizeQuiet(file) + static_cast<u64>(extraSize);
    }
    char* fgets(char* buffer, u32 size, NOX::GFile* file) override {
        return std::fgets(buffer, static_cast<int>(size), static_cast<Slot*>(file)->stream);
    }
    int fputs(const char* text, NOX::GFile* file) override {
        return std::fputs(text, static_cast<Slot*>(file)->stream) >= 0 ? 0 : -1;
    }
    int ftrunc(NOX::GFile* file, s64 length) override {
        Slot* s = static_cast<Slot*>(file);
        // Buffered bytes must reach the file before it is cut; written out later, they could make
        // it grow again.
        std::fflush(s->stream);
        return ::ftruncate(fileno(s->stream), static_cast<off_t>(length)) == 0 ? 0 : -1;
    }
    int fflush(NOX::GFile* file) override { return std::fflush(static_cast<Slot*>(file)->stream) == 0 ? 0 : -1; }

    // No asynchronous handle is ever given out, so the functions below just return fixed answers.
    NOX::GFileA* fopenA(const char*, NOX::eGFILEOPENMODE, NOX::GFileACallback, void*) override { return nullptr; }
    int fcloseA(NOX::GFileA*) override { return 0; }
    int fseekA(NOX::GFileA*, s64, int) override { return -1; }
    int freadA(void*, u32, u32, NOX::GFileA*) override { return 0; }
    int fwriteA(const void*, u32, u32, NOX::GFileA*) override { return 0; }
    int fgetposA(NOX::GFileA*, u32*) override { return 0; }
    int _feofA(NOX::GFileA*) override { return 1; }
    u64 fsizeA(NOX::GFileA*) override { return 0; }
    int fstatusA(NOX::GFileA*) override { return NOX::GFILEA_STATUS_ERROR; }
    int fsyncA(NOX::GFileA*, bool) override { return NOX::GFILEA_STATUS_ERROR; }

private:
    struct Slot : NOX::GFile {
        std::FILE* stream = nullptr;
    };

    // With the root /tmp/r, the name dvd:\Data\x.dat becomes /tmp/r/Data/x.dat. Leading separators
    // are removed after the device prefix, so the result has a single slash behind the root.
    std::string HostPath(const char* name) const {
        std::string n = name;
        const size_t colon = n.find(':');
        if (colon != std::string::npos) n = n.substr(colon + 1);
        for (char& c : n) {
            if (c == '\\') c = '/';
        }
        while (!n.empty() && n[0] == '/') n.erase(0, 1);
        return m_root + "/" + n;
    }
    // Measures by seeking to the end and back, so the caller's position survives. The flush comes
    // first so that bytes just written are counted.
    u64 fsizeQuiet(NOX::GFile* file) {
        Slot* s = static_cast<Slot*>(file);
        std::fflush(s->stream);
        const long here = std::ftell(s->stream);
        std::fseek(s->stream, 0, SEEK_END);
        const long end = std::ftell(s->stream);
        std::fseek(s->stream, here, SEEK_SET);
        return static_cast<u64>(end);
    }

    std::string m_root;
    std::vector<Slot*> m_slots;
};

}  // namespace IOLibTest
