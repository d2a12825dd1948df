/*
 * Maps the vehicle record to its form in the property files and supplies the values used where no
 * file gives one. Each table entry ties a field's name and kind to its offset, so table order and
 * memory order can differ: fFrontAntiRollBar follows the inertias in the table but fRearLift in
 * memory. ReadVehicleProperties writes the defaults first and then reads each open file through
 * g_sVehicleProperties, which WriteVehicleProperties uses too. Moving a table entry changes how
 * existing binary files are read.
 */
#include "GameLib/Vehicle/SVehicleProperties.h"

#include <cstddef>

// The compiler works out the offset, so a member can move within the struct without a change to
// the table. The kind is given by hand and must match the member's type: iIterations needs
// eKind_Int. The count is 1 because this record holds no arrays.
#define VEHICLE_FIELD(kind, name) {#name, CRWStruct::kind, offsetof(SVehicleProperties, name), nullptr, 1}

// Descriptor order: the order of the binary forms.
const CRWStruct::SField g_asVehicleProperties[kNumVehiclePropertyFields] = {
    VEHICLE_FIELD(eKind_Float, fCameraOffsetX),
    VEHICLE_FIELD(eKind_Float, fCameraOffsetY),
    VEHICLE_FIELD(eKind_Float, fCameraOffsetZ),
    VEHICLE_FIELD(eKind_Int, iIterations),
    VEHICLE_FIELD(eKind_Float, fZarizPitch),
    VEHICLE_FIELD(eKind_Float, fZarizRoll),
    VEHICLE_FIELD(eKind_Float, fMass),
    VEHICLE_FIELD(eKind_Float, fInertiaX),
    VEHICLE_FIELD(eKind_Float, fInertiaY),
    VEHICLE_FIELD(eKind_Float, fInertiaZ),
    VEHICLE_FIELD(eKind_Float, fFrontAntiRollBar),
    VEHICLE_FIELD(eKind_Float, fRearAntiRollBar),
    VEHICLE_FIELD(eKind_Float, fDifferential),
    VEHICLE_FIELD(eKind_Float, fLockThreshold),
    VEHICLE_FIELD(eKind_Float, fDonutMultiplier),
    VEHICLE_FIELD(eKind_Float, fWheelDistanceX),
    VEHICLE_FIELD(eKind_Float, fWheelDistanceZ),
    VEHICLE_FIELD(eKind_Float, fMinSteerRadius),
    VEHICLE_FIELD(eKind_Float, fSteerSpeedLimit),
    VEHICLE_FIELD(eKind_Float, fSteerResponse),
    VEHICLE_FIELD(eKind_Float, fSteerStraightResponse),
    VEHICLE_FIELD(eKind_Float, fSteerStraightRadiusThreshold),
    VEHICLE_FIELD(eKind_Float, fSteerTurnRadiusThreshold),
    VEHICLE_FIELD(eKind_Float, fSplineAheadDistance),
    VEHICLE_FIELD(eKind_Float, fRadiusStraight),
    VEHICLE_FIELD(eKind_Float, fRadiusTurn),
    VEHICLE_FIELD(eKind_Float, fBrakeSteerResponse),
    VEHICLE_FIELD(eKind_Float, fBrakeSteerSmorzer),
    VEHICLE_FIELD(eKind_Float, fAccelSteerSmorzer),
    VEHICLE_FIELD(eKind_Float, fLoadSteerResponse),
    VEHICLE_FIELD(eKind_Float, fSteerLimiterChangeUp),
    VEHICLE_FIELD(eKind_Float, fSteerLimiterChangeDown),
    VEHICLE_FIELD(eKind_Float, fSteerChangeUp),
    VEHICLE_FIELD(eKind_Float, fSteerChangeDown),
    VEHICLE_FIELD(eKind_Float, fSteerChangeInvert),
    VEHICLE_FIELD(eKind_Int, iSteerChangeMode),
    VEHICLE_FIELD(eKind_Int, iCounterSteerHelp),
    VEHICLE_FIELD(eKind_Int, iCounterSteerThreshold),
    VEHICLE_FIELD(eKind_Float, fCounterSteerTimer),
    VEHICLE_FIELD(eKind_Float, fCounterSteerDeltaAngle),
    VEHICLE_FIELD(eKind_Float, fCounterSteerMinSlipAngle),
    VEHICLE_FIELD(eKind_Float, fCounterSteerSlipDiffAngle),
    VEHICLE_FIELD(eKind_Float, fBrakeBalance),
    VEHICLE_FIELD(eKind_Float, fBrakeReverseTime),
    VEHICLE_FIELD(eKind_Float, fBrakeForce),
    VEHICLE_FIELD(eKind_Float, fTCSCoeff),
    VEHICLE_FIELD(eKind_Float, fAirDrag),
    VEHICLE_FIELD(eKind_Float, fFrontLift),
    VEHICLE_FIELD(eKind_Float, fRearLift),
    VEHICLE_FIELD(eKind_Float, fCGHeight),
    VEHICLE_FIELD(eKind_Float, fCGPosition),
    VEHICLE_FIELD(eKind_Float, fWeightDPFront),
    VEHICLE_FIELD(eKind_Float, fMinCunningSpeed),
    VEHICLE_FIELD(eKind_Float, fMinSlipStreamSpeed),
    VEHICLE_FIELD(eKind_Float, fMaxSlipStreamSpeed),
    VEHICLE_FIELD(eKind_Float, fMinSlipstreamDistance),
    VEHICLE_FIELD(eKind_Float, fSlowMaxSlipstreamDistance),
    VEHICLE_FIELD(eKind_Float, fMaxSlipstreamDistance),
    VEHICLE_FIELD(eKind_Float, fSlowMaxSlipstreamSideDistance),
    VEHICLE_FIELD(eKind_Float, fMaxSlipstreamSideDistance),
};

