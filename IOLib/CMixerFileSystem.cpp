/*
 * Routes file access by open mode: reading goes through game file objects (CEnFile, CEnAsyncFile),
 * while writing and appending go to the file system that was in place before this one. A handle
 * given out is a slot of a fixed array that holds the underlying file. Calls on a handle first
 * turn it back into its slot with SlotOf, then forward according to throughGameFile. Initialize
 * puts this object into the engine and Destroy undoes that. Asynchronous slots also keep a state
 * taken from the underlying file and pass its reports on with the slot as the handle.
 */
#include "IOLib/CMixerFileSystem.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnAsyncFile.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "Platform/OS/OS.h"

const char* const CMixerFileSystem::RDONLY = "rb";
const char* const CMixerFileSystem::WRONLY = "wb";
const char* const CMixerFileSystem::RDWR = "w+b";
// Stands for every mode without a string of its own, append among them. The opens below ask for a
// string only when IsWriteMode has said no, so a plain read gets "rb".
const char* const CMixerFileSystem::MODEERROR = "_ERROR_";

namespace {

// Set in the operation number of a game file's report when the operation failed; the other bits
// still tell which operation it was.
constexpr unsigned kErrorBit = 0x80000000u;

bool HasAny(const char* text, const char* set) {
    // The text is lowered before the comparison, so set must be given in lower case. Null text
    // holds nothing and gives false.
    for (; text && *text; ++text)
        if (std::strchr(set, std::tolower(static_cast<unsigned char>(*text)))) return true;
    return false;
}

// Whole elements of size that fit in a signed 32-bit byte count.
int ClampCount(u32 size, u32 count) {
    if (size == 0) return 0;
    // With a size of 4096 at most 524287 elements fit, so a count of 1000000 is cut to that and
    // the byte count stays within an int.
    const u64 most = u64(INT_MAX) / size;
    return int(count < most ? count : most);
}

}  // namespace

NOX::IFileSystem* CMixerFileSystem::Create() { return NOX_NEW CMixerFileSystem(); }

CMixerFileSystem::CMixerFileSystem()
    : m_pPrevious(nullptr), m_bInitialized(false), m_bOwnsPrevious(false), m_bSetWrapperDefault(false) {
    for (SSlot& s : m_aSlots) FreeSlot(&s);
}

CMixerFileSystem::~CMixerFileSystem() {
    // Game file objects still open belong to this file system alone.
    for (SSlot& s : m_aSlots) {
        if (s.state != NOX::GFILEA_STATUS_FREE && s.throughGameFile && s.m_pImpl) {
            GameFile(&s)->Close();
            GameFile(&s)->Release();
        }
        FreeSlot(&s);
    }
}

// ---- slots ------------------------------------------------------------------------

void CMixerFileSystem::FreeSlot(SSlot* slot) {
    // The callback and its user data are cleared too, so a slot taken again does not report to its
    // former user.
    slot->m_pImpl = nullptr;
    slot->m_pFileSystem = nullptr;
    slot->state = NOX::GFILEA_STATUS_FREE;
    slot->throughGameFile = false;
    slot->asynchronous = false;
    slot->callback = nullptr;
    slot->userData = nullptr;
}

CMixerFileSystem::SSlot* CMixerFileSystem::TakeSlot() {
    for (SSlot& s : m_aSlots) {
        if (s.state == NOX::GFILEA_STATUS_FREE) {
            // The slot is marked before the file is opened, so another open that starts in the
            // meantime cannot be given the same one.
            s.state = NOX::GFILEA_STATUS_OPENING;
            return &s;
        }
    }
    return nullptr;
}

CMixerFileSystem::SSlot* CMixerFileSystem::SlotOf(NOX::GFile* file) {
    // The pointer is only compared with the slots' addresses and never followed, so null or a
    // foreign handle simply gives null. Slots are reused, so a caller must drop its handle once it
    // has closed the file.
    for (SSlot& s : m_aSlots)
        if (static_cast<NOX::GFile*>(&s) == file) return (s.state == NOX::GFILEA_STATUS_FREE || !s.m_pImpl) ? nullptr : &s;
    return nullptr;
}

