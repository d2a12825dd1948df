/*
 * Runs a movie the player already holds in memory and closes that running instance on exit,
 * without unloading the held copy. The handle from the entry is what the exit uses to find the
 * movie.
 */
#include "Main/Flow/States/COpenQuibM.h"

#include "Core/CLog.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

void CQW_GDController::COpenQuibM::OnEnter() {
    CQW_ZPlayer* player = Player();
    m_uiHandle = player && m_pszMovie ? player->ExecuteFromMemory(m_pszMovie, true) : 0;
    CQW_ZFlashFile* movie = m_uiHandle ? player->GetFile(m_uiHandle) : nullptr;
    if (movie && movie->GetDisplayList())
        movie->GetDisplayList()->SetBackgroundPainting(m_bBackgroundVisible);
    else
        NOX::CLog::OnConsole("Flow: the movie %s is not held in memory\n", m_pszMovie ? m_pszMovie : "(none)");
}

void CQW_GDController::COpenQuibM::OnExit() {
    CQW_ZPlayer* player = Player();
    // Looked up again by handle, since the player may have dropped the movie meanwhile.
    CQW_ZFlashFile* movie = player && m_uiHandle ? player->GetFile(m_uiHandle) : nullptr;
    if (movie) movie->Close();
}
