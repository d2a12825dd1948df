// The career values the tests' drivers get, as tests/GameLib/Rigs/OvalRace.h gives them:
// every scaling factor of the car's files 1, the car's condition out of 100 with 100
// left, vision points 100 refilled at 1 a second, the drivers' thresholds and distances,
// no team.
#pragma once

#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

namespace GameLibTest {

inline void SetCareerValues(CVehicleCfg& cfg) {
    sQW_RPGGameParameters& career = cfg.m_oGameParams;
    career.fCarBrakingForce = career.fCarGrip = career.fCarSteering = career.fCarTorque = 1.0f;
    career.fShiftGearsTime = career.fGearFinalRatio = career.fSpringStifness = 1.0f;
    career.fMaxVelMult = 1.0f;
    career.fThrottleTresholdInvRadiusLimit = 0.002f;
    career.fSplineThrottleMult = 0.05f;
    career.fCarConditionMax = 100.0f;
    career.fVisionPoints = 100.0f;
    career.fVisionRegenRate = 1.0f;
    career.fLosedCtrTreshold = 0.3f;
    career.fNoBrakeDistance = 1000.0f;
    career.fLeaveDefenseDistance = 2.0f;
    career.fDefenseSteerMult = 0.05f;
    career.fKOSpeedMult = 0.5f;
    career.iTeamId = -1;
    cfg.m_oRaceResults.fCarCondition = 100.0f;
    cfg.m_oRaceResults.fDriverCondition = 100.0f;
}

}  // namespace GameLibTest
