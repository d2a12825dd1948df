// Where the race is heard from: each frame the race sounds run, the cars the cameras follow
// become high-detail, the first camera that is not a television camera names the master
// car, and a television camera moves the listener out between its car and the camera
// with every car's sounds switched to their distant distances.
#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "TonalLib/CQW_AudioManager.h"

namespace {

CQW_SoundComponent* SoundOf(IQW_CameraComponent* target) {
    CQW_PhysicsComponent* physics = target ? target->GetPhysicsComponent() : nullptr;
    return physics ? physics->GetSoundComponent() : nullptr;
}

// The car's sounds at their distant (television) distances or back at the normal ones.
void UseTVDistances(CQW_SoundComponent& sound, bool tv) {
    sound.SetTVDistances(tv);
    for (DUX_CarEngineSound* engine : {sound.GetEngine(), sound.GetCockpitEngine(), sound.GetAIEngine()}) {
        if (engine) engine->ActivateTVDistances(tv);
    }
    for (DUX_CarWheelsSoundManager* wheels : {sound.GetWheels(), sound.GetAIWheels()}) {
        if (wheels) wheels->ActivateTVDistances(tv);
    }
    if (DUX_CarCollisionSoundsManager* collisions = sound.GetCollisions()) collisions->ActivateTVDistances(tv);
}

}  // namespace

void CAbsRace::SignalTime(float dt) {
    if (!m_poVehicleManager) return;
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    const CQW_Tiger::EState rewind = vm.GetTiger().GetState();
    if (rewind != CQW_Tiger::eStepBack && rewind != CQW_Tiger::eReplay) {
        // The manager is not made here: a race without sounds has none.
        if (CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager) sounds->Update(dt);
        if (CQW_PlayManager* play = vm.GetPlayManager()) play->ResetCollisionInfo();
    }
    RefreshCarSoundRoles();
}

void CAbsRace::RefreshCarSoundRoles() {
    if (!m_poVehicleManager) return;
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    SSoundListener& l = m_oSoundListener;
    const bool split = m_iNumHumans > 1;
    const bool switchOn = l.bTV && !l.bTVApplied;
    const bool switchOff = !l.bTV && l.bTVApplied;
    for (int i = 0; i < vm.GetNumVehicles(); ++i) {
        CQW_SoundComponent* sound = vm.GetVehicle(i)->GetSoundComponent();
        if (!sound) continue;
        sound->SetHighDetail(false);
        CQW_SoundComponent::s_bIsSplit = split;
        sound->SetMaster(false);
        if (switchOn || switchOff) UseTVDistances(*sound, switchOn);
    }
    l.bTVApplied = l.bTV;
    ChooseSoundCameraSettings();
}

void CAbsRace::PlaceDistantListener(const NOX::GVector3& camera, const NOX::GVector3& target,
                                    const NOX::GVector3& velocity, SSoundListener& l) {
    l.vCamPos = camera;
    l.vTargetPos = target;
    const NOX::GVector3 v = camera - target;
    const float d = v.Length();
    if (d > 0.0f) {
        const float k = d < 1.0f ? 1.0f : (d > 100.0f ? 75.0f : 1.0f + (d - 1.0f) * 74.0f / 99.0f);
        l.vFront = v * (-1.0f / d);
        l.vPos = target + v * (k / d);
    } else {
        // A camera standing at its car: the listener is at the car, facing as before.
        l.vPos = target;
    }
    l.vVelocity = velocity * -1.0f;
}

void CAbsRace::ChooseSoundCameraSettings() {
    SSoundListener& l = m_oSoundListener;
    l.bChosen = false;
    int first = -1;
    for (int i = 0; i < m_iNumCameraMngs && first < 0; ++i) {
        if (m_apCameraMngs[i] && m_apCameraMngs[i]->GetMode() != CCameraItem::MODE_TV) first = i;
    }
    for (int i = 0; i < m_iNumCameraMngs; ++i) {
        CCameraMng* cameras = m_apCameraMngs[i];
        if (!cameras) continue;
        IQW_CameraComponent* target = cameras->GetTarget();
        l.poCamItem = cameras->GetCurrentItem();
        if (!l.poCamItem) return;
        l.bTV = false;
        CCameraItem* item = l.poCamItem;
        // A television camera has no per-car camera settings (its camera word is 0).
        if (cameras->GetMode() == CCameraItem::MODE_TV && !item->GetCameraInfos() && !l.bChosen && target) {
            PlaceDistantListener(item->GetPosition(), target->GetPosition(), target->GetSpeedVector(), l);
            l.bTV = true;
        }
        CQW_SoundComponent* sound = SoundOf(target);
        if (sound) sound->SetHighDetail(true);
        if (!l.bChosen) {
            l.bChosen = true;
            CQW_SoundComponent* master = first >= 0 ? SoundOf(m_apCameraMngs[first]->GetTarget()) : sound;
            if (master) {
                CQW_SoundComponent::s_bIsSplit = m_iNumHumans > 1;
                master->SetMaster(true);
                if (first >= 0 && CQW_SoundManager::s_poSoundManager)
                    CQW_SoundManager::s_poSoundManager->SetMasterComponent(master);
            }
        }
    }
    if (!l.bTV) return;
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (NOX::ISoundListener* listener = audio ? audio->GetListener() : nullptr) {
        listener->SetPosition(l.vPos);
        listener->SetAt(l.vFront);
        listener->SetVelocity(l.vVelocity);
    }
}
