// The driver's perception and decisions: the cars directly ahead and behind, the room to
// the borders, when to attack or defend and when to give it up, the side to pass on,
// lost control, the cars in the probe spheres, and where and how a wrecked car parks.
// They only answer; the driving states act on the answers.
#include <cmath>

#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

using NOX::GVector3;

namespace {

// Search limit for the neighbours: a car whose gap is this large or larger is not found.
constexpr float kFarAway = 1000.0f;
constexpr float kDegree = 0.0174532925f;

// The sample's link sample, or its successor when the file named none.
CQW_SplineInfo* Ahead(const CQW_SplineInfo* s, CQW_SplineInfo* samples) {
    // A null sample passes through as null, so calls can be nested and checked once at the end.
    if (!s) return nullptr;
    return s->m_poLink ? s->m_poLink : s->GetNext(0, samples);
}

// v turned by angle (radians) about the world y axis: +angle takes z towards +x.
GVector3 TurnY(const GVector3& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return GVector3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z);
}

}  // namespace

CQW_AIComponent* CQW_AIComponent::AIOf(CQW_BaseVehicle* vehicle) { return vehicle ? vehicle->GetAIComponent() : nullptr; }

CQW_PhysicsComponent* CQW_AIComponent::PhysicsOf(CQW_BaseVehicle* vehicle) {
    return vehicle ? vehicle->GetPhysicsComponent() : nullptr;
}

// Positive when the other car is ahead, negative when it is behind: lap distance falls as a car
// drives forward. With this car at 500 and the other at 480 the gap is +20. A car without an AI
// component gives 0, the same as a car exactly level, so callers that decide on the gap test AIOf
// first.
float CQW_AIComponent::GapTo(CQW_BaseVehicle* other) const {
    const CQW_AIComponent* ai = AIOf(other);
    return ai ? WrapLap(m_fLapDistance - ai->m_fLapDistance) : 0.0f;
}

// Counter 0 runs while the car moves slower than 3 in either direction; one faster call, or a
// missing physics component, sets it back to zero.
void CQW_AIComponent::ManageBlocked() {
    if (m_pPhysics && std::fabs(m_pPhysics->GetSpeed()) < 3.0f) IncCounterAI(0);
    else m_aiCounters[0] = 0;
}

// The driver counts as knocked out below 1, not only at zero, whereas HasWrecked needs the car's
// condition to reach zero. Without a results record both answer false.
bool CQW_AIComponent::IsKO() const { return m_pRPGResults && m_pRPGResults->fDriverCondition < 1.0f; }

bool CQW_AIComponent::HasWrecked() const { return m_pRPGResults && m_pRPGResults->fCarCondition <= 0.0f; }

bool CQW_AIComponent::IsGhost(CQW_BaseVehicle* vehicle) {
    const CQW_PhysicsComponent* car = PhysicsOf(vehicle);
    return car && car->CheckFlags(CVehicle::eFlag_Ghost);
}

// Nearest car with a positive gap. Ghosts, cars without AI and this car itself are skipped; hidden
// cars are not, so GoInAttack refuses those itself. A car exactly level has gap 0 and is found
// neither here nor by GetPrevVehicle.
CQW_BaseVehicle* CQW_AIComponent::GetNextVehicle() const {
    CQW_BaseVehicle* best = nullptr;
    float bestGap = kFarAway;
    for (int i = 0; m_pVehicles && i < m_iNumVehicles; ++i) {
        CQW_BaseVehicle* v = &CQW_BaseVehicle::At(m_pVehicles, i);
        if (AIOf(v) == this || !AIOf(v) || IsGhost(v)) continue;
        const float gap = GapTo(v);
        if (gap > 0.0f && gap < bestGap) {
            bestGap = gap;
            best = v;
        }
    }
    return best;
}

// Mirror of GetNextVehicle: gaps behind are negative, so the smallest -gap wins.
CQW_BaseVehicle* CQW_AIComponent::GetPrevVehicle() const {
    CQW_BaseVehicle* best = nullptr;
    float bestGap = kFarAway;
    for (int i = 0; m_pVehicles && i < m_iNumVehicles; ++i) {
        CQW_BaseVehicle* v = &CQW_BaseVehicle::At(m_pVehicles, i);
        if (AIOf(v) == this || !AIOf(v) || IsGhost(v)) continue;
        const float gap = GapTo(v);
        if (gap < 0.0f && -gap < bestGap) {
            bestGap = -gap;
            best = v;
        }
    }
    return best;
}

