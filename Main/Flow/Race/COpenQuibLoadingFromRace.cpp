#include "Main/Flow/Race/COpenQuibLoadingFromRace.h"

#include "Engine/Render/CRenderDevice.h"

namespace {

void ClearFrames(bool results) {
    if (NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice)
        device->SetClearFlags(results ? 0u : 0xFFFFFFFFu);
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
    OpenMovie();
}

void CGDController::COpenQuibLoadingFromRace::OnExit() {
    COpenQuib::OnExit();
    CGDController* controller = Of(this);
    ClearFrames(controller && controller->IsEndLoadingRequired());
}
