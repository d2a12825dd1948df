#include "GameLib/Sound/CQW_SoundManager.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

CQW_SoundManager* CQW_SoundManager::s_poSoundManager = nullptr;
bool CQW_SoundManager::s_bInit = false;

namespace {

// A bounded copy: false, with the destination untouched, when the text does not fit.
bool CopyPath(char (&destination)[CQW_SoundManager::kPathSize], const char* text) {
    if (!text) text = "";
    const size_t length = std::strlen(text);
    if (length >= sizeof destination) return false;
    std::memcpy(destination, text, length + 1);
    return true;
}

}  // namespace

CQW_SoundManager* CQW_SoundManager::GetManager() {
    if (!s_poSoundManager) {
        s_poSoundManager = NOX_NEW CQW_SoundManager();
        if (s_poSoundManager) s_poSoundManager->LoadAudioGeneralSettings("sfx\\AudioConfig.xml", true);
    }
    return s_poSoundManager;
}

void CQW_SoundManager::ReleaseManager() { NOX::NOX_SAFE_DELETE(s_poSoundManager); }

CQW_SoundManager::CQW_SoundManager()
    : m_iNbVehicles(0),
      m_iNbTotalVehicles(0),
      m_pVehicles(nullptr),
      m_fAIWeight(kDefaultAIWeight),
      m_iPrevTunnel(-1),
      m_iTunnel(0),
      m_aiHighDetailCounters(),
      m_iFramePhase(0),
      m_pCars(nullptr),
      m_szEnvironmentScript(),
      m_szAudioConfig(),
      m_poTigerEffect(nullptr),
      m_poMasterComponent(nullptr) {}

CQW_SoundManager::~CQW_SoundManager() {
    UnInit();
    if (s_poSoundManager == this) s_poSoundManager = nullptr;
}

void CQW_SoundManager::Init() { s_bInit = true; }

void CQW_SoundManager::UnInit() {
    NOX::NOX_SAFE_DELETE(m_poTigerEffect);
    m_fAIWeight = 1.0f;
    for (int32_t& counter : m_aiHighDetailCounters) counter = 0;
    m_iFramePhase = 0;
    s_bInit = false;
}

void CQW_SoundManager::Load(void* cars, char* environmentScript) {
    m_pCars = cars;
    if (!CopyPath(m_szEnvironmentScript, environmentScript)) m_szEnvironmentScript[0] = '\0';
}

void CQW_SoundManager::Reset() {}

void CQW_SoundManager::Update(float) {
    if (!s_bInit) return;
    m_iPrevTunnel = m_iTunnel;
}

bool CQW_SoundManager::LoadAudioGeneralSettings(const char* fileName, bool) {
    return CopyPath(m_szAudioConfig, fileName);
}

void CQW_SoundManager::SetVehicles(int count, int total, CQW_BaseVehicle* vehicles) {
    m_iNbVehicles = count;
    m_iNbTotalVehicles = total;
    m_pVehicles = vehicles;
}

void CQW_SoundManager::ActivateGameSounds(bool on) {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    CQW_Mixer* mixer = audio ? audio->GetMixer() : nullptr;
    if (!mixer) return;
    for (const int32_t category :
         {CQW_Mixer::eCat_Sfx, CQW_Mixer::eCat_Environment, CQW_Mixer::eCat_Engine, CQW_Mixer::eCat_Effects}) {
        mixer->GetCategory(category).bEnabled = on;
    }
    CQW_Mixer::SCategory& sfx = mixer->GetCategory(CQW_Mixer::eCat_Sfx);
    mixer->GetCategory(CQW_Mixer::eCat_Engine).bHold = sfx.bHold;
    sfx.bHold = false;
}
