/*
 * Creates and destroys the one race sound manager, fills it and the mixer from an XML settings
 * file, and switches, ducks and restores the mixer's category volumes around a race. GetManager
 * builds the object on demand and then loads the settings, so a failed load still leaves a manager
 * with its default values. Init only raises the flag that lets Update work, while UnInit frees
 * what a race made and lowers it again. The volume switches keep no mixer pointer: they look the
 * mixer up on each call and write straight into its category records.
 */
#include "GameLib/Sound/CQW_SoundManager.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "GameLib/Sound/SoundScriptXml.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"

CQW_SoundManager* CQW_SoundManager::s_poSoundManager = nullptr;
bool CQW_SoundManager::s_bInit = false;
// Before C++17 a constexpr static array that is indexed at run time also needs this definition
// outside the class.
constexpr int32_t CQW_SoundManager::kHighDetailLimits[4];

namespace {

// A bounded copy: false, with the destination untouched, when the text does not fit.
bool CopyPath(char (&destination)[CQW_SoundManager::kPathSize], const char* text) {
    if (!text) text = "";
    const size_t length = std::strlen(text);
    // The terminating zero needs a place too, so the longest path that fits has 259 characters for
    // a size of 260.
    if (length >= sizeof destination) return false;
    std::memcpy(destination, text, length + 1);
    return true;
}

CQW_Mixer* Mixer() {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    return audio ? audio->GetMixer() : nullptr;
}

// The categories the volume preset saves and restores, and the four it ducks.
constexpr int32_t kPresetCategories[] = {CQW_Mixer::eCat_Sfx,  CQW_Mixer::eCat_Engine,      CQW_Mixer::eCat_Music,
                                         CQW_Mixer::eCat_Menu, CQW_Mixer::eCat_Environment, CQW_Mixer::eCat_Effects};
// Each of these must also be in kPresetCategories, because preset 1 multiplies the volume it has
// just saved for them.
constexpr int32_t kGameCategories[] = {CQW_Mixer::eCat_Sfx, CQW_Mixer::eCat_Engine, CQW_Mixer::eCat_Environment,
                                       CQW_Mixer::eCat_Effects};

// A MasterVolume element: its category name and two values as child elements' texts.
void ApplyMasterVolume(CQW_AbsXmlElement* element) {
    std::string texts[3];
    int n = 0;
    // Children with an empty tag are skipped and do not use up a place. The order counts, not the
    // tag names: category name, base volume, volume. A missing child leaves its text empty.
    for (CQW_AbsXmlElement* e = element->GetFirstChild(); e && n < 3; e = e->m_poNextSibling) {
        if (!SoundScriptXml::Tag(e).empty()) texts[n++] = SoundScriptXml::Text(e);
    }
    CQW_Mixer* mixer = Mixer();
    if (!mixer) return;
    CQW_Mixer::SCategory& category = mixer->GetCategory(CQW_Mixer::CategoryByName(texts[0].c_str()));
    if (category.bHold) return;
    category.fBaseVolume = SoundScriptXml::ToFloat(texts[1]);
    // The current volume is set along with the volume, so the category starts at its level.
    category.fVolume = category.fCurrentVolume = SoundScriptXml::ToFloat(texts[2]);
}

}  // namespace

CQW_SoundManager* CQW_SoundManager::GetManager() {
    if (!s_poSoundManager) {
        s_poSoundManager = NOX_NEW CQW_SoundManager();
        // The static pointer is set before the load, so a nested GetManager call during it would
        // get this object and not start a second one.
        if (s_poSoundManager) s_poSoundManager->LoadAudioGeneralSettings("sfx\\AudioConfig.xml", true);
    }
    return s_poSoundManager;
}

void CQW_SoundManager::ReleaseManager() { NOX::NOX_SAFE_DELETE(s_poSoundManager); }

