// A car's race parameters from the career: its driver's conditions, talents and
// reactions, its car's condition and handling multipliers, and the computer driver's
// character. The race set-up fills one inside each car's configuration; the play
// component, the computer driver and the car physics read it.
#pragma once
#include <cstdint>

struct sQW_RPGRaceParameters {
    float fDriverConditionStart;
    float fDriverConditionMax;
    float fDriverConditionRegen;
    float fTigerPointsMax;
    float fTigerPointsRegen;
    float fVisionPoints;     // the nitro tank
    float fVisionRegenRate;  // nitro refill per second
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
    float fCarBrakingForce;
    float fCarGrip;
    float fCarSteering;
    float fCarTorque;
    float fShiftGearsTime;
    bool bSpareFlag;
    float fCrashIntensity;
    float fSlipstreamGraceTime;  // the slipstream fade time
    float fKOTimeMult;
    float fConditionDamageMult;
    float fCunningValidTime;
    float fGearFinalRatio;
    float fSpringStifness;
    // The computer driver's character ("AIParams").
    bool bDefensive;
    bool bIntimidator;
    float fDefenseSteerMult;
    float fLeaveDefenseDistance;
    float fAttackAfterKO;
    float fOpponentKOTime;  // "KO_Count"
    float fKOSpeedMult;
    float fKOSteerRumorEntity;
    float fSplineThrottleMult;
    float fRegainCtrSteerMult;
    float fLosedCtrTreshold;
    int32_t iTeamId;  // -1 without a team
    bool bAvoidAfterOvertake;
    bool bGuardRailTrack;
    float fNoBrakeDistance;
    float fThrottleTresholdInvRadiusLimit;
    float fErrorFirstPosition;
    float fProbErrFirstPosition;
    float fMaxVelMult;
};
