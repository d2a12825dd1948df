// The race's sound effects switch and its silencing: the mixer's game categories go off
// (music and menus keep playing), the mixer's environment is kept for the restoring and
// every car's sounds fade out; the restoring runs at the start of the next frame.
#include "GameLib/Race/CRace.h"

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

namespace {

CQW_Mixer* Mixer() {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    return audio ? audio->GetMixer() : nullptr;
}

}  // namespace

void CRace::SetSoundFX(bool on) {
    if (on == m_bSoundFX) return;
    m_bSoundFX = on;
    if (on) {
        // At any speed but normal the race stays silent; the speed's return restores it.
        if (m_eTimeSpeed == eTimeSpeed_Normal) m_bRestoreSoundEnvironment = true;
    } else {
        m_bRestoreSoundEnvironment = false;
        StopSound();
    }
}

void CRace::StopSound() {
    if (CQW_Mixer* mixer = Mixer()) {
        for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) {
            if (c != CQW_Mixer::eCat_Music && c != CQW_Mixer::eCat_Menu) mixer->GetCategory(c).bEnabled = false;
        }
        m_iSoundEnvironment = mixer->GetEnvironment();
        mixer->SetEnvironment(0);
    }
    if (!m_poVehicleManager) return;
    if (m_iNumCameraMngs > 0) RefreshCarSoundRoles();
    // One update of no time with fading lets every car's sounds stop.
    for (int i = 0; i < m_poVehicleManager->GetNumVehicles(); ++i) {
        if (CQW_SoundComponent* sound = m_poVehicleManager->GetVehicle(i)->GetSoundComponent()) sound->Update(0.0f, 0, true);
    }
}

void CRace::RestoreSound() {
    if (CQW_Mixer* mixer = Mixer()) {
        for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) mixer->GetCategory(c).bEnabled = true;
        mixer->SetEnvironment(m_iSoundEnvironment);
    }
    m_bRestoreSoundEnvironment = false;
}
