/*
 * Sets a simulated car up from its property records, and saves and restores its moving state. Init
 * drives the set-up: ReadProperties fills the m_oRead records, then ApplyProperties copies them
 * into working records and converts those into the limits, reciprocals and metres per second used
 * while driving. The read records stay unconverted, so a later application starts from file values
 * again. The wheel models' positions must be in place before Init, because the suspension geometry
 * is measured from them. SaveData and RestoreData exchange the state with a plain status record,
 * and RestoreData rebuilds what that record does not hold.
 */
#include "GameLib/Vehicle/CVehicle.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Core/CLog.h"
#include "Core/GQuaternion.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

using NOX::GVector3;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979323846f;
const char kModulatorFile[] = "Data\\Cars\\Standard\\WheelsModulators.xml";
const char* const kModulatorRows[CQW_SteeringWheelMod::kRows] = {"Easy", "Medium", "Pro"};

float Clamp(float value, float low, float high) {
    if (value < low) return low;
    return value > high ? high : value;
}

float AtLeast(float value, float low) { return value < low ? low : value; }

// The tag of an element in the XML layer's present character mode.
std::string TagOf(CQW_AbsXmlElement* element) {
    return CQW_XmlTextConv::CallerToUtf8(element->GetTagName(nullptr, 0), CQW_AbsXmlMng::s_bUnicode);
}

}  // namespace

// The clearing covers the whole struct, so it must stay plain data. The four factors that rest at
// 1 are set afterwards, since the clearing would wipe them.
void CVehicle::SDrivingState::Reset() {
    std::memset(this, 0, sizeof *this);
    fTCSFactor = 1.0f;
    fGripFactor = 1.0f;
    fTractionFactor = 1.0f;
    fSlipstreamFadeStart = 1.0f;
}

// Leaves the car at rest with built-in property records, switched on, with every wheel tied to it.
// The working record is a raw copy here; the conversions wait for ApplyProperties.
CVehicle::CVehicle()
    : m_fBrakeForce(0.0f),
      m_fHandBrakeForce(0.0f),
      m_fDrivenWheelShare(0.25f),
      m_uiFlags(0),
      m_fDragFactor(0.0f),
      m_fSteerLimit(0.0f),
      m_uiControllerCfg(0),
      m_fSubStep(0.01f),
      m_fTrackWidth(0.0f),
      m_fHeightOffset(0.0f),
      m_fWheelBase(0.0f),
      m_aucControls(),
      m_oEngine(),
      m_oRPGBase(),
      m_oSteeringMod(),
      m_iIndex(-1),
      m_oState(),
      m_pRace(nullptr),
      m_vCGOffset(GVector3::ZERO),
      m_vWeight(GVector3::ZERO),
      m_fWeight2(0.0f),
      m_pCfg(nullptr),
      m_pRPGParams(nullptr),
      m_iCameraMode(4),
      m_bTCS(false),
      m_bABS(false),
      m_fAngularLimitScale(0.0f),
      m_fAngularLimit(0.0f),
      m_szName(),
      m_bWet(false),
      m_ucSurfaceCount(0),
      m_fSlipstreamSpeedScale(0.0f) {
    reset();
    // reset leaves the momentum alone, so it is cleared separately, and before UpdateAuxVars runs
    // on the new state.
    m_vMomentum = GVector3::ZERO;
    UpdateAuxVars();
    m_aucControls[eControl_Active] = 1;
    m_aucControls[eControl_Enabled] = 1;
    m_oState.Reset();
    SetDefaultVehicleProperties(&m_oReadVehicle);
    SetDefaultWheelProperties(&m_oReadFront);
    m_oReadRear = m_oReadFront;
    SetDefaultEngineProperties(&m_oReadEngine);
    m_oProperties = m_oReadVehicle;
    // The car models confirm these when they load; a car is usable before that.
    for (int i = 0; i < kNumWheels; ++i) {
        m_aoWheels[i].m_pVehicle = this;
        m_aoWheels[i].m_iIndex = i;
    }
}

CVehicle::~CVehicle() {}

void CVehicle::SetCarActive(bool on) {
    m_aucControls[eControl_Enabled] = on ? 1 : 0;
    m_aucControls[eControl_Active] = on ? 1 : 0;
}

// Adds bits and clears none, except that the human and AI flags displace each other: a car flagged
// AI that is given eFlag_Human ends up human. Passing 0 changes nothing.
void CVehicle::SetFlags(uint32_t flags) {
    if (flags & eFlag_Human) {
        m_uiFlags &= ~eFlag_AI;
    } else if (flags & eFlag_AI) {
        m_uiFlags &= ~eFlag_Human;
    }
    m_uiFlags |= flags;
}

