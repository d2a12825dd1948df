// The damage a car's model shows: impacts sorted into the car's four corners, parts that
// break and bumpers that are displaced and swing on their springs, and the damage
// records that impose a whole state at once.
#include <algorithm>
#include <cmath>

#include "Engine/Scene/CModel3d.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SimpleDamageInfo.h"
#include "GameLib/CarGraphics/CQW_SpringModifier.h"
#include "GameLib/CarGraphics/SQW_DamageInfo.h"
#include "GameLib/CarGraphics/SubstituteTexture.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

using NOX::GMatrix;
using NOX::GVector3;

namespace {

// Offsets of the four corners' lists in m_aucQuadrants.
constexpr int kFrontLeft = 0;
// SetQuadrants lays its table out in this same order: two front lists of five entries, then two
// rear lists of ten. The corners therefore start at 0, 5, 10 and 20. A change to a list's length
// has to be made in the table and in the count constants together.
constexpr int kFrontRight = CQW_GraphicsComponent::kFrontQuadParts;
constexpr int kRearLeft = 2 * CQW_GraphicsComponent::kFrontQuadParts;
constexpr int kRearRight = kRearLeft + CQW_GraphicsComponent::kRearQuadParts;

// Relies on the window parts having consecutive numbers, as does the loop in CheckWindowsState.
bool IsWindow(int part) { return part >= eQW_Windscreen && part <= eQW_LeftWindow; }

void ShowModel(NOX::CModel3d* model) {
    if (model) model->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
}

// A shift along x is enough because the bumpers hinge at their left or right end.
GMatrix Translation(float x) {
    GMatrix t(GMatrix::IdentityFlag);
    t.SetTranslation(GVector3(x, 0.0f, 0.0f));
    return t;
}

}  // namespace

// The array takes its size from the member, so a surplus entry fails to compile, but a forgotten
// one would silently become 0 and name part 0.
void CQW_GraphicsComponent::SetQuadrants() {
    // Each list has to begin with its bumper, since UpdateQuad treats entry 0 as one. Parts in the
    // middle of the car, such as 21, 22 and 23, stand in both the left and the right list, so a
    // hit on either side can reach them.
    static const uint8_t kQuadrants[sizeof m_aucQuadrants] = {
        1, 4,  7,  8,  22,                   // front-left
        1, 3,  5,  6,  22,                   // front-right
        2, 15, 17, 18, 19, 20, 21, 23, 25, 16,  // rear-left
        2, 9,  11, 12, 13, 14, 21, 23, 24, 10,  // rear-right
    };
    std::copy(std::begin(kQuadrants), std::end(kQuadrants), m_aucQuadrants);
}

// Together with the table in SetLightsIndexes this names each index from 0 to 25 exactly once, so
// a part moved out of one table belongs in the other.
void CQW_GraphicsComponent::SetChassisPartsIndexes() {
    static const uint8_t kParts[sizeof m_aucChassisParts] = {0, 1, 2, 21, 22, 23, 25, 24};
    std::copy(std::begin(kParts), std::end(kParts), m_aucChassisParts);
}

void CQW_GraphicsComponent::SetLightsIndexes() {
    static const uint8_t kParts[sizeof m_aucLightParts] = {4, 7, 8, 3, 5, 6, 9, 11, 12, 13, 14, 10, 15, 17, 18, 19, 20, 16};
    std::copy(std::begin(kParts), std::end(kParts), m_aucLightParts);
}

// These parts also appear in the two tables above: 21 among the chassis parts, the rest among the
// lights.
void CQW_GraphicsComponent::SetConstObjIndexes() {
    static const uint8_t kParts[sizeof m_aucConstParts] = {4, 3, 18, 12, 19, 13, 20, 14, 21};
    std::copy(std::begin(kParts), std::end(kParts), m_aucConstParts);
}

