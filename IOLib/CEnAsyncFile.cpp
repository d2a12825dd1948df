/*
 * Opens a name for asynchronous reading and serves three kinds of source through one set of
 * requests: a loose file, an archive entry stored as is, and a packed archive entry. Open builds
 * candidate names, and OpenInner starts the engine's open with a callback that matches the kind.
 * The engine's later reports drive the matching handler step by step until the user's request is
 * finished and passed on through Report. A stored entry is read at block positions of the archive
 * with one block kept in memory, while a packed entry is loaded and unpacked whole during the
 * open. Requests do not queue: m_bOpening and m_bBusy make Read and Seek answer with an error
 * report until the pending one has been reported.
 */
#include "IOLib/CEnAsyncFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Core/IFileSystem.h"
#include "Core/NoxNew.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CMixerArchives.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/CMixerWrapper.h"
#include "IOLib/buffer_unpacker.h"

namespace {

// Pieces of a name as SplitPath delivers them. Candidate names are put together again with
// platform or language directories inserted between dir and fname.
struct SPathParts {
    char drive[kPathDriveSize];
    char dir[kPathPartSize];
    char fname[kPathPartSize];
    char ext[kPathPartSize];
};

bool Split(const char* name, SPathParts& parts) {
    return SplitPath(name, parts.drive, sizeof parts.drive, parts.dir, sizeof parts.dir, parts.fname,
                     sizeof parts.fname, parts.ext, sizeof parts.ext);
}

// snprintf that reports a cut result as a failure.
bool Format(char (&out)[CEnFile::kPathSize], const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Format(char (&out)[CEnFile::kPathSize], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(out, sizeof out, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full text would have had, so a result equal to the array
    // size already means that the last character gave way to the terminating zero.
    return n >= 0 && n < static_cast<int>(sizeof out);
}

// A platform or language variant the disc does not carry is the usual case, not a missing
// file: the device's asynchronous open reports every name it cannot open, so a variant is
// looked up quietly first and opened only when it is there.
bool VariantPresent(const char* name) {
    // The look-up is a synchronous open followed at once by a close. Without a default file system
    // the variant counts as absent.
    NOX::IFileSystem* fs = CFileWrapper::GetDefaultFileSystem();
    if (!fs) return false;
    NOX::GFile* file = fs->fopen(name, NOX::GFILEOPENMODE_READ);
    if (!file) return false;
    fs->fclose(file);
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Start of the block that holds a non-negative value: 70000 with blocks of 32768 gives 65536.
long long RoundDown(long long value, long long block) { return value - value % block; }

unsigned char* NewBuffer(long long bytes) {
    // A size of 0 still asks for one byte, so an empty packed entry also gets a buffer; Read and
    // Seek take a non-null m_pUnpacked as the sign that the entry is ready.
    if (bytes <= 0 || bytes > 0x7FFFFFFF) bytes = bytes <= 0 ? 1 : 0x7FFFFFFF;
    return NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(bytes), __FILE__, __LINE__, __func__, 32);
}

}  // namespace

unsigned int CEnAsyncFile::s_uiBlockReadSize = 0;

// Starts closed: IsOpen tests for eKind_None, and a block start of -1 means that m_pBlock holds
// nothing usable.
CEnAsyncFile::CEnAsyncFile()
    : m_pfnCallback(nullptr),
      m_pUser(nullptr),
      m_pInner(nullptr),
      m_eKind(eKind_None),
      m_bInOpen(false),
      m_bOpenFailed(false),
      m_bClosedInOpen(false),
      m_bBusy(false),
      m_bOpening(false),
      m_pEntryHold(nullptr),
      m_pBlock(nullptr),
      m_llNextReadPos(0),
      m_llPos(0),
      m_llBlockStart(-1),
      m_llBlockOffset(0),
      m_pPendingDest(nullptr),
      m_uiPendingCount(0),
      m_llPendingRemaining(0),
      m_uiAsked(0),
      m_bSeekPending(false),
      m_pPacked(nullptr),
      m_iPackedStart(0),
      m_uiPackedBytes(0),
      m_pUnpacked(nullptr),
      m_iUnpackedPos(0) {
    // The value is shared by the whole class. Zero means that nobody has chosen one yet, so a size
    // set before the first object is built is kept.
    if (s_uiBlockReadSize == 0) s_uiBlockReadSize = 32768;
    m_szName[0] = '\0';
    m_oEntry = CAbsMixerLib::SRTFileInfo();
}

CEnAsyncFile::~CEnAsyncFile() {
    // Whoever destroys the object does not want to hear from it.
    m_pfnCallback = nullptr;
    m_pUser = nullptr;
    // Close still closes the inner file, but its report now finds no callback.
    Close();
    // Close returns early, without freeing, when nothing is open, so the buffers are released here
    // as well.
    FreeBuffers();
}

void CEnAsyncFile::SetCallback(AsyncCallback callback, void* user) {
    m_pfnCallback = callback;
    m_pUser = user;
}

// On success an archive entry passes its size as the value; the amount is then the item count of a
// read or the new position of a seek. For a plain file's open, read and seek the value is the
// engine's own. Failures carry kErrorBit in the operation.
void CEnAsyncFile::Report(unsigned long long value, unsigned int amount, int operation) {
    // Last thing every handler does: the callback may end the object's use.
    AsyncCallback callback = m_pfnCallback;
    void* user = m_pUser;
    if (callback) callback(this, value, amount, operation, user);
}

// Forgets the state without closing or freeing anything, so a caller that still needs m_pInner
// must copy it first. The name, the entry record, the callback and the flags about a running Open
// are left alone.
void CEnAsyncFile::ResetFields() {
    m_pInner = nullptr;
    m_eKind = eKind_None;
    m_bBusy = false;
    m_bOpening = false;
    m_llNextReadPos = 0;
    m_llPos = 0;
    m_llBlockStart = -1;
    m_llBlockOffset = 0;
    m_pPendingDest = nullptr;
    m_uiPendingCount = 0;
    m_llPendingRemaining = 0;
    m_uiAsked = 0;
    m_bSeekPending = false;
    m_iPackedStart = 0;
    m_uiPackedBytes = 0;
    m_iUnpackedPos = 0;
}

void CEnAsyncFile::FreeBuffers() {
    NOX::NOX_SAFE_DELETE_A(m_pBlock);
    NOX::NOX_SAFE_DELETE_A(m_pPacked);
    NOX::NOX_SAFE_DELETE_A(m_pUnpacked);
    // The wrapper made for the entry in OpenWithPriority is given up together with the buffers,
    // both on Close and after an open that failed.
    if (m_pEntryHold) {
        m_pEntryHold->Release();
        m_pEntryHold = nullptr;
    }
}

// ---- opening -------------------------------------------------------------------------------

int CEnAsyncFile::Open(const char* name, const char*, EAccessPriority priority, bool) {
    // The old file's closed report goes out here, before the new open begins.
    if (IsOpen()) Close();
    ResetFields();
    FreeBuffers();
    m_oEntry = CAbsMixerLib::SRTFileInfo();
    m_szName[0] = '\0';
    // A name exactly as long as the array is refused too, since its terminating zero would not
    // fit.
    if (!name || !*name || std::strlen(name) >= sizeof m_szName) return 0;
    if (priority == eAP_Default) priority = GetAccessPriority();
    std::memcpy(m_szName, name, std::strlen(name) + 1);

    // While this flag is set, a failed engine open is noted for OpenInner instead of being
    // reported to the user, so the next candidate can be tried quietly. It also lets Close record
    // that the user closed the file from inside the opened report.
    m_bInOpen = true;
    m_bClosedInOpen = false;
    int opened = 0;
    switch (priority) {
    case eAP_MixOnly:
    case eAP_FileOnly:
        opened = OpenWithPriority(name, true, priority);
        break;
    case eAP_MixThenFile:
        // The second attempt is made only when the first returns 0. A result of 1 means that the
        // open was started or has already completed; completion itself comes as a report, possibly
        // before Open returns.
        opened = OpenWithPriority(name, true, eAP_MixOnly) || OpenWithPriority(name, true, eAP_FileOnly);
        break;
    case eAP_FileThenMix:
        opened = OpenWithPriority(name, true, eAP_FileOnly) || OpenWithPriority(name, true, eAP_MixOnly);
        break;
    default:
        break;
    }
    m_bInOpen = false;
    if (!opened) m_szName[0] = '\0';
    return opened;
}

int CEnAsyncFile::OpenWithPriority(const char* name, bool, EAccessPriority priority) {
    SPathParts parts;
    if (!Split(name, parts)) return 0;
    // Entries are read through the archive layer's own records: another layer installed
    // in its place (tests) has no entries to give.
    if (priority == eAP_MixOnly && GetMixerArchives() == &CMixerArchives::Instance()) {
        const char* dir = parts.dir;
        // When the name has a drive, the directory "\data\" is looked up as "data\", because the
        // names built for the archives leave the drive out.
        if (parts.drive[0] && IsSeparator(dir[0])) ++dir;
        const char* language = GetLanguageDirectory();
        char localised[kPathSize] = "";
        char plain[kPathSize] = "";
        // With the directory "data\" and the language "en", a file a.bin becomes "data\en\a.bin".
        // Without a language, or when the result would be cut, this candidate is skipped.
        const bool hasLocalised =
            language[0] && Format(localised, "%s%s\\%s%s", dir, language, parts.fname, parts.ext);
        const bool hasPlain = Format(plain, "%s%s%s", dir, parts.fname, parts.ext);

        CMixerRTLib* library = nullptr;
        const char* entryName = nullptr;
        // The cached libraries are asked first, for the localised name and then the plain one. A
        // plain hit there ends the search, so the candidate library is not consulted even if it
        // holds a localised entry. Inside the candidate library the localised name again goes
        // first.
        if (hasLocalised && (library = CMixerRTLib::FindInCachedLibs(localised))) entryName = localised;
        if (!library && hasPlain && (library = CMixerRTLib::FindInCachedLibs(plain))) entryName = plain;
        if (!library && hasPlain && (library = GetCandidateMixerLib(plain))) {
            if (hasLocalised && library->GetEntry(localised)) {
                entryName = localised;
            } else if (library->GetEntry(plain)) {
                entryName = plain;
            }
        }
        CAbsMixerLib::SRTFileInfo* entry = library && entryName ? library->GetEntry(entryName) : nullptr;
        if (entry) {
            // The record and the hold are set before OpenInner, because the engine's reports can
            // arrive inside that call and the handlers work from m_oEntry.
            m_oEntry = *entry;
            m_pEntryHold = NOX_NEW CMixerWrapper(entryName, library, entry);
            // The file opened is the archive itself, not the entry; the entry's packed flag
            // decides which handler receives the reports.
            const bool opened = m_pEntryHold && OpenInner(library->GetName(), entry->packed ? eKind_PackedEntry
                                                                                             : eKind_Entry);
            if (!opened && !m_bClosedInOpen) FreeBuffers();
            return opened ? 1 : 0;
        }
    }
    // Reached for eAP_FileOnly and also when no archive entry was found. An entry that was found
    // but failed to open has already returned 0 above.
    return OpenNotMixed(name);
}

int CEnAsyncFile::OpenNotMixed(const char* name) {
    SPathParts parts;
    if (!Split(name, parts)) return 0;
    const char* platform = GetPlatformDirectory();
    const char* language = GetLanguageDirectory();
    char candidate[kPathSize];
    // Variants run from the most specific to the least: platform and language, then platform, then
    // language. A candidate that is cut, absent or fails to open hands over to the next.
    if (platform[0] && language[0] &&
        Format(candidate, "%s%s%s\\%s\\%s%s", parts.drive, parts.dir, platform, language, parts.fname, parts.ext) &&
        VariantPresent(candidate) && OpenInner(candidate, eKind_Plain)) {
        return 1;
    }
    if (platform[0] && Format(candidate, "%s%s%s\\%s%s", parts.drive, parts.dir, platform, parts.fname, parts.ext) &&
        VariantPresent(candidate) && OpenInner(candidate, eKind_Plain)) {
        return 1;
    }
    if (language[0] && Format(candidate, "%s%s%s\\%s%s", parts.drive, parts.dir, language, parts.fname, parts.ext) &&
        VariantPresent(candidate) && OpenInner(candidate, eKind_Plain)) {
        return 1;
    }
    // The plain name goes to the engine without the quiet look-up, so a file missing in every form
    // is still noticed by the device.
    return Format(candidate, "%s%s%s%s", parts.drive, parts.dir, parts.fname, parts.ext) &&
                   OpenInner(candidate, eKind_Plain)
               ? 1
               : 0;
}

bool CEnAsyncFile::OpenInner(const char* name, EKind kind) {
    NOX::IFileSystem* fs = CFileWrapper::GetDefaultFileSystem();
    if (!fs) return false;
    NOX::GFileACallback callback = &AsyncOpCallBack;
    if (kind == eKind_Entry) callback = &AsyncMOpCallBack;
    if (kind == eKind_PackedEntry) callback = &AsyncMPOpCallBack;
    // The kind must be set before fopenA, because AcceptInner drops reports while it is
    // eKind_None. m_pInner is cleared so that an open report arriving inside the call can fill it
    // in.
    m_eKind = kind;
    m_pInner = nullptr;
    m_bOpenFailed = false;
    // Until the opened report the engine's file is busy: reads and seeks asked before it
    // are refused with an error report, since the engine would drop them.
    m_bOpening = true;
    NOX::GFileA* inner = fs->fopenA(name, NOX::GFILEOPENMODE_READ, callback, this);
    // Tested before the result is stored: Close has already closed this file and reset the fields,
    // so storing inner would leave a dead pointer in a closed object.
    if (m_bClosedInOpen) return true;  // opened, reported, and already closed by its user
    // A failure noted by a handler counts as much as a null file. The fields go back to the closed
    // state so that the next candidate starts afresh.
    if (!inner || m_bOpenFailed) {
        m_pInner = nullptr;
        m_eKind = eKind_None;
        m_bOpening = false;
        return false;
    }
    m_pInner = inner;
    return true;
}

// Decides whether a report belongs to this object. The open report may come before fopenA has
// returned the file, so the file is taken from the report then. Reports of a file that has been
// closed and forgotten no longer match and are dropped.
bool CEnAsyncFile::AcceptInner(void* file, int operation) {
    if (!file || m_eKind == eKind_None) return false;
    if (operation == NOX::GFILEA_OP_OPEN && !m_pInner) m_pInner = static_cast<NOX::GFileA*>(file);
    return file == m_pInner;
}

bool CEnAsyncFile::InnerFailed(u32 status) {
    // Either sign of trouble is enough: the status sent with the report or the file's own state.
    // AcceptInner must have passed first, so that m_pInner is the reporting file.
    return status == NOX::GFILEA_STATUS_ERROR || NOX::fstatusA(m_pInner) == NOX::GFILEA_STATUS_ERROR;
}

// ---- plain files ----------------------------------------------------------------------------

void CEnAsyncFile::AsyncOpCallBack(void* file, const s64& value, u32 status, int operation, void* user) {
    // The user pointer is the object that OpenInner handed to fopenA.
    CEnAsyncFile* self = static_cast<CEnAsyncFile*>(user);
    if (!self || !self->AcceptInner(file, operation)) return;
    self->OnPlain(value, operation, self->InnerFailed(status));
}

void CEnAsyncFile::OnPlain(const s64& value, int operation, bool failed) {
    const unsigned int error = failed ? kErrorBit : 0u;
    const unsigned long long reported = static_cast<unsigned long long>(value);
    switch (operation) {
    case NOX::GFILEA_OP_OPEN:
        m_bOpening = false;
        if (failed) {
            // The file system ends a failed open itself.
            m_pInner = nullptr;
            // Still inside Open: OpenInner reads the flag and returns false, and the user hears
            // nothing about this candidate.
            if (m_bInOpen) {
                m_bOpenFailed = true;
                return;
            }
            // Open has returned, so there is no further candidate: the object becomes closed and
            // the user gets the error.
            m_eKind = eKind_None;
        }
        Report(reported, 0, static_cast<int>(eOp_Opened | error));
        return;
    case NOX::GFILEA_OP_READ:
        // Cleared before the report, so that the callback can issue the next request at once.
        m_bBusy = false;
        // The amount repeats the count given to Read; the engine's own result travels in the
        // value.
        Report(reported, m_uiPendingCount, static_cast<int>(eOp_Read | error));
        return;
    case NOX::GFILEA_OP_SEEK:
        m_bBusy = false;
        Report(reported, 0, static_cast<int>(eOp_Seek | error));
        return;
    default:
        // The close of the inner file: Close reports it.
        return;
    }
}

// ---- unpacked archive entries ------------------------------------------------------------------

void CEnAsyncFile::AsyncMOpCallBack(void* file, const s64& value, u32 status, int operation, void* user) {
    CEnAsyncFile* self = static_cast<CEnAsyncFile*>(user);
    if (!self || !self->AcceptInner(file, operation)) return;
    self->OnEntry(value, operation, self->InnerFailed(status));
}

bool CEnAsyncFile::InnerRead(void* destination, unsigned int bytes) {
    // Remembered so that OnEntry can tell a short read from a full one. A true result means that
    // the engine accepted the request; the bytes come with the read report.
    m_uiAsked = bytes;
    return NOX::freadA(destination, 1, bytes, m_pInner) >= 0;
}

// Turns a failed inner step into an error for the request the user made: a block read that fails
// during a seek is reported as a failed seek. The pending state is cleared before the report, and
// m_eKind is left as the caller had it.
void CEnAsyncFile::ReportEntryError(const s64& value, int operation) {
    // The user waits for the open while the first block or the packed bytes come in.
    if (m_bOpening) operation = eOp_Opened;
    if (m_bSeekPending) operation = eOp_Seek;
    m_bOpening = false;
    m_bSeekPending = false;
    m_bBusy = false;
    m_pPendingDest = nullptr;
    m_llPendingRemaining = 0;
    Report(static_cast<unsigned long long>(m_oEntry.size), static_cast<unsigned int>(value),
           static_cast<int>(static_cast<unsigned int>(operation) | kErrorBit));
}

// Opening takes up to three engine steps: open the archive, seek to the entry's block, read that
// block. A far seek repeats the last two. m_bOpening and m_bSeekPending tell these steps apart
// from a read that the user asked for.
void CEnAsyncFile::OnEntry(const s64& value, int operation, bool failed) {
    const unsigned long long size = static_cast<unsigned long long>(m_oEntry.size);
    const long long block = BlockSize();
    if (operation == NOX::GFILEA_OP_CLOSE) return;
    if (failed) {
        if (operation == NOX::GFILEA_OP_OPEN) {
            m_pInner = nullptr;
            if (m_bInOpen) {
                m_bOpenFailed = true;
                return;
            }
            m_eKind = eKind_None;
            FreeBuffers();
        }
        ReportEntryError(value, operation);
        return;
    }
    switch (operation) {
    case NOX::GFILEA_OP_OPEN:
        m_pBlock = NewBuffer(block);
        m_llNextReadPos = RoundDown(m_oEntry.offset, block);
        m_llPos = m_oEntry.offset;
        m_llBlockStart = -1;
        m_llBlockOffset = 0;
        if (!m_pBlock) {
            ReportEntryError(0, eOp_Opened);
            return;
        }
        // The archive already stands at its start, so no seek is needed and the open completes
        // without a block in memory; the first Read fetches it.
        if (m_oEntry.offset == 0) {
            m_bOpening = false;
            Report(size, 0, eOp_Opened);
            return;
        }
        // The open completes once the entry's first block is here.
        m_bOpening = true;
        m_llBlockStart = m_llNextReadPos;
        // An entry at 70000 with blocks of 32768 has its block at 65536 and begins 4464 bytes into
        // it.
        m_llBlockOffset = m_oEntry.offset - m_llBlockStart;
        if (NOX::fseekA(m_pInner, m_llBlockStart, NOX::GSEEK_SET) < 0) ReportEntryError(0, eOp_Opened);
        return;
    case NOX::GFILEA_OP_SEEK:
        // The seek was one step of an open or a far seek: the block at the new position is read
        // next, and the user is told when it has arrived.
        if (m_bOpening || m_bSeekPending) {
            if (!InnerRead(m_pBlock, static_cast<unsigned int>(block))) ReportEntryError(0, eOp_Seek);
            return;
        }
        m_llBlockStart = -1;
        m_bBusy = false;
        Report(size, static_cast<unsigned int>(m_llPos - m_oEntry.offset), eOp_Seek);
        return;
    case NOX::GFILEA_OP_READ:
        break;
    default:
        return;
    }

    // A read is done.
    const long long got = value;
    // First block after an open or a far seek. A read that stops exactly at the wanted position is
    // accepted, since a seek to the entry's end may land on the end of the archive.
    if (m_bOpening || m_bSeekPending) {
        // The block must reach at least the position wanted in it.
        if (got < m_llBlockOffset) {
            ReportEntryError(value, eOp_Read);
            return;
        }
        // m_llNextReadPos still names the block just read; it then moves on to the following one,
        // where the next archive read continues.
        m_llBlockStart = m_llNextReadPos;
        m_llNextReadPos += block;
        if (m_bOpening) {
            m_bOpening = false;
            Report(size, 0, eOp_Opened);
        } else {
            m_bSeekPending = false;
            m_bBusy = false;
            Report(size, static_cast<unsigned int>(m_llPos - m_oEntry.offset), eOp_Seek);
        }
        return;
    }
    // Without a destination no user request is waiting for these bytes.
    if (!m_pPendingDest) return;
    // An archive that ends before the bytes asked for is damaged: asking on would never
    // finish the request.
    if (got < static_cast<long long>(m_uiAsked) && got < m_llPendingRemaining) {
        ReportEntryError(value, eOp_Read);
        return;
    }
    // A short block that holds more than the rest of the request passes the test above: 1200 bytes
    // got out of 32768 asked are enough for a tail of 1000.
    m_llNextReadPos += got;
    const unsigned int count = m_uiPendingCount;
    if (m_llPendingRemaining < got) {
        // A block came in for the tail of the request.
        std::memcpy(m_pPendingDest, m_pBlock, static_cast<size_t>(m_llPendingRemaining));
        // The next read position has already moved past the block, so going back by the bytes
        // received gives its start. With a tail of 4464 bytes the block offset becomes 4464, and
        // what follows in the block stays for the next Read or a near seek.
        m_llBlockStart = m_llNextReadPos - got;
        m_llBlockOffset = m_llPendingRemaining;
        m_llPos = m_llBlockStart + m_llBlockOffset;
        m_pPendingDest = nullptr;
        m_llPendingRemaining = 0;
        m_bBusy = false;
        Report(size, count, eOp_Read);
    } else if (m_llPendingRemaining == got) {
        // A direct read finished the request.
        m_llBlockStart = -1;
        m_llPos = m_llNextReadPos;
        m_pPendingDest = nullptr;
        m_llPendingRemaining = 0;
        m_bBusy = false;
        Report(size, count, eOp_Read);
    } else {
        // Whole blocks went straight to the caller; the tail comes through the block.
        m_llBlockStart = -1;
        m_llPos = m_llNextReadPos;
        m_pPendingDest += got;
        m_llPendingRemaining -= got;
        if (!InnerRead(m_pBlock, static_cast<unsigned int>(block))) ReportEntryError(0, eOp_Read);
    }
}

// Takes what the current block still holds, then asks the engine for the rest. The return value is
// 0 even on success, because the count is delivered through the callback.
int CEnAsyncFile::ReadEntry(unsigned char* destination, long long total, int count) {
    const unsigned long long size = static_cast<unsigned long long>(m_oEntry.size);
    const long long block = BlockSize();
    m_pPendingDest = destination;
    m_uiPendingCount = static_cast<unsigned int>(count);
    m_llPendingRemaining = total;
    if (m_llBlockStart != -1) {
        const long long available = block - m_llBlockOffset;
        const long long n = m_llPendingRemaining < available ? m_llPendingRemaining : available;
        std::memcpy(m_pPendingDest, m_pBlock + m_llBlockOffset, static_cast<size_t>(n));
        if (n == m_llPendingRemaining) {
            // A block used up to its last byte is dropped, for example offset 32000 plus 768 bytes
            // with blocks of 32768. The next Read then goes to the archive, where m_llNextReadPos
            // already names the following block.
            if (m_llBlockOffset + n == block) m_llBlockStart = -1;
            m_llBlockOffset += n;
            m_llPos += n;
            m_pPendingDest = nullptr;
            m_llPendingRemaining = 0;
            // Everything came from memory, so the report is sent before Read returns; the callback
            // must be ready for that.
            Report(size, static_cast<unsigned int>(count), eOp_Read);
            return 0;
        }
        m_llPos += n;
        m_pPendingDest += n;
        m_llPendingRemaining -= n;
        m_llBlockStart = -1;
    }
    // Set before the engine is asked, so that a handler running inside that call clears it last
    // and the flag does not stay set.
    m_bBusy = true;
    bool asked;
    if (m_llPendingRemaining >= block) {
        // Whole blocks go straight to the caller. 70000 bytes with no block in memory become a
        // direct read of 65536 bytes, and OnEntry then fetches a block for the last 4464.
        const long long whole = RoundDown(m_llPendingRemaining, block);
        asked = InnerRead(m_pPendingDest, static_cast<unsigned int>(whole));
    } else {
        asked = InnerRead(m_pBlock, static_cast<unsigned int>(block));
    }
    if (!asked) ReportEntryError(0, eOp_Read);
    return 0;
}

// The target is a position in the archive, not in the entry; Seek has already added the entry's
// offset.
void CEnAsyncFile::SeekEntry(long long target) {
    const unsigned long long size = static_cast<unsigned long long>(m_oEntry.size);
    const long long block = BlockSize();
    // A target inside the current block needs no engine call and is reported before Seek returns.
    // The position just behind the block does not count as inside.
    if (m_llBlockStart != -1 && target >= m_llBlockStart && target < m_llBlockStart + block) {
        m_llBlockOffset = target - m_llBlockStart;
        m_llPos = target;
        Report(size, static_cast<unsigned int>(m_llPos - m_oEntry.offset), eOp_Seek);
        return;
    }
    m_llPos = target;
    m_llBlockStart = m_llNextReadPos = RoundDown(target, block);
    m_llBlockOffset = target - m_llBlockStart;
    // Steers OnEntry through the two steps that follow: the seek report starts the block read, and
    // the read report completes the user's seek.
    m_bSeekPending = true;
    m_bBusy = true;
    if (NOX::fseekA(m_pInner, m_llBlockStart, NOX::GSEEK_SET) < 0) ReportEntryError(0, eOp_Seek);
}

// ---- packed archive entries ---------------------------------------------------------------------

void CEnAsyncFile::AsyncMPOpCallBack(void* file, const s64& value, u32 status, int operation, void* user) {
    CEnAsyncFile* self = static_cast<CEnAsyncFile*>(user);
    if (!self || !self->AcceptInner(file, operation)) return;
    self->OnPackedEntry(value, operation, self->InnerFailed(status));
}

// Runs once through open, seek and read, then closes the archive and unpacks. m_bOpening stays set
// until the end, so a failure in a later step reaches the user as a failed open.
void CEnAsyncFile::OnPackedEntry(const s64& value, int operation, bool failed) {
    const long long block = BlockSize();
    if (operation == NOX::GFILEA_OP_CLOSE) return;
    if (failed) {
        if (operation == NOX::GFILEA_OP_OPEN) {
            m_pInner = nullptr;
            if (m_bInOpen) {
                m_bOpenFailed = true;
                return;
            }
            m_eKind = eKind_None;
            FreeBuffers();
        }
        ReportEntryError(value, operation);
        return;
    }
    switch (operation) {
    case NOX::GFILEA_OP_OPEN:
        // Until the entry is unpacked the user waits for the open.
        m_bOpening = true;
        if (NOX::fseekA(m_pInner, RoundDown(m_oEntry.offset, block), NOX::GSEEK_SET) < 0) {
            ReportEntryError(0, eOp_Opened);
        }
        return;
    case NOX::GFILEA_OP_SEEK: {
        const long long start = RoundDown(m_oEntry.offset, block);
        m_iPackedStart = static_cast<int>(m_oEntry.offset - start);
        // The read covers whole blocks around the packed bytes. With blocks of 32768, an entry at
        // 70000 with 50000 packed bytes starts 4464 into its first block, spans 54464 bytes and is
        // read as 65536.
        const long long span = m_iPackedStart + static_cast<long long>(m_oEntry.packedSize);
        const long long bytes = (span + block - 1) / block * block;
        m_uiPackedBytes = static_cast<unsigned int>(bytes);
        m_pPacked = NewBuffer(bytes);
        if (!m_pPacked || !InnerRead(m_pPacked, m_uiPackedBytes)) ReportEntryError(0, eOp_Opened);
        return;
    }
    case NOX::GFILEA_OP_READ:
        break;
    default:
        return;
    }

    // The packed bytes are here: the archive is no longer needed.
    NOX::GFileA* inner = m_pInner;
    // Cleared before the close, so that AcceptInner drops the archive's close report; the object
    // itself stays open and is served from memory.
    m_pInner = nullptr;
    NOX::fcloseA(inner);
    const long long packedEnd = m_iPackedStart + static_cast<long long>(m_oEntry.packedSize);
    // Fewer bytes than asked for are fine when the archive ends inside the last block, as long as
    // the data reaches the end of the packed bytes.
    bool ok = value >= packedEnd && m_oEntry.size >= 0;
    if (ok) {
        m_pUnpacked = NewBuffer(m_oEntry.size);
        ok = m_pUnpacked != nullptr;
    }
    if (ok) {
        buffer_unpacker unpacker;
        unpacker.SetInput(m_pPacked + m_iPackedStart, m_oEntry.packedSize);
        unpacker.SetOutput(m_pUnpacked, m_oEntry.size);
        // A damaged entry that unpacks short is not handed out as if whole.
        ok = unpacker.DecodeAll() == m_oEntry.size;
    }
    NOX::NOX_SAFE_DELETE_A(m_pPacked);
    m_iUnpackedPos = 0;
    if (!ok) {
        // With m_pUnpacked null again, later reads and seeks are refused as not ready.
        NOX::NOX_SAFE_DELETE_A(m_pUnpacked);
        ReportEntryError(value, eOp_Opened);
        return;
    }
    // Cleared before the report, so that the callback may read straight away.
    m_bOpening = false;
    Report(static_cast<unsigned long long>(m_oEntry.size), 0, eOp_Opened);
}

int CEnAsyncFile::ReadPackedEntry(unsigned char* destination, int size, int count) {
    const int left = m_oEntry.size - m_iUnpackedPos;
    // Hands out whole items: with 10 bytes left, items of 4 and a count of 5, two items are copied
    // and the last 2 bytes stay unread. Read has already made sure that size is above 0.
    const int n = left / size < count ? left / size : count;
    if (n > 0) std::memcpy(destination, m_pUnpacked + m_iUnpackedPos, static_cast<size_t>(n) * size);
    m_iUnpackedPos += n * size;
    Report(static_cast<unsigned long long>(m_oEntry.size), static_cast<unsigned int>(n), eOp_Read);
    return n;
}

// ---- requests ---------------------------------------------------------------------------------

int CEnAsyncFile::Read(void* destination, int size, int count) {
    // A packed entry has no inner file once it is open, so its unpacked buffer shows readiness
    // instead.
    const bool ready = m_eKind == eKind_PackedEntry ? m_pUnpacked != nullptr : m_pInner != nullptr;
    if (!ready || m_bBusy || m_bOpening || !destination) {
        Report(IsEntry() ? static_cast<unsigned long long>(m_oEntry.size) : 0, 0,
               static_cast<int>(eOp_Read | kErrorBit));
        return 0;
    }
    // Multiplied in 64 bits, so that a pair such as 65536 by 65536 is seen as too large instead of
    // overflowing an int.
    const long long total = static_cast<long long>(size) * count;
    if (size <= 0 || count <= 0 || total > 0x7FFFFFFF) {
        // Nothing to read (the engine would not report it), or more than a file holds.
        const unsigned int error = size > 0 && count > 0 ? kErrorBit : 0u;
        Report(IsEntry() ? static_cast<unsigned long long>(m_oEntry.size) : 0, 0,
               static_cast<int>(eOp_Read | error));
        return 0;
    }
    if (m_eKind == eKind_PackedEntry) return ReadPackedEntry(static_cast<unsigned char*>(destination), size, count);
    if (m_eKind == eKind_Entry) return ReadEntry(static_cast<unsigned char*>(destination), total, count);

    m_uiPendingCount = static_cast<unsigned int>(count);
    m_bBusy = true;
    // A request that the engine turns down brings no report of its own, so the error is sent from
    // here.
    if (NOX::freadA(destination, static_cast<u32>(size), static_cast<u32>(count), m_pInner) < 0) {
        m_bBusy = false;
        Report(0, m_uiPendingCount, static_cast<int>(eOp_Read | kErrorBit));
    }
    return 0;
}

// Returns 1 even for a refused seek; the outcome comes through the callback.
int CEnAsyncFile::Seek(int offset, int origin) {
    const bool ready = m_eKind == eKind_PackedEntry ? m_pUnpacked != nullptr : m_pInner != nullptr;
    if (!ready || m_bBusy || m_bOpening) {
        Report(IsEntry() ? static_cast<unsigned long long>(m_oEntry.size) : 0, 0,
               static_cast<int>(eOp_Seek | kErrorBit));
        return 1;
    }
    if (IsEntry()) {
        // Positions are kept inside the entry: before its start is its start, past its
        // end is its end.
        const long long size = m_oEntry.size;
        // Both kinds give a position relative to the entry's start; for a stored entry m_llPos
        // counts from the start of the archive.
        const long long position = m_eKind == eKind_PackedEntry ? m_iUnpackedPos : m_llPos - m_oEntry.offset;
        long long target;
        switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            target = position + offset;
            break;
        case 2:
            // From the end the offset counts backwards: size 1000 and offset 100 give position
            // 900. An origin other than 0, 1 or 2 keeps the current position.
            target = size - offset;
            break;
        default:
            target = position;
            break;
        }
        if (target < 0) target = 0;
        if (target > size) target = size;
        if (m_eKind == eKind_PackedEntry) {
            m_iUnpackedPos = static_cast<int>(target);
            Report(static_cast<unsigned long long>(size), static_cast<unsigned int>(target), eOp_Seek);
        } else {
            SeekEntry(m_oEntry.offset + target);
        }
        return 1;
    }

    // For a plain file just a negative position from the start is corrected here; other offsets
    // and origins go to the engine unchanged.
    if (origin == 0 && offset < 0) offset = 0;
    m_bBusy = true;
    if (NOX::fseekA(m_pInner, offset, origin) < 0) {
        m_bBusy = false;
        Report(0, 0, static_cast<int>(eOp_Seek | kErrorBit));
    }
    return 1;
}

// With nothing open this returns 1 and sends no report.
int CEnAsyncFile::Close() {
    if (!IsOpen()) return 1;
    unsigned long long size = 0;
    // The size for the closing report is taken while the kind and the inner file are still known;
    // ResetFields wipes both.
    if (IsEntry()) {
        size = static_cast<unsigned long long>(m_oEntry.size);
    } else if (m_pInner) {
        size = NOX::fsizeA(m_pInner);
    }
    NOX::GFileA* inner = m_pInner;
    // Forgotten first: the inner file's own close report is not this object's.
    ResetFields();
    if (inner) NOX::fcloseA(inner);
    // Freed after the inner file is closed, because a read still under way may be aimed at these
    // buffers.
    FreeBuffers();
    // Tells OpenInner, still waiting further up the call stack, that the file it is about to store
    // is gone.
    if (m_bInOpen) m_bClosedInOpen = true;
    Report(size, 0, eOp_Closed);
    return 1;
}

bool CEnAsyncFile::IsOpen() { return m_eKind != eKind_None; }

// Positions in archive entries count from the entry's start. A plain file asks its file system,
// and -1 stands for no file or a failed query.
int CEnAsyncFile::GetPos() {
    if (m_eKind == eKind_PackedEntry) return m_iUnpackedPos;
    if (m_eKind == eKind_Entry) return static_cast<int>(m_llPos - m_oEntry.offset);
    if (!m_pInner || !m_pInner->m_pFileSystem) return -1;
    u32 position = 0;
    if (m_pInner->m_pFileSystem->fgetposA(m_pInner, &position) != 0) return -1;
    return static_cast<int>(position);
}

int CEnAsyncFile::GetSize() {
    if (IsEntry()) return m_oEntry.size;
    return m_pInner ? static_cast<int>(NOX::fsizeA(m_pInner)) : 0;
}

// A closed object counts as being at its end, and so does a plain file whose position cannot be
// read.
bool CEnAsyncFile::Eof() {
    if (!IsOpen()) return true;
    if (m_eKind == eKind_PackedEntry) return m_iUnpackedPos >= m_oEntry.size;
    if (m_eKind == eKind_Entry) return m_llPos - m_oEntry.offset >= m_oEntry.size;
    const int position = GetPos();
    return position < 0 || position >= GetSize();
}

// ---- what an asynchronous file does not do -------------------------------------------------------

bool CEnAsyncFile::IsTextFile() { return false; }
bool CEnAsyncFile::IsReadOnly() { return true; }
// For a stored entry this is the file of the whole archive; for a packed entry that has finished
// opening it is null.
void* CEnAsyncFile::GetStream() { return m_pInner; }
void* CEnAsyncFile::GetRWHandle() { return m_pInner; }
const char* CEnAsyncFile::FullName() { return m_szName; }
// From here on the calls do no work: they return 0, false or null and leave their output arguments
// untouched.
int CEnAsyncFile::OpenFromBuffer(const void*, int) { return 0; }
int CEnAsyncFile::Truncate() { return 0; }
int CEnAsyncFile::Write(const void*, int, int) { return 0; }
int CEnAsyncFile::PutString(const char*) { return 0; }
int CEnAsyncFile::PutChar(int) { return 0; }
int CEnAsyncFile::Printf(const char*, ...) { return 0; }
QWchar* CEnAsyncFile::GetStringT(QWchar*, int) { return nullptr; }
char* CEnAsyncFile::GetString(char*, int) { return nullptr; }
int CEnAsyncFile::GetCharT() { return 0; }
int CEnAsyncFile::GetChar() { return 0; }
int CEnAsyncFile::ReadTextT(QWchar*, int, const QWchar*, bool, bool) { return 0; }
int CEnAsyncFile::ReadText(char*, int, const char*, bool, bool) { return 0; }
bool CEnAsyncFile::ReadStringT(QWchar*, int) { return false; }
bool CEnAsyncFile::ReadString(char*, int) { return false; }
int CEnAsyncFile::ReadFloatT(float*) { return 0; }
int CEnAsyncFile::ReadFloat(float*) { return 0; }
int CEnAsyncFile::ReadDoubleT(double*) { return 0; }
int CEnAsyncFile::ReadDouble(double*) { return 0; }
int CEnAsyncFile::ReadIntT(int*) { return 0; }
int CEnAsyncFile::ReadInt(int*) { return 0; }
int CEnAsyncFile::ReadHexT(int*) { return 0; }
int CEnAsyncFile::ReadHex(int*) { return 0; }
bool CEnAsyncFile::ReadCharT(QWchar*) { return false; }
bool CEnAsyncFile::ReadChar(char*) { return false; }
int CEnAsyncFile::SkipText(const char*, bool) { return 0; }
int CEnAsyncFile::SkipTextT(const QWchar*, bool) { return 0; }

