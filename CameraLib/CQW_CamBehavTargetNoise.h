// Hand-held shake of a track-side camera's look-at point. Its motion comes with the
// camera effects; this holds the settings a group file gives.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "CameraLib/CQW_Spring.h"

class CQW_CamBehavTargetNoise : public CQW_BaseCamBehaviour {
public:
    static constexpr int kNumParams = 6;
    // fNoiseDeltaTime, fAmplitudeBase, fFrequencyBase, fAmplitudeRange, fFrequencyRange,
    // fFriction.
    struct SParams {
        float af[kNumParams];
    };

    void Update(CQW_CamBehavData*) override {}
    void Initialize(const void* params) override;
    bool GetParam(int& index, char* name, char* value) const override;
    const char* GetLabel() const override { return "TargetNoise"; }
    static const char* ParamName(int i);

    CQW_Spring m_aoSprings[2];
    float m_afTimers[2] = {0.0f, 0.0f};
    float m_afPrev[2] = {0.0f, 0.0f};
    float m_fNoiseDeltaTime = 0.8f;
    float m_fAmplitudeBase = 0.3f;
    float m_fFrequencyBase = 5.0f;
    float m_fAmplitudeRange = 0.3f;
    float m_fFrequencyRange = 5.0f;
    float m_fFriction = 0.03f;
};
