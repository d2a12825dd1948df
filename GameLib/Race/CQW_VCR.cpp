/*
 * Turns the replay viewer's commands into changes of the race's pause flag, time speed and camera.
 * Leaving a pause goes through Unpause and each speed change through SetSpeed, so the race's
 * fields are changed in one way. The race pointer is used without a check, while the camera
 * manager may be null. Commands that mute the sounds run a few sound updates afterwards so that
 * the muting takes effect.
 */
#include "GameLib/Race/CQW_VCR.h"

#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

namespace {

void Sounds(bool on) {
    if (CQW_SoundManager* sounds = CQW_SoundManager::GetManager()) sounds->ActivateGameSounds(on);
}

// Opens or closes the mixer's gate over every sound's start.
void Gate(bool open) {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_Mixer* mixer = audio ? audio->GetMixer() : nullptr) mixer->SetEnabled(open);
}

// Lets the sounds' volume and state changes take effect while no race frame runs.
void Flush(int times) {
    CQW_SoundManager* sounds = CQW_SoundManager::GetManager();
    for (int i = 0; sounds && i < times; ++i) sounds->Update(0.0f);
}

}  // namespace

CQW_VCR::CQW_VCR(CAbsRace* race) : m_poRace(race), m_poCameraMng(nullptr) {}

CQW_VCR::~CQW_VCR() { m_poRace = nullptr; }

void CQW_VCR::SetSpeed(int speed) {
    const ETimeSpeed timeSpeed = static_cast<ETimeSpeed>(speed);
    m_poRace->m_eTimeSpeed = timeSpeed;
    m_poRace->m_fTimeScale = CAbsRace::GetTimeSpeedFactor(timeSpeed);
    m_poRace->m_fTimeAccumulator = 0.0f;
}

void CQW_VCR::Unpause() {
    // Returns when not paused, so RemovePause answers one GameInPause and repeated Play calls send
    // nothing.
    if (!m_poRace->m_bPaused) return;
    m_poRace->m_bPaused = false;
    m_poRace->RemovePause();
}

void CQW_VCR::Init() {
    m_poRace->AddListener(this);
    Restart();
}

void CQW_VCR::Play() {
    Unpause();
    SetSpeed(eTimeSpeed_Normal);
    Sounds(true);
}

void CQW_VCR::Pause() {
    // A second Pause sends no second event but still resets the speed and mutes.
    if (!m_poRace->m_bPaused) {
        m_poRace->m_bPaused = true;
        m_poRace->GameInPause();
    }
    SetSpeed(eTimeSpeed_Normal);
    Sounds(false);
    Flush(4);
}

void CQW_VCR::PlaySlow() { ToggleSpeed(eTimeSpeed_Half); }

void CQW_VCR::PlayFast() { ToggleSpeed(eTimeSpeed_Double); }

void CQW_VCR::ToggleSpeed(int speed) {
    Unpause();
    // At half speed PlaySlow returns to normal, whereas PlayFast goes straight to double.
    if (m_poRace->m_eTimeSpeed == speed) {
        Sounds(true);
        SetSpeed(eTimeSpeed_Normal);
        return;
    }
    Sounds(false);
    Flush(1);
    SetSpeed(speed);
}

void CQW_VCR::Restart() {
    // Read before the race's Init, which clears the flag.
    const bool paused = m_poRace->m_bPaused;
    if (m_poCameraMng) m_poCameraMng->SetAfterRaceCamera();
    // Nothing the race's return to its start would play is heard.
    Sounds(false);
    // Stays closed until the sounds are active again, so activating them cannot start one either.
    Gate(false);
    Flush(3);
    m_poRace->Init();
    Sounds(true);
    Gate(true);
    // The race's Init lifts a pause without telling anyone: those told of the pause are
    // told of the resume.
    if (paused) {
        // Set again by hand because Unpause returns early on a clear flag and would not call
        // RemovePause.
        m_poRace->m_bPaused = true;
        Unpause();
    }
    SetSpeed(eTimeSpeed_Normal);
    if (CQW_BaseVehicleManager* vm = m_poRace->GetBaseVehicleMng()) vm->GetReplay().StartReplayPlayback(false, 0);
}

void CQW_VCR::SetNextPilot() {
    if (!m_poCameraMng || !m_poCameraMng->GetCurrentItem()) return;
    CQW_BaseVehicleManager* vm = m_poRace->GetBaseVehicleMng();
    if (!vm) return;
    const int count = vm->GetNumVehicles();
    if (count < 1) return;
    // The value count stands for no car matching the camera's target; it is passed to
    // GetNextVehicle as it is.
    int followed = count;
    for (int i = 0; i < count; ++i) {
        const CQW_BaseVehicle* vehicle = vm->GetVehicle(i);
        if (vehicle && vehicle->GetCameraComponent() &&
            static_cast<IQW_CameraComponent*>(vehicle->GetCameraComponent()) == m_poCameraMng->GetTarget()) {
            followed = i;
            break;
        }
    }
    CQW_PlayManager* play = vm->GetPlayManager();
    int next = play ? play->GetNextVehicle(followed, true) : 0;
    // Car 0 is the fallback for an index outside 0 to count - 1, as it is without a play manager.
    if (next < 0 || next >= count) next = 0;
    const CQW_BaseVehicle* vehicle = vm->GetVehicle(next);
    if (vehicle && vehicle->GetCameraComponent()) m_poCameraMng->SetTarget(vehicle->GetCameraComponent(), true);
}

void CQW_VCR::SetNextCamera() {
    if (m_poCameraMng) m_poCameraMng->SetNextModeReplay();
}

bool CQW_VCR::IsPlaying() const { return !m_poRace->m_bPaused; }

bool CQW_VCR::IsPlayingSlow() const { return m_poRace->m_eTimeSpeed == eTimeSpeed_Half; }

bool CQW_VCR::IsPlayingFast() const { return m_poRace->m_eTimeSpeed == eTimeSpeed_Double; }
