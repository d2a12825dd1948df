// Shakes the camera while the car crashes: three sines along the camera's side, up and
// view axes, scaled by the crash's strength and growing with the square of its progress.
// The shake pauses while the rewind holds the car.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"

class CQW_CamBehavCrash : public CQW_BaseCamBehaviour {
public:
    void Update(CQW_CamBehavData* data) override;
    void Initialize(const void*) override {}
    const char* GetLabel() const override { return "Crash"; }

    float m_fPhase = 0.0f;
};
