#include "Core/CWIIFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

namespace NOX {

CWIIFileSystem* g_pWIIFileSystem = nullptr;

const char s_szDvdAlias[] = "dvd:";
const char s_szHdd0Alias[] = "hdd:";
const char s_szHostAlias[] = "host:";
const char s_szDvdRootDir[] = "";

namespace {

const s32 kDiscPriority = 2;
const u32 kNoWindow = 0xFFFFFFFFu;
const u8 kFlashPermission = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE;

u64 RoundUp32(u64 n) { return (n + 31) & ~u64(31); }

std::FILE* HostFile(const CWIIFileSystem::GFileEx* slot) { return static_cast<std::FILE*>(slot->m_pHostFile); }

bool IsDriveLetter(const char* name) {
    return ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':';
}

// A name from data, its separators already forward slashes: may it be opened on its
// device? Never when it climbs with "..", nor when it is absolute, except a flash name
// inside the title's own data directory.
bool StaysInsideDevice(const char* name, bool flash) {
    const char* rest = name;
    if (rest[0] == '/') {
        if (!flash) return false;
        char home[NAND_MAX_PATH];
        if (NANDGetHomeDir(home) != NAND_RESULT_OK) return false;
        std::size_t n = std::strlen(home);
        if (std::strncmp(rest, home, n) != 0 || rest[n] != '/') return false;
        rest += n + 1;
    }
    if (IsDriveLetter(rest)) return false;
    for (const char* p = rest; *p;) {
        const char* end = std::strchr(p, '/');
        std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (len == 2 && p[0] == '.' && p[1] == '.') return false;
        if (!end) break;
        p = end + 1;
    }
    return true;
}

// The standard stream modes of the host device: real read-write modes, and a rewrite
// truncates.
const char* HostMode(int code) {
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

CWIIFileSystem::CWIIFileSystem() : m_eDefaultDevice(FSDEVICE_DVD), m_bInitialized(false) {}

CWIIFileSystem::~CWIIFileSystem() {
    // Files the caller never closed: no completion may write into a slot once it is
    // gone, and their streams and buffers go with the file system.
    for (GFileEx& slot : m_aFiles) {
        if (slot.m_iStatus == GFILEA_STATUS_PENDING && slot.m_iAsyncOperation != GFILEA_OP_IDLE) {
            if (slot.m_eDevice == FSDEVICE_DVD) DVDCancel(&slot.m_DvdInfo.cb);
            while (!slot.m_bDone.load(std::memory_order_acquire)) OSSleepMilliseconds(1);
        }
        if (HostFile(&slot)) std::fclose(HostFile(&slot));
        slot.m_pHostFile = nullptr;
        ReleaseBuffers(&slot);
    }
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
        if (slot.m_iStatus == GFILEA_STATUS_PENDING) fsyncA(&slot, false);
    }
    return 1;
}

void CWIIFileSystem::CloseAll() {
    DVDCancelAll();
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
            slot.m_iStatus = GFILEA_STATUS_OPENING;
            return &slot;
        }
    }
    return nullptr;
}

CWIIFileSystem::GFileEx* CWIIFileSystem::Slot(GFile* file) {
    for (GFileEx& slot : m_aFiles) {
        if (&slot == file) return slot.m_pFileSystem == this ? &slot : nullptr;
    }
    return nullptr;
}

void CWIIFileSystem::ReleaseBuffers(GFileEx* slot) {
    NOX_SAFE_DELETE_A(slot->m_pWindow);
    NOX_SAFE_DELETE_A(slot->m_pBounce);
    slot->m_uiWindowSize = 0;
    slot->m_uiWindowValid = 0;
}

void CWIIFileSystem::FreeSlot(GFileEx* slot) {
    ReleaseBuffers(slot);
    slot->m_iStatus = GFILEA_STATUS_FREE;
    slot->m_pFileSystem = nullptr;
}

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
    if (!StaysInsideDevice(converted.c_str(), device == FSDEVICE_HDD0)) {
        slot->m_eDevice = FSDEVICE_INVALID;
        CLog::OnConsole("Error: the file name %s leaves its device and is refused\n", name);
        return false;
    }
    slot->m_eDevice = device;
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
    if (result == NAND_RESULT_NOEXISTS && (access & NAND_ACCESS_WRITE)) {
        result = NANDCreate(name, kFlashPermission, 0);
        if (result == NAND_RESULT_OK) result = NANDOpen(name, &slot->m_NandInfo, access);
    }
    if (result != NAND_RESULT_OK) CLog::OnConsole("Error %d on open NAND file %s\n", result, name);
    slot->m_iLastNandResult = result;
    return result;
}

