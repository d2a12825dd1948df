// A track-side camera shaken as the car passes: when the car crosses the plane through
// the camera across its path fast enough, two springs get a kick that grows with speed
// and closeness; after fDelayBeforeStart they shake the look-at point for fMaxVibTime.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "CameraLib/CQW_Spring.h"
#include "Core/GVector3.h"

class CQW_CamBehavVibration : public CQW_BaseCamBehaviour {
public:
    // Each spring as (angular frequency, amplitude, damping).
    struct SParams {
        NOX::GVector3 vSpring0;
        NOX::GVector3 vSpring1;
        float fMaxVibTime;
        float fDelayBeforeStart;
    };

    void Update(CQW_CamBehavData* data) override;
    // One step of the springs, moving the look-at point.
    void DoVibration(CQW_CamBehavData* data);
    void Initialize(const void* params) override;
    bool GetParam(int& index, char* name, char* value) const override;
    const char* GetLabel() const override { return "Vibration"; }
    // A spring as the file gives it: (angular frequency, amplitude, damping).
    NOX::GVector3 GetSpring(int i) const;

    CQW_Spring m_aoSprings[2];
    float m_fPrevSide = 0.0f;
    bool m_bHasPrev = false;
    float m_fTimer = -1.0f;  // idle
    float m_afAmplitude[2] = {0.0f, 0.0f};
    float m_fMaxVibTime = 0.0f;
    float m_fDelayBeforeStart = 0.0f;
};
