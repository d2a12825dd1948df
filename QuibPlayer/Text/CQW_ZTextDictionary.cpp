/*
 * Turns a text file into a lookup from text ids to rows of 16-bit strings. LoadBinary reads the
 * file whole; Build checks it and converts the texts in place, so the rows point into the image,
 * which the dictionary then owns. The object, its entries and its row table share one block, so
 * Release destroys and frees them together. Lookups in a dictionary with an owner fall back to its
 * parent for unknown ids. Reload puts the old dictionary on a retired list, where its strings stay
 * valid until ReleaseRetired.
 */
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Core/NoxNew.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "QuibPlayer/Text/QUIB.h"

namespace {

// Rounds up to a multiple of align: 13 with 8 becomes 16, and 16 stays 16.
size_t AlignUp(size_t n, size_t align) { return (n + align - 1) / align * align; }

// One mark per 16-bit unit of the image: the unit belongs to a text already checked and
// turned to host order. Texts may share their tails; each unit is checked and turned once.
class CUnitMarks {
public:
    explicit CUnitMarks(u32 units) {
        // The extra word keeps the array from being empty when there are no units; 40 units take 3
        // words.
        m_pWords = NOX::NoxNewA<u32>((units + 31) / 32 + 1, __FILE__, __LINE__, __func__, 8);
        if (m_pWords) std::memset(m_pWords, 0, ((units + 31) / 32 + 1) * sizeof(u32));
    }
    ~CUnitMarks() { NOX::NoxDeleteA(m_pWords, NOX::gmem, __FILE__, __LINE__, __func__); }
    CUnitMarks(const CUnitMarks&) = delete;
    CUnitMarks& operator=(const CUnitMarks&) = delete;

    // Test and Set use the array unchecked, so this has to be asked first.
    bool Valid() const { return m_pWords != nullptr; }
    bool Test(u32 unit) const { return (m_pWords[unit / 32] >> (unit % 32)) & 1u; }
    // Unit 37 is bit 5 of word 1.
    void Set(u32 unit) { m_pWords[unit / 32] |= 1u << (unit % 32); }

private:
    u32* m_pWords;
};

// The text at byte offset at: it must end (a zero unit) inside the image, or run into a
// text checked before. Its units are turned from big-endian to host order. False when
// it runs off the image.
bool CheckText(u8* image, u32 size, u32 at, CUnitMarks* marks) {
    // An odd last byte belongs to no unit and is ignored.
    const u32 units = size / 2;
    u32 unit = at / 2;
    while (unit < units && !marks->Test(unit) && Host::LoadBE16(image + 2 * unit) != 0) ++unit;
    // The scan found neither a zero unit nor a marked one. A marked unit is enough to stop at, as
    // the text it belongs to is already known to end inside the image.
    if (unit >= units) return false;
    const u32 end = marks->Test(unit) ? unit : unit + 1;  // a terminator of its own is turned too
    // If units 10 to 14 are done and this text starts at unit 8, the scan stops at 10 and only 8
    // and 9 are turned. Turning a shared unit twice would restore its file order.
    for (u32 u = at / 2; u < end; ++u) {
        const QWchar c = Host::LoadBE16(image + 2 * u);
        std::memcpy(image + 2 * u, &c, sizeof c);
        marks->Set(u);
    }
    return true;
}

}  // namespace

