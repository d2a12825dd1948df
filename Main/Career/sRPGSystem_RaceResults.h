// The result of one driver in one career race, as the career reads it: the race layer
// fills one per human and per opponent at the end of a career race (from each car's own
// record of the race, GameLib's sRPGSystem_RaceResults, whose bytes go into replays),
// and the career, the result screens and the track records read it. The career keeps
// its record in a namespace of its own, so that both keep their name.
#pragma once
#include <cstdint>

namespace RPG {

struct sRPGSystem_RaceResults {
    static constexpr int kRaceLayerValues = 20;

    int32_t iPosition = 0;     // finishing position, 0 = first
    float fTotalTime = 0.0f;   // race time, seconds
    float fLapBestTime = 0.0f;  // best lap, seconds
    bool bRaceRecord = false;  // set by the career for the driver of the race's new best race time
    bool bCleanRace = false;
    bool bNoTiger = false;  // the rewind talent was not used
    int32_t iNOfCleanLaps = 0;
    int32_t iSecondsLeading = 0;
    int32_t iLapsLeading = 0;
    int32_t iNOfLapRecordSettings = 0;
    int32_t iSecondsInIntimidation = 0;
    int32_t iNOfOvertakes = 0;
    int32_t iNOfCunningOvertakes = 0;
    int32_t iNOfPsycheOut = 0;
    int32_t iSecondsDraft = 0;
    int32_t iSecondsTiger = 0;
    float fDistance = 0.0f;  // metres driven
    bool bCrash = false;
    float fMaxSpeed = 0.0f;
    int32_t iNOfLowDriverCondition = 0;  // times the driver's condition ran low
    bool bFinished = false;
    float fBestLapFirstSector = 0.0f;
    float fBestLapSecondSector = 0.0f;
    float fCarCondition = 0.0f;  // left at the end; 0 = car destroyed
    int32_t iCheckPointsPassed = 0;
    // Kept by the race layer for its own use; the career does not read them.
    int32_t aiRaceLayerValues[kRaceLayerValues] = {};
    bool bRaceLayerFlag = false;
    float fDistanceLeft = 0.0f;  // race distance still to drive when the race ended; 0 = finished
    int32_t iOpponentsKOd = 0;           // for the challenge condition KOAll
    int32_t iOpponentsIntimidated = 0;   // for IntimidateAll
    int32_t iRaceLayerCount = 0;
    float fConditionAtFinish = 0.0f;     // the driver's condition at the finish
    bool bChallengeFailed = false;       // a condition failed during the race ...
    int32_t iFailedCondition = 0;        // ... this one
    int32_t iLapsCompleted = 0;
};

}  // namespace RPG