// Signed sideways offset from the current sample, found by projecting onto its side vector:
// positive towards m_vSide, negative towards the opposite border.
float CQW_AIComponent::GetDistFromSpline() const {
    if (!m_pPhysics || !m_pCurrentSample) return 0.0f;
    return (m_pPhysics->m_vPosition - m_pCurrentSample->m_vPosition).Dot(m_pCurrentSample->m_vSide);
}

// Room left between the car's flank and each border, with a 0.4 margin. With both half widths 5, a
// side distance of 1 and an offset of +2, m is 1.4, minusRoom 5.6 and plusRoom 1.6. A negative
// room means the flank has crossed that margin.
void CQW_AIComponent::GetDistFromBorder(float& minusRoom, float& plusRoom) const {
    if (!m_pPhysics || !m_pCurrentSample) {
        minusRoom = plusRoom = 0.0f;
        return;
    }
    const float lat = GetDistFromSpline();
    const float m = 0.4f + m_pPhysics->GetSideDistance();
    minusRoom = lat + (m_pCurrentSample->m_fHalfWidthOpposite - m);
    plusRoom = m_pCurrentSample->m_fHalfWidthSide - m - lat;
}

// True as soon as one side has less than the given room. Without physics or a sample both rooms
// are 0, so a positive limit then answers true.
bool CQW_AIComponent::IsOutOfTrack(float room) const {
    float minus = 0.0f;
    float plus = 0.0f;
    GetDistFromBorder(minus, plus);
    return minus < room || plus < room;
}

// Reads m_pParams unchecked: callers must have tested it. A car without AI counts as out of room,
// which blocks or ends a duel with it.
bool CQW_AIComponent::OpponentOutOfRoom(CQW_BaseVehicle* other) const {
    const CQW_AIComponent* ai = AIOf(other);
    return !ai || ai->IsOutOfTrack(m_pParams->fOutOfTrackOpponent);
}

bool CQW_AIComponent::GoInAttack(CQW_BaseVehicle* ahead) const {
    CQW_PhysicsComponent* other = PhysicsOf(ahead);
    if (!other || !AIOf(ahead) || !m_pPhysics || !m_pParams) return false;
    if (other->CheckFlags(CVehicle::eFlag_Hidden)) return false;
    const float gap = GapTo(ahead);
    // Written as a negated range, so a gap that is not a number is refused too.
    if (!(gap >= 0.0f && gap < m_pParams->fOvertakeDistance)) return false;
    if (OpponentOutOfRoom(ahead)) return false;
    // A human car closer than the avoiding distance may be attacked even when it is not slower, if
    // the parameters ask for it.
    const bool avoid = m_pRPGParams && m_pRPGParams->bAvoidAfterOvertake && other->CheckFlags(CVehicle::eFlag_Human) &&
                       gap < m_pParams->fAvoidingDistance;
    if (!avoid && !(other->GetSpeed() < m_pPhysics->GetSpeed())) return false;
    float minus = 0.0f;
    float plus = 0.0f;
    GetDistFromBorder(minus, plus);
    // Direction 1 passes on the minus side and 0 on the plus side, so only the room on the chosen
    // side counts.
    const float room = ComputeOvertakeDir(ahead) == 1 ? minus : plus;
    return room >= m_fOwnBorderRoom;
}

// Limits are wider than those of GoInAttack, so the decision doesn't flicker at the edge: with an
// overtake distance of 20 an attack starts below 20 but is dropped only above 25, or once the
// other car is more than 6 behind. Missing data ends the attack.
bool CQW_AIComponent::LeaveAttack(CQW_BaseVehicle* ahead) const {
    CQW_PhysicsComponent* other = PhysicsOf(ahead);
    if (!other || !AIOf(ahead) || !m_pPhysics || !m_pParams) return true;
    const float gap = GapTo(ahead);
    if (gap < -6.0f || gap > 5.0f + m_pParams->fOvertakeDistance || OpponentOutOfRoom(ahead)) return true;
    if (other->GetSpeed() - m_pPhysics->GetSpeed() > 10.0f && gap > m_pParams->fAvoidingDistance) return true;
    // Border room matters only once the overtake is under way, and then for the side already
    // chosen in m_ucOvertakeDir, not a newly computed one.
    if (m_sState != eState_Overtake) return false;
    float minus = 0.0f;
    float plus = 0.0f;
    GetDistFromBorder(minus, plus);
    return (m_ucOvertakeDir == 1 ? minus : plus) < m_fOwnBorderRoom;
}

