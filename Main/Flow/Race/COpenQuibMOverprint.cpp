/*
 * Builds a list of movie names, loads each into the player's memory on entry and unloads them on
 * exit. The first null name ends the list, so counting, appending and loading stop there. m_iFixed
 * divides the names that outlive an exit from those appended anew at each entry.
 */
#include "Main/Flow/Race/COpenQuibMOverprint.h"

#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Flow/Race/RaceFlow.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

int CGDController::COpenQuibMOverprint::GetNumFiles() const {
    int n = 0;
    while (n < kMaxFiles && m_apszFiles[n]) ++n;
    return n;
}

void CGDController::COpenQuibMOverprint::Append(const char* name) {
    const int n = GetNumFiles();
    if (name && n < kMaxFiles) m_apszFiles[n] = name;
}

void CGDController::COpenQuibMOverprint::AddFile(const char* name) {
    if (!name || GetNumFiles() >= kMaxFiles) return;
    Append(name);
    // Call before entry: OnExit keeps the indices below this count, so with 2 fixed names it
    // clears from index 2 on.
    ++m_iFixed;
}

void CGDController::COpenQuibMOverprint::OnEnter() {
    CDUX_GameModel* model = RaceFlow::ModelOf(this);
    Append(RaceFlow::StartOverlay(this));
    if (model) {
        Append(model->GetGOLayout(0));
        Append(model->GetGOLayout(1));
        Append(model->GetGORaceResults(0));
        Append(model->GetGORaceResults(1));
    }
    Append(RaceFlow::PauseMovie(this));
    const CQW_RPG_Race* race = RaceFlow::SelectedRace(this);
    if (race && race->IsMultiplayer()) Append("Menu\\endrace_multiplayer.vxf");

    CQW_ZPlayer* player = Player();
    for (int i = 0; i < kMaxFiles && m_apszFiles[i]; ++i) {
        // An id of 0 means not loaded, and OnExit then skips the unload.
        m_auiMemoryIds[i] = player ? player->LoadInMemory(m_apszFiles[i], false) : 0;
        m_abInMemory[i] = m_auiMemoryIds[i] != 0;
    }
    Post(this, "PROCEED");
}

void CGDController::COpenQuibMOverprint::OnExit() {
    CQW_ZPlayer* player = Player();
    for (int i = 0; i < kMaxFiles; ++i) {
        if (m_abInMemory[i] && player) player->UnloadFromMemory(m_auiMemoryIds[i]);
        m_abInMemory[i] = false;
        m_auiMemoryIds[i] = 0;
        if (i >= m_iFixed) m_apszFiles[i] = nullptr;
    }
}
