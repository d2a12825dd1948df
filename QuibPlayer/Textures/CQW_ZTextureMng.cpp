#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

#include <strings.h>

#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"

CQW_ZTextureMng::CQW_ZTextureMng(CQW_ZPlayerTxtMng* player)
    : m_aoEntries(), m_iInUse(0), m_poPlayer(player), m_poCharacters(nullptr), m_poNextHolder(nullptr) {
    if (m_poPlayer) m_poPlayer->AddHolder(this);
}

CQW_ZTextureMng::~CQW_ZTextureMng() {
    UnloadLibraries();
    if (m_poPlayer) m_poPlayer->RemoveHolder(this);
}

void CQW_ZTextureMng::Forget(const CQW_ZTextureLib* library) {
    if (!library) return;
    for (SEntry& entry : m_aoEntries) {
        if (entry.poLibrary != library) continue;
        entry = SEntry{0, nullptr, 0};
        --m_iInUse;
    }
    // The bitmaps and shapes keep the textures and pages they took when they were
    // defined; none may draw from the library once it is gone.
    if (m_poCharacters) m_poCharacters->ForgetTextures(*library);
}

void CQW_ZTextureMng::LoadLibrary(const char* name, bool force) {
    if (!name) return;
    int firstFree = -1;
    s32 others = 0;
    for (int i = 0; i < kMaxEntries && others <= m_iInUse; ++i) {
        SEntry& entry = m_aoEntries[i];
        if (!entry.poLibrary) {
            if (firstFree < 0) firstFree = i;
            continue;
        }
        if (strcasecmp(entry.poLibrary->GetName(), name) == 0) {
            ++entry.iReferences;
            return;
        }
        ++others;
    }
    // A movie holds at most 10 libraries, and a library the player could not give (its
    // cache full, a name it refuses) is not held.
    if (firstFree < 0 || !m_poPlayer) return;
    const u8 slot = m_poPlayer->LoadLibrary(name, force);
    CQW_ZTextureLib* library = m_poPlayer->GetLibrary(slot);
    if (!library) return;
    m_aoEntries[firstFree] = SEntry{slot, library, 1};
    ++m_iInUse;
}

void CQW_ZTextureMng::UnloadLibrary(const char* name) {
    if (!name) return;
    for (SEntry& entry : m_aoEntries) {
        if (!entry.poLibrary || strcasecmp(entry.poLibrary->GetName(), name) != 0) continue;
        if (--entry.iReferences > 0) return;
        // The entry goes first: the player's destruction of the library frees what still
        // names it.
        const u8 slot = entry.ucSlot;
        entry = SEntry{0, nullptr, 0};
        --m_iInUse;
        if (m_poPlayer) m_poPlayer->UnloadLibrary(slot);
        return;
    }
}

void CQW_ZTextureMng::UnloadLibraries() {
    for (SEntry& entry : m_aoEntries) {
        const bool held = entry.iReferences > 0;
        const u8 slot = entry.ucSlot;
        entry = SEntry{0, nullptr, 0};
        if (held && m_poPlayer) m_poPlayer->UnloadLibrary(slot);
    }
    m_iInUse = 0;
}

CQW_ZTexture* CQW_ZTextureMng::LoadTexture(s32 id) {
    for (SEntry& entry : m_aoEntries) {
        if (!entry.poLibrary) continue;
        if (CQW_ZTexture* texture = entry.poLibrary->LoadTexture(id)) return texture;
    }
    return nullptr;
}

void CQW_ZTextureMng::UnloadTexture(const CQW_ZTexture* texture) {
    for (SEntry& entry : m_aoEntries) {
        if (entry.poLibrary && entry.poLibrary->UnloadTexture(texture)) return;
    }
}
