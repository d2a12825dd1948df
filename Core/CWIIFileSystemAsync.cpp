// Asynchronous files: requests start on the devices, whose completions only mark the
// slot; fsyncA (and Update through it) finishes them and reports to the caller.
#include "Core/CWIIFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Core/CLog.h"
#include "Core/CWIIFileSystemDetail.h"
#include "Core/NoxNew.h"
#include "Platform/OS/OS.h"

namespace NOX {

using namespace wiifs;

// The open is finished before this returns, so the callback runs while the caller does not have
// the handle yet and must use the one it is passed. When the name is refused or the device cannot
// open the file, the result is null and the callback is not called.
GFileA* CWIIFileSystem::fopenA(const char* name, eGFILEOPENMODE mode, GFileACallback callback, void* userData) {
    GFileEx* slot = FindFirstAvailable();
    if (!slot) {
        CLog::OnConsole("Max number (MAXFILESYSTEMFILES) of async files open reached!!!\n");
        return nullptr;
    }
    slot->m_pFileSystem = this;
    slot->m_iStatus = GFILEA_STATUS_PENDING;
    slot->m_iAsyncOperation = GFILEA_OP_OPEN;
    slot->m_uiPosition = 0;
    slot->m_uiWindowStart = 0;
    slot->m_pName = name;
    slot->m_eMode = mode;
    slot->m_pCallback = callback;
    slot->m_pUserData = userData;

    GString deviceName;
    if (!FixName(name, slot, deviceName)) {
        FreeSlot(slot);
        return nullptr;
    }
    bool ok = false;
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            // Unlike fopen, which sends such a name to the host, a disc name opened to write is
            // refused here.
            if (mode != GFILEOPENMODE_READ) {
                FreeSlot(slot);
                return nullptr;
            }
            ok = DVDOpen(deviceName.c_str(), &slot->m_DvdInfo) != FALSE;
            break;
        case FSDEVICE_HDD0:
            if (OpenNand(deviceName.c_str(), slot, mode) != NAND_RESULT_OK) {
                FreeSlot(slot);
                return nullptr;
            }
            ok = true;
            break;
        case FSDEVICE_HOST:
            CLog::OnConsole(": Not implemented!!\n");
            break;
        default:
            CLog::OnConsole("Error: Invalid File System Device\n");
            break;
    }
    if (!ok) {
        FreeSlot(slot);
        CLog::OnConsole("Can't open file: %s - Error 0x%08X\n", name ? name : "", 0u);
        return nullptr;
    }
    // Both libraries open at once: the open is already complete.
    slot->m_iAsyncError = 0;
    slot->m_iLastNandResult = 0;
    // Set by hand in place of a device completion, so that the fsyncA below finds the request done
    // and does not sleep.
    slot->m_bDone.store(1, std::memory_order_release);
    // For a failed open fsyncA has already closed the slot, so there is nothing left to free.
    if (fsyncA(slot, true) == 1) return nullptr;
    return slot;
}

// Runs on the device's thread and so touches only the results and the flag. Status, position and
// callback are left to fsyncA on the calling thread.
void CWIIFileSystem::MarkDone(GFileEx* slot, s32 bytes, s32 error) {
    if (!slot) return;
    slot->m_iAsyncBytes = bytes;
    slot->m_iAsyncError = error;
    // Published last: whoever sees the flag sees the two results.
    slot->m_bDone.store(1, std::memory_order_release);
}

// The slot comes from the user data, which has to be set before the request starts. A result of 0
// is a success with no bytes.
void CWIIFileSystem::WIIAsyncCallbackDVD(s32 result, DVDFileInfo* fileInfo) {
    GFileEx* slot = static_cast<GFileEx*>(DVDGetUserData(&fileInfo->cb));
    if (result >= 0) MarkDone(slot, result, 0);
    else MarkDone(slot, 0, result);
}

void CWIIFileSystem::WIIAsyncCallbackNAND(s32 result, NANDCommandBlock* block) {
    GFileEx* slot = static_cast<GFileEx*>(NANDGetUserData(block));
    // A result of 0 is stored as error 0, which fsyncA does not count as a failure, since it tests
    // for less than zero. It therefore ends as a success with 0 bytes, the same as on the disc.
    if (result > 0) MarkDone(slot, result, 0);
    else MarkDone(slot, 0, result);
}

