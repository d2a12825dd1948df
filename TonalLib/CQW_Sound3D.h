// A positional sound: a position set at once, a velocity applied only on every fourth
// call (the Doppler shift needs no more), and the distances kept by the engine sound.
#pragma once
#include "Core/GVector3.h"
#include "TonalLib/CQW_Sound.h"

namespace NOX {
class CWIISound3D;
}

class CQW_Sound3D : public CQW_Sound {
public:
    // Calls of SetVel between two applied velocities.
    static constexpr int32_t kVelocityInterval = 3;

    CQW_Sound3D();
    ~CQW_Sound3D() override;

    // Asks the 3D engine sound itself, whether or not audio started.
    bool IsPlaying() const override;
    // While started (or forced, or stopped by its category): the volume, the category and
    // the engine sound's position, velocity and priority while it plays; a sound that has
    // ended is no longer started. A sound its category stopped starts again when the
    // category returns.
    void UpdateProperties(unsigned int elapsedMs, bool force) override;

    void SetPos(const NOX::GVector3& position);
    const NOX::GVector3& GetPos() const { return m_vPosition; }
    // Every fourth call takes the value (the fourth, the eighth...); the others are ignored.
    void SetVel(const NOX::GVector3& velocity);
    const NOX::GVector3& GetVel() const { return m_vVelocity; }
    void SetMinDist(float distance);
    void SetMaxDist(float distance);
    float GetMinDist() const;
    float GetMaxDist() const;

    NOX::CWIISound3D* GetEngineSound3D() const { return m_pSound3D; }

private:
    NOX::GVector3 m_vPosition;
    NOX::GVector3 m_vVelocity;
    int32_t m_iVelocityInterval;
    int32_t m_iVelocityCounter;
    // What the distances were set to, answered when no engine sound could be made.
    float m_fMinDist;
    float m_fMaxDist;
    NOX::CWIISound3D* m_pSound3D;  // the engine sound once more, as its own kind
};