bool CQW_GraphicsComponent::TakesDamage() const {
    // "fMaxImpulse" divides the impulse: a car whose file gives none (or one of 0 or
    // below) takes no damage rather than an infinite strength.
    if (!(m_fMaxImpulse > 0.0f)) return false;
    // Without a play component or its parameters there are no damage rules, and the car stays
    // unharmed.
    const sQW_RPGGameParameters* params = m_poPlay ? m_poPlay->GetRPGParameters() : nullptr;
    return params && params->fCarConditionDamage > 0.0f;
}

float CQW_GraphicsComponent::ConditionFactor() const {
    const sQW_RPGGameParameters* params = m_poPlay ? m_poPlay->GetRPGParameters() : nullptr;
    const sRPGSystem_RaceResults* results = m_poPlay ? m_poPlay->GetRPGResults() : nullptr;
    // A starting condition of 0 or below cannot divide: the car counts as in full condition.
    if (!params || !results || !(params->fCarConditionStart > 0.0f)) return 1.0f;
    // The ratio is not clamped: a condition of 40 from a start of 80 gives 0.5, and one above the
    // start gives more than 1.
    return results->fCarCondition / params->fCarConditionStart;
}

// A worn car suffers more from the same blow: the full-impulse strength is 50 at factor 1 and
// rises to 150 at factor 0. Half the maximum impulse at factor 0.5 gives 0.5 * (150 - 50) = 50.
float CQW_GraphicsComponent::ImpactStrength(float impulse) const {
    if (!(m_fMaxImpulse > 0.0f)) return 0.0f;
    const float s = std::min(impulse / m_fMaxImpulse, 1.0f);
    return s * (150.0f - 100.0f * ConditionFactor());
}

// The last impact is recorded on every call, even when the car takes no damage or the hit comes
// too soon after the previous one.
void CQW_GraphicsComponent::UpdateObjCollision(float raceTime, const GVector3& point, float impulse) {
    m_fLastImpactTime = raceTime;
    m_vLastImpactPoint = point;
    m_fLastImpactImpulse = impulse;
    if (!TakesDamage() || raceTime - m_fLastCollisionTime <= kCollisionInterval) return;

    GVector3 q = point;
    // The parts' centres are compared with this shifted point, so the offset has to come off
    // before any test below.
    if (m_poPhysics) q -= m_poPhysics->m_vCGOffset;
    CQW_DamageableObj& chassis = m_aoParts[eQW_Chassis];
    const float halfHeight = chassis.GetExtent().y;
    // A hit on the roof of an upturned car breaks the chassis.
    if (m_poPhysics && m_poPhysics->m_aAxis[1].y < 0.0f && q.y >= halfHeight - 0.1f && chassis.Get3dModel())
        chassis.SetPartState(eQW_PartBroken);
    // The roof test above measures from mid-height and has to run before this shift.
    q.y += halfHeight;

    const float strength = ImpactStrength(impulse);
    // Positive z is the front and positive x the left. A point exactly on an axis counts as rear
    // or right.
    if (q.z > 0.0f) {
        if (q.x > 0.0f)
            UpdateFrontLeftQuad(q, strength);
        else
            UpdateFrontRightQuad(q, strength);
    } else {
        if (q.x > 0.0f)
            UpdateRearLeftQuad(q, strength);
        else
            UpdateRearRightQuad(q, strength);
    }
    // Set only by hits that got through, so impacts rejected by the interval do not prolong the
    // wait, and lasting contact does damage again once each interval has passed.
    m_fLastCollisionTime = raceTime;
}

void CQW_GraphicsComponent::UpdateFrontLeftQuad(const GVector3& q, float strength) {
    UpdateQuad(m_aucQuadrants + kFrontLeft, kFrontQuadParts, q, strength, true);
}

void CQW_GraphicsComponent::UpdateFrontRightQuad(const GVector3& q, float strength) {
    UpdateQuad(m_aucQuadrants + kFrontRight, kFrontQuadParts, q, strength, false);
}

void CQW_GraphicsComponent::UpdateRearLeftQuad(const GVector3& q, float strength) {
    UpdateQuad(m_aucQuadrants + kRearLeft, kRearQuadParts, q, strength, true);
}