// The gap is negative here. With a leave distance of 3 and a defense distance of 20, defense
// starts from -20 (excluded) up to -5, against a faster car and only after the no-defense time has
// run out.
bool CQW_AIComponent::GoInDefense(CQW_BaseVehicle* behind) const {
    CQW_PhysicsComponent* other = PhysicsOf(behind);
    if (!other || !AIOf(behind) || !m_pPhysics || !m_pParams) return false;
    if (other->CheckFlags(CVehicle::eFlag_Hidden)) return false;
    const float gap = GapTo(behind);
    const float leave = m_pRPGParams ? m_pRPGParams->fLeaveDefenseDistance : 0.0f;
    if (!(gap > -m_pParams->fDefenseDistance && gap <= -(2.0f + leave))) return false;
    if (!(m_fRaceTime > m_pParams->fNoDefenseTime)) return false;
    if (OpponentOutOfRoom(behind)) return false;
    if (!(other->GetSpeed() > m_pPhysics->GetSpeed())) return false;
    return !IsOutOfTrack(m_fOwnBorderRoom);
}

// The counterpart with slack: for the same 3 and 20, defense holds from -30 to -3. It also ends
// when this car is at least 10 faster, or when either border gets too near.
bool CQW_AIComponent::LeaveDefense(CQW_BaseVehicle* behind) const {
    CQW_PhysicsComponent* other = PhysicsOf(behind);
    if (!other || !AIOf(behind) || !m_pPhysics || !m_pParams) return true;
    const float gap = GapTo(behind);
    const float leave = m_pRPGParams ? m_pRPGParams->fLeaveDefenseDistance : 0.0f;
    if (gap > -leave || gap < -(10.0f + m_pParams->fDefenseDistance) || OpponentOutOfRoom(behind)) return true;
    if (m_pPhysics->GetSpeed() - other->GetSpeed() >= 10.0f) return true;
    return IsOutOfTrack(m_fOwnBorderRoom);
}

// Answers 1 for the minus side, 0 for the plus side. Until fOvertOneDirTime has passed, the start
// direction holds, as it does when data is missing.
uint8_t CQW_AIComponent::ComputeOvertakeDir(CQW_BaseVehicle* ahead) const {
    const CQW_AIComponent* ai = AIOf(ahead);
    if (!ai || !m_pParams || !m_pPhysics) return m_ucStartOvertakeDir;
    if (m_fRaceTime < m_pParams->fOvertOneDirTime) return m_ucStartOvertakeDir;
    const float n = 3.0f + m_fOwnBorderRoom;
    // Only from far enough back is there distance to change sides; closer than this the car keeps
    // to the side it is already on.
    const bool far = GapTo(ahead) > (m_pPhysics->GetSpeed() < 20.0f ? 4.0f : 15.0f);
    float sa = 0.0f;
    float ua = 0.0f;
    ai->GetDistFromBorder(sa, ua);
    float v = 0.0f;
    float plus = 0.0f;
    GetDistFromBorder(v, plus);
    // More minus room for the opponent than for this car means this car is already on the minus
    // side of it, so it passes there unless the opening is too narrow. With n = 4, opponent room 3
    // and own room 2, a far car switches to 0; with opponent room 6 it stays with 1.
    if (sa > v) return (n > sa && far) ? 0 : 1;
    return (n > ua && far) ? 1 : 0;
}

