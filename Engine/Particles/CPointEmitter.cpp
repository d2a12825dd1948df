/*
 * Turns elapsed time into particles in the dead slots of one range. RunEmissionStep works out the
 * time since the last emission, counts the coming particles when they are to be spread along the
 * path, then has Emit fill one slot after another. Both use m_PreviousPosition: Emit reads it as
 * the start of the path, so the step moves it on only after the last Emit. They also share the
 * random seed, so a particle's values depend on the draws made before it.
 */
#include "Engine/Particles/CPointEmitter.h"

#include <algorithm>
#include <cmath>

#include "Core/NoxNew.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/RandomNumbers.h"

namespace NOX {

CPointEmitter::CPointEmitter()
    : m_bEnabled(false),
      m_bRestartPending(true),
      m_iRandomSeed(0),
      m_uiFirstSlot(0),
      m_uiSlotBudget(0),
      m_fLastEmissionTime(0.0f),
      m_fEmissionPeriod(0.0f),
      m_PreviousPosition(0.0f, 0.0f, 0.0f) {}

CPointEmitter::~CPointEmitter() {}

CObject3d* CPointEmitter::Create() { return NOX_NEW CPointEmitter; }

int CPointEmitter::Initialize(unsigned int slotBudget, float emissionPeriod) {
    m_uiSlotBudget = slotBudget;
    m_fEmissionPeriod = emissionPeriod;
    m_PreviousPosition = GetWorldMatrix().GetTranslation();
    return 1;
}

void CPointEmitter::SetEnabled(bool enabled) {
    if (enabled && !m_bEnabled) m_bRestartPending = true;
    m_bEnabled = enabled;
}

void CPointEmitter::SetEmissionRate(float period, float) { m_fEmissionPeriod = period; }

float CPointEmitter::DrawBiasFactor(bool centred) {
    return centred ? G_Rand11(m_iRandomSeed) : G_Rand01(m_iRandomSeed);
}

void CPointEmitter::RunEmissionStep(CParticleArray& particles, float t, float dt) {
    float elapsed = t - m_fLastEmissionTime;
    if (m_bRestartPending) {
        m_bRestartPending = false;
        elapsed = dt;
        m_fLastEmissionTime = t;
        // With the path starting at the current position, move is zero in Emit, so no particle is
        // spread over, or takes speed from, distance covered before the restart.
        m_PreviousPosition = GetWorldMatrix().GetTranslation();
    }
    const unsigned long end =
        std::min(static_cast<unsigned long>(m_uiFirstSlot) + m_uiSlotBudget, particles.size());
    const float period = m_fEmissionPeriod;
    // A period of zero, as in a new emitter, means no emission. Without the first test the loop
    // below would subtract nothing from elapsed and fill every dead slot of the range.
    const bool due = period > 0.0f && elapsed >= period;

    // With interpolation the particles of this step are spread along the path, so how
    // many will come must be known first.
    unsigned int dueCount = 0;
    if (m_Params.m_bInterpolatePositions && due && m_bEnabled) {
        float e = elapsed;
        // This walk must match the emitting loop below in slots, order and subtraction, so that
        // emitted ends equal to dueCount and the last fraction is 1. With elapsed 0.35, period 0.1
        // and enough dead slots it counts three, placed at 1/3, 2/3 and the end of the path.
        for (unsigned long s = m_uiFirstSlot; s < end && e >= period; ++s) {
            if (!particles.IsDead(s)) continue;
            e -= period;
            ++dueCount;
        }
    }

    if (due) {
        // The rest of the elapsed time is dropped, enabled or not.
        m_fLastEmissionTime = t;
        if (m_bEnabled) {
            unsigned int emitted = 0;
            for (unsigned long s = m_uiFirstSlot; s < end; ++s) {
                if (!particles.IsDead(s)) continue;
                const float fraction = m_Params.m_bInterpolatePositions && dueCount > 0
                                           ? static_cast<float>(emitted + 1) / static_cast<float>(dueCount)
                                           : 1.0f;
                Emit(&particles, fraction, static_cast<unsigned int>(s), t, dt);
                ++emitted;
                elapsed -= period;
                if (elapsed < period) break;
            }
        }
    }
    // Taken at every step, emitting or not, so the path covers one step's motion and not all the
    // motion since the last emission.
    m_PreviousPosition = GetWorldMatrix().GetTranslation();
}

void CPointEmitter::Emit(CParticleArray* particles, float fraction, unsigned int slot, float, float dt) {
    if (!particles || slot >= particles->size()) return;
    const GMatrix& world = GetWorldMatrix();
    const SPointEmissionParams& p = m_Params;
    *particles->GetEmitterArrayAt(slot) = this;

    // Speed and direction; the speed is the velocity's length whatever the direction's.
    float speed = p.m_fVelocity + p.m_fVelocityBias * DrawBiasFactor(p.m_bVelocityBiasCentered);
    // A bias of zero still takes its draw, so tuning a bias amount does not shift the random
    // sequence; adding or moving a draw does.
    GVector3 direction;
    direction.x = p.m_Direction.x + p.m_DirectionBias.x * DrawBiasFactor(p.m_bDirectionBiasCentered);
    direction.y = p.m_Direction.y + p.m_DirectionBias.y * DrawBiasFactor(p.m_bDirectionBiasCentered);
    direction.z = p.m_Direction.z + p.m_DirectionBias.z * DrawBiasFactor(p.m_bDirectionBiasCentered);
    const float length2 = direction.Length2();
    // Direction (0, 3, 4) with speed 10 leaves a factor of 2 and gives (0, 6, 8), of length 10
    // before the world transform. A zero direction skips the division and gives no velocity.
    if (length2 > 0.0f) speed /= std::sqrt(length2);
    GVector3 velocity = direction * speed;
    velocity.TransformVect(world);

    // The place along the path since the last step, and how far that is from its start.
    const GVector3 start = m_PreviousPosition;
    const GVector3 base = start + (world.GetTranslation() - start) * fraction;
    const GVector3 move = base - start;

    GVector3 bias = p.m_PositionBias;
    bias.TransformVect(world);
    const float spread = DrawBiasFactor(p.m_bPositionBiasCentered);
    const float lag = G_Rand01(m_iRandomSeed);
    // The random lag sets the particle back along the path: with m_fInheritPosition at 1 it falls
    // between base and start, at 0 the term vanishes.
    const GVector3 position = base + bias * spread - move * lag * p.m_fInheritPosition;
    *particles->GetPositionArrayAt(slot) = GVector4(position.x, position.y, position.z, 0.0f);

    // One draw scales both sides; a side that comes out empty takes the start scale.
    const float grow = G_Rand11(m_iRandomSeed);
    float sx = p.m_StartScale.x + p.m_StartScaleBias.x * grow;
    float sy = p.m_StartScale.y + p.m_StartScaleBias.y * grow;
    if (sx <= 0.0f) sx = p.m_StartScale.x;
    if (sy <= 0.0f) sy = p.m_StartScale.y;
    const float rotation = p.m_fStartRotation + p.m_fStartRotationBias * G_Rand11(m_iRandomSeed);
    const float spin = p.m_fRotationSpeed + p.m_fRotationSpeedBias * G_Rand11(m_iRandomSeed);
    *particles->GetScaleXYRotZWArrayAt(slot) = GVector4(sx, sy, rotation, spin);

    const float toUnit = 1.0f / 255.0f;
    *particles->GetColorArrayAt(slot) = GVector4(p.m_StartColor.r * toUnit, p.m_StartColor.g * toUnit,
                                                 p.m_StartColor.b * toUnit, p.m_StartColor.a * toUnit);

    // The emitter's own motion is inherited, but never so far that it turns a component
    // of the particle's velocity round: such a component stops instead.
    if (dt > 0.0f) {
        const bool wasPositive[3] = {velocity.x > 0.0f, velocity.y > 0.0f, velocity.z > 0.0f};
        velocity += move * (p.m_fInheritVelocity / dt);
        float* v[3] = {&velocity.x, &velocity.y, &velocity.z};
        for (int i = 0; i < 3; ++i) {
            // A component of 2 with -5 added comes to -3 and is set to 0.
            if ((*v[i] > 0.0f) != wasPositive[i]) *v[i] = 0.0f;
        }
    }
    *particles->GetVelocityArrayAt(slot) = GVector4(velocity.x, velocity.y, velocity.z, 0.0f);
    *particles->GetAgeArrayAt(slot) = 0.0f;
}

}  // namespace NOX