NOX::GFileA* CMixerFileSystem::GameFileEngineFile(SSlot* slot) const {
    // Synchronous game files have no engine handle to ask about; callers take the null as state 0.
    if (!slot->asynchronous) return nullptr;
    return static_cast<NOX::GFileA*>(GameFile(slot)->GetStream());
}

int CMixerFileSystem::RefreshState(SSlot* slot) {
    if (slot->throughGameFile) {
        NOX::GFileA* engineFile = GameFileEngineFile(slot);
        slot->state = (engineFile && m_pPrevious) ? m_pPrevious->fstatusA(engineFile) : 0;
    } else {
        // The inner file is asked through its own file system. If it has none left, the slot
        // becomes free and SlotOf no longer finds it.
        NOX::GFileA* inner = InnerFile(slot);
        slot->state = inner->m_pFileSystem ? inner->m_pFileSystem->fstatusA(inner) : NOX::GFILEA_STATUS_FREE;
    }
    return slot->state;
}

// ---- modes ------------------------------------------------------------------------

bool CMixerFileSystem::IsWriteMode(NOX::eGFILEOPENMODE mode) {
    // Any mode not listed here is opened as a game file, on which fwrite, fputs and ftrunc fail.
    return mode == NOX::GFILEOPENMODE_WRITE || mode == NOX::GFILEOPENMODE_READWRITE ||
           mode == NOX::GFILEOPENMODE_APPEND || mode == NOX::GFILEOPENMODE_WRITE_SAVE;
}

const char* CMixerFileSystem::ModeString(NOX::eGFILEOPENMODE mode) {
    switch (mode) {
    case NOX::GFILEOPENMODE_READ:
        return RDONLY;
    case NOX::GFILEOPENMODE_WRITE:
        return WRONLY;
    case NOX::GFILEOPENMODE_READWRITE:
        return RDWR;
    default:
        return MODEERROR;
    }
}

NOX::eGFILEOPENMODE CMixerFileSystem::ModeOf(const char* mode) {
    // "rb" gives read and "wb" gives write. "w+b" fails both tests because of the plus sign and
    // becomes read-write, as do "a" and a null mode.
    if (HasAny(mode, "r") && !HasAny(mode, "w+a")) return NOX::GFILEOPENMODE_READ;
    if (HasAny(mode, "w") && !HasAny(mode, "r+a")) return NOX::GFILEOPENMODE_WRITE;
    return NOX::GFILEOPENMODE_READWRITE;
}

// ---- life ---------------------------------------------------------------------------

int CMixerFileSystem::Initialize() {
    if (m_bInitialized) return 1;
    m_bInitialized = true;
    for (SSlot& s : m_aSlots) FreeSlot(&s);
    // Plain files of the game layer must not come back through this file system: they go
    // to the previous one, unless they were already sent somewhere else than the current
    // file system.
    const bool takeWrapperDefault = CFileWrapper::GetDefaultFileSystem() == NOX::g_pFileSystem;
    // The wrapper default had to be compared before this call, because afterwards the current file
    // system is this one.
    m_pPrevious = g_pEngine ? g_pEngine->SetFileSystem(this) : nullptr;
    m_bOwnsPrevious = false;
    // Without a file system below (no engine, or an engine that has none yet) plain files
    // need one of their own: left to the current one, they would come straight back here.
    if (!m_pPrevious) {
        m_pPrevious = NOX_NEW NOX::CFileSystem();
        // Remembers that Destroy must delete this file system; one that came from the engine is
        // only handed back. If the allocation failed, m_pPrevious stays null and plain opens
        // return null.
        m_bOwnsPrevious = m_pPrevious != nullptr;
        if (m_pPrevious) m_pPrevious->Initialize();
    }
    if (takeWrapperDefault) CFileWrapper::SetDefaultFileSystem(m_pPrevious);
    m_bSetWrapperDefault = takeWrapperDefault;
    return 1;
}

