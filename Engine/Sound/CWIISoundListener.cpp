/*
 * Holds the listener's placement and factors for others to read and records which group was set.
 * Position, directions and velocity raise one flag, the three factors the other. No setter
 * compares old with new, so storing an equal value still counts as a change.
 */
#include "Engine/Sound/CWIISoundListener.h"

#include "Core/GMath.h"

namespace NOX {

namespace {

// v divided by its length, the length from the engine's refined reciprocal square root.
GVector3 Direction(const GVector3& v) {
    const float length = fsqrt(v.Length2());
    // For example, (0, 3, 4) has a squared length of 25 and a length of 5, giving (0, 0.6, 0.8).
    return GVector3(v.x / length, v.y / length, v.z / length);
}

}  // namespace

CWIISoundListener::CWIISoundListener()
    : m_vPosition(0.0f, 0.0f, 0.0f),
      m_vAt(0.0f, 0.0f, 1.0f),
      m_vUp(0.0f, 1.0f, 0.0f),
      m_vVelocity(0.0f, 0.0f, 0.0f),
      m_fDistanceFactor(0.0f),
      m_fRolloffFactor(1.0f),
      m_fDopplerFactor(0.0f),
      m_bPlacementChanged(1),
      m_bFactorsChanged(1) {
    // Set through the setters, so that the scaling stays in one place; the zeros above are only
    // placeholders.
    SetDopplerFactor(1.0f);
    SetDistanceFactor(1.0f);
}

CWIISoundListener::~CWIISoundListener() { CWIISoundListener::Terminate(); }

int CWIISoundListener::Initialize() { return Update(); }

void CWIISoundListener::SetPosition(const GVector3& position) {
    m_vPosition = position;
    m_bPlacementChanged = 1;
}

void CWIISoundListener::SetAt(const GVector3& at) {
    m_vAt = Direction(at);
    m_bPlacementChanged = 1;
}

void CWIISoundListener::SetUp(const GVector3& up) {
    m_vUp = Direction(up);
    m_bPlacementChanged = 1;
}

void CWIISoundListener::SetVelocity(const GVector3& velocity) {
    m_vVelocity = velocity;
    m_bPlacementChanged = 1;
}

void CWIISoundListener::SetDistanceFactor(float factor) {
    // The getter answers this scaled value, so passing it back in scales twice: 2 is kept as 0.2,
    // then as 0.02.
    m_fDistanceFactor = factor * DISTANCE_FACTOR_SCALE;
    m_bFactorsChanged = 1;
}

void CWIISoundListener::SetRolloffFactor(float factor) {
    m_fRolloffFactor = factor;
    m_bFactorsChanged = 1;
}

void CWIISoundListener::SetDopplerFactor(float factor) {
    m_fDopplerFactor = factor * DOPPLER_FACTOR_SCALE;
    m_bFactorsChanged = 1;
}

}  // namespace NOX
