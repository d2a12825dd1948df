/*
 * Opens ".mix" archives, checks their directory against the file size, and keeps opened ones in a
 * small table that is searched by archive name or by entry name. GetLib looks in the table first;
 * otherwise Open builds the archive, ReadHeader fills its records and name index, and AddToCache
 * stores it. The records of all archives come from one shared pool, so reading a new directory may
 * close older archives to make room. A reader attached to an archive raises its open count, which
 * keeps it from being closed for room, though ResetCache closes it regardless.
 */
#include "IOLib/CMixerRTLib.h"

#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CMixerCache.h"
#include "IOLib/CMixerWrapper.h"
#include "IOLib/IFileWrapper.h"
#include "IOLib/IoErrorCallback.h"
#include "Platform/Host/ByteOrder.h"

CMixerRTLib* CMixerRTLib::s_apoCache[CMixerRTLib::kMaxCachedLibs] = {};
// Slots 0 up to this count are filled without gaps; the searches and the append in AddToCache rely
// on that.
int CMixerRTLib::s_iNumChachedLib = 0;
// Stamps start at 1, so that only archives never read carry 0 and go first.
uint32_t CMixerRTLib::m_uiTime = 1;
neMultiListMng<CAbsMixerLib::SRTFileInfo> CMixerRTLib::s_oFilesInfoMng(CMixerRTLib::kEntryLists,
                                                                       CMixerRTLib::kEntryNodes);

namespace {

constexpr int kHeaderSize = 16;
// Length, at least one name byte, offset, packed size, size, flag and two more words.
constexpr int kSmallestRecord = 4 + 1 + 4 + 4 + 4 + 1 + 4 + 4;

void Damaged(const char* name, const char* why) {
    NOX::CLog::OnConsole("%s: %s\n", name, why);
    ReportIoError("Mix file damaged!");
}

}  // namespace

// Takes over the stream. A list or cache that could not be had is not reported here; IsReady finds
// it before ReadHeader touches anything.
CMixerRTLib::CMixerRTLib(const char* name, IFileWrapper* stream)
    : m_pEntries(s_oFilesInfoMng.GetNewList()),
      m_pStream(stream),
      m_iOpenEntries(0),
      m_uiLastUse(0),
      m_pCache(NOX_NEW CMixerCache(CMixerCache::kArchiveBufferSize, CMixerCache::kArchiveBlockSize,
                                   CMixerCache::kArchiveKeepLimit)),
      m_pFirstReader(nullptr) {
    std::memset(m_szName, 0, sizeof(m_szName));
    std::strncpy(m_szName, name ? name : "", sizeof(m_szName) - 1);
    if (m_pCache) m_pCache->SetOwner(m_pStream);
}

// Readers go first, because they point at this archive and its records. Each DetachFromLibrary
// call unlinks the head reader, so the loop ends.
CMixerRTLib::~CMixerRTLib() {
    while (m_pFirstReader) m_pFirstReader->DetachFromLibrary();
    if (m_pCache) m_pCache->SetOwner(nullptr);
    if (m_pStream) m_pStream->Release();
    if (m_pEntries) s_oFilesInfoMng.RemoveList(m_pEntries);
    NOX::NOX_SAFE_DELETE(m_pCache);
}

bool CMixerRTLib::IsReady() const { return m_pEntries && m_oHolder.IsValid() && m_pCache && m_pCache->HasBuffer(); }

int CMixerRTLib::Read(void* destination, int length) { return m_pCache->StreamRead(destination, length); }

int CMixerRTLib::GetEntryCount() const { return m_pEntries ? int(m_pEntries->GetCount()) : 0; }

CAbsMixerLib::SRTFileInfo* CMixerRTLib::GetEntry(const char* entryName) {
    return static_cast<SRTFileInfo*>(m_oHolder.GetFileData(entryName));
}