int CMixerFileSystem::Destroy() {
    if (!m_bInitialized) return 1;
    // The default is cleared only while it is still the one set by Initialize, so a choice made
    // later by other code survives. This comes before the deletion below, which would otherwise
    // leave the default pointing to a deleted object.
    if (m_bSetWrapperDefault && CFileWrapper::GetDefaultFileSystem() == m_pPrevious)
        CFileWrapper::SetDefaultFileSystem(nullptr);
    m_bSetWrapperDefault = false;
    if (g_pEngine && !m_bOwnsPrevious) {
        g_pEngine->SetFileSystem(m_pPrevious);
    } else if (m_bOwnsPrevious) {
        // The engine had nothing below this one: it gets nothing back.
        if (g_pEngine && g_pEngine->GetFileSystem() == this) g_pEngine->SetFileSystem(nullptr);
        m_pPrevious->Destroy();
        NOX::NOX_SAFE_DELETE(m_pPrevious);
    }
    m_pPrevious = nullptr;
    m_bOwnsPrevious = false;
    m_bInitialized = false;
    return 1;
}

int CMixerFileSystem::Update() {
    // The file system below goes first, so that the states polled in the loop already reflect its
    // progress.
    if (m_pPrevious) m_pPrevious->Update();
    for (SSlot& s : m_aSlots) {
        // Only pending slots are polled, and without waiting. The others keep their state until a
        // call on their handle refreshes it.
        if (s.state != NOX::GFILEA_STATUS_PENDING || !s.m_pImpl) continue;
        if (s.throughGameFile) {
            NOX::GFileA* engineFile = GameFileEngineFile(&s);
            s.state = (engineFile && m_pPrevious) ? m_pPrevious->fsyncA(engineFile, false) : 0;
        } else {
            NOX::GFileA* inner = InnerFile(&s);
            if (inner->m_pFileSystem) s.state = inner->m_pFileSystem->fsyncA(inner, false);
        }
    }
    return 1;
}

// ---- synchronous files ------------------------------------------------------------

NOX::GFile* CMixerFileSystem::fopen(const char* name, NOX::eGFILEOPENMODE mode) {
    if (!name) return nullptr;
    // Taking the slot first means that nothing has been opened yet when the table turns out to be
    // full. Each failure after this point must give the slot back.
    SSlot* slot = TakeSlot();
    if (!slot) return nullptr;
    if (!IsWriteMode(mode)) {
        CEnFile* file = CreateEnFileInstance();
        if (!file || !file->Open(name, ModeString(mode), CEnFile::eAP_Default, false)) {
            if (file) file->Release();
            FreeSlot(slot);
            return nullptr;
        }
        slot->m_pImpl = file;
        slot->throughGameFile = true;
    } else {
        NOX::GFile* inner = m_pPrevious ? m_pPrevious->fopen(name, mode) : nullptr;
        if (!inner) {
            FreeSlot(slot);
            return nullptr;
        }
        slot->m_pImpl = inner;
    }
    // A handle is used through its m_pFileSystem, so this sends later calls on the slot to this
    // object and not to the inner file system.
    slot->m_pFileSystem = this;
    slot->state = NOX::GFILEA_STATUS_READY;
    return slot;
}

int CMixerFileSystem::fclose(NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    // A handle that was already closed gives -1 here, and nothing is closed twice.
    if (!slot) return -1;
    int result = 0;
    if (slot->throughGameFile) {
        GameFile(slot)->Close();
        GameFile(slot)->Release();
    } else {
        NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
        // What the inner file says of its close is the caller's to know: a file whose
        // last write failed is not saved.
        if (inner->m_pFileSystem) result = inner->m_pFileSystem->fclose(inner);
    }
    FreeSlot(slot);
    return result;
}

int CMixerFileSystem::fseek(NOX::GFile* file, s64 offset, int origin) {
    SSlot* slot = SlotOf(file);
    if (!slot) return -1;
    // Seek answers true on success, while callers of this interface expect 0 for success and -1
    // for failure.
    if (slot->throughGameFile) return GameFile(slot)->Seek(int(offset), origin) ? 0 : -1;
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fseek(inner, offset, origin) : -1;
}

u32 CMixerFileSystem::fread(void* buffer, u32 size, u32 count, NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    if (!slot || !buffer) return 0;
    if (slot->throughGameFile) {
        const int n = ClampCount(size, count);
        if (n == 0) return 0;
        const int got = GameFile(slot)->Read(buffer, int(size), n);
        // Other hardware (graphics, sound) may read the buffer next.
        const u32 bytes = size * u32(n);
        // The whole requested range is flushed, even if fewer elements arrived: 10 elements of 4
        // bytes always mean 40 bytes.
        DCFlushRange(buffer, bytes);
        DCStoreRange(buffer, bytes);
        PPCSync();
        // A negative result would turn into a huge unsigned count, so it is reported as no
        // elements.
        return got > 0 ? u32(got) : 0;
    }
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fread(buffer, size, count, inner) : 0;
}

