// The rules of a career challenge as a race carries them: the race set-up copies the
// selected race's challenge parameters into this block at the front of the race
// settings, and the computer drivers' check-point code watches the human car against it.
// The AI reaches the block through a pointer to the settings' front, so it stays the
// settings' first member and keeps this order.
#pragma once
#include <cstdint>

// One "CheckPointSpeeds" entry: distances from the start line (metres) and a speed (m/s).
struct SQW_CheckPointSpeed {
    float fStart;
    float fEnd;
    float fSpeed;
};

struct SQW_ChallengeSettings {
    static constexpr int kMaxCheckPoints = 5;

    bool m_bChallenge;                // the race is a challenge: the rules below apply
    bool m_bNoOvertake;               // "NoOvertake"
    bool m_bMinPosEndsRace;           // "MinPos" with its "EndRace"
    bool m_bNoKO;                     // "NoKO"
    bool m_bKOAllEndsRace;            // knock every opponent out
    bool m_bIntimidateAllEndsRace;    // intimidate every opponent
    bool m_bCheckPointsEndRace;       // "CheckPointSpeeds" with its "EndRace"
    bool m_bBrakingChallenge;         // "BrakingSecs"
    bool m_bSplineDistanceChallenge;  // "SplineDistance"
    bool m_bCheckPointChallenge;      // "CheckPointSpeeds": the challenge has speed check points
    bool m_bCarConditionChallenge;    // "CarCondition"
    bool m_bCheckPointNoEnd;          // the end is reported after the rewind's duration (set-up: false)
    bool m_bReportSplits;             // every passed check point is reported (set-up: true)
    bool m_bNitroChallenge;           // "NitroSecs"
    uint8_t m_uiNoDamageMask;         // 1 "NoDamageOff", 2 "NoDamageEnv", 4 "NoDamageOpp"
    uint8_t m_uiMinPosRank;           // best rank that counts, 0 = the lead (set-up: 0)
    float m_fMinCarCondition;         // set-up: 0.0
    float m_fNoDamageLimit;           // set-up: 1.0
    float m_fSplineDistance;          // metres from the guide line
    float m_fStartLineDistance;       // "StarLineDist"
    float m_fBrakingSecs;             // braking allowance, seconds
    float m_fNitroSecs;               // nitro target, seconds
    int32_t m_iNumCheckPoints;        // entries used, 0 to kMaxCheckPoints
    SQW_CheckPointSpeed m_aCheckPoints[kMaxCheckPoints];
    bool m_bSpeedInKmh;               // the speed check shows km/h (else mph)
};
