/*
 * Maps the wheel record to its form in the property files and supplies its built-in values. One
 * descriptor serves three records in turn: the base for both axles, then the front and the rear,
 * each started as a copy of the finished base. The defaults are therefore written to the base only
 * and reach both axles through that copy.
 */
#include "GameLib/Vehicle/SWheelProperties.h"

#include <cstddef>

// The kind is fixed to float and the count to 1, so an int or array member would need a macro with
// more parameters, as the engine table has.
#define TYRE_FIELD(name) {#name, CRWStruct::eKind_Float, offsetof(SWheelProperties, name), nullptr, 1}

// Descriptor order: the order of the binary forms.
const CRWStruct::SField g_asTyreProperties[kNumTyrePropertyFields] = {
    TYRE_FIELD(fSpringStiffness),
    TYRE_FIELD(fMaxTravel),
    TYRE_FIELD(fMaxSpeed),
    TYRE_FIELD(fCompressionMaxForce),
    TYRE_FIELD(fCompressionSlope),
    TYRE_FIELD(fReboundMaxForce),
    TYRE_FIELD(fReboundSlope),
    TYRE_FIELD(fContactThreshold),
    TYRE_FIELD(fGrip),
    TYRE_FIELD(fBrakeGrip),
    TYRE_FIELD(fSideGripMultiplier),
    TYRE_FIELD(fExtraGrip),
    TYRE_FIELD(fTraction),
    TYRE_FIELD(fTractiveSlipThreshold),
    TYRE_FIELD(fTractivePeakValue),
    TYRE_FIELD(fBrakeTractivePeakValue),
    TYRE_FIELD(fTractivePeakReduction),
    TYRE_FIELD(fBrakeTractivePeakReduction),
    TYRE_FIELD(fTractivePeakWetCoeff),
    TYRE_FIELD(fSpinRatioThreshold),
    TYRE_FIELD(fCorneringSlipThreshold),
    TYRE_FIELD(fCorneringPeakValue),
    TYRE_FIELD(fInertia),
    TYRE_FIELD(fMass),
    TYRE_FIELD(fRadius),
    TYRE_FIELD(fAcquaPlaningSpeed),
    TYRE_FIELD(fAcquaPlaningDragSpeedMult),
    TYRE_FIELD(fAcquaPlaningStartDelay),
};

#undef TYRE_FIELD

const CRWStruct::SStruct g_sTyreProperties = {sizeof(SWheelProperties), kNumTyrePropertyFields, g_asTyreProperties};

void SetDefaultWheelProperties(SWheelProperties* p) {
    p->fSpringStiffness = 50000.0f;
    p->fMaxTravel = 0.1f;
    p->fMaxSpeed = 10.0f;
    p->fCompressionMaxForce = -1.0f;
    p->fCompressionSlope = 6.0f;
    p->fReboundMaxForce = -1.0f;
    p->fReboundSlope = 3.0f;
    p->fContactThreshold = 0.05f;
    // The career multiplies fGrip and fBrakeGrip by the same factor: 1.1 turns 2.1 into 2.31.
    p->fGrip = 2.1f;
    p->fBrakeGrip = 2.1f;
    p->fExtraGrip = 0.0f;
    p->fSideGripMultiplier = 1.0f;
    // Above 0 in the base, so both axles count as driven unless a file gives one of them 0 or
    // less.
    p->fTraction = 1.0f;
    p->fTractiveSlipThreshold = 0.2f;
    p->fTractivePeakValue = 1.5f;
    p->fBrakeTractivePeakValue = 1.5f;
    p->fTractivePeakReduction = 0.5f;
    p->fBrakeTractivePeakReduction = 0.5f;
    p->fTractivePeakWetCoeff = 1.0f;
    p->fSpinRatioThreshold = 1.01f;
    p->fCorneringSlipThreshold = 0.2f;
    p->fCorneringPeakValue = 1.25f;
    p->fInertia = 3.0f;
    p->fMass = 25.0f;
    p->fRadius = 0.25f;
    p->fAcquaPlaningSpeed = 30.0f;
    p->fAcquaPlaningDragSpeedMult = 0.7f;
    p->fAcquaPlaningStartDelay = 0.2f;
}
