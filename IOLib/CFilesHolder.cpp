/*
 * Finds the data pointer registered for a path by comparing hashed keys, never the text itself.
 * Adding and looking up both go through SplitForKey and MakeKey, so the two sides derive keys in
 * the same way. A file record names its directory by position in the directory list, so
 * directories must keep their order for as long as the holder lives. Both lists come from static
 * pools, and a holder that got only one of them adds and finds nothing.
 */
#include "IOLib/CFilesHolder.h"

#include <cstring>

#include "GenericLib/PathUtils.h"

neMultiListMng<CFilesHolder::SDirInfo> CFilesHolder::s_oDirsList(CFilesHolder::kPoolLists, CFilesHolder::kDirNodes);
neMultiListMng<CFilesHolder::SFileInfo> CFilesHolder::s_oFilesList(CFilesHolder::kPoolLists, CFilesHolder::kFileNodes);

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The hash of one half: a sum of weighted 4-byte groups (little-endian, first character
// in the low byte) over the upper-cased text padded with zeros. Group 0 always counts;
// each further group counts while its first byte is not zero.
uint32_t HashHalf(const char* text, size_t length) {
    static const uint32_t kWeights[3] = {1u, 0x2F2F2F2Fu, 0x9DF44AA1u};
    auto at = [&](size_t i) -> uint32_t { return i < length ? uint8_t(Upper(text[i])) : 0u; };
    uint32_t sum = 0;
    for (size_t g = 0;; ++g) {
        size_t base = g * 4;
        if (g > 0 && at(base) == 0) break;
        uint32_t v = at(base) | (at(base + 1) << 8) | (at(base + 2) << 16) | (at(base + 3) << 24);
        // The unsigned wrap-around is part of the hash: text "0000" adds 0, while a shorter group
        // falls below 0x30303030 and wraps. A fourth group takes the first weight again, since 3 %
        // 3 is 0.
        sum += kWeights[g % 3] * (v - 0x30303030u);
    }
    return sum;
}

}  // namespace

CFilesHolder::SKey CFilesHolder::MakeKey(const char* part) {
    if (!part) part = "";
    size_t length = std::strlen(part);
    // "Globals.dat" has 11 characters, so half is 6 and the halves are "Global" and "s.dat". The
    // cap on the next line matters for an empty part, where half is 1 but there is nothing to
    // read.
    size_t half = length / 2 + 1;
    size_t firstLength = half < length ? half : length;
    SKey key;
    key.first = HashHalf(part, firstLength);
    key.second = HashHalf(part + firstLength, length - firstLength);
    return key;
}

void CFilesHolder::SplitForKey(const char* path, char* dirPart, char* filePart) {
    char drive[kPathDriveSize];
    char dir[kPathPartSize];
    char name[kPathPartSize];
    char ext[kPathPartSize];
    _splitpath(path, drive, dir, name, ext);
    MakePath(dirPart, kPartSize, drive, dir, nullptr, nullptr);
    for (char* p = dirPart; *p; ++p)
        if (*p == '/') *p = '\\';
    MakePath(filePart, kPartSize, nullptr, nullptr, name, ext);
}

CFilesHolder::CFilesHolder() : m_pDirs(s_oDirsList.GetNewList()), m_pFiles(s_oFilesList.GetNewList()) {}

CFilesHolder::~CFilesHolder() {
    if (m_pDirs) s_oDirsList.RemoveList(m_pDirs);
    if (m_pFiles) s_oFilesList.RemoveList(m_pFiles);
}

int CFilesHolder::FindDirectory(const SKey& key) {
    int index = 0;
    for (neListElem<SDirInfo>* d = m_pDirs->SetHead(); d; d = m_pDirs->SetNext(), ++index)
        if (d->m_Value.key == key) return index;
    return -1;
}

int CFilesHolder::AddFileData(const char* path, void* data) {
    if (!IsValid()) return 0;
    char dirPart[kPartSize];
    char filePart[kPartSize];
    SplitForKey(path, dirPart, filePart);

    SFileInfo file = {};
    file.key = MakeKey(filePart);
    file.data = data;
    // The record goes in before its directory is known, so a failure further down has to take it
    // out again.
    neListElem<SFileInfo>* fileNode = m_pFiles->Insert(file);
    if (!fileNode) return 0;

    const SKey dirKey = MakeKey(dirPart);
    int index = FindDirectory(dirKey);
    if (index < 0) {
        // The directory index is one byte: a holder keeps at most 256 directories.
        if (m_pDirs->GetCount() >= 256 || !m_pDirs->Insert(SDirInfo{dirKey})) {
            m_pFiles->Remove(fileNode);
            return 0;
        }
        // A new directory stands at the end of the list, so its position is the count less one: 0
        // for the first.
        index = int(m_pDirs->GetCount()) - 1;
    }
    fileNode->m_Value.dir = uint8_t(index);
    return 1;
}

void* CFilesHolder::GetFileData(const char* path) {
    if (!IsValid()) return nullptr;
    char dirPart[kPartSize];
    char filePart[kPartSize];
    SplitForKey(path, dirPart, filePart);
    const int index = FindDirectory(MakeKey(dirPart));
    if (index < 0) return nullptr;
    const SKey fileKey = MakeKey(filePart);
    for (neListElem<SFileInfo>* f = m_pFiles->SetHead(); f; f = m_pFiles->SetNext())
        if (f->m_Value.dir == index && f->m_Value.key == fileKey) return f->m_Value.data;
    return nullptr;
}
