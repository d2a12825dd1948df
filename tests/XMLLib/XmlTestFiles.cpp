/*
 * Serves the XML layer's file hooks from a map of names to contents held in memory. The hooks are
 * plain function pointers, so they reach the current MemoryFiles through a global. Its constructor
 * saves the hooks and installs its own, and its destructor puts the old ones back, so only one may
 * be alive at a time and it must outlast any reading or writing.
 */
#include "tests/XMLLib/XmlTestFiles.h"

#include <algorithm>
#include <cstring>

#include "XMLLib/xmliowrap.h"

namespace XmlTest {
namespace {

MemoryFiles* g_files = nullptr;

struct Handle {
    std::string name;
    bool writing = false;
    size_t pos = 0;
};

// The member initialisers copy the hooks in force when the object is created. All ten are kept
// although only four are replaced, so a change a test makes to the others is undone as well.
struct SavedHooks {
    xmliowrap::OpenFileFn open = xmliowrap::s_pfOpenFile;
    xmliowrap::CloseFileFn close = xmliowrap::s_pfCloseFile;
    xmliowrap::ReadFileBufferFn read = xmliowrap::s_pfReadFileBuffer;
    xmliowrap::WriteBufferToFileFn write = xmliowrap::s_pfWriteBufferToFile;
    xmliowrap::SeekFileFn seek = xmliowrap::s_pfSeekFile;
    xmliowrap::CurFilePosFn pos = xmliowrap::s_pfCurFilePos;
    xmliowrap::FlushFileFn flush = xmliowrap::s_pfFlushFile;
    xmliowrap::PrintfFileFn printf = xmliowrap::s_pfPrintfFile;
    xmliowrap::FPutcFn putc = xmliowrap::s_pfFPutc;
    xmliowrap::FGetcFn getc = xmliowrap::s_pfFGetc;
    void Restore() const {
        xmliowrap::s_pfOpenFile = open;
        xmliowrap::s_pfCloseFile = close;
        xmliowrap::s_pfReadFileBuffer = read;
        xmliowrap::s_pfWriteBufferToFile = write;
        xmliowrap::s_pfSeekFile = seek;
        xmliowrap::s_pfCurFilePos = pos;
        xmliowrap::s_pfFlushFile = flush;
        xmliowrap::s_pfPrintfFile = printf;
        xmliowrap::s_pfFPutc = putc;
        xmliowrap::s_pfFGetc = getc;
    }
};
SavedHooks* g_saved = nullptr;

void* Open(const char* name, const char* mode) {
    // Recorded before the lookup, so failed opens are listed too.
    g_files->opened.push_back(name);
    const bool writing = std::strchr(mode, 'w') != nullptr;
    if (writing)
        g_files->files[name].clear();
    else if (!g_files->files.count(name))
        return nullptr;
    return new Handle{name, writing, 0};
}

int Close(void* file) {
    delete static_cast<Handle*>(file);
    return 0;
}

// Counts like fread: it returns whole items, though a partial one is still copied. With 10 bytes
// left, a request for three items of 4 copies all 10 and returns 2. A size of zero copies nothing
// and avoids the division.
int Read(void* buffer, int size, int count, void* file) {
    Handle* h = static_cast<Handle*>(file);
    const std::string& data = g_files->files[h->name];
    const size_t want = size_t(size) * size_t(count);
    const size_t n = std::min(want, data.size() - h->pos);
    std::memcpy(buffer, data.data() + h->pos, n);
    h->pos += n;
    return size > 0 ? int(n / size_t(size)) : 0;
}

int Write(const void* buffer, int size, int count, void* file) {
    Handle* h = static_cast<Handle*>(file);
    std::string& data = g_files->files[h->name];
    size_t n = size_t(size) * size_t(count);
    // A negative limit means none. With a limit of 100 and 90 bytes stored, a write of 20 keeps 10
    // and reports a short count. The inner minimum stops the unsigned subtraction from wrapping
    // when the file is already past the limit.
    if (g_files->writeLimit >= 0) n = std::min(n, size_t(g_files->writeLimit) - std::min(size_t(g_files->writeLimit), data.size()));
    data.append(static_cast<const char*>(buffer), n);
    return size > 0 ? int(n / size_t(size)) : 0;
}

}  // namespace

MemoryFiles::MemoryFiles() {
    g_files = this;
    // Has to come before the assignments below, or it would save the replacements instead of the
    // original hooks.
    g_saved = new SavedHooks;
    xmliowrap::s_pfOpenFile = Open;
    xmliowrap::s_pfCloseFile = Close;
    xmliowrap::s_pfReadFileBuffer = Read;
    xmliowrap::s_pfWriteBufferToFile = Write;
}

MemoryFiles::~MemoryFiles() {
    g_saved->Restore();
    delete g_saved;
    g_saved = nullptr;
    g_files = nullptr;
}

}  // namespace XmlTest