// The amount sits in the upper seven bits, and bit 0 of the control byte is kept. An amount of 10
// on a byte holding 1 gives 1 | 20 = 21. Amounts outside 0 to kPedalMax are clamped before the
// shift.
void CVehicle::SetPedal(EControl pedal, int amount) {
    if (amount < 0) amount = 0;
    if (amount > kPedalMax) amount = kPedalMax;
    m_aucControls[pedal] = static_cast<uint8_t>((m_aucControls[pedal] & 1) | (amount << 1));
}

// Reading must come before applying, and the wheels are initialised after it because their records
// are filled there. A false result means ApplyProperties found no positive wheelbase; the
// remaining steps still run, and the car is then switched off.
bool CVehicle::Init(const char* carName, int index) {
    m_iIndex = index;
    m_oState.Reset();
    reset();
    m_vMomentum = GVector3::ZERO;
    // Turns the body half a turn about the vertical axis, replacing the zero turn reset gave. It
    // precedes UpdateAuxVars so that call sees the new orientation.
    m_qOrientation = NOX::GQuaternion(GVector3::UNIT_Y, kPi, NOX::eEulerRadFlag);
    UpdateAuxVars();

    // Clearing the buffer and copying at most its size less one keeps the name terminated even
    // when it is cut short. A null name leaves it empty.
    std::memset(m_szName, 0, sizeof m_szName);
    if (carName) std::strncpy(m_szName, carName, sizeof m_szName - 1);
    ReadProperties();
    ReadSteeringWheelModulator(kModulatorFile, &m_oSteeringMod);
    const bool applied =
        ApplyProperties(&m_oReadVehicle, &m_oReadFront, &m_oReadRear, &m_oReadEngine, &m_oSteeringMod) != 0;

    for (int control = eControl_Accelerator; control <= eControl_Steering; ++control) m_aucControls[control] = 0;
    m_oState.Reset();
    for (CWheel& wheel : m_aoWheels) {
        wheel.InitStatus(*this);
        wheel.Init(*this);
    }
    m_vPosition = GVector3::ZERO;
    // Full drag; ComputeSlipstream lowers the factor from here. The constructor had left it at 0.
    m_fDragFactor = 1.0f;
    if (!applied) {
        NOX::CLog::OnConsole("CVehicle: car %d (%s) has no positive wheelbase (%f); it is switched off\n", index,
                             m_pCfg ? m_pCfg->m_szCarName : "?", static_cast<double>(m_fWheelBase));
        SetCarActive(false);
    }
    return applied;
}

// Fills the read records in layers: the folder's default file, then the car's own file, then the
// tutorial file when the race is a tutorial. m_oRPGBase is filled on both paths, as
// RestoreRPGProperties takes its values from it.
void CVehicle::ReadProperties() {
    if (!m_pCfg) {
        // Without a configuration there are no files to name: the built-in records.
        SetDefaultVehicleProperties(&m_oReadVehicle);
        SetDefaultWheelProperties(&m_oReadFront);
        m_oReadRear = m_oReadFront;
        SetDefaultEngineProperties(&m_oReadEngine);
        m_oRPGBase = {m_oReadFront.fGrip, m_oReadFront.fBrakeGrip, m_oReadRear.fGrip, m_oReadRear.fBrakeGrip,
                      m_oReadVehicle.fBrakeForce, m_oReadVehicle.fMinSteerRadius};
        return;
    }
    char defaultFile[CVehicleCfg::kPathSize];
    char carFile[CVehicleCfg::kPathSize];
    char extraFile[CVehicleCfg::kPathSize];
    const char* folder = m_pCfg->m_szCarFolder;
    MakeCarPropertyPath(defaultFile, sizeof defaultFile, folder, "Default");
    const bool haveCar = MakeCarPropertyPath(carFile, sizeof carFile, folder, m_pCfg->m_szCarName);
    // The path is built just for a tutorial race. Otherwise extraFile stays unset, and the call
    // below passes null in its place.
    const bool tutorial = m_pRace && m_pRace->IsTutorial() &&
                          MakeCarPropertyPath(extraFile, sizeof extraFile, folder, "Tutorial");
    ReadVehicleProperties(defaultFile, haveCar ? carFile : nullptr, tutorial ? extraFile : nullptr, m_oReadVehicle,
                          m_oReadFront, m_oReadRear, m_oReadEngine, m_pRPGParams, &m_oRPGBase);
}

