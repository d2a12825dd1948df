// The console's 3D listener. The factors are kept scaled (the Doppler and distance
// factors times 0.1), ready for the device to hand their reciprocals to the 3D
// articulation as its scales; two flags tell the positional sounds and the device what
// changed in the frame (the device's Render clears them).
#pragma once
#include "Engine/Sound/ISoundListener.h"
#include "Platform/Types.h"

namespace NOX {

class CWIISoundListener : public ISoundListener {
public:
    static constexpr float DISTANCE_FACTOR_SCALE = 0.1f;
    static constexpr float DOPPLER_FACTOR_SCALE = 0.1f;

    // At the origin, facing +z with +y up, still; both flags set, Doppler and distance
    // factors 1 (0.1 stored), rolloff 1.
    CWIISoundListener();
    ~CWIISoundListener() override;

    int Initialize() override;
    int Terminate() override { return 1; }
    int Update() override { return 1; }
    const GVector3& GetPosition() const override { return m_vPosition; }
    const GVector3& GetAt() const override { return m_vAt; }
    const GVector3& GetUp() const override { return m_vUp; }
    const GVector3& GetVelocity() const override { return m_vVelocity; }
    float GetDistanceFactor() const override { return m_fDistanceFactor; }
    float GetRolloffFactor() const override { return m_fRolloffFactor; }
    float GetDopplerFactor() const override { return m_fDopplerFactor; }
    void SetPosition(const GVector3& position) override;
    // Both keep the direction only (stored at unit length).
    void SetAt(const GVector3& at) override;
    void SetUp(const GVector3& up) override;
    void SetVelocity(const GVector3& velocity) override;
    void SetDistanceFactor(float factor) override;
    // Kept and answered only: no voice computation reads it.
    void SetRolloffFactor(float factor) override;
    void SetDopplerFactor(float factor) override;

    bool IsPlacementChanged() const { return m_bPlacementChanged != 0; }
    bool AreFactorsChanged() const { return m_bFactorsChanged != 0; }
    void ClearChangeFlags() {
        m_bPlacementChanged = 0;
        m_bFactorsChanged = 0;
    }

private:
    GVector3 m_vPosition;
    GVector3 m_vAt;
    GVector3 m_vUp;
    GVector3 m_vVelocity;
    float m_fDistanceFactor;
    float m_fRolloffFactor;
    float m_fDopplerFactor;
    u8 m_bPlacementChanged;
    u8 m_bFactorsChanged;
};

}  // namespace NOX
