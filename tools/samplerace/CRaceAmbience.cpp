/*
 * Swaps the jukebox's music for a race's ambient song and back. Start hands a new ambient manager
 * to the race sound manager and saves the jukebox's usage, which Stop restores. m_bStarted pairs
 * the two: Stop does nothing unless a Start succeeded.
 */
#include "tools/samplerace/CRaceAmbience.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

const char* const CRaceAmbience::ALBUM = "music\\ambience.alb";

bool CRaceAmbience::Start(int32_t song) {
    // A second Start first gives the jukebox its usage back; otherwise the usage saved below would
    // be eUsage_None and the real one lost.
    Stop();
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    if (!audio || !sounds) return false;
    CQW_AmbientSoundsManager* ambient =
        NOX_NEW CQW_AmbientSoundsManager(audio->CreateStreamPlayer("Ambience", ALBUM), song, kThreshold);
    if (!ambient) return false;
    sounds->SetAmbientSoundsManager(ambient);
    // The race's music is its ambience: the jukebox is silent meanwhile.
    if (CQW_JukeBox* jukebox = audio->GetJukeBox()) {
        m_iSavedUsage = jukebox->GetCurrentUsage();
        jukebox->SetUsage(CQW_JukeBox::eUsage_None);
    }
    ambient->SetEnabled(true);
    ambient->Process(0);
    m_bStarted = true;
    NOX::CLog::OnConsole("CRaceAmbience: the ambient song %d of \"%s\" starts %d frames on\n", song, ALBUM,
                         kThreshold);
    return true;
}

void CRaceAmbience::Stop() {
    if (!m_bStarted) return;
    m_bStarted = false;
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    // Fetched again because no pointer is kept from Start: the sound manager owns it and may
    // already have deleted it.
    if (CQW_AmbientSoundsManager* ambient = sounds ? sounds->GetAmbientSoundsManager() : nullptr) {
        ambient->SetEnabled(false);
        ambient->Process(0);
    }
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) {
        // eUsage_None here means that Start found no jukebox or an already silent one, so there is
        // nothing to restore.
        if (m_iSavedUsage != CQW_JukeBox::eUsage_None) jukebox->SetUsage(m_iSavedUsage);
    }
    m_iSavedUsage = CQW_JukeBox::eUsage_None;
}
