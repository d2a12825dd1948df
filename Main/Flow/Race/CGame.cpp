/*
 * Runs the live part of a race: entry starts the race before setting its run state, then opens the
 * overlay and switches the ambient sounds on; exit closes the overlay. m_uiOverlay carries the
 * overlay's handle between the two, with 0 for none.
 */
#include "Main/Flow/Race/CGame.h"

#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "Main/Flow/Race/RaceFlow.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

void ResetPads() {
    if (CQW_ZPlayer* player = CQW_GDController::Player())
        for (int pad = 0; pad < CQW_ZInputMng::kPads; ++pad) player->GetInputMng().ResetInput(pad);
}

}  // namespace

void CGDController::CGame::OnEnter() {
    CDUX_GameModel* model = RaceFlow::ModelOf(this);
    // A missing model counts as a played race, so the pads are reset then too.
    if (!model || model->GetMenuMode() != CDUX_GameModel::eMM_Attract) ResetPads();
    if (CRace* race = dynamic_cast<CRace*>(CQW_RunningRace::s_poRace)) race->Start();
    if (CGDController* controller = Of(this)) controller->SetRaceRunState(eRR_Starting);
    CQW_ZPlayer* player = Player();
    m_uiOverlay = player ? player->ExecuteFromMemory(RaceFlow::StartOverlay(this), true) : 0;
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    if (CQW_AmbientSoundsManager* ambient = sounds ? sounds->GetAmbientSoundsManager() : nullptr) {
        ambient->SetEnabled(true);
        ambient->Process(0);
    }
}

void CGDController::CGame::OnExit() {
    ResetPads();
    CQW_ZPlayer* player = Player();
    // The handle is looked up again here and may give no file, in which case there is nothing to
    // close.
    CQW_ZFlashFile* overlay = player && m_uiOverlay ? player->GetFile(m_uiOverlay) : nullptr;
    if (overlay) overlay->Close();
    m_uiOverlay = 0;
}
