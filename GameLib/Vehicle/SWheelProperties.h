// The wheel record of a car's property files: suspension, tyre grip and traction curve,
// the wheel's own mass and size, and aquaplaning. A property file holds three of them: a
// base record for both axles, then the front axle's and the rear axle's changes.
#pragma once
#include "IOLib/CRWStruct.h"

struct SWheelProperties {
    float fSpringStiffness;
    float fMaxTravel;
    float fMaxSpeed;
    float fCompressionMaxForce;
    float fCompressionSlope;
    float fReboundMaxForce;
    float fReboundSlope;
    float fContactThreshold;
    float fGrip;
    float fBrakeGrip;
    float fExtraGrip;
    float fSideGripMultiplier;
    float fTraction;  // greater than 0: the axle is driven
    float fTractiveSlipThreshold;
    float fTractivePeakValue;
    float fBrakeTractivePeakValue;
    float fTractivePeakReduction;
    float fBrakeTractivePeakReduction;
    float fTractivePeakWetCoeff;
    float fSpinRatioThreshold;
    float fCorneringSlipThreshold;
    float fCorneringPeakValue;
    float fInertia;
    float fMass;
    float fRadius;
    float fAcquaPlaningSpeed;
    float fAcquaPlaningDragSpeedMult;
    float fAcquaPlaningStartDelay;
};

constexpr int kNumTyrePropertyFields = 28;
extern const CRWStruct::SField g_asTyreProperties[kNumTyrePropertyFields];
extern const CRWStruct::SStruct g_sTyreProperties;

// Writes the built-in value of every described field.
void SetDefaultWheelProperties(SWheelProperties* properties);
