// The engine's file-system interface. All engine code reads and writes files through
// the global functions of Core/FileApi.h, which hand every open to the current file
// system and every later call to the file system that opened the file.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class IFileSystem;

// Open modes.
enum eGFILEOPENMODE {
    GFILEOPENMODE_READ = 1,
    GFILEOPENMODE_WRITE = 2,
    GFILEOPENMODE_READWRITE = 4,
    GFILEOPENMODE_APPEND = 8,
    GFILEOPENMODE_WRITE_SAVE = 22,  // the save writer's write mode; every device treats it as 2
};

// Status of an asynchronous file (fstatusA, fsyncA, and the completion callback).
enum eGFILEASTATUS {
    GFILEA_STATUS_UNKNOWN = 0,  // the completed request was of no known kind
    GFILEA_STATUS_FREE = 1,
    GFILEA_STATUS_PENDING = 2,
    GFILEA_STATUS_READY = 3,  // the last request succeeded
    GFILEA_STATUS_ERROR = 4,  // the last request failed
    GFILEA_STATUS_SHUTDOWN = 5,
    GFILEA_STATUS_OPENING = 6,
    GFILEA_STATUS_FAILED_OPEN_CLOSING = 7,
};

// What an asynchronous completion reports.
enum eGFILEAOPERATION {
    GFILEA_OP_IDLE = 1,
    GFILEA_OP_OPEN = 2,   // value 0, or 1 on failure
    GFILEA_OP_READ = 3,   // bytes read, or 1 on failure
    GFILEA_OP_WRITE = 4,  // bytes written, or 1 on failure
    GFILEA_OP_SEEK = 5,   // the new position, or 1 on failure
    GFILEA_OP_CLOSE = 6,  // 0; the status is the file's status when it closed
};

// A synchronous file handle. File systems extend it; callers never make or free one.
struct GFile {
    void* m_pImpl = nullptr;                  // a stacked file system's inner handle
    IFileSystem* m_pFileSystem = nullptr;     // the file system that opened it; null when not open
};

// An asynchronous file handle: the same two words.
struct GFileA : GFile {};

// Completion of an asynchronous request: (file, value, status, operation, user data).
typedef void (*GFileACallback)(void* file, const s64& value, u32 status, int operation, void* userData);

// Origins of fseek and fseekA. Origin 2 counts the offset back from the end of the file.
enum { GSEEK_SET = 0, GSEEK_CUR = 1, GSEEK_END = 2 };

class IFileSystem {
public:
    virtual ~IFileSystem() {}
    virtual int Initialize() = 0;  // 1 on success
    virtual int Destroy() = 0;     // 1 on success
    virtual int Update() = 0;      // once a frame: completes asynchronous requests; 1

    virtual GFile* fopen(const char* name, eGFILEOPENMODE mode) = 0;  // null on failure
    virtual int fclose(GFile* file) = 0;                               // 0, or -1
    virtual int fseek(GFile* file, s64 offset, int origin) = 0;        // 0, or -1
    // Whole elements read.
    virtual u32 fread(void* buffer, u32 size, u32 count, GFile* file) = 0;
    // Bytes written (not elements).
    virtual u32 fwrite(const void* buffer, u32 size, u32 count, GFile* file) = 0;
    virtual int fgetpos(GFile* file, u32* position) = 0;  // 0, or -1 for a null position
    virtual int _feof(GFile* file) = 0;                   // 1 at the end
    virtual u64 fsize(GFile* file) = 0;
    virtual char* fgets(char* buffer, u32 size, GFile* file) = 0;  // the buffer, or null
    virtual int fputs(const char* text, GFile* file) = 0;          // 0 when all was written, else -1
    virtual int ftrunc(GFile* file, s64 length) = 0;               // 0, or -1 when not supported
    virtual int fflush(GFile* file) = 0;                           // 0

    virtual GFileA* fopenA(const char* name, eGFILEOPENMODE mode, GFileACallback callback, void* userData) = 0;
    virtual int fcloseA(GFileA* file) = 0;                          // 0
    virtual int fseekA(GFileA* file, s64 offset, int origin) = 0;  // 0 when taken, -1 while busy
    virtual int freadA(void* buffer, u32 size, u32 count, GFileA* file) = 0;         // 0
    virtual int fwriteA(const void* buffer, u32 size, u32 count, GFileA* file) = 0;  // 0
    virtual int fgetposA(GFileA* file, u32* position) = 0;                           // 0
    virtual int _feofA(GFileA* file) = 0;
    virtual u64 fsizeA(GFileA* file) = 0;
    virtual int fstatusA(GFileA* file) = 0;            // eGFILEASTATUS
    virtual int fsyncA(GFileA* file, bool wait) = 0;  // the status after the call
};

}  // namespace NOX
