// The engine's global file API: free functions named after the standard file calls.
// Every open goes to the current file system (g_pFileSystem); every later call goes to
// the file system recorded in the handle, even after another one was made current.
// A null handle or no current file system gives the call's failure value.
#pragma once
#include "Core/IFileSystem.h"

namespace NOX {

// The current file system; set by the console file system's Initialize and Destroy and
// by CEngine::SetFileSystem.
extern IFileSystem* g_pFileSystem;

GFile* fopen(const char* name, eGFILEOPENMODE mode);
// "r"/"rb" read, "w"/"wb" write, "rw"/"rwb" read and write, in any letter case; any
// other mode is logged and opens nothing.
GFile* fopen(const char* name, const char* mode);
int fclose(GFile* file);
int fseek(GFile* file, s64 offset, int origin);
u32 fread(void* buffer, unsigned long size, unsigned long count, GFile* file);
u32 fwrite(const void* buffer, unsigned long size, unsigned long count, GFile* file);
// The position, or -1.
s64 ftell(GFile* file);
int feof(GFile* file);
u64 fsize(GFile* file);
char* fgets(char* buffer, u32 size, GFile* file);
int fputs(const char* text, GFile* file);
int fflush(GFile* file);
// Formats and writes the text without its terminating zero: bytes written, 0 for an
// empty text (nothing is written then).
u32 fprintf(GFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

GFileA* fopenA(const char* name, eGFILEOPENMODE mode, GFileACallback callback, void* userData);
int fcloseA(GFileA* file);
int fseekA(GFileA* file, s64 offset, int origin);
int freadA(void* buffer, u32 size, u32 count, GFileA* file);
int fwriteA(const void* buffer, u32 size, u32 count, GFileA* file);
int fstatusA(GFileA* file);
int fsyncA(GFileA* file, bool wait);
u64 fsizeA(GFileA* file);

}  // namespace NOX
