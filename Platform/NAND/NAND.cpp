/*
 * Implements the basic file calls as thin wrappers: a name is resolved to a host path, then the
 * shared NANDFiles object does the work. Calls on an open file skip the resolving and pass their
 * record straight on. The asynchronous forms wrap the same operation in a closure and submit it to
 * the shared NANDQueue. A name that fails to resolve is answered at once with the resolver's
 * result.
 */
#include "Platform/NAND/NAND.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "Platform/Host/Settings.h"
#include "Platform/NAND/NANDFiles.h"
#include "Platform/NAND/NANDPath.h"
#include "Platform/NAND/NANDQueue.h"

namespace {

// The title's data directory always exists on the console; so does its folder here.
void MakeHomeFolder() {
    // The error_code form does not throw; a failure is ignored here and shows up only when a later
    // file operation fails.
    std::error_code ec;
    std::filesystem::create_directories(Host::GetSettings().flashDir, ec);
}

// The current and the home directory are the same fixed name, so both queries share this.
s32 CopyDir(char path[NAND_MAX_PATH]) {
    if (!path) return NAND_RESULT_INVALID;
    std::strncpy(path, Host::kNANDHomeDir, NAND_MAX_PATH - 1);
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand.
    path[NAND_MAX_PATH - 1] = '\0';
    return NAND_RESULT_OK;
}

}  // namespace

s32 NANDInit() {
    // The folder is made before the stale pending copies in it are looked for.
    MakeHomeFolder();
    Host::NANDFiles::Instance().RemoveStalePending(Host::GetSettings().flashDir);
    return NAND_RESULT_OK;
}

s32 NANDGetCurrentDir(char path[NAND_MAX_PATH]) { return CopyDir(path); }
s32 NANDGetHomeDir(char path[NAND_MAX_PATH]) { return CopyDir(path); }

s32 NANDOpen(const char* path, NANDFileInfo* info, u8 access) {
    std::string hostPath;
    s32 result = Host::NANDResolvePath(path, &hostPath);
    if (result != NAND_RESULT_OK) return result;
    return Host::NANDFiles::Instance().Open(hostPath, info, access);
}

s32 NANDCreate(const char* path, u8 permission, u8 attributes) {
    (void)permission;  // the host folder keeps no flash permissions or attributes
    (void)attributes;
    std::string hostPath;
    s32 result = Host::NANDResolvePath(path, &hostPath);
    if (result != NAND_RESULT_OK) return result;
    // Made again on each create, so a folder that vanished after NANDInit does not make the call
    // fail.
    MakeHomeFolder();
    return Host::NANDFiles::Instance().Create(hostPath);
}

s32 NANDDelete(const char* path) {
    std::string hostPath;
    s32 result = Host::NANDResolvePath(path, &hostPath);
    if (result != NAND_RESULT_OK) return result;
    // Tested on the resolved path, so different spellings that resolve to the directory itself are
    // refused alike.
    if (hostPath == Host::GetSettings().flashDir) return NAND_RESULT_ACCESS;  // the title's own directory
    return Host::NANDFiles::Instance().Delete(hostPath);
}

s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length) { return Host::NANDFiles::Instance().Read(info, buffer, length); }

s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length) {
    return Host::NANDFiles::Instance().Write(info, buffer, length);
}

s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence) { return Host::NANDFiles::Instance().Seek(info, offset, whence); }

s32 NANDGetLength(NANDFileInfo* info, u32* length) { return Host::NANDFiles::Instance().Length(info, length); }

s32 NANDClose(NANDFileInfo* info) { return Host::NANDFiles::Instance().Close(info); }

// The asynchronous forms resolve names on the calling thread (the settings belong to it)
// and leave the rest to the flash thread.

s32 NANDOpenAsync(const char* path, NANDFileInfo* info, u8 access, NANDCallback callback, NANDCommandBlock* block) {
    std::string hostPath;
    s32 result = Host::NANDResolvePath(path, &hostPath);
    if (result != NAND_RESULT_OK) return result;
    // hostPath is captured by value because the request outlives this call's local string.
    return Host::NANDQueue::Instance().Submit(
        block, callback, [hostPath, info, access] { return Host::NANDFiles::Instance().Open(hostPath, info, access); });
}

s32 NANDCreateAsync(const char* path, u8 permission, u8 attributes, NANDCallback callback, NANDCommandBlock* block) {
    (void)permission;
    (void)attributes;
    std::string hostPath;
    s32 result = Host::NANDResolvePath(path, &hostPath);
    if (result != NAND_RESULT_OK) return result;
    // Done here and not in the closure, because it reads the settings.
    MakeHomeFolder();
    return Host::NANDQueue::Instance().Submit(block, callback,
                                              [hostPath] { return Host::NANDFiles::Instance().Create(hostPath); });
}

// The flash thread writes into the caller's buffer later; keep buffer and info alive, and do not
// read the data before the callback.
s32 NANDReadAsync(NANDFileInfo* info, void* buffer, u32 length, NANDCallback callback, NANDCommandBlock* block) {
    return Host::NANDQueue::Instance().Submit(
        block, callback, [info, buffer, length] { return Host::NANDFiles::Instance().Read(info, buffer, length); });
}

// The data are not copied at submission: changing or freeing buffer before the callback would
// change what reaches the file.
s32 NANDWriteAsync(NANDFileInfo* info, const void* buffer, u32 length, NANDCallback callback,
                   NANDCommandBlock* block) {
    return Host::NANDQueue::Instance().Submit(
        block, callback, [info, buffer, length] { return Host::NANDFiles::Instance().Write(info, buffer, length); });
}

// The new position arrives as the callback's result; the return value tells only about the
// submission.
s32 NANDSeekAsync(NANDFileInfo* info, s32 offset, s32 whence, NANDCallback callback, NANDCommandBlock* block) {
    return Host::NANDQueue::Instance().Submit(
        block, callback, [info, offset, whence] { return Host::NANDFiles::Instance().Seek(info, offset, whence); });
}

// *length is filled in by the flash thread, so it must not be a local that goes out of scope
// before the callback.
s32 NANDGetLengthAsync(NANDFileInfo* info, u32* length, NANDCallback callback, NANDCommandBlock* block) {
    return Host::NANDQueue::Instance().Submit(
        block, callback, [info, length] { return Host::NANDFiles::Instance().Length(info, length); });
}

// Requests run in order of arrival, so a close submitted after writes to the same file takes
// effect after them.
s32 NANDCloseAsync(NANDFileInfo* info, NANDCallback callback, NANDCommandBlock* block) {
    return Host::NANDQueue::Instance().Submit(block, callback,
                                              [info] { return Host::NANDFiles::Instance().Close(info); });
}