void CQW_GraphicsComponent::UpdateRearRightQuad(const GVector3& q, float strength) {
    UpdateQuad(m_aucQuadrants + kRearRight, kRearQuadParts, q, strength, false);
}

// Tests each part of the corner on its own, so one impact can damage several. The side matters
// only to the bumper, whose hinge depends on it.
void CQW_GraphicsComponent::UpdateQuad(const uint8_t* parts, int count, const GVector3& q, float strength, bool left) {
    for (int i = 0; i < count; ++i) {
        const int index = parts[i];
        if (!IsColliding(q, index, strength)) continue;
        CQW_DamageableObj& part = m_aoParts[index];
        // Damage is set, not summed: a hit below m_fMaxDamage leaves the stored value as it was.
        if (strength >= m_fMaxDamage) part.SetDamage(m_fMaxDamage);
        // The corner's bumper is the first of its list; its hinge is fixed by its first hit.
        if (i == 0) {
            const int32_t side = part.GetPivotPos();
            // From 0, a left hit sets 2, and a later right hit finds 2 and leaves it. A right hit
            // first sets 1, which a left hit then leaves alone.
            if (left && side != 1) part.SetPivotPos(2);
            if (!left && side != 2) part.SetPivotPos(1);
            // The pivot has to be settled by now, because DisplaceObj reads it.
            CheckDamageState(index, true);
        } else {
            CheckDamageState(index, false);
        }
    }
}

bool CQW_GraphicsComponent::IsColliding(const GVector3& q, int part, float strength) const {
    const CQW_DamageableObj& p = m_aoParts[part];
    if (!p.Get3dModel()) return false;
    // Only the distance along z counts, as the side was already chosen by the corner. Strength
    // widens the reach: with an extent of 0.3 and a strength of 1, a part is hit up to 0.8 from
    // its centre.
    return std::fabs(q.z - p.GetCentre().z) <= p.GetExtent().z + 0.5f * strength;
}

void CQW_GraphicsComponent::CheckDamageState(int index, bool bumper) {
    CQW_DamageableObj& part = m_aoParts[index];
    if (!part.Get3dModel()) return;
    // Returning here keeps a bumper past this limit from also being marked as broken below.
    if (bumper && part.GetDamage() > m_fDisplaceLimit) {
        DisplaceObj(part);
        return;
    }
    // The state test lets a part break once, so later hits neither raise the flag again nor swap
    // the window textures again.
    if (part.GetDamage() > m_fBrokenLimit && part.GetPartState() != eQW_PartBroken) {
        part.SetPartState(eQW_PartBroken);
        m_bDamageFlag = true;
        if (IsWindow(index)) CheckWindowsState();
    }
}

void CQW_GraphicsComponent::DisplaceObj(CQW_DamageableObj& part) {
    // A second call would capture the swung matrix as the rest position, and the bumper could no
    // longer return to its place.
    if (part.GetPartState() == eQW_PartDisplaced || !part.Get3dModel()) return;
    const float extent = part.GetExtent().x;
    const int32_t side = part.GetPivotPos();
    part.SetPivoOffset(side == 1 ? extent : side == 2 ? -extent : 0.0f);
    const GMatrix local = part.Get3dModel()->GetLocalMatrix();
    // SimpleMoveBumper builds each pose from this matrix, so it has to be taken before the first
    // swing.
    part.SetSRTMatrix(local);
    part.SetDisplacedMatrix(local);
    part.SetPartState(eQW_PartDisplaced);
    m_bDamageFlag = true;
}

// Sets the texture for both outcomes, so it also serves when a damage record makes a broken window
// intact again.
void CQW_GraphicsComponent::CheckWindowsState() {
    for (int i = eQW_Windscreen; i <= eQW_LeftWindow; ++i) {
        NOX::CModel3d* model = m_aoParts[i].Get3dModel();
        if (!model) continue;
        if (m_aoParts[i].GetPartState() == eQW_PartBroken)
            SubstituteTexture(model, "ALPHA_ON", m_poAlphaOnTex, m_poWorld, m_szCarName);
        else
            SubstituteTexture(model, "ALPHA_OFF", m_poAlphaOffTex, m_poWorld, m_szCarName);
    }
}