// Changes just the values the file names, so a missing file, row or key leaves what out already
// held. Once the document is open, each way out closes it.
void CVehicle::ReadSteeringWheelModulator(const char* file, CQW_SteeringWheelMod* out) {
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = xml.OpenRead(file);
    if (!doc) return;
    if (!xml.DoSerialize(doc, false) || !doc->m_poRoot) {
        xml.Close(doc);
        return;
    }
    for (CQW_AbsXmlElement* row = doc->m_poRoot->GetFirstChild(); row; row = row->m_poNextSibling) {
        if (!row->IsTag()) continue;
        const std::string rowName = TagOf(row);
        // Finds the row's index by name: "Medium" gives 1. Reaching kRows means the tag is no
        // known level, and the row is passed over.
        int r = 0;
        while (r < CQW_SteeringWheelMod::kRows && rowName != kModulatorRows[r]) ++r;
        if (r == CQW_SteeringWheelMod::kRows) continue;
        CQW_SteeringWheelMod::SRow& values = out->m_aRows[r];
        for (CQW_AbsXmlElement* key = row->GetFirstChild(); key; key = key->m_poNextSibling) {
            if (!key->IsTag()) continue;
            const std::string name = TagOf(key);
            if (name == "fSteerChangeUpMod") {
                values.fSteerChangeUpMod = key->GetFloat(values.fSteerChangeUpMod, nullptr);
            } else if (name == "fSteerChangeDownMod") {
                values.fSteerChangeDownMod = key->GetFloat(values.fSteerChangeDownMod, nullptr);
            } else if (name == "fSteerChangeInvertMod") {
                values.fSteerChangeInvertMod = key->GetFloat(values.fSteerChangeInvertMod, nullptr);
            } else if (name == "iCounterSteerHelpOvr") {
                values.iCounterSteerHelpOvr = key->GetInt(values.iCounterSteerHelpOvr, nullptr);
            } else if (name == "iSteerChangeModeOvr") {
                values.iSteerChangeModeOvr = key->GetInt(values.iSteerChangeModeOvr, nullptr);
            }
        }
    }
    xml.Close(doc);
}

