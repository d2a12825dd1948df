// The console's flash-memory library, working on a host folder that stands for the
// title's data directory in flash (Host::GetSettings().flashDir).
//
// Names: a relative name is taken from the title's data directory (the current
// directory, NANDGetCurrentDir); an absolute name must lie inside that directory. Names
// use forward slashes; a ".." component, an empty component or a backslash is refused,
// so nothing outside the folder is ever reached.
//
// Safe writes: a file opened with write access is written to a pending copy beside it
// (read and write access starts the copy from the file's contents, write access alone
// from nothing). The copy replaces the file, in one rename, when the file is closed, so
// readers see the old contents or the new, never a half-written file, and a file
// rewritten with less data ends where the new data end.
//
// Asynchronous calls queue the request and return NAND_RESULT_OK; the flash thread
// serves requests in order of arrival and runs each callback holding the interrupt lock,
// as the console's completion interrupt would. A command block belongs to its request
// until the callback has run.
#pragma once
#include "Platform/Types.h"

#define NAND_RESULT_OK 0
#define NAND_RESULT_ACCESS -1
#define NAND_RESULT_ALLOC_FAILED -2
#define NAND_RESULT_BUSY -3
#define NAND_RESULT_CORRUPT -4
#define NAND_RESULT_EXISTS -6
#define NAND_RESULT_INVALID -8
#define NAND_RESULT_MAXFD -10
#define NAND_RESULT_NOEXISTS -12
#define NAND_RESULT_UNKNOWN -64
#define NAND_RESULT_FATAL_ERROR -128

// Access codes of NANDOpen.
#define NAND_ACCESS_READ 1
#define NAND_ACCESS_WRITE 2
#define NAND_ACCESS_RW 3

// Permission bits of NANDCreate.
#define NAND_PERM_OTHER_READ 0x01
#define NAND_PERM_OTHER_WRITE 0x02
#define NAND_PERM_GROUP_READ 0x04
#define NAND_PERM_GROUP_WRITE 0x08
#define NAND_PERM_OWNER_READ 0x10
#define NAND_PERM_OWNER_WRITE 0x20
#define NAND_PERM_OWNER_MASK (NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE)

// Origins of NANDSeek.
#define NAND_SEEK_SET 0
#define NAND_SEEK_CUR 1
#define NAND_SEEK_END 2

#define NAND_MAX_PATH 64

// An open flash file. All zero is a closed record.
struct NANDFileInfo {
    s32 handle;  // the stand-in's open-file number, 0 when closed
    u8 access;   // NAND_ACCESS_* it was opened with
};

struct NANDCommandBlock;
typedef void (*NANDCallback)(s32 result, NANDCommandBlock* block);

// One asynchronous request. userData is the caller's.
struct NANDCommandBlock {
    void* userData;
    s32 busy;  // 1 from the call until its callback starts (which may reuse the block)
};

#define NANDGetUserData(block) ((block)->userData)
#define NANDSetUserData(block, data) ((block)->userData = (data))

// Starts the library; removes pending copies left behind by an earlier run.
s32 NANDInit();
// The title's data directory (at most NAND_MAX_PATH bytes with its zero).
s32 NANDGetCurrentDir(char path[NAND_MAX_PATH]);
s32 NANDGetHomeDir(char path[NAND_MAX_PATH]);

s32 NANDOpen(const char* path, NANDFileInfo* info, u8 access);
// Creates an empty file; NAND_RESULT_EXISTS when the name is taken.
s32 NANDCreate(const char* path, u8 permission, u8 attributes);
// Bytes read (fewer at the end of the file) or a negative result.
s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length);
// Bytes written or a negative result.
s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length);
// The new position, or a negative result; the position stays within the file.
s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence);
s32 NANDGetLength(NANDFileInfo* info, u32* length);
// Closes the file; with write access its new contents replace the old ones now.
s32 NANDClose(NANDFileInfo* info);

s32 NANDOpenAsync(const char* path, NANDFileInfo* info, u8 access, NANDCallback callback, NANDCommandBlock* block);
s32 NANDCreateAsync(const char* path, u8 permission, u8 attributes, NANDCallback callback, NANDCommandBlock* block);
s32 NANDReadAsync(NANDFileInfo* info, void* buffer, u32 length, NANDCallback callback, NANDCommandBlock* block);
s32 NANDWriteAsync(NANDFileInfo* info, const void* buffer, u32 length, NANDCallback callback,
                   NANDCommandBlock* block);
s32 NANDSeekAsync(NANDFileInfo* info, s32 offset, s32 whence, NANDCallback callback, NANDCommandBlock* block);
s32 NANDGetLengthAsync(NANDFileInfo* info, u32* length, NANDCallback callback, NANDCommandBlock* block);
s32 NANDCloseAsync(NANDFileInfo* info, NANDCallback callback, NANDCommandBlock* block);