// Must come before the device call: a completion may arrive at once on the other thread, and
// resetting the flag after it would lose the result and leave the file pending.
void CWIIFileSystem::BeginRequest(GFileEx* slot, int operation) {
    slot->m_iStatus = GFILEA_STATUS_PENDING;
    slot->m_iAsyncOperation = operation;
    slot->m_bDone.store(0, std::memory_order_relaxed);
    slot->m_iAsyncBytes = 0;
    slot->m_iAsyncError = 0;
}

// Returns 0 whether the request was started, refused or failed; the outcome shows in fstatusA and,
// for a request that started, in the callback. Only one request per file can be under way.
int CWIIFileSystem::freadA(void* buffer, u32 size, u32 count, GFileA* file) {
    GFileEx* slot = Slot(file);
    if (!slot || slot->m_iStatus == GFILEA_STATUS_PENDING) return 0;
    // Multiplied in 64 bits: 0x10000 times 0x10000 would be 0 in 32 bits and look like an empty
    // request.
    u64 asked = u64(size) * count;
    if (asked == 0) return 0;
    // The limit is the largest s32, the type in which the devices report the bytes transferred.
    u32 total = static_cast<u32>(std::min<u64>(asked, 0x7FFFFFFFu));
    BeginRequest(slot, GFILEA_OP_READ);
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD: {
            u32 length = slot->m_DvdInfo.length;
            u32 pos = slot->m_uiPosition;
            // The comparison guards the unsigned subtraction, which would wrap for a position past
            // the end.
            u32 want = pos < length ? std::min(total, length - pos) : 0;
            if (want == 0) {
                // Nothing left to read: complete with 0 bytes at the next update.
                slot->m_bDone.store(1, std::memory_order_release);
                return 0;
            }
            // The drive's blocks land in an aligned block of their own; the wanted bytes
            // are copied to the caller when the request is finished.
            u32 aligned = pos & ~31u;
            u32 skip = pos - aligned;
            u32 rounded = static_cast<u32>(RoundUp32(u64(skip) + want));
            slot->m_pBounce = NoxNewA<u8>(rounded, __FILE__, __LINE__, __func__, 32);
            // The caller's buffer is filled only when fsyncA finishes the request, so it has to
            // stay valid until then.
            slot->m_pAsyncDest = buffer;
            slot->m_uiAsyncWant = want;
            slot->m_uiAsyncSkip = skip;
            DVDSetUserData(&slot->m_DvdInfo.cb, slot);
            if (!slot->m_pBounce || !DVDReadAsyncPrio(&slot->m_DvdInfo, slot->m_pBounce, static_cast<s32>(rounded),
                                                      static_cast<s32>(aligned), WIIAsyncCallbackDVD, kDiscPriority)) {
                NOX_SAFE_DELETE_A(slot->m_pBounce);
                slot->m_iAsyncError = -1;
                // No longer pending, so neither Update nor fsyncA will finish this request and its
                // callback does not run.
                slot->m_iStatus = GFILEA_STATUS_ERROR;
            }
            break;
        }
        case FSDEVICE_HDD0: {
            NANDSetUserData(&slot->m_NandBlock, slot);
            // Exactly the bytes asked: the caller's buffer has no room for padding.
            s32 r = NANDReadAsync(&slot->m_NandInfo, buffer, total, WIIAsyncCallbackNAND, &slot->m_NandBlock);
            slot->m_iLastNandResult = r;
            if (r < 0) slot->m_iStatus = GFILEA_STATUS_ERROR;
            break;
        }
        default:
            slot->m_iStatus = GFILEA_STATUS_ERROR;
            break;
    }
    return 0;
}

int CWIIFileSystem::fwriteA(const void* buffer, u32 size, u32 count, GFileA* file) {
    GFileEx* slot = Slot(file);
    if (!slot || slot->m_iStatus == GFILEA_STATUS_PENDING) return 0;
    u64 asked = u64(size) * count;
    if (asked == 0) return 0;
    u32 total = static_cast<u32>(std::min<u64>(asked, 0x7FFFFFFFu));
    BeginRequest(slot, GFILEA_OP_WRITE);
    // Flash is the one device that takes asynchronous writes; a file on another device goes to the
    // error state.
    if (slot->m_eDevice == FSDEVICE_HDD0) {
        NANDSetUserData(&slot->m_NandBlock, slot);
        s32 r = NANDWriteAsync(&slot->m_NandInfo, buffer, total, WIIAsyncCallbackNAND, &slot->m_NandBlock);
        if (r < 0) {
            slot->m_iLastNandResult = r;
            slot->m_iStatus = GFILEA_STATUS_ERROR;
        }
    } else {
        slot->m_iStatus = GFILEA_STATUS_ERROR;
    }
    return 0;
}

