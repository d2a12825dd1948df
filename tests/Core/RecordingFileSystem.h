// A test double for a file system: records every call that reaches it and answers with
// fixed values, so tests can see where the global file API sends each call.
#pragma once
#include <string>
#include <vector>

#include "Core/IFileSystem.h"

namespace CoreTest {

// A file system that only records what reaches it.
class RecordingFileSystem : public NOX::IFileSystem {
public:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    explicit RecordingFileSystem(const char* name) : m_name(name) {}
    // One entry per logged call, in order of arrival, as the given name, a dot and the method: a
    // double named "pak" logs "pak.fseek". Two doubles with different names stay distinguishable.
    std::vector<std::string> calls;
    // Grows with every fwrite and is never cleared here.
    std::string written;
    int lastMode = 0;
    // Lets a test choose what fgetpos answers.
    int fgetposResult = 0;
    NOX::GFile file;
    NOX::GFileA fileA;

    // Every open yields the same member handle, stamped with this object as its file system. The
    // handle belongs to the double and must not be deleted. Calling this directly gives a test a
    // handle without adding a log entry.
    NOX::GFile* Open() {
        file.m_pFileSystem = this;
        return &file;
    }
    // Initialize and Destroy succeed without being logged, whereas Update does leave an entry.
    int Initialize() override { return 1; }
    int Destroy() override { return 1; }
    int Update() override { return Log("Update", 1); }
    NOX::GFile* fopen(const char*, NOX::eGFILEOPENMODE mode) override {
        lastMode = mode;
        Log("fopen", 0);
        return Open();
    }
    int fclose(NOX::GFile*) override { return Log("fclose", 0); }
    int fseek(NOX::GFile*, s64, int) override { return Log("fseek", 0); }
    // Claims the full item count but leaves the buffer untouched.
    u32 fread(void*, u32, u32 count, NOX::GFile*) override { return static_cast<u32>(Log("fread", static_cast<int>(count))); }
    // The answer is the number of bytes, not items: size 2 and count 3 append six bytes and return
    // 6.
    u32 fwrite(const void* buffer, u32 size, u32 count, NOX::GFile*) override {
        written.append(static_cast<const char*>(buffer), size * count);
        return static_cast<u32>(Log("fwrite", static_cast<int>(size * count)));
    }
    // The position is written even when fgetposResult is set to an error, so the pointer must be
    // valid on each call.
    int fgetpos(NOX::GFile*, u32* position) override {
        *position = 1234;
        return Log("fgetpos", fgetposResult);
    }
    int _feof(NOX::GFile*) override { return Log("_feof", 0); }
    u64 fsize(NOX::GFile*) override { return static_cast<u64>(Log("fsize", 77)); }
    char* fgets(char* buffer, u32, NOX::GFile*) override {
        Log("fgets", 0);
        return buffer;
    }
    int fputs(const char*, NOX::GFile*) override { return Log("fputs", 0); }
    int ftrunc(NOX::GFile*, s64) override { return Log("ftrunc", -1); }
    int fflush(NOX::GFile*) override { return Log("fflush", 0); }
    // The callback and its argument are dropped, so no completion is ever reported, and lastMode
    // keeps the value from the last fopen.
    NOX::GFileA* fopenA(const char*, NOX::eGFILEOPENMODE, NOX::GFileACallback, void*) override {
        Log("fopenA", 0);
        fileA.m_pFileSystem = this;
        return &fileA;
    }
    int fcloseA(NOX::GFileA*) override { return Log("fcloseA", 0); }
    int fseekA(NOX::GFileA*, s64, int) override { return Log("fseekA", 0); }
    int freadA(void*, u32, u32, NOX::GFileA*) override { return Log("freadA", 0); }
    int fwriteA(const void*, u32, u32, NOX::GFileA*) override { return Log("fwriteA", 0); }
    int fgetposA(NOX::GFileA*, u32*) override { return Log("fgetposA", 0); }
    int _feofA(NOX::GFileA*) override { return Log("_feofA", 0); }
    u64 fsizeA(NOX::GFileA*) override { return static_cast<u64>(Log("fsizeA", 5)); }
    int fstatusA(NOX::GFileA*) override { return Log("fstatusA", 3); }
    int fsyncA(NOX::GFileA*, bool) override { return Log("fsyncA", 3); }

private:
    // Passes the result straight through, which lets an override record the call and answer in one
    // expression.
    int Log(const char* what, int result) {
        calls.push_back(std::string(m_name) + "." + what);
        return result;
    }
    const char* m_name;
};

}  // namespace CoreTest
