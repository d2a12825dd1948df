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

namespace {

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
    return n >= 0 && n < static_cast<int>(sizeof out);
}

}  // namespace

unsigned int CEnAsyncFile::s_uiBlockReadSize = 0;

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
      m_uiPendingCount(0) {
    if (s_uiBlockReadSize == 0) s_uiBlockReadSize = 32768;
    m_szName[0] = '\0';
}

CEnAsyncFile::~CEnAsyncFile() {
    // Whoever destroys the object does not want to hear from it.
    m_pfnCallback = nullptr;
    m_pUser = nullptr;
    Close();
}

void CEnAsyncFile::SetCallback(AsyncCallback callback, void* user) {
    m_pfnCallback = callback;
    m_pUser = user;
}

void CEnAsyncFile::Report(unsigned long long value, unsigned int amount, int operation) {
    // Last thing every handler does: the callback may end the object's use.
    AsyncCallback callback = m_pfnCallback;
    void* user = m_pUser;
    if (callback) callback(this, value, amount, operation, user);
}

void CEnAsyncFile::ResetFields() {
    m_pInner = nullptr;
    m_eKind = eKind_None;
    m_bBusy = false;
    m_bOpening = false;
    m_uiPendingCount = 0;
}

void CEnAsyncFile::FreeBuffers() {}

// ---- opening -------------------------------------------------------------------------------