CQW_ZTextDictionary* CQW_ZTextDictionary::Build(u8* image, u32 size) {
    // The size is tested before the count is read from the header.
    if (size < kHeaderSize) return nullptr;
    const u32 count = Host::LoadBE16(image + 12);
    const u64 entriesEnd = kHeaderSize + static_cast<u64>(count) * kEntrySize;
    if (entriesEnd > size) return nullptr;

    // Every entry's row table lies after the entries and inside the file; the ids
    // ascend; and every row has a 4-byte slot of its own, so the rows of all entries
    // together fit in what follows the entries (which bounds the work below by the
    // file's size).
    u64 rows = 0;
    for (u32 i = 0; i < count; ++i) {
        const u8* entry = image + kHeaderSize + i * kEntrySize;
        const u32 rowCount = Host::LoadBE32(entry);
        // The offset counts from the entry itself, not from the start of the file: an entry at
        // byte 100 with offset 60 has its table at 160. The sum is 64-bit so that a large offset
        // cannot wrap around.
        const u64 table = (entry - image) + static_cast<u64>(Host::LoadBE32(entry + 8));
        // Eight bytes back lies the id of the entry before. The ids must ascend strictly, because
        // GetTextInfo does a binary search; a repeated id is refused as well.
        if (i > 0 && static_cast<s32>(Host::LoadBE32(entry + 4)) <= static_cast<s32>(Host::LoadBE32(entry - 8))) {
            return nullptr;
        }
        if (rowCount == 0) continue;
        if (table < entriesEnd || table + 4ull * rowCount > size) return nullptr;
        rows += rowCount;
        // Each table fits by itself at this point, but several entries could name the same one, so
        // the sum is bounded too.
        if (4 * rows > size - entriesEnd) return nullptr;
    }

    // The block holds the object, then the entries, then the row pointers, each start rounded up
    // to the alignment its type needs.
    const size_t infoAt = AlignUp(sizeof(CQW_ZTextDictionary), alignof(CQW_ZTextInfo));
    const size_t rowsAt = AlignUp(infoAt + count * sizeof(CQW_ZTextInfo), alignof(const QWchar*));
    const size_t bytes = rowsAt + static_cast<size_t>(rows) * sizeof(const QWchar*);
    u8* block = NOX::NoxNewA<u8>(bytes, __FILE__, __LINE__, __func__, 32);
    if (!block) return nullptr;
    // The object sits at the very start of the block, which lets Release free the block by the
    // object's address.
    CQW_ZTextDictionary* dictionary = new (block) CQW_ZTextDictionary();
    CQW_ZTextInfo* infos = reinterpret_cast<CQW_ZTextInfo*>(block + infoAt);
    const QWchar** rowTable = reinterpret_cast<const QWchar**>(block + rowsAt);

    // First every offset is read (the texts turned below may overlap the row tables),
    // then each text is checked: even, after the entries, ending inside the file.
    u32* offsets = rows ? NOX::NoxNewA<u32>(static_cast<size_t>(rows), __FILE__, __LINE__, __func__, 8) : nullptr;
    CUnitMarks marks(size / 2);
    // Without rows there is no offset array, and that is no failure.
    bool ok = marks.Valid() && (rows == 0 || offsets);
    size_t next = 0;
    for (u32 i = 0; ok && i < count; ++i) {
        const u8* entry = image + kHeaderSize + i * kEntrySize;
        CQW_ZTextInfo& info = infos[i];
        info.uiRowCount = Host::LoadBE32(entry);
        info.iTextId = static_cast<s32>(Host::LoadBE32(entry + 4));
        // Each entry gets the next slice of the common row table: entries with 2 and 3 rows take
        // slots 0 to 1 and 2 to 4.
        info.ppwszRows = rowTable + next;
        // An entry without rows may name any row table; it is not looked at.
        const u8* table = info.uiRowCount ? entry + Host::LoadBE32(entry + 8) : nullptr;
        for (u32 r = 0; r < info.uiRowCount; ++r) {
            // Text offsets count from the entry as well, not from the row table they are read
            // from.
            const u64 at = (entry - image) + static_cast<u64>(Host::LoadBE32(table + 4 * r));
            // An odd offset is refused because CheckText and its marks work in whole 16-bit units.
            if (at < entriesEnd || at >= size || at % 2 != 0) {
                ok = false;
                break;
            }
            offsets[next + r] = static_cast<u32>(at);
        }
        next += info.uiRowCount;
    }
    for (size_t r = 0; ok && r < rows; ++r) {
        ok = CheckText(image, size, offsets[r], &marks);
        rowTable[r] = reinterpret_cast<const QWchar*>(image + offsets[r]);
    }
    // The offsets are needed no longer, whether the check passed or not.
    NOX::NoxDeleteA(offsets, NOX::gmem, __FILE__, __LINE__, __func__);
    if (!ok) {
        // On failure the image stays with the caller, who must free it. Some of its texts may
        // already be turned, so it cannot be built from again.
        dictionary->~CQW_ZTextDictionary();
        NOX::NoxDeleteA(block, NOX::gmem, __FILE__, __LINE__, __func__);
        return nullptr;
    }
    dictionary->m_usEntryCount = static_cast<u16>(count);
    dictionary->m_poEntries = infos;
    // From here on the image belongs to the dictionary, and its rows point into it.
    dictionary->m_pImage = image;
    return dictionary;
}

CQW_ZTextDictionary* CQW_ZTextDictionary::LoadBinary(const CQW_ZTextMng* parent, const CQW_ZFlashFile* owner,
                                                     const char* fileName) {
    if (!fileName) return nullptr;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return nullptr;
    if (file->Open(fileName, "rb", CEnFile::eAP_Default) != 1) {
        file->Release();
        return nullptr;
    }
    const int size = file->GetSize();
    // An empty file or a failed size query leaves the image null, and read is then false without a
    // call to Read.
    u8* image = size > 0 ? NOX::NoxNewA<u8>(static_cast<size_t>(size), __FILE__, __LINE__, __func__, 32) : nullptr;
    const bool read = image && file->Read(image, size, 1) == 1;
    file->Release();
    CQW_ZTextDictionary* dictionary = read ? Build(image, static_cast<u32>(size)) : nullptr;
    // Both a failed read and an image refused by Build end here, with the image still ours to
    // free.
    if (!dictionary) {
        NOX::NoxDeleteA(image, NOX::gmem, __FILE__, __LINE__, __func__);
        return nullptr;
    }
    dictionary->m_poOwner = owner;
    dictionary->m_poParent = parent;
    // Only a dictionary without an owner keeps its file name. With an owner, Reload derives the
    // name from the movie again.
    if (!owner) {
        const size_t length = std::strlen(fileName);
        dictionary->m_szFileName = NOX::NoxNewA<char>(length + 1, __FILE__, __LINE__, __func__, 8);
        if (dictionary->m_szFileName) std::memcpy(dictionary->m_szFileName, fileName, length + 1);
    }
    return dictionary;
}

