// The vehicle record of a car's property files: mass and inertia, steering, brakes,
// aerodynamics, centre of gravity and slipstream. The fields are read from record files
// by name (text form) or in descriptor order (binary forms), and the descriptor order is
// not the order of the fields in memory: files written before a field was moved keep
// reading the same.
#pragma once
#include "IOLib/CRWStruct.h"

struct SVehicleProperties {
    float fCameraOffsetX;
    float fCameraOffsetY;
    float fCameraOffsetZ;
    int iIterations;  // physics sub-steps of one game step
    float fZarizPitch;
    float fZarizRoll;
    float fMass;
    float fInertiaX;
    float fInertiaY;
    float fInertiaZ;
    float fWheelDistanceX;
    float fWheelDistanceZ;
    float fMinSteerRadius;
    float fSteerSpeedLimit;
    float fSteerResponse;
    float fSteerStraightResponse;
    float fBrakeSteerResponse;
    float fLoadSteerResponse;
    float fBrakeSteerSmorzer;
    float fAccelSteerSmorzer;
    float fSteerStraightRadiusThreshold;
    float fSteerTurnRadiusThreshold;
    float fSplineAheadDistance;
    float fRadiusStraight;
    float fRadiusTurn;
    float fSteerLimiterChangeUp;
    float fSteerLimiterChangeDown;
    float fSteerChangeUp;
    float fSteerChangeDown;
    float fSteerChangeInvert;
    int iSteerChangeMode;
    int iCounterSteerHelp;
    int iCounterSteerThreshold;
    float fCounterSteerTimer;
    float fCounterSteerDeltaAngle;
    float fCounterSteerMinSlipAngle;
    float fCounterSteerSlipDiffAngle;
    float fAirDrag;
    float fFrontLift;
    float fRearLift;
    float fFrontAntiRollBar;
    float fRearAntiRollBar;
    float fDifferential;
    float fLockThreshold;
    float fDonutMultiplier;
    float fBrakeBalance;
    float fBrakeReverseTime;
    float fTCSCoeff;
    float fCGHeight;
    float fCGPosition;
    float fWeightDPFront;
    float fMinCunningSpeed;
    float fMinSlipStreamSpeed;
    float fMaxSlipStreamSpeed;
    float fMinSlipstreamDistance;
    float fSlowMaxSlipstreamDistance;
    float fMaxSlipstreamDistance;
    float fSlowMaxSlipstreamSideDistance;
    float fMaxSlipstreamSideDistance;
    float fBrakeForce;
};

constexpr int kNumVehiclePropertyFields = 60;
extern const CRWStruct::SField g_asVehicleProperties[kNumVehiclePropertyFields];
extern const CRWStruct::SStruct g_sVehicleProperties;

// Writes the built-in value of every described field.
void SetDefaultVehicleProperties(SVehicleProperties* properties);
