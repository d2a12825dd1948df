/*
 * Handles a car's body outside its tyre and engine forces: placement, bounding box, drafting,
 * backfire, friction and the per-step move. UpdatePosition integrates the body, then counts the
 * wheels off the road, lets the engine backfire and adds to the distance driven. The box functions
 * build on one another: InitBoundingBox sets the local corners, PrecalculateBBoxPointWorld carries
 * them to the world and Precalculate2DBBoxWorldYProj flattens the result. Tuning factors are
 * globals shared by all cars and read from a file when the first car is constructed.
 */
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

#include <cmath>
#include <cstddef>

#include "GameLib/Base/QW_Rand.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/STerrain.h"
#include "IOLib/CRWStruct.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_Sound3D.h"

using NOX::GVector3;

// Starting values, which stay in force when the globals file cannot be opened.
float g_fFlapDownForceFactor = 2.0f;
float g_fBrakeForceFactor = 0.5f;
float g_fHandBrakeForceFactor = 0.3f;
float g_fBrakeReleaseTime = 1.0f;

const char* const CQW_PhysicsComponent::kGlobalsFile = "Data\\Cars\\Globals.dat";
// Set after the first attempt whether or not the file opened, so later cars do not try again.
bool CQW_PhysicsComponent::m_bInitialized = false;

