// Construction, the snapshot and the comparison of the option records.
#include "Main/Model/CDUXSettings.h"

#include <cstring>

#include "Engine/Sound/SAudioParams.h"
#include "Main/Model/CDUX_EnginePadMaps.h"
#include "Platform/SC/SC.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

const char* const CDUXSettings::kConfigFile = "Data\\GameConfig.xml";

namespace {

// A volume of 0 to 10 from a mixer gain (truncated toward zero); a category's gain is
// 1.0 while there is no mixer.
int8_t VolumeOf(const CQW_Mixer* mixer, int category) {
    // The cast drops the fraction, so a gain of 0.75 gives 7.5 and then 7. ApplyCfgChanges divides
    // by 10 on the way back, which makes that 0.7.
    const float gain = mixer ? mixer->GetCategory(category).fVolume : 1.0f;
    return static_cast<int8_t>(static_cast<int>(gain * 10.0f));
}

int8_t SpeakerModeOfConsole() {
    // Anything but mono and surround counts as stereo, so an unexpected console value still gives
    // a usable mode.
    switch (SCGetSoundMode()) {
    case SC_SOUND_MODE_MONO:
        return static_cast<int8_t>(NOX::AUDIO_SPEAKER_MONO);
    case SC_SOUND_MODE_SURROUND:
        return static_cast<int8_t>(NOX::AUDIO_SPEAKER_SURROUND);
    default:
        return static_cast<int8_t>(NOX::AUDIO_SPEAKER_STEREO);
    }
}

}  // namespace

// The records start zeroed, so an option not set in the body, such as the laps, the opponents or
// the angles, begins at 0. The pad maps are never null, whereas the player and the career stay
// null until their setters are called.
CDUXSettings::CDUXSettings()
    : m_oGameOptions(),
      m_oAudioOptions(),
      m_oGameSnapshot(),
      m_oAudioSnapshot(),
      m_iCurrentController(0),
      m_poPadMaps(&CDUX_EnginePadMaps::GetEngineInstance()),
      m_poPlayer(nullptr),
      m_poRPGSystem(nullptr),
      m_afDeviceDeadZones(),
      m_afDeviceMaxAngles() {
    SGameOptionsCfg& g = m_oGameOptions;
    g.iDifficultyLevel = 1;
    g.iLanguageRegion = eRegionAmerica;
    // Needs iLanguageRegion set first, because the console's language is looked up within the
    // current region.
    g.iLanguage = GetSystemLanguage();
    for (int p = 0; p < kNPlayers; ++p) {
        // No layout has the number -1, so the first SetPadConfiguration of each player loads a map
        // even when layout 0 is chosen.
        g.iLoadedControllerCfg[p] = -1;
    }
    g.bAutoTransmission = 1;
    g.bAbs = 1;
    g.bTractionControl = 1;
    // Every byte 0xFF: the language applied last reads -1, so the first SetLanguage
    // switches the texts.
    std::memset(static_cast<void*>(&m_oGameSnapshot), 0xFF, sizeof m_oGameSnapshot);

    const CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    const CQW_Mixer* mixer = audio ? audio->GetMixer() : nullptr;
    SAudioOptionsCfg& a = m_oAudioOptions;
    a.iMusicVolume = VolumeOf(mixer, CQW_Mixer::eCat_Music);
    a.iEffectsVolume = VolumeOf(mixer, CQW_Mixer::eCat_Sfx);
    a.iEngineVolume = VolumeOf(mixer, CQW_Mixer::eCat_Engine);
    a.iSpeakerMode = SpeakerModeOfConsole();
}

// A race must not keep asking options that are gone.
CDUXSettings::~CDUXSettings() { AnswerRaces(false); }

// iLoadedControllerCfg is left out because it records what SetPadConfiguration loaded, not a
// choice of the player. The fields are compared one by one, which keeps padding bytes out of the
// result. An angle that is NaN, as in the constructor's 0xFF snapshot, is unequal even to itself.
bool CDUXSettings::SGameOptionsCfg::operator==(const SGameOptionsCfg& o) const {
    if (iDifficultyLevel != o.iDifficultyLevel || iLanguage != o.iLanguage || iLanguageRegion != o.iLanguageRegion ||
        iSpeedUnitInKmh != o.iSpeedUnitInKmh || iNotGhostCar != o.iNotGhostCar) {
        return false;
    }
    for (int p = 0; p < kNPlayers; ++p) {
        if (iNotVibration[p] != o.iNotVibration[p] || iControllerCfg[p] != o.iControllerCfg[p] ||
            iMaxSteeringAngle[p] != o.iMaxSteeringAngle[p] || iDeadZoneAngle[p] != o.iDeadZoneAngle[p] ||
            dwWheelFlags[p] != o.dwWheelFlags[p]) {
            return false;
        }
    }
    return iNumLaps == o.iNumLaps && iNumOpponents == o.iNumOpponents && iXScreenOffset == o.iXScreenOffset &&
           iYScreenOffset == o.iYScreenOffset && bAutoTransmission == o.bAutoTransmission && bAbs == o.bAbs &&
           bTractionControl == o.bTractionControl && bGameOptionsChanged == o.bGameOptionsChanged;
}

// Call it once when a screen opens and keep the pointer: a second call moves the point that a
// cancel returns to. With difficulty 1 changed to 2, calling again makes the snapshot 2 and the 1
// is lost.
CDUXSettings::SGameOptionsCfg* CDUXSettings::GetGameOptionsCfg() {
    m_oGameSnapshot = m_oGameOptions;
    m_oAudioSnapshot = m_oAudioOptions;
    return &m_oGameOptions;
}

// Takes the game record too, so both snapshots always date from the same moment.
CDUXSettings::SAudioOptionsCfg* CDUXSettings::GetAudioOptionsCfg() {
    m_oGameSnapshot = m_oGameOptions;
    m_oAudioSnapshot = m_oAudioOptions;
    return &m_oAudioOptions;
}

// Needs one of the two getters called before, since until then the game snapshot holds only 0xFF
// bytes. Only the records change here; the mixer, the language and the pads follow at the next
// ApplyCfgChanges.
void CDUXSettings::RestoreSnapshot() {
    m_oGameOptions = m_oGameSnapshot;
    m_oAudioOptions = m_oAudioSnapshot;
    m_oGameOptions.bGameOptionsChanged = 0;
    m_oAudioOptions.bAudioOptionsChanged = 0;
}

void CDUXSettings::SetPadMaps(IDUX_PadMaps* maps) {
    // Null is replaced here because SetPadConfiguration uses the pointer without a check.
    m_poPadMaps = maps ? maps : &CDUX_EnginePadMaps::GetEngineInstance();
}
