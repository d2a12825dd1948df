/*
 * Turns a library file into an array of textures, each a rectangle on a page texture found by name
 * in a deserialised archive. LoadLibrary reads three groups of records in order: resources, whose
 * archives are imported at once, then pages, then the rectangles, which point to a page by index
 * as the page points to a resource. Any failure on the way ends in Destroy, so a library is either
 * complete or empty. Textures are afterwards looked up by id or by address, and their counts are
 * bookkeeping that frees nothing.
 */
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Core/CGrowableArray.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Core/TManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/ITexture2d.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "IOLib/CRWStruct.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Textures/CQW_ZTexture.h"

namespace {

// The three records of a library file, laid out as the format's field tables give them.
struct SResourceRecord {
    char szName[260];
    u8 bStatic;
};
// iResNr is an index into the resources. The two sizes are what the rectangles' coordinates are
// divided by.
struct SPageRecord {
    char szName[260];
    s32 iResNr;
    s32 iSizeX;
    s32 iSizeY;
};
// iTexNr is an index into the pages in file order. aiX holds the left and right edges and aiY the
// top and bottom, in the units of the page's size.
struct STextureRecord {
    s32 dwID;
    s32 iTexNr;
    s32 aiX[2];
    s32 aiY[2];
    u8 bRot;
};
// The field tables below give their offsets as plain numbers, so a changed struct has to stop the
// build here. The page record, for one, is 260 bytes of name and three 4-byte integers, 272 in
// all.
static_assert(sizeof(SPageRecord) == 272 && offsetof(SPageRecord, iSizeY) == 268, "page record layout");
static_assert(sizeof(STextureRecord) == 28 && offsetof(STextureRecord, bRot) == 24, "texture record layout");
static_assert(offsetof(SResourceRecord, bStatic) == 260, "resource record layout");

const CRWStruct::SField kResourceFields[] = {
    {"szName", CRWStruct::eKind_String, 0, nullptr, 1},
    {"bStatic", CRWStruct::eKind_Bool, 260, nullptr, 1},
};
const CRWStruct::SField kPageFields[] = {
    {"szName", CRWStruct::eKind_String, 0, nullptr, 1},
    {"iResNr", CRWStruct::eKind_Int, 260, nullptr, 1},
    {"iSizeX", CRWStruct::eKind_Int, 264, nullptr, 1},
    {"iSizeY", CRWStruct::eKind_Int, 268, nullptr, 1},
};
const CRWStruct::SField kTextureFields[] = {
    {"dwID", CRWStruct::eKind_Int, 0, nullptr, 1},   {"iTexNr", CRWStruct::eKind_Int, 4, nullptr, 1},
    {"aiX", CRWStruct::eKind_Int, 8, nullptr, 2},    {"aiY", CRWStruct::eKind_Int, 16, nullptr, 2},
    {"bRot", CRWStruct::eKind_Bool, 24, nullptr, 1},
};
// The second number is the length of the field table and must follow it when a field is added.
const CRWStruct::SStruct kResourceRecord = {static_cast<int>(sizeof(SResourceRecord)), 2, kResourceFields};
const CRWStruct::SStruct kPageRecord = {static_cast<int>(sizeof(SPageRecord)), 4, kPageFields};
const CRWStruct::SStruct kTextureRecord = {static_cast<int>(sizeof(STextureRecord)), 5, kTextureFields};

// "<graphics path><name>" into out; false when it does not fit.
bool GraphicsPath(const char* name, const char* extension, char (&out)[CQW_ZPlayerCfg::kPathSize]) {
    const int n = std::snprintf(out, sizeof out, "%s%s%s", CQW_ZPlayerCfg::GetGraphicsPath(), name, extension);
    // snprintf returns the length the whole text needs. A result equal to the buffer size already
    // means that the last character was lost to the terminator.
    return n > 0 && static_cast<size_t>(n) < sizeof out;
}

// Closes the file it opened whatever way the load ends.
class CRecordFile {
public:
    explicit CRecordFile(const char* path) : m_iHandle(m_oReader.OpenRead(path, false)) {}
    ~CRecordFile() {
        if (m_iHandle >= 0) m_oReader.Close(m_iHandle);
    }
    bool IsOpen() const { return m_iHandle >= 0; }
    // The count after the key; -1 when the key is missing.
    int Count(const char* key) {
        // The -1 keeps a missing key apart from a count of 0, which is valid for "NumRes".
        if (!m_oReader.SearchStr(m_iHandle, key)) return -1;
        return m_oReader.ReadInt(m_iHandle);
    }
    bool Read(void* record, const CRWStruct::SStruct& descriptor) {
        return m_oReader.Read(m_iHandle, record, &descriptor);
    }

private:
    // The reader must stay declared before the handle: members are initialised in this order, and
    // the handle comes from the reader's OpenRead.
    CRWStruct m_oReader;
    int m_iHandle;
};

// The texture of manager whose id is the hash of name, as a 2D texture; null if none.
NOX::ITexture2d* FindPage(CQW_ZTextureLib::TextureManager* manager, const char* name) {
    if (!manager) return nullptr;
    const u64 id = NOX::Hash64(name);
    for (unsigned int i = 0; i < manager->GetSize(); ++i) {
        NOX::ITexture* texture = manager->GetAt(i);
        // The first matching id ends the search, so a match that is not a 2D texture gives null
        // through the cast.
        if (texture && texture->GetId().GetHash() == id) return dynamic_cast<NOX::ITexture2d*>(texture);
    }
    return nullptr;
}

}  // namespace

