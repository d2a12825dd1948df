/*
 * Checks disc requests against the console drive's rules and hands them to Host::DVDDrive, which
 * serves them on its own thread. Opening looks a path up in an index of the host folder and leaves
 * an entry number and a length in the caller's record; each read or seek turns that number back
 * into a host path before it is queued. The synchronous calls then block in the drive's Wait,
 * while the asynchronous ones return at once and report through a callback. The index is shared
 * between threads, so IndexMutex is held around every use of it and released before the drive is
 * called.
 */
#include "Platform/DVD/DVD.h"

#include <cstring>
#include <mutex>

#include "Platform/DVD/DVDDrive.h"
#include "Platform/DVD/DVDIndex.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

namespace {

// A local static is built on the first call, so the lock is ready even for a caller that runs
// during static initialisation.
std::mutex& IndexMutex() {
    static std::mutex m;
    return m;
}

Host::DVDIndex& Index() {
    static Host::DVDIndex index;
    return index;
}

// The index of the folder the settings name now; built on first use, and again when the
// setting has changed. Call with IndexMutex held.
Host::DVDIndex& CurrentIndex() {
    Host::DVDIndex& index = Index();
    const std::string& folder = Host::GetSettings().discDir;
    // The folder is compared on every call, so the first lookup after a change of setting pays for
    // a whole rebuild.
    if (!index.IsBuilt() || index.Folder() != folder) index.Build(folder);
    return index;
}

// Where the file of an open record lives on the host; false when the record is stale.
bool HostFile(const DVDFileInfo* fileInfo, std::string* hostPath) {
    // The path is copied out under the lock: the entry belongs to the index, which another thread
    // may rebuild as soon as the lock is dropped.
    std::lock_guard<std::mutex> lock(IndexMutex());
    const Host::DVDIndex::Entry* e = CurrentIndex().Get(static_cast<int>(fileInfo->startAddr));
    if (!e || e->isDir) return false;
    *hostPath = e->hostPath;
    return true;
}

// Works in 64 bits so that a length near the top of u32 does not wrap: 100 gives 128, and 128
// stays 128.
u64 RoundUp32(u64 n) { return (n + 31) & ~u64(31); }

// The console drive's transfer rules.
bool CheckTransfer(const DVDFileInfo* fileInfo, const void* addr, s32 length, s32 offset) {
    const char* broken = nullptr;
    // The order matters: the last test reads fileInfo, and its casts to u64 need offset and length
    // already known not to be negative. For a file of 100 bytes, offset 96 with length 32 ends at
    // 128 and passes; offset 100 with length 32 ends at 132 and is refused.
    if (!fileInfo) broken = "no file";
    else if (reinterpret_cast<uintptr_t>(addr) & 31) broken = "destination not 32-byte aligned";
    else if (length < 0 || (length & 31)) broken = "length not a multiple of 32";
    else if (offset < 0 || (offset & 3)) broken = "offset not a multiple of 4";
    else if (u64(offset) + u64(length) > RoundUp32(fileInfo->length)) broken = "area outside the file";
    if (broken) {
        OSReport("DVDRead: refused (%s): addr %p length %d offset %d\n", broken, addr, length, offset);
        return false;
    }
    return true;
}

bool CheckPrio(s32 prio) {
    if (prio >= DVD_PRIO_HIGHEST && prio <= DVD_PRIO_LOW) return true;
    OSReport("DVD: priority %d is not 0 to 3\n", prio);
    return false;
}

void FileCallback(s32 result, DVDCommandBlock* block) {
    // The cast holds because cb is the first member of DVDFileInfo.
    DVDFileInfo* fileInfo = reinterpret_cast<DVDFileInfo*>(block);
    if (fileInfo->callback) fileInfo->callback(result, fileInfo);
}

// Fails when the record no longer leads to a file, or when the drive refuses the block, for
// instance because it already has a request.
bool Queue(DVDFileInfo* fileInfo, Host::DVDDrive::Command command, void* addr, s32 length, s32 offset,
           DVDCallback callback, s32 prio, bool sync) {
    Host::DVDDrive::Request r;
    if (!HostFile(fileInfo, &r.hostPath)) return false;
    r.block = &fileInfo->cb;
    r.command = command;
    r.fileLength = fileInfo->length;
    r.addr = addr;
    r.length = static_cast<u32>(length);
    r.offset = static_cast<u32>(offset);
    r.prio = prio;
    r.sync = sync;
    // A synchronous request carries no callback: its caller learns the result from Wait.
    if (!sync) {
        r.file = fileInfo;
        r.fileCallback = callback;
        r.blockCallback = FileCallback;
    }
    return Host::DVDDrive::Instance().Submit(std::move(r));
}

}  // namespace