// Builds a turn from the two legs of a right triangle, without computing the angle: a is the
// opposite side, e the adjacent one. For a = 3 and e = 4, h is 5, the sine 0.6 and the cosine 0.8,
// about 37 degrees.
void CQW_GraphicsComponent::SetBumperRotMatrix(float a, float e, GMatrix& out, int axis) {
    out.SetIdentity();
    const float h = std::sqrt(a * a + e * e);
    // No angle is defined for a = e = 0 (a bumper without width at rest): no turn.
    if (!(h > 0.0f)) return;
    // Dividing both legs by h makes the squares of s and c sum to 1, so the matrix turns the part
    // without scaling it.
    const float s = a / h;
    const float c = e / h;
    switch (axis) {
        case 0:
            out(1, 1) = c, out(1, 2) = -s, out(2, 1) = s, out(2, 2) = c;
            break;
        case 1:
            out(0, 0) = c, out(0, 2) = s, out(2, 0) = -s, out(2, 2) = c;
            break;
        case 2:
            out(0, 0) = c, out(0, 1) = -s, out(1, 0) = s, out(1, 1) = c;
            break;
        default:
            break;
    }
}

void CQW_GraphicsComponent::MoveBumper(CQW_DamageableObj& part, const GVector3& acceleration, EQW_DamageableParts which,
                                       float dt) {
    (void)which;
    (void)dt;  // the spring advances a fixed step: its swing looks the same at any frame rate
    // At these detail levels the spring is not advanced either, so it resumes from where it
    // stopped.
    if (!part.Get3dModel() || m_uiCarLOD >= 3) return;
    float force = std::max(-4.0f, std::min(acceleration.y, 4.0f));
    const float speed = m_poPhysics ? m_poPhysics->GetSpeed() : 0.0f;
    // Above a speed of 20 a random shake joins the force. Its weight grows linearly: 0.5 at 32.5
    // and 1 from 45 upwards.
    if (speed > 20.0f) force += (2.0f * QW_Rand(m_iBumperSeed) - 1.0f) * std::min((speed - 20.0f) / 25.0f, 1.0f);
    CQW_SpringModifier* spring = part.GetSpringModifier();
    if (!spring) return;
    spring->UpdatePosition(force, kBumperStep);
    SimpleMoveBumper(part, spring->GetPosition());
}

// Shared by the live springs and the simple damage records. The part must have been displaced
// first, since the pose starts from the matrix DisplaceObj stored.
void CQW_GraphicsComponent::SimpleMoveBumper(CQW_DamageableObj& part, float position) {
    NOX::CModel3d* model = part.Get3dModel();
    if (!model) return;
    const float extent = part.GetExtent().x;
    // With no pivot side set, the rotation stays identity, the two translations cancel and the
    // part gets its rest matrix.
    GMatrix rotation(GMatrix::IdentityFlag);
    switch (part.GetPivotPos()) {
        case 1:
            part.SetPivoOffset(-extent);
            // The sign is opposite to that of the other side, so that for the same position the
            // free end moves the same way up or down whichever end is hinged.
            SetBumperRotMatrix(-position, extent, rotation, 2);
            break;
        case 2:
            part.SetPivoOffset(extent);
            SetBumperRotMatrix(position, extent, rotation, 2);
            break;
        default:
            break;
    }
    const float offset = part.GetPivoOffset();
    // The opposite translations move the turning point from the part's origin to its hinge.
    // Starting from the stored matrix each time keeps successive swings from adding up.
    model->SetLocalMatrix(Translation(offset) * rotation * Translation(-offset) * part.GetSRTMatrix());
}