// -1 is for an unknown handle or a file with a request under way. A seek that could not start
// still returns 0 and leaves the file in the error state.
int CWIIFileSystem::fseekA(GFileA* file, s64 offset, int origin) {
    GFileEx* slot = Slot(file);
    if (!slot || slot->m_iStatus == GFILEA_STATUS_PENDING) return -1;
    BeginRequest(slot, GFILEA_OP_SEEK);

    u32 length = Length(slot);
    s64 target = SeekTarget(slot, offset, origin, length);
    bool started = false;
    // A target before the start of the file is not clamped: nothing is started and the seek ends
    // as an error.
    if (target >= 0) {
        // With a length of 1000, a target of 5000 becomes 1000.
        u32 t = static_cast<u32>(std::min<s64>(target, length));  // past the end is the end
        slot->m_uiAsyncTarget = t;
        switch (slot->m_eDevice) {
            case FSDEVICE_DVD:
                DVDSetUserData(&slot->m_DvdInfo.cb, slot);
                // The drive is sent to a multiple of 4 while the slot keeps the exact offset: for
                // 1002 the drive seeks to 1000 and the position becomes 1002. The next read works
                // out its own aligned start from that position.
                started = DVDSeekAsyncPrio(&slot->m_DvdInfo, static_cast<s32>(t & ~3u), WIIAsyncCallbackDVD,
                                           kDiscPriority) != FALSE;
                // Disc reads pass their offset explicitly, so the position can move now. The flash
                // library keeps an offset of its own, so there the slot follows only once the seek
                // has succeeded.
                if (started) slot->m_uiPosition = t;
                break;
            case FSDEVICE_HDD0: {
                NANDSetUserData(&slot->m_NandBlock, slot);
                s32 r = NANDSeekAsync(&slot->m_NandInfo, static_cast<s32>(t), NAND_SEEK_SET, WIIAsyncCallbackNAND,
                                      &slot->m_NandBlock);
                if (r < 0) slot->m_iLastNandResult = r;
                started = r >= 0;
                break;
            }
            default:
                break;
        }
    }
    if (!started) {
        slot->m_iAsyncError = -1;
        slot->m_iStatus = GFILEA_STATUS_ERROR;
    }
    return 0;
}

