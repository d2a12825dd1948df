/*
 * Owns a movie's characters in one array split in two: the movie's own ids index the front
 * directly, and other ids are searched for in the range behind it. The array is allocated by the
 * first registration, so the movie's count must be set before that. Characters link themselves
 * into the idle list through the head kept here, while this class ages them and empties the list
 * before destroying the table.
 */
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"

CQW_ZCharacterMng::CQW_ZCharacterMng(CQW_ZFlashFile* movie, u16 userDefined)
    : m_poMovie(movie), m_ppoTable(nullptr), m_usMovieCharacters(0), m_usUserDefined(userDefined),
      m_poIdleList(nullptr), m_oExportedAssets() {}

CQW_ZCharacterMng::~CQW_ZCharacterMng() { CleanCharacterList(); }

void CQW_ZCharacterMng::SetMovieCharacters(u16 count) {
    // The count fixes both the array's size and where the second range starts, so it cannot change
    // under an existing table.
    if (!m_ppoTable) m_usMovieCharacters = count;
}

bool CQW_ZCharacterMng::AddCharacter(CQW_ZCharacter* character) {
    if (!character) return false;
    const unsigned int entries = static_cast<unsigned int>(m_usMovieCharacters) + m_usUserDefined;
    if (!m_ppoTable) {
        if (entries == 0) return false;
        m_ppoTable = NOX::NoxNewA<CQW_ZCharacter*>(entries, __FILE__, __LINE__, __func__, 8);
        if (!m_ppoTable) return false;
        for (unsigned int i = 0; i < entries; ++i) m_ppoTable[i] = nullptr;
    }
    const u16 id = character->GetId();
    // With 10 movie characters and room for 2 more, id 3 takes entry 2, while id 500 takes entry
    // 10 or 11.
    if (id >= 1 && id <= m_usMovieCharacters) {
        m_ppoTable[id - 1] = character;
        return true;
    }
    for (unsigned int i = m_usMovieCharacters; i < entries; ++i) {
        if (!m_ppoTable[i]) {
            m_ppoTable[i] = character;
            return true;
        }
    }
    return false;
}

CQW_ZCharacter* CQW_ZCharacterMng::GetCharacter(u16 id) const {
    if (id == 0 || !m_ppoTable) return nullptr;
    if (id <= m_usMovieCharacters) return m_ppoTable[id - 1];
    const unsigned int entries = static_cast<unsigned int>(m_usMovieCharacters) + m_usUserDefined;
    // The second range has no holes, so the first null ends the search.
    for (unsigned int i = m_usMovieCharacters; i < entries && m_ppoTable[i]; ++i) {
        if (m_ppoTable[i]->GetId() == id) return m_ppoTable[i];
    }
    return nullptr;
}

void CQW_ZCharacterMng::CleanCharacterList() {
    // The head is read again on each pass, because unlinking moves it.
    while (CQW_ZCharacter* idle = m_poIdleList) {
        idle->Uninit();
        idle->LeaveIdleList();  // also for a class whose Uninit leaves the base's out
    }
    if (!m_ppoTable) return;
    const unsigned int entries = static_cast<unsigned int>(m_usMovieCharacters) + m_usUserDefined;
    for (unsigned int i = 0; i < entries; ++i) {
        // The game's characters fill their range from the start: the first gap ends it.
        if (i >= m_usMovieCharacters && !m_ppoTable[i]) break;
        NOX::NoxDelete(m_ppoTable[i], NOX::gmem, __FILE__, __LINE__, __func__);
        m_ppoTable[i] = nullptr;
    }
    NOX::NoxDeleteA(m_ppoTable, NOX::gmem, __FILE__, __LINE__, __func__);
    // A null table lets SetMovieCharacters take effect again.
    m_ppoTable = nullptr;
}

void CQW_ZCharacterMng::ForgetTextures(const CQW_ZTextureLib& library) {
    if (!m_ppoTable) return;
    const unsigned int entries = static_cast<unsigned int>(m_usMovieCharacters) + m_usUserDefined;
    for (unsigned int i = 0; i < entries; ++i) {
        if (m_ppoTable[i]) m_ppoTable[i]->ForgetTextures(library);
    }
}

void CQW_ZCharacterMng::AgeIdleCharacters() {
    CQW_ZCharacter* character = m_poIdleList;
    while (character) {
        // Read first: Uninit may unlink the character and clear its link.
        CQW_ZCharacter* next = character->GetNextIdle();
        // With a limit of 3, the third call after the character went idle uninitialises it.
        if (++character->m_iIdleAge >= CQW_ZPlayerCfg::s_iGarbageFrame) character->Uninit();
        character = next;
    }
}
