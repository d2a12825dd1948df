// Car against car: the 2D boxes of each pair tested once a step, the lower index as car
// A; a touching pair is parted, takes equal and opposite impulses and reports the hit.
#include <cmath>

#include "Core/GVector2.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Collision/CQW_MathUtil.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Vehicle/CIReference.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

using NOX::GVector2;
using NOX::GVector3;

namespace {

constexpr uint32_t kUntouchable = CVehicle::eFlag_Ghost | CVehicle::eFlag_Hidden;

// A copy of the car's box laid flat on the ground plane: x holds world x and y holds world z. It
// is taken anew for each pair, after any push from an earlier pair.
struct SBox2D {
    GVector2 points[4];
    GVector2 edges[4];
    GVector2 centre;

    explicit SBox2D(const CQW_PhysicsComponent& car) {
        for (int i = 0; i < 4; ++i) {
            points[i].Set(car.Get2DBBoxWorldYProj()[i][0], car.Get2DBBoxWorldYProj()[i][1]);
            edges[i].Set(car.Get2DBBoxWorldYEdge()[i][0], car.Get2DBBoxWorldYEdge()[i][1]);
        }
        centre.Set(car.Get2DBBoxWorldYCenter()[0], car.Get2DBBoxWorldYCenter()[1]);
    }
};

// A zero vector comes back unchanged instead of being divided by its length, so a caller can be
// left without a direction.
GVector3 Normalised(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// The strength the race is told: a grazing hit of a small impulse counts up to 20 times.
float GrazingFactor(float impulse, const GVector3& vrel, const GVector3& n) {
    if (impulse >= 500.0f) return 1.0f;
    const float c = vrel.Dot(n);
    const float v2 = vrel.Length2();
    // q is the squared cosine between relative velocity and normal. Below 0.09 (a cosine of 0.3)
    // the factor falls in a straight line from 20 to 1: q = 0.045 gives 20 * 0.5 + 0.5 = 10.5. At
    // a squared speed of 1 or less the division is skipped, which also rules out dividing by zero.
    const float q = v2 > 1.0f ? c * c / v2 : c * c;
    return q < 0.09f ? 20.0f * (1.0f - q / 0.09f) + q / 0.09f : 1.0f;
}

}  // namespace

void CQW_ObstacleManager::CarCarCollision(CQW_PhysicsComponent* a, int index, float time) {
    if (!a || a->CheckFlags(kUntouchable)) return;
    SQW_BonusData defaults;
    defaults.SetDefaults();
    const float restitution =
        m_pStuntsData ? static_cast<const SQW_BonusData*>(m_pStuntsData)->fCollisionImpulse : defaults.fCollisionImpulse;
    for (int other = index + 1; other < m_iNumTotalVehicles; ++other) {
        CQW_PhysicsComponent* b = GetPhysics(other);
        // A car off the track map has no 2D box of this step.
        if (!b || !b->IsActive() || b->CheckFlags(kUntouchable)) continue;
        const SBox2D boxA(*a);
        const SBox2D boxB(*b);
        GVector2 contact;
        GVector2 separation;
        GVector2 normal;
        int insideA[4];
        int insideB[4];
        if (!CQW_MathUtil::BBox2DCollisions(a->GetBSphereRadius(), b->GetBSphereRadius(), a->GetCM(), b->GetCM(),
                                            boxA.points, boxB.points, boxA.edges, boxB.edges, boxA.centre,
                                            boxB.centre, contact, separation, normal, insideA, insideB)) {
            continue;
        }
        const GVector3 s(separation.x, 0.0f, separation.y);
        // Each car takes half the separation: (0.4, 0) moves A by -0.2 and B by 0.2 in x. The
        // moves come first because the normal and the arms below are measured from the parted
        // centres.
        a->Move(s * -0.5f);
        b->Move(s * 0.5f);

        GVector3 d = a->GetCM() - b->GetCM();
        if (d.Length2() > 1.0e-6f) d = Normalised(d);
        // Half the line of centres and half the reversed box normal, so that a positive impulse
        // along n drives A away from B and its negative drives B away from A.
        const GVector3 n = Normalised(d * 0.5f + GVector3(-normal.x, 0.0f, -normal.y) * 0.5f);
        const GVector3 mid = (a->GetCM() + b->GetCM()) * 0.5f;
        const GVector3 p = mid * 0.5f + GVector3(contact.x, a->GetCM().y, contact.y) * 0.5f;
        // The arms are flattened, so the height of the contact point adds no lever.
        const GVector3 rA(p.x - a->GetCM().x, 0.0f, p.z - a->GetCM().z);
        const GVector3 rB(p.x - b->GetCM().x, 0.0f, p.z - b->GetCM().z);

        const float impulse = a->GetCollisionImpulseLength(rA, rB, n, *b, restitution);
        if (impulse <= 0.0f) continue;

        // The lever is shortest for cars along one line with a large speed difference.
        const float delta = std::fabs(b->GetSpeed() - a->GetSpeed());
        const float g = delta < 10.0f ? 0.0f : delta > 40.0f ? 1.0f : (delta - 10.0f) / 30.0f;
        const float along = std::fabs(a->m_aAxis[2].Dot(b->m_aAxis[2]));
        // Parallel cars give k = 0.8 below a speed difference of 10 and 0.5 above 40; at 25, g is
        // 0.5 and k is 0.65. Cars at right angles add another 0.5.
        const float k = 0.5f * (1.0f - along) + 0.5f * g + 0.8f * (1.0f - g);
        a->ApplyImpulse(n * impulse, rA * k);
        b->ApplyImpulse(n * -impulse, rB * k);

        const GVector3 vrel = b->GetRelativeVelocity(rB) - a->GetRelativeVelocity(rA);
        CQW_PlayComponent* playA = a->GetPlayComponent();
        CQW_PlayComponent* playB = b->GetPlayComponent();
        if (playA) playA->SetVehicleCollision(vrel, n, p, other, impulse);

        const GVector3 lA = NOX_MultMatrix3x3ByVector(a->m_mRotation, rA);
        const GVector3 lB = NOX_MultMatrix3x3ByVector(b->m_mRotation, rB);
        if (a->GetGraphicsComponent()) a->GetGraphicsComponent()->UpdateObjCollision(time, lA, impulse);
        if (b->GetGraphicsComponent()) b->GetGraphicsComponent()->UpdateObjCollision(time, lB, impulse);

        // The raised strength goes to the collision state alone; the graphics and the vehicle
        // report above take the plain impulse.
        const float f = GrazingFactor(impulse, vrel, n);
        if (playA) playA->SetCollisionState(CQW_PlayComponent::kCollisionVehicle, f * impulse, -1, 0, lA.x > 0.0f ? 1 : -1);
        if (playB) playB->SetCollisionState(CQW_PlayComponent::kCollisionVehicle, f * impulse, -1, 0, lB.x > 0.0f ? 1 : -1);

        // vrel is B's velocity seen from A, so A gets it reversed: each car's friction works from
        // its own motion relative to the other.
        a->AddFriction(vrel * -1.0f, rA, -2.0f, 0.5f);
        b->AddFriction(vrel, rB, -2.0f, 0.5f);
    }
}