// Compares the heading with the direction of travel. For unit vectors the cross product's length
// is the sine of the angle between them, so a threshold of 0.5 trips between 30 and 150 degrees;
// rolling straight backwards gives 0 and does not count.
bool CQW_AIComponent::HasLosedControl() const {
    if (!m_pPhysics || !m_pParams) return false;
    if (m_pPhysics->GetSpeed() < m_pParams->fLosedCtrMinSpeed) return false;
    const GVector3& v = m_pPhysics->GetSpeedVector();
    const float len = v.Length();
    // A standing car has no direction of travel, and dividing by its length would fail.
    if (!(len > 0.0f)) return false;
    const GVector3 cross = m_pPhysics->m_aAxis[2].Cross(v * (1.0f / len));
    const float t = m_pRPGParams ? m_pRPGParams->fLosedCtrTreshold : 0.0f;
    return cross.Length2() > t * t;
}

// Tests the other car's position, not its outline, against one sphere in front and one for each
// probe rotation. Because the sizes are squared, a radius of 3 has to be stored as 9.
bool CQW_AIComponent::CheckCollisionWithVehicle(CQW_BaseVehicle* vehicle) const {
    const CQW_PhysicsComponent* other = PhysicsOf(vehicle);
    if (!other || !m_pPhysics || !m_pParams) return false;
    const GVector3& p = m_pPhysics->m_vPosition;
    const GVector3& h = m_pPhysics->m_aAxis[2];
    const GVector3& q = other->m_vPosition;
    // The probe sizes are kept squared.
    const GVector3 front = p + h * m_pParams->fCollDistanceFront;
    if ((q - front).Length2() < m_pParams->fCollSizeFront) return true;
    for (const NOX::GMatrix& turn : m_amProbeRotation) {
        // TransformVect turns the vector in place, so each probe starts from a fresh copy of the
        // heading.
        GVector3 side = h;
        side.TransformVect(turn);
        const GVector3 probe = p + h * m_pParams->fCollDistanceLateralY + side * m_pParams->fCollDistanceLateralX;
        if ((q - probe).Length2() < m_pParams->fCollSizeLateral) return true;
    }
    return false;
}

// Reports the first hit in list order, which need not be the nearest car. The output is cleared
// first, so it is null whenever the answer is false.
bool CQW_AIComponent::CheckCollisionWithAnyVehicle(CQW_BaseVehicle** other) const {
    if (other) *other = nullptr;
    if (!m_pPhysics || !m_pParams) return false;
    const bool slow = m_pPhysics->GetSpeed() < m_pParams->fNoCollisionMinSpeed;
    for (int i = 0; m_pVehicles && i < m_iNumVehicles; ++i) {
        CQW_BaseVehicle* v = &CQW_BaseVehicle::At(m_pVehicles, i);
        const CQW_PhysicsComponent* car = v->GetPhysicsComponent();
        if (!car || car == m_pPhysics) continue;
        if (car->CheckFlags(CVehicle::eFlag_Hidden | CVehicle::eFlag_Ghost)) continue;
        // Cars faster than this one are pulling away or not being run into, so they are passed
        // over; below the minimum speed only human cars are still considered.
        if (car->GetSpeed() > m_pPhysics->GetSpeed()) continue;
        if (slow && !car->CheckFlags(CVehicle::eFlag_Human)) continue;
        if (CheckCollisionWithVehicle(v)) {
            if (other) *other = v;
            return true;
        }
    }
    return false;
}

