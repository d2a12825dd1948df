// Hand-held shake of a track-side camera's look-at point: two damped springs (one up and
// down, one sideways) that get a fresh random kick and frequency each time they swing
// through rest after fNoiseDeltaTime seconds. The shake grows with the car's speed and
// its distance from the camera.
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

    void Update(CQW_CamBehavData* data) override;
    // Kicks each spring that is due (spring 0 first), drawing from the cameras' shared
    // random numbers.
    void AddNoise(CQW_CamBehavData* data);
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