// Turns the read records into working values. It returns 0 when the wheelbase is not positive,
// with the vehicle record partly converted and the wheels and engine not yet applied, and 1 when
// all is done. Mass and the three inertias must not be zero, since their reciprocals are taken.
int CVehicle::ApplyProperties(const SVehicleProperties* vehicle, const SWheelProperties* front,
                              const SWheelProperties* rear, const SEngineProperties* engine,
                              const CQW_SteeringWheelMod* modulators) {
    SVehicleProperties& p = m_oProperties;
    // Working on a fresh copy matters because the conversions cannot be repeated: a speed divided
    // by 3.6 twice would be wrong.
    p = *vehicle;
    // The final ratio is scaled below, and scaling the caller's record would compound with each
    // application.
    SEngineProperties engineRecord = *engine;

    m_fBrakeForce = p.fBrakeForce * g_fBrakeForceFactor;
    m_fHandBrakeForce = p.fBrakeForce * g_fHandBrakeForceFactor;
    // Inverts the setting: 0 becomes 0.9, 0.5 stays 0.5 and 1 becomes 0.1. Settings outside 0 to 1
    // are held at those ends.
    p.fTCSCoeff = Clamp(0.9f - 0.8f * p.fTCSCoeff, 0.1f, 0.9f);

    // Zero or negative counts become 1, so the division that follows is valid. Four iterations
    // make each sub-step a quarter of the frame time.
    if (p.iIterations < 2) p.iIterations = 1;
    m_fSubStep = g_fFrameTime / static_cast<float>(p.iIterations);

    m_fMass = p.fMass;
    m_fInvMass = 1.0f / p.fMass;
    m_afInvInertia[0] = 1.0f / p.fInertiaX;
    m_afInvInertia[1] = 1.0f / p.fInertiaY;
    m_afInvInertia[2] = 1.0f / p.fInertiaZ;
    m_vWeight = GVector3(0.0f, -kGravity * p.fMass, 0.0f);
    // The square of the weight: a mass of 1000 weighs 9810, and 96236100 is stored.
    m_fWeight2 = (kGravity * p.fMass) * (kGravity * p.fMass);

    p.fFrontAntiRollBar *= 50000.0f;
    p.fRearAntiRollBar *= 50000.0f;
    p.fDifferential = Clamp(p.fDifferential, 0.0f, 1.0f);
    p.fLockThreshold = Clamp(p.fLockThreshold, 0.0f, 1.0f);
    p.fDonutMultiplier = Clamp(p.fDonutMultiplier, 0.0f, 1.0f);

    // Geometry from the wheel models.
    const GVector3& P0 = m_aoWheels[0].m_vModelPosition;
    const GVector3& P1 = m_aoWheels[1].m_vModelPosition;
    const GVector3& P2 = m_aoWheels[2].m_vModelPosition;
    // A positive distance in the record overrides the one measured between the wheel models.
    // Wheels 0 and 1 are the front pair, with wheel 0 at the larger x; wheel 2 stands behind wheel
    // 0.
    m_fTrackWidth = p.fWheelDistanceX > 0.0f ? p.fWheelDistanceX : P0.x - P1.x;
    m_fHeightOffset = P0.y - P2.y;
    m_fWheelBase = p.fWheelDistanceZ > 0.0f ? p.fWheelDistanceZ : P0.z - P2.z;
    // Missing or misplaced wheel models leave no wheelbase, which the set-up divides by.
    if (!(m_fWheelBase > 0.0f)) return 0;
    // A share above -10 places the centre of mass between the axles, and a lower one keeps the
    // file's fCGPosition. The bracket is the rear axle's z after the wheelbase correction. With
    // axles at 1.3 and -1.2, no correction and a share of 0.5, the result is 0.5 x 2.5 - 1.2 =
    // 0.05, midway.
    if (p.fWeightDPFront > -10.0f) {
        p.fCGPosition = p.fWeightDPFront * m_fWheelBase + (P2.z - 0.5f * (m_fWheelBase - (P0.z - P2.z)));
    }
    m_vCGOffset = GVector3(0.0f, p.fCGHeight, p.fCGPosition);

    p.fMinSteerRadius = AtLeast(p.fMinSteerRadius, 0.1f);
    // Wheelbase over radius turns a turning circle into a steering angle, so a wheelbase of 2.5
    // and a radius of 5 give 0.5. The smallest radius is raised to 0.1 first, which keeps the
    // divisor positive.
    m_fSteerLimit = m_fWheelBase / p.fMinSteerRadius;
    // From here on the two thresholds hold angles, not radii. Raising each radius to at least the
    // smallest one keeps either angle from exceeding m_fSteerLimit.
    p.fSteerTurnRadiusThreshold = m_fWheelBase / AtLeast(p.fSteerTurnRadiusThreshold, p.fMinSteerRadius);
    p.fSteerStraightRadiusThreshold = m_fWheelBase / AtLeast(p.fSteerStraightRadiusThreshold, p.fMinSteerRadius);
    p.fRadiusStraight = 1.0f / AtLeast(p.fRadiusStraight, 0.1f);
    p.fRadiusTurn = 1.0f / AtLeast(p.fRadiusTurn, 0.1f);
    if (p.fSplineAheadDistance < 0.0f) p.fSplineAheadDistance = 0.0f;

    // This must come before the counter-steer branch, because a modulator row may replace
    // iCounterSteerHelp.
    ApplySteeringModulators(modulators);

    // Settles the fields the chosen help mode does not use. Modes 1 and 2 keep a timer of at least
    // 0.001, while other values zero the timer and raise the minimum slip angle to 100. A usable
    // threshold remains in mode 1 alone.
    if (p.iCounterSteerHelp == 2) {
        p.iCounterSteerThreshold = -1;
        p.fCounterSteerTimer = AtLeast(p.fCounterSteerTimer, 0.001f);
    } else if (p.iCounterSteerHelp == 1) {
        p.fCounterSteerSlipDiffAngle = 0.0f;
        p.fCounterSteerTimer = AtLeast(p.fCounterSteerTimer, 0.001f);
        if (p.iCounterSteerThreshold > 1000) p.iCounterSteerThreshold = 1000;
    } else {
        p.iCounterSteerThreshold = -1;
        p.fCounterSteerTimer = 0.0f;
        p.fCounterSteerDeltaAngle = 0.0f;
        p.fCounterSteerMinSlipAngle = 100.0f;
        p.fCounterSteerSlipDiffAngle = 0.0f;
    }
    if (p.fBrakeReverseTime < 0.0f) p.fBrakeReverseTime = 0.0f;

    // The wheel records go in first: the gearing loop below and the suspension geometry both read
    // them.
    ApplyWheelRecords(front, rear);
    // Gearing: the final ratio is given for the file's wheel radius; the model's rolls.
    for (const CWheel& wheel : m_aoWheels) {
        const SWheelProperties& w = wheel.m_oProperties;
        if (w.fTraction > 0.0f && w.fRadius > 0.0f) {
            // A file radius of 0.30 and a model radius of 0.33 turn a final ratio of 4 into 4.4.
            // The first driven wheel settles it; without the break the factor would be applied
            // once per driven wheel.
            engineRecord.fFinalRatio *= wheel.m_fRadius / w.fRadius;
            break;
        }
    }
    m_oEngine.SetProperties(&engineRecord);
    ApplySuspensionGeometry();
    ApplySteeringResponse();

    const bool ai = CheckFlags(eFlag_AI);
    // AI cars get automatic gears, traction control and ABS whatever the configuration says.
    // Without a configuration, a car that is not AI gets automatic gears but neither aid.
    m_oEngine.m_bAutomatic = ai || !m_pCfg || m_pCfg->m_iGearMode == 0;
    m_bTCS = ai || (m_pCfg && m_pCfg->m_bTractionControl);
    m_bABS = ai || (m_pCfg && m_pCfg->m_bAbs);
    for (CWheel& wheel : m_aoWheels) wheel.m_bABS = m_bABS;

    // The record's value becomes a divisor of at least 1, and the limit is stored squared. A value
    // of 2 with a mass of 1000 gives (2 x 1000) squared, or 4000000.
    p.fZarizRoll = 4.0f / AtLeast(p.fZarizRoll, 1.0f);
    m_fAngularLimitScale = (p.fZarizRoll * p.fMass) * (p.fZarizRoll * p.fMass);
    m_fAngularLimit = m_fAngularLimitScale;

    ApplySlipstream();

    // The engine starts stopped in neutral.
    CCEngine& e = m_oEngine;
    e.m_fSpeed = 0.0f;
    e.m_fThrottle = 0.0f;
    e.m_fClutch = 0.0f;
    e.m_fTotalRatio = 0.0f;
    e.m_fShiftTimer = 0.0f;
    // These starting values come from the engine's own record, so they must follow SetProperties
    // and include the final ratio scaled for the model's wheel.
    e.m_fTorqueScale = e.m_oProperties.fMaxTorque;
    e.m_fFinalRatio = e.m_oProperties.fFinalRatio;
    e.m_fRevLimit = e.m_oProperties.fRpmLimiter + e.m_oProperties.fRpmExtra;
    e.m_fOverRevLimit = e.m_oProperties.fRpmOverRev;
    e.m_cGear = CCEngine::kGearNeutral;
    e.m_ucFlags = 0;
    e.m_fTorque = 0.0f;
    e.m_fPrevTorque = 0.0f;
    e.m_fBackfireTimer = 0.0f;
    return 1;
}

