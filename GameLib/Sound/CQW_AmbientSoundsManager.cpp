/*
 * Counts calls while enabled, then starts the song once and leaves the looping to the stream.
 * Process acts on the enabled flag alone, so SetEnabled has no audible effect until the next call.
 */
#include "GameLib/Sound/CQW_AmbientSoundsManager.h"

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_StreamPlayer.h"

CQW_AmbientSoundsManager::CQW_AmbientSoundsManager(CQW_StreamPlayer* player, int32_t songIndex, int32_t threshold)
    : m_iFrameCount(0),
      m_iThreshold(threshold),
      m_poPlayer(player),
      m_bStarted(false),
      m_iSongIndex(songIndex),
      m_bEnabled(false) {}

CQW_AmbientSoundsManager::~CQW_AmbientSoundsManager() {
    if (!m_poPlayer) return;
    // With no fade time left, the stop does not trail off while the player is being handed back.
    m_poPlayer->SetFadeTime(0);
    m_poPlayer->Stop();
    if (CQW_AudioManager* manager = CQW_AudioManager::GetManager()) manager->DeleteStreamPlayer(m_poPlayer);
    m_poPlayer = nullptr;
}

int CQW_AmbientSoundsManager::EntryPointNow() {
    // One draw of the minimal standard generator seeded by the clock: 0 and 4 half as
    // likely as 1, 2 and 3.
    int32_t state = CQW_StreamPlayer::ClockSeed();
    const float u = CQW_StreamPlayer::Ran0(state);
    // Adding 0.5 before truncating rounds to the nearest entry: u = 0.1 gives 0.9 and entry 0, u =
    // 0.9 gives 4.1 and entry 4.
    return static_cast<int>(4.0f * u + 0.5f);
}

void CQW_AmbientSoundsManager::Process(int32_t) {
    if (m_bEnabled) {
        if (m_bStarted) return;
        // With a threshold of 3, three calls only count and the fourth starts the song.
        if (m_iFrameCount < m_iThreshold) {
            ++m_iFrameCount;
            return;
        }
        if (!m_poPlayer) return;
        m_poPlayer->SetPlayStyle(kPlayStyleLoopSong);
        if (m_iSongIndex < 0) return;
        m_poPlayer->Play(m_iSongIndex, 0, EntryPointNow());
        m_bStarted = true;
        return;
    }
    if (!m_poPlayer || !m_poPlayer->IsPlaying()) return;
    m_poPlayer->SetFadeActive(false);
    m_poPlayer->SetFadeTime(0);
    m_poPlayer->Stop();
    m_bStarted = false;
    // The stream carries the stop out in the library's update.
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    // The poll limit keeps a stream that never reports silence from hanging the race.
    for (int i = 0; manager && i < kStopPolls && m_poPlayer->IsPlaying(); ++i) manager->Update(0);
}