u32 CMixerFileSystem::fwrite(const void* buffer, u32 size, u32 count, NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    // The product is formed in 64 bits: 65536 elements of 65536 bytes would wrap to 0 in 32 bits
    // and be taken for an empty write.
    if (!slot || u64(size) * count == 0 || slot->throughGameFile) return 0;
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fwrite(buffer, size, count, inner) : 0;
}

int CMixerFileSystem::fgetpos(NOX::GFile* file, u32* position) {
    SSlot* slot = SlotOf(file);
    if (!slot || !position) return -1;
    if (slot->throughGameFile) {
        *position = u32(GameFile(slot)->GetPos());
        return 0;
    }
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fgetpos(inner, position) : -1;
}

int CMixerFileSystem::_feof(NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    // An unknown handle counts as being at its end, so a loop that reads until the end stops.
    if (!slot) return 1;
    if (slot->throughGameFile) return GameFile(slot)->Eof() ? 1 : 0;
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->_feof(inner) : 1;
}

u64 CMixerFileSystem::fsize(NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    if (!slot) return 0;
    if (slot->throughGameFile) return u64(s64(GameFile(slot)->GetSize()));
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fsize(inner) : 0;
}

char* CMixerFileSystem::fgets(char* buffer, u32 size, NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    if (!slot || !buffer || size == 0) return nullptr;
    if (!slot->throughGameFile) {
        NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
        return inner->m_pFileSystem ? inner->m_pFileSystem->fgets(buffer, size, inner) : nullptr;
    }
    CEnFile* game = GameFile(slot);
    u32 n = 0;
    // One byte is always left for the terminating zero. With size 4, "abcd" gives "abc", while
    // "ab" and a line break fit whole, and the line break is kept. A size of 1 reads nothing and
    // gives an empty string.
    while (n + 1 < size) {
        char c;
        if (game->Read(&c, 1, 1) != 1) {
            // Null means that nothing was left to read. A last line without a line break is still
            // returned.
            if (n == 0) return nullptr;
            break;
        }
        buffer[n++] = c;
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return buffer;
}

int CMixerFileSystem::fputs(const char* text, NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    if (!slot || slot->throughGameFile) return -1;
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fputs(text, inner) : -1;
}

int CMixerFileSystem::ftrunc(NOX::GFile* file, s64 length) {
    SSlot* slot = SlotOf(file);
    if (!slot || slot->throughGameFile) return -1;
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->ftrunc(inner, length) : -1;
}

int CMixerFileSystem::fflush(NOX::GFile* file) {
    SSlot* slot = SlotOf(file);
    if (!slot) return -1;
    if (slot->throughGameFile) return 0;  // nothing is ever written
    NOX::GFile* inner = static_cast<NOX::GFile*>(slot->m_pImpl);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fflush(inner) : -1;
}

// ---- asynchronous files -------------------------------------------------------------

void CMixerFileSystem::ForwardedAsyncCallback(void*, const s64& value, u32 status, int operation, void* user) {
    // The caller knows the slot, not the previous file system's handle.
    SSlot* slot = static_cast<SSlot*>(user);
    // The slot is used directly, without SlotOf, so a report that arrives while the inner fopenA
    // is still running finds its callback although m_pImpl is not set yet.
    if (slot && slot->callback) slot->callback(slot, value, status, operation, slot->userData);
}

NOX::GFileA* CMixerFileSystem::fopenA(const char* name, NOX::eGFILEOPENMODE mode, NOX::GFileACallback callback,
                                      void* userData) {
    if (!name) return nullptr;
    SSlot* slot = TakeSlot();
    if (!slot) return nullptr;
    // These fields are filled before the open, because a report can only find this file system and
    // the caller's callback through the slot.
    slot->m_pFileSystem = this;
    slot->asynchronous = true;
    slot->callback = callback;
    slot->userData = userData;
    if (!IsWriteMode(mode)) {
        CEnAsyncFile* file = NOX_NEW CEnAsyncFile();
        if (!file) {
            FreeSlot(slot);
            return nullptr;
        }
        file->SetCallback(&CMixerFS_EnAsyncFileCB, slot);
        // This must be set before Open: OnEnAsyncFileCB looks the slot up with SlotOf, which
        // ignores a slot without an implementation, and a report made during Open would be lost.
        // The pointer is stored as the base class CEnFile, which later calls use for both kinds of
        // game file.
        slot->m_pImpl = static_cast<CEnFile*>(file);
        slot->throughGameFile = true;
        if (!file->Open(name, ModeString(mode), CEnFile::eAP_Default, false)) {
            file->Release();
            FreeSlot(slot);
            return nullptr;
        }
        // An asynchronous open may still be under way, so the state is asked for and not simply
        // set to ready as fopen does.
        RefreshState(slot);
        return slot;
    }
    // The inner file gets the slot as its user data, which lets the forwarding callback put the
    // slot in place of the inner handle.
    NOX::GFileA* inner = m_pPrevious ? m_pPrevious->fopenA(name, mode, &ForwardedAsyncCallback, slot) : nullptr;
    if (!inner) {
        FreeSlot(slot);
        return nullptr;
    }
    slot->m_pImpl = inner;
    RefreshState(slot);
    return slot;
}

int CMixerFileSystem::fcloseA(NOX::GFileA* file) {
    SSlot* slot = SlotOf(file);
    if (!slot) return -1;
    int result = 0;
    if (slot->throughGameFile) {
        GameFile(slot)->Close();
        GameFile(slot)->Release();
    } else {
        NOX::GFileA* inner = InnerFile(slot);
        if (inner->m_pFileSystem) result = inner->m_pFileSystem->fcloseA(inner);
    }
    // Freeing also clears the callback, so a report that arrives while the slot lies unused goes
    // nowhere.
    FreeSlot(slot);
    return result;
}

int CMixerFileSystem::fseekA(NOX::GFileA* file, s64 offset, int origin) {
    SSlot* slot = SlotOf(file);
    if (!slot) return -1;
    int result;
    if (slot->throughGameFile) {
        result = GameFile(slot)->Seek(int(offset), origin) ? 0 : -1;
    } else {
        NOX::GFileA* inner = InnerFile(slot);
        result = inner->m_pFileSystem ? inner->m_pFileSystem->fseekA(inner, offset, origin) : -1;
    }
    // The request may have left the file pending or failed, so the state is fetched again; Update
    // polls the slot only if this shows it as pending.
    RefreshState(slot);
    return result;
}

int CMixerFileSystem::freadA(void* buffer, u32 size, u32 count, NOX::GFileA* file) {
    SSlot* slot = SlotOf(file);
    if (!slot) return -1;
    int result;
    if (slot->throughGameFile) {
        // The result of Read is passed on unchanged, negative values included, unlike in fread.
        result = GameFile(slot)->Read(buffer, int(size), ClampCount(size, count));
    } else {
        NOX::GFileA* inner = InnerFile(slot);
        result = inner->m_pFileSystem ? inner->m_pFileSystem->freadA(buffer, size, count, inner) : -1;
    }
    RefreshState(slot);
    return result;
}

int CMixerFileSystem::fwriteA(const void* buffer, u32 size, u32 count, NOX::GFileA* file) {
    SSlot* slot = SlotOf(file);
    if (!slot || slot->throughGameFile) return -1;
    NOX::GFileA* inner = InnerFile(slot);
    int result = inner->m_pFileSystem ? inner->m_pFileSystem->fwriteA(buffer, size, count, inner) : -1;
    RefreshState(slot);
    return result;
}

int CMixerFileSystem::fgetposA(NOX::GFileA* file, u32* position) {
    SSlot* slot = SlotOf(file);
    // Asking for the position starts no operation, so the state is not refreshed here.
    if (!slot || !position) return -1;
    if (slot->throughGameFile) {
        *position = u32(GameFile(slot)->GetPos());
        return 0;
    }
    NOX::GFileA* inner = InnerFile(slot);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fgetposA(inner, position) : -1;
}

int CMixerFileSystem::_feofA(NOX::GFileA* file) {
    SSlot* slot = SlotOf(file);
    if (!slot) return 1;
    if (slot->throughGameFile) return GameFile(slot)->Eof() ? 1 : 0;
    NOX::GFileA* inner = InnerFile(slot);
    return inner->m_pFileSystem ? inner->m_pFileSystem->_feofA(inner) : 1;
}

u64 CMixerFileSystem::fsizeA(NOX::GFileA* file) {
    SSlot* slot = SlotOf(file);
    if (!slot) return 0;
    if (slot->throughGameFile) return u64(s64(GameFile(slot)->GetSize()));
    NOX::GFileA* inner = InnerFile(slot);
    return inner->m_pFileSystem ? inner->m_pFileSystem->fsizeA(inner) : 0;
}

int CMixerFileSystem::fstatusA(NOX::GFileA* file) {
    SSlot* slot = SlotOf(file);
    // A closed or unknown handle reads as free, so a caller polling it gets a final state and not
    // an error code.
    if (!slot) return NOX::GFILEA_STATUS_FREE;
    return RefreshState(slot);
}

int CMixerFileSystem::fsyncA(NOX::GFileA* file, bool wait) {
    SSlot* slot = SlotOf(file);
    if (!slot) return NOX::GFILEA_STATUS_FREE;
    if (slot->throughGameFile) {
        NOX::GFileA* engineFile = GameFileEngineFile(slot);
        // The wait is done by the previous file system on the engine handle inside the game file.
        // Without such a handle there is nothing to wait for and the state is 0.
        slot->state = (engineFile && m_pPrevious) ? m_pPrevious->fsyncA(engineFile, wait) : 0;
    } else {
        NOX::GFileA* inner = InnerFile(slot);
        slot->state = inner->m_pFileSystem ? inner->m_pFileSystem->fsyncA(inner, wait) : NOX::GFILEA_STATUS_FREE;
    }
    return slot->state;
}

// ---- the previous file system ---------------------------------------------------------

NOX::GFile* CMixerFileSystem::OpenOnDefaultFileSystem(const char* name, const char* mode) {
    // The result is a handle of the previous file system and takes no slot. It must be closed
    // there, since SlotOf does not know it and fclose here would answer -1.
    return m_pPrevious ? m_pPrevious->fopen(name, ModeOf(mode)) : nullptr;
}

NOX::GFileA* CMixerFileSystem::OpenOnDefaultAsyncFileSystem(const char* name, const char* mode,
                                                            NOX::GFileACallback callback, void* userData) {
    // The callback is passed on directly, so it receives the previous file system's own handle.
    return m_pPrevious ? m_pPrevious->fopenA(name, ModeOf(mode), callback, userData) : nullptr;
}

// ---- reports of asynchronous game files -------------------------------------------------

void CMixerFileSystem::OnEnAsyncFileCB(CEnAsyncFile*, unsigned long long value, unsigned, int operation,
                                       NOX::GFileA* file) {
    // A report for a slot that has been freed is dropped here.
    SSlot* slot = SlotOf(file);
    if (!slot || !slot->callback) return;
    const bool error = (unsigned(operation) & kErrorBit) != 0;
    const int op = int(unsigned(operation) & ~kErrorBit);
    // Errors report the value 1. Operations numbered from read to seek pass their own value on,
    // and all others report 0, so this range test depends on the order of the operation constants.
    s64 reported = 0;
    if (error) reported = 1;
    else if (op >= NOX::GFILEA_OP_READ && op <= NOX::GFILEA_OP_SEEK) reported = s64(value);
    slot->callback(slot, reported, error ? NOX::GFILEA_STATUS_ERROR : NOX::GFILEA_STATUS_READY, op, slot->userData);
}

void CMixerFS_EnAsyncFileCB(CEnAsyncFile* file, unsigned long long value, unsigned amount, int operation, void* slot) {
    if (!slot) return;
    NOX::GFileA* handle = static_cast<NOX::GFileA*>(slot);
    // The owner is taken from the handle, so this plain function needs no global pointer to the
    // file system; a freed slot has no owner and its report ends here.
    CMixerFileSystem* owner = static_cast<CMixerFileSystem*>(handle->m_pFileSystem);
    if (owner) owner->OnEnAsyncFileCB(file, value, amount, operation, handle);
}