// Applies the controller set-up's row first and then brings the results into range, so the limits
// hold for the modulated values. A rate of 0.8 with a multiplier of 1.5 gives 1.2, which is
// clamped to 1 outside modes 2 and 3.
void CVehicle::ApplySteeringModulators(const CQW_SteeringWheelMod* modulators) {
    SVehicleProperties& p = m_oProperties;
    m_uiControllerCfg = m_pCfg ? static_cast<uint32_t>(m_pCfg->m_iControllerCfg) : 0u;
    // Two bits give 0 to 3: a word of 0x100 selects row 1. Without a configuration the word is 0,
    // which selects row 0.
    const uint32_t row = (m_uiControllerCfg >> CVehicleCfg::kSteeringHelpShift) & 3u;
    // Bits 8 and 9 both set name no row: no modulation.
    if (modulators && row < static_cast<uint32_t>(CQW_SteeringWheelMod::kRows)) {
        const CQW_SteeringWheelMod::SRow& m = modulators->m_aRows[row];
        p.fSteerChangeUp *= m.fSteerChangeUpMod;
        p.fSteerChangeDown *= m.fSteerChangeDownMod;
        p.fSteerChangeInvert *= m.fSteerChangeInvertMod;
        if (m.iCounterSteerHelpOvr >= 0) p.iCounterSteerHelp = m.iCounterSteerHelpOvr;
        if (m.iSteerChangeModeOvr >= 0) p.iSteerChangeMode = m.iSteerChangeModeOvr;
    }
    // Modes 2 and 3 use scaled rates that are not clamped to 0 to 1. Among the rest, 1 and 4 are
    // kept and unknown modes become 0.
    if (p.iSteerChangeMode == 2 || p.iSteerChangeMode == 3) {
        p.fSteerChangeUp *= 0.25f;
        p.fSteerChangeDown *= 0.125f;
        p.fSteerChangeInvert *= 0.125f;
    } else {
        if (p.iSteerChangeMode != 1 && p.iSteerChangeMode != 4) p.iSteerChangeMode = 0;
        p.fSteerChangeUp = Clamp(p.fSteerChangeUp, 0.0f, 1.0f);
        p.fSteerChangeDown = Clamp(p.fSteerChangeDown, 0.0f, 1.0f);
        p.fSteerChangeInvert = Clamp(p.fSteerChangeInvert, 0.0f, 1.0f);
    }
    p.fSteerLimiterChangeUp = Clamp(p.fSteerLimiterChangeUp, 0.0f, 1.0f);
    p.fSteerLimiterChangeDown = Clamp(p.fSteerLimiterChangeDown, 0.0f, 1.0f);
}