#undef VEHICLE_FIELD

// The table's size is fixed by kNumVehiclePropertyFields: a surplus entry does not compile, but a
// missing one leaves a zeroed entry at the end, so the constant and the table must change
// together.
const CRWStruct::SStruct g_sVehicleProperties = {sizeof(SVehicleProperties), kNumVehiclePropertyFields,
                                                 g_asVehicleProperties};

// Files change only the fields they name, so a value set here stands whenever no file names its
// field. A new field needs a line here as well as a table entry, or the caller's zeroing leaves it
// at 0.
void SetDefaultVehicleProperties(SVehicleProperties* p) {
    p->fCameraOffsetX = 0.0f;
    p->fCameraOffsetY = 0.0f;
    p->fCameraOffsetZ = 0.0f;
    p->iIterations = 1;
    p->fZarizPitch = 0.0f;
    p->fZarizRoll = 1.0f;
    // The car figures divide fMaxTorque by this: 500 / 2000 gives 0.25 with the built-in engine.
    p->fMass = 2000.0f;
    // ReadVehicleProperties repeats these three inertias to replace values of 0 or less from a
    // file, so a change here must be made there too.
    p->fInertiaX = 1.2f;
    p->fInertiaY = 1.3f;
    p->fInertiaZ = 0.4f;
    p->fWheelDistanceX = -1.0f;
    p->fWheelDistanceZ = -1.0f;
    // The career divides this by fCarSteering: a factor of 1.25 turns 5.0 into 4.0.
    p->fMinSteerRadius = 5.0f;
    p->fSteerSpeedLimit = 999999.0f;
    p->fSteerResponse = 1.5f;
    p->fSteerStraightResponse = -1.0f;
    p->fBrakeSteerResponse = 1.0f;
    p->fLoadSteerResponse = 1.0f;
    p->fBrakeSteerSmorzer = 0.0f;
    p->fAccelSteerSmorzer = -1.0f;
    p->fSteerStraightRadiusThreshold = 300.0f;
    p->fSteerTurnRadiusThreshold = 300.0f;
    p->fSplineAheadDistance = 10.0f;
    p->fRadiusStraight = 1000.0f;
    p->fRadiusTurn = 100.0f;
    p->fSteerLimiterChangeUp = 0.08f;
    p->fSteerLimiterChangeDown = 1.0f;
    p->fSteerChangeUp = 0.04f;
    p->fSteerChangeDown = 0.4f;
    p->fSteerChangeInvert = 0.4f;
    p->iSteerChangeMode = 1;
    p->iCounterSteerHelp = 0;
    p->iCounterSteerThreshold = 30;
    p->fCounterSteerTimer = 1.0f;
    p->fCounterSteerDeltaAngle = -0.1f;
    p->fCounterSteerMinSlipAngle = 0.15f;
    p->fCounterSteerSlipDiffAngle = 0.1f;
    p->fAirDrag = 0.35f;
    p->fFrontLift = 0.1f;
    p->fRearLift = 0.1f;
    p->fFrontAntiRollBar = 0.0f;
    p->fRearAntiRollBar = 0.0f;
    p->fDifferential = 1.0f;
    p->fLockThreshold = 0.8f;
    p->fDonutMultiplier = 1.0f;
    p->fBrakeBalance = 0.4f;
    p->fBrakeReverseTime = 1.0f;
    p->fTCSCoeff = 0.5f;
    p->fCGHeight = 0.1f;
    p->fCGPosition = 0.0f;
    p->fWeightDPFront = -11.0f;
    p->fMinCunningSpeed = 120.0f;
    p->fMinSlipStreamSpeed = 50.0f;
    p->fMaxSlipStreamSpeed = 200.0f;
    p->fMinSlipstreamDistance = 0.0f;
    p->fSlowMaxSlipstreamDistance = 10.0f;
    p->fMaxSlipstreamDistance = 100.0f;
    p->fSlowMaxSlipstreamSideDistance = 1.0f;
    p->fMaxSlipstreamSideDistance = 8.0f;
    // The career multiplies this by fCarBrakingForce: a factor of 1.2 gives 12000.
    p->fBrakeForce = 10000.0f;
}
