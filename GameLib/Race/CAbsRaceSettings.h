// Everything a race is created with: the challenge rules at the front, the track, the
// cars with their configurations, laps, time limit, record times, start mode, kind of
// race, difficulty and weather. The race event builds it zero-filled before the race and
// frees it afterwards; the race never changes it.
#pragma once
#include <cstdint>

#include "GameLib/Race/SQW_ChallengeSettings.h"

struct CVehicleCfg;
struct sRPG_GeneralPars;

struct CAbsRaceSettings : SQW_ChallengeSettings {
    static constexpr int kMaxVehicles = 8;
    static constexpr int kPathSize = 260;
    // m_iStartMode
    static constexpr int32_t kStartStanding = 1;
    static constexpr int32_t kStartRolling = 2;  // the cars start under the autopilot
    // m_uiRaceKind
    static constexpr uint32_t kKindTimeAttack = 1;
    static constexpr uint32_t kKindTutorial = 2;
    static constexpr uint32_t kKindRace = 8;

    char m_szTrackFile[kPathSize];
    int32_t m_iNumVehicles;  // 1 to kMaxVehicles
    CVehicleCfg* m_apVehicleCfg[kMaxVehicles];
    sRPG_GeneralPars* m_poRPGParameters;  // the career's tuning values (not owned); null without a career
    int32_t m_iNumLaps;      // 0: no lap limit
    bool m_bGhostEnabled;    // time attack with the ghost car shown
    float m_fTimeLimit;      // above 0 the race clock counts down from it; -1: none
    float m_fFinishTimeout;  // multiplayer: how long the race goes on after a finish; -1: none
    float m_fRecordLapTime;
    float m_fRecordTime2;
    float m_fRecordTime3;
    int32_t m_iStartMode;
    uint32_t m_uiRaceKind;
    bool m_bTimeAttack;
    int32_t m_iDifficulty;  // 0 to 2
    bool m_bSpareFlag;
    bool m_bWet;
    int32_t m_iVehicleSetupArg;
    // The career mode of the race the settings were made from (the career's numbering: 3
    // Instant Action, 5 Tutorial, ...); the cars' play rules follow it. -1: a race not
    // made from a career.
    int32_t m_iCareerMode = -1;

    bool IsTutorial() const { return (m_uiRaceKind & kKindTutorial) != 0; }
    // The race has a ghost car (a time attack); whether it is shown is m_bGhostEnabled.
    bool HasGhost() const { return (m_uiRaceKind & kKindTimeAttack) != 0; }
};
