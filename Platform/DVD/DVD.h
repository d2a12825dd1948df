// The console's disc library, working on a host folder that stands for the game disc
// (Host::GetSettings().discDir). The disc is read only.
//
// Paths are looked up in an index of the folder built by DVDInit (or on first use):
// without regard to letter case, with backslashes or slashes, from the disc root.
// A path with a ".." component never matches, so nothing outside the folder is reached.
//
// Transfers keep the console drive's rules, so code that works here works there:
// the destination is 32-byte aligned, the length a multiple of 32, the file offset a
// multiple of 4, and the area ends within the file's length rounded up to 32 (bytes past
// the end of the file read as zero). A request that breaks a rule is refused.
//
// Requests are served one at a time by the drive thread, the most urgent priority first
// (0 before 1 before 2 before 3), in order of arrival within a priority. Completion
// callbacks run on the drive thread holding the interrupt lock, as an interrupt would.
// On the lockstep clock an asynchronous request completes at the first retrace after the
// one it was queued in, its callback then running on the retrace's thread, so that loads
// take the same frames on every run (see DVDDrive.h).
#pragma once
#include "Platform/Types.h"

// Results handed to callbacks and returned by the synchronous calls.
#define DVD_RESULT_GOOD 0
#define DVD_RESULT_FATAL_ERROR -1
#define DVD_RESULT_IGNORED -2
#define DVD_RESULT_CANCELED -3

// States of a command block, and of the drive (DVDGetDriveStatus).
#define DVD_STATE_FATAL_ERROR -1
#define DVD_STATE_END 0
#define DVD_STATE_BUSY 1
#define DVD_STATE_WAITING 2
#define DVD_STATE_NO_DISK 4
#define DVD_STATE_WRONG_DISK 6
#define DVD_STATE_CANCELED 10
#define DVD_STATE_RETRY 11

// Request priorities; the game's file system uses 2.
#define DVD_PRIO_HIGHEST 0
#define DVD_PRIO_HIGH 1
#define DVD_PRIO_MEDIUM 2
#define DVD_PRIO_LOW 3

struct DVDCommandBlock;
struct DVDFileInfo;
typedef void (*DVDCBCallback)(s32 result, DVDCommandBlock* block);
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

// One request in flight. The drive owns the fields while the block is waiting or busy;
// the caller owns userData at all times.
struct DVDCommandBlock {
    s32 state;              // DVD_STATE_*, read with DVDGetCommandBlockStatus
    u32 command;            // kind of the last request (drive bookkeeping)
    void* addr;             // destination of a read
    u32 length;             // bytes asked
    u32 offset;             // file offset
    u32 transferredSize;    // bytes moved by the last completed read
    DVDCBCallback callback;  // completion of the block's own request
    void* userData;
};

// An open disc file. Its command block comes first, so a block handed to a callback
// can be taken back to its file.
struct DVDFileInfo {
    DVDCommandBlock cb;
    u32 startAddr;  // entry number of the file on the host
    u32 length;     // file length in bytes
    DVDCallback callback;
};

#define DVDGetUserData(block) ((block)->userData)
#define DVDSetUserData(block, data) ((block)->userData = (data))
#define DVDGetLength(fileInfo) ((fileInfo)->length)

// Indexes the disc folder named by the settings (again, when called again).
void DVDInit();

// Entry number of a file or directory, or -1 when the path names nothing on the disc.
s32 DVDConvertPathToEntrynum(const char* path);
// Opens the file with that entry number; FALSE for a directory or a bad number.
BOOL DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo);
// DVDConvertPathToEntrynum then DVDFastOpen.
BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo);
// Cancels any request of the file (waiting for one being served) and closes it.
BOOL DVDClose(DVDFileInfo* fileInfo);

// Synchronous read: the bytes read (length) or a negative DVD_RESULT_*.
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio);
// Asynchronous read: TRUE when queued; callback(bytes read or negative result, fileInfo).
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio);
#define DVDRead(fileInfo, addr, length, offset) DVDReadPrio((fileInfo), (addr), (length), (offset), DVD_PRIO_MEDIUM)
#define DVDReadAsync(fileInfo, addr, length, offset, callback) \
    DVDReadAsyncPrio((fileInfo), (addr), (length), (offset), (callback), DVD_PRIO_MEDIUM)

// Moves the drive's head to a file offset (a multiple of 4 within the file): 0 or negative.
s32 DVDSeekPrio(DVDFileInfo* fileInfo, s32 offset, s32 prio);
BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 prio);
#define DVDSeek(fileInfo, offset) DVDSeekPrio((fileInfo), (offset), DVD_PRIO_MEDIUM)

// Cancels a block's request: a waiting one completes with DVD_RESULT_CANCELED, one being
// served is waited for. Returns 0. Never call it with interrupts disabled (the drive
// thread needs the interrupt lock to finish), as on the console.
s32 DVDCancel(DVDCommandBlock* block);
// Cancels every request on the drive in the same way.
void DVDCancelAll();
// Host addition: waits until the block's request, if any, has completed (its callback
// run). On the lockstep clock one whose bytes are read but whose retrace has not come
// completes now, on the calling thread: for a caller that cannot go on without it. A
// completion callback calling it does not wait.
void DVDHostFinish(DVDCommandBlock* block);

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
#define DVDGetFileInfoStatus(fileInfo) DVDGetCommandBlockStatus(&(fileInfo)->cb)
// The drive's state: while the disc is in trouble (the input script's "drive" lines,
// docs/formats/input-script.md) DVD_STATE_NO_DISK, DVD_STATE_WRONG_DISK, DVD_STATE_RETRY
// or DVD_STATE_FATAL_ERROR; otherwise DVD_STATE_BUSY while the drive has work, else
// DVD_STATE_END. Reads go on whatever the state says.
s32 DVDGetDriveStatus();
// Queues a check of the disc; the callback (drive thread, interrupt lock held) gets
// DVD_RESULT_GOOD when the disc is in and readable, else DVD_RESULT_FATAL_ERROR. FALSE
// when the block has a request already.
BOOL DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback);
