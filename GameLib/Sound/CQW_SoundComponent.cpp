#include "GameLib/Sound/CQW_SoundComponent.h"

#include "GameLib/Sound/CQW_NitroSound.h"
#include "TonalLib/CQW_Sound.h"

bool CQW_SoundComponent::s_bIsSplit = false;
NOX::GVector3 CQW_SoundComponent::m_vPosMaster(0.0f, 0.0f, 0.0f);

CQW_SoundComponent::CQW_SoundComponent()
    : m_poAI(nullptr),
      m_poGraphics(nullptr),
      m_poPlay(nullptr),
      m_poPhysics(nullptr),
      m_poCamera(nullptr),
      m_bHuman(false),
      m_bHighDetail(false),
      m_bRewindSound(false),
      m_aoBackfire(),
      m_poNitro(nullptr),
      m_poCollisionQueue(nullptr) {
    for (CQW_BackfireSoundSet& set : m_aoBackfire) {
        for (int32_t& index : set.m_aiSoundIndex) index = -1;
        set.m_fGain = 1.0f;
    }
}

void CQW_SoundComponent::SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play, CQW_AIComponent* ai,
                                       CQW_GraphicsComponent* graphics, CQW_CameraComponent* camera) {
    m_poPhysics = physics;
    m_poPlay = play;
    m_poAI = ai;
    m_poGraphics = graphics;
    m_poCamera = camera;
}

void CQW_SoundComponent::Init() {
    if (m_poNitro) m_poNitro->SetAmount(0.0f);
}

void CQW_SoundComponent::Reset() {
    m_bSilenced = false;
    CQW_Sound* loop = m_poNitro ? m_poNitro->GetMainSound() : nullptr;
    if (loop) loop->Stop();
}

CQW_BackfireSoundSet* CQW_SoundComponent::GetBackfireSet(int i) {
    return i >= 0 && i < kBackfireSets ? &m_aoBackfire[i] : nullptr;
}

CQW_BackfireSoundSet* CQW_SoundComponent::GetActiveBackfireSet() {
    for (CQW_BackfireSoundSet& set : m_aoBackfire) {
        if (set.Exists() && set.m_bEnabled) return &set;
    }
    return nullptr;
}