// ---- synchronous files -------------------------------------------------------------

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
                if (!f && code == GFILEOPENMODE_READWRITE) f = std::fopen(path.c_str(), "w+b");
                struct stat st;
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
    if (!ok) {
        FreeSlot(slot);
        return nullptr;
    }

    slot->m_pFileSystem = this;
    slot->m_iStatus = GFILEA_STATUS_READY;
    slot->m_uiPosition = 0;
    slot->m_uiWindowStart = 0;
    slot->m_pWindow = nullptr;

    if (mode == GFILEOPENMODE_READ || mode == GFILEOPENMODE_READWRITE) {
        u32 size = WINDOW_SIZE;
        if (slot->m_eDevice == FSDEVICE_DVD) {
            size = static_cast<u32>(std::min<u64>(RoundUp32(slot->m_DvdInfo.length), WINDOW_SIZE));
            if (size == 0) size = 32;
        }
        slot->m_pWindow = NoxNewA<char>(size, __FILE__, __LINE__, __func__, 32);
        if (!slot->m_pWindow) {
            CLog::OnConsole("fopen: Failed allocating %d bytes cache. Proceeding with uncached file access.",
                            static_cast<int>(size));
        } else {
            slot->m_uiWindowSize = size;
            LoadWindow(slot, 0);
        }
    }
    return slot;
}

u32 CWIIFileSystem::Length(GFileEx* slot) {
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            return slot->m_DvdInfo.length;
        case FSDEVICE_HDD0: {
            u32 length = 0;
            return NANDGetLength(&slot->m_NandInfo, &length) == NAND_RESULT_OK ? length : 0;
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            if (!f) return 0;
            if (slot->m_bHostDirty) {
                std::fflush(f);
                slot->m_bHostDirty = false;
            }
            struct stat st;
            if (::fstat(::fileno(f), &st) != 0 || st.st_size < 0) return 0;
            return static_cast<u32>(std::min<u64>(static_cast<u64>(st.st_size), 0xFFFFFFFFu));
        }
        default:
            return 0;
    }
}

bool CWIIFileSystem::LoadWindow(GFileEx* slot, u32 windowStart) {
    u32 length = Length(slot);
    u32 n = windowStart < length ? std::min(length - windowStart, slot->m_uiWindowSize) : 0;
    u32 got = 0;
    bool ok = true;
    if (n > 0) {
        switch (slot->m_eDevice) {
            case FSDEVICE_DVD: {
                // The window is 32-byte aligned and holds the rounded length.
                s32 r = DVDReadPrio(&slot->m_DvdInfo, slot->m_pWindow, static_cast<s32>(RoundUp32(n)),
                                    static_cast<s32>(windowStart), kDiscPriority);
                ok = r >= 0;
                got = ok ? n : 0;
                break;
            }
            case FSDEVICE_HDD0: {
                s32 r = NANDSeek(&slot->m_NandInfo, static_cast<s32>(windowStart), NAND_SEEK_SET);
                if (r < 0) {
                    slot->m_iLastNandResult = r;
                    ok = false;
                    break;
                }
                r = NANDRead(&slot->m_NandInfo, slot->m_pWindow, n);
                slot->m_iLastNandResult = r < 0 ? r : 0;
                ok = r >= 0;
                got = ok ? static_cast<u32>(r) : 0;
                break;
            }
            case FSDEVICE_HOST: {
                std::FILE* f = HostFile(slot);
                if (!f || std::fseek(f, static_cast<long>(windowStart), SEEK_SET) != 0) {
                    ok = false;
                    break;
                }
                got = static_cast<u32>(std::fread(slot->m_pWindow, 1, n, f));
                break;
            }
            default:
                ok = false;
                break;
        }
    }
    if (!ok) {
        // A failed load never leaves stale bytes to be read as this part of the file.
        slot->m_uiWindowStart = kNoWindow;
        slot->m_uiWindowValid = 0;
        return false;
    }
    slot->m_uiWindowStart = windowStart;
    slot->m_uiWindowValid = got;
    return true;
}

