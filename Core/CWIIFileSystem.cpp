/*
 * Opens, closes and queries files on the disc, the flash memory and a host folder through one
 * fixed table of slots. An open claims a free slot, FixName splits the device from the name, the
 * device's own open call fills the slot's handle, and a file opened for reading gets a window with
 * its first bytes. Closing runs the other way: CloseDevice tells whether the device let the file
 * go, and only then does the slot become free. Initialize has to come before the first open, since
 * it marks the slots free and starts the disc and flash libraries. Update finishes asynchronous
 * requests held in the same slots.
 */
#include "Core/CWIIFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Core/CLog.h"
#include "Core/CWIIFileSystemDetail.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

namespace NOX {

using namespace wiifs;

CWIIFileSystem* g_pWIIFileSystem = nullptr;

// FixName compares and skips these prefixes by literal lengths (4, 4 and 5), so a changed alias
// needs its length changed there too.
const char s_szDvdAlias[] = "dvd:";
const char s_szHdd0Alias[] = "hdd:";
const char s_szHostAlias[] = "host:";
const char s_szDvdRootDir[] = "";

namespace {

// Given to files that OpenNand has to create.
const u8 kFlashPermission = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE;

// The letter test comes first, so for an empty name the check stops at the terminator and name[1]
// is not read.
bool IsDriveLetter(const char* name) {
    return ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':';
}

// A name from data, its separators already forward slashes: may it be opened on its
// device? Never when it climbs with "..", nor when it is absolute, except a flash name
// inside the title's own data directory.
bool StaysInsideDevice(const char* name, bool flash) {
    // What is still to be checked; for a flash name under the home directory it moves past that
    // directory.
    const char* rest = name;
    if (rest[0] == '/') {
        if (!flash) return false;
        char home[NAND_MAX_PATH];
        if (NANDGetHomeDir(home) != NAND_RESULT_OK) return false;
        std::size_t n = std::strlen(home);
        // The character after the match must be a slash, or a sibling sharing the prefix would
        // pass: with home "/a/data", the name "/a/data/x" is accepted and "/a/database/x" is
        // refused.
        if (std::strncmp(rest, home, n) != 0 || rest[n] != '/') return false;
        rest += n + 1;
    }
    // Looks at the remainder, so a drive letter behind the home directory is refused as well.
    if (IsDriveLetter(rest)) return false;
    for (const char* p = rest; *p;) {
        const char* end = std::strchr(p, '/');
        std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        // Compares whole components: "a/../b" is refused, while "a..b" and "..." are ordinary
        // names. An empty component, as in "a//b", has length 0 and passes.
        if (len == 2 && p[0] == '.' && p[1] == '.') return false;
        if (!end) break;
        p = end + 1;
    }
    return true;
}

// The standard stream modes of the host device: real read-write modes, and a rewrite
// truncates.
const char* HostMode(int code) {
    // "r+b" needs an existing file; fopen falls back to "w+b" when that fails. A code not listed
    // here opens for reading, which cannot damage a file.
    switch (code) {
        case GFILEOPENMODE_WRITE:
        case GFILEOPENMODE_WRITE_SAVE:
            return "wb";
        case GFILEOPENMODE_READWRITE:
            return "r+b";
        case GFILEOPENMODE_APPEND:
            return "ab";
        default:
            return "rb";
    }
}

}  // namespace

// Only forgets the pointers and frees nothing, so code that reuses a slot calls ReleaseBuffers
// first.
void CWIIFileSystem::GFileEx::Clear() {
    m_pImpl = nullptr;
    m_pFileSystem = nullptr;
    std::memset(&m_DvdInfo, 0, sizeof m_DvdInfo);
    std::memset(&m_NandInfo, 0, sizeof m_NandInfo);
    m_pHostFile = nullptr;
    m_bHostDirty = false;
    m_pWindow = nullptr;
    m_uiWindowSize = 0;
    m_uiWindowStart = 0;
    m_uiWindowValid = 0;
    m_uiPosition = 0;
    m_iStatus = 0;
    m_eDevice = 0;
    m_iAsyncOperation = 0;
    m_pCallback = nullptr;
    m_pUserData = nullptr;
    m_iLastNandResult = 0;
    std::memset(&m_NandBlock, 0, sizeof m_NandBlock);
    m_bDone.store(0, std::memory_order_relaxed);
    m_iAsyncError = 0;
    m_iAsyncBytes = 0;
    m_pName = nullptr;
    m_eMode = 0;
    m_pBounce = nullptr;
    m_pAsyncDest = nullptr;
    m_uiAsyncWant = 0;
    m_uiAsyncSkip = 0;
    m_uiAsyncTarget = 0;
}

// The global pointers stay untouched until Initialize.
CWIIFileSystem::CWIIFileSystem() : m_eDefaultDevice(FSDEVICE_DVD), m_bInitialized(false) {}

CWIIFileSystem::~CWIIFileSystem() {
    // Files the caller never closed: no completion may write into a slot once it is
    // gone, and their streams and buffers go with the file system.
    for (GFileEx& slot : m_aFiles) {
        // Pending with an operation that is not idle means a device may still report into this
        // slot. A disc request is cancelled to shorten the wait; a flash request runs to its end.
        // Either way the done flag must be seen before the memory goes.
        if (slot.m_iStatus == GFILEA_STATUS_PENDING && slot.m_iAsyncOperation != GFILEA_OP_IDLE) {
            if (slot.m_eDevice == FSDEVICE_DVD) DVDCancel(&slot.m_DvdInfo.cb);
            while (!slot.m_bDone.load(std::memory_order_acquire)) OSSleepMilliseconds(1);
        }
        if (HostFile(&slot)) std::fclose(HostFile(&slot));
        slot.m_pHostFile = nullptr;
        ReleaseBuffers(&slot);
    }
    // Compared first, so that a different file system made current in the meantime stays current.
    if (g_pWIIFileSystem == this) g_pWIIFileSystem = nullptr;
    if (g_pFileSystem == this) g_pFileSystem = nullptr;
}

// ---- life cycle --------------------------------------------------------------------

int CWIIFileSystem::Initialize() {
    g_pFileSystem = this;
    g_pWIIFileSystem = this;
    m_bInitialized = true;
    m_eDefaultDevice = FSDEVICE_DVD;
    m_sRootDir = s_szDvdRootDir;
    for (GFileEx& slot : m_aFiles) {
        // Buffers go before Clear, which would otherwise lose the pointers to them.
        ReleaseBuffers(&slot);
        slot.Clear();
        slot.m_iStatus = GFILEA_STATUS_FREE;
        slot.m_iLastNandResult = 0;
    }
    DVDInit();
    NANDInit();
    return 1;
}

int CWIIFileSystem::Destroy() {
    CloseAll();
    m_bInitialized = false;
    g_pFileSystem = nullptr;
    g_pWIIFileSystem = nullptr;
    return 1;
}

int CWIIFileSystem::Update() {
    for (GFileEx& slot : m_aFiles) {
        // Without waiting, fsyncA returns at once when the device is not done, so a slow request
        // does not hold up the frame. Callbacks of finished requests run inside this loop.
        if (slot.m_iStatus == GFILEA_STATUS_PENDING) fsyncA(&slot, false);
    }
    return 1;
}

void CWIIFileSystem::CloseAll() {
    DVDCancelAll();
    // Passes repeat until one closes nothing. A closed slot is SHUTDOWN by the next pass and no
    // longer matches, so the loop ends.
    bool closedSome = true;
    while (closedSome) {
        closedSome = false;
        for (GFileEx& slot : m_aFiles) {
            if (slot.m_eDevice != FSDEVICE_HDD0) continue;
            int s = slot.m_iStatus;
            if (s == GFILEA_STATUS_PENDING || s == GFILEA_STATUS_READY || s == GFILEA_STATUS_ERROR ||
                s == GFILEA_STATUS_FAILED_OPEN_CLOSING) {
                // A request still with the flash thread finishes first: its completion
                // writes into this slot.
                if (s == GFILEA_STATUS_PENDING && slot.m_iAsyncOperation != GFILEA_OP_IDLE) {
                    while (!slot.m_bDone.load(std::memory_order_acquire)) OSSleepMilliseconds(1);
                }
                slot.m_iLastNandResult = NANDClose(&slot.m_NandInfo);
                ReleaseBuffers(&slot);
                closedSome = true;
            }
            // FindFirstAvailable passes over SHUTDOWN slots; it takes another Initialize to make
            // them free again.
            slot.m_iStatus = GFILEA_STATUS_SHUTDOWN;
        }
    }
}

// ---- slots and names ---------------------------------------------------------------

CWIIFileSystem::GFileEx* CWIIFileSystem::FindFirstAvailable() {
    for (GFileEx& slot : m_aFiles) {
        if (slot.m_iStatus == GFILEA_STATUS_FREE) {
            ReleaseBuffers(&slot);
            slot.Clear();
            // Claims the slot, so a second search cannot return it while the open is under way.
            // The caller must move it on to another state or give it back with FreeSlot.
            slot.m_iStatus = GFILEA_STATUS_OPENING;
            return &slot;
        }
    }
    return nullptr;
}

// Compares addresses without reading through the handle, so a null or foreign pointer gives null.
// A closed file's handle gives null too, because closing clears m_pFileSystem, but only until the
// slot is used for another file.
CWIIFileSystem::GFileEx* CWIIFileSystem::Slot(GFile* file) {
    for (GFileEx& slot : m_aFiles) {
        if (&slot == file) return slot.m_pFileSystem == this ? &slot : nullptr;
    }
    return nullptr;
}

void CWIIFileSystem::ReleaseBuffers(GFileEx* slot) {
    NOX_SAFE_DELETE_A(slot->m_pWindow);
    NOX_SAFE_DELETE_A(slot->m_pBounce);
    // Size and valid count go to zero together with the pointers, so no read can take bytes from a
    // window that is gone.
    slot->m_uiWindowSize = 0;
    slot->m_uiWindowValid = 0;
}

// The remaining fields keep their old values; FindFirstAvailable clears them when the slot is used
// again. Clearing m_pFileSystem is what makes old handles fail in Slot.
void CWIIFileSystem::FreeSlot(GFileEx* slot) {
    ReleaseBuffers(slot);
    slot->m_iStatus = GFILEA_STATUS_FREE;
    slot->m_pFileSystem = nullptr;
}

// A device not listed, FSDEVICE_INVALID included, gives the disc's prefix.
const char* CWIIFileSystem::GetDevicePrefix(eFSDevice device) {
    switch (device) {
        case FSDEVICE_HOST:
            return s_szHostAlias;
        case FSDEVICE_HDD0:
            return s_szHdd0Alias;
        default:
            return s_szDvdAlias;
    }
}

GString CWIIFileSystem::GetDefaultDevicePrefix() const { return GString(GetDevicePrefix(m_eDefaultDevice)); }

// Example: "hdd:save\a.bin" gives the flash device and the name "save/a.bin" behind the root
// directory. Prefixes are matched in lower case only, and a null name is treated as an empty one.
bool CWIIFileSystem::FixName(const char* name, GFileEx* slot, GString& deviceName) const {
    if (!name) name = "";
    eFSDevice device = m_eDefaultDevice;
    if (std::strncmp(name, s_szDvdAlias, 4) == 0) {
        device = FSDEVICE_DVD;
        name += 4;
    } else if (std::strncmp(name, s_szHdd0Alias, 4) == 0) {
        device = FSDEVICE_HDD0;
        name += 4;
    } else if (std::strncmp(name, s_szHostAlias, 5) == 0) {
        device = FSDEVICE_HOST;
        name += 5;
    }
    // Every device takes forward slashes; the host name keeps its full length.
    GString converted(name);
    converted.Replace('\\', '/');
    // Disc names are rooted at the disc's root: "dvd:\Data\x.dat" is the disc's Data folder.
    if (device == FSDEVICE_DVD) {
        const char* c = converted.c_str();
        std::size_t skip = 0;
        while (c[skip] == '/') ++skip;
        if (skip) converted = GString(c + skip);
    }
    // The order matters: backslashes are already turned, so "a\..\b" is caught, and a disc name
    // has lost its leading slashes, so "/Data" passes on the disc but is refused on the host.
    if (!StaysInsideDevice(converted.c_str(), device == FSDEVICE_HDD0)) {
        slot->m_eDevice = FSDEVICE_INVALID;
        CLog::OnConsole("Error: the file name %s leaves its device and is refused\n", name);
        return false;
    }
    slot->m_eDevice = device;
    // The root directory is not put before a host name; fopen puts the configured host folder
    // there instead.
    if (device == FSDEVICE_HOST) {
        deviceName = converted;
    } else {
        deviceName = m_sRootDir;
        deviceName += converted;
    }
    return true;
}

int CWIIFileSystem::GFILEOPENMODE2WIIFILEOPENMODE(eFSDevice device, eGFILEOPENMODE mode) {
    switch (device) {
        case FSDEVICE_HDD0:
            switch (mode) {
                case GFILEOPENMODE_WRITE:
                case GFILEOPENMODE_WRITE_SAVE:
                    return NAND_ACCESS_WRITE;
                case GFILEOPENMODE_READWRITE:
                    return NAND_ACCESS_RW;
                default:
                    return NAND_ACCESS_READ;
            }
        case FSDEVICE_HOST:
            switch (mode) {
                case GFILEOPENMODE_WRITE:
                case GFILEOPENMODE_READWRITE:
                case GFILEOPENMODE_APPEND:
                case GFILEOPENMODE_WRITE_SAVE:
                    // For the host the code is the open mode itself, which HostMode turns into a
                    // stream mode.
                    return mode;
                default:
                    return GFILEOPENMODE_READ;
            }
        default:
            if (mode == GFILEOPENMODE_WRITE || mode == GFILEOPENMODE_READWRITE || mode == GFILEOPENMODE_WRITE_SAVE) {
                CLog::OnConsole(": Write Mode Not supported!!\n");
            }
            return 0;
    }
}

s32 CWIIFileSystem::OpenNand(const char* name, GFileEx* slot, eGFILEOPENMODE mode) {
    u8 access = static_cast<u8>(GFILEOPENMODE2WIIFILEOPENMODE(FSDEVICE_HDD0, mode));
    s32 result = NANDOpen(name, &slot->m_NandInfo, access);
    // Only an access that includes writing creates the file; a missing file opened to read keeps
    // its NOEXISTS result. The new file is empty and is then opened with the access first asked
    // for.
    if (result == NAND_RESULT_NOEXISTS && (access & NAND_ACCESS_WRITE)) {
        result = NANDCreate(name, kFlashPermission, 0);
        if (result == NAND_RESULT_OK) result = NANDOpen(name, &slot->m_NandInfo, access);
    }
    if (result != NAND_RESULT_OK) CLog::OnConsole("Error %d on open NAND file %s\n", result, name);
    slot->m_iLastNandResult = result;
    return result;
}

// ---- opening and closing, small queries ---------------------------------------------

GFile* CWIIFileSystem::fopen(const char* name, eGFILEOPENMODE mode) {
    GFileEx* slot = FindFirstAvailable();
    if (!slot) {
        CLog::OnConsole("Max number (MAXFILESYSTEMFILES) of files open reached!!!\n");
        return nullptr;
    }
    GString deviceName;
    bool ok = FixName(name, slot, deviceName);
    // The disc never writes: a disc name opened to write is a file on the host.
    if (ok && slot->m_eDevice == FSDEVICE_DVD && mode != GFILEOPENMODE_READ) slot->m_eDevice = FSDEVICE_HOST;

    if (ok) {
        switch (slot->m_eDevice) {
            case FSDEVICE_DVD: {
                s32 entry = DVDConvertPathToEntrynum(deviceName.c_str());
                // A negative entry means the path is not on the disc, and DVDFastOpen is then not
                // tried.
                ok = entry >= 0 && DVDFastOpen(entry, &slot->m_DvdInfo);
                break;
            }
            case FSDEVICE_HDD0:
                ok = OpenNand(deviceName.c_str(), slot, mode) == NAND_RESULT_OK;
                break;
            case FSDEVICE_HOST: {
                // The host device lives in its configured folder.
                GString path(Host::GetSettings().hostDir.c_str());
                path += GString("/");
                path += deviceName;
                int code = GFILEOPENMODE2WIIFILEOPENMODE(FSDEVICE_HOST, mode);
                std::FILE* f = std::fopen(path.c_str(), HostMode(code));
                // Read-write on a missing file creates it, as "r+b" alone would not.
                if (!f && code == GFILEOPENMODE_READWRITE) f = std::fopen(path.c_str(), "w+b");
                struct stat st;
                // Some hosts let a folder be opened for reading, so success of the open is not
                // enough; the descriptor's type decides.
                if (f && (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
                    std::fclose(f);  // a folder is not a file
                    f = nullptr;
                }
                slot->m_pHostFile = f;
                ok = f != nullptr;
                break;
            }
            default:
                CLog::OnConsole("Error: Invalid File System Device\n");
                ok = false;
                break;
        }
    }
    // Every failure above ends here, which gives the claimed slot back.
    if (!ok) {
        FreeSlot(slot);
        return nullptr;
    }

    // From here on Slot accepts the handle.
    slot->m_pFileSystem = this;
    slot->m_iStatus = GFILEA_STATUS_READY;
    slot->m_eMode = mode;
    slot->m_uiPosition = 0;
    slot->m_uiWindowStart = 0;
    slot->m_pWindow = nullptr;

    // Only modes that read through the window get one; write and append files go without.
    if (mode == GFILEOPENMODE_READ || mode == GFILEOPENMODE_READWRITE) {
        u32 size = WINDOW_SIZE;
        if (slot->m_eDevice == FSDEVICE_DVD) {
            // A short disc file gets a window of its own size, rounded up to 32 bytes: 100 bytes
            // take 128, while 100000 bytes take the full 32768. An empty file still gets 32, so
            // the allocation is never of zero bytes.
            size = static_cast<u32>(std::min<u64>(RoundUp32(slot->m_DvdInfo.length), WINDOW_SIZE));
            if (size == 0) size = 32;
        }
        slot->m_pWindow = NoxNewA<char>(size, __FILE__, __LINE__, __func__, 32);
        if (!slot->m_pWindow) {
            // Not a failure of the open: the file stays usable with no window.
            CLog::OnConsole("fopen: Failed allocating %d bytes cache. Proceeding with uncached file access.",
                            static_cast<int>(size));
        } else {
            slot->m_uiWindowSize = size;
            // The result is not checked: after a device error the window holds nothing, and the
            // file is open all the same.
            LoadWindow(slot, 0);
        }
    }
    return slot;
}

int CWIIFileSystem::fgetpos(GFile* file, u32* position) {
    GFileEx* slot = Slot(file);
    if (!slot || !position) return -1;
    *position = slot->m_uiPosition;
    return 0;
}

int CWIIFileSystem::_feof(GFile* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return 1;
    // The signed difference copes with a position before the end: 100 - 200 wraps around and reads
    // as -100, so not the end; 200 - 200 is 0, the end. This holds while the two are less than 2
    // GB apart. An unknown handle counts as the end, which stops read loops.
    return static_cast<s32>(slot->m_uiPosition - Length(slot)) >= 0 ? 1 : 0;
}

u64 CWIIFileSystem::fsize(GFile* file) {
    GFileEx* slot = Slot(file);
    return slot ? Length(slot) : 0;
}

char* CWIIFileSystem::fgets(char* buffer, u32 size, GFile* file) {
    if (size == 0 || !buffer) return nullptr;
    u32 stored = 0;
    // One byte is kept for the terminator: size 4 stores at most 3 characters, and size 1 gives an
    // empty string without reading.
    while (stored + 1 < size) {
        char c;
        if (fread(&c, 1, 1, file) != 1) {
            // Null means that nothing was read; a last line without a newline is still returned.
            if (stored == 0) return nullptr;
            break;
        }
        buffer[stored++] = c;
        if (c == '\n') break;
    }
    buffer[stored] = '\0';
    return buffer;
}

int CWIIFileSystem::fputs(const char* text, GFile* file) {
    if (!text) return -1;
    u32 length = static_cast<u32>(std::strlen(text));
    // With an element size of 1 the returned count is in bytes, so a partial write shows up as a
    // failure. The terminator is not written.
    return fwrite(text, 1, length, file) == length ? 0 : -1;
}

// Not supported on any device, so it fails without looking at the file.
int CWIIFileSystem::ftrunc(GFile*, s64) { return -1; }

int CWIIFileSystem::fflush(GFile* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return -1;
    // Only host files go through a standard stream with a buffer to write out; for other devices
    // there is nothing to do here and the call succeeds.
    if (slot->m_eDevice == FSDEVICE_HOST && HostFile(slot)) {
        slot->m_bHostDirty = false;
        return std::fflush(HostFile(slot)) == 0 ? 0 : -1;
    }
    return 0;
}

int CWIIFileSystem::CloseDevice(GFileEx* slot) {
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            DVDClose(&slot->m_DvdInfo);  // cancels any request first
            return 0;
        case FSDEVICE_HDD0: {
            s32 r = NANDClose(&slot->m_NandInfo);
            slot->m_iLastNandResult = r;
            if (r != NAND_RESULT_OK) {
                // The new contents did not reach the file: the file stays open, so that
                // the caller may try again, unless the flash let it go (it drops the new
                // contents of a file that was not written whole).
                CLog::OnConsole("Error %d on close NAND file\n", r);
                // The two codes tell the callers whether to keep the slot (-1) or free it (-2).
                return slot->m_NandInfo.handle == 0 ? -2 : -1;
            }
            return 0;
        }
        case FSDEVICE_HOST: {
            // Closing writes out what the stream still buffers: a failure there is a file
            // that was not saved, closed all the same.
            const bool written = !HostFile(slot) || std::fclose(HostFile(slot)) == 0;
            // A stream is gone after std::fclose even when that call failed, so the pointer must
            // not be used for a second close.
            slot->m_pHostFile = nullptr;
            if (!written) {
                CLog::OnConsole("Error on close host file\n");
                return -2;
            }
            return 0;
        }
        default:
            CLog::OnConsole("Error: Invalid File System Device\n");
            return -1;
    }
}

int CWIIFileSystem::fclose(GFile* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return -1;
    int result = CloseDevice(slot);
    // The slot and its handle stay valid, so the caller can call fclose again.
    if (result == -1) return -1;
    FreeSlot(slot);
    // A file that was let go with an error has its slot freed but still reports -1; a further
    // fclose on that handle also gives -1, this time from Slot.
    return result == 0 ? 0 : -1;
}

}  // namespace NOX
