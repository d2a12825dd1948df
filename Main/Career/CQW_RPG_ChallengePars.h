// The challenge conditions of a career race ("Races.xml"): which conditions are on, the
// layout of each, their values, the guide line's look and the check points. The race's
// challenge logic and the career's result check read them (CQW_RPG_Race).
#pragma once
#include <cstdint>

struct CQW_RPG_ChallengePars {
    // Condition indices, shared by the on flags, the layouts and the race's results.
    enum ECondition {
        eDriverCondPercRed = 0,
        eStartDriverCond = 1,
        eTimeLimit = 2,
        eMinPos = 3,
        eKOAll = 4,
        eIntimidateAll = 5,
        eNoOvertake = 6,
        eNoKO = 7,
        eNoDamage = 8,
        eDriverCondFinish = 9,
        eCarCondition = 10,
        eDraftingSecs = 11,
        eBrakingSecs = 12,
        eCheckPointSpeeds = 13,
        eSplineDistance = 14,
        eNoTiger = 15,
        eNOfLapsToReach = 16,
        eNOfCunningOvertakes = 17,
        eNitroSecs = 18,
        kNConditions = 19,
    };
    // Bits of the no-damage mask.
    enum : uint8_t { eNoDamageOff = 1, eNoDamageEnv = 2, eNoDamageOpp = 4 };
    static constexpr int kMaxCheckPoints = 50;

    bool abOn[kNConditions] = {};
    int32_t aiLayout[kNConditions] = {};
    bool bMinPosEndRace = false;
    bool bCheckPointsEndRace = false;
    float fDriverCondPercRed = 0.0f;
    float fStartDriverCond = 0.0f;
    float fTimeLimit = 0.0f;
    int32_t iMinPos = 0;
    uint8_t ucNoDamageMask = 0;
    float fDriverCondFinish = 0.0f;
    float fDraftingSecs = 0.0f;
    float fBrakingSecs = 0.0f;
    float fNitroSecs = 0.0f;
    float fSplineDistance = 4.0f;
    float fStarLineDist = 10.0f;
    float fSplineThreshOk = 3.5f;
    float fSplineThreshKO = 0.8f;
    uint32_t uSplineColorOk = 0xD2C8C878u;
    uint32_t uSplineColorKO = 0xFF000078u;
    float fSplineWidth = 0.2f;
    float fSplineTrackOffset = 0.06f;
    float fCarCondition = 0.0f;
    int32_t iNOfCheckPoints = 0;
    int32_t iNOfLapsToReach = 0;
    int32_t iNOfCunningOvertakes = 0;
    float fSpeedCap = 0.0f;  // m/s
    // Per check point: two values as read (the race's challenge logic reads them), then a
    // speed in m/s.
    float aafCheckPoints[kMaxCheckPoints][3] = {};
};
