/*
 * Forwards the global file calls to virtual file system objects. The two opens by mode meet in one
 * call on the current file system, and the handle they return carries its file system with it.
 * Later calls fetch that owner through one helper, which also turns a null handle into a null
 * owner, so each wrapper makes a single test before forwarding. The calls ending in A take the
 * same route with their own handle type.
 */
#include "Core/FileApi.h"

#include <cstdarg>
#include <cstdio>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"

namespace NOX {

IFileSystem* g_pFileSystem = nullptr;

namespace {
// GFileA handles pass through here too, since they convert to GFile. Null comes back for a null
// handle and for one with no file system recorded.
IFileSystem* Owner(GFile* file) { return file ? file->m_pFileSystem : nullptr; }
}  // namespace

GFile* fopen(const char* name, eGFILEOPENMODE mode) {
    return g_pFileSystem ? g_pFileSystem->fopen(name, mode) : nullptr;
}

GFile* fopen(const char* name, const char* mode) {
    eGFILEOPENMODE m;
    // Null is tested before each comparison because strcasecmp needs a real string. A text such as
    // "r+" matches none of the six spellings and ends in the last branch.
    if (mode && (strcasecmp(mode, "r") == 0 || strcasecmp(mode, "rb") == 0)) {
        m = GFILEOPENMODE_READ;
    } else if (mode && (strcasecmp(mode, "w") == 0 || strcasecmp(mode, "wb") == 0)) {
        m = GFILEOPENMODE_WRITE;
    } else if (mode && (strcasecmp(mode, "rw") == 0 || strcasecmp(mode, "rwb") == 0)) {
        m = GFILEOPENMODE_READWRITE;
    } else {
        // The mode is outside text: it is logged as an argument, never as the format.
        CLog::OnConsole("%s", mode ? mode : "(null mode)");
        return nullptr;
    }
    return fopen(name, m);
}

int fclose(GFile* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fclose(file) : -1;
}

int fseek(GFile* file, s64 offset, int origin) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fseek(file, offset, origin) : -1;
}

u32 fread(void* buffer, unsigned long size, unsigned long count, GFile* file) {
    IFileSystem* fs = Owner(file);
    // Both numbers are narrowed to the interface's 32 bits, so each must fit in a u32.
    return fs ? fs->fread(buffer, static_cast<u32>(size), static_cast<u32>(count), file) : 0;
}

u32 fwrite(const void* buffer, unsigned long size, unsigned long count, GFile* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fwrite(buffer, static_cast<u32>(size), static_cast<u32>(count), file) : 0;
}

s64 ftell(GFile* file) {
    IFileSystem* fs = Owner(file);
    u32 position = 0;
    // The position arrives as a u32 and is widened to s64, so no valid position can be mistaken
    // for -1.
    if (!fs || fs->fgetpos(file, &position) != 0) return -1;
    return static_cast<s64>(position);
}

int feof(GFile* file) {
    IFileSystem* fs = Owner(file);
    // No owner counts as end of file, so a loop that reads until feof stops.
    return fs ? fs->_feof(file) : 1;
}

u64 fsize(GFile* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fsize(file) : 0;
}

char* fgets(char* buffer, u32 size, GFile* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fgets(buffer, size, file) : nullptr;
}

int fputs(const char* text, GFile* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fputs(text, file) : -1;
}

int fflush(GFile* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fflush(file) : -1;
}

u32 fprintf(GFile* file, const char* format, ...) {
    IFileSystem* fs = Owner(file);
    if (!fs || !format) return 0;
    // Formatted into a buffer of the text's own size: no length limit, no overrun.
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass over a long text needs its own copy of
    // the list.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    u32 written = 0;
    if (n > 0) {
        // vsnprintf returns the full length without the terminating zero, even when the text was
        // cut. A text of 255 characters still fits the 256 bytes; one of 256 takes the heap path.
        if (static_cast<std::size_t>(n) < sizeof small) {
            written = fs->fwrite(small, 1, static_cast<u32>(n), file);
        } else {
            char* text = NoxNewA<char>(static_cast<unsigned long>(n) + 1, __FILE__, __LINE__, __func__, 1);
            if (text) {
                std::vsnprintf(text, static_cast<std::size_t>(n) + 1, format, again);
                written = fs->fwrite(text, 1, static_cast<u32>(n), file);
                NOX_SAFE_DELETE_A(text);
            }
        }
    }
    va_end(again);
    return written;
}

GFileA* fopenA(const char* name, eGFILEOPENMODE mode, GFileACallback callback, void* userData) {
    return g_pFileSystem ? g_pFileSystem->fopenA(name, mode, callback, userData) : nullptr;
}

int fcloseA(GFileA* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fcloseA(file) : -1;
}

int fseekA(GFileA* file, s64 offset, int origin) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fseekA(file, offset, origin) : -1;
}

int freadA(void* buffer, u32 size, u32 count, GFileA* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->freadA(buffer, size, count, file) : -1;
}

int fwriteA(const void* buffer, u32 size, u32 count, GFileA* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fwriteA(buffer, size, count, file) : -1;
}

int fstatusA(GFileA* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fstatusA(file) : GFILEA_STATUS_FREE;
}

int fsyncA(GFileA* file, bool wait) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fsyncA(file, wait) : GFILEA_STATUS_FREE;
}

u64 fsizeA(GFileA* file) {
    IFileSystem* fs = Owner(file);
    return fs ? fs->fsizeA(file) : 0;
}

}  // namespace NOX
