#include "Main/Flow/Race/COpenQuibLoadingFromRace.h"

#include "Engine/Render/CRenderDevice.h"
#include "GameLib/Sound/CQW_SoundManager.h"

namespace {

void ClearFrames(bool results) {
    if (NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice)
        device->SetClearFlags(results ? 0u : 0xFFFFFFFFu);
}

// The race stands still from here until it is freed, and the screen's own sound update
// (at its window's start) would bring back any car sound a closing dialog's resume
// switched on again: the race's game sounds are silenced before the screen opens.
void SilenceRace() {
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    if (!sounds) return;
    sounds->ActivateGameSounds(false);
    sounds->ForceApplyLoop();
}

}  // namespace

void CGDController::COpenQuibLoadingFromRace::OnEnter() {
    CGDController* controller = Of(this);
    const bool results = controller && controller->IsEndLoadingRequired();
    if (controller) {
        controller->SetRaceRunState(eRR_Stopped);
        m_pszMovie = controller->GetGameModel()->GetLoadingFromRace(results);
    }
    ClearFrames(results);
    SilenceRace();
    OpenMovie();
}

void CGDController::COpenQuibLoadingFromRace::OnExit() {
    COpenQuib::OnExit();
    CGDController* controller = Of(this);
    ClearFrames(controller && controller->IsEndLoadingRequired());
}
