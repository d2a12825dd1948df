// The player's options while the game runs: difficulty, language, speed unit, ghost car,
// rumble, laps and opponents of arcade races, screen offsets, and per player the pad
// layout, steering angle, dead zone and wheel flags; the driving aids; the volumes and
// speaker mode of the sound. The game model creates the one instance and keeps it.
//
// Every start reads the defaults of "Data\GameConfig.xml" (LoadConfig); ApplyCfgChanges
// pushes the options out to the audio mixer, the language (file layer, text dictionaries,
// the career's stored names) and the pads. The option screens work on the live records:
// getting them (GetGameOptionsCfg, GetAudioOptionsCfg) also copies both over the snapshot,
// which a screen compares with to see a change and copies back to cancel one. The
// snapshot's language doubles as the language applied last.
//
// The races read the options through two interfaces the application sets to this
// object: the race events' (IGDGameOptions: difficulty, laps, opponents, ghost, speed
// unit, the human cars' layout, gears and aids) and the running race's (IQW_GameOptions:
// each input device's steering dead zone and maximum, player 1 on device 0, player 2 on
// device 1, no dead zone and full range elsewhere). They read the live record and take
// no snapshot, so that a race set up while a screen holds one leaves it alone.
//
// Main thread only. docs/formats/game-config.md describes the files.
#pragma once
#include <cstdint>

#include "DataRaceLib/Career/IGDGameOptions.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "Main/Career/CQW_RPG_SelectedRaceGuide.h"
#include "GenericLib/IObject.h"
#include "IOLib/CRWStruct.h"

class CQW_RPG_System;
class CQW_ZPlayer;
class IDUX_PadMaps;

class CDUXSettings : public IObject, public IGDGameOptions, public IQW_GameOptions {
public:
    static constexpr int kNPlayers = 2;
    static constexpr int kNPads = 4;
    static constexpr int kNLanguages = 8;
    static const char* const kConfigFile;    // "Data\GameConfig.xml"
    static const char* const kLanguageFile;  // "Data\loc_a.dat"

    // Game languages: also the names of the file layer's language directories.
    enum ELanguage {
        eLanguageNone = -1,
        eEnglish = 0,
        eItalian = 1,
        eFrench = 2,
        eGerman = 3,
        eSpanish = 4,
        eUSEnglish = 5,
        eUSSpanish = 6,
        eUSFrench = 7,
    };
    // Language sets (iLanguageRegion): the European one offers 0 to 4, the American 5 to 7.
    enum ERegion { eRegionEurope = 0, eRegionAmerica = 1 };

    // dwWheelFlags: two switches and the steering wheel kind (0 to 3) in bits 8 and 9.
    static constexpr uint32_t kWheelEnabled = 1u;
    static constexpr uint32_t kForceFeedback = 2u;
    static constexpr uint32_t kSteeringWheelMask = 0x300u;
    static constexpr int kSteeringWheelShift = 8;

    struct SGameOptionsCfg {
        int8_t iDifficultyLevel;
        int8_t iLanguage;        // ELanguage; -1 marks a language outside the table
        int8_t iLanguageRegion;  // ERegion
        int8_t iSpeedUnitInKmh;
        int8_t iNotGhostCar;
        int8_t iNotVibration[kNPlayers];
        int8_t iNumLaps;       // above 0: replaces an arcade race's lap count
        int8_t iNumOpponents;  // above 0: replaces an arcade race's opponent count
        int16_t iXScreenOffset;
        int16_t iYScreenOffset;
        int8_t iControllerCfg[kNPlayers];        // layout 0 to 4
        int8_t iLoadedControllerCfg[kNPlayers];  // layout whose map is loaded, -1 none
        float iMaxSteeringAngle[kNPlayers];      // degrees
        float iDeadZoneAngle[kNPlayers];         // degrees
        uint32_t dwWheelFlags[kNPlayers];
        uint8_t bAutoTransmission;
        uint8_t bAbs;
        uint8_t bTractionControl;
        uint8_t bGameOptionsChanged;

        // Every field but iLoadedControllerCfg, the angles compared as floats.
        bool operator==(const SGameOptionsCfg& other) const;
        bool operator!=(const SGameOptionsCfg& other) const { return !(*this == other); }
    };

    struct SAudioOptionsCfg {
        int8_t iMusicVolume;           // 0 to 10
        int8_t iEffectsVolume;         // 0 to 10
        int8_t iSpecialEffectsVolume;  // kept and compared; nothing writes it
        int8_t iEngineVolume;          // the audio screen keeps it equal to iEffectsVolume
        int8_t iSpeakerMode;           // NOX::eAudioSpeakerConfig, 0 to 4
        uint8_t bAudioOptionsChanged;
    };

    // One row of "Data\loc_a.dat"; only the directory is used.
    struct SLanguageRecord {
        char szDir[32];
        int32_t dwLangCode;
        int32_t iKmUnit;
    };
    static const CRWStruct::SStruct s_oLanguageRecordDesc;

    // The defaults: the console's language and sound mode, the mixer's gains (1.0 each
    // without an audio manager), the rest as the option records describe; the game
    // snapshot all 0xFF bytes, so that its language (-1) makes the first SetLanguage
    // switch the texts.
    CDUXSettings();
    ~CDUXSettings() override;

    // Reads the defaults file: 1 when it was read, 0 when it could not be opened or
    // parsed (the options keep their values). The flag has no effect.
    int LoadConfig(const char* fileName, bool flag);
    // Pushes the options out: the effect and music volumes to the mixer, the speaker
    // mode, the language, and a layout and rumble state to each of the four pads.
    void ApplyCfgChanges();
    // Loads the pad's layout when it is not the one loaded, then switches its rumble
    // motors. Pads 2 and 3, which the options do not describe, get layout 0 with rumble
    // on and change no option.
    void SetPadConfiguration(int pad, bool alternative);

