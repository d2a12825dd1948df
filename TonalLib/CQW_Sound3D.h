// A positional sound: a position, a velocity applied only on every fourth call (the
// Doppler shift needs no more), and the distances between which it fades with range.
#pragma once
#include "Core/GVector3.h"
#include "TonalLib/CQW_Sound.h"

class CQW_Sound3D : public CQW_Sound {
public:
    // Calls of SetVel between two applied velocities.
    static constexpr int32_t kVelocityInterval = 3;

    CQW_Sound3D();
    ~CQW_Sound3D() override;

    // Takes the frame's elapsed time while the sound is started, or when forced.
    void UpdateProperties(unsigned int elapsedMs, bool force) override;

    void SetPos(const NOX::GVector3& position) { m_vPosition = position; }
    const NOX::GVector3& GetPos() const { return m_vPosition; }
    // Every fourth call takes the value (the fourth, the eighth...); the others are ignored.
    void SetVel(const NOX::GVector3& velocity);
    const NOX::GVector3& GetVel() const { return m_vVelocity; }
    void SetMinDist(float distance) { m_fMinDist = distance; }
    void SetMaxDist(float distance) { m_fMaxDist = distance; }
    float GetMinDist() const { return m_fMinDist; }
    float GetMaxDist() const { return m_fMaxDist; }

private:
    NOX::GVector3 m_vPosition;
    NOX::GVector3 m_vVelocity;
    int32_t m_iVelocityInterval;
    int32_t m_iVelocityCounter;
    float m_fMinDist;
    float m_fMaxDist;
};
