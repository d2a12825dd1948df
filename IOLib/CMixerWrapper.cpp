/*
 * Serves one archive entry as a read-only stream. Readers of an archive share its cache, so each
 * read first seeks the cache to this reader's own saved archive position and saves it again
 * afterwards; that lets several readers take turns. A seek only changes positions, and a packed
 * entry does its decoding at the next StreamRead.
 */
#include "IOLib/CMixerWrapper.h"

#include <algorithm>
#include <cstring>

#include "Core/NoxNew.h"
#include "IOLib/CMixerCache.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/unpacker.h"

// Library and entry are kept only when both are given; otherwise the reader starts closed, with
// size 0.
CMixerWrapper::CMixerWrapper(const char* name, CMixerRTLib* library, CAbsMixerLib::SRTFileInfo* entry)
    : m_pEntry(library ? entry : nullptr),
      m_pLibrary(entry ? library : nullptr),
      m_iPosition(0),
      m_iArchivePosition(m_pEntry ? m_pEntry->offset : 0),
      m_pUnpacker(nullptr),
      m_iDecodedPosition(0),
      m_pPrevReader(nullptr),
      m_pNextReader(nullptr) {
    std::memset(m_szName, 0, sizeof(m_szName));
    std::strncpy(m_szName, name ? name : "", sizeof(m_szName) - 1);
    if (!m_pLibrary) return;
    if (m_pEntry->packed) m_pUnpacker = NOX_NEW unpacker();
    m_pLibrary->Attach(this);
}

CMixerWrapper::~CMixerWrapper() {
    NOX::NOX_SAFE_DELETE(m_pUnpacker);
    if (m_pLibrary) m_pLibrary->Detach(this);
}

void CMixerWrapper::DetachFromLibrary() {
    if (m_pLibrary) m_pLibrary->Detach(this);
    m_pLibrary = nullptr;
    // The record goes away with the archive, so the pointer must not outlive it.
    m_pEntry = nullptr;
    m_iPosition = 0;
}

int CMixerWrapper::StreamSeek(int position) {
    m_iPosition = std::clamp(position, 0, StreamGetSize());
    // For a packed entry the archive position follows the unpacker's input instead, so a seek must
    // leave it alone.
    if (m_pEntry && !m_pEntry->packed) m_iArchivePosition = m_pEntry->offset + m_iPosition;
    return 1;
}

int CMixerWrapper::StreamRead(void* destination, int length) {
    if (!m_pLibrary || !destination) return 0;
    // At position 90 of a 100-byte entry, a request for 50 bytes is cut to 10. A negative length
    // or the entry's end gives 0.
    const int n = std::min(length, m_pEntry->size - m_iPosition);
    if (n < 1) return 0;
    m_pLibrary->Stamp();
    const int got = m_pEntry->packed ? ReadPacked(destination, n) : ReadPlain(destination, n);
    m_iPosition += got;
    return got;
}

int CMixerWrapper::ReadPlain(void* destination, int length) {
    CMixerCache* cache = m_pLibrary->GetCache();
    cache->StreamSeek(m_iArchivePosition);
    // A negative result counts as nothing read, so the position can't move backwards.
    const int got = std::max(m_pLibrary->Read(destination, length), 0);
    m_iArchivePosition = cache->StreamGetPos();
    return got;
}

// One call of the unpacker over the archive at the packed bytes it has not consumed yet.
int CMixerWrapper::Decode(void* destination, int length) {
    CMixerCache* cache = m_pLibrary->GetCache();
    cache->StreamSeek(m_iArchivePosition);
    const int got = m_pUnpacker->decompress(destination, m_pEntry->packedSize, length, nullptr, m_pLibrary);
    m_iArchivePosition = cache->StreamGetPos();
    m_iDecodedPosition += got;
    return got;
}

// Brings the unpacker to the wanted position, then decodes for the caller. With 10000 bytes
// decoded and a seek to 5000, it restarts, discards 4096 and then 904 bytes, and delivers from
// 5000.
int CMixerWrapper::ReadPacked(void* destination, int length) {
    if (!m_pUnpacker) return 0;  // no memory for it
    if (m_iDecodedPosition > m_iPosition) {
        // The unpacker only goes forward: start the entry again.
        m_pUnpacker->Restart();
        m_iDecodedPosition = 0;
        m_iArchivePosition = m_pEntry->offset;
    }
    unsigned char skip[4096];
    while (m_iDecodedPosition < m_iPosition) {
        const int step = std::min(int(sizeof(skip)), m_iPosition - m_iDecodedPosition);
        if (Decode(skip, step) < step) return 0;  // the entry ends early (damaged)
    }
    return Decode(destination, length);
}

int CMixerWrapper::StreamWrite(const void*, int) { return 0; }

int CMixerWrapper::StreamGetPos() { return m_iPosition; }

int CMixerWrapper::StreamGetSize() { return m_pEntry ? m_pEntry->size : 0; }

const char* CMixerWrapper::FullName() { return m_szName; }

bool CMixerWrapper::IsReadOnly() { return true; }

bool CMixerWrapper::IsOpen() { return m_pLibrary != nullptr; }

bool CMixerWrapper::IsMixed() { return true; }

bool CMixerWrapper::IsPacked() { return m_pEntry && m_pEntry->packed; }
