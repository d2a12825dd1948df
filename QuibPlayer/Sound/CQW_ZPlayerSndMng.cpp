/*
 * Keeps two fixed-size tables of counted sound libraries, a list of names that limits what the
 * player table may load, and a few slots for sounds that finish without their movie. Both loaders
 * go through Load, which first looks for an entry already holding the library and only then asks
 * the audio manager for it. A size is stored as zero when its table could not be allocated, so the
 * loops need no null test. Teardown has a fixed order: kept sounds first, then the libraries, the
 * tables and the names.
 */
#include "QuibPlayer/Sound/CQW_ZPlayerSndMng.h"

#include <strings.h>

#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/QWString.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"

namespace {

// A configured size of zero gives null, just like a failed allocation, and the constructor treats
// both as an empty table.
SQW_ZSoundLibEntry* NewTable(u32 size) {
    return size ? NOX::NoxNewA<SQW_ZSoundLibEntry>(size, __FILE__, __LINE__, __func__, 4) : nullptr;
}

// Takes the pointer by reference so that the caller's member is null afterwards.
void DeleteTable(SQW_ZSoundLibEntry*& table) {
    if (table) NOX::NoxDeleteA(table, NOX::gmem, __FILE__, __LINE__, __func__);
    table = nullptr;
}

}  // namespace

// Each size is derived from the pointer initialised just before it, so the members must stay
// declared with the pointer ahead of its size.
CQW_ZPlayerSndMng::CQW_ZPlayerSndMng()
    : m_poPlayer(NewTable(CQW_ZPlayerCfg::s_uiMaxSoundLibraryLoaded)),
      m_uiPlayerSize(m_poPlayer ? CQW_ZPlayerCfg::s_uiMaxSoundLibraryLoaded : 0),
      m_poStd(NewTable(CQW_ZPlayerCfg::s_uiMaxStdSoundLibraryLoaded)),
      m_uiStdSize(m_poStd ? CQW_ZPlayerCfg::s_uiMaxStdSoundLibraryLoaded : 0),
      m_ppszNames(nullptr),
      m_uiNameCount(0) {}

CQW_ZPlayerSndMng::~CQW_ZPlayerSndMng() {
    UnloadLibraries();
    DeleteTable(m_poStd);
    DeleteTable(m_poPlayer);
    FreeNames();
}

void CQW_ZPlayerSndMng::FreeNames() {
    // The count includes names whose allocation failed, hence the null test on each entry.
    for (u32 i = 0; i < m_uiNameCount; ++i) {
        if (m_ppszNames[i]) NOX::NoxDeleteA(m_ppszNames[i], NOX::gmem, __FILE__, __LINE__, __func__);
    }
    if (m_ppszNames) NOX::NoxDeleteA(m_ppszNames, NOX::gmem, __FILE__, __LINE__, __func__);
    m_ppszNames = nullptr;
    m_uiNameCount = 0;
}

// The earlier names are replaced only once the new list is known to hold at least one element. A
// list that cannot be opened or serialised, or that has no elements, leaves them as they were.
void CQW_ZPlayerSndMng::LoadFileList(const char* fileName) {
    CQW_AbsXmlDoc* doc = fileName ? CQW_XmlMng::s_oMe.OpenRead(fileName) : nullptr;
    if (!doc) return;
    CQW_AbsXmlElement* root = CQW_XmlMng::s_oMe.DoSerialize(doc, false) ? doc->m_poRoot : nullptr;
    // Only the root's elements name libraries: the text between them (line breaks and
    // indentation) is no name, and an empty name would allow nothing.
    u32 count = 0;
    for (int i = 0; root && i < root->m_iChildCount; ++i) {
        CQW_AbsXmlElement* child = root->GetChild(i);
        count += child && child->IsTag();
    }
    // A document that failed to serialise also ends here, because root is null then and nothing
    // was counted.
    if (count == 0) {
        CQW_XmlMng::s_oMe.Close(doc);
        return;
    }
    FreeNames();
    m_ppszNames = NOX::NoxNewA<char*>(count, __FILE__, __LINE__, __func__, 4);
    if (m_ppszNames) {
        QWchar attribute[8];
        QWmbstowcs(attribute, "name", 7);
        attribute[7] = 0;
        for (int i = 0; i < root->m_iChildCount && m_uiNameCount < count; ++i) {
            CQW_AbsXmlElement* child = root->GetChild(i);
            if (!child || !child->IsTag()) continue;
            char* name = NOX::NoxNewA<char>(kMaxNameLength + 1, __FILE__, __LINE__, __func__, 4);
            // Stored and counted before the null test, so the array has no gap in its count and
            // the readers skip null entries.
            m_ppszNames[m_uiNameCount++] = name;
            if (!name) continue;
            name[0] = 0;
            const QWchar* value = child->GetAttribute(attribute, nullptr, 0);
            if (value) QWwcstombs(name, value, kMaxNameLength);
            // Terminates the name even when the conversion has filled all 255 characters.
            name[kMaxNameLength] = 0;
        }
    }
    CQW_XmlMng::s_oMe.Close(doc);
}

