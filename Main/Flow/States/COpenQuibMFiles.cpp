/*
 * Collects file names before the state is entered, loads them all on entry and unloads them by the
 * ids received on exit. The name and id arrays run in parallel, one slot per file.
 */
#include "Main/Flow/States/COpenQuibMFiles.h"

#include "QuibPlayer/Player/CQW_ZPlayer.h"

void CQW_GDController::COpenQuibMFiles::AddFile(const char* name, bool cleanOnClose) {
    for (int i = 0; i < kMaxFiles; ++i) {
        if (m_apszFiles[i]) continue;
        m_apszFiles[i] = name;
        m_abCleanOnClose[i] = cleanOnClose;
        return;
    }
}

void CQW_GDController::COpenQuibMFiles::OnEnter() {
    CQW_ZPlayer* player = Player();
    // Slots fill from the front, so the first empty name ends the list.
    for (int i = 0; i < kMaxFiles && m_apszFiles[i]; ++i)
        m_auiMemoryIds[i] = player ? player->LoadInMemory(m_apszFiles[i], m_abCleanOnClose[i]) : 0;
    Post(this, "PROCEED");
}

void CQW_GDController::COpenQuibMFiles::OnExit() {
    CQW_ZPlayer* player = Player();
    if (!player) return;
    // A file that did not load has id 0, which the player does not know.
    for (int i = 0; i < kMaxFiles; ++i)
        if (m_apszFiles[i]) player->UnloadFromMemory(m_auiMemoryIds[i]);
}