CQW_ZTextureLib::CQW_ZTextureLib()
    : m_szName(), m_ppoMemories(nullptr), m_ppoManagers(nullptr), m_ucResources(0), m_poTextures(nullptr),
      m_ucTextures(0), m_uiReferences(0) {}

CQW_ZTextureLib::~CQW_ZTextureLib() { Destroy(); }

void CQW_ZTextureLib::ReleaseResources() {
    // Only the array of pointers is freed; the managers live in the archive memories handed back
    // below. The resource count is cleared last because that loop needs it.
    NOX::NoxDeleteA(m_ppoManagers, NOX::gmem, __FILE__, __LINE__, __func__);
    m_ppoManagers = nullptr;
    if (m_ppoMemories) {
        for (u8 i = 0; i < m_ucResources; ++i) NOX::CArchiveMemory::HandBack(m_ppoMemories[i]);
    }
    NOX::NoxDeleteA(m_ppoMemories, NOX::gmem, __FILE__, __LINE__, __func__);
    m_ppoMemories = nullptr;
    m_ucResources = 0;
}

// Pointers to this library's textures are dead afterwards, which is why the player's cache makes
// its holders forget the library first. The reference count is left as it is.
void CQW_ZTextureLib::Destroy() {
    m_szName[0] = '\0';
    ReleaseResources();
    NOX::NoxDeleteA(m_poTextures, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poTextures = nullptr;
    m_ucTextures = 0;
}

void CQW_ZTextureLib::KeepEmptyAs(const char* name) {
    Destroy();
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
}

bool CQW_ZTextureLib::LoadLibrary(const char* name) {
    // Loading starts from empty, so a second load on the same object first gives back what the
    // earlier one held.
    Destroy();
    char path[CQW_ZPlayerCfg::kPathSize];
    if (!name || !GraphicsPath(name, "", path)) return false;
    CRecordFile file(path);
    if (!file.IsOpen()) return false;
    const int numRes = file.Count("NumRes");
    if (numRes < 0) return false;
    const u8 resources = static_cast<u8>(numRes);
    // An empty library succeeds here, without "NumTex" or "NumSpr" being looked for.
    if (resources == 0) {
        std::snprintf(m_szName, sizeof m_szName, "%s", name);
        return true;
    }

    SResourceRecord* resourceRecords =
        NOX::NoxNewA<SResourceRecord>(resources, __FILE__, __LINE__, __func__, alignof(SResourceRecord));
    NOX::CGrowableArray<SPageRecord> pages;
    // From here each step runs only while ok holds, so the first failure skips the rest and
    // reaches the single clean-up at the end.
    bool ok = resourceRecords != nullptr;
    for (u8 i = 0; ok && i < resources; ++i) {
        std::memset(&resourceRecords[i], 0, sizeof resourceRecords[i]);
        ok = file.Read(&resourceRecords[i], kResourceRecord);
    }
    const int numTex = ok ? file.Count("NumTex") : -1;
    ok = ok && numTex > 0;
    if (ok) {
        m_ppoMemories = NOX::NoxNewA<NOX::CArchiveMemory*>(resources, __FILE__, __LINE__, __func__, 8);
        m_ppoManagers = NOX::NoxNewA<TextureManager*>(resources, __FILE__, __LINE__, __func__, 8);
        ok = m_ppoMemories && m_ppoManagers;
        // The count is set only when both arrays exist. If one allocation failed, Destroy still
        // frees the other but hands back no memory from an array that was never filled.
        if (ok) m_ucResources = resources;
        for (u8 i = 0; ok && i < resources; ++i) {
            m_ppoMemories[i] = NOX::CArchiveMemory::Create();
            // An archive that cannot be imported does not fail the load. Its manager is null, and
            // the textures on its pages keep their mapping but get no page texture.
            m_ppoManagers[i] = m_ppoMemories[i] ? ImportSerialisedTextures(m_ppoMemories[i], resourceRecords[i].szName)
                                                : nullptr;
        }
    }
    // The resource names were last needed by the imports above, so the records can go here whether
    // or not those steps succeeded.
    NOX::NoxDeleteA(resourceRecords, NOX::gmem, __FILE__, __LINE__, __func__);
    // Pages are appended one by one: the count in the file is not trusted to size
    // anything before the records are really there.
    for (int i = 0; ok && i < numTex; ++i) {
        SPageRecord page;
        std::memset(&page, 0, sizeof page);
        ok = file.Read(&page, kPageRecord);
        if (ok) pages.push_back(page);
    }
    const int numSpr = ok ? file.Count("NumSpr") : -1;
    const u8 textures = static_cast<u8>(numSpr > 0 ? numSpr : 0);
    ok = ok && textures > 0;
    if (ok) {
        m_poTextures = NOX::NoxNewA<CQW_ZTexture>(textures, __FILE__, __LINE__, __func__, 16);
        ok = m_poTextures != nullptr;
        if (ok) m_ucTextures = textures;
    }
    for (u8 i = 0; ok && i < textures; ++i) {
        STextureRecord record;
        std::memset(&record, 0, sizeof record);
        ok = file.Read(&record, kTextureRecord);
        // A rectangle on a page or resource the file does not have, or on a page of no
        // size, cannot be placed: the file is refused rather than read out of bounds.
        ok = ok && record.iTexNr >= 0 && static_cast<unsigned long>(record.iTexNr) < pages.size();
        if (!ok) break;
        const SPageRecord& page = pages[static_cast<unsigned long>(record.iTexNr)];
        ok = page.iResNr >= 0 && page.iResNr < m_ucResources && page.iSizeX > 0 && page.iSizeY > 0;
        if (!ok) break;
        // Edges become fractions of the page. On a 256 by 128 page, x from 64 to 128 and y from 32
        // to 96 give uLeft 0.25, uRight 0.5, vTop 0.25 and vBottom 0.75, so du is 0.25 and dv is
        // 0.5. The division relies on the size check just made.
        const float w = static_cast<float>(page.iSizeX), h = static_cast<float>(page.iSizeY);
        const float uLeft = static_cast<float>(record.aiX[0]) / w, uRight = static_cast<float>(record.aiX[1]) / w;
        const float vTop = static_cast<float>(record.aiY[0]) / h, vBottom = static_cast<float>(record.aiY[1]) / h;
        const float du = uRight - uLeft, dv = vBottom - vTop;
        NOX::GMatrix2D mapping;
        if (record.bRot) {
            // Stored a quarter turn round: s runs down the page, t from right to left.
            mapping.m[0][0] = 0.0f;
            // With the same numbers, (0, 0) maps to (0.5, 0.25), the top right corner. (1, 0)
            // moves down to (0.5, 0.75), and (0, 1) moves left to (0.25, 0.25).
            mapping.m[0][1] = dv;
            mapping.m[1][0] = -du;
            mapping.m[1][1] = 0.0f;
            mapping.m[3][0] = uRight;
            mapping.m[3][1] = vTop;
        } else {
            // Here (0, 0) maps to (0.25, 0.25) and (1, 1) to (0.5, 0.75). m[0][1] and m[1][0] are
            // not written, so this branch relies on a new matrix having 0 there.
            mapping.m[0][0] = du;
            mapping.m[1][1] = dv;
            mapping.m[3][0] = uLeft;
            mapping.m[3][1] = vTop;
        }
        CQW_ZTexture& texture = m_poTextures[i];
        texture.SetId(record.dwID);
        texture.SetMapping(mapping);
        texture.SetPageTexture(FindPage(m_ppoManagers[page.iResNr], page.szName));
    }
    // Archives already loaded are handed back as well, not just the arrays.
    if (!ok) {
        Destroy();
        return false;
    }
    // The name is set last, so a load that fails partway leaves none behind.
    std::snprintf(m_szName, sizeof m_szName, "%s", name);
    return true;
}

CQW_ZTexture* CQW_ZTextureLib::LoadTexture(s32 id) {
    for (u8 i = 0; i < m_ucTextures; ++i) {
        // If two textures share an id, the later one cannot be reached through this call.
        if (m_poTextures[i].GetId() == id) {
            m_poTextures[i].AddReference();
            return &m_poTextures[i];
        }
    }
    return nullptr;
}

bool CQW_ZTextureLib::UnloadTexture(const CQW_ZTexture* texture) {
    for (u8 i = 0; i < m_ucTextures; ++i) {
        // The address is compared, not the id, since another library may use the same id. The
        // false result lets CQW_ZTextureMng go on to the movie's next library.
        if (&m_poTextures[i] == texture) {
            m_poTextures[i].DropReference();
            return true;
        }
    }
    return false;
}

bool CQW_ZTextureLib::Owns(const CQW_ZTexture* texture) const {
    for (u8 i = 0; texture && i < m_ucTextures; ++i) {
        // Only addresses are compared and the texture is not read, so a pointer into another
        // library can be asked about.
        if (&m_poTextures[i] == texture) return true;
    }
    return false;
}

CQW_ZTextureLib::TextureManager* CQW_ZTextureLib::ImportSerialisedTextures(NOX::CArchiveMemory* memory,
                                                                           const char* resource) {
    if (!memory || !resource) return nullptr;
    // The archive's name: the resource's with its extension (if any) replaced by ".bin".
    char base[CQW_ZPlayerCfg::kPathSize];
    std::snprintf(base, sizeof base, "%s", resource);
    // A dot counts as the start of an extension only behind the last separator of either kind:
    // "set\page.tex" becomes "set\page", while "set.a\page" keeps its dot.
    char* dot = std::strrchr(base, '.');
    const char* slash = std::strrchr(base, '\\');
    const char* forward = std::strrchr(base, '/');
    if (forward > slash) slash = forward;
    if (dot && (!slash || dot > slash)) *dot = '\0';
    char path[CQW_ZPlayerCfg::kPathSize];
    if (!GraphicsPath(base, ".bin", path)) return nullptr;
    TextureManager* manager = nullptr;
    NOX::CWIIArchive archive("Load");
    // On every null return the memory still belongs to the caller; LoadLibrary keeps it in its
    // array until ReleaseResources.
    if (archive.StartLoad(NOX::GString(path), *memory) != NOX::ARCHIVE_OK) return nullptr;
    archive.GetDeserializedData(manager);
    // A corrupt archive's manager is dropped, but the load is still ended like a good one.
    if (archive.IsCorrupt()) manager = nullptr;
    archive.EndLoad();
    return manager;
}

// The index is the position in the file, not the id movies use, and no reference is counted.
CQW_ZTexture* CQW_ZTextureLib::GetTexture(u8 index) const {
    return index < m_ucTextures ? &m_poTextures[index] : nullptr;
}