int CEnAsyncFile::Open(const char* name, const char*, EAccessPriority priority, bool) {
    if (IsOpen()) Close();
    ResetFields();
    m_szName[0] = '\0';
    if (!name || !*name || std::strlen(name) >= sizeof m_szName) return 0;
    if (priority == eAP_Default) priority = GetAccessPriority();
    std::memcpy(m_szName, name, std::strlen(name) + 1);

    m_bInOpen = true;
    m_bClosedInOpen = false;
    int opened = 0;
    switch (priority) {
    case eAP_MixOnly:
    case eAP_FileOnly:
        opened = OpenWithPriority(name, true, priority);
        break;
    case eAP_MixThenFile:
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

int CEnAsyncFile::OpenWithPriority(const char* name, bool, EAccessPriority) { return OpenNotMixed(name); }

int CEnAsyncFile::OpenNotMixed(const char* name) {
    SPathParts parts;
    if (!Split(name, parts)) return 0;
    const char* platform = GetPlatformDirectory();
    const char* language = GetLanguageDirectory();
    char candidate[kPathSize];
    if (platform[0] && language[0] &&
        Format(candidate, "%s%s%s\\%s\\%s%s", parts.drive, parts.dir, platform, language, parts.fname, parts.ext) &&
        OpenInner(candidate, eKind_Plain)) {
        return 1;
    }
    if (platform[0] && Format(candidate, "%s%s%s\\%s%s", parts.drive, parts.dir, platform, parts.fname, parts.ext) &&
        OpenInner(candidate, eKind_Plain)) {
        return 1;
    }
    if (language[0] && Format(candidate, "%s%s%s\\%s%s", parts.drive, parts.dir, language, parts.fname, parts.ext) &&
        OpenInner(candidate, eKind_Plain)) {
        return 1;
    }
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
    m_eKind = kind;
    m_pInner = nullptr;
    m_bOpenFailed = false;
    NOX::GFileA* inner = fs->fopenA(name, NOX::GFILEOPENMODE_READ, callback, this);
    if (m_bClosedInOpen) return true;  // opened, reported, and already closed by its user
    if (!inner || m_bOpenFailed) {
        m_pInner = nullptr;
        m_eKind = eKind_None;
        return false;
    }
    m_pInner = inner;
    return true;
}

bool CEnAsyncFile::AcceptInner(void* file, int operation) {
    if (!file || m_eKind == eKind_None) return false;
    if (operation == NOX::GFILEA_OP_OPEN && !m_pInner) m_pInner = static_cast<NOX::GFileA*>(file);
    return file == m_pInner;
}

bool CEnAsyncFile::InnerFailed(u32 status) {
    return status == NOX::GFILEA_STATUS_ERROR || NOX::fstatusA(m_pInner) == NOX::GFILEA_STATUS_ERROR;
}

// ---- plain files ----------------------------------------------------------------------------

void CEnAsyncFile::AsyncOpCallBack(void* file, const s64& value, u32 status, int operation, void* user) {
    CEnAsyncFile* self = static_cast<CEnAsyncFile*>(user);
    if (!self || !self->AcceptInner(file, operation)) return;
    self->OnPlain(value, operation, self->InnerFailed(status));
}

void CEnAsyncFile::OnPlain(const s64& value, int operation, bool failed) {
    const unsigned int error = failed ? kErrorBit : 0u;
    const unsigned long long reported = static_cast<unsigned long long>(value);
    switch (operation) {
    case NOX::GFILEA_OP_OPEN:
        if (failed) {
            // The file system ends a failed open itself.
            m_pInner = nullptr;
            if (m_bInOpen) {
                m_bOpenFailed = true;
                return;
            }
            m_eKind = eKind_None;
        }
        Report(reported, 0, static_cast<int>(eOp_Opened | error));
        return;
    case NOX::GFILEA_OP_READ:
        m_bBusy = false;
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

// ---- requests ---------------------------------------------------------------------------------

int CEnAsyncFile::Read(void* destination, int size, int count) {
    if (!m_pInner || m_bBusy || !destination) {
        Report(0, 0, static_cast<int>(eOp_Read | kErrorBit));
        return 0;
    }
    if (size <= 0 || count <= 0) {
        // Nothing to read: the engine would not report it.
        Report(0, 0, eOp_Read);
        return 0;
    }
    m_uiPendingCount = static_cast<unsigned int>(count);
    m_bBusy = true;
    if (NOX::freadA(destination, static_cast<u32>(size), static_cast<u32>(count), m_pInner) < 0) {
        m_bBusy = false;
        Report(0, m_uiPendingCount, static_cast<int>(eOp_Read | kErrorBit));
    }
    return 0;
}

int CEnAsyncFile::Seek(int offset, int origin) {
    if (!m_pInner || m_bBusy) {
        Report(0, 0, static_cast<int>(eOp_Seek | kErrorBit));
        return 1;
    }
    if (origin == 0 && offset < 0) offset = 0;
    m_bBusy = true;
    if (NOX::fseekA(m_pInner, offset, origin) < 0) {
        m_bBusy = false;
        Report(0, 0, static_cast<int>(eOp_Seek | kErrorBit));
    }
    return 1;
}

int CEnAsyncFile::Close() {
    if (!IsOpen()) return 1;
    unsigned long long size = 0;
    if (m_pInner) size = NOX::fsizeA(m_pInner);
    NOX::GFileA* inner = m_pInner;
    // Forgotten first: the inner file's own close report is not this object's.
    ResetFields();
    if (inner) NOX::fcloseA(inner);
    FreeBuffers();
    if (m_bInOpen) m_bClosedInOpen = true;
    Report(size, 0, eOp_Closed);
    return 1;
}

bool CEnAsyncFile::IsOpen() { return m_eKind != eKind_None; }

int CEnAsyncFile::GetPos() {
    if (!m_pInner || !m_pInner->m_pFileSystem) return -1;
    u32 position = 0;
    if (m_pInner->m_pFileSystem->fgetposA(m_pInner, &position) != 0) return -1;
    return static_cast<int>(position);
}

int CEnAsyncFile::GetSize() { return m_pInner ? static_cast<int>(NOX::fsizeA(m_pInner)) : 0; }

bool CEnAsyncFile::Eof() {
    if (!IsOpen()) return true;
    const int position = GetPos();
    return position < 0 || position >= GetSize();
}

// ---- what an asynchronous file does not do -------------------------------------------------------

bool CEnAsyncFile::IsTextFile() { return false; }
bool CEnAsyncFile::IsReadOnly() { return true; }
void* CEnAsyncFile::GetStream() { return m_pInner; }
void* CEnAsyncFile::GetRWHandle() { return m_pInner; }
const char* CEnAsyncFile::FullName() { return m_szName; }
int CEnAsyncFile::OpenFromBuffer(const void*, int) { return 0; }
int CEnAsyncFile::Truncate() { return 0; }
int CEnAsyncFile::Write(const void*, int, int) { return 0; }
int CEnAsyncFile::PutString(const char*) { return 0; }
int CEnAsyncFile::PutChar(int) { return 0; }
int CEnAsyncFile::Printf(const char*, ...) { return 0; }

void CEnAsyncFile::AsyncMOpCallBack(void*, const s64&, u32, int, void*) {}
void CEnAsyncFile::AsyncMPOpCallBack(void*, const s64&, u32, int, void*) {}
