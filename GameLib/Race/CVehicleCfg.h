// One car's configuration for a race and its race record: what the race set-up chose
// (model, folders, paintwork, aids, controller), the career's race parameters, the
// results the car collects, and the times the ghost logic writes for the ghost car.
// Allocated and owned by the race settings; the race and the cars read it throughout.
#pragma once
#include <cstdint>

#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

struct SCompetitorRaceData;
struct SQW_DamageInfo;

struct CVehicleCfg {
    static constexpr int kPathSize = 260;
    // m_uiFlags
    static constexpr uint8_t kFlagHuman = 0x01;
    // m_iControllerCfg: the steering help level (0 Easy, 1 Medium, 2 Pro) in bits 8 and 9.
    static constexpr int kSteeringHelpShift = 8;
    static constexpr int32_t kSteeringHelpMask = 0x3 << kSteeringHelpShift;

    char m_szModelFile[kPathSize];      // the car model file the car graphics load
    SQW_DamageInfo* m_poDamageInfo;     // SQW_DamageInfo::kDamageableParts entries, owned
    SCompetitorRaceData* m_poRaceData;  // the car's lap record, owned by the race event
    uint8_t m_uiFlags;
    sQW_RPGGameParameters m_oGameParams;
    sRPGSystem_RaceResults m_oRaceResults;
    char m_szCarName[kPathSize];    // the model name: names the property files and parts
    char m_szCarFolder[kPathSize];  // folder of the car's data under "Data\Cars\"
    char m_szCarFolder2[kPathSize];
    char m_szSoundCfg[kPathSize];
    int32_t m_iPaintwork;  // also selects the driving-style profile
    int32_t m_iColor;
    bool m_bRacing;
    int32_t m_iTeamPalette;
    int32_t m_iGearMode;  // 0 automatic, otherwise manual
    int32_t m_iControllerCfg;
    bool m_bAbs;
    bool m_bTractionControl;
    bool m_bThrottleReverse;  // in reverse gear the throttle, not the brake, moves the car
    int32_t m_iGraphicsIndex;
    // The ghost car's times, written by the ghost logic (0.0 when unset).
    float m_fGhostBestLapTime;
    float m_afGhostSplitTimes[2];
    // The race number on the car's number plate, or, with the custom flag set, the
    // alternative number (the car graphics read them at load).
    uint8_t m_ucNumber;
    bool m_bCustomNumber;
    uint8_t m_ucNumberAlt;

    bool IsHuman() const { return (m_uiFlags & kFlagHuman) != 0; }
    int GetSteeringHelp() const { return (m_iControllerCfg & kSteeringHelpMask) >> kSteeringHelpShift; }
};
