/*
 * Takes a set of shared menu resources on entry, then posts the event that lets the flow go on
 * into the states below. The exit tests the same list pointers and flag as the entry, so these
 * must not change in between, or something would be unloaded that was never loaded, or stay
 * loaded.
 */
#include "Main/Flow/States/CQibMenuPreload.h"

#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

CQW_GDController::CQibMenuPreload::~CQibMenuPreload() {
    // The exit nulls the pointer, so the reference is released here only when the exit did not
    // run.
    if (m_bHoldSaveManager && m_poSaveManager) CAbsSaveGameMng::Release();
}

void CQW_GDController::CQibMenuPreload::OnEnter() {
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager())
        if (CQW_JukeBox* jukebox = audio->GetJukeBox()) jukebox->Preload(CQW_JukeBox::eUsage_Menu);
    // The pointer also records that a reference is held.
    if (m_bHoldSaveManager) m_poSaveManager = CAbsSaveGameMng::GetManager();
    if (m_pszFilesList) m_oPreloader.PreloadMenuFiles(m_pszFilesList);
    if (m_pszPagesList) m_oPreloader.PreloadMenuPages(m_pszPagesList);
    if (m_pszTexturesList) m_oPreloader.PreloadTextureLibs(m_pszTexturesList);
    m_oPreloader.PreloadEGTData();
    if (CQW_ZPlayer* player = Player()) player->GetAllocator().AllocExtraObj();
    Post(this, "PROCEED");
}

void CQW_GDController::CQibMenuPreload::OnExit() {
    if (CQW_ZPlayer* player = Player()) player->GetAllocator().RemoveExtraObj();
    if (m_bHoldSaveManager && m_poSaveManager) {
        CAbsSaveGameMng::Release();
        m_poSaveManager = nullptr;
    }
    if (m_pszFilesList) m_oPreloader.UnloadMenuFiles();
    if (m_pszPagesList) m_oPreloader.UnloadMenuPages();
    if (m_pszTexturesList) m_oPreloader.UnloadTextureLibs();
    m_oPreloader.UnloadEGTData();
}