void DVDInit() {
    std::lock_guard<std::mutex> lock(IndexMutex());
    Index().Build(Host::GetSettings().discDir);
}

s32 DVDConvertPathToEntrynum(const char* path) {
    std::lock_guard<std::mutex> lock(IndexMutex());
    return CurrentIndex().Find(path);
}

BOOL DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo) {
    if (!fileInfo) return FALSE;
    std::lock_guard<std::mutex> lock(IndexMutex());
    const Host::DVDIndex::Entry* e = CurrentIndex().Get(entrynum);
    if (!e || e->isDir) return FALSE;
    // The caller owns userData, so it is carried over the clearing of the record.
    void* userData = fileInfo->cb.userData;
    std::memset(fileInfo, 0, sizeof *fileInfo);
    fileInfo->cb.userData = userData;
    fileInfo->cb.state = DVD_STATE_END;
    // HostFile looks the file up again by this number at each transfer.
    fileInfo->startAddr = static_cast<u32>(entrynum);
    fileInfo->length = e->length;
    return TRUE;
}

BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo) {
    s32 entrynum = DVDConvertPathToEntrynum(path);
    if (entrynum < 0) return FALSE;
    return DVDFastOpen(entrynum, fileInfo);
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
    if (!fileInfo) return FALSE;
    Host::DVDDrive::Instance().Cancel(&fileInfo->cb);
    return TRUE;
}

s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio) {
    if (!CheckTransfer(fileInfo, addr, length, offset) || !CheckPrio(prio)) return DVD_RESULT_FATAL_ERROR;
    // Nothing to move, so the drive is not involved. The asynchronous read has no such shortcut: a
    // length of 0 is queued and its callback still runs.
    if (length == 0) return 0;
    if (!Queue(fileInfo, Host::DVDDrive::kRead, addr, length, offset, nullptr, prio, true)) return DVD_RESULT_FATAL_ERROR;
    return Host::DVDDrive::Instance().Wait(&fileInfo->cb);
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio) {
    if (!CheckTransfer(fileInfo, addr, length, offset) || !CheckPrio(prio)) return FALSE;
    return Queue(fileInfo, Host::DVDDrive::kRead, addr, length, offset, callback, prio, false) ? TRUE : FALSE;
}

namespace {
bool CheckSeek(const DVDFileInfo* fileInfo, s32 offset) {
    // Seeking to the rounded end itself is allowed: offset 128 in a file of 100 bytes passes, 132
    // does not.
    if (fileInfo && offset >= 0 && (offset & 3) == 0 && u64(offset) <= RoundUp32(fileInfo->length)) return true;
    OSReport("DVDSeek: refused offset %d\n", offset);
    return false;
}
}  // namespace

s32 DVDSeekPrio(DVDFileInfo* fileInfo, s32 offset, s32 prio) {
    if (!CheckSeek(fileInfo, offset) || !CheckPrio(prio)) return DVD_RESULT_FATAL_ERROR;
    if (!Queue(fileInfo, Host::DVDDrive::kSeek, nullptr, 0, offset, nullptr, prio, true)) return DVD_RESULT_FATAL_ERROR;
    return Host::DVDDrive::Instance().Wait(&fileInfo->cb);
}

BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 prio) {
    if (!CheckSeek(fileInfo, offset) || !CheckPrio(prio)) return FALSE;
    return Queue(fileInfo, Host::DVDDrive::kSeek, nullptr, 0, offset, callback, prio, false) ? TRUE : FALSE;
}

s32 DVDCancel(DVDCommandBlock* block) {
    if (block) Host::DVDDrive::Instance().Cancel(block);
    return 0;
}

void DVDCancelAll() { Host::DVDDrive::Instance().CancelAll(); }

void DVDHostFinish(DVDCommandBlock* block) {
    if (block) Host::DVDDrive::Instance().Finish(block);
}

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
    if (!block) return DVD_STATE_FATAL_ERROR;
    return Host::DVDDrive::Instance().BlockState(block);
}

s32 DVDGetDriveStatus() { return Host::DVDDrive::Instance().DriveState(); }

// The caller's callback goes straight onto the block, without FileCallback, since this block need
// not belong to a file. At the highest priority the check overtakes less urgent requests still
// waiting, but not the one being served.
BOOL DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback) {
    if (!block) return FALSE;
    Host::DVDDrive::Request r;
    r.block = block;
    r.command = Host::DVDDrive::kCheckDisk;
    r.prio = DVD_PRIO_HIGHEST;
    r.blockCallback = callback;
    return Host::DVDDrive::Instance().Submit(std::move(r)) ? TRUE : FALSE;
}