// Walks the list from its head, so the cost grows with the index. An index below 0 or past the
// last record gives null.
CAbsMixerLib::SRTFileInfo* CMixerRTLib::GetEntryAt(int index) {
    if (!m_pEntries || index < 0) return nullptr;
    neListElem<SRTFileInfo>* node = m_pEntries->GetHead();
    for (int i = 0; node && i < index; ++i) node = node->m_pNext;
    return node ? &node->m_Value : nullptr;
}

int CMixerRTLib::ReadHeader() {
    if (!IsReady()) return 0;
    const int64_t size = m_pCache->StreamGetSize();
    unsigned char header[kHeaderSize];
    m_pCache->StreamSeek(0);
    if (Read(header, kHeaderSize) != kHeaderSize) {
        Damaged(m_szName, "header cut short");
        return 0;
    }
    // Both words are read as signed, so a value above 0x7FFFFFFF turns negative and fails the
    // range check below.
    const int32_t count = int32_t(Host::LoadBE32(header + 4));
    const int32_t directory = int32_t(Host::LoadBE32(header + 8));
    // The directory lies behind the header and below the end; an archive without entries
    // may end where its directory would start.
    if (count < 0 || directory < kHeaderSize || directory > size || (directory == size && count > 0)) {
        Damaged(m_szName, "directory outside the file");
        return 0;
    }
    // Rejects an impossible count before any record is taken from the pool. A record needs at
    // least 26 bytes, so 100 entries need 2600 bytes between the directory's start and the file's
    // end. The product is 64-bit because a large count would overflow 32 bits.
    if (int64_t(count) * kSmallestRecord > size - directory) {
        Damaged(m_szName, "directory cut short");
        return 0;
    }
    m_pCache->StreamSeek(directory);

    for (int32_t i = 0; i < count; ++i) {
        SFileInfo info;
        if (!ReadFileInfo(nullptr, &info, this)) {
            Damaged(m_szName, "bad directory record");
            return 0;
        }
        // A packed entry occupies its packed size in the archive. With offset 900, size 1000 and
        // packed size 400, it ends at 1300 and fits a 1400-byte file. The 64-bit type keeps the
        // sum below from overflowing.
        const int64_t stored = info.packed ? info.packedSize : info.size;
        if (info.offset < 0 || info.size < 0 || info.packedSize < 0 || info.offset + stored > size) {
            Damaged(m_szName, "entry outside the file");
            return 0;
        }
        SRTFileInfo record = {info.offset, info.packedSize, info.size, uint8_t(info.packed ? 1 : 0)};
        neListElem<SRTFileInfo>* node = m_pEntries->Insert(record);
        // A full pool is relieved by closing one unused cached archive at a time until the insert
        // succeeds or none can go. The archive being read is not in the table yet, so it can't be
        // chosen itself.
        while (!node) {
            if (!FreeHoldestUnusedLib()) return 0;
            node = m_pEntries->Insert(record);
        }
        // The index keeps a pointer to the record inside its list node, which is what GetEntry
        // hands back.
        while (!m_oHolder.AddFileData(info.name, &node->m_Value)) {
            if (!FreeHoldestUnusedLib()) return 0;
        }
    }
    return 1;
}

// The stream is used up on failure too: released here while no archive exists, and by the
// archive's destructor afterwards. Names that would not fit are refused, since a shortened one
// would never match in GetLib.
CMixerRTLib* CMixerRTLib::Open(const char* name, IFileWrapper* stream) {
    if (!stream) return nullptr;
    if (!name || std::strlen(name) >= size_t(kNameSize)) {
        stream->Release();
        return nullptr;
    }
    CMixerRTLib* library = NOX_NEW CMixerRTLib(name, stream);
    if (!library) {
        stream->Release();
        return nullptr;
    }
    if (!library->ReadHeader()) {
        NOX::NOX_SAFE_DELETE(library);
        return nullptr;
    }
    library->m_uiLastUse = 0;
    return library;
}