// With the name "menu", the path "Sfx\Menu.xml" is reduced to "Menu.xml": 4 + 4 equals its length
// of 8 and the first four characters match. "Menu2.xml" has length 9 and is refused. The last four
// characters are only counted, not compared.
bool CQW_ZPlayerSndMng::CanLoadLibrary(const char* path) const {
    if (m_uiNameCount == 0) return true;
    if (!path) return false;
    const char* file = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/') file = p + 1;
    }
    const size_t length = std::strlen(file);
    for (u32 i = 0; i < m_uiNameCount; ++i) {
        const char* name = m_ppszNames[i];
        if (!name) continue;
        const size_t n = std::strlen(name);
        if (n + 4 == length && strncasecmp(name, file, n) == 0) return true;
    }
    return false;
}

CQW_SoundLib* CQW_ZPlayerSndMng::Load(SQW_ZSoundLibEntry* table, u32 size, const char* fileName, bool optional,
                                      bool checkAllowed) {
    if (!fileName) return nullptr;
    // The audio manager names its libraries with ".xml": a request made with another
    // extension never matches and takes an entry of its own (the manager shares the pack).
    for (u32 i = 0; i < size; ++i) {
        SQW_ZSoundLibEntry& e = table[i];
        // The comparison is case-sensitive, unlike the one for allowed names. A hit only raises
        // the count; the audio manager is not asked again.
        if (e.InUse() && std::strcmp(e.poLib->GetName(), fileName) == 0) {
            ++e.iUseCount;
            return e.poLib;
        }
    }
    // Checked after the search, so a library already in the table is handed out without consulting
    // the names.
    if (checkAllowed && !CanLoadLibrary(fileName)) return nullptr;
    for (u32 i = 0; i < size; ++i) {
        SQW_ZSoundLibEntry& e = table[i];
        if (e.InUse()) continue;
        CQW_AudioManager* audio = CQW_AudioManager::GetManager();
        e.poLib = audio ? audio->CreateSoundLib(fileName, optional, false) : nullptr;
        // A failed creation leaves the count at zero, so the entry stays free for the next
        // request.
        e.iUseCount = e.poLib ? 1 : 0;
        return e.poLib;
    }
    return nullptr;
}

CQW_SoundLib* CQW_ZPlayerSndMng::LoadStdLibrary(const char* fileName, bool optional) {
    return Load(m_poStd, m_uiStdSize, fileName, optional, false);
}

CQW_SoundLib* CQW_ZPlayerSndMng::LoadLibrary(const char* fileName, bool optional) {
    return Load(m_poPlayer, m_uiPlayerSize, fileName, optional, true);
}

void CQW_ZPlayerSndMng::Release(SQW_ZSoundLibEntry* table, u32 size) {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    for (u32 i = 0; i < size; ++i) {
        SQW_ZSoundLibEntry& e = table[i];
        // One destroy per entry whatever its use count, since Load called CreateSoundLib once for
        // it.
        if (e.InUse() && audio) audio->DestroySoundLib(e.poLib);
        e = SQW_ZSoundLibEntry();
    }
}

void CQW_ZPlayerSndMng::UnloadLibraries() {
    ReleaseKeepAlive();
    Release(m_poStd, m_uiStdSize);
    Release(m_poPlayer, m_uiPlayerSize);
}

bool CQW_ZPlayerSndMng::IsStdTemplate(const CQW_SoundTemplate* sound) const {
    const char* name = sound ? sound->GetName() : nullptr;
    if (!name) return false;
    for (u32 i = 0; i < m_uiStdSize; ++i) {
        const SQW_ZSoundLibEntry& e = m_poStd[i];
        // The name only finds a candidate; the pointer comparison decides. A movie's own template
        // with the same name as a standard one is therefore not mistaken for it.
        if (e.InUse() && e.poLib->GetTemplateByName(name) == sound) return true;
    }
    return false;
}

// The caller gives up its reference with this call and must drop its pointer, as
// CQW_ZSound::EndOfMovie does. With no slot free the sound may be gone on return.
void CQW_ZPlayerSndMng::KeepAlive(CQW_Sound* sound) {
    if (!sound) return;
    for (CQW_Sound*& slot : m_apKeepAlive) {
        if (slot) continue;
        slot = sound;
        return;
    }
    sound->Stop();
    sound->Release();
}

void CQW_ZPlayerSndMng::FrameKeepAlive() {
    for (CQW_Sound*& slot : m_apKeepAlive) {
        if (!slot) continue;
        // Updated before the playing test, so a sound that ends in this update frees its slot in
        // the same frame.
        slot->UpdateProperties(0, false);
        if (slot->IsPlaying()) continue;
        slot->Release();
        slot = nullptr;
    }
}

void CQW_ZPlayerSndMng::ReleaseKeepAlive() {
    for (CQW_Sound*& slot : m_apKeepAlive) {
        if (!slot) continue;
        slot->Stop();
        slot->Release();
        slot = nullptr;
    }
}
