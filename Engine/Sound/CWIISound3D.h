// The positional engine sound. Each update it places itself relative to the device's
// listener (x to the right, y up, z ahead, after mirroring x in the engine's own space)
// and gives the 3D articulator its horizontal and vertical angle and its distance; the
// articulation pans it, lowers it with distance and shifts its pitch by a Doppler value
// taken from the change of distance since the last update (velocities take no part).
#pragma once
#include "Core/GVector3.h"
#include "Engine/Sound/CWIISound.h"

namespace NOX {

class CWIISoundListener;

// The range of the Doppler ratio of one update.
constexpr float LOWER_LIMIT = 0.6f;
constexpr float UPPER_LIMIT = 1.4f;

class CWIISound3D : public CWIISound {
public:
    static constexpr u32 kClassId = 0xBA447934u;

    // Registers the class in the sound registry.
    struct Registerer {
        Registerer();
    };

    // A new sound (one reference, the caller's), or null when there is no room.
    static ISound* Create();

    CWIISound3D();
    ~CWIISound3D() override;
    unsigned int GetClassId() const override { return kClassId; }

    // Places the sound when it or the listener moved, then updates the voice.
    int Update() override;

    void SetPosition(const GVector3& position);
    void SetVelocity(const GVector3& velocity);
    // Kept only: the articulation's own law lowers the level with distance.
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    const GVector3& GetPosition() const { return m_vPosition; }
    const GVector3& GetVelocity() const { return m_vVelocity; }
    float GetMinDistance() const { return m_fMinDistance; }
    float GetMaxDistance() const { return m_fMaxDistance; }
    // The sound cone, answered only (no setter is offered: the sounds radiate everywhere).
    const GVector3& GetConeDirection() const { return m_vConeDirection; }
    float GetConeOutsideVolume() const { return m_fConeOutsideVolume; }
    s32 GetConeInsideAngle() const { return m_iConeInsideAngle; }
    s32 GetConeOutsideAngle() const { return m_iConeOutsideAngle; }
    float GetLastDistance() const { return m_fLastDistance; }
    const AXART_3D& Get3DArticulator() const { return m_o3DArt; }

    // The angles, distance and Doppler value from the listener; nothing without one.
    void UpdateVoiceParams(const CWIISoundListener* listener);

protected:
    // 3D, pitch, volume.
    void AddArticulators() override;
    void OnPlay() override;

private:
    AXART_3D m_o3DArt;
    GVector3 m_vPosition;
    GVector3 m_vVelocity;
    GVector3 m_vConeDirection;
    float m_fMinDistance;
    float m_fMaxDistance;
    float m_fConeOutsideVolume;
    s32 m_iConeInsideAngle;
    s32 m_iConeOutsideAngle;
    float m_fLastDistance;
    u8 m_b3DChanged;
    // Set by Play: the last distance belongs to no earlier update of this play, so the
    // first one has no Doppler shift.
    u8 m_bDistanceUnknown;
};

}  // namespace NOX
