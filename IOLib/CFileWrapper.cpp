/*
 * Opens one plain file on the engine's file system and serves it as a byte stream with a position.
 * Open settles whether the file must first be created or emptied, then hands the handle to a
 * wrapper, whose destructor closes it. Seeks, reads and writes keep a remembered position in step,
 * so the file system is asked only when it is unknown. The size is remembered for read-only files
 * alone, since writing can change it. Operations go through the file system stored in the handle,
 * not through the current default.
 */
#include "IOLib/CFileWrapper.h"

#include <climits>
#include <cstring>

#include "Core/FileApi.h"
#include "Core/IFileSystem.h"
#include "Core/NoxNew.h"

NOX::IFileSystem* CFileWrapper::s_pDefaultFileSystem = nullptr;

void CFileWrapper::SetDefaultFileSystem(NOX::IFileSystem* fileSystem) { s_pDefaultFileSystem = fileSystem; }

NOX::IFileSystem* CFileWrapper::GetDefaultFileSystem() {
    return s_pDefaultFileSystem ? s_pDefaultFileSystem : NOX::g_pFileSystem;
}

CFileWrapper* CFileWrapper::Open(const char* name, bool readOnly, bool truncate) {
    NOX::IFileSystem* fs = GetDefaultFileSystem();
    // At most 259 characters pass, so the name and its terminator fit m_szName and FullName never
    // answers a shortened name.
    if (!fs || !name || std::strlen(name) >= static_cast<size_t>(kNameSize)) return nullptr;

    NOX::GFile* handle = nullptr;
    if (readOnly) {
        handle = fs->fopen(name, NOX::GFILEOPENMODE_READ);
    } else {
        // Writable files are opened read-write, so that what was written can be read
        // back. A file that must start empty (a 'w' mode, or a file that does not exist
        // yet) is first created or emptied by a write open.
        bool create = truncate;
        if (!create) {
            // The probe keeps an existing file away from the write open below, which would discard
            // its bytes.
            NOX::GFile* probe = fs->fopen(name, NOX::GFILEOPENMODE_READ);
            if (probe) {
                fs->fclose(probe);
            } else {
                create = true;
            }
        }
        if (create) {
            NOX::GFile* created = fs->fopen(name, NOX::GFILEOPENMODE_WRITE);
            if (!created) return nullptr;
            fs->fclose(created);
        }
        handle = fs->fopen(name, NOX::GFILEOPENMODE_READWRITE);
    }
    if (!handle) return nullptr;
    CFileWrapper* wrapper = NOX_NEW CFileWrapper(handle, name, readOnly);
    // Without a wrapper no destructor will close the handle, so it is closed here.
    if (!wrapper) fs->fclose(handle);
    return wrapper;
}

CFileWrapper::CFileWrapper(NOX::GFile* handle, const char* name, bool readOnly)
    : m_pHandle(handle), m_bReadOnly(readOnly), m_iPos(-1), m_iSize(-1) {
    std::strncpy(m_szName, name, sizeof m_szName - 1);
    m_szName[sizeof m_szName - 1] = '\0';
}

CFileWrapper::~CFileWrapper() {
    if (m_pHandle && m_pHandle->m_pFileSystem) m_pHandle->m_pFileSystem->fclose(m_pHandle);
    m_pHandle = nullptr;
}

int CFileWrapper::StreamSeek(int position) {
    if (m_pHandle && m_pHandle->m_pFileSystem && m_pHandle->m_pFileSystem->fseek(m_pHandle, position, NOX::GSEEK_SET) == 0) {
        m_iPos = position;
        return 1;
    }
    // After a failed seek the position is uncertain; forgetting it makes StreamGetPos ask the file
    // system.
    m_iPos = -1;
    return 0;
}

int CFileWrapper::StreamGetPos() {
    if (m_iPos >= 0 || !m_pHandle || !m_pHandle->m_pFileSystem) return m_iPos;
    u32 position = 0;
    // A position beyond INT_MAX is not stored, so the answer stays -1.
    if (m_pHandle->m_pFileSystem->fgetpos(m_pHandle, &position) == 0 && position <= INT_MAX) {
        m_iPos = static_cast<int>(position);
    }
    return m_iPos;
}

int CFileWrapper::StreamGetSize() {
    if (m_bReadOnly && m_iSize >= 0) return m_iSize;
    if (!m_pHandle || !m_pHandle->m_pFileSystem) return 0;
    // Files past 2 GB are outside what the game's 32-bit positions reach.
    const u64 size = m_pHandle->m_pFileSystem->fsize(m_pHandle);
    const int clamped = size > static_cast<u64>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    if (m_bReadOnly) m_iSize = clamped;
    return clamped;
}

int CFileWrapper::StreamRead(void* destination, int length) {
    if (length <= 0 || !destination || !m_pHandle || !m_pHandle->m_pFileSystem) return 0;
    const u32 n = m_pHandle->m_pFileSystem->fread(destination, 1, static_cast<u32>(length), m_pHandle);
    // Limits the count to the request, so the position never advances by more than was asked for.
    const int read = n > static_cast<u32>(length) ? length : static_cast<int>(n);
    // An unknown position must stay unknown: adding 10 to -1 would pass for a valid 9.
    if (m_iPos >= 0) m_iPos += read;
    return read;
}

int CFileWrapper::StreamWrite(const void* source, int length) {
    if (length <= 0 || !source || m_bReadOnly || !m_pHandle || !m_pHandle->m_pFileSystem) return 0;
    const u32 n = m_pHandle->m_pFileSystem->fwrite(source, 1, static_cast<u32>(length), m_pHandle);
    const int written = n > static_cast<u32>(length) ? length : static_cast<int>(n);
    // The file position moved with the write.
    if (m_iPos >= 0) m_iPos += written;
    return written;
}

int CFileWrapper::Truncate() {
    if (m_bReadOnly || !m_pHandle || !m_pHandle->m_pFileSystem) return 0;
    const int position = StreamGetPos();
    // The position becomes the new length, so an unknown one cannot be used. ftrunc answers 0 on
    // success.
    if (position < 0 || m_pHandle->m_pFileSystem->ftrunc(m_pHandle, position) != 0) return 0;
    return 1;
}

const char* CFileWrapper::FullName() { return m_szName; }
bool CFileWrapper::IsReadOnly() { return m_bReadOnly; }
bool CFileWrapper::IsOpen() { return m_pHandle != nullptr; }
// This and GetRWHandle lend the engine handle; the wrapper still closes it.
void* CFileWrapper::GetStream() { return m_pHandle; }
void* CFileWrapper::GetRWHandle() { return m_pHandle; }
