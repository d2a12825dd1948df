#include "GameLib/Replay/CQW_Tiger.h"

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"

CQW_Tiger::CQW_Tiger()
    : m_eState(eDriving),
      m_fTimeScale(1.0f),
      m_iNbVehicles(0),
      m_pVehicles(nullptr),
      m_pVehicleManager(nullptr),
      m_pBonusData(nullptr),
      m_pSound(nullptr),
      m_iStepBudget(kMinStepBudget) {
    CQW_SoundManager* sounds = CQW_SoundManager::GetManager();
    if (!sounds || sounds->GetTigerEffect()) return;
    DUX_TigerEffectSound* effect = NOX_NEW DUX_TigerEffectSound();
    if (!effect) return;
    sounds->SetTigerEffect(effect);
    m_pSound = effect;
    if (!effect->Load(DUX_TigerEffectSound::kScript, false)) {
        sounds->SetTigerEffect(nullptr);
        m_pSound = nullptr;
        NOX::NOX_SAFE_DELETE(effect);
    }
}

CQW_Tiger::~CQW_Tiger() { Reset(); }

int CQW_Tiger::Update(bool) { return m_eState; }

void CQW_Tiger::ResetStatus() {
    m_eState = eDriving;
    m_fTimeScale = 1.0f;
    if (DUX_TigerEffectSound* effect = GetEffectSound()) {
        effect->StopEffect();
        effect->Reset();
    }
}

void CQW_Tiger::Reset() {
    if (DUX_TigerEffectSound* effect = GetEffectSound()) {
        effect->StopEffect();
        effect->Reset();
    }
}

DUX_TigerEffectSound* CQW_Tiger::GetEffectSound() const {
    // The pointer is only used while the manager still holds this very effect: it is not
    // ours to keep past the manager's UnInit.
    const CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    return m_pSound && sounds && sounds->GetTigerEffect() == m_pSound ? m_pSound : nullptr;
}

void CQW_Tiger::SetVehicles(int count, CQW_BaseVehicle* vehicles) {
    Reset();
    m_iNbVehicles = count;
    m_pVehicles = vehicles;
}