bool CMixerRTLib::AddToCache(CMixerRTLib* library) {
    if (!library) return false;
    // Closing an archive moves the later ones down, so the slot at the count is free again
    // afterwards.
    if (s_iNumChachedLib >= kMaxCachedLibs && !FreeHoldestUnusedLib()) return false;
    s_apoCache[s_iNumChachedLib++] = library;
    return true;
}

void CMixerRTLib::Close(CMixerRTLib* library) { NOX::NOX_SAFE_DELETE(library); }

// The table or the caller of Open owns the result, not the caller of GetLib: without an attached
// reader, a later GetLib may close it to make room. Finding an archive here does not stamp it;
// only reads through its entries do.
CMixerRTLib* CMixerRTLib::GetLib(const char* path) {
    if (!path) return nullptr;
    for (int i = 0; i < s_iNumChachedLib; ++i)
        if (strcasecmp(s_apoCache[i]->m_szName, path) == 0) return s_apoCache[i];
    if (std::strlen(path) >= size_t(kNameSize)) return nullptr;

    CMixerRTLib* library = Open(path, CFileWrapper::Open(path, true));
    if (!library) return nullptr;
    if (!AddToCache(library)) {
        NOX::CLog::OnConsole("%s: four archives are open with entries in use\n", path);
        NOX::NOX_SAFE_DELETE(library);
        return nullptr;
    }
    return library;
}

// The table stays in the order of opening, so when two archives hold the same name, the one opened
// earlier wins.
CMixerRTLib* CMixerRTLib::FindInCachedLibs(const char* entryName) {
    for (int i = 0; i < s_iNumChachedLib; ++i)
        if (s_apoCache[i]->GetEntry(entryName)) return s_apoCache[i];
    return nullptr;
}

// With last uses 7, 3 and 5 and an open entry in the second, the third is closed, as 5 is the
// lowest among the unused. On equal stamps the earlier slot goes.
int CMixerRTLib::FreeHoldestUnusedLib() {
    int chosen = -1;
    for (int i = 0; i < s_iNumChachedLib; ++i) {
        if (s_apoCache[i]->m_iOpenEntries != 0) continue;
        if (chosen < 0 || s_apoCache[i]->m_uiLastUse < s_apoCache[chosen]->m_uiLastUse) chosen = i;
    }
    if (chosen < 0) return 0;
    NOX::NOX_SAFE_DELETE(s_apoCache[chosen]);
    for (int i = chosen; i + 1 < s_iNumChachedLib; ++i) s_apoCache[i] = s_apoCache[i + 1];
    s_apoCache[--s_iNumChachedLib] = nullptr;
    return 1;
}

// Ignores open counts; the destructor detaches the readers, which then act as closed.
void CMixerRTLib::ResetCache() {
    for (int i = 0; i < s_iNumChachedLib; ++i) NOX::NOX_SAFE_DELETE(s_apoCache[i]);
    s_iNumChachedLib = 0;
}

// Puts the reader at the head of the list and counts it, which protects the archive from
// FreeHoldestUnusedLib.
void CMixerRTLib::Attach(CMixerWrapper* reader) {
    reader->m_pNextReader = m_pFirstReader;
    reader->m_pPrevReader = nullptr;
    if (m_pFirstReader) m_pFirstReader->m_pPrevReader = reader;
    m_pFirstReader = reader;
    ++m_iOpenEntries;
}

// Expects a reader that is attached now, since the count drops unconditionally. One without a
// predecessor is the head, so the head moves on.
void CMixerRTLib::Detach(CMixerWrapper* reader) {
    if (reader->m_pPrevReader) reader->m_pPrevReader->m_pNextReader = reader->m_pNextReader;
    else m_pFirstReader = reader->m_pNextReader;
    if (reader->m_pNextReader) reader->m_pNextReader->m_pPrevReader = reader->m_pPrevReader;
    reader->m_pPrevReader = reader->m_pNextReader = nullptr;
    --m_iOpenEntries;
}
