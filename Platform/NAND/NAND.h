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

// Flash space is counted in file-system blocks of 16 KB; every file and directory takes
// one file entry (inode).
#define NAND_FSBLOCK_SIZE 16384

// Answer bits of NANDCheck: what would be short if that much more were stored.
#define NAND_CHECK_HOME_NOSPACE 0x01  // the title's block quota
#define NAND_CHECK_HOME_NOINODE 0x02  // the title's file-entry quota
#define NAND_CHECK_SYS_NOSPACE 0x04   // the free blocks of the whole flash
#define NAND_CHECK_SYS_NOINODE 0x08   // the free file entries of the whole flash

// The save banner that the console's data management screen shows, as a byte image (the
// way it is stored in "banner.bin"): multi-byte header fields big-endian, texel data in
// the graphics stand-in's RGB5A3 layout.
//   0    4  signature 'WIBN' (NAND_BANNER_SIGNATURE)
//   4    4  flags
//   8    2  icon speeds: two bits per icon, icon i at bits 2i and 2i+1; 0 ends the animation
//   10  22  zero
//   32  64  title, 32 UTF-16 characters, zero-terminated
//   96  64  comment, 32 UTF-16 characters, zero-terminated
//   160     banner picture, 192 x 64 texels
//   24736   up to eight icon pictures of 48 x 48 texels each
#define NAND_BANNER_SIGNATURE 0x5749424Eu
#define NAND_BANNER_TITLE_MAX 32
#define NAND_BANNER_ICON_MAX 8
#define NAND_BANNER_OFFSET_FLAGS 4
#define NAND_BANNER_OFFSET_ICON_SPEED 8
#define NAND_BANNER_OFFSET_TITLE 32
#define NAND_BANNER_OFFSET_COMMENT 96
#define NAND_BANNER_OFFSET_TEXTURE 160
#define NAND_BANNER_TEXTURE_WIDTH 192
#define NAND_BANNER_TEXTURE_HEIGHT 64
#define NAND_BANNER_TEXTURE_SIZE (192 * 64 * 2)
#define NAND_BANNER_OFFSET_ICONS (NAND_BANNER_OFFSET_TEXTURE + NAND_BANNER_TEXTURE_SIZE)
#define NAND_BANNER_ICON_WIDTH 48
#define NAND_BANNER_ICON_HEIGHT 48
#define NAND_BANNER_ICON_SIZE (48 * 48 * 2)
// Bytes of a banner with n icons, as it is written.
#define NAND_BANNER_SIZE(n) (NAND_BANNER_OFFSET_ICONS + NAND_BANNER_ICON_SIZE * (n))
#define NAND_BANNER_SPEED_END 0
#define NAND_BANNER_SPEED_SLOW 3

struct NANDBanner {
    u8 bytes[NAND_BANNER_SIZE(NAND_BANNER_ICON_MAX)];
};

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

// Removes a file, or a directory with everything in it. NAND_RESULT_BUSY while a file
// to be removed is open; the title's directory itself is never removed.
s32 NANDDelete(const char* path);

// Free space of the whole flash: bytes and file entries.
s32 NANDFreeBlocks(u32* bytes, u32* inodes);
// What the title may still use of its quota: blocks and file entries.
s32 NANDGetAvailableArea(u32* fsBlocks, u32* inodes);
// Would fsBlocks more blocks and inodes more file entries fit? *answer gets the
// NAND_CHECK_* bits of every limit they would pass, 0 when they fit.
s32 NANDCheck(u32 fsBlocks, u32 inodes, u32* answer);

// Clears the whole banner and fills its header: signature, flags, icon speeds 0, title
// and comment (at most NAND_BANNER_TITLE_MAX - 1 characters each; null is empty).
void NANDInitBanner(NANDBanner* banner, u32 flags, const char16_t* title, const char16_t* comment);

s32 NANDOpenAsync(const char* path, NANDFileInfo* info, u8 access, NANDCallback callback, NANDCommandBlock* block);
s32 NANDCreateAsync(const char* path, u8 permission, u8 attributes, NANDCallback callback, NANDCommandBlock* block);
s32 NANDReadAsync(NANDFileInfo* info, void* buffer, u32 length, NANDCallback callback, NANDCommandBlock* block);
s32 NANDWriteAsync(NANDFileInfo* info, const void* buffer, u32 length, NANDCallback callback,
                   NANDCommandBlock* block);
s32 NANDSeekAsync(NANDFileInfo* info, s32 offset, s32 whence, NANDCallback callback, NANDCommandBlock* block);
s32 NANDGetLengthAsync(NANDFileInfo* info, u32* length, NANDCallback callback, NANDCommandBlock* block);
s32 NANDCloseAsync(NANDFileInfo* info, NANDCallback callback, NANDCommandBlock* block);
