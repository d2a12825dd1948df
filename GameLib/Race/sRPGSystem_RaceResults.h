// A driver's results of one race: what the career takes over afterwards (statistics,
// the challenge outcome, conditions, times). The play component fills most of it, the
// computer driver's check-point code the challenge fields.
//
// The record keeps one speed for every check point a track can number (indices 0 to 254;
// 255 means none), so that a check point beyond the fifth, or a speed zone's end in
// sector mode (index up to twice the entry count), has a place of its own. The replay
// image of the record (kReplaySize bytes, big-endian, inside a car's state record) keeps
// the first kReplayCheckPointSpeeds of them, which is all a challenge's entries use.
#pragma once
#include <cstdint>

class CQW_BEReader;
class CQW_BEWriter;

struct sRPGSystem_RaceResults {
    static constexpr int kMaxCheckPoints = 255;
    static constexpr int kReplayCheckPointSpeeds = 5;
    static constexpr unsigned int kReplaySize = 100;

    // ucFlags
    enum : uint8_t {
        kFlagBestLap = 0x80,       // the car set the race's best lap
        kFlagCleanRace = 0x40,
        kFlagResultCopy = 0x20,
        kFlagNitroUsed = 0x10,
        kFlagConditionOut = 0x08,  // car condition exhausted
        kFlagStarted = 0x04,
        kFlagOnTrack = 0x02,
    };

    uint8_t ucFlags;
    int8_t cPosition;             // rank, 0 = first; -1 before the first ranking
    uint8_t ucEndReason;          // the challenge outcome (8 = broke down)
    uint8_t ucCleanLaps;
    uint8_t ucLapsLed;
    uint8_t ucBestLaps;
    uint8_t ucOvertakes;          // the car has overtaken (count)
    uint8_t ucCunningOvertakes;   // made from a slipstream
    uint8_t ucTimesOvertaken;
    uint8_t ucKOInflicted;        // knock-outs dealt
    uint8_t ucCarsKnockedOut;     // distinct cars knocked out
    uint8_t ucTimesKnockedOut;    // the car was knocked out (count)
    uint8_t ucCarsPsychedOut;     // intimidations dealt
    uint8_t ucCheckPointsPassed;  // check points passed at speed
    int16_t sLapsCompleted;
    float fThrottleTime;
    float fDraftTime;
    float fLeadTime;
    float fIntimidationTime;
    float fBrakingTime;       // seconds of braking
    float fNitroTime;         // seconds of nitro
    float fCarCondition;
    float fChallengeDamage;   // damage of the kinds the no-damage rules forbid
    float fDriverCondition;
    float fDistanceDriven;
    float fDistanceToDrive;   // when the race ended; 0 for a finished car
    float fTopSpeed;
    float fBestLapTime;       // 999999 = none
    float afBestLapSplit[2];
    float afCheckPointSpeed[kMaxCheckPoints];  // 999999 for a check point never reached
    float fRaceTime;

    // The replay image, field by field.
    void WriteReplay(CQW_BEWriter& out) const;
    void ReadReplay(CQW_BEReader& in);
};