CQW_SoundManager::CQW_SoundManager()
    : m_iNbVehicles(0),
      m_iNbTotalVehicles(0),
      m_pVehicles(nullptr),
      m_fWorkingAIWeight(0.0f),
      m_abCulled(),
      m_abPrevCulled(),
      m_apoPrevHighDetail(),
      m_apoHighDetail(),
      m_fAIWeight(kDefaultAIWeight),
      m_fConfiguredAIWeight(kDefaultAIWeight),
      m_aiReverb(),
      m_iPrevTunnel(-1),
      m_iTunnel(0),
      m_apoEngine(),
      m_apoWheels(),
      m_apoCollisions(),
      m_apoExtDamage(),
      m_apoIntDamage(),
      m_apoEnvironment(),
      m_poStamina(nullptr),
      m_poCrash(nullptr),
      m_apoNitro(),
      m_poTigerEffect(nullptr),
      m_poMasterComponent(nullptr),
      m_aiHighDetailCounters(),
      m_poAmbient(nullptr),
      m_poMenuLib(nullptr),
      m_poWin(nullptr),
      m_iFramePhase(0),
      m_afSavedVolume(),
      m_afSavedCurrentVolume(),
      m_bVolumesSaved(false),
      m_iMusicUsage(kNoMusicUsage),
      m_bMusicFlag(false),
      m_szAudioConfig() {
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) {
        m_poMenuLib = audio->CreateSoundLib("sfx\\GameMenu.rws", false, false);
        CQW_SoundTemplate* win = m_poMenuLib ? m_poMenuLib->GetTemplateByName("Win") : nullptr;
        m_poWin = win ? win->GetSoundInstance() : nullptr;
        if (m_poWin) m_poWin->SetPriority(1.0f);
    }
}

CQW_SoundManager::~CQW_SoundManager() {
    // Inside a destructor the call runs this class's own UnInit, even for a derived manager.
    UnInit();
    // The sound is an instance from a template of the menu library, so it is dropped and not
    // deleted, before the library goes.
    m_poWin = nullptr;
    if (m_poMenuLib) {
        if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) audio->DestroySoundLib(m_poMenuLib);
        m_poMenuLib = nullptr;
    }
    if (s_poSoundManager == this) s_poSoundManager = nullptr;
}

void CQW_SoundManager::Init() { s_bInit = true; }

void CQW_SoundManager::UnInit() {
    DestroyPools();
    NOX::NOX_SAFE_DELETE(m_poTigerEffect);
    if (m_poAmbient) {
        m_poAmbient->SetEnabled(false);
        // A step of zero milliseconds after switching off gives the ambient manager one more pass
        // before it is destroyed.
        m_poAmbient->Process(0);
        NOX::NOX_SAFE_DELETE(m_poAmbient);
    }
    // The next race balances as the file asked, not with the weight a race ends on.
    m_fAIWeight = m_fConfiguredAIWeight;
    for (int32_t& counter : m_aiHighDetailCounters) counter = 0;
    // Update compares these pointers from frame to frame. Left in place they would outlive the
    // race, and a new component at the same address could pass for the old one and get no sets.
    for (int i = 0; i < 2; ++i) m_apoHighDetail[i] = m_apoPrevHighDetail[i] = nullptr;
    m_iFramePhase = 0;
    s_bInit = false;
}

void CQW_SoundManager::SetAmbientSoundsManager(CQW_AmbientSoundsManager* ambient) {
    // Without this test, handing in the current manager again would delete it and then keep the
    // dead pointer.
    if (m_poAmbient == ambient) return;
    NOX::NOX_SAFE_DELETE(m_poAmbient);
    m_poAmbient = ambient;
}

bool CQW_SoundManager::LoadAudioGeneralSettings(const char* fileName, bool) {
    if (!CopyPath(m_szAudioConfig, fileName)) return false;
    CQW_AbsXmlDoc* document = SoundScriptXml::Open(fileName);
    if (!document) return false;
    // The order must follow EReverb, since a key's index is also its index in m_aiReverb.
    static const char* const kReverbKeys[eReverb_Count] = {"iReverbInt",       "iReverbExt",       "iReverbTV",
                                                           "iReverbIntTunnel", "iReverbExtTunnel", "iReverbTVTunnel"};
    CQW_AbsXmlElement* root = document->m_poRoot;
    for (CQW_AbsXmlElement* e = root ? root->GetFirstChild() : nullptr; e; e = e->m_poNextSibling) {
        const std::string tag = SoundScriptXml::Tag(e);
        if (tag.empty()) continue;
        if (strcasecmp(tag.c_str(), "MasterVolume") == 0) {
            ApplyMasterVolume(e);
            continue;
        }
        const std::string value = SoundScriptXml::Attribute(e, "value");
        if (value.empty()) continue;
        if (strcasecmp(tag.c_str(), "fAIWeight") == 0) {
            // Both copies are set: the first is used by Balance, the second is what UnInit puts
            // back.
            m_fAIWeight = m_fConfiguredAIWeight = SoundScriptXml::ToFloat(value);
            continue;
        }
        for (int i = 0; i < eReverb_Count; ++i) {
            if (strcasecmp(tag.c_str(), kReverbKeys[i]) == 0) m_aiReverb[i] = SoundScriptXml::ToInt(value);
        }
    }
    SoundScriptXml::Close(document);
    return true;
}

