/*
 * Starts the movie by name on entry and unloads it on exit. The handle links the two: it is 0
 * whenever no movie is open, which makes the exit skip the unload.
 */
#include "Main/Flow/States/COpenQuib.h"

#include "Core/CLog.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

void CQW_GDController::COpenQuib::OpenMovie() {
    CQW_ZPlayer* player = Player();
    m_uiHandle = player && m_pszMovie ? player->Load(m_pszMovie) : 0;
    CQW_ZFlashFile* movie = m_uiHandle ? player->GetFile(m_uiHandle) : nullptr;
    if (movie && movie->GetDisplayList())
        movie->GetDisplayList()->SetBackgroundPainting(m_bBackgroundVisible);
    else
        NOX::CLog::OnConsole("Flow: the movie %s did not open\n", m_pszMovie ? m_pszMovie : "(none)");
    // Posted even when the movie did not open, so a transition waiting for it still fires.
    if (m_bOpenEvent) Post(this, "QUIBOPEN");
}

void CQW_GDController::COpenQuib::OnEnter() { OpenMovie(); }

void CQW_GDController::COpenQuib::OnExit() {
    CQW_ZPlayer* player = Player();
    if (player && m_uiHandle) player->Unload(m_uiHandle);
    m_uiHandle = 0;
}