// Copies the front record to wheels 0 and 1 and the rear one to 2 and 3, then converts each copy.
// Wet peaks are scaled in the copies, so the read records keep their dry values.
void CVehicle::ApplyWheelRecords(const SWheelProperties* front, const SWheelProperties* rear) {
    const SVehicleProperties& p = m_oProperties;
    for (int i = 0; i < kNumWheels; ++i) {
        SWheelProperties& w = m_aoWheels[i].m_oProperties;
        w = i < 2 ? *front : *rear;
        if (m_bWet) {
            w.fTractivePeakValue *= w.fTractivePeakWetCoeff;
            w.fBrakeTractivePeakValue *= w.fTractivePeakWetCoeff;
        }
        w.fCorneringPeakValue *= 2.0f;
        // The threshold is kept negated, between -1.01 and 0: a file value of 0.2 becomes -0.2.
        w.fSpinRatioThreshold = -Clamp(w.fSpinRatioThreshold, 0.0f, 1.01f);
        // Splits each axle's share between its two wheels. A balance of 0.6 gives 0.3 to each
        // front wheel and 0.2 to each rear one, 1 in total.
        m_aoWheels[i].m_fBrakeShare = i < 2 ? 0.5f * p.fBrakeBalance : 0.5f * (1.0f - p.fBrakeBalance);
    }
    // The sum needs a pass of its own, because the next loop overwrites the shares. Shares of 1,
    // 1, 0, 0 become 0.5, 0.5, 0, 0. With no driven wheel, m_fDrivenWheelShare falls back to a
    // quarter.
    float traction = 0.0f;
    for (const CWheel& wheel : m_aoWheels) traction += wheel.m_oProperties.fTraction;
    int driven = 0;
    for (CWheel& wheel : m_aoWheels) {
        float& share = wheel.m_oProperties.fTraction;
        if (traction > 0.0f && share > 0.0f) share /= traction;
        if (share != 0.0f) ++driven;
    }
    m_fDrivenWheelShare = driven > 0 ? 1.0f / static_cast<float>(driven) : 0.25f;
}

// Places the wheels relative to the centre of mass and finds how far each spring is pressed by the
// standing car. It needs the wheelbase, the centre of mass and the wheel records in place.
void CVehicle::ApplySuspensionGeometry() {
    const SVehicleProperties& p = m_oProperties;
    const GVector3& P0 = m_aoWheels[0].m_vModelPosition;
    const GVector3& P1 = m_aoWheels[1].m_vModelPosition;
    const GVector3& P2 = m_aoWheels[2].m_vModelPosition;
    // Half the gap between the wanted and the modelled distance, because both sides move. A track
    // of 1.6 over models 1.5 apart shifts each wheel outwards by 0.05.
    const float dx = 0.5f * (m_fTrackWidth - (P0.x - P1.x));
    const float dz = 0.5f * (m_fWheelBase - (P0.z - P2.z));
    const GVector3& G = m_vCGOffset;
    const float halfWeight = kGravity * 0.5f * p.fMass;
    for (int i = 0; i < kNumWheels; ++i) {
        CWheel& wheel = m_aoWheels[i];
        const bool isFront = i < 2;
        const bool isLeft = (i & 1) == 0;
        // The axle positions the wheelbase stands for (the models' moved by dz).
        const float zFront = m_aoWheels[i & 1].m_vModelPosition.z + dz;
        const float zRear = m_aoWheels[2 + (i & 1)].m_vModelPosition.z - dz;
        // By the lever rule, a front wheel's load grows with the distance from the centre of mass
        // to the rear axle, and the reverse holds for a rear wheel.
        const float arm = isFront ? p.fCGPosition - zRear : zFront - p.fCGPosition;
        // Half the weight rests on each side of the car. For a mass of 1000, an arm of 1.25, a
        // wheelbase of 2.5 and a stiffness of 50000, this gives 4905 x 1.25 / 125000 = 0.049.
        const float compression = halfWeight * arm / (m_fWheelBase * wheel.m_oProperties.fSpringStiffness);
        const GVector3& Pi = wheel.m_vModelPosition;
        // Keeps the model's own x and z, while m_vLocalOffset adds the track and wheelbase
        // corrections. Both are lowered by the standing compression.
        wheel.m_vModelOffset = GVector3(Pi.x - G.x, Pi.y - G.y - compression, Pi.z - G.z);
        wheel.m_vLocalOffset = GVector3(Pi.x - G.x + (isLeft ? dx : -dx), Pi.y - G.y - compression,
                                        Pi.z - G.z + (isFront ? dz : -dz));
        // The travel reaches equally far to both sides of the standing compression, not of the
        // unloaded spring.
        wheel.m_fMaxCompression = compression + wheel.m_oProperties.fMaxTravel;
        wheel.m_fMinCompression = compression - wheel.m_oProperties.fMaxTravel;
    }
}