int CWIIFileSystem::fseek(GFile* file, s64 offset, int origin) {
    GFileEx* slot = Slot(file);
    if (!slot) return -1;
    u32 length = Length(slot);
    s64 target;
    switch (origin) {
        case GSEEK_SET: target = offset; break;
        case GSEEK_CUR: target = static_cast<s64>(slot->m_uiPosition) + offset; break;
        // The engine's convention on every device: a distance back from the end.
        case GSEEK_END: target = static_cast<s64>(length) - offset; break;
        default: target = 0; break;
    }
    if (target < 0) return -1;

    if (slot->m_pWindow) {
        // Past the end is the end: the window never reaches outside the file.
        u32 t = static_cast<u32>(std::min<s64>(target, length));
        u32 window = t & ~(WINDOW_SIZE - 1);
        if (window != slot->m_uiWindowStart && !LoadWindow(slot, window)) return -1;
        slot->m_uiPosition = t;
        return 0;
    }

    switch (slot->m_eDevice) {
        case FSDEVICE_DVD: {
            u32 t = static_cast<u32>(std::min<s64>(target, length));
            if (DVDSeekPrio(&slot->m_DvdInfo, static_cast<s32>(t & ~3u), kDiscPriority) != 0) return -1;
            slot->m_uiPosition = t;
            return 0;
        }
        case FSDEVICE_HDD0: {
            if (target > 0x7FFFFFFF) return -1;
            s32 r = NANDSeek(&slot->m_NandInfo, static_cast<s32>(target), NAND_SEEK_SET);
            if (r < 0) {
                slot->m_iLastNandResult = r;
                return -1;
            }
            slot->m_uiPosition = static_cast<u32>(r);
            slot->m_iLastNandResult = 0;
            return 0;
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            if (!f || target > 0x7FFFFFFF || std::fseek(f, static_cast<long>(target), SEEK_SET) != 0) return -1;
            long now = std::ftell(f);
            slot->m_uiPosition = now < 0 ? 0u : static_cast<u32>(now);
            return 0;
        }
        default:
            CLog::OnConsole("Error: Invalid File System Device\n");
            return -1;
    }
}

u32 CWIIFileSystem::ReadDiscBounced(GFileEx* slot, u8* buffer, u32 total) {
    // The drive writes whole 32-byte blocks into aligned memory from a multiple-of-4
    // offset; the caller's buffer has none of that, so the blocks land here first.
    alignas(32) u8 bounce[4096];
    u32 length = slot->m_DvdInfo.length;
    u32 want = slot->m_uiPosition < length ? std::min(total, length - slot->m_uiPosition) : 0;
    u32 done = 0;
    while (done < want) {
        u32 pos = slot->m_uiPosition;
        u32 aligned = pos & ~31u;
        u32 skip = pos - aligned;
        u32 chunk = std::min<u32>(want - done + skip, sizeof bounce);
        s32 r = DVDReadPrio(&slot->m_DvdInfo, bounce, static_cast<s32>(RoundUp32(chunk)), static_cast<s32>(aligned),
                            kDiscPriority);
        if (r < 0) break;
        u32 n = chunk - skip;
        std::memcpy(buffer + done, bounce + skip, n);
        done += n;
        slot->m_uiPosition += n;
    }
    return done;
}

u32 CWIIFileSystem::ReadDirect(GFileEx* slot, u8* buffer, u32 total) {
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            return ReadDiscBounced(slot, buffer, total);
        case FSDEVICE_HDD0: {
            // Exactly the bytes asked: the caller's buffer has no room for padding.
            s32 r = NANDRead(&slot->m_NandInfo, buffer, total);
            slot->m_iLastNandResult = r < 0 ? r : 0;
            u32 got = r < 0 ? 0 : static_cast<u32>(r);
            slot->m_uiPosition += got;
            return got;
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            u32 got = f ? static_cast<u32>(std::fread(buffer, 1, total, f)) : 0;
            slot->m_uiPosition += got;
            return got;
        }
        default:
            return 0;
    }
}