int32_t CQW_SoundManager::ReverbFor(int32_t view, int32_t tunnel) const {
    if (tunnel != 0 && tunnel != 1) return -1;
    // The tunnel presets repeat the order of the open ones three places later. View 5 in a tunnel
    // gives 3 + 2 = 5, eReverb_TVTunnel.
    const int tunnelOffset = tunnel == 1 ? eReverb_IntTunnel : eReverb_Int;
    switch (view) {
        case 1:
        case 2:
            return m_aiReverb[tunnelOffset + eReverb_Ext];
        case 3:
        case 4:
            return m_aiReverb[tunnelOffset + eReverb_Int];
        case 5:
        case 6:
            return m_aiReverb[tunnelOffset + eReverb_TV];
        default:
            return -1;
    }
}

void CQW_SoundManager::SetVehicles(int count, int total, CQW_BaseVehicle* vehicles) {
    // The sets may still name the cars of another list as owners.
    DetachPools();
    m_iNbVehicles = count;
    m_iNbTotalVehicles = total;
    m_pVehicles = vehicles;
}

int CQW_SoundManager::SoundCars() const {
    // The culled flags have kMaxCars entries, so a list of 24 cars is handled as 20.
    if (!m_pVehicles || m_iNbVehicles <= 0) return 0;
    return m_iNbVehicles < kMaxCars ? m_iNbVehicles : kMaxCars;
}

void CQW_SoundManager::ActivateGameSounds(bool on) {
    CQW_Mixer* mixer = Mixer();
    if (!mixer) return;
    for (const int32_t category : kGameCategories) mixer->GetCategory(category).bEnabled = on;
    CQW_Mixer::SCategory& sfx = mixer->GetCategory(CQW_Mixer::eCat_Sfx);
    // The hold must be copied before the next line clears it. A second call with no new hold in
    // between copies false, which releases the engines as well.
    mixer->GetCategory(CQW_Mixer::eCat_Engine).bHold = sfx.bHold;
    sfx.bHold = false;
    // Switched off, every game sound stops at once, also those of a car updated one frame
    // in three and of a set no car holds, which no update of the race would reach.
    if (!on) {
        if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) audio->HoldDisabledCategories();
    }
}

void CQW_SoundManager::ActivateVolumesPreset(int preset) {
    CQW_Mixer* mixer = Mixer();
    if (!mixer) return;
    if (preset == 1) {
        // The current volumes are saved too: lowering them is what a replay hears, and
        // restoring only the volumes would leave the game quieter after it.
        for (const int32_t c : kPresetCategories) {
            // The category value itself is the index, so the six categories must stay within 0 to
            // 5.
            m_afSavedVolume[c] = mixer->GetCategory(c).fVolume;
            m_afSavedCurrentVolume[c] = mixer->GetCategory(c).fCurrentVolume;
        }
        m_bVolumesSaved = true;
        // The factor runs from 1.0 with silent music to 0.5 with music at full volume; music at
        // 0.4 gives 0.5 * 0.6 + 0.5 = 0.8.
        const float f = 0.5f * (1.0f - mixer->GetCategory(CQW_Mixer::eCat_Music).fVolume) + 0.5f;
        for (const int32_t c : kGameCategories) mixer->GetCategory(c).SetVolume(m_afSavedVolume[c] * f);
    } else if (preset == 0) {
        // Before the first save the arrays hold zeros, and restoring them would mute the
        // categories.
        if (!m_bVolumesSaved) return;
        for (const int32_t c : kPresetCategories) {
            CQW_Mixer::SCategory& category = mixer->GetCategory(c);
            if (category.bHold) continue;
            category.fVolume = m_afSavedVolume[c];
            category.fCurrentVolume = m_afSavedCurrentVolume[c];
        }
    }
}

void CQW_SoundManager::ForceApplyLoop() {
    // The frame phase runs through three values, so 13 updates pass each of them at least four
    // times, with no time going by. While s_bInit is false these updates do nothing and only the
    // audio manager's own update below runs.
    for (int i = 0; i < 13; ++i) Update(0.0f);
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) audio->Update(0);
}

void CQW_SoundManager::MusicMutex(int32_t usage) {
    if (usage == m_iMusicUsage) return;
    m_iMusicUsage = usage;
    // Going back to kNoMusicUsage leaves the flag as it was.
    if (usage != kNoMusicUsage) m_bMusicFlag = false;
}
