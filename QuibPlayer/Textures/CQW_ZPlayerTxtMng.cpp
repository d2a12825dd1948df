/*
 * Keeps loaded graphics libraries in a fixed table of slots, so that movies asking for the same
 * name share one copy and count their holds on it. A request enters through LoadLibrary, where the
 * file list decides between the common library and a file of its own; the slots are then searched
 * and Fill loads what is missing. Giving back runs the other way: at 0 references Destroy makes
 * the linked holders forget the library, then deletes it. The loaded count has to equal the number
 * of occupied slots, since the slot searches use it as their bound.
 */
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"

#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

// Where ".lib" starts in name (any letter case), or null.
const char* FindExtension(const char* name) {
    // The first ".lib" counts, not the last. "Common.LIB" matches at offset 6, and that offset is
    // the length LoadLibrary compares with the file list.
    for (const char* p = name; *p; ++p) {
        if (strncasecmp(p, ".lib", 4) == 0) return p;
    }
    return nullptr;
}

}  // namespace

CQW_ZPlayerTxtMng::CQW_ZPlayerTxtMng()
    : m_apoLibraries(), m_ucCommon(kNoSlot), m_ucLoaded(0), m_ppszFiles(nullptr), m_iFileCount(0),
      m_poHolders(nullptr) {}

CQW_ZPlayerTxtMng::~CQW_ZPlayerTxtMng() {
    // The libraries go while the holders are still linked, because Destroy walks that list to
    // clear the movies' entries.
    UnloadLibraries();
    FreeFileList();
    // Managers that outlive the cache load nothing more from it.
    while (CQW_ZTextureMng* holder = m_poHolders) {
        RemoveHolder(holder);
        holder->m_poPlayer = nullptr;
    }
}

void CQW_ZPlayerTxtMng::FreeFileList() {
    for (s32 i = 0; m_ppszFiles && i < m_iFileCount; ++i) {
        NOX::NoxDeleteA(m_ppszFiles[i], NOX::gmem, __FILE__, __LINE__, __func__);
    }
    NOX::NoxDeleteA(m_ppszFiles, NOX::gmem, __FILE__, __LINE__, __func__);
    m_ppszFiles = nullptr;
    m_iFileCount = 0;
}

void CQW_ZPlayerTxtMng::LoadFileList(const char* xmlName) {
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = xmlName ? xml.OpenRead(xmlName) : nullptr;
    if (!doc) return;
    // Both early exits come before FreeFileList, so a failed read leaves the previous list in
    // force.
    if (!xml.DoSerialize(doc, false) || !doc->m_poRoot) {
        xml.Close(doc);
        return;
    }
    // The first pass sizes the array and the second fills it with the same IsTag test, so the
    // index cannot run past the end.
    s32 count = 0;
    for (CQW_AbsXmlElement* e = doc->m_poRoot->GetFirstChild(); e; e = e->m_poNextSibling) {
        if (e->IsTag()) ++count;
    }
    FreeFileList();
    if (count > 0) m_ppszFiles = NOX::NoxNewA<char*>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 8);
    for (CQW_AbsXmlElement* e = doc->m_poRoot->GetFirstChild(); m_ppszFiles && e; e = e->m_poNextSibling) {
        if (!e->IsTag()) continue;
        char* narrow = NOX::NoxNewA<char>(kMaxListedName + 1, __FILE__, __LINE__, __func__, 8);
        // m_iFileCount grows only as each name is stored, so running out of memory here leaves a
        // shorter but valid list.
        if (!narrow) break;
        // An element without a "name" attribute stays in the list as an empty string and still
        // counts.
        narrow[0] = '\0';
        if (CQW_AbsXmlMng::s_bUnicode) {
            QWchar wide[kMaxListedName + 1];
            const QWchar* value = e->GetAttribute(u"name", wide, sizeof wide);
            if (value) CQW_XmlTextConv::WideToLatin1(narrow, kMaxListedName + 1, value);
        } else {
            char latin[kMaxListedName + 1];
            const QWchar* value =
                e->GetAttribute(reinterpret_cast<const QWchar*>("name"), reinterpret_cast<QWchar*>(latin), sizeof latin);
            if (value) {
                // strncpy writes no terminator when the value has 255 characters or more, so the
                // last byte is set by hand.
                std::strncpy(narrow, reinterpret_cast<const char*>(value), kMaxListedName);
                narrow[kMaxListedName] = '\0';
            }
        }
        m_ppszFiles[m_iFileCount++] = narrow;
    }
    // With no name stored the array is freed too. A count of 0 then makes LoadLibrary skip the
    // list, and each name loads a file of its own.
    if (m_iFileCount == 0) FreeFileList();
    xml.Close(doc);
}

bool CQW_ZPlayerTxtMng::IsListed(const char* name, size_t length) const {
    for (s32 i = 0; i < m_iFileCount; ++i) {
        // The lengths must agree as well: for "Common.lib" the length is 6, and a listed
        // "CommonUI" shares those 6 characters but is no match.
        if (std::strlen(m_ppszFiles[i]) == length && strncasecmp(m_ppszFiles[i], name, length) == 0) return true;
    }
    return false;
}

