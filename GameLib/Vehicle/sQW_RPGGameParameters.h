// A car's race parameters: what the career makes of the driver, the car and the gear
// fitted to it for one race. The race set-up fills one per car (inside the car's
// configuration); the car's physics, play and AI components read it during the race.
// A ghost keeps these 188 bytes in its header, so that the ghost car can be rebuilt
// with the parameters it was driven with.
//
// Seven of the values scale the car's property files when the car is read
// (ReadVehicleProperties): grip, suspension, brakes, steering, torque, shift time and
// final ratio.
#pragma once
#include <cstdint>

struct sQW_RPGGameParameters {
    float fDriverConditionStart;
    float fDriverConditionMax;
    float fDriverConditionRegen;
    float fTigerPointsMax;  // the rewind talent
    float fTigerPointsRegen;
    float fVisionPoints;  // the nitro tank
    float fVisionRegenRate;  // nitro refilled per second
    float fIntimidationRange;
    float fIntimidationPower;
    float fOppConditionView;
    float fVisionClarity;
    float fCrashEffectTime;
    float fCarConditionMax;
    float fCarConditionStart;
    float fCarConditionDamage;
    float fCrashMinDamage;
    float fCrashMaxDamage;
    float fCarBrakingForce;  // multiplies fBrakeForce
    float fCarGrip;  // multiplies both axles' fGrip and fBrakeGrip
    float fCarSteering;  // divides fMinSteerRadius
    float fCarTorque;  // multiplies fMaxTorque
    float fShiftGearsTime;  // divides fShiftTime
    bool bSpareFlag;
    float fCrashIntensity;
    float fSlipstreamGraceTime;  // seconds the slipstream's pull fades over
    float fKOTimeMult;
    float fConditionDamageMult;
    float fCunningValidTime;
    float fGearFinalRatio;  // multiplies fFinalRatio
    float fSpringStifness;  // multiplies both axles' fSpringStiffness
    // The computer driver's style.
    bool bDefensive;
    bool bIntimidator;
    float fDefenseSteerMult;
    float fLeaveDefenseDistance;
    float fAttackAfterKO;
    float fOpponentKOTime;
    float fKOSpeedMult;
    float fKOSteerRumorEntity;
    float fSplineThrottleMult;
    float fRegainCtrSteerMult;
    float fLosedCtrTreshold;
    int32_t iTeamId;  // -1: no team
    bool bAvoidAfterOvertake;
    bool bGuardRailTrack;
    float fNoBrakeDistance;
    float fThrottleTresholdInvRadiusLimit;
    float fErrorFirstPosition;
    float fProbErrFirstPosition;
    float fMaxVelMult;
};

static_assert(sizeof(sQW_RPGGameParameters) == 188, "a ghost header keeps the race parameters in 188 bytes");
