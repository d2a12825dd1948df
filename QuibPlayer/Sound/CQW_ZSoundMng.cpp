/*
 * Counts one movie's libraries and threads its sound characters on two linked lists, one of all
 * characters and one of those started. Library requests are passed to the player's manager and
 * given back to its table on unload. Characters enter and leave the full list from their
 * constructor and destructor, Play adds them to the playing list, and Frame takes out those that
 * have fallen silent. The links are members of the characters, so one must leave both lists before
 * it is destroyed.
 */
#include "QuibPlayer/Sound/CQW_ZSoundMng.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Sound/CQW_ZSound.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_SoundLib.h"

CQW_ZSoundMng::CQW_ZSoundMng(CQW_ZFlashFile* movie, CQW_ZPlayerSndMng* playerSound)
    : m_poMovie(movie), m_poPlayerSnd(playerSound), m_poTable(nullptr), m_uiTableSize(0), m_poSounds(nullptr),
      m_poPlaying(nullptr) {
    const u32 size = CQW_ZPlayerCfg::s_uiMaxSoundLibraryPerFile;
    m_poTable = size ? NOX::NoxNewA<SQW_ZSoundLibEntry>(size, __FILE__, __LINE__, __func__, 4) : nullptr;
    m_uiTableSize = m_poTable ? size : 0;
}

CQW_ZSoundMng::~CQW_ZSoundMng() {
    UnloadLibraries();
    if (m_poTable) NOX::NoxDeleteA(m_poTable, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poTable = nullptr;
    // Characters outliving their manager must not reach back into it.
    for (CQW_ZSound* s = m_poSounds; s; s = s->GetNextSound()) s->ForgetOwner();
}

// If the movie asks twice for the same path, its own entry counts 2 but the player's entry gains
// only one use, because the second request returns before reaching the player.
void CQW_ZSoundMng::LoadLibrary(const char* path, bool optional) {
    if (!path) return;
    for (u32 i = 0; i < m_uiTableSize; ++i) {
        SQW_ZSoundLibEntry& e = m_poTable[i];
        if (e.InUse() && std::strcmp(e.poLib->GetName(), path) == 0) {
            ++e.iUseCount;
            return;
        }
    }
    for (u32 i = 0; i < m_uiTableSize; ++i) {
        SQW_ZSoundLibEntry& e = m_poTable[i];
        if (e.InUse()) continue;
        e.poLib = m_poPlayerSnd ? m_poPlayerSnd->LoadLibrary(path, optional) : nullptr;
        // A library that is refused or fails to load leaves the entry free.
        e.iUseCount = e.poLib ? 1 : 0;
        return;
    }
}

void CQW_ZSoundMng::UnloadLibraries() {
    for (u32 i = 0; i < m_uiTableSize; ++i) {
        SQW_ZSoundLibEntry& e = m_poTable[i];
        if (!e.InUse()) continue;
        SQW_ZSoundLibEntry* table = m_poPlayerSnd ? m_poPlayerSnd->GetPlayerTable() : nullptr;
        const u32 size = m_poPlayerSnd ? m_poPlayerSnd->GetPlayerTableSize() : 0;
        for (u32 j = 0; j < size; ++j) {
            SQW_ZSoundLibEntry& p = table[j];
            if (!p.InUse() || std::strcmp(p.poLib->GetName(), e.poLib->GetName()) != 0) continue;
            // One use is given back per movie entry, whatever that entry's own count. With two
            // movies sharing a library the player's count goes from 2 to 1 at the first unload,
            // and the second destroys it.
            if (--p.iUseCount == 0) {
                if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) audio->DestroySoundLib(p.poLib);
                p = SQW_ZSoundLibEntry();
            }
            // The library may just have been destroyed, so its name must not be read for another
            // comparison.
            break;
        }
        e = SQW_ZSoundLibEntry();
    }
}

void CQW_ZSoundMng::AddSound(CQW_ZSound* sound) {
    if (!sound) return;
    sound->m_poNextSound = nullptr;
    // Walks the links themselves rather than the characters, so that an empty list needs no
    // special case.
    CQW_ZSound** link = &m_poSounds;
    while (*link) link = &(*link)->m_poNextSound;
    *link = sound;
}

void CQW_ZSoundMng::RemoveSound(CQW_ZSound* sound) {
    // The playing list is a separate chain and would otherwise keep a pointer to the removed
    // character.
    RemovePlaying(sound);
    for (CQW_ZSound** link = &m_poSounds; *link; link = &(*link)->m_poNextSound) {
        if (*link == sound) {
            *link = sound->m_poNextSound;
            sound->m_poNextSound = nullptr;
            return;
        }
    }
}

void CQW_ZSoundMng::AddPlaying(CQW_ZSound* sound) {
    // Appending a listed character again would clear its link and cut off those behind it.
    if (!sound || sound->m_bPlayingListed) return;
    sound->m_poNextPlaying = nullptr;
    CQW_ZSound** link = &m_poPlaying;
    while (*link) link = &(*link)->m_poNextPlaying;
    *link = sound;
    sound->m_bPlayingListed = 1;
}

void CQW_ZSoundMng::RemovePlaying(CQW_ZSound* sound) {
    if (!sound || !sound->m_bPlayingListed) return;
    for (CQW_ZSound** link = &m_poPlaying; *link; link = &(*link)->m_poNextPlaying) {
        if (*link == sound) {
            *link = sound->m_poNextPlaying;
            break;
        }
    }
    sound->m_poNextPlaying = nullptr;
    sound->m_bPlayingListed = 0;
}

void CQW_ZSoundMng::Frame(float dt) {
    // Whole milliseconds, with the fraction dropped: 0.0625 seconds gives 62. A negative step
    // counts as zero, as it could not be converted to an unsigned value.
    const unsigned int ms = dt > 0.0f ? static_cast<unsigned int>(dt * 1000.0f) : 0u;
    CQW_ZSound** link = &m_poPlaying;
    while (*link) {
        CQW_ZSound* s = *link;
        if (s->UpdateInstances(ms)) {
            s->m_fPlayingTime += dt;
            // The link moves on only past a character that stays. After a removal it already leads
            // to the next one.
            link = &s->m_poNextPlaying;
            continue;
        }
        *link = s->m_poNextPlaying;
        s->m_poNextPlaying = nullptr;
        s->m_bPlayingListed = 0;
        s->m_fPlayingTime = 0.0f;
    }
}

void CQW_ZSoundMng::StopSounds() {
    for (CQW_ZSound* s = m_poSounds; s; s = s->m_poNextSound) {
        s->StopInstances();
        // Changes only the playing chain, so the walk along m_poNextSound is not disturbed.
        RemovePlaying(s);
    }
}

void CQW_ZSoundMng::EndOfMovie(bool keep) {
    for (CQW_ZSound* s = m_poSounds; s; s = s->m_poNextSound) {
        // Runs before the character leaves the playing list; an instance handed to the player is
        // from then on updated by FrameKeepAlive instead.
        s->EndOfMovie(keep, m_poPlayerSnd);
        RemovePlaying(s);
    }
}

// Relies on Frame to prune the list, so a character whose sound has ended still counts until the
// next frame. Without a player manager any listed character counts as the movie's own.
bool CQW_ZSoundMng::IsOwnSoundPlaying() const {
    for (const CQW_ZSound* s = m_poPlaying; s; s = s->m_poNextPlaying) {
        if (!s->HasStdInstance(m_poPlayerSnd)) return true;
    }
    return false;
}
