// The race's fixed-step frame: scaled real time is gathered and simulated in whole steps
// of s_fFrameTime; each step is two sub-steps of the vehicle manager, its post-physics
// update, the clocks, the results once the race is over, and the camera managers.
#include "CameraLib/CCameraMng.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/CQW_VCR.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"

namespace {

// Below this a frame's remainder is rounding, not time to keep.
constexpr float kNoRemainder = 0.00001f;

}  // namespace

void CAbsRace::Frame(float dt) {
    if (!m_bCreated) return;
    m_fTimeAccumulator += dt * m_fTimeScale;
    if (m_fTimeAccumulator < 0.99f * s_fFrameTime) return;
    // After a long frame (loading, disc access) only one extra step's worth is caught
    // up, and only when more than ten frames have passed since the last such cut.
    if (m_fTimeScale == 1.0f && m_fTimeAccumulator >= 2.0f * s_fFrameTime && m_iFrameCount > 10) {
        m_fTimeAccumulator = s_fFrameTime;
        m_iFrameCount = 0;
    }
    ++m_iFrameCount;

    float simulated = 0.0f;
    int hook = 0;
    do {
        if (!m_bPaused) {
            hook = InputHook();
            if (hook == 0) {
                const int request = Step();
                simulated += s_fFrameTime;
                // The rewind steps back to back (1) or stops this frame's steps (0).
                if (request == 1) m_fTimeAccumulator = 1.0f;
                else if (request == 0) m_fTimeAccumulator = 0.0f;
            }
        } else if (DUX_TigerEffectSound* rewind = m_poVehicleManager->GetTiger().GetEffectSound()) {
            rewind->Suspend(false);
        }
        if (hook != 0) break;
        // A paused race drops its time a step's worth per pass without simulating it.
        m_fTimeAccumulator -= s_fFrameTime;
    } while (m_fTimeAccumulator >= 0.9f * s_fFrameTime);
    if (hook != 0 || m_fTimeAccumulator < kNoRemainder) m_fTimeAccumulator = 0.0f;

    // The input hook stops the steps only when the replay has played to its end. It goes
    // back to its start before the frame's time is signalled, which places the cars'
    // models: this frame already draws the cars where the rewind put them.
    if (hook != 0 && m_poVCR) EndReplay();

    SignalTime(simulated);

    // The time limit first: a race whose clock ran out ends on it, and the several
    // players' finish timeout only counts after it (a frame that meets both ends the
    // race once, by the limit).
    if (IsNegRaceTimeCount() && m_poSettings->m_fTimeLimit <= m_fRaceTime && !m_bRaceOver) FinishUnfinishedCars();
    if (m_iNumHumans > 1) CheckMPRaceTimeExceeded(dt);
}

void CAbsRace::EndReplay() {
    m_poVCR->Restart();
    if (!m_bPaused) {
        m_bPaused = true;
        GameInPause();
    }
    SetTimeSpeed(eTimeSpeed_Normal);
    m_fTimeAccumulator = 0.0f;
    // The race moves its cameras only while it steps, and it now stands paused at its
    // start: each camera is placed on its car once, anew (the race's Init reset them),
    // or the picture would stay where the replay ended while its cars wait on the grid.
    for (int i = 0; i < m_iNumCameraMngs; ++i) m_apCameraMngs[i]->Move(s_fFrameTime, true, true);
    if (CQW_SoundManager* sounds = CQW_SoundManager::GetManager()) {
        sounds->ActivateGameSounds(false);
        // Every playing car sound fades out at once.
        for (int i = 0; i < 4; ++i) sounds->Update(0.0f);
    }
}

int CAbsRace::Step() {
    // A race whose creation failed has no cars to move.
    if (!m_bCreated) return -1;
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    for (int s = 0; s < 2; ++s) {
        vm.Update(s_fStepTime);
        Rumble();
        ++m_iStepCount;
    }
    // The rewind may scale the step (slow motion, time running backwards).
    float dt = 2.0f * s_fStepTime;
    const int request = vm.PostPhysicsUpdate(dt);
    if (m_bRaceStarted) m_fRaceTime += dt;
    if (!m_bRaceOver) {
        // A time attack's car clock starts at its first crossing of the line.
        const bool armedOnly = m_poSettings->m_bTimeAttack;
        for (int i = 0; m_bRaceStarted && i < m_iNumVehicles; ++i) {
            CAbsVehicleData* data = m_apVehicleData[i];
            if (!data->m_poRaceData->m_bStopped && (!armedOnly || data->m_bLapArmed)) UpdateVehicleData(data, dt);
        }
    } else if (m_bResultsPending) {
        WriteRaceResults();
        Fire(eEvent_RaceEnd, 0);
        Fire(eEvent_Results, 0);
        m_bResultsPending = false;
    }
    if (request != 1) {
        for (int i = 0; i < m_iNumCameraMngs; ++i) m_apCameraMngs[i]->Move(s_fFrameTime, true, false);
    }
    return request;
}

void CAbsRace::Rumble() {
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* data = m_apVehicleData[i];
        CQW_PlayComponent* play = data->m_poVehicle ? data->m_poVehicle->GetPlayComponent() : nullptr;
        if (!play || data->m_iPhysicalDevice < 0) continue;
        // Slowed or sped up, the race feels nothing in the hands.
        if (m_eTimeSpeed != eTimeSpeed_Normal) {
            play->StopRumble(m_poInputManager, data->m_iPhysicalDevice, s_fFrameRate);
        } else {
            play->DoRumble(m_poInputManager, data->m_iPhysicalDevice, s_fFrameRate);
        }
    }
}

void CAbsRace::UpdateVehicleData(CAbsVehicleData* data, float dt) {
    SCompetitorRaceData* record = data->m_poRaceData;
    if (IsNegRaceTimeCount()) record->m_fRaceTime = m_poSettings->m_fTimeLimit - m_fRaceTime;
    else record->m_fRaceTime += dt;
    record->m_fLapTime += dt;
}

int CAbsRace::InputHook() { return 1; }

void CAbsRace::SetPause(bool pause) {
    if (pause == m_bPaused) return;
    m_bPaused = pause;
    if (pause) GameInPause();
    else RemovePause();
}

void CAbsRace::GameInPause() { Fire(eEvent_Pause, 0); }

void CAbsRace::RemovePause() { Fire(eEvent_Resume, 0); }

void CAbsRace::SetTimeSpeed(ETimeSpeed speed) {
    if (speed < 0 || speed >= kNumTimeSpeeds) return;
    m_eTimeSpeed = speed;
    m_fTimeScale = GetTimeSpeedFactor(speed);
}