void CVehicle::ApplySteeringResponse() {
    SVehicleProperties& p = m_oProperties;
    const float scale = 1.3f * kGravity * m_fWheelBase;
    // Stored as a deviation from 1, so a file value of 1 has no effect: 1.4 becomes 0.2 here and
    // 0.4 for the load response.
    p.fBrakeSteerResponse = 0.5f * (p.fBrakeSteerResponse - 1.0f);
    p.fLoadSteerResponse = p.fLoadSteerResponse - 1.0f;
    p.fSteerResponse *= scale;
    p.fSteerSpeedLimit /= 3.6f;
    p.fBrakeSteerSmorzer = Clamp(p.fBrakeSteerSmorzer, 0.0f, 1.0f);
    // A negative value means the same as for braking, so the brake value has to be clamped first.
    if (p.fAccelSteerSmorzer < 0.0f) {
        p.fAccelSteerSmorzer = p.fBrakeSteerSmorzer;
    } else if (p.fAccelSteerSmorzer > 1.0f) {
        p.fAccelSteerSmorzer = 1.0f;
    }
    // The fallback takes fSteerResponse after its scaling above, so it must not be multiplied by
    // scale again.
    p.fSteerStraightResponse = p.fSteerStraightResponse > 0.0f ? p.fSteerStraightResponse * scale : p.fSteerResponse;
}

// Converts the speeds from km/h to m/s, then orders the limits so that each range has a positive
// width. Limits of 72 and 144 km/h become 20 and 40 m/s, with a scale of 1 / 20 = 0.05.
void CVehicle::ApplySlipstream() {
    SVehicleProperties& p = m_oProperties;
    p.fMinSlipStreamSpeed /= 3.6f;
    p.fMaxSlipStreamSpeed /= 3.6f;
    p.fMinCunningSpeed /= 3.6f;
    p.fMinSlipStreamSpeed = AtLeast(p.fMinSlipStreamSpeed, 0.0f);
    // Holds the two speeds at least slightly apart, since their difference is a divisor below;
    // equal speeds give a scale of about 10.
    if (p.fMaxSlipStreamSpeed <= p.fMinSlipStreamSpeed) p.fMaxSlipStreamSpeed = p.fMinSlipStreamSpeed + 0.1f;
    p.fMinCunningSpeed = AtLeast(p.fMinCunningSpeed, p.fMinSlipStreamSpeed);
    m_fSlipstreamSpeedScale = 1.0f / (p.fMaxSlipStreamSpeed - p.fMinSlipStreamSpeed);
    // A maximum distance of (nearly) 0 switches slipstream off.
    if (p.fMaxSlipstreamDistance < 0.001f) p.fMaxSlipstreamDistance = -100.0f;
    p.fMinSlipstreamDistance = AtLeast(p.fMinSlipstreamDistance, 0.0f);
    // A minimum of 30 with a maximum of 20 becomes 18. When slipstream is off, the maximum of -100
    // makes the minimum -90, which lies above it, so the range stays empty.
    if (!(p.fMinSlipstreamDistance < p.fMaxSlipstreamDistance)) p.fMinSlipstreamDistance = 0.9f * p.fMaxSlipstreamDistance;
    if (p.fSlowMaxSlipstreamDistance <= p.fMinSlipstreamDistance) {
        p.fSlowMaxSlipstreamDistance = p.fMinSlipstreamDistance + 0.1f;
    }
}

// Puts the six saved values back into both the read and the working records without a full
// ApplyProperties, so the engine and the other settings stay as they are. What depends on the six
// is worked out again with the same formulas.
void CVehicle::RestoreRPGProperties() {
    const SQW_RPG_ReadProp& base = m_oRPGBase;
    m_oReadFront.fGrip = base.fFrontGrip;
    m_oReadFront.fBrakeGrip = base.fFrontBrakeGrip;
    m_oReadRear.fGrip = base.fRearGrip;
    m_oReadRear.fBrakeGrip = base.fRearBrakeGrip;
    for (int i = 0; i < kNumWheels; ++i) {
        SWheelProperties& w = m_aoWheels[i].m_oProperties;
        w.fGrip = i < 2 ? base.fFrontGrip : base.fRearGrip;
        w.fBrakeGrip = i < 2 ? base.fFrontBrakeGrip : base.fRearBrakeGrip;
    }
    m_oReadVehicle.fBrakeForce = base.fBrakeForce;
    m_oProperties.fBrakeForce = base.fBrakeForce;
    m_fBrakeForce = base.fBrakeForce * g_fBrakeForceFactor;
    m_fHandBrakeForce = base.fBrakeForce * g_fHandBrakeForceFactor;
    m_oReadVehicle.fMinSteerRadius = base.fMinSteerRadius;
    SVehicleProperties& p = m_oProperties;
    p.fMinSteerRadius = AtLeast(base.fMinSteerRadius, 0.1f);
    m_fSteerLimit = m_fWheelBase / p.fMinSteerRadius;
    // Starts from the read record's radius, because the working field already holds the converted
    // angle.
    p.fSteerTurnRadiusThreshold =
        m_fWheelBase / AtLeast(m_oReadVehicle.fSteerTurnRadiusThreshold, p.fMinSteerRadius);
    p.fSteerStraightRadiusThreshold =
        m_fWheelBase / AtLeast(m_oReadVehicle.fSteerStraightRadiusThreshold, p.fMinSteerRadius);
}