u32 CWIIFileSystem::fread(void* buffer, u32 size, u32 count, GFile* file) {
    GFileEx* slot = Slot(file);
    u64 asked = u64(size) * count;
    if (!slot || asked == 0 || !buffer) return 0;
    u32 total = static_cast<u32>(std::min<u64>(asked, 0xFFFFFFFFu));
    u8* out = static_cast<u8*>(buffer);
    u32 read = 0;

    if (slot->m_pWindow) {
        u32 length = Length(slot);
        u32 want = slot->m_uiPosition < length ? std::min(total, length - slot->m_uiPosition) : 0;
        while (want > 0) {
            u32 pos = slot->m_uiPosition;
            bool inWindow = slot->m_uiWindowStart != kNoWindow && pos >= slot->m_uiWindowStart &&
                            pos < slot->m_uiWindowStart + slot->m_uiWindowValid;
            if (!inWindow) {
                // The window does not hold this byte (a failed or short load): try again.
                if (!LoadWindow(slot, pos & ~(WINDOW_SIZE - 1))) break;
                if (pos >= slot->m_uiWindowStart + slot->m_uiWindowValid) break;
            }
            u32 n = std::min(want, slot->m_uiWindowStart + slot->m_uiWindowValid - pos);
            std::memcpy(out + read, slot->m_pWindow + (pos - slot->m_uiWindowStart), n);
            read += n;
            want -= n;
            u32 next = pos + n;
            if (next < length && fseek(slot, next, GSEEK_SET) != 0) {
                slot->m_uiPosition = next;
                break;
            }
            slot->m_uiPosition = next;
        }
    } else {
        read = ReadDirect(slot, out, total);
    }
    return read / size;
}

u32 CWIIFileSystem::fwrite(const void* buffer, u32 size, u32 count, GFile* file) {
    GFileEx* slot = Slot(file);
    u64 asked = u64(size) * count;
    if (!slot || asked == 0 || !buffer) return 0;
    u32 total = static_cast<u32>(std::min<u64>(asked, 0x7FFFFFFFu));
    switch (slot->m_eDevice) {
        case FSDEVICE_HDD0: {
            s32 r = NANDWrite(&slot->m_NandInfo, buffer, total);
            slot->m_iLastNandResult = r;
            return r < 0 ? 0 : static_cast<u32>(r);
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            if (!f) return 0;
            slot->m_bHostDirty = true;
            return static_cast<u32>(std::fwrite(buffer, 1, total, f));
        }
        default:
            return 0;
    }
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
    return static_cast<s32>(slot->m_uiPosition - Length(slot)) >= 0 ? 1 : 0;
}

u64 CWIIFileSystem::fsize(GFile* file) {
    GFileEx* slot = Slot(file);
    return slot ? Length(slot) : 0;
}

char* CWIIFileSystem::fgets(char* buffer, u32 size, GFile* file) {
    if (size == 0 || !buffer) return nullptr;
    u32 stored = 0;
    while (stored + 1 < size) {
        char c;
        if (fread(&c, 1, 1, file) != 1) {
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
    return fwrite(text, 1, length, file) == length ? 0 : -1;
}

int CWIIFileSystem::ftrunc(GFile*, s64) { return -1; }

int CWIIFileSystem::fflush(GFile* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return -1;
    if (slot->m_eDevice == FSDEVICE_HOST && HostFile(slot)) {
        slot->m_bHostDirty = false;
        return std::fflush(HostFile(slot)) == 0 ? 0 : -1;
    }
    return 0;
}

int CWIIFileSystem::fclose(GFile* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return -1;
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            DVDClose(&slot->m_DvdInfo);
            break;
        case FSDEVICE_HDD0: {
            s32 r = NANDClose(&slot->m_NandInfo);
            slot->m_iLastNandResult = r;
            if (r != NAND_RESULT_OK) {
                // Left open, so that the caller may try again.
                CLog::OnConsole("Error %d on close NAND file\n", r);
                return -1;
            }
            break;
        }
        case FSDEVICE_HOST:
            if (HostFile(slot)) std::fclose(HostFile(slot));
            slot->m_pHostFile = nullptr;
            break;
        default:
            CLog::OnConsole("Error: Invalid File System Device\n");
            return -1;
    }
    FreeSlot(slot);
    return 0;
}

// ---- asynchronous files ------------------------------------------------------------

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
    slot->m_bDone.store(1, std::memory_order_release);
    if (fsyncA(slot, true) == 1) return nullptr;
    return slot;
}