bool CQW_ZTextDictionary::GetMovieDictionaryName(const char* movieName, char* out, size_t size) {
    char drive[kPathDriveSize], dir[kPathPartSize], fname[kPathPartSize];
    // The result keeps the movie's drive and name, adds the text path to its directory and takes
    // the extension .zti. If the text path were "text/", "ui/menu.swf" would give
    // "ui/text/menu.zti".
    if (!SplitPath(movieName, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, nullptr, 0)) return false;
    char textDir[2 * kPathPartSize];
    const size_t dirLength = std::strlen(dir);
    const size_t pathLength = std::strlen(CQW_ZPlayerCfg::s_szTextPath);
    // Equality is refused too, since the terminator needs a byte of its own.
    if (dirLength + pathLength >= sizeof textDir) return false;
    std::memcpy(textDir, dir, dirLength);
    std::memcpy(textDir + dirLength, CQW_ZPlayerCfg::s_szTextPath, pathLength + 1);
    return MakePath(out, size, drive, textDir, fname, ".zti");
}

CQW_ZTextDictionary* CQW_ZTextDictionary::Reload(CQW_ZTextDictionary* old, CQW_ZTextDictionary** retired) {
    if (!old) return nullptr;
    // Without a list to retire it to, the old dictionary stays in use and nothing is loaded.
    if (!retired) return old;
    CQW_ZTextDictionary* fresh = nullptr;
    char name[CQW_ZPlayerCfg::kPathSize];
    if (old->m_poOwner) {
        if (GetMovieDictionaryName(old->m_poOwner->GetName(), name, sizeof name)) {
            fresh = LoadBinary(old->m_poParent, old->m_poOwner, name);
        }
    } else if (old->m_szFileName && CQW_ZTextMng::ForceZtiExtension(old->m_szFileName, name, sizeof name)) {
        fresh = LoadBinary(old->m_poParent, nullptr, name);
    }
    // The old dictionary is retired even when loading failed and null is returned, so the caller
    // must take the result in either case. It becomes the new head of the list.
    old->m_poNextRetired = *retired;
    *retired = old;
    return fresh;
}

void CQW_ZTextDictionary::ReleaseRetired(CQW_ZTextDictionary** retired) {
    if (!retired) return;
    while (CQW_ZTextDictionary* old = *retired) {
        *retired = old->m_poNextRetired;
        // The head has already moved on to the next one, because Release frees this object
        // together with its link.
        old->Release();
    }
}

const CQW_ZTextInfo* CQW_ZTextDictionary::GetTextInfo(s32 id) const {
    const CQW_ZTextInfo* first = m_poEntries;
    const CQW_ZTextInfo* end = first + m_usEntryCount;
    // With ids 3, 7 and 12 a search for 7 stops at 7, while one for 8 stops at 12 and fails the
    // comparison below.
    const CQW_ZTextInfo* at =
        std::lower_bound(first, end, id, [](const CQW_ZTextInfo& info, s32 key) { return info.iTextId < key; });
    return at != end && at->iTextId == id ? at : nullptr;
}

const QWchar* CQW_ZTextDictionary::GetString(s32 id, unsigned int row) const {
    // An id found here is final: the parent is not asked, even when the row is out of range.
    if (const CQW_ZTextInfo* info = GetTextInfo(id)) return info->GetText(row);
    if (m_poOwner && m_poParent) return m_poParent->GetString(id, row);
    return QUIB::UNDEFINED_TEXT;
}

bool CQW_ZTextDictionary::Exist(s32 id, unsigned int row) const {
    // As in GetString, the entry found here decides alone, so a row past its count is false
    // whatever the parent holds.
    if (const CQW_ZTextInfo* info = GetTextInfo(id)) return row < info->uiRowCount;
    return m_poOwner && m_poParent && m_poParent->Exist(id, row);
}

int CQW_ZTextDictionary::GetNString(s32 id) const {
    if (const CQW_ZTextInfo* info = GetTextInfo(id)) return static_cast<int>(info->uiRowCount);
    return m_poOwner && m_poParent ? m_poParent->GetNString(id) : 0;
}

void CQW_ZTextDictionary::Release() {
    // The name and the image are freed while the object can still be read. Every string handed out
    // from this dictionary ends with the image.
    NOX::NoxDeleteA(m_szFileName, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(m_pImage, NOX::gmem, __FILE__, __LINE__, __func__);
    // The object was built at the start of a byte block, so it is destroyed by hand and the block
    // freed as bytes, entries and row table included.
    u8* block = reinterpret_cast<u8*>(this);
    this->~CQW_ZTextDictionary();
    NOX::NoxDeleteA(block, NOX::gmem, __FILE__, __LINE__, __func__);
}