// Clearing first gives the pad bytes a fixed value. Velocity and the rotation matrix are not
// stored; the momenta and the quaternion are kept instead.
void CVehicle::SaveData(SStatus* status) const {
    std::memset(status, 0, sizeof *status);
    status->afOrientation[0] = m_qOrientation.x;
    status->afOrientation[1] = m_qOrientation.y;
    status->afOrientation[2] = m_qOrientation.z;
    status->afOrientation[3] = m_qOrientation.w;
    status->vPosition = m_vPosition;
    status->vAngularMomentum = m_vAngularMomentum;
    status->vMomentum = m_vMomentum;
    status->vAcceleration = m_vAcceleration;
    status->vForce = m_vForce;
    status->vTorque = m_vTorque;
    status->oState = m_oState;
    const CCEngine& e = m_oEngine;
    SEngineStatus& s = status->oEngine;
    s.fSpeed = e.m_fSpeed;
    s.fRevLimit = e.m_fRevLimit;
    s.fOverRevLimit = e.m_fOverRevLimit;
    s.fThrottle = e.m_fThrottle;
    s.fClutch = e.m_fClutch;
    s.fTotalRatio = e.m_fTotalRatio;
    s.fShiftTimer = e.m_fShiftTimer;
    s.fTorqueScale = e.m_fTorqueScale;
    s.fFinalRatio = e.m_fFinalRatio;
    s.cGear = e.m_cGear;
    s.ucFlags = e.m_ucFlags;
    for (int i = 0; i < kNumWheels; ++i) status->aoWheels[i] = m_aoWheels[i].m_oStatus;
}

// The engine's properties must already be applied, because the gear check reads the number of
// gears from them.
void CVehicle::RestoreData(const SStatus* status) {
    m_oState = status->oState;
    m_oState.usPad = 0;
    m_qOrientation = NOX::GQuaternion(status->afOrientation[0], status->afOrientation[1], status->afOrientation[2],
                                      status->afOrientation[3]);
    m_vPosition = status->vPosition;
    m_vAngularMomentum = status->vAngularMomentum;
    m_vMomentum = status->vMomentum;
    m_vAcceleration = status->vAcceleration;
    m_vForce = status->vForce;
    m_vTorque = status->vTorque;
    // Runs once the orientation, position and momenta are all in place; earlier it would work from
    // the state being replaced.
    UpdateAuxVars();
    CCEngine& e = m_oEngine;
    const SEngineStatus& s = status->oEngine;
    e.m_fSpeed = s.fSpeed;
    e.m_fRevLimit = s.fRevLimit;
    e.m_fOverRevLimit = s.fOverRevLimit;
    e.m_fThrottle = s.fThrottle;
    e.m_fClutch = s.fClutch;
    e.m_fTotalRatio = s.fTotalRatio;
    e.m_fShiftTimer = s.fShiftTimer;
    e.m_fTorqueScale = s.fTorqueScale;
    e.m_fFinalRatio = s.fFinalRatio;
    // A status may come back from a save: a gear outside the box would index the shift
    // tables, so it counts as neutral.
    const int topGear = e.m_oProperties.iNumGears + 1;
    // With six forward gears, values from kGearReverse up to 7 are accepted.
    e.m_cGear = s.cGear >= CCEngine::kGearReverse && s.cGear <= topGear ? s.cGear : CCEngine::kGearNeutral;
    e.m_ucFlags = s.ucFlags;
    for (int i = 0; i < kNumWheels; ++i) m_aoWheels[i].m_oStatus = status->aoWheels[i];
    // The front wheels turn by the steer value the state holds.
    m_aoWheels[0].m_fSteerAngle = m_oState.fSteer;
    m_aoWheels[1].m_fSteerAngle = m_oState.fSteer;
}