// The slot must be free, as its pointer is overwritten without a look at what it held.
bool CQW_ZPlayerTxtMng::Fill(u8 slot, const char* name) {
    CQW_ZTextureLib* library = NOX_NEW CQW_ZTextureLib();
    if (!library) return false;
    // A file that cannot be read still takes its slot, as an empty library under the
    // name asked for: a nameless one would never be found again, and each later load of
    // the same missing file would take (and keep) one more.
    if (!library->LoadLibrary(name)) library->KeepEmptyAs(name);
    library->SetReferences(1);
    m_apoLibraries[slot] = library;
    ++m_ucLoaded;
    return true;
}

u8 CQW_ZPlayerTxtMng::LoadCommonLibrary(const char* name) {
    // A repeated call takes no further reference. The one from Fill belongs to the cache itself: a
    // movie's hold raises it to 2, and dropping that hold leaves 1, so the common library stays
    // loaded.
    if (m_ucCommon != kNoSlot) return m_ucCommon;
    // With n libraries loaded, one of the first n + 1 slots must be free, so the search need not
    // go further.
    for (u8 slot = 0; slot < kMaxLibraries && slot <= m_ucLoaded; ++slot) {
        if (m_apoLibraries[slot]) continue;
        if (Fill(slot, name)) m_ucCommon = slot;
        break;
    }
    return m_ucCommon;
}

u8 CQW_ZPlayerTxtMng::LoadLibrary(const char* name, bool force) {
    if (!name) return kNoSlot;
    // A library keeps its name in 32 characters: a longer one would be cut and never be
    // found again (each load a new library).
    if (std::strlen(name) >= CQW_ZTextureLib::kNameSize) {
        NOX::CLog::OnConsole("CQW_ZPlayerTxtMng: the library name \"%s\" is longer than %u characters\n", name,
                             CQW_ZTextureLib::kNameSize - 1);
        return kNoSlot;
    }
    if (!force && m_iFileCount > 0) {
        const char* extension = FindExtension(name);
        if (!extension) return kNoSlot;
        if (!IsListed(name, static_cast<size_t>(extension - name))) {
            // Part of the common library. Its reference is taken only when it is really
            // there, so that the hold a movie drops later matches one it took.
            if (CQW_ZTextureLib* common = GetLibrary(m_ucCommon)) {
                common->SetReferences(common->GetReferences() + 1);
            }
            return m_ucCommon;
        }
    }
    u8 occupied = 0;
    // The first free slot ends the search and takes the library; the slots behind it are not
    // compared. With all 25 occupied and no match, the loop runs out and kNoSlot is returned.
    for (u8 slot = 0; slot < kMaxLibraries && occupied <= m_ucLoaded; ++slot) {
        CQW_ZTextureLib* library = m_apoLibraries[slot];
        if (!library) return Fill(slot, name) ? slot : kNoSlot;
        ++occupied;
        if (strcasecmp(library->GetName(), name) == 0) {
            library->SetReferences(library->GetReferences() + 1);
            return slot;
        }
    }
    return kNoSlot;
}

void CQW_ZPlayerTxtMng::AddHolder(CQW_ZTextureMng* holder) {
    if (!holder) return;
    // The list is linked through the holders themselves and needs no memory. A holder must not be
    // in it already, or the chain would loop back on itself.
    holder->m_poNextHolder = m_poHolders;
    m_poHolders = holder;
}

void CQW_ZPlayerTxtMng::RemoveHolder(CQW_ZTextureMng* holder) {
    // Walking the links rather than the holders lets the first entry be unhooked like the others;
    // a holder not in the list changes nothing.
    for (CQW_ZTextureMng** at = &m_poHolders; *at; at = &(*at)->m_poNextHolder) {
        if (*at != holder) continue;
        *at = holder->m_poNextHolder;
        holder->m_poNextHolder = nullptr;
        return;
    }
}

// The slot must be occupied, or the loaded count would drop for nothing. Forget has to run before
// the delete because it hands the library on to the movie's characters. Clearing the common slot
// lets LoadCommonLibrary load one again.
void CQW_ZPlayerTxtMng::Destroy(u8 slot) {
    CQW_ZTextureLib* library = m_apoLibraries[slot];
    m_apoLibraries[slot] = nullptr;
    // No movie may keep an entry naming it.
    for (CQW_ZTextureMng* holder = m_poHolders; holder; holder = holder->m_poNextHolder) holder->Forget(library);
    NOX::NoxDelete(library, NOX::gmem, __FILE__, __LINE__, __func__);
    if (m_ucLoaded > 0) --m_ucLoaded;
    if (slot == m_ucCommon) m_ucCommon = kNoSlot;
}

void CQW_ZPlayerTxtMng::UnloadLibrary(u8 slot) {
    CQW_ZTextureLib* library = GetLibrary(slot);
    if (!library) return;
    // A count of 2 becomes 1 and the library stays; 1 becomes 0 and it is destroyed. Since Fill
    // starts at 1 and 0 destroys, the subtraction does not wrap.
    const u32 references = library->GetReferences() - 1;
    library->SetReferences(references);
    if (references == 0) Destroy(slot);
}

void CQW_ZPlayerTxtMng::UnloadLibraries() {
    for (u8 slot = 0; slot < kMaxLibraries; ++slot) {
        if (m_apoLibraries[slot]) Destroy(slot);
    }
    m_ucLoaded = 0;
}