    // The game language of the console's language setting in the current region.
    int8_t GetSystemLanguage() const;
    // Sets the language (any value outside 0 to 7 gives English of the region) and
    // switches the texts when it is not the language applied last.
    void SetLanguage(int language);
    // Makes the file layer, the text dictionaries and the career's stored names follow
    // iLanguage.
    void ChangeLanguage();
    // Sets the file layer's language directory from the row of "Data\loc_a.dat" of
    // iLanguage (a language outside the region's set becomes -1 and takes row 0).
    void SetCurrentLanguage();
    void SetCurrentController(int controller) { m_iCurrentController = controller; }
    int GetCurrentController() const { return m_iCurrentController; }

    // Both take the snapshot of both records, then hand out the live one.
    SGameOptionsCfg* GetGameOptionsCfg();
    SAudioOptionsCfg* GetAudioOptionsCfg();
    const SGameOptionsCfg& GetGameOptionsSnapshot() const { return m_oGameSnapshot; }
    // Cancels a screen's changes: both live records become the snapshot again, their
    // changed markers 0.
    void RestoreSnapshot();
    const SAudioOptionsCfg& GetAudioOptionsSnapshot() const { return m_oAudioSnapshot; }
    // The live records without a snapshot (for readers that change nothing).
    const SGameOptionsCfg& GetGameOptions() const { return m_oGameOptions; }
    const SAudioOptionsCfg& GetAudioOptions() const { return m_oAudioOptions; }

    // Where the options reach: the pads' action maps (the engine's input manager unless
    // another is given; null goes back to it), the menu player whose dictionaries a
    // language change reloads and reads the names from, and the career whose names
    // follow. Without a player or a career that part of a language change is skipped.
    void SetPadMaps(IDUX_PadMaps* maps);
    void SetMenuPlayer(CQW_ZPlayer* player) { m_poPlayer = player; }
    void SetRPGSystem(CQW_RPG_System* career) {
        m_poRPGSystem = career;
        m_oRaceGuide.SetCareer(career);
    }

    // The language table: directory names, regions, rows of "Data\loc_a.dat".
    static const char* GetLanguageName(int language);
    static int GetLanguageRegion(int language);
    static int GetLanguageRow(int language);
    // The index of a directory name in the table (letter case ignored); "" is 0, a name
    // not in it -1.
    static int FindLanguage(const char* directory);
    // The plain or alternative layout file of a layout number (any number but 1 to 4
    // gives the first).
    static const char* GetPadLayoutFile(int layout, bool alternative);

    // ---- IGDGameOptions ----
    int GetOptionsDifficulty() const override { return m_oGameOptions.iDifficultyLevel; }
    int GetOptionsNumLaps() const override { return m_oGameOptions.iNumLaps; }
    int GetOptionsNumOpponents() const override { return m_oGameOptions.iNumOpponents; }
    int GetOptionsSoundFX() const override { return m_oAudioOptions.iEffectsVolume; }
    bool IsGhostOff() const override { return m_oGameOptions.iNotGhostCar != 0; }
    int GetSpeedUnit() const override { return m_oGameOptions.iSpeedUnitInKmh; }
    // Layout 0 for a player the options do not describe.
    int GetControllerCfg(int player) const override;
    int GetGearOption() const override { return m_oGameOptions.bAutoTransmission; }
    bool GetAbsOption() const override { return m_oGameOptions.bAbs != 0; }
    bool GetTractionOption() const override { return m_oGameOptions.bTractionControl != 0; }

    // ---- IQW_GameOptions ----
    // The per-device arrays, brought up to date with the players' angles at each call
    // and by ApplyCfgChanges (a running race keeps the pointers).
    const float* GetSteerDeadZones() const override;
    const float* GetSteerMaxAngles() const override;
    // Device values outside the players': no dead zone, full range.
    static constexpr float kFreeDeadZone = 0.0f;
    static constexpr float kFreeMaxSteer = 127.0f;

    // Makes this object the options the race events and the race read, and its career's
    // selected race the guide spline's size (or, with false, takes them away again when
    // they are the ones set).
    void AnswerRaces(bool answer);
    const IQW_SelectedRaceGuide& GetRaceGuide() const { return m_oRaceGuide; }

    CDUXSettings(const CDUXSettings&) = delete;
    CDUXSettings& operator=(const CDUXSettings&) = delete;

private:
    // The per-device steering arrays from the players' angles.
    void UpdateDeviceSteering() const;

    SGameOptionsCfg m_oGameOptions;
    SAudioOptionsCfg m_oAudioOptions;
    SGameOptionsCfg m_oGameSnapshot;
    SAudioOptionsCfg m_oAudioSnapshot;
    int32_t m_iCurrentController;
    IDUX_PadMaps* m_poPadMaps;
    CQW_ZPlayer* m_poPlayer;
    CQW_RPG_System* m_poRPGSystem;
    CQW_RPG_SelectedRaceGuide m_oRaceGuide;
    mutable float m_afDeviceDeadZones[kNumDevices];
    mutable float m_afDeviceMaxAngles[kNumDevices];
    // Whether a language was applied yet: the snapshot's language stands for the one
    // applied last, but taking a snapshot copies the console's language over it before the
    // start-up applies it, so the first SetLanguage switches the texts whatever it holds.
    bool m_bLanguageApplied = false;
};