void CWIIFileSystem::WIIAsyncCallbackDVD(s32 result, DVDFileInfo* fileInfo) {
    GFileEx* slot = static_cast<GFileEx*>(DVDGetUserData(&fileInfo->cb));
    if (!slot) return;
    if (result >= 0) {
        slot->m_iAsyncBytes = result;
        slot->m_iAsyncError = 0;
    } else {
        slot->m_iAsyncBytes = 0;
        slot->m_iAsyncError = result;
    }
    slot->m_bDone.store(1, std::memory_order_release);
}

void CWIIFileSystem::WIIAsyncCallbackNAND(s32 result, NANDCommandBlock* block) {
    GFileEx* slot = static_cast<GFileEx*>(NANDGetUserData(block));
    if (!slot) return;
    if (result > 0) {
        slot->m_iAsyncBytes = result;
        slot->m_iAsyncError = 0;
    } else {
        slot->m_iAsyncBytes = 0;
        slot->m_iAsyncError = result;
    }
    slot->m_bDone.store(1, std::memory_order_release);
}

int CWIIFileSystem::freadA(void* buffer, u32 size, u32 count, GFileA* file) {
    GFileEx* slot = Slot(file);
    if (!slot || slot->m_iStatus == GFILEA_STATUS_PENDING) return 0;
    u64 asked = u64(size) * count;
    if (asked == 0) return 0;
    u32 total = static_cast<u32>(std::min<u64>(asked, 0x7FFFFFFFu));
    slot->m_iStatus = GFILEA_STATUS_PENDING;
    slot->m_iAsyncOperation = GFILEA_OP_READ;
    slot->m_bDone.store(0, std::memory_order_relaxed);
    slot->m_iAsyncBytes = 0;
    slot->m_iAsyncError = 0;
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD: {
            u32 length = slot->m_DvdInfo.length;
            u32 pos = slot->m_uiPosition;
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
            slot->m_pAsyncDest = buffer;
            slot->m_uiAsyncWant = want;
            slot->m_uiAsyncSkip = skip;
            DVDSetUserData(&slot->m_DvdInfo.cb, slot);
            if (!slot->m_pBounce || !DVDReadAsyncPrio(&slot->m_DvdInfo, slot->m_pBounce, static_cast<s32>(rounded),
                                                      static_cast<s32>(aligned), WIIAsyncCallbackDVD, kDiscPriority)) {
                NOX_SAFE_DELETE_A(slot->m_pBounce);
                slot->m_iAsyncError = -1;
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
    slot->m_iStatus = GFILEA_STATUS_PENDING;
    slot->m_iAsyncOperation = GFILEA_OP_WRITE;
    slot->m_bDone.store(0, std::memory_order_relaxed);
    slot->m_iAsyncBytes = 0;
    slot->m_iAsyncError = 0;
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

int CWIIFileSystem::fseekA(GFileA* file, s64 offset, int origin) {
    GFileEx* slot = Slot(file);
    if (!slot || slot->m_iStatus == GFILEA_STATUS_PENDING) return -1;
    slot->m_iStatus = GFILEA_STATUS_PENDING;
    slot->m_iAsyncOperation = GFILEA_OP_SEEK;
    slot->m_bDone.store(0, std::memory_order_relaxed);
    slot->m_iAsyncBytes = 0;
    slot->m_iAsyncError = 0;

    u32 length = Length(slot);
    s64 target;
    switch (origin) {
        case GSEEK_SET: target = offset; break;
        case GSEEK_CUR: target = static_cast<s64>(slot->m_uiPosition) + offset; break;
        case GSEEK_END: target = static_cast<s64>(length) - offset; break;
        default: target = 0; break;
    }
    bool started = false;
    if (target >= 0) {
        u32 t = static_cast<u32>(std::min<s64>(target, length));  // past the end is the end
        slot->m_uiAsyncTarget = t;
        switch (slot->m_eDevice) {
            case FSDEVICE_DVD:
                DVDSetUserData(&slot->m_DvdInfo.cb, slot);
                started = DVDSeekAsyncPrio(&slot->m_DvdInfo, static_cast<s32>(t & ~3u), WIIAsyncCallbackDVD,
                                           kDiscPriority) != FALSE;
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
    if (slot->m_iStatus != GFILEA_STATUS_PENDING) return slot->m_iStatus;
    if (wait) {
        while (!slot->m_bDone.load(std::memory_order_acquire)) OSSleepTicks(OSMillisecondsToTicks(100));
    } else if (!slot->m_bDone.load(std::memory_order_acquire)) {
        return GFILEA_STATUS_PENDING;
    }

    int operation = slot->m_iAsyncOperation;
    slot->m_iAsyncOperation = GFILEA_OP_IDLE;
    bool failed = slot->m_iAsyncError < 0;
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
                    bytes = std::min(landed, slot->m_uiAsyncWant);
                    std::memcpy(slot->m_pAsyncDest, slot->m_pBounce + slot->m_uiAsyncSkip, bytes);
                }
                value = bytes;
                slot->m_uiPosition += bytes;
            }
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
                if (slot->m_eDevice == FSDEVICE_HDD0) slot->m_uiPosition = slot->m_uiAsyncTarget;
                value = slot->m_uiPosition;
            }
            break;
        default:
            status = GFILEA_STATUS_UNKNOWN;
            value = 0;
            break;
    }
    slot->m_iStatus = status;
    if (slot->m_pCallback) slot->m_pCallback(slot, value, static_cast<u32>(status), operation, slot->m_pUserData);
    if (status == GFILEA_STATUS_ERROR && operation == GFILEA_OP_OPEN) {
        slot->m_iStatus = GFILEA_STATUS_FAILED_OPEN_CLOSING;
        fcloseA(slot);
        return 1;
    }
    return status;
}

int CWIIFileSystem::fcloseA(GFileA* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return 0;
    while (slot->m_iStatus == GFILEA_STATUS_PENDING) fsyncA(slot, true);
    if (slot->m_iStatus != GFILEA_STATUS_FAILED_OPEN_CLOSING && slot->m_pCallback) {
        slot->m_pCallback(slot, 0, static_cast<u32>(slot->m_iStatus), GFILEA_OP_CLOSE, slot->m_pUserData);
    }
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            DVDCancel(&slot->m_DvdInfo.cb);
            DVDClose(&slot->m_DvdInfo);
            break;
        case FSDEVICE_HDD0: {
            s32 r = NANDClose(&slot->m_NandInfo);
            slot->m_iLastNandResult = r;
            if (r != NAND_RESULT_OK) {
                // The new contents did not reach the file: say so, and keep the file open
                // so that a second close may succeed.
                CLog::OnConsole("Error %d on close NAND file\n", r);
                return -1;
            }
            break;
        }
        default:
            break;
    }
    ReleaseBuffers(slot);
    slot->Clear();
    slot->m_iStatus = GFILEA_STATUS_FREE;
    return 0;
}

int CWIIFileSystem::fstatusA(GFileA* file) {
    GFileEx* slot = Slot(file);
    return slot ? slot->m_iStatus : GFILEA_STATUS_FREE;
}

int CWIIFileSystem::_feofA(GFileA* file) {
    GFileEx* slot = Slot(file);
    if (!slot) return 1;
    return slot->m_uiPosition == Length(slot) ? 1 : 0;
}

int CWIIFileSystem::fgetposA(GFileA* file, u32* position) {
    GFileEx* slot = Slot(file);
    if (slot && position) *position = slot->m_uiPosition;
    return 0;
}

u64 CWIIFileSystem::fsizeA(GFileA* file) {
    GFileEx* slot = Slot(file);
    return slot ? Length(slot) : 0;
}

}  // namespace NOX
