// What the race sounds do while the race is paused, runs at another speed or has its
// sound effects switched off (all silent but the music and the menus), and the track's
// sound environment under the car the first camera follows.
#include "CameraLib/CCameraMng.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "CurveLib/CQW_CurveNodeData.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

namespace {

CQW_Mixer* Mixer() {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    return audio ? audio->GetMixer() : nullptr;
}

// The name of the graph's cell whose bit value 1 marks an enclosed stretch of track.
const char* const kEnvironmentCell = "Environment";

}  // namespace

void CRace::GameInPause() {
    CAbsRace::GameInPause();
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* data = m_apVehicleData[i];
        if (!data || data->m_iPhysicalDevice < 0 || !data->m_poVehicle) continue;
        if (CQW_PlayComponent* play = data->m_poVehicle->GetPlayComponent())
            play->StopRumble(m_poInputManager, data->m_iPhysicalDevice, 0.0f);
    }
    StopSound();
}

void CRace::RemovePause() {
    if (m_bSoundFX && m_eTimeSpeed == eTimeSpeed_Normal) m_bRestoreSoundEnvironment = true;
    CAbsRace::RemovePause();
    RestoreSoundEnvironment();
}

void CRace::Init() {
    CAbsRace::Init();
    if (m_bSilenced && m_bSoundFX && !m_bPaused && m_eTimeSpeed == eTimeSpeed_Normal) m_bRestoreSoundEnvironment = true;
}

void CRace::SetSoundFX(bool on) {
    if (on == m_bSoundFX) return;
    m_bSoundFX = on;
    if (on) {
        if (m_eTimeSpeed == eTimeSpeed_Normal) m_bRestoreSoundEnvironment = true;
    } else {
        m_bRestoreSoundEnvironment = false;
        StopSound();
    }
}

void CRace::SetAccelerateTime(ETimeSpeed speed) {
    if (speed == m_eTimeSpeed || speed < 0 || speed >= kNumTimeSpeeds) return;
    SetTimeSpeed(speed);
    m_fTimeAccumulator = 0.0f;
    if (speed == eTimeSpeed_Normal) {
        if (m_bSoundFX) m_bRestoreSoundEnvironment = true;
    } else {
        m_bRestoreSoundEnvironment = false;
        StopSound();
    }
}

void CRace::RestoreSoundEnvironment() {
    if (CQW_Mixer* mixer = Mixer()) {
        for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) mixer->GetCategory(c).bEnabled = true;
        mixer->SetEnvironment(m_iSoundEnvironment);
    }
    m_bSilenced = false;
}

void CRace::StopSound() {
    // A restore still waiting for the next frame (resumed, then paused again before it)
    // would bring the sounds back under the pause.
    m_bRestoreSoundEnvironment = false;
    if (CQW_Mixer* mixer = Mixer()) {
        // The music (0) and the menus (2) play on.
        for (int c = 1; c < CQW_Mixer::kNumCategories; ++c)
            if (c != CQW_Mixer::eCat_Menu) mixer->GetCategory(c).bEnabled = false;
        // A second silence (paused, then the speed or the effects switched) would
        // remember the silent environment and the resume would restore that.
        if (!m_bSilenced) m_iSoundEnvironment = mixer->GetEnvironment();
        mixer->SetEnvironment(0);
    }
    m_bSilenced = true;
    if (!m_poVehicleManager) return;
    if (m_iNumCameraMngs > 0) {
        RefreshCarSoundFlags();
        ChooseSoundCameraSettings();
    }
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    for (int i = 0; i < vm.GetNumTotalVehicles(); ++i) {
        if (CQW_SoundComponent* sound = vm.GetVehicle(i)->GetSoundComponent()) sound->Update(0.0f, 0, true);
    }
    // That update reaches only the cars whose turn is this phase (and the players'); the
    // others, and any set no car holds, would play on under the pause.
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) audio->HoldDisabledCategories();
}

int CRace::TrackSoundEnvironment() const {
    CCameraMng* cameras = m_iNumCameraMngs > 0 ? m_apCameraMngs[0] : nullptr;
    IQW_CameraComponent* target = cameras ? cameras->GetTarget() : nullptr;
    CQW_AIComponent* ai = target ? target->GetAIComponent() : nullptr;
    const CQW_SplineInfo* sample = ai ? ai->GetCurrentSplineInfo() : nullptr;
    CQW_AIManager* manager = m_poVehicleManager ? m_poVehicleManager->GetAIManager() : nullptr;
    CQW_HermiteCurveGraph* graph = manager ? manager->GetGraph() : nullptr;
    if (!sample || !graph) return -1;
    const int cell = graph->GetDictionary().GetIndexOfName(kEnvironmentCell);
    if (cell < 0) return 0;
    for (CQW_HermiteCurveGraphNode* node : {sample->m_poNodeA, sample->m_poNodeB}) {
        CQW_CurveNodeData* data = node ? node->GetData().GetCell(cell) : nullptr;
        if (!data || !(data->GetSafeInt32() & 1)) return 0;
    }
    return 1;
}

void CRace::SignalTime(float dt) {
    CAbsRace::SignalTime(dt);
    if (m_bPaused || m_iNumHumans > 1) return;
    const int environment = TrackSoundEnvironment();
    if (environment < 0 || environment == m_iSoundEnvironment) return;
    m_iSoundEnvironment = environment;
    if (CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager) sounds->SetTunnelState(environment);
}