void CQW_GraphicsComponent::ApplyPartState(CQW_DamageableObj& part, EQW_PartState state) {
    // A part the car's model lacks stays intact whatever a record says.
    if (!part.Get3dModel()) {
        part.SetPivotPos(0);
        part.SetPartState(eQW_PartIntact);
        return;
    }
    // Leaving the displaced state puts the part back and frees its hinge for a new first hit.
    // Entering it goes through DisplaceObj to capture the rest matrix, and staying in it changes
    // nothing.
    if (part.GetPartState() == eQW_PartDisplaced && state != eQW_PartDisplaced) {
        part.RestoreInitPosition();
        part.SetPivotPos(0);
    } else if (state == eQW_PartDisplaced && part.GetPartState() != eQW_PartDisplaced) {
        DisplaceObj(part);
    }
    part.SetPartState(state);
}

// The record must hold kDamageableParts entries, indexed like m_aoParts.
void CQW_GraphicsComponent::SetDamageInfo(const SQW_DamageInfo* damage) {
    if (!damage) return;
    for (int i = 0; i < kDamageableParts; ++i) {
        CQW_DamageableObj& part = m_aoParts[i];
        part.SetDamage(part.Get3dModel() ? damage[i].m_fDamage : 0.0f);
        const int32_t state = damage[i].m_iState;
        // A state the parts do not know counts as intact.
        ApplyPartState(part, state == eQW_PartBroken || state == eQW_PartDisplaced ? static_cast<EQW_PartState>(state)
                                                                                     : eQW_PartIntact);
    }
    // ApplyPartState changes states without touching textures, so the windows are brought up to
    // date once, after the loop.
    CheckWindowsState();
    // Has to come last: DisplaceObj raises the flag inside the loop, and an imposed state is not
    // to count as new damage.
    m_bDamageFlag = false;
}

// One bit per part says only whether it is damaged. For a bumper that means displaced, for other
// parts broken. The stored damage amounts are left untouched.
void CQW_GraphicsComponent::SetSimpleDamageInfo(const CQW_SimpleDamageInfo* damage) {
    if (!damage) return;
    for (int i = 0; i < kDamageableParts; ++i) {
        CQW_DamageableObj& part = m_aoParts[i];
        const bool damaged = (damage->m_uiParts & CQW_SimpleDamageInfo::PartBit(i)) != 0;
        const bool bumper = i == eQW_FrontBumper || i == eQW_RearBumper;
        ApplyPartState(part, !damaged ? eQW_PartIntact : bumper ? eQW_PartDisplaced : eQW_PartBroken);
    }
    CQW_DamageableObj& front = m_aoParts[eQW_FrontBumper];
    CQW_DamageableObj& rear = m_aoParts[eQW_RearBumper];
    // Checked after the loop because a bumper without a model was kept intact, and because the
    // rest matrix has to be stored before the recorded position is applied.
    if (front.GetPartState() == eQW_PartDisplaced)
        SimpleMoveBumper(front, damage->m_sFrontBumper / CQW_SimpleDamageInfo::kPositionScale);
    if (rear.GetPartState() == eQW_PartDisplaced)
        SimpleMoveBumper(rear, damage->m_sRearBumper / CQW_SimpleDamageInfo::kPositionScale);
    CheckWindowsState();
}

void CQW_GraphicsComponent::ResetDamage() {
    for (CQW_DamageableObj& part : m_aoParts) {
        part.SetDamage(0.0f);
        // Only displaced parts had their matrix changed, so only they need their position
        // restored.
        if (part.GetPartState() == eQW_PartDisplaced) {
            part.RestoreInitPosition();
            part.SetPivotPos(0);
        }
        part.SetPartState(eQW_PartIntact);
        ShowModel(part.Get3dModel());
    }
}

// ResetDamage leaves the springs alone, so without this call a bumper displaced again would start
// from the old swing.
void CQW_GraphicsComponent::ResetSprings() {
    for (int i : {eQW_FrontBumper, eQW_RearBumper})
        if (CQW_SpringModifier* spring = m_aoParts[i].GetSpringModifier()) spring->Reset();
}