namespace {

// The globals file's one record: five floats named as the globals they set.
struct SGlobals {
    // The order of the fields matters: ReadGlobals fills the record by position.
    float fEngineChangeUpFactor;
    float fFlapDownForceFactor;
    float fBrakeForceFactor;
    float fHandBrakeForceFactor;
    float fBrakeReleaseTime;
};

const CRWStruct::SField kGlobalsFields[] = {
    {"g_fEngineChangeUpFactor", CRWStruct::eKind_Float, offsetof(SGlobals, fEngineChangeUpFactor), nullptr, 1},
    {"g_fFlapDownForceFactor", CRWStruct::eKind_Float, offsetof(SGlobals, fFlapDownForceFactor), nullptr, 1},
    {"g_fBrakeForceFactor", CRWStruct::eKind_Float, offsetof(SGlobals, fBrakeForceFactor), nullptr, 1},
    {"g_fHandBrakeForceFactor", CRWStruct::eKind_Float, offsetof(SGlobals, fHandBrakeForceFactor), nullptr, 1},
    {"g_fBrakeReleaseTime", CRWStruct::eKind_Float, offsetof(SGlobals, fBrakeReleaseTime), nullptr, 1},
};
// The 5 must equal the number of rows in kGlobalsFields.
const CRWStruct::SStruct kGlobalsDescriptor = {sizeof(SGlobals), 5, kGlobalsFields};

// A zero vector comes back unchanged instead of being divided by zero.
GVector3 Normalised(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// The row vector v times the body's rotation rows.
GVector3 Rotate(const CReference& body, const GVector3& v) {
    return body.m_aAxis[0] * v.x + body.m_aAxis[1] * v.y + body.m_aAxis[2] * v.z;
}

}  // namespace

// The ring lists the four bottom corners in order around the box, by the corner numbering of
// InitBoundingBox: 4 (min x, min z), 6 (min x, max z), 7 (max x, max z), 5 (max x, min z). The
// previous position starts at kUnset, which UpdatePosition recognises by its size.
CQW_PhysicsComponent::CQW_PhysicsComponent()
    : m_aiBBoxRing{4, 6, 7, 5},
      m_aiBBoxSide{8, 1, 4, 2},
      m_af2DBox(),
      m_af2DBoxEdge(),
      m_af2DBoxCentre(),
      m_vBoxCentre(GVector3::ZERO),
      m_vBoxCentreWorld(GVector3::ZERO),
      m_fRadius(0.0f),
      m_fRadius2(0.0f),
      m_fFrontExtent(0.0f),
      m_fRearExtent(0.0f),
      m_fSideExtent(0.0f),
      m_ppTerrains(nullptr),
      m_iNumTerrains(0),
      m_iNumRoadTerrains(0),
      m_piRoadTerrains(nullptr),
      m_pRPGResults(nullptr),
      m_aoColliInfo(),
      m_iColliNum(0),
      m_bTrackHit(false),
      m_bOnGround(false),
      m_bABSLight(false),
      m_bTCSLight(false),
      m_bStartPlacement(true),
      m_fCameraLook(0.0f),
      m_vStartPosition(GVector3::ZERO),
      m_vStartDirection(GVector3::UNIT_X),
      m_vPrevPosition(kUnset, kUnset, kUnset),
      m_fStepTime(g_fFrameTime),
      m_fDistance(0.0f),
      m_aoCornerAdj(),
      m_aoColliData(),
      m_iNumColliData(0),
      m_iVehicleIndex(-1),
      m_uiBBoxObstacleId(0),
      m_pAI(nullptr),
      m_pSound(nullptr),
      m_pGraphics(nullptr),
      m_pPlay(nullptr),
      m_pCamera(nullptr) {
    for (int i = 0; i < kNumBBoxPoints; ++i) {
        m_avBBoxStart[i] = GVector3::ZERO;
        m_avBBoxPoint[i] = GVector3::ZERO;
    }
    for (int i = 0; i < kNumCorners; ++i) {
        m_avBBoxWorld[i] = GVector3::ZERO;
        m_avBBoxArm[i] = GVector3::ZERO;
        m_avCornerNormal[i] = GVector3::ZERO;
    }
    // Rear, front, min x and max x side: the same order as the edge midpoints 8 to 11 of the box.
    m_avFaceNormal[0] = GVector3::NEG_UNIT_Z;
    m_avFaceNormal[1] = GVector3::UNIT_Z;
    m_avFaceNormal[2] = GVector3::NEG_UNIT_X;
    m_avFaceNormal[3] = GVector3::UNIT_X;
    if (!m_bInitialized) {
        ReadGlobals(kGlobalsFile);
        m_bInitialized = true;
    }
}

CQW_PhysicsComponent::~CQW_PhysicsComponent() {}

const CRWStruct::SStruct& CQW_PhysicsComponent::GetGlobalsDescriptor() { return kGlobalsDescriptor; }

bool CQW_PhysicsComponent::ReadGlobals(const char* file) {
    // Seeded with the present globals, in the field order of SGlobals.
    SGlobals values = {g_fEngineChangeUpFactor, g_fFlapDownForceFactor, g_fBrakeForceFactor, g_fHandBrakeForceFactor,
                       g_fBrakeReleaseTime};
    const int handle = g_oRWStruct.OpenRead(file, false);
    if (handle < 0) return false;
    // A record cut short keeps the values it did not reach.
    g_oRWStruct.Read(handle, &values, &kGlobalsDescriptor);
    g_oRWStruct.Close(handle);
    g_fEngineChangeUpFactor = values.fEngineChangeUpFactor;
    g_fFlapDownForceFactor = values.fFlapDownForceFactor;
    g_fBrakeForceFactor = values.fBrakeForceFactor;
    g_fHandBrakeForceFactor = values.fHandBrakeForceFactor;
    g_fBrakeReleaseTime = values.fBrakeReleaseTime;
    return true;
}

// The casts from void* check nothing, so each argument must point to exactly the type it is cast
// to. Sound, graphics and play may be null; the code here tests them before use.
void CQW_PhysicsComponent::SetComponents(void* graphics, void* play, void* ai, void* sound, void* camera) {
    m_pGraphics = static_cast<CQW_GraphicsComponent*>(graphics);
    m_pPlay = static_cast<CQW_PlayComponent*>(play);
    m_pAI = static_cast<CQW_AIComponent*>(ai);
    m_pSound = static_cast<CQW_SoundComponent*>(sound);
    m_pCamera = static_cast<CQW_CameraComponent*>(camera);
}

// Answers a count of wheels, not a yes or no. A positive margin also takes in wheels slightly off
// the ground: with 0.1, a target compression of -0.05 counts and -0.2 does not.
int CQW_PhysicsComponent::IsOnGround(float margin) const {
    int count = 0;
    for (const CWheel& wheel : m_aoWheels) {
        if (wheel.m_oStatus.fTargetCompression > -margin) ++count;
    }
    return count;
}

// Compares terrains by priority, not by type number. With priorities 3 and 1 in front and 2 and 2
// behind, the front axle gives wheel 0, which beats the rear. Each wheel must have a terrain.
EQW_TerrainType CQW_PhysicsComponent::GetWheelsTerrain() const {
    auto type = [this](int i) { return static_cast<EQW_TerrainType>(m_aoWheels[i].GetTerrain()->iTerrainType); };
    // The better of each axle, the second wheel on a tie; the front only when better.
    const EQW_TerrainType front = GetTerrainPriority(type(0)) > GetTerrainPriority(type(1)) ? type(0) : type(1);
    const EQW_TerrainType rear = GetTerrainPriority(type(2)) > GetTerrainPriority(type(3)) ? type(2) : type(3);
    return GetTerrainPriority(front) > GetTerrainPriority(rear) ? front : rear;
}

// Limits the angle to 1.5 either way, and stores the limited value in both the state and the front
// wheels so that they agree. The rear wheels are held straight.
void CQW_PhysicsComponent::SetSteer(float angle) {
    if (angle > 1.5f) angle = 1.5f;
    if (angle < -1.5f) angle = -1.5f;
    m_oState.fSteer = angle;
    m_aoWheels[0].m_fSteerAngle = angle;
    m_aoWheels[1].m_fSteerAngle = angle;
    m_aoWheels[2].m_fSteerAngle = 0.0f;
    m_aoWheels[3].m_fSteerAngle = 0.0f;
}

void CQW_PhysicsComponent::GetMatrixYProjection(NOX::GMatrix& out) const {
    const GVector3& f = m_aAxis[2];
    const GVector3& s = m_aAxis[0];
    // A car on its nose or tail takes its heading from its side axis.
    float x = f.x;
    float z = f.z;
    if (s.y < f.y) {
        // The side axis turned by a quarter turn in the ground plane: a side of (1, 0, 0) gives x
        // = 0, z = 1, the same heading as the forward axis of a level car.
        x = -s.z;
        z = s.x;
    }
    const float length = std::sqrt(x * x + z * z);
    // A heading without horizontal length falls back to +Z, which makes the result the identity. A
    // heading along +X gives a = 1, b = 0, so row 2 becomes (1, 0, 0) and row 0 (0, 0, -1).
    const float a = length > 0.0f ? x / length : 0.0f;
    const float b = length > 0.0f ? z / length : 1.0f;
    out.SetIdentity();
    out(0, 0) = b;
    out(0, 2) = -a;
    out(2, 0) = a;
    out(2, 2) = b;
}

// Works on the caller's min and max in place: on return they are relative to the centre of mass,
// with the floor raised by 0.15. m_vCGOffset must be set before. The radius encloses the box
// around m_vBoxCentre, not around the centre of mass.
void CQW_PhysicsComponent::InitBoundingBox(GVector3& min, GVector3& max) {
    min -= m_vCGOffset;
    max -= m_vCGOffset;
    min.y += 0.15f;
    m_fRadius = 0.5f * (max - min).Length();
    m_fRadius2 = m_fRadius * m_fRadius;
    m_fFrontExtent = max.z;
    m_fRearExtent = -min.z;
    m_fSideExtent = max.x;
    for (int k = 0; k < kNumCorners; ++k) {
        // The bits of the index choose the corner: 1 for max x, 2 for max z, 4 for the bottom.
        // Corner 5 is therefore (max x, min y, min z), and corners 0 and 7 lie diagonally
        // opposite, so their mean is the centre.
        m_avBBoxPoint[k] = GVector3((k & 1) ? max.x : min.x, (k & 4) ? min.y : max.y, (k & 2) ? max.z : min.z);
    }
    m_vBoxCentre = (m_avBBoxPoint[0] + m_avBBoxPoint[7]) * 0.5f;
    for (int k = 0; k < kNumCorners; ++k) {
        GVector3 sum = GVector3::ZERO;
        // Flipping one bit gives the neighbour along one axis. The three unit vectors away from
        // the neighbours add up to the outward diagonal, weighted equally whatever the box's
        // proportions.
        for (int bit : {1, 2, 4}) sum += Normalised(m_avBBoxPoint[k] - m_avBBoxPoint[k ^ bit]);
        m_avCornerNormal[k] = Normalised(sum);
    }
    const float midX = 0.5f * (min.x + max.x);
    const float midZ = 0.5f * (min.z + max.z);
    m_avBBoxPoint[8] = GVector3(midX, min.y, min.z);
    m_avBBoxPoint[9] = GVector3(midX, min.y, max.z);
    m_avBBoxPoint[10] = GVector3(min.x, min.y, midZ);
    m_avBBoxPoint[11] = GVector3(max.x, min.y, midZ);
}

// Needs the axes and position of the current pose. The arms are world-space offsets from the
// centre of mass, the form ApplyImpulse takes. Only the eight corners are carried over, not the
// edge midpoints.
void CQW_PhysicsComponent::PrecalculateBBoxPointWorld() {
    for (int k = 0; k < kNumCorners; ++k) {
        m_avBBoxArm[k] = Rotate(*this, m_avBBoxPoint[k]);
        m_avBBoxWorld[k] = m_vPosition + m_avBBoxArm[k];
    }
}

// Reads the world corners, so PrecalculateBBoxPointWorld must have run for the same pose. The
// outline is that of the bottom face in x and z; the index & 3 closes it from the last corner to
// the first.
void CQW_PhysicsComponent::Precalculate2DBBoxWorldYProj() {
    for (int i = 0; i < 4; ++i) {
        m_af2DBox[i][0] = m_avBBoxWorld[m_aiBBoxRing[i]].x;
        m_af2DBox[i][1] = m_avBBoxWorld[m_aiBBoxRing[i]].z;
    }
    for (int i = 0; i < 4; ++i) {
        m_af2DBoxEdge[i][0] = m_af2DBox[(i + 1) & 3][0] - m_af2DBox[i][0];
        m_af2DBoxEdge[i][1] = m_af2DBox[(i + 1) & 3][1] - m_af2DBox[i][1];
    }
    m_af2DBoxCentre[0] = 0.25f * (m_af2DBox[0][0] + m_af2DBox[1][0] + m_af2DBox[2][0] + m_af2DBox[3][0]);
    m_af2DBoxCentre[1] = 0.25f * (m_af2DBox[0][1] + m_af2DBox[1][1] + m_af2DBox[2][1] + m_af2DBox[3][1]);
}

void CQW_PhysicsComponent::InitPosition(const GVector3& p, const GVector3& forward, const GVector3& up,
                                        float height) {
    m_vVelocity = GVector3::ZERO;
    m_vAcceleration = GVector3::ZERO;
    m_vMomentum = GVector3::ZERO;
    m_vAngularMomentum = GVector3::ZERO;
    m_vAngularVelocity = GVector3::ZERO;
    m_vPosition = p + up * height;
    const GVector3 side = up.Cross(forward);
    // Up is rebuilt from forward and side so that it is perpendicular to both. Nothing is
    // normalised, so forward and up must come in as perpendicular unit vectors.
    const GVector3 realUp = forward.Cross(side);
    const GVector3 rows[3] = {side, realUp, forward};
    m_mRotation.SetIdentity();
    for (unsigned int r = 0; r < 3; ++r) {
        m_mRotation(r, 0) = rows[r].x;
        m_mRotation(r, 1) = rows[r].y;
        m_mRotation(r, 2) = rows[r].z;
    }
    // The quaternion has to be taken from the new matrix first, because UpdateAuxVars overwrites
    // the matrix from the quaternion. The box centre below then uses the fresh axes.
    CalcQuat();
    UpdateAuxVars();
    m_vBoxCentreWorld = m_vPosition + Rotate(*this, m_vBoxCentre);
    for (int control = eControl_Accelerator; control <= eControl_Steering; ++control) m_aucControls[control] = 0;
    m_oState.fGripFactor = 1.0f;
    m_oState.fTractionFactor = 1.0f;
    m_oState.fTCSFactor = 1.0f;
    m_oState.fSlipstreamFadeStart = 1.0f;
    m_oState.fSlipstreamFadeTime = 0.0f;
    for (CWheel& wheel : m_aoWheels) wheel.InitStatus(*this);
}

void CQW_PhysicsComponent::ComputeSlipstream(const GVector3& leaderPos, const GVector3& leaderVel, float leaderSpeed,
                                             float margin, int leaderIndex) {
    const SVehicleProperties& p = m_oProperties;
    const float speed = m_oState.fSpeed;
    // Switched off; or a leader at rest, which has no direction to draft along.
    if (p.fMaxSlipstreamDistance < 0.0f || !(leaderSpeed > 0.0f)) return;
    if (leaderSpeed < p.fMinSlipStreamSpeed || speed < p.fMinSlipStreamSpeed) return;
    // A unit direction only if leaderSpeed is the length of leaderVel. The offset to the leader is
    // split into a part along it and a sideways part.
    const GVector3 d = leaderVel * (1.0f / leaderSpeed);
    if (m_vVelocity.Dot(d) < 0.0f) return;
    const GVector3 r = leaderPos - m_vPosition;
    float along = r.Dot(d);
    const float lateral = (r - d * along).Length();

    float reach = p.fMaxSlipstreamDistance;
    float width = p.fMaxSlipstreamSideDistance;
    if (speed < p.fMaxSlipStreamSpeed) {
        // Below the upper speed the zone is a blend of the slow and the fast sizes: t = 0 at the
        // minimum speed gives the slow ones, and a growing t moves towards the fast ones.
        const float t = (speed - p.fMinSlipStreamSpeed) * m_fSlipstreamSpeedScale;
        reach = t * p.fMaxSlipstreamDistance + (1.0f - t) * p.fSlowMaxSlipstreamDistance;
        width = t * p.fMaxSlipstreamSideDistance + (1.0f - t) * p.fSlowMaxSlipstreamSideDistance;
    }
    if (along > reach || along < -0.5f) return;
    if (along < 0.0f) along = 0.0f;
    // a runs from 0 close behind the leader to 1 at the end of the reach, and the full-effect
    // width grows with it. With a minimum of 5, a reach of 20 and a width of 2, a car 11 behind
    // has a = 0.4 and w = 0.8.
    const float a = along < p.fMinSlipstreamDistance
                        ? 0.0f
                        : (along - p.fMinSlipstreamDistance) / (reach - p.fMinSlipstreamDistance);
    const float w = a * width;
    if (lateral > w + margin) return;
    // b fades the effect over the margin outside that width. A zero margin never divides here,
    // since a larger lateral distance has already returned.
    const float b = lateral > w ? (lateral - w) / margin : 0.0f;
    if (speed > p.fMinCunningSpeed && m_pPlay && leaderIndex >= 0 && leaderIndex < 8) {
        m_pPlay->m_ucSlipstream = static_cast<uint8_t>(m_pPlay->m_ucSlipstream | (1u << leaderIndex));
    }
    // Equals 1 - (1 - a)(1 - b): 0 removes the drag, 1 leaves it as it was. With a = 0.4 and b =
    // 0.5 it is 0.7. As the factor is multiplied in, calls for several leaders combine.
    m_fDragFactor *= a + b - a * b;
}

bool CQW_PhysicsComponent::IsRoadTerrain(int32_t type) const {
    for (int i = 0; i < m_iNumRoadTerrains; ++i) {
        if (m_piRoadTerrains[i] == type) return true;
    }
    return false;
}

void CQW_PhysicsComponent::Backfire() {
    CCEngine& engine = m_oEngine;
    const SEngineProperties& p = engine.m_oProperties;
    if (engine.IsOff()) return;
    // Time under high torque adds up over separate bursts; it is cleared only when a backfire
    // happens, not when the torque drops.
    if (engine.m_fTorque > p.fBackfireTorqueThreshold) engine.m_fBackfireTimer += m_fStepTime;
    const bool released = m_oState.fThrottle < 0.001f || (engine.m_ucFlags & CCEngine::eFlag_RevCut);
    // Fires only after enough loaded time, on a sharp fall in torque, and with the throttle closed
    // or the fuel cut. A gentle lift leaves the timer as it is for a later one.
    if (!(engine.m_fBackfireTimer > p.fBackfireTimeThreshold &&
          engine.m_fPrevTorque - engine.m_fTorque > p.fBackfireTorqueDeltaDown && released)) {
        return;
    }
    engine.m_fBackfireTimer = 0.0f;
    CQW_BackfireSoundSet* set = m_pSound ? m_pSound->GetActiveBackfireSet() : nullptr;
    if (set && set->MayPlay(m_pSound->IsHighDetail())) {
        const float u = QW_Rand(set->m_iSeed);
        // Rounds to the nearest entry: 4 entries and u = 0.5 give 1.5, hence index 2. The limit
        // below keeps the index inside the array, and an empty slot stays silent.
        int pick = static_cast<int>(std::lround(static_cast<float>(set->m_iNbEntries - 1) * u));
        if (pick >= CQW_BackfireSoundSet::kMaxSounds) pick = CQW_BackfireSoundSet::kMaxSounds - 1;
        CQW_Sound* sound = set->m_apSounds[pick];
        if (sound) {
            sound->SetLooping(false);
            if (sound->GetKind() == CQW_Sound::eKind_Sound3D) {
                CQW_Sound3D* positional = static_cast<CQW_Sound3D*>(sound);
                positional->SetMaxDist(50.0f);
                positional->SetMinDist(5.0f);
            }
            sound->SetGain(set->m_fGain, false);
            if (!sound->IsPlaying()) sound->Play();
            sound->UpdateProperties(0, false);
        }
    }
    // Independent of the sound: a car without a sound set still shows the effect.
    if (m_pGraphics && !CheckFlags(eFlag_Hidden) && IsActive()) m_pGraphics->DoBackFire();
}

void CQW_PhysicsComponent::UpdatePosition() {
    if (!IsEnabled()) return;
    TimeClick(m_fStepTime);
    int surfaces = 0;
    for (const CWheel& wheel : m_aoWheels) {
        // Counts the wheels that are not on a road terrain, 0 to 4; without a list of road
        // terrains all four count.
        if (!IsRoadTerrain(wheel.GetTerrain()->iTerrainType)) ++surfaces;
    }
    m_ucSurfaceCount = static_cast<uint8_t>(surfaces);
    Backfire();
    m_vBoxCentreWorld = m_vPosition + Rotate(*this, m_vBoxCentre);
    // On the first update there is no earlier position, so the present one is taken and no
    // distance is added.
    if (m_vPrevPosition.x > 1000000.0f) m_vPrevPosition = m_vPosition;
    if (CheckFlags(eFlag_Halted) && m_aoWheels[0].m_oStatus.fTargetCompression > 0.0f &&
        m_aoWheels[1].m_oStatus.fTargetCompression > 0.0f && m_aoWheels[2].m_oStatus.fTargetCompression > 0.0f &&
        m_aoWheels[3].m_oStatus.fTargetCompression > 0.0f) {
        // A halted car standing on its wheels does not slide.
        m_vPosition.x = m_vPrevPosition.x;
        m_vPosition.z = m_vPrevPosition.z;
        // Height and vertical momentum are left alone, so the suspension can still settle. The
        // momenta are written directly, hence the UpdateAuxVars call to bring the velocities into
        // line.
        m_vMomentum.x = 0.0f;
        m_vMomentum.z = 0.0f;
        m_vAngularMomentum.y = 0.0f;
        UpdateAuxVars();
        m_fDistance = 0.0f;
    }
    m_fDistance += (m_vPosition - m_vPrevPosition).Length();
    m_vPrevPosition = m_vPosition;
}

// The force has the direction of v and the size k x mass x |v|^0.25: a speed of 16 gives only
// twice the force of a speed of 1. It is capped at the car's weight, compared as squares. Speeds
// under 0.001 return early, which also keeps the negative power finite.
void CQW_PhysicsComponent::AddFriction(const GVector3& v, const GVector3& dir, float k, float arm) {
    const float v2 = v.Length2();
    if (v2 < 0.000001f) return;
    GVector3 force = v * (std::pow(v2, -0.375f) * k * m_fMass);
    const float f2 = force.Length2();
    if (f2 > m_fWeight2) force *= std::sqrt(m_fWeight2 / f2);
    const GVector3 at = dir * arm;
    m_vForce += force;
    m_vTorque += at.Cross(force);
}

void CQW_PhysicsComponent::GetCarInfo(CQW_CarInfo* info) const {
    int n = 0;
    float grip = 0.0f;
    float radius = 0.0f;
    for (const CWheel& wheel : m_aoWheels) {
        if (!wheel.IsDriven()) continue;
        ++n;
        grip += wheel.m_oProperties.fGrip;
        radius += wheel.m_oProperties.fRadius;
    }
    // Also keeps the means below from dividing by zero.
    if (n == 0) {
        // A car without a driven wheel: all four stand for the mean.
        for (const CWheel& wheel : m_aoWheels) {
            ++n;
            grip += wheel.m_oProperties.fGrip;
            radius += wheel.m_oProperties.fRadius;
        }
    }
    grip /= static_cast<float>(n);
    radius /= static_cast<float>(n);
    const SEngineProperties& e = m_oEngine.m_oProperties;
    info->fMass = m_fMass;
    info->fAirDrag = m_oProperties.fAirDrag;
    info->fGrip = grip;
    info->fDownForce = g_fFlapDownForceFactor * (m_oProperties.fFrontLift + m_oProperties.fRearLift);
    info->fMaxTorque = e.fMaxTorque;
    info->fMaxAcceleration = 9.81f * grip;
    for (int k = 0; k < CQW_CarInfo::kNumRatios; ++k) {
        // Skips reverse and neutral, the first two ratios. The result is engine speed per metre
        // per second: 3.0 x 4.0 / 0.3 = 40, so 10 m/s means 400 rad/s.
        info->afRatios[k] = e.afGearRatios[k + 2] * e.fFinalRatio / radius;
    }
    info->iNumGears = e.iNumGears;
    // Already in radians per second, as SetProperties converted the record. The sample pointer
    // below refers to this car's own array, so it must not outlive the car.
    info->fRpmLimiter = e.fRpmLimiter;
    info->pfTorqueSamples = e.afTorqueSamples;
}

// Gives every box point, corner and wheel the same start point and track information, replacing
// what they held from an earlier place. info must not be null.
void CQW_PhysicsComponent::ResetCarTrackAdjColliInfo(const CQW_AdjColliInfo* info, const GVector3& point) {
    for (GVector3& start : m_avBBoxStart) start = point;
    for (CQW_AdjColliInfo& corner : m_aoCornerAdj) corner.Clone(*info);
    for (CWheel& wheel : m_aoWheels) {
        wheel.SetCollisionStart(point);
        wheel.SetAdjColliInfo(info);
    }
}

// A material outside the table, such as -1 or 7 with five terrains, takes entry 0; null is
// answered only when there is no table.
const STerrain* CQW_PhysicsComponent::TerrainOfMaterial(int material) const {
    if (!m_ppTerrains || m_iNumTerrains <= 0) return nullptr;
    return material >= 0 && material < m_iNumTerrains ? m_ppTerrains[material] : m_ppTerrains[0];
}

// Turns a direction without adding the position. The result is complete before it is stored, so
// out and in may be the same vector.
void CQW_PhysicsComponent::RotateVector(GVector3& out, const GVector3& in) const { out = Rotate(*this, in); }

GVector3 CQW_PhysicsComponent::TransformVector(const GVector3& local) const { return m_vPosition + Rotate(*this, local); }

// Inverse of TransformVector: dotting with the axes undoes the rotation because they are
// perpendicular unit vectors.
GVector3 CQW_PhysicsComponent::PointToLocal(const GVector3& world) const {
    const GVector3 d = world - m_vPosition;
    return GVector3(m_aAxis[0].Dot(d), m_aAxis[1].Dot(d), m_aAxis[2].Dot(d));
}

void CQW_PhysicsComponent::GetCollisionImpulse(GVector3& out, const GVector3& arm, const GVector3& normal) const {
    out = normal * GetCollisionImpulseLength(arm, normal);
}

// Refreshes the stored speed as well, which the base version does not touch, so code later in the
// step that reads it sees the hit.
void CQW_PhysicsComponent::ApplyImpulse(const GVector3& impulse, const GVector3& arm) {
    CIReference::ApplyImpulse(impulse, arm);
    m_oState.fSpeed = m_vVelocity.Length();
}