int CWIIFileSystem::fsyncA(GFileA* file, bool wait) {
    GFileEx* slot = Slot(file);
    if (!slot) return GFILEA_STATUS_FREE;
    // A request already finished just reports its state again; its callback does not run a second
    // time.
    if (slot->m_iStatus != GFILEA_STATUS_PENDING) return slot->m_iStatus;
    if (wait) {
        // A disc request is finished at once: on the lockstep clock its completion would
        // otherwise wait for a retrace this thread may be the one to make.
        if (slot->m_eDevice == FSDEVICE_DVD) DVDHostFinish(&slot->m_DvdInfo.cb);
        while (!slot->m_bDone.load(std::memory_order_acquire)) OSSleepTicks(OSMillisecondsToTicks(100));
    } else if (!slot->m_bDone.load(std::memory_order_acquire)) {
        return GFILEA_STATUS_PENDING;
    }

    int operation = slot->m_iAsyncOperation;
    slot->m_iAsyncOperation = GFILEA_OP_IDLE;
    bool failed = slot->m_iAsyncError < 0;
    // What the callback receives: 0 for an open, the bytes for a read or write, the new position
    // for a seek. A failed request leaves it at 1, so the callback must look at the status first.
    s64 value = 1;
    int status = failed ? GFILEA_STATUS_ERROR : GFILEA_STATUS_READY;
    switch (operation) {
        case GFILEA_OP_OPEN:
            if (!failed) {
                value = 0;
                slot->m_uiPosition = 0;
            }
            break;
        case GFILEA_OP_READ:
            if (!failed) {
                u32 bytes = static_cast<u32>(slot->m_iAsyncBytes);
                if (slot->m_pBounce) {
                    // A disc read: the wanted bytes go from the aligned block to the caller.
                    u32 landed = bytes > slot->m_uiAsyncSkip ? bytes - slot->m_uiAsyncSkip : 0;
                    // With a skip of 4 and 64 bytes read, 60 are usable and the 50 wanted are
                    // copied. A short read that ends inside the skipped part gives 0.
                    bytes = std::min(landed, slot->m_uiAsyncWant);
                    std::memcpy(slot->m_pAsyncDest, slot->m_pBounce + slot->m_uiAsyncSkip, bytes);
                }
                value = bytes;
                // Moves by what actually arrived, not by what was asked.
                slot->m_uiPosition += bytes;
            }
            // Outside the success branch, so that a failed read gives its block back too.
            NOX_SAFE_DELETE_A(slot->m_pBounce);
            break;
        case GFILEA_OP_WRITE:
            if (!failed) {
                value = slot->m_iAsyncBytes;
                slot->m_uiPosition += static_cast<u32>(slot->m_iAsyncBytes);
            }
            break;
        case GFILEA_OP_SEEK:
            if (!failed) {
                // The disc position was already moved when the seek started.
                if (slot->m_eDevice == FSDEVICE_HDD0) slot->m_uiPosition = slot->m_uiAsyncTarget;
                value = slot->m_uiPosition;
            }
            break;
        default:
            status = GFILEA_STATUS_UNKNOWN;
            value = 0;
            break;
    }
    // Set before the callback, so that the callback can start the next request on this file;
    // freadA, fwriteA and fseekA turn away a pending one.
    slot->m_iStatus = status;
    if (slot->m_pCallback) slot->m_pCallback(slot, value, static_cast<u32>(status), operation, slot->m_pUserData);
    if (status == GFILEA_STATUS_ERROR && operation == GFILEA_OP_OPEN) {
        // This state tells fcloseA not to call the callback again, as it has just been told of the
        // failed open.
        slot->m_iStatus = GFILEA_STATUS_FAILED_OPEN_CLOSING;
        fcloseA(slot);
        return 1;
    }
    // The state of the request finished here, even if the callback has since started another one
    // on the slot.
    return status;
}

int CWIIFileSystem::fcloseA(GFileA* file) {
    GFileEx* slot = Slot(file);
    // Closing an unknown or already closed handle counts as success, where fclose gives -1.
    if (!slot) return 0;
    while (slot->m_iStatus == GFILEA_STATUS_PENDING) fsyncA(slot, true);
    // Nothing is pending by now; the wait above is a loop because a callback may start another
    // request. The close is announced while the handle still works, so the callback can still ask
    // for size or position. If the device then refuses to close, a repeated fcloseA announces it
    // again.
    if (slot->m_iStatus != GFILEA_STATUS_FAILED_OPEN_CLOSING && slot->m_pCallback) {
        slot->m_pCallback(slot, 0, static_cast<u32>(slot->m_iStatus), GFILEA_OP_CLOSE, slot->m_pUserData);
    }
    int result = CloseDevice(slot);
    // The file is still open on its device, so the slot keeps its handle for another try.
    if (result == -1) return -1;
    ReleaseBuffers(slot);
    // Also clears m_pFileSystem, after which Slot no longer accepts the old handle.
    slot->Clear();
    slot->m_iStatus = GFILEA_STATUS_FREE;
    return result == 0 ? 0 : -1;
}

int CWIIFileSystem::fstatusA(GFileA* file) {
    GFileEx* slot = Slot(file);
    // A closed file reads as FREE, so polling a handle after fcloseA gives a definite answer.
    return slot ? slot->m_iStatus : GFILEA_STATUS_FREE;
}

int CWIIFileSystem::_feofA(GFileA* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return 1;
    // Equality is enough here: seeks are clamped to the length and disc reads stop at it.
    return slot->m_uiPosition == Length(slot) ? 1 : 0;
}

int CWIIFileSystem::fgetposA(GFileA* file, u32* position) {
    GFileEx* slot = Slot(file);
    // With an unknown handle the caller's value is left as it was and the result is still 0, so
    // set it beforehand to tell the two cases apart.
    if (slot && position) *position = slot->m_uiPosition;
    return 0;
}

u64 CWIIFileSystem::fsizeA(GFileA* file) {
    GFileEx* slot = Slot(file);
    // 0 stands for an empty file as well as for an unknown handle.
    return slot ? Length(slot) : 0;
}

}  // namespace NOX