// Looks two samples beyond the target for a place and, on success, stores it in m_vParkPosition
// for IsParkDone.
bool CQW_AIComponent::IsThereSpaceForPark() {
    if (!m_pPhysics) return false;
    const CQW_SplineInfo* p = Ahead(Ahead(GetTargetSplineInfo(), m_pSamples), m_pSamples);
    if (!p) return false;
    const float half = m_pPhysics->GetSideDistance();
    const bool guardRail = m_pRPGParams && m_pRPGParams->bGuardRailTrack;
    // Parking along the rail needs width and a nearly straight stretch; otherwise the obstacle
    // test below decides. With half = 1 the track must be wider than 4.5 and the chosen half wider
    // than 2.5, so two halves of 2.3 pass the first test and still fail the second.
    if (guardRail && 4.5f * half < p->m_fHalfWidthSide + p->m_fHalfWidthOpposite && p->m_fInvRadius < 0.01f) {
        const float g = 2.0f * half + 0.5f;
        float minus = 0.0f;
        float plus = 0.0f;
        GetDistFromBorder(minus, plus);
        // The side with the smaller room first: the car is nearer that border.
        const float sides[2] = {minus < plus ? -1.0f : 1.0f, minus < plus ? 1.0f : -1.0f};
        const CQW_SplineInfo* next = Ahead(p, m_pSamples);
        for (float sign : sides) {
            const float h = sign > 0.0f ? p->m_fHalfWidthSide : p->m_fHalfWidthOpposite;
            if (!(h > g)) continue;
            m_vParkPosition = p->m_vPosition + p->m_vSide * (sign * h);
            // The direction runs along the border, from this sample's edge point to the next
            // one's. With no next sample, or coinciding points, the earlier direction stays.
            if (next) {
                const float hn = sign > 0.0f ? next->m_fHalfWidthSide : next->m_fHalfWidthOpposite;
                GVector3 dir = next->m_vPosition + next->m_vSide * (sign * hn) - m_vParkPosition;
                const float len = dir.Length();
                if (len > 0.0f) m_vParkDirection = dir * (1.0f / len);
            }
            return true;
        }
        // Neither side leaves room beside the car: no place to park here.
        return false;
    }
    auto* obstacles = static_cast<CQW_ObstacleManager*>(m_pObstacleManager);
    if (!obstacles) return false;
    const GVector3 minusEnd = p->m_vPosition - p->m_vSide * (3.5f + p->m_fHalfWidthOpposite);
    int corner = 0;
    float sign = -1.0f;
    // A hit means the way is blocked. The minus side is tried first, to 3.5 past the border, then
    // the plus side; both blocked means no parking.
    if (obstacles->CarSegmentCollision(m_iVehicleIndex, minusEnd, nullptr, 0)) {
        const GVector3 plusEnd = p->m_vPosition + p->m_vSide * (3.5f + p->m_fHalfWidthSide);
        if (obstacles->CarSegmentCollision(m_iVehicleIndex, plusEnd, nullptr, 1)) return false;
        corner = 1;
        sign = 1.0f;
    }
    // On the free side the car parks at the first obstacle within 100 of the centre line, or at
    // the end of that segment if nothing is hit.
    const GVector3 end = p->m_vPosition + p->m_vSide * (sign * 100.0f);
    GVector3 hit;
    m_vParkPosition = obstacles->CarSegmentCollision(m_iVehicleIndex, end, &hit, corner) ? hit : end;
    return true;
}

bool CQW_AIComponent::IsParkDone() const {
    if (!m_pPhysics) return false;
    const float d2 = (m_vParkPosition - m_pPhysics->m_vPosition).Length2();
    if (d2 < 1.0f) return true;
    if (m_pRPGParams && m_pRPGParams->bGuardRailTrack) {
        // On guard-rail tracks being parallel to the rail is enough, whatever the distance: the
        // limit is a sine of 0.01, about 0.6 degrees, and facing the opposite way counts as
        // parallel too.
        if (m_pPhysics->m_aAxis[2].Cross(m_vParkDirection).Length2() < 0.0001f || d2 < 0.3f) return true;
    }
    return false;
}

// Aims from the car's nose, not its centre. Within 0.3 degrees of the target the wheel goes
// straight, which avoids constant left-right correction; beyond that the steer is a fixed half
// lock.
void CQW_AIComponent::ManageSteerToPoint(GVector3 point) {
    if (!m_pPhysics) return;
    const GVector3& h = m_pPhysics->m_aAxis[2];
    GVector3 dir = point - (m_pPhysics->m_vPosition + h * m_pPhysics->GetFrontDistance());
    const float len = dir.Length();
    float steer = 0.0f;
    if (len > 0.0f) {
        dir *= 1.0f / len;
        if (dir.Dot(h) < std::cos(0.3f * kDegree)) {
            // Finds the side by turning the heading slightly each way and seeing which turn comes
            // closer to the target. Heading along +z with the target towards +x, the positive turn
            // wins and steer becomes -0.5.
            const float left = TurnY(h, 0.1f * kDegree).Dot(dir);
            const float right = TurnY(h, -0.1f * kDegree).Dot(dir);
            steer = left < right ? 0.5f : -0.5f;
        }
    }
    SetSteer(steer);
}
