// A target double for the camera effects: it also answers a crash, a bounding-box centre
// apart from its position and the point a track-side camera looks at.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "tests/CameraLib/TargetDouble.h"

namespace CameraTest {

class EffectTarget : public TargetDouble {
public:
    float GetCrashTime(float* duration) const override {
        if (duration) *duration = crashStrength;
        return crashProgress;
    }
    GVector3 GetBBoxCentre() const override { return hasCentre ? centre : position; }
    GVector3 GetCameraTarget() const override { return position; }

    float crashProgress = 0.0f;
    float crashStrength = 0.0f;
    bool hasCentre = false;
    GVector3 centre = GVector3(0.0f, 0.0f, 0.0f);
};

// The cameras' shared random numbers restarted for a test and put back after it, so that
// a test sees the same draws alone and among others.
class CameraRandScope {
public:
    CameraRandScope() : m_iSaved(CQW_BaseCamBehaviour::s_iCameraRandSeed) {
        CQW_BaseCamBehaviour::s_iCameraRandSeed = CQW_BaseCamBehaviour::kCameraRandSeedStart;
    }
    ~CameraRandScope() { CQW_BaseCamBehaviour::s_iCameraRandSeed = m_iSaved; }
    CameraRandScope(const CameraRandScope&) = delete;
    CameraRandScope& operator=(const CameraRandScope&) = delete;

private:
    int m_iSaved;
};

}  // namespace CameraTest
