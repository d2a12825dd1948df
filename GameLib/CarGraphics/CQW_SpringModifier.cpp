/*
 * Integrates a damped mass on a spring, carrying speed and position from one step to the next.
 */
#include "GameLib/CarGraphics/CQW_SpringModifier.h"

CQW_SpringModifier::CQW_SpringModifier()
    : m_fAcceleration(0.0f),
      m_fSpeed(0.0f),
      m_fPosition(0.0f),
      m_fMass(0.0f),
      m_fStiffness(0.0f),
      m_fFriction(0.0f),
      m_fMax(1.0f),
      m_fMin(-1.0f) {}

bool CQW_SpringModifier::UpdatePosition(float force, float dt) {
    // A spring never given its parameters has no mass yet: it falls as a unit mass.
    const float mass = m_fMass > 0.0f ? m_fMass : 1.0f;
    // Without force the spring rests at mass * 9.8 / stiffness: mass 2 and stiffness 196 settle at
    // 0.1.
    m_fAcceleration = kGravity + (force - m_fStiffness * m_fPosition - m_fFriction * m_fSpeed) / mass;
    // The position moves with the new speed, not the old one, which keeps a stiff spring steadier.
    m_fSpeed += m_fAcceleration * dt;
    m_fPosition += m_fSpeed * dt;
    if (m_fPosition > m_fMax) {
        m_fPosition = m_fMax;
        // Reaching the upper limit at speed 2 sends it back at -0.6.
        m_fSpeed = -kRebound * m_fSpeed;
        return true;
    }
    if (m_fPosition < m_fMin) {
        m_fPosition = m_fMin;
        m_fSpeed = -kRebound * m_fSpeed;
        return true;
    }
    return false;
}

void CQW_SpringModifier::Reset() {
    m_fAcceleration = 0.0f;
    m_fSpeed = 0.0f;
    m_fPosition = 0.0f;
}

void CQW_SpringModifier::SetParameters(float mass, float stiffness, float friction, float maxElongation) {
    m_fMass = mass > 0.0f ? mass : 1.0f;
    m_fStiffness = stiffness;
    m_fFriction = friction;
    m_fMax = maxElongation;
    m_fMin = -maxElongation;
}
